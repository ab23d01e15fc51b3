#pragma once
// tCanvas: the one drawing interface of the user interface. Every control,
// dialog, page and map layer draws through it, in the coordinates of the
// unit's portrait screen: 180 x 240, origin top left, x to the right, y down.
//
// The pixels live in a tSurface, stored a quarter turn round (landscape,
// W = 240 columns by 180 rows for the screen). Canvas point (x, y) is surface
// pixel (W - 1 - y, x); a block h high on the canvas with its top-left corner
// at (x, y) starts at surface column W - h - y; a text angle a (degrees,
// 0 = ordinary text) reaches the surface as a - 90. The canvas turns the
// points and hands each call to the surface; all drawing state (colour
// slots, font, patterns, clip rectangle, image list) is the surface's, so two
// canvases on one surface share it.
//
// A canvas is a small value made on the stack from a surface handle and
// thrown away after drawing. With no surface attached every operation does
// nothing. Drawing takes no lock: a surface is drawn on by one task at a
// time. Reading the colour scheme and the image lists takes the display's
// mutex; a blit holds the blit mutex while it copies.

#include <cstdint>

#include "graphics/layer.h"
#include "graphics/raster.h"
#include "graphics/surface.h"
#include "platform/mutex.h"
#include "kernel/handle.h"
#include "kernel/string.h"

namespace kernel {
class tMutex;
}  // namespace kernel

namespace graphics {

class tDisplay;

struct tPoint {
  int16_t x = 0;
  int16_t y = 0;

