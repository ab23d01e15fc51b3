/*
 * Turns world positions into saturated fixed-point screen positions and closes filled outlines
 * that leave the screen. Set picks a sub-pixel factor and rounds the view's scale and rotation
 * into integer coefficients, which ToScreen then applies to each point. An outline goes through
 * Begin, Add and End in that order. In between, the closer remembers where the outline left the
 * screen and how many of the eight outer regions it has turned through, clockwise positive, and
 * from that works out which screen corners to insert.
 */
#include "map/map_drawing.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/display.h"

namespace map {

int tCanvasDrawTarget::ColorScheme() {
  // Read without the display's mutex: a scheme change between two labels
  // only colours the next picture.
  return tCanvas::Display().ColorScheme();
}

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

int32_t Saturate(int64_t v) {
  if (v > kInt32Max) return kInt32Max;
  if (v < kInt32Min) return kInt32Min;
  return static_cast<int32_t>(v);
}

// Truncation of v + 0.5, saturated to int32.
int32_t Nearest(double v) {
  const double t = std::trunc(v + 0.5);
  // The negated comparison is also true for NaN, which becomes 0; converting it or an out-of-range
  // double to int32_t would be undefined.
  if (!(t < 2147483647.0)) return t != t ? 0 : kInt32Max;
  if (t < -2147483648.0) return kInt32Min;
  return static_cast<int32_t>(t);
}

// Division truncates toward zero, so a remainder with differing signs needs one less: -7 / 2 gives
// -3, corrected to -4.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A region difference brought into -4 .. 4.
int32_t WrapTurn(int32_t d) {
  // Takes the shorter way round the eight regions: from 7 to 0 the difference is -7, which becomes
  // one step clockwise.
  if (d > 4) d -= 8;
  if (d < -4) d += 8;
  return d;
}

// The largest view-relative coordinate whose product with the coefficients
// fits; a coefficient that rounded to 0 leaves every value multipliable.
int32_t Limit(int32_t a, int32_t b) {
  const int64_t m = std::max(std::llabs(a), std::llabs(b));
  return m == 0 ? kInt32Max : static_cast<int32_t>(kInt32Max / m);
}

}  // namespace

float EffectiveScale(float scale, uint8_t flags, int32_t detail, bool keepFine) {
  if (flags & kScaleIgnoresDetail) return scale;
  if (detail == kDetailLow) return scale * 2.0f;
  if (detail == kDetailHigh) return keepFine ? scale : scale * 0.5f;
  return scale;
}

bool tMapTransform::Set(const tMapView& view, int32_t extent, int32_t unit) {
  if (unit <= 0 || extent <= 0) return false;
  // The view is not compared, so the coefficients kept here belong to the view they were computed
  // with.
  if (unit == mapUnit && extent == mapExtent) return true;
  mapExtent = extent;
  mapUnit = unit;
  const int32_t q = kInt32Max / unit;
  // The largest factor for which a coefficient times the whole extent still fits int32. With unit
  // 1000, scaleY 0.01 and extent 100000, v is about 2147, so the loop settles on shift 11, factor
  // 2048. Below 16 the shift stays 4 and the limits computed at the end take over.
  const float v = static_cast<float>(q) / view.scaleY / static_cast<float>(extent);
  if (v >= 65536.0f) {
    resolutionShift = 16;
  } else {
    resolutionShift = 4;
    for (int n = 15; n >= 4; --n) {
      if (static_cast<float>(1 << n) <= v) {
        resolutionShift = static_cast<uint8_t>(n);
        break;
      }
    }
  }
  subPixel = 1 << resolutionShift;
  const double n = subPixel;
  originX = Nearest(static_cast<double>(view.reference.easting) * view.scaleX * n);
  originY = Nearest(
      static_cast<double>(view.extentNorth - static_cast<int64_t>(view.reference.northing)) *
      view.scaleY * n);
  const double unitX = n * unit * view.scaleX;
  const double unitY = n * unit * view.scaleY;
  eastToX = Nearest(unitX * view.rotationCos);
  northToX = Nearest(unitX * view.rotationSin);
  eastToY = Nearest(unitY * view.rotationSin);
  northToY = Nearest(unitY * view.rotationCos);
  northLimit = Limit(northToY, northToX);
  eastLimit = Limit(eastToY, eastToX);
  return true;
}

