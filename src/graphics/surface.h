#pragma once
// A drawing surface: a 4-bit landscape raster (the canvas is portrait; canvas
// point (x, y) is surface pixel (W - 1 - y, x)), an optional 1-bit edge mask
// for filling paths, the current drawing attributes and a stack of saved
// ones. Surfaces are made by CreateSurface and held through handles; a
// surface is drawn on by one task at a time, so drawing takes no lock.
//
// All coordinates of the drawing operations are surface coordinates unless
// their comment says canvas.

#include <cstdint>

#include "graphics/display_port.h"
#include "graphics/layer.h"
#include "graphics/raster.h"
#include "graphics/text_layout.h"
#include "kernel/handle.h"
#include "kernel/shared_ptr.h"

namespace graphics {

inline constexpr int kColorSlots = 18;
inline constexpr int kAttributeStackDepth = 10;
inline constexpr int kFontCount = 34;
inline constexpr int kImageListCount = 100;
// All surfaces together may count this much memory.
inline constexpr int32_t kSurfaceBudgetBytes = 2097152;
// The shared pool of kind-3 surfaces.
inline constexpr int32_t kPoolPixelBytes = 0x48000;
inline constexpr int32_t kPoolMaskBytes = 86420;
// A level that stands for "nothing" wherever a slot may be transparent.
inline constexpr uint8_t kTransparentLevel = 1;

// Where a surface's pixels come from.
enum tSurfaceKind : int {
  kSurfaceLcd = 1,          // the LCD frame buffer (the PC has none: own memory)
  kSurfacePool = 3,         // the shared pool
  kSurfaceScreenImage = 4,  // the host's screen image
};

// Colour slots (see the table in surface.cpp).
enum tColorSlot : int {
  kSlotColor = 0,
  kSlotText = 1,
  kSlotTextBox = 2,
  kSlotShadowText = 3,
  kSlotShadow = 4,
  kSlotFill = 5,
  kSlotFrame6 = 6,
  kSlotFrame7 = 7,
  kSlotFrame8 = 8,
  kSlotFrame9 = 9,
  kSlotFill11 = 11,
  kSlotFill13 = 13,
  kSlotImage = 16,
  kSlotGap = 17,
};

struct tPoint32 {
  int32_t x = 0;
  int32_t y = 0;
};

// Inclusive, ordered, inside the raster.
struct tClipRect {
  int16_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct tDrawAttributes {
  const tFont* font = nullptr;
  // Line pattern: bit 0 is the next pixel; a set bit leaving at bit 0
  // re-enters at rotateIn (1 << (length - 1); 0 for long dashes). A new
  // surface draws patterned lines solid.
  uint32_t patternBits = 0xFFFFFFFFu;
  uint32_t rotateIn = 0x80000000u;
  int32_t dashCountdown = 0;  // pixels until the next long dash (0: none)
  int32_t dashLength = 0;     // the "on" part of a long dash
  int32_t dashPeriod = 0;     // the length given for a long dash
  int32_t markerCountdown = 0;
  tClipRect clip;
  tRasterArray fillPattern;  // planes of an image; the first is the pattern
  int32_t fillMode = 0;      // 0 solid, else patterned; 2 = path begun, not reset
  // Grey levels. Gaps of patterned lines (slot 17) start transparent.
  uint8_t slots[kColorSlots] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  int32_t lineEndSize = 0;
  tImageList* imageList = nullptr;
};

// Where an image goes on its point: its top-left corner there, or moved so
// that its anchor lands there.
enum class tImagePlace : uint8_t { kCorner, kAnchor };
// Whether a ring of slot 16 is drawn around the image's shape first.
enum class tImageHalo : uint8_t { kNone, kRing };

inline constexpr int32_t kFillSolid = 0;
inline constexpr int32_t kFillPathBegun = 2;

class tSurface : public tHandleTarget {
 public:
  // size is in canvas order (canvas width in bits 0-15, height in 16-31).
  // Made only by CreateSurface (and tests); the display port must outlive it.
  tSurface(tDisplayPort& display, uint32_t size, bool withEdgeMask, int kind);
  ~tSurface() override;

