#pragma once
// The fixed-point drawing transform of the map drawing and the closing of
// filled areas along the screen's edges.
//
// Map features are stored in integer map units; tMapTransform turns them
// into sub-pixel screen positions with four integer coefficients, the
// sub-pixel factor chosen per map so that the products stay small. Areas
// reach far outside the screen: tPolygonCloser clips their vertices to the
// screen and inserts the screen corners wherever the outline runs round
// outside, so that the path a canvas fills holds only points on or inside
// the screen and fills exactly what the whole polygon would.
//
// Both draw through tMapDrawTarget, the few canvas calls the map drawing
// makes: tCanvasDrawTarget forwards them to a tCanvas; tests record them.

#include <cstdint>

#include "graphics/canvas.h"
#include "graphics/surface.h"
#include "map/layer.h"
#include "map/map_view.h"

namespace map {

// ---- the canvas seam -----------------------------------------------------------

class tMapDrawTarget {
 public:
  virtual ~tMapDrawTarget() = default;
  virtual void SetColor(int slot, int logical) = 0;
  virtual void SelectImageList(int list) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) = 0;
  virtual void BeginPath() = 0;
  virtual void ResetPath(int fillMode) = 0;
  virtual void PathLineTo(int x, int y) = 0;
  virtual void ClosePath() = 0;
  virtual void FillPath() = 0;
  // Fills, patterns, images and texts of the area and station drawing; a
  // recording target keeps the ones it checks.
  virtual void SetColorValue(int slot, int value) {}
  virtual void SelectFillPattern(int image) {}
  virtual void SelectFont(int font) {}
  virtual void SetLineEndSize(int size) {}
  virtual void SaveState() {}
  virtual void RestoreState() {}
  virtual void DrawImage(int x, int y, int index, tImageHalo halo) {}
  virtual void DrawRect(int x1, int y1, int x2, int y2, int style) {}
  // A triangle (canvas polygon mode 0 .. 5), not turned.
  virtual void DrawPolygon(const tPoint points[3], int mode) {}
  virtual void DrawText(int x, int y, const tString& text, int flags, int angle) {}
};

// Keeps the target's drawing state for a block and puts it back at its end.
class tSavedDrawState {
 public:
  explicit tSavedDrawState(tMapDrawTarget& target) : target_(target) { target_.SaveState(); }
  ~tSavedDrawState() { target_.RestoreState(); }
  tSavedDrawState(const tSavedDrawState&) = delete;
  tSavedDrawState& operator=(const tSavedDrawState&) = delete;

 private:
  tMapDrawTarget& target_;
};

class tCanvasDrawTarget final : public tMapDrawTarget {
 public:
  explicit tCanvasDrawTarget(tCanvas& canvas) : canvas_(canvas) {}
  void SetColor(int slot, int logical) override { canvas_.SetColor(slot, logical); }
  void SelectImageList(int list) override { canvas_.SelectImageList(list); }
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) override {
    canvas_.DrawLine(x1, y1, x2, y2, style, clip, extra);
  }
  void BeginPath() override { canvas_.BeginPath(); }
  void ResetPath(int fillMode) override { canvas_.ResetPath(fillMode); }
  void PathLineTo(int x, int y) override { canvas_.PathLineTo(x, y); }
  void ClosePath() override { canvas_.ClosePath(); }
  void FillPath() override { canvas_.FillPath(); }
  void SetColorValue(int slot, int value) override { canvas_.SetColorValue(slot, value); }
  void SelectFillPattern(int image) override { canvas_.SelectFillPattern(image); }
  void SelectFont(int font) override { canvas_.SelectFont(font); }
  void SetLineEndSize(int size) override { canvas_.SetLineEndSize(size); }
  void SaveState() override { canvas_.SaveState(); }
  void RestoreState() override { canvas_.RestoreState(); }
  void DrawImage(int x, int y, int index, tImageHalo halo) override {
    canvas_.DrawImage(x, y, index, tImagePlace::kAnchor, halo);
  }
  void DrawRect(int x1, int y1, int x2, int y2, int style) override {
    canvas_.DrawRect(x1, y1, x2, y2, style);
  }
  void DrawPolygon(const tPoint points[3], int mode) override {
    canvas_.DrawPolygon(points, mode, 0, tPoint{}, 0, 0);
  }
  void DrawText(int x, int y, const tString& text, int flags, int angle) override {
    canvas_.DrawText(x, y, text, flags, angle);
  }

 private:
  tCanvas& canvas_;
};

// ---- scale -----------------------------------------------------------------------

// Map detail settings.
inline constexpr int32_t kDetailOff = 0;
inline constexpr int32_t kDetailLow = 1;
inline constexpr int32_t kDetailHigh = 3;
// Flag bit of a map or feature that ignores the detail setting.
inline constexpr uint8_t kScaleIgnoresDetail = 0x2;

// The scale a map or feature's limits are tested against (lower < S <=
// upper): coarser detail doubles it, finer halves it unless keepFine.
float EffectiveScale(float scale, uint8_t flags, int32_t detail, bool keepFine = false);

// ---- the transform -----------------------------------------------------------------

struct tMapTransform {
  int32_t originX = 0;  // sub-pixels
  int32_t originY = 0;
  int32_t northToY = 0;
  int32_t eastToY = 0;
  int32_t eastToX = 0;
  int32_t northToX = 0;
  int32_t mapUnit = 0;  // 0: not set, so the first Set always computes
  int32_t mapExtent = 0;
  uint8_t resolutionShift = 4;
  int32_t subPixel = 16;
  int32_t northLimit = 0;
  int32_t eastLimit = 0;

  // For a map of the given north-south extent (world units) and coordinate
  // unit. False, the transform unchanged, when either is not positive: such
  // a map cannot be drawn.
  bool Set(const tMapView& view, int32_t extent, int32_t unit);
  // View-relative world position to sub-pixels; far points saturate.
  void ToScreen(const tMapView& view, int32_t north, int32_t east, int32_t& x, int32_t& y) const;
};

// ---- polygon closing ------------------------------------------------------------------

// Screen regions, clockwise from the top left; 8 is inside. Points on the
// border are outside.
inline constexpr int32_t kRegionInside = 8;
inline constexpr int32_t kNoEdge = 4;
int32_t ScreenRegion(tPoint32 p, int32_t width, int32_t height);
// 0 top, 1 right, 2 bottom, 3 left, 4 not on the border.
int32_t ScreenEdge(tPoint32 p, int32_t width, int32_t height);

class tPolygonCloser {
 public:
  tPolygonCloser(const tMapView& view, tMapDrawTarget& target) : view_(view), target_(target) {}

  // The caller adds the first vertex again as the last before End.
  void Begin(tPoint32 first, int fillMode);
  void Add(tPoint32 p);
  void End(int fillMode);

 private:
  void WalkCorners(tPoint32 entry);
  void Emit(tPoint32 p);
  void EmitUnlessRepeated(tPoint32 p);

  const tMapView& view_;
  tMapDrawTarget& target_;
  bool pathStarted_ = false;
  int32_t previousRegion_ = kRegionInside;
  int32_t currentRegion_ = kRegionInside;
  int32_t exitEdge_ = kNoEdge;
  int32_t entryEdge_ = kNoEdge;
  int32_t firstEntryEdge_ = kNoEdge;
  int16_t turn_ = 0;
  int16_t firstTurn_ = 0;
  tPoint32 previousPoint_;
  tPoint32 lastExit_;
  tPoint32 firstEntry_;
  tPoint32 lastAdded_;
  bool anyAdded_ = false;
};

}  // namespace map
