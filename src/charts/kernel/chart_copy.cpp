/*
 * Reads single chart pixels, copies rectangles between chart surfaces or into the map window, and
 * turns integers into text. Kernel y counts upwards while rows count downwards, so positions
 * become rows first and the clipping is done on rows. A copy cuts its two rectangles together,
 * then goes either to the glue or through a loop over four-bit pixels.
 */
#include "charts/kernel/chart_copy.h"

#include <algorithm>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

namespace {

using raster::CheckDrawable;
using raster::InsideClip;

// A rectangle of rows (inclusive).
struct RowRect {
  int64_t x0, r0, x1, r1;
};

// Cuts r to the clip rectangle of s, moving the other rectangle o (the same
// size) along; true when something was cut.
bool CutToClip(const ChartSurface* s, RowRect* r, RowRect* o) {
  bool cut = false;
  // Handles one axis. Each edge of o moves by what the same edge of r lost, so both keep one size:
  // with r at -3..6, o at 10..19 and a lower bound of 0, r becomes 0..6 and o 13..19.
  auto shift = [&](int64_t RowRect::*a, int64_t RowRect::*b, int64_t lo, int64_t hi) {
    if (r->*a < lo) {
      o->*a += lo - r->*a;
      r->*a = lo;
      cut = true;
    }
    if (r->*b > hi) {
      o->*b -= r->*b - hi;
      r->*b = hi;
      cut = true;
    }
  };
  shift(&RowRect::x0, &RowRect::x1, s->clipX0, s->clipX1);
  shift(&RowRect::r0, &RowRect::r1, s->clipY0, s->clipY1);
  return cut;
}

}  // namespace

uint8_t ChartGetPixel(const ChartSurface* s, int32_t x, int32_t y) {
  // 255 cannot be mistaken for a pixel, which has only four bits.
  if (CheckDrawable(s) != kChartOk) return 255;
  const int64_t row = int64_t{s->height} - y - 1;
  if (!InsideClip(s, x, row)) return 255;
  return GetSurfacePixel(s, x, static_cast<int32_t>(row));
}

ChartStatus ChartCopySurface(const ChartSurface* source, int32_t x, int32_t y, int32_t width,
                             int32_t height, ChartSurface* target, int32_t tx, int32_t ty) {
  if (ChartStatus st = CheckDrawable(source); st != kChartOk) return st;
  if (target == nullptr) return kDrawMissingArgument;
  if (width <= 0 || height <= 0) return kDrawOutsideClip;
  // Both rectangles as rows: the top row is the one of y + height - 1.
  RowRect src{x, int64_t{source->height} - y - height, int64_t{x} + width - 1,
              int64_t{source->height} - 1 - y};
  // In a target 100 rows high, ty 10 and height 20 give rows 70 to 89.
  RowRect dst{tx, int64_t{target->height} - ty - height, int64_t{tx} + width - 1,
              int64_t{target->height} - 1 - ty};
  bool cut = CutToClip(source, &src, &dst);
  // The call stands before || so that it runs even when the first cut already took something.
  // Cutting only shrinks, so src stays inside the source's clip.
  cut = CutToClip(target, &dst, &src) || cut;
  if (src.x0 > src.x1 || src.r0 > src.r1) return kDrawOutsideClip;
  const ChartStatus done = cut ? kDrawOutsideClip : kChartOk;
  // A closed target needs no raster of its own, which is why its pixels are tested only after this
  // branch.
  if (target->closed) {
    const ChartWindowCopy copy{static_cast<int32_t>(src.x0),
                               static_cast<int32_t>(src.x1),
                               static_cast<int32_t>(src.r0),
                               static_cast<int32_t>(src.r1),
                               static_cast<int32_t>(dst.x0 - src.x0),
                               static_cast<int32_t>(dst.r0 - src.r0),
                               source->pixels,
                               source->wordsPerRow};
    glue::ChartCopyToWindow(copy);
    return done;
  }
  if (target->pixels == nullptr) return kDrawMissingArgument;
  for (int64_t r = 0; r <= src.r1 - src.r0; ++r) {
    const uint32_t* from = source->pixels + (src.r0 + r) * source->wordsPerRow;
    uint32_t* to = target->pixels + (dst.r0 + r) * target->wordsPerRow;
    for (int64_t c = 0; c <= src.x1 - src.x0; ++c) {
      const int64_t sx = src.x0 + c, dx = dst.x0 + c;
      // Eight pixels share a word, the leftmost in the lowest bits: column 13 is in word 1,
      // shifted by 4 * 5 = 20.
      const uint8_t v = (from[sx >> 3] >> (4 * (sx & 7))) & 0xF;
      CombineSurfaceNibble(&to[dx >> 3], static_cast<int>(4 * (dx & 7)), v, target->rasterOp);
    }
  }
  return done;
}

int32_t ChartFormatInteger(int32_t value, char* buffer, int32_t radix) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  if (radix != 2 && radix != 10 && radix != 16) return 0;
  // The magnitude wide, so that the most negative value has one too.
  int64_t v = value;
  // Radix 2 and 16 show the 32-bit pattern, as an unsigned number.
  if (radix != 10) v = static_cast<uint32_t>(value);
  const bool negative = v < 0;
  uint64_t m = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  char digits[kChartIntegerTextBytes];
  int32_t n = 0;
  // Digits come out lowest first and are reversed below. The body runs once even for 0, which
  // gives "0"; -1 in radix 16 gives "ffffffff".
  do {
    digits[n++] = "0123456789abcdef"[m % static_cast<uint64_t>(radix)];
    m /= static_cast<uint64_t>(radix);
  } while (m != 0);
  int32_t out = 0;
  if (negative) buffer[out++] = '-';
  while (n > 0) buffer[out++] = digits[--n];
  buffer[out] = '\0';
  return out;
}

}  // namespace charts::kernel
