/*
 * Holds a 4-bit grey raster, two pixels to a byte, together with the drawing attributes and the
 * basic pixel and span writers that work on it. The raster lies a quarter turn from the canvas:
 * canvas y runs backwards along raster x, and canvas x becomes raster y. Clip rectangles are given
 * in canvas coordinates but kept in raster coordinates, which is also what the pixel and span
 * writers take. CreateSurface checks the shared byte budget, the constructor books the bytes and
 * the destructor gives them back, with the display lock held around the bookkeeping. Pixels come
 * from the shared pool, the display's screen image or an allocation of their own, depending on the
 * kind.
 */
#include "graphics/surface.h"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "kernel/debug_trace.h"
#include "platform/thread.h"

namespace graphics {

// Colour slots:
//   0      the current colour: pixels, lines, spans, frames, outlines
//   1      plain text;  2 text background box, wrapped or rotated text
//   3, 4   shadowed text and its shadow
//   5      fills: rectangle and shape interiors, paths, blit borders
//   6..9   the four shades of rectangle frames
//   10, 12, 14, 15  emphasised text;  11, 13 alternative rectangle fills
//   16     image drawing;  17 the gaps of patterned lines (1: untouched)

namespace {

// Off-screen surfaces of kind 3 all draw on these two blocks, so that a
// short-lived surface costs no allocation. Made by the first surface.
struct tSurfacePool {
  // Tells that allocation was attempted, not that it succeeded; whether there is memory is seen
  // from the two pointers.
  bool initialised = false;
  bool inUse = false;
  tSharedPtr pixels;
  tSharedPtr mask;
};

// Built on first use, so the pool exists however early a surface is made. The region object has to
// stand before the static one, since the construction and the registration of its destructor
// happen when control reaches that declaration.
tSurfacePool& Pool() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tSurfacePool pool;
  return pool;
}

// One bit per pixel, rounded up to whole 32-bit words: a width of 240 gives 271 / 32 = 8 words, a
// width of 33 gives 2.
int32_t MaskWordsPerRow(int width) {
  return (width + 31) / 32;
}

}  // namespace

