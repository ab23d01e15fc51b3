#include "charts/kernel/chart_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

using raster::InsideClip;
using raster::PixelCursor;

namespace {

// What of a line lies inside the clip rectangle: drawn from a to b, b
// excluded; a clipped line then draws b as one pixel. `skipFirst`: a is the
// line's own end point, which a line never draws.
struct LinePlan {
  bool visible = false;
  bool clipped = false;
  bool skipFirst = false;
  int32_t xa = 0, ra = 0, xb = 0, rb = 0;
};

// A point where the line through (x0, r0) with direction (dx, dr) meets an
// edge, truncated; counted when it lies within the other axis' clip range.
struct Crossing {
  bool valid;
  int32_t x, row;
};

Crossing OnRow(const ChartSurface* s, int32_t x0, int32_t r0, int64_t dx, int64_t dr,
               int32_t row) {
  const double x = std::trunc(x0 + static_cast<double>(int64_t{row} - r0) * dx / dr);
  if (x < s->clipX0 || x > s->clipX1) return {false, 0, 0};
  return {true, static_cast<int32_t>(x), row};
}

Crossing OnColumn(const ChartSurface* s, int32_t x0, int32_t r0, int64_t dx, int64_t dr,
                  int32_t x) {
  const double row = std::trunc(r0 + static_cast<double>(int64_t{x} - x0) * dr / dx);
  if (row < s->clipY0 || row > s->clipY1) return {false, 0, 0};
  return {true, x, static_cast<int32_t>(row)};
}

LinePlan PlanLine(const ChartSurface* s, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  LinePlan plan;
  const bool in0 = InsideClip(s, x0, r0), in1 = InsideClip(s, x1, r1);
  if (in0 && in1) {
    plan.visible = true;
    plan.xa = x0, plan.ra = r0, plan.xb = x1, plan.rb = r1;
    return plan;
  }
  plan.clipped = true;
  const int64_t dx = int64_t{x1} - x0, dr = int64_t{r1} - r0;
  if (!in0 && !in1) {
    if ((x0 < s->clipX0 && x1 < s->clipX0) || (x0 > s->clipX1 && x1 > s->clipX1) ||
        (r0 < s->clipY0 && r1 < s->clipY0) || (r0 > s->clipY1 && r1 > s->clipY1))
      return plan;
    if (dx == 0) {
      plan.xa = plan.xb = x0;
      plan.ra = s->clipY0, plan.rb = s->clipY1;
    } else if (dr == 0) {
      plan.ra = plan.rb = r0;
      plan.xa = s->clipX0, plan.xb = s->clipX1;
    } else {
      const Crossing edges[] = {
          OnRow(s, x0, r0, dx, dr, s->clipY0), OnRow(s, x0, r0, dx, dr, s->clipY1),
          OnColumn(s, x0, r0, dx, dr, s->clipX0), OnColumn(s, x0, r0, dx, dr, s->clipX1)};
      const Crossing* found[2] = {};
      int count = 0;
      for (const Crossing& c : edges)
        if (c.valid && count < 2) found[count++] = &c;
      if (count < 2) return plan;
      plan.xa = found[0]->x, plan.ra = found[0]->row;
      plan.xb = found[1]->x, plan.rb = found[1]->row;
    }
    plan.visible = true;
    return plan;
  }
  // One end inside: from it to where the line crosses an edge the other end
  // lies beyond, edges tried top, bottom, left, right.
  const int32_t xo = in0 ? x1 : x0, ro = in0 ? r1 : r0;
  Crossing exit{false, 0, 0};
  if (!exit.valid && ro < s->clipY0) exit = OnRow(s, x0, r0, dx, dr, s->clipY0);
  if (!exit.valid && ro > s->clipY1) exit = OnRow(s, x0, r0, dx, dr, s->clipY1);
  if (!exit.valid && xo < s->clipX0) exit = OnColumn(s, x0, r0, dx, dr, s->clipX0);
  if (!exit.valid && xo > s->clipX1) exit = OnColumn(s, x0, r0, dx, dr, s->clipX1);
  if (!exit.valid) return plan;
  plan.visible = true;
  plan.skipFirst = !in0;
  plan.xa = in0 ? x0 : x1, plan.ra = in0 ? r0 : r1;
  plan.xb = exit.x, plan.rb = exit.row;
  return plan;
}

// The one-pixel line of both rasterisers: |dx| <= 1 and |drow| <= 1.
bool IsDot(int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  return std::abs(int64_t{x1} - x0) <= 1 && std::abs(int64_t{r1} - r0) <= 1;
}

const ChartDashPattern* PatternOf(const ChartSurface* s) {
  if (s->dashPattern >= kChartDashPatternSlots) return nullptr;
  return &ChartDashPatternTable()[s->dashPattern];
}

bool DashHasBytes(const ChartSurface* s) {
  return s->dashBytes != nullptr && s->dashBytesLeft > 0;
}

// The wave line's hump: (along, across).
constexpr int kWaveSteps = 7;
constexpr int kWaveAlong[kWaveSteps] = {0, 0, 1, 2, 3, 4, 4};
constexpr int kWaveAcross[kWaveSteps] = {0, 1, 2, 2, 2, 1, 0};
// How far a hump's pixels lie from its base point on the line, with room
// for truncation.
constexpr double kHumpReach = 8;

// The range of t where (x0 + t u) lies within [lo, hi]; false when none.
bool NarrowToSlab(double x0, double u, double lo, double hi, double& tLow, double& tHigh) {
  if (u == 0) return x0 >= lo && x0 <= hi;
  double a = (lo - x0) / u, b = (hi - x0) / u;
  if (a > b) std::swap(a, b);
  tLow = std::max(tLow, a);
  tHigh = std::min(tHigh, b);
  return tLow <= tHigh;
}

}  // namespace