void tMapTransform::ToScreen(const tMapView& view, int32_t north, int32_t east, int32_t& x,
                             int32_t& y) const {
  const int64_t n = static_cast<int64_t>(north) - view.reference.northing;
  const int64_t e = static_cast<int64_t>(east) - view.reference.easting;
  const int64_t unit = mapUnit > 0 ? mapUnit : 1;
  // Near points multiply before dividing, keeping the fraction of a unit: n = 150, coefficient 7
  // and unit 100 give 10, where dividing first would give 7.
  if (std::llabs(e) < eastLimit && std::llabs(n) < northLimit) {
    y = Saturate(originY - n * northToY / unit - e * eastToY / unit);
    x = Saturate(originX + e * eastToX / unit - n * northToX / unit);
    return;
  }
  // Far points lose their remainder below one map unit.
  const int64_t nu = FloorDiv(n, unit), eu = FloorDiv(e, unit);
  y = Saturate(originY - nu * northToY - eu * eastToY);
  x = Saturate(originX + eu * eastToX - nu * northToX);
}

int32_t ScreenRegion(tPoint32 p, int32_t width, int32_t height) {
  const int32_t right = width - 1, bottom = height - 1;
  if (p.y <= 0) return p.x <= 0 ? 0 : (p.x < right ? 1 : 2);
  if (p.y >= bottom) return p.x <= 0 ? 6 : (p.x < right ? 5 : 4);
  return p.x <= 0 ? 7 : (p.x < right ? kRegionInside : 3);
}

// A corner belongs to the first edge that matches: (0, 0) counts as top, the bottom right corner
// as right.
int32_t ScreenEdge(tPoint32 p, int32_t width, int32_t height) {
  if (p.y == 0) return 0;
  if (p.x == width - 1) return 1;
  if (p.y == height - 1) return 2;
  if (p.x == 0) return 3;
  return kNoEdge;
}

void tPolygonCloser::Emit(tPoint32 p) {
  target_.PathLineTo(p.x, p.y);
  lastAdded_ = p;
  anyAdded_ = true;
}

void tPolygonCloser::EmitUnlessRepeated(tPoint32 p) {
  if (anyAdded_ && lastAdded_.x == p.x && lastAdded_.y == p.y) return;
  Emit(p);
}

// Emits nothing, since the first vertex may lie outside. The entry fields need no reset because
// Add writes them before they are read.
void tPolygonCloser::Begin(tPoint32 first, int fillMode) {
  previousPoint_ = first;
  pathStarted_ = false;
  currentRegion_ = ScreenRegion(first, view_.screenSize.x, view_.screenSize.y);
  turn_ = 0;
  exitEdge_ = kNoEdge;
  anyAdded_ = false;
  target_.ResetPath(fillMode);
}

