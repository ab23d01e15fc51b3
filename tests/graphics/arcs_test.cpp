#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

using ArcsTest = GraphicsTest;

// Angle of a pixel about the centre as the sectors count it: 0 straight up
// the rows, growing towards +x.
double SectorAngle(int x, int y, int cx, int cy) {
  double a = std::atan2(x - cx, cy - y) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

TEST_F(ArcsTest, EqualAnglesDrawOneRadialLine) {
  tSurface* s = Make(40, 40);
  tSurface* ref = Make(40, 40);
  s->DrawArc(20, 20, 4, 10, 30, 30);
  // sin 30 = 1/2, cos 30 = 56756 / 65536: radius 4 at (22, 17), 10 at (25, 12).
  ref->DrawLine(22, 17, 25, 12, 0, true, 0);
  EXPECT_EQ(SurfaceRows(*s, 0, 0, 40, 40), SurfaceRows(*ref, 0, 0, 40, 40));
  s->FillBox(0, 0, 39, 39, 0);
  s->DrawArc(20, 20, 4, 10, 390, 30);  // a full turn apart: the same line
  EXPECT_EQ(SurfaceRows(*s, 0, 0, 40, 40), SurfaceRows(*ref, 0, 0, 40, 40));
}

// Angles from stored data can be anything: far-out angles draw as their
// equivalents a turn or less apart (and in time).
TEST_F(ArcsTest, FarOutAnglesDrawAsTheirEquivalents) {
  struct Case {
    int a1, a2, n1, n2;
  } cases[] = {
      {360 * 1000000 + 30, 360 * 1000000 + 120, 30, 120},
      {-360 * 1000000 + 30, 360 * 1000000 + 120, 30, 390},
      {2000000000, -2000000000, 200, 160},
  };
  for (const Case& c : cases) {
    tSurface* s = Make(60, 60);
    tSurface* ref = Make(60, 60);
    s->DrawArc(30, 30, 8, 25, c.a1, c.a2);
    ref->DrawArc(30, 30, 8, 25, c.n1, c.n2);
    EXPECT_EQ(SurfaceRows(*s, 0, 0, 60, 60), SurfaceRows(*ref, 0, 0, 60, 60)) << c.a1 << " " << c.a2;
  }
}

TEST_F(ArcsTest, SectorAcrossZero) {
  tSurface* s = Make(60, 60);
  s->DrawArc(30, 30, 10, 25, 350, 10);
  EXPECT_EQ(s->GetPixel(30, 12), 5);  // angle 0, radius 18
  EXPECT_EQ(s->GetPixel(32, 12), 5);  // a little clockwise
  EXPECT_EQ(s->GetPixel(28, 12), 5);
  EXPECT_EQ(s->GetPixel(30, 48), 0);  // angle 180
  EXPECT_EQ(s->GetPixel(30, 25), 0);  // inside the inner radius
  EXPECT_EQ(s->GetPixel(38, 13), 0);  // angle about 24
}

// Random ring sectors: everything well inside is filled, nothing well
// outside is.
TEST_F(ArcsTest, RingSectorsCoverTheirArea) {
  tSurface* s = Make(100, 100);
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    const int r1 = 5 + rng() % 20, r2 = r1 + 4 + rng() % 20;
    const int a1 = rng() % 360, span = 20 + rng() % 300;
    s->FillBox(0, 0, 99, 99, 0);
    s->DrawArc(50, 50, r1, r2, a1, a1 + span);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const double d = std::hypot(x - 50, y - 50);
        double a = SectorAngle(x, y, 50, 50) - a1;
        while (a < 0) a += 360;
        const double margin = 2.0 + 180.0 / (d + 1);  // in degrees
        const bool deep = d > r1 + 1.5 && d < r2 - 1.5 && a > margin && a < span - margin;
        const bool far = d < r1 - 2 || d > r2 + 2 || (a > span + margin && a < 360 - margin);
        const bool set = s->GetPixel(x, y) != 0;
        if (deep) {
          ASSERT_TRUE(set) << round << ": " << x << "," << y;
        }
        if (far) {
          ASSERT_FALSE(set) << round << ": " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ArcsTest, ZeroRadiusIsThePointItStandsFor) {
  tSurface* s = Make(40, 40);
  s->DrawArc(20, 20, 0, 0, 10, 80);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(s->GetPixel(x, y) != 0, x == 20 && y == 20) << x << "," << y;
  // A zero inner radius closes the sector on the centre: a pie slice.
  s->FillBox(0, 0, 39, 39, 0);
  s->DrawArc(20, 20, 0, 12, 0, 90);
  EXPECT_EQ(s->GetPixel(24, 16), 5);  // angle 45, radius 5.7
  EXPECT_EQ(s->GetPixel(28, 14), 5);
  EXPECT_EQ(s->GetPixel(16, 16), 0);  // angle 315
  EXPECT_EQ(s->GetPixel(24, 24), 0);  // angle 135
}

TEST_F(ArcsTest, ArcThroughRunsClockwiseOnTheCanvas) {
  tSurface* s = Make(100, 100);
  const int64_t r2 = 40 * 40;
  // Angle a is (sin a, cos a) from the centre: 6 degrees is (4, 39), 0 is
  // (0, 40). From 6 to 0 is the short way.
  s->DrawArcThrough(50, 50, 54, 89, 50, 90, r2, false);
  int shortArc = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) shortArc += s->GetPixel(x, y) != 0;
  EXPECT_GE(shortArc, 4);
  EXPECT_LE(shortArc, 6);
  EXPECT_EQ(s->GetPixel(50, 90), 0);  // the end point is not plotted
  EXPECT_EQ(s->GetPixel(54, 89), 15);
  s->FillBox(0, 0, 99, 99, 0);
  s->DrawArcThrough(50, 50, 50, 90, 54, 89, r2, false);
  int longArc = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (!s->GetPixel(x, y)) continue;
      ++longArc;
      EXPECT_NEAR(std::hypot(x - 50, y - 50), 40, 1.0);
    }
  EXPECT_GT(longArc, 200);
  EXPECT_EQ(s->GetPixel(10, 50), 15);  // 270 degrees is on the way
  EXPECT_EQ(s->GetPixel(90, 50), 15);  // and 90
  EXPECT_EQ(s->GetPixel(52, 90), 0);   // between 0 and 6: not
  // Points next to the centre are plotted directly.
  s->FillBox(0, 0, 99, 99, 0);
  s->DrawArcThrough(50, 50, 51, 50, 49, 49, 1, true);
  EXPECT_EQ(s->GetPixel(52, 51), 15);
  EXPECT_EQ(s->GetPixel(49, 49), 15);
}

}  // namespace