bool NextDashBit(ChartSurface* s) {
  if (!s->dashEnabled || !DashHasBytes(s)) return true;
  const uint8_t repeat = s->dashRepeat != 0 ? s->dashRepeat : 1;
  s->dashRepeatCounter = static_cast<uint8_t>((s->dashRepeatCounter + 1) % repeat);
  if (s->dashRepeatCounter == 0) {
    s->dashBitIndex = static_cast<uint8_t>((s->dashBitIndex + 1) % 8);
    if (s->dashBitIndex == 0) {
      ++s->dashByteIndex;
      const ChartDashPattern* pattern = PatternOf(s);
      if (pattern != nullptr && s->dashByteIndex == pattern->byteCount) s->dashByteIndex = 0;
    }
  }
  // A cycle longer than the bytes registered starts again at their end.
  if (s->dashByteIndex >= s->dashBytesLeft) s->dashByteIndex = 0;
  return (s->dashBytes[s->dashByteIndex] >> s->dashBitIndex) & 1;
}

void ResetDashState(ChartSurface* s) {
  s->dashByteIndex = 0;
  s->dashBitIndex = 0;
  s->dashRepeatCounter = 0;
  s->dashCounterB = 0;
}

ChartStatus DrawChartLine(ChartSurface* s, int32_t x, int32_t row) {
  const int32_t x0 = s->penX, r0 = s->penY;
  if (s->dashEnabled) return DrawDashedLine(s, x0, r0, x, row);
  if (s->wideLines == 1 && s->lineWidth > 1) return DrawWideLine(s, x0, r0, x, row);
  return DrawSolidLine(s, x0, r0, x, row);
}

ChartStatus DrawChartLineBy(ChartSurface* s, int32_t dx, int32_t drow) {
  return DrawChartLine(s, SaturateToInt32(int64_t{s->penX} + dx),
                       SaturateToInt32(int64_t{s->penY} + drow));
}

ChartStatus DrawSolidLine(ChartSurface* s, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  s->penX = x1;
  s->penY = r1;
  if (IsDot(x0, r0, x1, r1)) {
    if (!InsideClip(s, x0, r0)) return kDrawOutsideClip;
    PutSurfacePixel(s, x0, r0);
    return kChartOk;
  }
  LinePlan plan = PlanLine(s, x0, r0, x1, r1);
  if (!plan.visible) return kDrawOutsideClip;
  if (plan.ra == plan.rb || plan.xa == plan.xb) {
    // Word-wide runs; an end point of the line is left out by moving it one
    // pixel towards the other end (not past it: an end on the edge itself
    // leaves only the edge pixel).
    if (plan.skipFirst) {
      if (plan.ra == plan.rb && plan.xa != plan.xb) plan.xa += plan.xb > plan.xa ? 1 : -1;
      if (plan.xa == plan.xb && plan.ra != plan.rb) plan.ra += plan.rb > plan.ra ? 1 : -1;
    }
    if (plan.ra == plan.rb)
      FillSurfaceRow(s, plan.xa, plan.ra, plan.xb - plan.xa);
    else
      FillSurfaceColumn(s, plan.xa, plan.ra, plan.rb - plan.ra);
  } else {
    const int64_t skip = plan.skipFirst ? 1 : 0;
    raster::WalkCursor(s, plan.xa, plan.ra, plan.xb, plan.rb,
                       raster::MajorLength(plan.xa, plan.ra, plan.xb, plan.rb),
                       [skip](PixelCursor& c, int64_t i) {
                         if (i >= skip) c.Put();
                       });
  }
  if (plan.clipped) PutSurfacePixel(s, plan.xb, plan.rb);
  return kChartOk;
}