void tPolygonCloser::Add(tPoint32 p) {
  const int32_t w = view_.screenSize.x, h = view_.screenSize.y;
  previousRegion_ = currentRegion_;
  currentRegion_ = ScreenRegion(p, w, h);
  tPoint32 c0 = previousPoint_, c1 = p;
  if (previousRegion_ != kRegionInside || currentRegion_ != kRegionInside) {
    int32_t d = 0;
    if (previousRegion_ != kRegionInside && currentRegion_ != kRegionInside) {
      d = WrapTurn(currentRegion_ - previousRegion_);
      // Both ends lie beyond one common side, so the segment cannot cross the screen. Two steps
      // from a corner region, such as 0 to 2, stay above it; two steps from a side region, such as
      // 1 to 3, may cut across a corner and must be clipped.
      if (std::abs(d) <= 1 || (std::abs(d) == 2 && previousRegion_ % 2 == 0)) {
        turn_ = static_cast<int16_t>(turn_ + d);
        previousPoint_ = p;
        return;
      }
    }
    if (!view_.ClipToScreen(c0, c1)) {
      if (std::abs(d) == 4) {
        // Opposite regions: which way round depends on where the segment
        // crosses the top edge's line.
        const int64_t dy = static_cast<int64_t>(p.y) - previousPoint_.y;
        // On a 100 by 100 screen, (-10, -300) to (400, 110) meets y = 0 at x = 290. It passes on
        // the right, so going from region 0 to 4 counts as +4.
        const int64_t xc =
            dy == 0 ? p.x : p.x - (static_cast<int64_t>(p.x) - previousPoint_.x) * p.y / dy;
        if (xc > 0) {
          d = previousRegion_ <= 3 ? 4 : -4;
        } else {
          d = previousRegion_ >= 4 ? 4 : -4;
        }
      }
      turn_ = static_cast<int16_t>(turn_ + d);
      previousPoint_ = p;
      return;
    }
    if (previousRegion_ != kRegionInside) {
      entryEdge_ = ScreenEdge(c0, w, h);
      // Edge e borders region 2 * e + 1, so this completes the turn up to the side where the
      // outline enters.
      turn_ = static_cast<int16_t>(turn_ + WrapTurn(2 * entryEdge_ + 1 - previousRegion_));
      // Without an earlier exit the outline began outside. Its first entry and the turn up to it
      // are kept for End, which joins the last exit to them.
      if (exitEdge_ == kNoEdge) {
        firstEntryEdge_ = entryEdge_;
        firstEntry_ = c0;
        firstTurn_ = turn_;
      } else {
        WalkCorners(c0);
      }
    }
    if (currentRegion_ != kRegionInside) {
      lastExit_ = c1;
      exitEdge_ = ScreenEdge(c1, w, h);
      // Counting restarts at the exit edge, so at the next entry turn_ covers just the stretch
      // outside.
      turn_ = static_cast<int16_t>(WrapTurn(currentRegion_ - (2 * exitEdge_ + 1)));
    }
  }
  // Later segments need no start point: c0 is already on the path, either as the previous end or
  // through WalkCorners.
  if (!pathStarted_) {
    pathStarted_ = true;
    Emit(c0);
  }
  if (c1.x != c0.x || c1.y != c0.y) Emit(c1);
  previousPoint_ = p;
}

void tPolygonCloser::WalkCorners(tPoint32 entry) {
  const int32_t r = view_.screenSize.x - 1, b = view_.screenSize.y - 1;
  // Leaving and returning by the same edge needs no corners unless the outline went right round
  // the screen in between.
  if (!(entryEdge_ == exitEdge_ && std::abs(turn_) < 5)) {
    const tPoint32 starts[4] = {{0, 0}, {r, 0}, {r, b}, {0, b}};
    const tPoint32 ends[4] = {{r, 0}, {r, b}, {0, b}, {0, 0}};
    int32_t k = exitEdge_;
    // An edge outside 0 .. 3 cannot come from a clipped point; guard the
    // walk all the same.
    if (k < 0 || k > 3 || entryEdge_ < 0 || entryEdge_ > 3) return;
    // The test comes last so that a full circuit back to the same edge emits all four corners.
    // Leaving by the top and entering by the right with turn_ = 2 emits only the top right corner.
    do {
      if (turn_ < 0) {
        EmitUnlessRepeated(starts[k]);
        k = k == 0 ? 3 : k - 1;
      } else {
        EmitUnlessRepeated(ends[k]);
        k = k == 3 ? 0 : k + 1;
      }
    } while (k != entryEdge_);
  }
  EmitUnlessRepeated(entry);
}

void tPolygonCloser::End(int fillMode) {
  // The last vertex repeats the first, so the outline also began inside and closes without
  // corners.
  if (currentRegion_ == kRegionInside) {
    target_.ClosePath();
    return;
  }
  if (exitEdge_ != kNoEdge) {
    entryEdge_ = firstEntryEdge_;
    // The turn since the last exit plus the turn before the first entry spans the whole outside
    // stretch across the outline's start.
    turn_ = static_cast<int16_t>(turn_ + firstTurn_);
    WalkCorners(firstEntry_);
    target_.ClosePath();
    return;
  }
  target_.ClosePath();
  // With no exit recorded the path is still empty. Steps there and back cancel to 0, while one
  // full circuit leaves 8 or -8.
  if (turn_ != 0) {
    // Wound round the screen without touching it: the screen is inside.
    const int32_t r = view_.screenSize.x - 1, b = view_.screenSize.y - 1;
    target_.ResetPath(fillMode);
    target_.PathLineTo(0, 0);
    target_.PathLineTo(r, 0);
    target_.PathLineTo(r, b);
    target_.PathLineTo(0, b);
    target_.PathLineTo(0, 0);
    target_.ClosePath();
  }
}

}  // namespace map