  // ---- the object -------------------------------------------------------
  void GetSize(int16_t* width, int16_t* height) const;
  void GetCanvasSize(int16_t* width, int16_t* height) const;
  bool IsInvalid() const;
  int32_t ByteCount() const { return byteCount_; }
  bool HasEdgeMask() const { return hasEdgeMask_; }
  const tRaster& Raster() const { return raster_; }
  const tDrawAttributes& Attributes() const { return attr_; }
  int StackDepth() const { return depth_; }
  // Level of a pixel inside the raster (0 outside).
  uint8_t GetPixel(int x, int y) const;

  // Hands the finished frame to the host's screen image.
  void Present(tFrameSink& sink);

  // ---- attributes -------------------------------------------------------
  // Canvas coordinates; ordered and clamped to the raster.
  void SetClipRect(int x1, int y1, int x2, int y2);
  // Narrows the clip rectangle to its overlap with the given one (canvas
  // coordinates, as SetClipRect); no overlap leaves an empty clip.
  void IntersectClipRect(int x1, int y1, int x2, int y2);
  void SetColorValue(int slot, int value);
  void SelectFont(int index);
  void SelectImageList(int index);
  void SelectFillPattern(int index);
  void SetLinePattern(uint32_t bits, int length);
  void SetLineEndSize(int n) { attr_.lineEndSize = n; }
  void SetMarkerPhase(int n) {
    attr_.markerCountdown = static_cast<int32_t>(static_cast<uint32_t>(n) * 4u);
  }
  // The unit's own stack of ten states: a push beyond ten (or one the heap
  // cannot hold) is dropped and a restore of the empty stack changes
  // nothing. Each such event is counted in StackFaults, so that a scoped
  // saver can tell that the code inside it left the stack unbalanced.
  void SaveState();
  void RestoreState();
  uint32_t StackFaults() const { return stackFaults_; }
  // Puts back attributes taken earlier from Attributes().
  void RestoreAttributes(const tDrawAttributes& saved) { attr_ = saved; }
  // Without a caller: slot 5 from two parts; halving bright colours; testing
  // the fill pattern for a two-level checkerboard.
  void SetFillColorPair(int a, int b);
  static void DimColor(uint8_t* r, uint8_t* g, uint8_t* b);
  bool FillPatternIsCheckerboard() const;

  // ---- pixels and spans -------------------------------------------------
  // Clipped to the clip rectangle.
  void SetPixel(int x, int y);
  // Not clipped to the clip rectangle; pixels off the raster are dropped.
  void PutPixel(int x, int y) { PutPixel(x, y, attr_.slots[kSlotColor]); }
  void PutPixel(int x, int y, uint8_t level);
  // (x, y)..(x + 1, y + 1), each pixel clipped.
  void SetBlock2x2(int x, int y);
  // Inclusive; not clipped (cut to the raster). Nothing when x1 > x2.
  void SpanH(int x1, int y, int x2) { SpanH(x1, y, x2, attr_.slots[kSlotColor]); }
  void SpanH(int x1, int y, int x2, uint8_t level);
  void SpanV(int x, int y1, int y2) { SpanV(x, y1, y2, attr_.slots[kSlotColor]); }
  void SpanV(int x, int y1, int y2, uint8_t level);
  // Ends in any order, cut to the clip rectangle.
  void ClipSpanH(int x1, int y, int x2) { ClipSpanH(x1, y, x2, attr_.slots[kSlotColor]); }
  void ClipSpanH(int x1, int y, int x2, uint8_t level);
  void ClipSpanV(int x, int y1, int y2) { ClipSpanV(x, y1, y2, attr_.slots[kSlotColor]); }
  void ClipSpanV(int x, int y1, int y2, uint8_t level);
  // Cut to the raster (not to the clip rectangle).
  void FillBox(int x1, int y1, int x2, int y2, uint8_t level);
  // Canvas coordinates, on canvas row y: slot 0 from x1 to split, slot 5
  // from split to x2.
  void DrawSplitLine(int x1, int y, int split, int x2);

  // ---- lines and shapes -------------------------------------------------
  bool IntersectsClip(int x1, int y1, int x2, int y2) const;
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra);
  void DrawRect(int x1, int y1, int x2, int y2, int style, int extra);
  void DrawCircle(int cx, int cy, int r, int style);
  void DrawEllipse(int cx, int cy, int rx, int ry, int style);
  void DrawArc(int cx, int cy, int r1, int r2, int a1, int a2);
  void DrawArcThrough(int cx, int cy, int xs, int ys, int xe, int ye, int64_t r2, bool thick);
  // Three canvas points, turned about the canvas point centre when scale is
  // not 0.
  void DrawTriangle(const tPoint32 points[3], int mode, int angle, int scale, tPoint32 centre,
                    int extra);
  // Four canvas points.
  void FillQuad(const tPoint32 points[4], int percent);

