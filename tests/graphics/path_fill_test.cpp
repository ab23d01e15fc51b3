#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

#include "graphics/line_stepper.h"
#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

using PathFillTest = GraphicsTest;

std::vector<std::pair<int, int>> Stepped(int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> out;
  StepLine(x1, y1, x2, y2, [&](int x, int y) { out.emplace_back(x, y); });
  return out;
}

TEST(LineStepper, BackwardsTakesTheSamePixels) {
  const std::vector<std::pair<int, int>> forward = Stepped(0, 0, 5, 2);
  EXPECT_EQ(forward,
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  std::vector<std::pair<int, int>> backward = Stepped(5, 2, 0, 0);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
  // The same for every direction and slope in a small box.
  for (int x2 = -6; x2 <= 6; ++x2) {
    for (int y2 = -6; y2 <= 6; ++y2) {
      auto f = Stepped(1, 2, x2, y2);
      auto b = Stepped(x2, y2, 1, 2);
      std::reverse(b.begin(), b.end());
      EXPECT_EQ(f, b) << x2 << "," << y2;
      EXPECT_EQ(f.size(), static_cast<size_t>(std::max(std::abs(x2 - 1), std::abs(y2 - 2)) + 1));
    }
  }
}

TEST(LineStepper, InterpolatedBandCarriesTheParallelEdge) {
  // A flat edge from (0, 0) to (6, 2) with a parallel edge 2 columns ahead
  // and 3 rows down: the stepping runs on to the parallel edge's far end.
  std::vector<std::tuple<int, int, int>> got;
  StepLineInterpolated(0, 0, 6, 2, 2, 3,
                       [&](int x, int y, int other) { got.emplace_back(x, y, other); });
  ASSERT_EQ(got.size(), 9u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::get<0>(got[i]), static_cast<int>(i));
  // The main edge follows the line and then holds its last row.
  EXPECT_EQ(std::get<1>(got[6]), 2);
  EXPECT_EQ(std::get<1>(got[8]), 2);
  // The parallel edge keeps its first row until its own start, then follows
  // the same slope: at its far end (8) it has climbed 2 rows.
  EXPECT_EQ(std::get<2>(got[0]), 3);
  EXPECT_EQ(std::get<2>(got[2]), 3);
  EXPECT_EQ(std::get<2>(got[8]), 5);
  auto pixels = Stepped(0, 0, 6, 2);
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(std::get<1>(got[i]), pixels[i].second) << i;
}

void FillPolygon(tSurface& s, const std::vector<std::pair<int, int>>& v) {
  s.BeginPath();
  s.ResetPath(0);
  for (auto& p : v) s.PathLineTo(p.first, p.second);
  s.PathLineTo(v[0].first, v[0].second);
  s.ClosePath();
  s.FillPath();
}

TEST_F(PathFillTest, TriangleCoversItsInsideAndFillsTheSameTwice) {
  tSurface* s = Make(10, 12, true);  // raster 12 x 10
  FillPolygon(*s, {{1, 1}, {10, 4}, {3, 8}});
  const std::vector<std::string> once = SurfaceRows(*s, 0, 0, 12, 10);
  // The top and bottom vertices turn back (counted twice: their rows stay
  // empty); each row runs from the left edge's first pixel up to, not
  // including, the right edge's first pixel.
  EXPECT_TRUE(
      RastersEqual({"............", "............", ".55.........", "..5555......", "..5555555...",
                    "..555555....", "..5555......", "...5........", "............", "............"},
                   once));
  s->FillPath();
  FillPolygon(*s, {{1, 1}, {10, 4}, {3, 8}});
  EXPECT_EQ(SurfaceRows(*s, 0, 0, 12, 10), once);
}

TEST_F(PathFillTest, VerticesTurningBackCountTwice) {
  tSurface* s = Make(10, 12, true);
  // A "W": vertices at (4, 8) and (8, 8) turn back upward; the path starts
  // on the turn at (6, 3), which ClosePath counts a second time.
  FillPolygon(*s, {{6, 3}, {8, 8}, {11, 1}, {1, 1}, {4, 8}});
  // Row 1 is the top edge, drawn directly; the notch under (6, 3) is
  // narrower than a pixel on row 4, and the two bottom turns leave their
  // rows empty. Without the double count each turn would streak across its
  // row.
  EXPECT_TRUE(
      RastersEqual({"............", ".55555555555", ".5555555555.", "..55555555..", "..55555555..",
                    "...55..55...", "...55..55...", "............", "............", "............"},
                   SurfaceRows(*s, 0, 0, 12, 10)));
}

TEST_F(PathFillTest, PathOnOneRowDrawsItsHorizontalEdgesOnly) {
  tSurface* s = Make(4, 12, true);
  FillPolygon(*s, {{2, 1}, {6, 1}, {9, 1}});
  EXPECT_TRUE(RastersEqual({"............", "..55555555..", "............", "............"},
                           SurfaceRows(*s, 0, 0, 12, 4)));
  // A zero-length edge counts as horizontal: that one pixel.
  s->BeginPath();
  s->ResetPath(0);
  s->PathLineTo(4, 3);
  s->PathLineTo(4, 3);
  s->ClosePath();
  s->FillPath();
  EXPECT_EQ(s->GetPixel(4, 3), 5);
}

TEST_F(PathFillTest, FillPathNeedsABegunAndResetPath) {
  tSurface* noMask = Make(8, 8, false);
  noMask->FillPath();  // no mask, no path: nothing
  EXPECT_FALSE(noMask->HasEdgeMask());
  EXPECT_TRUE(
      RastersEqual(std::vector<std::string>(8, "........"), SurfaceRows(*noMask, 0, 0, 8, 8)));
  // BeginPath gets a mask; without ResetPath the fill draws nothing.
  noMask->BeginPath();
  EXPECT_TRUE(noMask->HasEdgeMask());
  for (auto p : std::vector<std::pair<int, int>>{{1, 1}, {6, 1}, {6, 6}, {1, 1}})
    noMask->PathLineTo(p.first, p.second);
  noMask->FillPath();
  EXPECT_TRUE(
      RastersEqual(std::vector<std::string>(8, "........"), SurfaceRows(*noMask, 0, 0, 8, 8)));
}

TEST_F(PathFillTest, PatternFillLeavesTransparentPixels) {
  tSurface* s = Make(6, 8, true);
  s->FillBox(0, 0, 7, 5, 0xE);
  display.lists[3].images.push_back(MakePattern({"21", "13"}));
  s->SelectImageList(3);
  s->SelectFillPattern(0);
  s->BeginPath();
  s->ResetPath(1);
  for (auto p : std::vector<std::pair<int, int>>{{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}})
    s->PathLineTo(p.first, p.second);
  s->ClosePath();
  s->FillPath();
  // The pattern repeats from the raster's origin; its level-1 pixels keep
  // the background.
  EXPECT_TRUE(RastersEqual({"eeeeeeee", "e3e3e3ee", "ee2e2eee", "e3e3e3ee", "ee2e2e2e", "eeeeeeee"},
                           SurfaceRows(*s, 0, 0, 8, 6)));
  // A pattern mode without a selected pattern fills solid.
  tSurface* plain = Make(6, 8, true);
  plain->BeginPath();
  plain->ResetPath(1);
  EXPECT_EQ(plain->Attributes().fillMode, kFillSolid);
}

// The even-odd rule sampled at pixel centres, independent of the product:
// a pixel is inside when an odd number of edges cross its row strictly to
// its left (edges are half-open in y).
bool InsideEvenOdd(const std::vector<std::pair<int, int>>& v, double px, double py) {
  bool inside = false;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto [x0, y0] = v[i];
    const auto [x1, y1] = v[(i + 1) % v.size()];
    if ((y0 <= py && py < y1) || (y1 <= py && py < y0)) {
      const double xc = x0 + (py - y0) * (x1 - x0) / static_cast<double>(y1 - y0);
      if (xc < px) inside = !inside;
    }
  }
  return inside;
}

