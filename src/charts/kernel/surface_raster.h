#pragma once
// Inside the chart surface code only: the pixel cursor the rasterisers step,
// the clip test, the shared Bresenham walk and the guard of the public
// drawing entries.

#include <cassert>
#include <cstdint>

#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/chart_surface.h"

namespace charts::kernel::raster {

// The raster ops on the bits of *d under `keep` (v holds the colour there);
// the other bits stay. An unknown op leaves *d. For a nibble of a word and
// for the byte pairs of the fast glyph painter.
template <class T>
void CombineUnderMask(T* d, T v, T keep, uint8_t rasterOp) {
  switch (rasterOp) {
    case kRasterCopy:
      *d = static_cast<T>((*d & ~keep) | (v & keep));
      break;
    case kRasterAnd:
      *d = static_cast<T>(*d & (v | ~keep));
      break;
    case kRasterOr:
      *d = static_cast<T>(*d | (v & keep));
      break;
    case kRasterXor:
      *d = static_cast<T>(*d ^ (v & keep));
      break;
    default:
      break;
  }
}

inline bool InsideClip(const ChartSurface* s, int64_t x, int64_t row) {
  return x >= s->clipX0 && x <= s->clipX1 && row >= s->clipY0 && row <= s->clipY1;
}

inline bool InsideRaster(const ChartSurface* s, int64_t x, int64_t row) {
  return x >= 0 && x < s->width && row >= 0 && row < s->rows;
}

// 0x401 without a surface or raster, 0x403 when closed, else kChartOk.
inline ChartStatus CheckDrawable(const ChartSurface* s) {
  if (s == nullptr) return kDrawMissingArgument;
  if (s->closed) return kDrawClosed;
  if (s->pixels == nullptr) return kDrawMissingArgument;
  return kChartOk;
}

// Kernel y (up) to a row.
inline int32_t RowOf(const ChartSurface* s, int32_t y) {
  return SaturateToInt32(int64_t{s->height} - 1 - y);
}

// A pixel position held as its word and nibble shift, stepped by one pixel
// at a time instead of recomputing the address.
class PixelCursor {
 public:
  PixelCursor(ChartSurface* s, int32_t x, int32_t row)
      : s_(s),
        word_(s->pixels + static_cast<int64_t>(row) * s->wordsPerRow + (x >> 3)),
        shift_(4 * (x & 7)),
        x_(x),
        row_(row) {}

  void Put() {
    assert(InsideRaster(s_, x_, row_));
    CombineSurfaceNibble(word_, shift_, s_->colour, s_->rasterOp);
  }
  void StepX(int step) {
    x_ += step;
    shift_ += 4 * step;
    if (shift_ == 32) {
      shift_ = 0;
      ++word_;
    } else if (shift_ < 0) {
      shift_ = 28;
      --word_;
    }
  }
  void StepRow(int step) {
    row_ += step;
    word_ += step * s_->wordsPerRow;
  }
  int32_t x() const { return x_; }
  int32_t row() const { return row_; }

 private:
  ChartSurface* s_;
  uint32_t* word_;
  int shift_;
  int32_t x_, row_;
};

// The Bresenham walk from (xa, ra) towards (xb, rb) over the raster with a
// stepped cursor: the major axis steps by one, the error term starts at
// 2 minor - major and a minor step is taken when it is >= 0 (exact diagonals
// step both axes). `visit(cursor, i)` is called for the first `pixels`
// points (at most the major length + 1), each of which lies inside the
// raster. Ends are int32, so every term fits in int64.
template <class Visit>
void WalkCursor(ChartSurface* s, int32_t xa, int32_t ra, int32_t xb, int32_t rb, int64_t pixels,
                Visit&& visit) {
  if (pixels <= 0) return;
  const int64_t dx = int64_t{xb} - xa, dr = int64_t{rb} - ra;
  const int sx = dx < 0 ? -1 : 1, sr = dr < 0 ? -1 : 1;
  const int64_t ax = dx < 0 ? -dx : dx, ar = dr < 0 ? -dr : dr;
  const bool xMajor = ax >= ar;
  const int64_t major = xMajor ? ax : ar, minor = xMajor ? ar : ax;
  int64_t e = 2 * minor - major;
  PixelCursor c(s, xa, ra);
  for (int64_t i = 0;;) {
    visit(c, i);
    if (++i == pixels) break;
    if (e >= 0) {
      if (xMajor)
        c.StepRow(sr);
      else
        c.StepX(sx);
      e += 2 * minor - 2 * major;
    } else {
      e += 2 * minor;
    }
    if (xMajor)
      c.StepX(sx);
    else
      c.StepRow(sr);
  }
}

// Major-axis length of the line.
inline int64_t MajorLength(int32_t xa, int32_t ra, int32_t xb, int32_t rb) {
  int64_t dx = int64_t{xb} - xa, dr = int64_t{rb} - ra;
  if (dx < 0) dx = -dx;
  if (dr < 0) dr = -dr;
  return dx >= dr ? dx : dr;
}

}  // namespace charts::kernel::raster