// The figure used for the budget. A pool surface counts as the whole pixel block whatever its
// size. Otherwise a pixel takes half a byte, so 160 by 240 without a mask gives 38400 * 4 >> 3 =
// 19200. The arithmetic is in 64 bits because two large int16_t sides times 4 can pass the range
// of int32_t.
int32_t SurfaceByteCount(int16_t w, int16_t h, bool withEdgeMask, int kind) {
  if (kind == kSurfacePool) return kPoolPixelBytes;
  int64_t n = (static_cast<int64_t>(w) * h * 4) >> 3;
  if (withEdgeMask) n += (static_cast<int64_t>(w) + 31) * h / 32;
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

// The low half of size is the canvas width and the high half its height. The constructor cannot
// report failure itself: a surface that got no memory ends up with IsInvalid() true and a byte
// count of 0, and the creator has to ask. The display lock must allow the same thread to take it
// again, because CreateSurface already holds it when it comes here.
tSurface::tSurface(tDisplayPort& display, uint32_t size, bool withEdgeMask, int kind)
    : display_(display) {
  tSurfacePool& pool = Pool();
  {
    tDisplayLock lock(display_);
    if (!pool.initialised) {
      // Set before the allocations, so they are tried once only. If one fails, its pointer stays
      // null and later pool surfaces fail the fits test below.
      pool.initialised = true;
      pool.pixels.Assign(AllocArrayBlock(kPoolPixelBytes, 1));
      pool.mask.Assign(AllocArrayBlock(kPoolMaskBytes / 4, 4));
      pool.inUse = false;
    }
  }
  hasEdgeMask_ = withEdgeMask;
  const int16_t cw = static_cast<int16_t>(size & 0xFFFF);
  const int16_t ch = static_cast<int16_t>(size >> 16);
  byteCount_ = SurfaceByteCount(cw, ch, withEdgeMask, kind);

  // The raster is landscape: as wide as the canvas is high.
  const int16_t w = ch > 0 && cw > 0 ? ch : 0;
  // A side of zero or less empties both dimensions. A canvas of 160 by 240 becomes a raster 240
  // wide and 160 high, with a stride of 120 bytes; the +1 in the stride gives an odd width its
  // last half byte.
  const int16_t h = ch > 0 && cw > 0 ? cw : 0;
  const int32_t stride = (w + 1) / 2;
  if (kind == kSurfacePool) {
    tDisplayLock lock(display_);
    // A surface the pool cannot hold gets no pixels rather than pixels that
    // run past the pool's end.
    const bool fits = pool.pixels && pool.mask && stride * h <= kPoolPixelBytes &&
                      MaskWordsPerRow(w) * h <= kPoolMaskBytes / 4;
    // The pool's mask comes with its pixels, so such a surface has an edge mask even when the
    // caller asked for none. poolBytes_ marks it for the destructor, which uses it to release the
    // pool.
    if (fits) {
      raster_.Adopt(w, h, pool.pixels);
      mask_ = pool.mask;
      pool.inUse = true;
      poolBytes_ = byteCount_;
      hasEdgeMask_ = true;
    } else {
      byteCount_ = 0;
    }
  } else if (kind == kSurfaceScreenImage) {
    // Screen image memory is not counted against the budget. The display reports how many bytes it
    // has, and a surface needing more is left without pixels and so becomes invalid.
    byteCount_ = 0;
    int32_t bytes = 0;
    uint8_t* bits = display_.ScreenImageBits(&bytes);
    if (bits && w > 0 && stride * h <= bytes) raster_.Adopt(w, h, tSharedPtr(bits));
  } else {
    // kSurfaceLcd included: the PC host has no LCD frame buffer to give.
    raster_.SetSize(static_cast<uint16_t>(w) | (static_cast<uint32_t>(h) << 16), false);
  }
  // Taken from the raster and not from w, so a surface that received no pixels is measured by what
  // it really has.
  maskWords_ = MaskWordsPerRow(raster_.width);
  // The clip starts as the whole raster, with inclusive edges: a width of 240 gives 0 to 239. A
  // width or height of 0 gives a far edge of -1, which leaves no point inside.
  attr_.clip = {0, 0, static_cast<int16_t>(raster_.width - 1),
                static_cast<int16_t>(raster_.height - 1)};
  // The pool branch has set mask_ already, so this allocates for the other kinds. It must come
  // after maskWords_ is known.
  if (hasEdgeMask_ && !mask_) AllocateEdgeMask();
  // An invalid surface books nothing, so the later deletion has nothing to give back and the
  // display's total stays balanced.
  if (IsInvalid()) byteCount_ = 0;
  tDisplayLock lock(display_);
  display_.AddSurfaceBytes(byteCount_);
}

// Undoes the constructor's bookkeeping. The pointer comparison makes sure that only a surface
// still drawing on the pool's pixels marks the pool as free.
tSurface::~tSurface() {
  tDisplayLock lock(display_);
  tSurfacePool& pool = Pool();
  if (poolBytes_ > 0 && raster_.pixels.Get() == pool.pixels.Get()) pool.inUse = false;
  if (byteCount_ > 0) display_.AddSurfaceBytes(-byteCount_);
}

// Allocates height times words per row, 4 bytes each. Assign also runs with null, so a failed call
// leaves the surface without a mask; if one had been promised, IsInvalid() then becomes true.
// hasEdgeMask_ is raised only on success, so a mask added later cannot spoil a surface that was
// usable without it.
bool tSurface::AllocateEdgeMask() {
  void* block = nullptr;
  if (raster_.height > 0 && maskWords_ > 0) block = AllocArrayBlock(raster_.height * maskWords_, 4);
  mask_.Assign(block);
  if (!block) return false;
  hasEdgeMask_ = true;
  return true;
}

// Needs a mask to be present. The length comes from this surface's own raster, so on the pool only
// the part in use is cleared, not the whole block.
void tSurface::ClearEdgeMask() {
  std::memset(mask_.Get(), 0, static_cast<size_t>(raster_.height) * maskWords_ * 4);
}

void tSurface::GetSize(int16_t* width, int16_t* height) const {
  *width = raster_.width;
  *height = raster_.height;
}

// The raster's sides exchanged, which gives back the width and height the creator asked for;
// GetSize gives them as stored.
void tSurface::GetCanvasSize(int16_t* width, int16_t* height) const {
  *width = raster_.height;
  *height = raster_.width;
}

// A missing mask counts only when one was promised. Pixels are needed in every case.
bool tSurface::IsInvalid() const {
  return (hasEdgeMask_ && !mask_) || !raster_.pixels;
}

// Takes raster coordinates. A point outside gives 0, which the caller cannot tell from a stored
// level of 0.
uint8_t tSurface::GetPixel(int x, int y) const {
  return raster_.Contains(x, y) ? raster_.Get(x, y) : 0;
}

void tSurface::Present(tFrameSink& sink) {
  if (raster_.pixels) sink.PresentFrame(raster_);
}

// ---- attributes ---------------------------------------------------------

tClipRect tSurface::CanvasClip(int x1, int y1, int x2, int y2) const {
  const int w = Width();
  int sx1 = w - 1 - y2, sx2 = w - 1 - y1;
  int sy1 = x1, sy2 = x2;
  if (sx1 > sx2) std::swap(sx1, sx2);
  if (sy1 > sy2) std::swap(sy1, sy2);
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  return {static_cast<int16_t>(clamp(sx1, w - 1)), static_cast<int16_t>(clamp(sy1, Height() - 1)),
          static_cast<int16_t>(clamp(sx2, w - 1)), static_cast<int16_t>(clamp(sy2, Height() - 1))};
}

void tSurface::SetClipRect(int x1, int y1, int x2, int y2) {
  attr_.clip = CanvasClip(x1, y1, x2, y2);
}

// Narrows the present clip and never widens it, so nested areas can each add their own limit. The
// comparison is made after the turn into raster coordinates: 10 to 50 met with 40 to 80 leaves 40
// to 50.
void tSurface::IntersectClipRect(int x1, int y1, int x2, int y2) {
  const tClipRect a = attr_.clip;
  const tClipRect b = CanvasClip(x1, y1, x2, y2);
  const tClipRect both = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                          std::min(a.y2, b.y2)};
  attr_.clip = both.x1 <= both.x2 && both.y1 <= both.y2 ? both : tClipRect{};
}