double DistanceToSegment(double px, double py, std::pair<int, int> a, std::pair<int, int> b) {
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - a.first) * dx + (py - a.second) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.first + t * dx), py - (a.second + t * dy));
}

TEST_F(PathFillTest, MatchesAnIndependentEvenOddFillerAwayFromTheEdges) {
  tSurface* s = Make(40, 48, true);  // raster 48 x 40
  std::mt19937 rng(20240601);
  long compared = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + static_cast<int>(rng() % 6);
    // Vertices may lie off the surface on every side.
    std::uniform_int_distribution<int> xs(-12, 59), ys(-12, 51);
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; ++i) v.emplace_back(xs(rng), ys(rng));
    s->FillBox(0, 0, 47, 39, 0);
    FillPolygon(*s, v);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 48; ++x) {
        double near = 1e9;
        for (int i = 0; i < n; ++i)
          near = std::min(near, DistanceToSegment(x, y, v[i], v[(i + 1) % n]));
        if (near <= 1.5) continue;
        ++compared;
        const bool want = InsideEvenOdd(v, x, y);
        ASSERT_EQ(s->GetPixel(x, y) == 5, want)
            << "round " << round << " pixel " << x << "," << y << " polygon of " << n;
      }
    }
  }
  EXPECT_GT(compared, 300L * 48 * 40 / 3);
}

TEST_F(PathFillTest, ToggleRowOffTheSurface) {
  tSurface* s = Make(2, 40, true);  // raster 40 x 2: two mask words a row
  s->BeginPath();
  s->ToggleRow(-5, 0);  // left of the raster: the whole row
  s->ToggleRow(35, 0);  // in the second word
  s->ToggleRow(40, 1);  // right of it: nothing
  s->ToggleRow(3, -1);  // rows off the raster: nothing
  s->ToggleRow(3, 2);
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(s->MaskBit(x, 0), x < 35) << x;
    EXPECT_FALSE(s->MaskBit(x, 1)) << x;
  }
}

}  // namespace