ChartStatus DrawDashedLine(ChartSurface* s, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  if (s->dashSubPattern == kWaveSubPattern && s->dashPattern == 0)
    return DrawWaveLine(s, x0, r0, x1, r1);
  s->penX = x1;
  s->penY = r1;
  if (IsDot(x0, r0, x1, r1)) {
    if (!InsideClip(s, x0, r0)) return kDrawOutsideClip;
    if (NextDashBit(s)) PutSurfacePixel(s, x0, r0);
    return kChartOk;
  }
  const LinePlan plan = PlanLine(s, x0, r0, x1, r1);
  if (!plan.visible) return kDrawOutsideClip;
  const int64_t skip = plan.skipFirst ? 1 : 0;
  raster::WalkCursor(s, plan.xa, plan.ra, plan.xb, plan.rb,
                     raster::MajorLength(plan.xa, plan.ra, plan.xb, plan.rb),
                     [s, skip](PixelCursor& c, int64_t i) {
                       if (i >= skip && NextDashBit(s)) c.Put();
                     });
  if (plan.clipped) PutSurfacePixel(s, plan.xb, plan.rb);
  return kChartOk;
}

ChartStatus DrawWideLine(ChartSurface* s, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  s->penX = x1;
  s->penY = r1;
  if (x0 == x1 && r0 == r1) return kChartOk;
  const int64_t reach = int64_t{s->lineWidth > 1 ? s->lineWidth : 1} - 1;
  const int64_t dx = int64_t{x1} - x0, dr = int64_t{r1} - r0;
  const int sx = dx < 0 ? -1 : 1, sr = dr < 0 ? -1 : 1;
  const int64_t ax = std::abs(dx), ar = std::abs(dr);
  const bool xMajor = ax >= ar;
  const int64_t major = xMajor ? ax : ar, minor = xMajor ? ar : ax;
  // Only the steps whose dot can reach the clip rectangle along the major
  // axis are walked: a line from far outside costs what its visible part
  // costs. The walk enters at the first of them with the state the full
  // walk would have there (minor steps so far: floor((2k minor + major) /
  // (2 major))).
  const int64_t start = xMajor ? x0 : r0, step = xMajor ? sx : sr;
  const int64_t lo = (xMajor ? s->clipX0 : s->clipY0) - reach;
  const int64_t hi = (xMajor ? s->clipX1 : s->clipY1) + reach;
  int64_t kFirst = step > 0 ? lo - start : start - hi;
  int64_t kLast = step > 0 ? hi - start : start - lo;
  kFirst = std::max<int64_t>(kFirst, 0);
  kLast = std::min<int64_t>(kLast, major - 1);
  if (kFirst > kLast) return kDrawOutsideClip;
  const __int128 twiceMajor = 2 * static_cast<__int128>(major);
  const __int128 minorSteps = (2 * static_cast<__int128>(kFirst) * minor + major) / twiceMajor;
  int64_t e = static_cast<int64_t>(2 * static_cast<__int128>(minor) * (kFirst + 1) - major -
                                   twiceMajor * minorSteps);
  int64_t m = start + step * kFirst;
  int64_t n = (xMajor ? r0 : x0) + (xMajor ? sr : sx) * static_cast<int64_t>(minorSteps);
  const int nStep = xMajor ? sr : sx;
  const int64_t nLo = (xMajor ? s->clipY0 : s->clipX0) - reach;
  const int64_t nHi = (xMajor ? s->clipY1 : s->clipX1) + reach;
  bool touched = false;
  for (int64_t k = kFirst; k <= kLast; ++k) {
    if (n >= nLo && n <= nHi) {
      touched = true;
      if (xMajor)
        PutSurfaceDot(s, static_cast<int32_t>(m), static_cast<int32_t>(n));
      else
        PutSurfaceDot(s, static_cast<int32_t>(n), static_cast<int32_t>(m));
    }
    if (e >= 0) {
      n += nStep;
      e += 2 * minor - 2 * major;
    } else {
      e += 2 * minor;
    }
    m += step;
  }
  return touched ? kChartOk : kDrawOutsideClip;
}

