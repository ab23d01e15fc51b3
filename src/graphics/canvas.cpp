#include "graphics/canvas.h"

#include <cassert>

#include "graphics/display.h"
#include "kernel/mutex.h"
#include "platform/mutex.h"
#include "platform/thread.h"

namespace graphics {

namespace {

int16_t Narrow(int v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

tPoint32 Wide(tPoint p) {
  return {p.x, p.y};
}

}  // namespace

tPoint tPoint::Offset(uint32_t packed) const {
  const int16_t dx = static_cast<int16_t>(packed & 0xFFFFu);
  const int16_t dy = static_cast<int16_t>(packed >> 16);
  return {Narrow(x + dx), Narrow(y + dy)};
}

tPoint tPoint::OffsetBack(uint32_t packed) const {
  const int16_t dx = static_cast<int16_t>(packed & 0xFFFFu);
  const int16_t dy = static_cast<int16_t>(packed >> 16);
  return {Narrow(x - dx), Narrow(y - dy)};
}

// A host mutex held only inside a no-park region: the unit's own mutexes
// belong to one run of the kernel, and this one serves every run of the
// process (a waiter of an ended run left in a kernel mutex's queue corrupted
// the next run's).
platform::Mutex gBlitMutex;

platform::Mutex& BlitMutex() {
  return gBlitMutex;
}

tDisplay& tCanvas::Display() {
  return TheDisplay();
}

// ---- attachment and the display ---------------------------------------------

void tCanvas::Attach(const tHandle& surface) {
  surface_ = tSurfacePtr();
  handle_ = surface;
  if (tHandleTarget* object = surface.Get()) {
    surface_ = tSurfacePtr(static_cast<tSurface*>(object));
  }
}

int tCanvas::GetSize(int16_t* width, int16_t* height) const {
  if (!S()) return 2;
  return Display().GetSurfaceSize(handle_, width, height);
}

void tCanvas::Show() const {
  if (S()) Display().ShowSurface(handle_);
}

void tCanvas::UseScreenImage() const {
  if (S()) Display().UseScreenImage(handle_);
}

// ---- drawing state ------------------------------------------------------------

void tCanvas::SetColor(int slot, int logical) {
  if (!S()) return;
  uint8_t value = 0;
  Display().GetSchemeColor(logical, &value);
  S()->SetColorValue(slot, value);
}

void tCanvas::SetColorValue(int slot, int value) {
  if (S()) S()->SetColorValue(slot, value);
}

void tCanvas::SelectFont(int font) {
  if (S()) S()->SelectFont(font);
}

void tCanvas::SelectImageList(int list) {
  if (S()) S()->SelectImageList(list);
}

void tCanvas::SelectFillPattern(int image) {
  if (S()) S()->SelectFillPattern(image);
}

void tCanvas::SetLinePattern(uint32_t bits, int length) {
  if (S()) S()->SetLinePattern(bits, length);
}

void tCanvas::SetLineEndSize(int size) {
  if (S()) S()->SetLineEndSize(size);
}

void tCanvas::SetMarkerPhase(int n) {
  if (S()) S()->SetMarkerPhase(n);
}

void tCanvas::SetClipRect(int x1, int y1, int x2, int y2) {
  // The surface turns, orders and clamps the rectangle itself.
  if (S()) S()->SetClipRect(Narrow(x1), Narrow(y1), Narrow(x2), Narrow(y2));
}

void tCanvas::IntersectClipRect(int x1, int y1, int x2, int y2) {
  if (S()) S()->IntersectClipRect(Narrow(x1), Narrow(y1), Narrow(x2), Narrow(y2));
}

void tCanvas::SaveState() {
  if (S()) S()->SaveState();
}

void tCanvas::RestoreState() {
  if (S()) S()->RestoreState();
}

tCanvasStateSaver::tCanvasStateSaver(tCanvas& canvas) : surface_(canvas.S()) {
  if (!surface_) return;
  saved_ = surface_->Attributes();
  depth_ = surface_->StackDepth();
  faults_ = surface_->StackFaults();
}

tCanvasStateSaver::~tCanvasStateSaver() {
  if (!surface_) return;
  assert(surface_->StackDepth() == depth_ && "a save or restore inside the block is unpaired");
  assert(surface_->StackFaults() == faults_ && "a push inside the block was dropped");
  surface_->RestoreAttributes(saved_);
}

// ---- primitives ---------------------------------------------------------------

void tCanvas::SetPixel(int x, int y) {
  if (S()) S()->SetPixel(SurfaceX(y), x);
}

void tCanvas::DrawHLine(int x1, int y, int x2) {
  // A canvas row is a surface column.
  if (S()) S()->SpanV(SurfaceX(y), x1, x2);
}

void tCanvas::DrawVLine(int x, int y1, int y2) {
  if (S()) S()->SpanH(SurfaceX(y2), x, SurfaceX(y1));
}

void tCanvas::DrawSplitHLine(int x1, int y, int xs, int x2) {
  if (S()) S()->DrawSplitLine(x1, y, xs, x2);
}

void tCanvas::DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) {
  if (S()) S()->DrawLine(SurfaceX(y1), x1, SurfaceX(y2), x2, style, clip, extra);
}

void tCanvas::DrawRect(int x1, int y1, int x2, int y2, int style, int extra) {
  if (S()) S()->DrawRect(SurfaceX(y2), x1, SurfaceX(y1), x2, style, extra);
}

void tCanvas::DrawCircle(int x, int y, int radius, int style) {
  if (S()) S()->DrawCircle(SurfaceX(y), x, radius, style);
}

void tCanvas::DrawEllipse(int x, int y, int radiusX, int radiusY, int style) {
  if (!S()) return;
  if (radiusX == radiusY) {
    DrawCircle(x, y, radiusX, style);
    return;
  }
  // The surface's own across is the canvas's down.
  S()->DrawEllipse(SurfaceX(y), x, radiusY, radiusX, style);
}

void tCanvas::DrawArc(int x, int y, int innerRadius, int outerRadius, int startAngle,
                      int endAngle) {
  if (S()) S()->DrawArc(SurfaceX(y), x, innerRadius, outerRadius, startAngle, endAngle);
}

void tCanvas::DrawArcThrough(tPoint centre, tPoint start, tPoint end, bool thick) {
  if (!S()) return;
  const int64_t dx = int64_t{start.x} - centre.x, dy = int64_t{start.y} - centre.y;
  const int w = W();
  S()->DrawArcThrough(w - 1 - centre.y, centre.x, w - 1 - start.y, start.x, w - 1 - end.y, end.x,
                      dx * dx + dy * dy, thick);
}

void tCanvas::DrawPolygon(const tPoint points[3], int mode, int angle, tPoint centre, int scale,
                          int extra) {
  if (!S()) return;
  // The surface turns the canvas points itself; note its order of scale
  // and centre.
  const tPoint32 p[3] = {Wide(points[0]), Wide(points[1]), Wide(points[2])};
  S()->DrawTriangle(p, mode, angle, scale, Wide(centre), extra);
}

void tCanvas::FillQuad(const tPoint points[4], int percent) {
  if (!S()) return;
  const tPoint32 p[4] = {Wide(points[0]), Wide(points[1]), Wide(points[2]), Wide(points[3])};
  S()->FillQuad(p, percent);
}

// ---- text ---------------------------------------------------------------------

void tCanvas::DrawText(int x, int y, const tString& text, int flags, int angle) {
  if (S()) S()->DrawText(SurfaceX(y), x, flags, angle - 90, text);
}

void tCanvas::DrawTextSelection(tPoint p, const tString& text, int flags, int first, int last,
                                int padBefore, int padAfter) {
  if (S()) S()->DrawTextSelected(SurfaceX(p.y), p.x, flags, text, first, last, padBefore, padAfter);
}

// ---- images, bitmaps and blits ----------------------------------------------

void tCanvas::DrawImage(int x, int y, int index, tImagePlace place, tImageHalo halo) {
  // The surface looks the image up under the display's mutex and draws it
  // outside it.
  if (S()) S()->DrawImage(SurfaceX(y), x, index, place, halo);
}

void tCanvas::DrawImageAt(uint32_t packedPoint, int index, tImagePlace place, tImageHalo halo) {
  const tPoint p = tPoint{}.Offset(packedPoint);
  DrawImage(p.x, p.y, index, place, halo);
}

void tCanvas::DrawBitmap(int x, int y, const tRaster& raster, bool transparent, int /*unused*/) {
  tSurface* s = S();
  if (!s || !raster.Bytes()) return;
  // The raster is in surface orientation: as many columns as it is high on
  // the canvas.
  const int left = W() - raster.width - y, top = x;
  const tClipRect& clip = s->Attributes().clip;
  for (int ry = 0; ry < raster.height; ++ry) {
    for (int rx = 0; rx < raster.width; ++rx) {
      const int sx = left + rx, sy = top + ry;
      if (!clip.Contains(sx, sy)) continue;
      const uint8_t level = raster.Get(rx, ry);
      if (transparent && level >= 1 && level <= 3) continue;
      s->PutPixel(sx, sy, level);
    }
  }
}

void tCanvas::BlitFrom(int w, int h, const tHandle& source, int sx, int sy, int dx, int dy,
                       int mode) {
  if (!S() || !source.Get()) return;
  // A reference of our own keeps the source alive while it is copied.
  const tSurfacePtr from(static_cast<tSurface*>(source.Get()));
  const tRaster& raster = from->Raster();
  // Each rectangle turns with its own surface's width; the blit's width is
  // the canvas height and its height the canvas width.
  platform::NoParkRegion region;
  platform::MutexGuard guard(gBlitMutex);
  S()->BlitFrom(h, w, raster, raster.width - h - sy, sx, W() - h - dy, dx, mode != 0);
}

void tCanvas::ScrollRect(tPoint topLeft, tPoint bottomRight, int dx, int dy) {
  if (!S()) return;
  const int w = W();
  S()->Scroll(w - 1 - bottomRight.y, topLeft.x, w - 1 - topLeft.y, bottomRight.x, dy, dx);
}

// ---- paths ----------------------------------------------------------------------

void tCanvas::BeginPath() {
  if (S()) S()->BeginPath();
}

void tCanvas::ResetPath(int fillMode) {
  if (S()) S()->ResetPath(fillMode);
}

void tCanvas::PathLineTo(int x, int y) {
  if (S()) S()->PathLineTo(SurfaceX(y), x);
}

void tCanvas::ClosePath() {
  if (S()) S()->ClosePath();
}

void tCanvas::FillPath() {
  if (S()) S()->FillPath();
}

}  // namespace graphics