  // ---- paths ------------------------------------------------------------
  void BeginPath();
  void ResetPath(int mode);
  void PathLineTo(int x, int y);
  void ClosePath();
  void FillPath();
  void ToggleRow(int x, int y);
  void PatternSpan(int x1, int y, int x2);
  void PatternPixel(int x, int y);
  bool MaskBit(int x, int y) const;

  // ==== text, images and blits (blit.cpp, image_draw.cpp, text_draw.cpp) ====

  // Raw copies between 4-bit pixel blocks. Pixels are addressed as nibble
  // indices from each block's start (2 x byte offset + (x & 1); an even
  // index is bits 4-7 of its byte); pitches are nibbles per row. Nothing
  // happens for a width or row count of 0.
  static void CopyOpaque(uint8_t* dst, int32_t dstNibble, const uint8_t* src, int32_t srcNibble,
                         int width, int rows, int32_t dstPitch, int32_t srcPitch);
  // Source level 1 keeps the destination; 2 and 3 become level2 and level3.
  static void CopyTransparent(uint8_t* dst, int32_t dstNibble, const uint8_t* src,
                              int32_t srcNibble, int width, int rows, int32_t dstPitch,
                              int32_t srcPitch, uint8_t level2, uint8_t level3);
  // Every set bit of a 1-bit source (most significant bit first) writes
  // level; along a row the destination steps one nibble per bit, and after
  // each row both step by their row steps (which may be negative).
  static void ExpandBits(uint8_t* dst, int32_t dstNibble, const uint8_t* bits, int32_t srcBit,
                         int width, int rows, int32_t dstRowStep, int32_t srcRowStep,
                         uint8_t level);
  // The same for any layout: bit i of source row j (bit srcBit + j *
  // srcRowStep + i) writes level at nibble dstNibble + j * dstRowStep + i *
  // dstBitStep. Rows laid side by side (text a quarter turn round) are turned
  // in blocks first, so that each destination line is written a word at a
  // time.
  static void ExpandBitRows(uint8_t* dst, int32_t dstNibble, const uint8_t* bits, int32_t srcBit,
                            int width, int rows, int32_t dstBitStep, int32_t dstRowStep,
                            int32_t srcRowStep, uint8_t level);

  // The first plane at (x, y), cut to the clip rectangle; transparent
  // copies draw level for the plane's levels 2 and 3.
  void DrawBitmap(int x, int y, const tRasterArray& planes, uint8_t level, bool transparent);
  // Image index of the selected image list (10000 + k: symbol k), its
  // top-left corner on the canvas point (x, y) (surface coordinates), moved
  // by its anchor with kAnchor, with a ring of slot 16 around it with
  // kRing. An invalid index draws nothing.
  void DrawImage(int x, int y, int index, tImagePlace place, tImageHalo halo);
  // An 8-bit picture (width x height bytes, canvas orientation, top row
  // first) with its top-left corner on the canvas point that is surface
  // (x, y): bytes go through the grey table, 255 is transparent and 254
  // draws slot 0. Cut to the clip rectangle.
  void DrawPixelBuffer(int x, int y, const uint8_t* pixels, int width, int height);
  // The area width x height at (sx, sy) of source to (dx, dy); the parts
  // off the source are filled with slot 5; transparent copies draw slot 0
  // and slot 5 for the source's levels 2 and 3.
  void BlitFrom(int width, int height, const tRaster& source, int sx, int sy, int dx, int dy,
                bool transparent);
  // Moves the pixels of the rectangle x1..x2, y1..y2 (inclusive, cut to the
  // raster) by (ox, oy); what would land off the raster is dropped.
  void Scroll(int x1, int y1, int x2, int y2, int ox, int oy);

