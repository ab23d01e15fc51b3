/*
 * Keeps a view's rotation as integer factors and applies them to points. ChartInitViewTransform
 * comes first, as the setters each change only their own fields; ChartRotateViewPoint then moves a
 * point to the origin, rotates it and moves it back with the offset added. Sums are formed in 64
 * bits and held to the int32 range at the end.
 */
#include "charts/kernel/chart_view.h"

#include <cmath>

#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

constexpr double kRadiansPerDegree = 0.017453292520882225;
constexpr double kFactorScale = 1024.0;

// degrees into (-180, 180], as the unit normalises them.
double NormaliseRotation(double a) {
  if (a > 360.0) a -= 360.0 * std::trunc(a / 360.0);
  // The added turn lifts the angle above -180: -190 becomes 170, and -540 gains two turns to
  // become 180.
  if (a <= -180.0) a += 360.0 * (std::trunc(a / -360.0) + 1.0);
  if (a > 180.0) a -= 360.0;
  return a;
}

int32_t Factor(double v) {
  return SaturateToInt32(v * kFactorScale);
}

// (sum +- 512) / 1024, the 512 with the sum's sign.
int64_t ScaleDown(int64_t sum) {
  // Adding half the divisor makes the truncating division round: 1536 gives 2, -1536 gives -2 and
  // 511 gives 0.
  return (sum + (sum >= 0 ? 512 : -512)) / 1024;
}

}  // namespace

ChartStatus ChartInitViewTransform(ChartViewTransform* view) {
  if (!view) return kDrawMissingArgument;
  *view = ChartViewTransform{};
  return ChartSetViewRotation(view, 0.0);
}

ChartStatus ChartSetViewRotation(ChartViewTransform* view, double degrees) {
  if (!view) return kDrawMissingArgument;
  const double a = NormaliseRotation(degrees);
  view->angle = a * kRadiansPerDegree;
  double residual;
  // The ranges include their lower bound, so 45 falls in quadrant 2 with residual -45, and 100 in
  // quadrant 2 with residual 10. The residual stays in [-45, 45), which keeps the tangent of its
  // half small.
  if (a >= -45.0 && a < 45.0) {
    view->quadrant = 1;
    residual = a;
  } else if (a >= 45.0 && a < 135.0) {
    view->quadrant = 2;
    residual = a - 90.0;
  } else if (a >= -135.0 && a < -45.0) {
    view->quadrant = 4;
    residual = a + 90.0;
  } else {
    view->quadrant = 3;
    residual = a > 0 ? a - 180.0 : a + 180.0;
  }
  view->residual = residual * kRadiansPerDegree;
  view->sine = Factor(std::sin(view->angle));
  view->cosine = Factor(std::cos(view->angle));
  view->shearTangent = Factor(-std::tan(view->residual / 2));
  view->shearSine = Factor(std::sin(view->residual));
  // Whole turns such as 360 normalise to 0 and land here too, so an offset meant to last is set
  // after the rotation.
  if (view->angle == 0) {
    view->offsetX = 0;
    view->offsetY = 0;
  }
  return kChartOk;
}

ChartStatus ChartSetViewOrigin(ChartViewTransform* view, int32_t x, int32_t y) {
  if (!view) return kDrawMissingArgument;
  view->originX = x;
  view->originY = y;
  return kChartOk;
}

ChartStatus ChartSetViewOffset(ChartViewTransform* view, int32_t x, int32_t y) {
  if (!view) return kDrawMissingArgument;
  view->offsetX = x;
  view->offsetY = y;
  return kChartOk;
}

ChartStatus ChartSetTileOrigin(ChartViewTransform* view, int32_t x, int32_t y) {
  if (!view) return kDrawMissingArgument;
  view->tileOriginX = x;
  view->tileOriginY = y;
  return kChartOk;
}

void ChartRotatePoint(const ChartViewTransform& view, int32_t x, int32_t y, int32_t& outX,
                      int32_t& outY) {
  const int64_t c = view.cosine;
  const int64_t s = view.sine;
  outX = SaturateToInt32(ScaleDown(x * c - y * s));
  outY = SaturateToInt32(ScaleDown(x * s + y * c));
}

ChartStatus ChartRotateViewPoint(const ChartViewTransform* view, int32_t x, int32_t y,
                                 int32_t* outX, int32_t* outY) {
  if (!view || !outX || !outY) return kDrawMissingArgument;
  int32_t rx = 0, ry = 0;
  // About origin (100, 100) at 90 degrees, (110, 100) becomes (10, 0), rotates to (0, 10) and ends
  // at (100, 110) plus the offset.
  ChartRotatePoint(*view, SaturateToInt32(int64_t{x} - view->originX),
                   SaturateToInt32(int64_t{y} - view->originY), rx, ry);
  *outX = SaturateToInt32(int64_t{rx} + view->originX + view->offsetX);
  *outY = SaturateToInt32(int64_t{ry} + view->originY + view->offsetY);
  return kChartOk;
}

}  // namespace charts::kernel
