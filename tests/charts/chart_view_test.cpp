// The view transform: rotations normalised and split into quadrants, the
// rounding of rotated points, and rotation about the view's origin.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/kernel/chart_view.h"

using namespace charts::kernel;

namespace chart_view_test {

TEST(ChartViewTransform, InitialisedUnrotated) {
  ChartViewTransform view{};
  // Values left from earlier use, to show that the set-up clears them.
  view.offsetX = 5;
  view.tileOriginY = 9;
  ASSERT_EQ(ChartInitViewTransform(&view), kChartOk);
  EXPECT_EQ(view.angle, 0);
  EXPECT_EQ(view.quadrant, 1);
  EXPECT_EQ(view.sine, 0);
  // The factors are whole numbers in 1024ths, so 1024 is a cosine of 1 and points pass through
  // unchanged.
  EXPECT_EQ(view.cosine, 1024);
  EXPECT_EQ(view.originX, 0);
  EXPECT_EQ(view.offsetX, 0);
  EXPECT_EQ(view.tileOriginY, 0);
  int32_t x = 0, y = 0;
  ChartRotatePoint(view, 123, -456, x, y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, -456);
  EXPECT_EQ(ChartInitViewTransform(nullptr), kDrawMissingArgument);
}

// Angles end up above -180 and up to 180 degrees. Each quadrant is centred on a multiple of 90,
// and the residual is the distance from that centre, from -45 up to but not including 45. So 45
// already belongs to quadrant 2 with residual -45, and 190 becomes -170 in quadrant 3 with
// residual 10.
TEST(ChartViewTransform, RotationsNormaliseIntoQuadrants) {
  struct Case {
    double degrees;
    double normalised;
    int quadrant;
    double residual;
  };
  const Case cases[] = {
      {450, 90, 2, 0},   {-180, 180, 3, 0},  {90, 90, 2, 0},       {0, 0, 1, 0},
      {44, 44, 1, 44},   {45, 45, 2, -45},   {-45, -45, 1, -45},   {-46, -46, 4, 44},
      {134, 134, 2, 44}, {135, 135, 3, -45}, {-135, -135, 4, -45}, {-136, -136, 3, 44},
      {720, 0, 1, 0},    {-540, 180, 3, 0},  {190, -170, 3, 10},   {-200, 160, 3, -20},
  };
  for (const Case& c : cases) {
    ChartViewTransform view{};
    ChartInitViewTransform(&view);
    ASSERT_EQ(ChartSetViewRotation(&view, c.degrees), kChartOk);
    EXPECT_NEAR(view.angle, c.normalised * 0.017453292520882225, 1e-12) << c.degrees;
    EXPECT_EQ(view.quadrant, c.quadrant) << c.degrees;
    EXPECT_NEAR(view.residual, c.residual * 0.017453292520882225, 1e-12) << c.degrees;
    const double a = c.normalised * 0.017453292520882225;
    const double r = c.residual * 0.017453292520882225;
    // Factors are cut towards zero, not rounded: cos 44° * 1024 is about 736.6 and is kept as 736.
    EXPECT_EQ(view.sine, static_cast<int32_t>(std::trunc(std::sin(a) * 1024))) << c.degrees;
    EXPECT_EQ(view.cosine, static_cast<int32_t>(std::trunc(std::cos(a) * 1024))) << c.degrees;
    // The factors of a rotation done as three shears. They use the residual and not the full
    // angle, which keeps the tangent small: at 45° it is about 424 of 1024.
    EXPECT_EQ(view.shearTangent, static_cast<int32_t>(std::trunc(-std::tan(r / 2) * 1024)));
    EXPECT_EQ(view.shearSine, static_cast<int32_t>(std::trunc(std::sin(r) * 1024)));
  }
  // 450 is the same as 90.
  ChartViewTransform a{}, b{};
  ChartSetViewRotation(&a, 450);
  ChartSetViewRotation(&b, 90);
  EXPECT_EQ(a.sine, b.sine);
  EXPECT_EQ(a.cosine, b.cosine);
  EXPECT_EQ(a.sine, 1024);
  EXPECT_EQ(ChartSetViewRotation(nullptr, 0), kDrawMissingArgument);
  // No rotation clears the offset; a rotation keeps it.
  ChartSetViewOffset(&a, 3, 4);
  ChartSetViewRotation(&a, 30);
  EXPECT_EQ(a.offsetX, 3);
  // 360 normalises to 0 and so counts as no rotation.
  ChartSetViewRotation(&a, 360);
  EXPECT_EQ(a.offsetX, 0);
  EXPECT_EQ(a.offsetY, 0);
  // A rotation that is not a number gives factors of 0, never an undefined
  // conversion.
  ChartSetViewRotation(&a, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(a.cosine, 0);
}

TEST(ChartViewTransform, RotatedPointsRoundHalvesAwayFromZero) {
  ChartViewTransform view{};
  ChartInitViewTransform(&view);
  // cos 60° = 0.5: x * 512 / 1024 lands on halves.
  view.cosine = 512;
  view.sine = 0;
  struct Case {
    int32_t x, y, outX, outY;
  };
  const Case cases[] = {
      {1, 0, 1, 0}, {-1, 0, -1, 0}, {3, -3, 2, -2}, {2, 2, 1, 1}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t x = 99, y = 99;
    ChartRotatePoint(view, c.x, c.y, x, y);
    EXPECT_EQ(x, c.outX) << c.x << " " << c.y;
    EXPECT_EQ(y, c.outY) << c.x << " " << c.y;
  }
  // A quarter turn: (x, y) -> (-y, x).
  ChartSetViewRotation(&view, 90);
  int32_t x = 0, y = 0;
  // With sine 1024 and cosine 0, x becomes -50 from the old y and y becomes 100 from the old x.
  ChartRotatePoint(view, 100, 50, x, y);
  EXPECT_EQ(x, -50);
  EXPECT_EQ(y, 100);
  // Points far beyond the surface stay inside the int32 range.
  ChartSetViewRotation(&view, 45);
  // Both factors are 724 here, so y would be about 1.41 times INT32_MAX; it is held at the limit
  // instead of wrapping round.
  ChartRotatePoint(view, INT32_MAX, INT32_MAX, x, y);
  EXPECT_EQ(y, INT32_MAX);
}

TEST(ChartViewTransform, RotationAboutTheOriginThenTheOffset) {
  ChartViewTransform view{};
  ChartInitViewTransform(&view);
  ASSERT_EQ(ChartSetViewOrigin(&view, 512, 512), kChartOk);
  ASSERT_EQ(ChartSetViewRotation(&view, 180), kChartOk);
  ASSERT_EQ(ChartSetViewOffset(&view, 10, -20), kChartOk);
  int32_t x = 0, y = 0;
  // Relative to the origin the point is (100, 50). The half turn makes it (-100, -50), adding the
  // origin back gives (412, 462), and the offset comes last, unrotated.
  ASSERT_EQ(ChartRotateViewPoint(&view, 612, 562, &x, &y), kChartOk);
  EXPECT_EQ(x, 412 + 10);
  EXPECT_EQ(y, 462 - 20);
  // The tile origin is set after the point was rotated, so only its storing is checked here.
  ASSERT_EQ(ChartSetTileOrigin(&view, 256, 512), kChartOk);
  EXPECT_EQ(view.tileOriginX, 256);
  EXPECT_EQ(view.tileOriginY, 512);
  EXPECT_EQ(ChartRotateViewPoint(nullptr, 0, 0, &x, &y), kDrawMissingArgument);
  EXPECT_EQ(ChartRotateViewPoint(&view, 0, 0, nullptr, &y), kDrawMissingArgument);
  EXPECT_EQ(ChartSetViewOrigin(nullptr, 0, 0), kDrawMissingArgument);
  EXPECT_EQ(ChartSetViewOffset(nullptr, 0, 0), kDrawMissingArgument);
  EXPECT_EQ(ChartSetTileOrigin(nullptr, 0, 0), kDrawMissingArgument);
}

}  // namespace chart_view_test