  // Offsets are packed as one 32-bit value: dx in bits 0-15, dy in bits
  // 16-31, each a signed 16-bit number.
  tPoint Offset(uint32_t packed) const;
  tPoint OffsetBack(uint32_t packed) const;
};

// A point packed as an offset is: x in bits 0-15, y in bits 16-31.
inline uint32_t PackPoint(int x, int y) {
  return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// The blit mutex: held while one surface is copied onto another, so that a
// surface being copied from is not half redrawn by its own task meanwhile.
platform::Mutex& BlitMutex();

class tCanvasBase {
 public:
  tCanvasBase() = default;
  tCanvasBase(const tCanvasBase&) = default;
  tCanvasBase& operator=(const tCanvasBase&) = default;
  // The surface reference goes first, then the handle, whose last release
  // tells the surface's owner.
  virtual ~tCanvasBase() { surface_ = tSurfacePtr(); }

 protected:
  tHandle handle_;
  tSurfacePtr surface_;
};

class tCanvas : public tCanvasBase {
 public:
  tCanvas() = default;
  explicit tCanvas(const tHandle& surface) { Attach(surface); }

  // ---- attachment and the display -----------------------------------------
  // Keeps a copy of the handle and a reference to its surface; an empty
  // handle attaches nothing (and drops what was attached).
  void Attach(const tHandle& surface);
  tHandle GetHandle() const { return handle_; }
  bool IsAttached() const { return surface_.Get() != nullptr; }
  // The handle of the attached surface, for the services that draw onto
  // it with canvases of their own.
  const tHandle& SurfaceHandle() const { return handle_; }
  // The surface's size in canvas order (180 x 240 for the screen) and the
  // display's result for it: 0, or 1 with 0 x 0 for a handle whose object is
  // gone. 2, with the outputs untouched, when nothing is attached.
  int GetSize(int16_t* width, int16_t* height) const;
  // Puts the surface on the screen image and runs the backlight time-out.
  void Show() const;
  // Puts the surface on the screen image as it stands.
  void UseScreenImage() const;

  // ---- drawing state ------------------------------------------------------
  // Slot 0..17 from a logical colour 0..99 through the current scheme and
  // the grey table (a colour outside 0..99 counts as colour value 0).
  void SetColor(int slot, int logical);
  // Slot 0..17 from a colour value 0..255 through the grey table.
  void SetColorValue(int slot, int value);
  // Font 0..33; an empty entry keeps the font and goes to the debug trace.
  void SelectFont(int font);
  void SelectImageList(int list);
  void SelectFillPattern(int image);
  void SetLinePattern(uint32_t bits, int length);
  void SetLineEndSize(int size);
  void SetMarkerPhase(int n);
  // Ordered and clamped to the surface; edges included.
  void SetClipRect(int x1, int y1, int x2, int y2);
  // Narrows the clip to its overlap with the rectangle (edges included);
  // drawing inside a tCanvasStateSaver narrows rather than replaces.
  void IntersectClipRect(int x1, int y1, int x2, int y2);
  // The surface's own stack of ten states (see tSurface::SaveState).
  void SaveState();
  void RestoreState();

  // ---- primitives ---------------------------------------------------------
  // Inside the clip rectangle only, in slot 0.
  void SetPixel(int x, int y);
  // Runs in slot 0, not clipped: the caller keeps them on the surface.
  // x2 = x1 - 1 (y2 = y1 - 1) draws nothing.
  void DrawHLine(int x1, int y, int x2);
  void DrawVLine(int x, int y1, int y2);
  // Slot 0 from x1 to xs, slot 5 from xs to x2.
  void DrawSplitHLine(int x1, int y, int xs, int x2);
  // Line styles 0..18; clip cuts the line to the clip rectangle first;
  // extra is the dash countdown of style 8.
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra);
  // Rectangle styles 1..26; extra is not used.
  void DrawRect(int x1, int y1, int x2, int y2, int style, int extra = 0);
  void DrawCircle(int x, int y, int radius, int style);
  // Radii across and down; equal radii draw a circle.
  void DrawEllipse(int x, int y, int radiusX, int radiusY, int style);
  // A filled ring sector; angles in degrees from the left, clockwise.
  void DrawArc(int x, int y, int innerRadius, int outerRadius, int startAngle, int endAngle);
  // The arc about the centre from start to end, of the radius of start.
  void DrawArcThrough(tPoint centre, tPoint start, tPoint end, bool thick);
  // A triangle in mode 0..5, turned by angle about centre and scaled when
  // scale is not 0.
  void DrawPolygon(const tPoint points[3], int mode, int angle, tPoint centre, int scale,
                   int extra);
  // Filled with a grey of percent (0..100).
  void FillQuad(const tPoint points[4], int percent);

  // ---- text ---------------------------------------------------------------
  // In the selected font; angle in degrees, counter-clockwise, 0 upright.
  void DrawText(int x, int y, const tString& text, int flags, int angle);
  void DrawTextAt(tPoint p, const tString& text, int flags, int angle) {
    DrawText(p.x, p.y, text, flags, angle);
  }
  // Upright text with units first..last drawn emphasised on a box reaching
  // padBefore pixels ahead of first and padAfter beyond last.
  void DrawTextSelection(tPoint p, const tString& text, int flags, int first, int last,
                         int padBefore, int padAfter);

  // ---- images, bitmaps and blits --------------------------------------------
  // Image of the selected list (10000 + k: symbol k of the list); with
  // kAnchor the image's anchor lands on (x, y), else its top-left corner;
  // with kRing a ring in slot 16 is drawn around its shape first.
  void DrawImage(int x, int y, int index, tImagePlace place, tImageHalo halo);
  void DrawImageAt(uint32_t packedPoint, int index, tImagePlace place, tImageHalo halo);
  // A 4-bit raster in surface orientation, its top-left corner at canvas
  // (x, y), cut to the clip rectangle. Transparent leaves out the raster's
  // levels 1, 2 and 3; opaque copies every pixel.
  void DrawBitmap(int x, int y, const tRaster& raster, bool transparent, int unused = 0);
  // The w x h canvas area at (sx, sy) of the source surface to (dx, dy) of
  // this canvas; mode 1 copies transparently. Parts off the source are
  // filled with slot 5. Nothing for a handle without an object.
  void BlitFrom(int w, int h, const tHandle& source, int sx, int sy, int dx, int dy, int mode);
  // Moves the pixels of the rectangle. The offset reaches the surface as
  // (dy, dx) as it stands, which is how its caller counts it.
  void ScrollRect(tPoint topLeft, tPoint bottomRight, int dx, int dy);

  // ---- paths --------------------------------------------------------------
  void BeginPath();
  void ResetPath(int fillMode);
  void PathLineTo(int x, int y);
  void ClosePath();
  void FillPath();

  // The display object the canvas answers to.
  static tDisplay& Display();

 private:
  friend class tCanvasStateSaver;
  tSurface* S() const { return surface_.Get(); }
  // The surface's own width: its landscape columns.
  int W() const { return surface_.Get()->Raster().width; }
  // The one turn from the canvas to the surface: canvas point (x, y) is
  // surface pixel (SurfaceX(y), x).
  int SurfaceX(int canvasY) const { return W() - 1 - canvasY; }
};

// Keeps the canvas's drawing state (clip, colours, font, image list, line
// and fill patterns) and puts it back when the block ends, however the
// block is left. Savers nest without limit: each holds its state itself,
// not on the surface's stack of ten. The code inside must leave that stack
// as it found it (no dropped push, no restore too many); the test build
// asserts that it does.
class tCanvasStateSaver {
 public:
  explicit tCanvasStateSaver(tCanvas& canvas);
  ~tCanvasStateSaver();
  tCanvasStateSaver(const tCanvasStateSaver&) = delete;
  tCanvasStateSaver& operator=(const tCanvasStateSaver&) = delete;

 private:
  tSurface* surface_;
  tDrawAttributes saved_;
  int32_t depth_ = 0;
  uint32_t faults_ = 0;
};

}  // namespace graphics