// Only the low 8 bits of the value reach the display's grey mapping, and 4 bits of the result are
// kept, the depth of a pixel. A slot out of range is ignored and changes nothing.
void tSurface::SetColorValue(int slot, int value) {
  if (slot < 0 || slot >= kColorSlots) return;
  attr_.slots[slot] = display_.GreyLevel(static_cast<uint8_t>(value & 255)) & 15;
}

// A bad index or a font the display does not have keeps the previous font, so text drawing goes on
// with the last good choice.
void tSurface::SelectFont(int index) {
  if (index < 0 || index >= kFontCount) return;
  const tFont* font = display_.Font(index);
  if (!font) {
    DebugPrintf("%i", index);
    return;
  }
  attr_.font = font;
}

void tSurface::SelectImageList(int index) {
  if (index < 0 || index >= kImageListCount) return;
  attr_.imageList = display_.ImageList(index);
}

// Works on the image list selected before it, so SelectImageList has to come first. An index past
// the end falls back to picture 0, while a negative index or an empty list keeps the old pattern.
// The lock covers both the count and the fetch, so that the index is checked against the same
// state of the list it is used on.
void tSurface::SelectFillPattern(int index) {
  if (!attr_.imageList || index < 0) return;
  tDisplayLock lock(display_);
  const int count = display_.ImageCount(attr_.imageList);
  if (count <= 0) return;
  if (index >= count) index = 0;
  attr_.fillPattern = display_.ImagePlanes(attr_.imageList, index);
}

// Up to 32 steps, the bits are the pattern itself and rotateIn marks its highest bit: a length of
// 8 gives 0x80. A length below 1 gives 0, which avoids a shift by a negative count.
void tSurface::SetLinePattern(uint32_t bits, int length) {
  if (length <= 32) {
    attr_.patternBits = bits;
    attr_.rotateIn = length >= 1 ? 1u << (length - 1) : 0;
    attr_.dashCountdown = 0;
    return;
  }
  // Longer patterns do not fit 32 bits and become one dash and one gap. Only the position of the
  // highest set bit matters: bits 0xFF with length 40 give a dash of 8, a countdown of 40 - 8 = 32
  // and pattern bits 0xFF again.
  attr_.dashPeriod = length;
  attr_.dashLength = std::bit_width(bits);
  attr_.dashCountdown = length - attr_.dashLength;
  attr_.rotateIn = 0;
  // The shift is done in 64 bits because the dash can be 32 long, and shifting a 32-bit one by 32
  // is undefined.
  attr_.patternBits = static_cast<uint32_t>((uint64_t{1} << attr_.dashLength) - 1);
}

// Pushes a copy of the whole attribute set, clip, font, pattern and colours together. Each call
// needs a matching RestoreState, since the levels are limited.
void tSurface::SaveState() {
  tDrawAttributes* saved =
      depth_ < kAttributeStackDepth ? HeapNew<tDrawAttributes>(attr_) : nullptr;
  if (!saved) {
    // Full, or no memory: the push is dropped, and the restore that answers
    // it will take the caller's state.
    ++stackFaults_;
    return;
  }
  stack_[depth_].Assign(saved);
  ++depth_;
}