ChartStatus DrawWaveLine(ChartSurface* s, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
  const int32_t dashWas = s->dashEnabled;
  s->dashEnabled = 0;
  bool drawn = false;
  auto plot = [&](double x, double row) {
    if (x < s->clipX0 || x > s->clipX1 || row < s->clipY0 || row > s->clipY1) return;
    PutSurfacePixel(s, static_cast<int32_t>(x), static_cast<int32_t>(row));
    drawn = true;
  };
  if (x0 == x1 && r0 == r1) {
    plot(x0, r0);
  } else {
    const double dx = static_cast<double>(int64_t{x1} - x0);
    const double dr = static_cast<double>(int64_t{r1} - r0);
    const double length = std::sqrt(dx * dx + dr * dr);
    const double scale = std::trunc(1000 * length);
    const double ux = 1000 * dx / scale, uy = 1000 * dr / scale;
    const int64_t whole = static_cast<int64_t>(length);
    int64_t n = whole / 4;
    const int64_t q = whole % 4;
    // The humps whose pixels can reach the clip rectangle; the others are
    // stepped over whole, keeping their side, so a long line costs what its
    // visible part costs.
    double tLow = 0, tHigh = std::numeric_limits<double>::max();
    const bool any =
        NarrowToSlab(x0, ux, s->clipX0 - kHumpReach, s->clipX1 + kHumpReach, tLow, tHigh) &&
        NarrowToSlab(r0, uy, s->clipY0 - kHumpReach, s->clipY1 + kHumpReach, tLow, tHigh);
    const double maxHumps = static_cast<double>(n + 1);
    const int64_t firstHump =
        any ? static_cast<int64_t>(std::clamp(std::floor(tLow / 4) - 1, 0.0, maxHumps)) : 0;
    const int64_t lastHump =
        any ? static_cast<int64_t>(std::clamp(std::floor(tHigh / 4) + 1, 0.0, maxHumps)) : -1;
    int p = ((x0 % 5) + 5) % 5;
    bool negate = true;
    int64_t humps = 0;
    int lastAlong = -1;
    for (;;) {
      if (n <= 0 && (q == 0 || lastAlong == q)) break;
      if (p == 0) {
        if (humps > lastHump) break;
        if (humps < firstHump && n > 0) {
          const int64_t skip = std::min(firstHump - humps, n);
          humps += skip;
          n -= skip;
          if (skip & 1) negate = !negate;
          continue;
        }
        negate = !negate;
      }
      const double along = 4.0 * static_cast<double>(humps) + kWaveAlong[p];
      const double across = negate ? -kWaveAcross[p] : kWaveAcross[p];
      plot(std::trunc(along * ux - across * uy + x0), std::trunc(across * ux + along * uy + r0));
      lastAlong = kWaveAlong[p];
      if (++p == kWaveSteps) {
        p = 0;
        ++humps;
        --n;
      }
    }
  }
  s->penX = x1;
  s->penY = r1;
  s->dashEnabled = dashWas;
  return drawn ? kChartOk : kDrawOutsideClip;
}

void FillPatternedRow(ChartSurface* s, int32_t x, int32_t row, int32_t count) {
  ResetDashState(s);
  if (count == 0) return;
  const ChartDashPattern* pattern = PatternOf(s);
  if (pattern == nullptr || !DashHasBytes(s) || pattern->width <= 0 || pattern->height <= 0) {
    FillSurfaceRow(s, x, row, count);
    return;
  }
  const int64_t first = count > 0 ? x : int64_t{x} + count + 1;
  const int64_t n = count > 0 ? count : -int64_t{count};
  const int64_t width = pattern->width;
  const int64_t rowBytes = (width + 7) / 8;
  const int64_t pad = width % 8 != 0 ? 8 - width % 8 : 0;
  const int64_t base = (row % pattern->height) * rowBytes;
  for (int64_t px = first; px < first + n; ++px) {
    const int64_t column = px % width + pad;
    const int64_t index = base + column / 8;
    // Bytes past those registered read as clear.
    if (index < s->dashBytesLeft && ((s->dashBytes[index] >> (column % 8)) & 1))
      PutSurfacePixel(s, static_cast<int32_t>(px), row);
  }
}

}  // namespace charts::kernel
