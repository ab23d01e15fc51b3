#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

using CirclesTest = GraphicsTest;
using tPixels = std::set<std::pair<int, int>>;

tPixels SetPixels(const tSurface& s) {
  tPixels out;
  for (int y = 0; y < s.Raster().height; ++y)
    for (int x = 0; x < s.Raster().width; ++x)
      if (s.GetPixel(x, y)) out.insert({x, y});
  return out;
}

// The textbook circle: walking the octant from (0, r), each next point is
// whichever of (x + 1, y) and (x + 1, y - 1) lies nearer the circle by
// |x^2 + y^2 - r^2| (a tie steps inward); the octant is mirrored eight ways.
tPixels ReferenceCircle(int cx, int cy, int r) {
  tPixels out;
  auto plot8 = [&](int x, int y) {
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        out.insert({cx + sx * x, cy + sy * y});
        out.insert({cx + sx * y, cy + sy * x});
      }
  };
  int x = 0, y = r;
  while (x <= y) {
    plot8(x, y);
    const long keep = std::labs(long(x + 1) * (x + 1) + long(y) * y - long(r) * r);
    const long step = std::labs(long(x + 1) * (x + 1) + long(y - 1) * (y - 1) - long(r) * r);
    if (step <= keep) --y;
    ++x;
  }
  return out;
}

// The textbook ellipse in two regions split where the slope passes 1: each
// step moves one pixel along the major direction and takes the neighbour
// across with the smaller |b^2 x^2 + a^2 y^2 - a^2 b^2| (a tie keeps).
tPixels ReferenceEllipse(int cx, int cy, int a, int b) {
  tPixels out;
  const long a2 = long(a) * a, b2 = long(b) * b;
  auto f = [&](long x, long y) { return std::labs(b2 * x * x + a2 * y * y - a2 * b2); };
  auto plot4 = [&](int x, int y) {
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) out.insert({cx + sx * x, cy + sy * y});
  };
  int x = a, y = 0;
  while (b2 * x >= a2 * y) {
    plot4(x, y);
    ++y;
    if (f(x - 1, y) < f(x, y)) --x;
  }
  x = 0, y = b;
  while (b2 * x <= a2 * y) {
    plot4(x, y);
    ++x;
    if (f(x, y - 1) < f(x, y)) --y;
  }
  return out;
}

TEST_F(CirclesTest, MidpointCircleMatchesTheTextbook) {
  tSurface* s = Make(100, 100);
  for (int r = 0; r <= 45; ++r) {
    s->FillBox(0, 0, 99, 99, 0);
    s->DrawCircle(50, 49, r, 0);
    ASSERT_EQ(SetPixels(*s), ReferenceCircle(50, 49, r)) << "radius " << r;
  }
}

TEST_F(CirclesTest, MidpointEllipseMatchesTheTextbook) {
  tSurface* s = Make(100, 100);
  for (int a = 1; a <= 30; a += 1) {
    for (int b = 1; b <= 30; b += 3) {
      s->FillBox(0, 0, 99, 99, 0);
      s->DrawEllipse(50, 49, a, b, 0);
      ASSERT_EQ(SetPixels(*s), ReferenceEllipse(50, 49, a, b)) << a << " x " << b;
    }
  }
}

TEST_F(CirclesTest, RadiusZeroIsTheCentre) {
  tSurface* s = Make(8, 8);
  s->DrawCircle(3, 4, 0, 0);
  EXPECT_EQ(SetPixels(*s), (tPixels{{3, 4}}));
}

TEST_F(CirclesTest, StylesGoldens) {
  tSurface* s = Make(9, 40);
  s->DrawCircle(4, 4, 3, 0);
  s->DrawCircle(12, 4, 3, 1);
  s->DrawCircle(20, 4, 3, 2);
  s->DrawCircle(28, 4, 3, 3);
  s->DrawCircle(36, 4, 3, 4);
  // Outline; thick outline; disc in slot 5; disc with outline; disc with
  // thick outline.
  EXPECT_TRUE(RastersEqual(
      {"........................................", "...fff.....fff.....555.....fff.....fff..",
       "..f...f...fffff...55555...f555f...fffff.", ".f.....f.ff...ff.5555555.f55555f.ff555ff",
       ".f.....f.ff...ff.5555555.f55555f.ff555ff", ".f.....f.ff...ff.5555555.f55555f.ff555ff",
       "..f...f...fffff...55555...f555f...fffff.", "...fff.....fff.....555.....fff.....fff..",
       "........................................"},
      SurfaceRows(*s, 0, 0, 40, 9)));
}