// On an empty stack the attributes stay as they are and the fault is counted. The copy back comes
// before Reset, which lets go of the saved object.
void tSurface::RestoreState() {
  if (depth_ <= 0) {
    ++stackFaults_;
    return;
  }
  --depth_;
  attr_ = *stack_[depth_];
  stack_[depth_].Reset();
}

// Packs two values into the fill slot: 2 and 3 give 64 + 3 = 67. The values are stored as given,
// without the grey mapping of SetColorValue, and the cast drops bits above the eighth, so a must
// stay below 8 and b below 32 to remain separate.
void tSurface::SetFillColorPair(int a, int b) {
  attr_.slots[kSlotFill] = static_cast<uint8_t>((a << 5) | b);
}

// Halves bright colours and leaves others alone. 200, 180, 100 average 160 and become 100, 90, 50;
// an average of exactly 128 is not changed.
void tSurface::DimColor(uint8_t* r, uint8_t* g, uint8_t* b) {
  if ((*r + *g + *b) / 3 > 128) {
    *r >>= 1;
    *g >>= 1;
    *b >>= 1;
  }
}

// Looks at the first plane of the pattern. The pixels at (0, 0) and (1, 0) set the two levels,
// which must differ, and every other pixel must then follow the parity of x + y. Patterns of 2
// pixels or fewer on a side are turned down before any pixel is read.
bool tSurface::FillPatternIsCheckerboard() const {
  if (!attr_.fillPattern) return false;
  const tRaster& p = attr_.fillPattern[0];
  if (p.width <= 2 || p.height <= 2 || !p.pixels) return false;
  const uint8_t a = p.Get(0, 0), b = p.Get(1, 0);
  if (a == b) return false;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.Get(x, y) != (((x + y) & 1) ? b : a)) return false;
  return true;
}

// ---- pixels and spans ---------------------------------------------------

void tSurface::SetPixel(int x, int y) {
  if (attr_.clip.Contains(x, y)) PutPixel(x, y);
}

// Ignores the clip and keeps only to the raster's bounds; SetPixel is the way in that respects the
// clip.
void tSurface::PutPixel(int x, int y, uint8_t level) {
  if (raster_.Contains(x, y)) raster_.Put(x, y, level);
}

// Each of the four pixels is clipped by itself, so a block lying across the clip's edge is drawn
// in part.
void tSurface::SetBlock2x2(int x, int y) {
  SetPixel(x, y);
  SetPixel(x + 1, y);
  SetPixel(x, y + 1);
  SetPixel(x + 1, y + 1);
}

// Fills x1 to x2 inclusive, without regard to the clip. The even pixel of a pair sits in the high
// half of its byte. For 3 to 8 at level 5, pixel 3 goes into the low half of byte 1, pixel 8 into
// the high half of byte 4, and memset fills bytes 2 and 3 with 0x55. Ends in the wrong order draw
// nothing.
void tSurface::SpanH(int x1, int y, int x2, uint8_t level) {
  if (y < 0 || y >= Height() || !raster_.pixels) return;
  if (x1 < 0) x1 = 0;
  if (x2 > Width() - 1) x2 = Width() - 1;
  if (x1 > x2) return;
  // Without this cut a larger level would spill into the neighbouring pixel's half of the byte.
  level &= 15;
  uint8_t* row = raster_.Bytes() + y * raster_.stride;
  if (x1 & 1) {
    row[x1 >> 1] = static_cast<uint8_t>((row[x1 >> 1] & 0xF0) | level);
    ++x1;
  }
  if (x1 <= x2 && !(x2 & 1)) {
    row[x2 >> 1] = static_cast<uint8_t>((row[x2 >> 1] & 0x0F) | (level << 4));
    --x2;
  }
  // By now x1 is even and x2 odd, so only whole bytes remain. Multiplying by 0x11 repeats the
  // level in both halves. A single pixel was already written above and leaves x1 greater than x2.
  if (x1 < x2) std::memset(row + (x1 >> 1), level * 0x11, static_cast<size_t>(x2 - x1 + 1) / 2);
}

