#pragma once
// The view transform: how the chart kernel rotates the points it draws. A
// rotation about the view's origin (surface pixels) by sine and cosine
// factors scaled by 1024, then an offset; the surface's tile origin rides
// along. Rotation angles are normalised to (-180, 180] degrees and split into
// a quadrant and a residual of at most 45 degrees, kept with their shear
// factors.

#include <cstdint>

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

struct ChartViewTransform {
  // Radians.
  double angle;
  double residual;
  // 1..4.
  int32_t quadrant;
  // The centre of rotation, surface pixels.
  int32_t originX, originY;
  // The running rotated point of the quarter-turn-and-shears form; the
  // sine-cosine rotation here leaves it alone.
  int32_t runningX0, runningY0, runningX1, runningY1;
  // Added after the rotation.
  int32_t offsetX, offsetY;
  // Scaled by 1024: sin(angle), cos(angle), -tan(residual / 2),
  // sin(residual).
  int32_t sine, cosine, shearTangent, shearSine;
  // The surface tile origin of the context.
  int32_t tileOriginX, tileOriginY;
};

// Rotation 0 (cosine factor 1024, quadrant 1), everything else 0. 0x401
// without a view (as every setter here).
ChartStatus ChartInitViewTransform(ChartViewTransform* view);
// Sets the rotation in degrees; a rotation of 0 also clears the offset.
ChartStatus ChartSetViewRotation(ChartViewTransform* view, double degrees);
ChartStatus ChartSetViewOrigin(ChartViewTransform* view, int32_t x, int32_t y);
ChartStatus ChartSetViewOffset(ChartViewTransform* view, int32_t x, int32_t y);
ChartStatus ChartSetTileOrigin(ChartViewTransform* view, int32_t x, int32_t y);

// Rotates (x, y) about (0, 0) by the view's factors: x' = (x C - y S +- 512)
// / 1024, y' = (x S + y C +- 512) / 1024, the 512 taking the sign of the sum
// and the division truncating, so halves round away from zero. Results are
// held to the int32 range.
void ChartRotatePoint(const ChartViewTransform& view, int32_t x, int32_t y, int32_t& outX,
                      int32_t& outY);

// Rotates (x, y) about the view's origin and adds the view's offset.
ChartStatus ChartRotateViewPoint(const ChartViewTransform* view, int32_t x, int32_t y,
                                 int32_t* outX, int32_t* outY);

}  // namespace charts::kernel