TEST_F(CirclesTest, CutOutFillsTheClipRectangleAroundTheDisc) {
  tSurface* s = Make(12, 14);
  s->SetClipRect(1, 1, 10, 12);  // surface x 1..12, y 1..10
  s->DrawCircle(6, 5, 3, 5);
  EXPECT_TRUE(RastersEqual({"..............", ".555555555555.", ".5555fff55555.", ".555f...f5555.",
                            ".55f.....f555.", ".55f.....f555.", ".55f.....f555.", ".555f...f5555.",
                            ".5555fff55555.", ".555555555555.", ".555555555555.", ".............."},
                           SurfaceRows(*s, 0, 0, 14, 12)));
  // A disc wholly outside the clip rectangle: all of it is filled.
  s->FillBox(0, 0, 13, 11, 0);
  s->DrawCircle(40, 40, 3, 6);
  int filled = 0;
  for (auto& row : SurfaceRows(*s, 0, 0, 14, 12)) filled += std::count(row.begin(), row.end(), '5');
  EXPECT_EQ(filled, 12 * 10);
}

TEST_F(CirclesTest, EllipseStylesAndFlatEllipses) {
  tSurface* s = Make(9, 30);
  s->DrawEllipse(5, 4, 4, 2, 3);
  s->DrawEllipse(14, 4, 0, 3, 0);  // flat: a line
  s->DrawEllipse(22, 4, 3, 0, 1);
  EXPECT_TRUE(RastersEqual({"..............................", "..............f...............",
                            "...fffff......f...............", "..f55555f.....f....fffffff....",
                            ".f5555555f....f....fffffff....", "..f55555f.....f....fffffff....",
                            "...fffff......f...............", "..............f...............",
                            ".............................."},
                           SurfaceRows(*s, 0, 0, 30, 9)));
}

TEST_F(CirclesTest, LargeCirclesTakeTheArcPath) {
  tSurface* s = Make(180, 240);
  // Radius 180 with style 0 is traced through the visible arcs; every
  // pixel it sets lies on the circle.
  s->DrawCircle(120, -100, 180, 0);
  tPixels got = SetPixels(*s);
  ASSERT_GT(got.size(), 150u);
  for (auto [x, y] : got) {
    const double d = std::hypot(x - 120, y + 100);
    EXPECT_NEAR(d, 180, 1.5) << x << "," << y;
  }
  // The arc crosses the surface without a gap: one pixel in every column it
  // spans at least.
  int minX = 999, maxX = -1;
  for (auto [x, y] : got) minX = std::min(minX, x), maxX = std::max(maxX, x);
  std::set<int> columns;
  for (auto [x, y] : got) columns.insert(x);
  EXPECT_EQ(static_cast<int>(columns.size()), maxX - minX + 1);
  // The same radius with style 2 is the ordinary filled disc.
  s->FillBox(0, 0, 239, 179, 0);
  s->DrawCircle(120, 90, 180, 2);
  EXPECT_EQ(s->GetPixel(0, 0), 5);
  EXPECT_EQ(s->GetPixel(239, 179), 5);
}

TEST_F(CirclesTest, LargeCircleThick) {
  tSurface* s = Make(100, 100);
  s->DrawCircle(50, 300, 260, 1);
  int set = 0;
  for (int x = 0; x < 100; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 100; ++y) inColumn += s->GetPixel(x, y) != 0;
    EXPECT_GE(inColumn, 2) << x;
    set += inColumn;
  }
  EXPECT_GT(set, 200);
}

TEST_F(CirclesTest, ShapesOffTheSurfaceStayInside) {
  tSurface* s = Make(20, 20);
  for (int style = 0; style <= 7; ++style) {
    s->DrawCircle(-5, 10, 12, style);
    s->DrawCircle(25, -3, 9, style);
    s->DrawEllipse(10, 30, 15, 14, style);
    s->DrawEllipse(-40, -40, 3, 3, style);
  }
  EXPECT_EQ(s->GetPixel(0, 10), 5);  // inside the first disc
}

}  // namespace