void tSurface::SpanV(int x, int y1, int y2, uint8_t level) {
  if (x < 0 || x >= Width() || !raster_.pixels) return;
  if (y1 < 0) y1 = 0;
  if (y2 > Height() - 1) y2 = Height() - 1;
  if (y1 > y2) return;
  // The column keeps the same half of the byte in each row: an even x uses shift 4 and keeps 0x0F,
  // an odd x uses shift 0 and keeps 0xF0. Moving by the stride goes down one row.
  const int shift = (x & 1) ? 0 : 4;
  const uint8_t keep = static_cast<uint8_t>(~(15 << shift));
  const uint8_t put = static_cast<uint8_t>((level & 15) << shift);
  uint8_t* b = raster_.Bytes() + y1 * raster_.stride + (x >> 1);
  for (int y = y1; y <= y2; ++y, b += raster_.stride) *b = static_cast<uint8_t>((*b & keep) | put);
}

// Ends may come in either order, and the swap must precede the clipping. A span wholly beside the
// clip comes out with x1 greater than x2, which SpanH drops.
void tSurface::ClipSpanH(int x1, int y, int x2, uint8_t level) {
  if (x1 > x2) std::swap(x1, x2);
  const tClipRect& c = attr_.clip;
  if (y < c.y1 || y > c.y2) return;
  if (x1 < c.x1) x1 = c.x1;
  if (x2 > c.x2) x2 = c.x2;
  SpanH(x1, y, x2, level);
}

void tSurface::ClipSpanV(int x, int y1, int y2, uint8_t level) {
  if (y1 > y2) std::swap(y1, y2);
  const tClipRect& c = attr_.clip;
  if (x < c.x1 || x > c.x2) return;
  if (y1 < c.y1) y1 = c.y1;
  if (y2 > c.y2) y2 = c.y2;
  SpanV(x, y1, y2, level);
}

// Limits the box to the raster only, not to the clip, and expects ordered corners: a reversed box
// is empty.
void tSurface::FillBox(int x1, int y1, int x2, int y2, uint8_t level) {
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > Width() - 1) x2 = Width() - 1;
  if (y2 > Height() - 1) y2 = Height() - 1;
  if (x2 < x1 || y2 < y1) return;
  for (int y = y1; y <= y2; ++y) SpanH(x1, y, x2, level);
}

// Takes a canvas row, which is a raster column, so the line is drawn with SpanV. From 10 to 50
// split at 30, the first span covers 10 to 30 and the second writes 30 to 50 over it, so the split
// pixel has the fill colour. The order of the two spans decides that. The clip is not consulted.
void tSurface::DrawSplitLine(int x1, int y, int split, int x2) {
  if (x1 > x2) return;
  const int column = Width() - 1 - y;
  if (x1 < split) SpanV(column, x1, split, Slot(kSlotColor));
  if (split <= x2) SpanV(column, split, x2, Slot(kSlotFill));
}

// A quick test in raster coordinates for skipping work. Edges are inclusive, so a box that shares
// just one row or column with the clip counts as meeting it.
bool tSurface::IntersectsClip(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const tClipRect& c = attr_.clip;
  return x2 >= c.x1 && x1 <= c.x2 && y2 >= c.y1 && y1 <= c.y2;
}

// ---- creation -----------------------------------------------------------

int CreateSurface(tDisplayPort& display, int16_t w, int16_t h, bool withEdgeMask, int kind,
                  tHandle& out) {
  // Cleared first, so that after a failure that returns early the caller holds an empty handle and
  // not an earlier surface. The result is 0 for success and 1 for any failure.
  out = tHandle();
  if (w <= 0 || h <= 0) return 1;
  tSurface* surface = nullptr;
  {
    // Held from the budget test until the constructor has booked its bytes. Otherwise two threads
    // could both find room for the same remaining bytes and together exceed the budget.
    tDisplayLock lock(display);
    const int64_t count = SurfaceByteCount(w, h, withEdgeMask, kind);
    if (display.SurfaceBytes() + count > kSurfaceBudgetBytes) return 1;
    const uint32_t size = static_cast<uint16_t>(w) | (static_cast<uint32_t>(h) << 16);
    surface = new (std::nothrow) tSurface(display, size, withEdgeMask, kind);
    if (!surface) return 1;
    // Deleting is enough to clean up: an invalid surface booked no bytes, and its destructor takes
    // none off.
    if (surface->IsInvalid()) {
      delete surface;
      return 1;
    }
  }
  // Only a successful Reset passes the surface to the handle. On failure it still belongs to this
  // function, and deleting it also returns the bytes the constructor booked.
  if (out.Reset(surface) != 0) {
    delete surface;
    return 1;
  }
  return 0;
}

}  // namespace graphics