  // Text in the selected font at a surface angle in degrees (0: along +x);
  // flags are tTextFlag values. The canvas passes its angle minus 90.
  void DrawText(int x, int y, int flags, int angle, const tString& text);
  // Canvas-upright text whose units first..last are drawn emphasised on a
  // box (slot 11, or 13 with kTextAltEmphasis) reaching padBefore pixels
  // ahead of unit first and padAfter beyond unit last.
  void DrawTextSelected(int x, int y, int flags, const tString& text, int first, int last,
                        int padBefore, int padAfter);
  // Measuring in a font (see text_layout.h); FitText steps through the
  // display's fonts.
  static tTextSize MeasureText(const tFont* font, const tString& text) {
    return graphics::MeasureText(font, text);
  }
  static tTextRange MeasureTextRange(const tFont* font, const tString& text, int first, int last) {
    return graphics::MeasureTextRange(font, text, first, last);
  }
  static tTextSize WrapText(const tFont* font, const tString& text, int width, tString* out) {
    return graphics::WrapText(font, text, width, out);
  }
  void FitText(int font, const tString& text, int width, int height, int* outFont, tString* out,
               tTextSize* size);

 private:
  struct tPathState {
    int32_t firstRow = 0;
    int32_t lastRow = -1;
    int16_t lastDir = 0;
    int16_t firstDir = 0;
    bool hasPrev = false;
    int32_t prevX = 0, prevY = 0;
    bool hasFirst = false;
    int32_t firstX = 0, firstY = 0;
  };
  struct tLineContext;

  // A canvas rectangle turned, ordered and clamped to the raster.
  tClipRect CanvasClip(int x1, int y1, int x2, int y2) const;
  bool AllocateEdgeMask();
  void ClearEdgeMask();
  uint8_t Slot(int slot) const { return attr_.slots[slot]; }
  int Width() const { return raster_.width; }
  int Height() const { return raster_.height; }
  // Fills canvas columns l..r, rows t..b.
  void CanvasBox(int l, int t, int r, int b, uint8_t level);
  // The run of a row on the path (horizontal edges), in the fill's colour.
  void PathSpan(int x1, int y, int x2);
  // One pattern step: true with *level set when the pixel is drawn.
  bool PatternStep(uint8_t* level);
  void DrawLinePixels(int x1, int y1, int x2, int y2, int style, int extra);
  void DrawThickLine(int x1, int y1, int x2, int y2, int extra);
  void DrawLineInLevel(int x1, int y1, int x2, int y2, int style, uint8_t level);
  void DrawLargeCircle(int cx, int cy, int r, int style);
  void FillTriangle(const tPoint32 v[3]);

  // ==== text rendering (text_draw.cpp) ====
  struct tTextPass;
  void RenderTextAxis(int x, int y, int flags, const tString& text, const tTextPass& pass);
  void RenderTextRotated(int x, int y, int flags, int angle, const tString& text,
                         const tTextPass& pass);
  // A 1-bit bitmap of cols x rows at origin, its bits stepping by bitStep
  // and its rows by rowStep on the raster, cut to the clip rectangle.
  void DrawBits(const uint8_t* bits, int rowBytes, int cols, int rows, int ox, int oy, int bitDx,
                int bitDy, int rowDx, int rowDy, uint8_t level);
  // The outline, shadow and text passes of DrawText; when selecting, units
  // first..last are drawn in selectedLevel and the others in slot 1.
  void DrawTextPasses(int x, int y, int flags, int angle, const tString& text, bool selecting,
                      int first, int last, uint8_t selectedLevel);

  tDisplayPort& display_;
  tRaster raster_;
  int32_t byteCount_ = 0;
  int32_t poolBytes_ = 0;
  bool hasEdgeMask_ = false;
  tSharedPtr mask_;
  int32_t maskWords_ = 0;  // words per mask row
  tPathState path_;
  tDrawAttributes attr_;
  int32_t depth_ = 0;
  tShared<tDrawAttributes> stack_[kAttributeStackDepth];
  uint32_t stackFaults_ = 0;
  // The phase of the wave line (style 15), carried from one line to the next.
  int32_t waveIndex_ = 0;
};

using tSurfacePtr = tShared<tSurface>;

// Memory a surface of canvas size w x h counts against the budget.
int32_t SurfaceByteCount(int16_t w, int16_t h, bool withEdgeMask, int kind);

// Makes a surface of canvas size w x h for the display and gives the first
// handle on it. The handle is emptied first. Returns 0, or 1 with an empty
// handle for a size of 0 or less, a surface beyond the budget, or one that
// cannot get its memory.
int CreateSurface(tDisplayPort& display, int16_t w, int16_t h, bool withEdgeMask, int kind,
                  tHandle& out);

// The offset from a thick line's centre to one of its edges, for a line of
// extent (dx, dy) and half width half.
tPoint32 ThickLineOffset(int dx, int dy, int half);

}  // namespace graphics
