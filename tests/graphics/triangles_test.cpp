#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

using TrianglesTest = GraphicsTest;

// Triangles take canvas points; on a surface made from canvas size w x h the
// canvas point (x, y) is surface (h - 1 - y, x). These tests read the canvas.
TEST_F(TrianglesTest, ThreeEqualPointsOutlineOnePixel) {
  tSurface* s = Make(10, 10);
  const tPoint32 p[3] = {{4, 5}, {4, 5}, {4, 5}};
  s->DrawTriangle(p, 0, 0, 0, {}, 0);
  int set = 0;
  for (auto& row : CanvasRows(*s, 0, 0, 10, 10)) set += std::count(row.begin(), row.end(), 'f');
  EXPECT_EQ(set, 1);
  EXPECT_EQ(CanvasRows(*s, 4, 5, 1, 1)[0], "f");
}

TEST_F(TrianglesTest, ModesGoldens) {
  tSurface* s = Make(30, 10);
  s->SetColorValue(kSlotFrame7, 7);
  const tPoint32 a[3] = {{1, 1}, {7, 2}, {3, 8}};
  const tPoint32 b[3] = {{11, 1}, {17, 2}, {13, 8}};
  const tPoint32 c[3] = {{22, 2}, {27, 3}, {24, 7}};
  s->DrawTriangle(a, 2, 0, 0, {}, 0);
  s->DrawTriangle(b, 3, 0, 0, {}, 0);
  s->DrawTriangle(c, 4, 0, 0, {}, 0);
  // Filled (spans run along canvas columns); filled and outlined; filled,
  // outlined and haloed in slot 7.
  EXPECT_TRUE(RastersEqual({"..............................", ".5555......ffff......7777.....",
                            "..555555...f555fff...7fff7777.", "..55555.....f555f....7f55fff7.",
                            "..5555......f555f.....7f55f7..", "...555......f55f......7f55f7..",
                            "...55.......f5f........7ff7...", "...5.........ff........7f7....",
                            "...5.........f.........7......", ".............................."},
                           CanvasRows(*s, 0, 0, 30, 10)));
}

TEST_F(TrianglesTest, TurnedAboutTheCentre) {
  tSurface* turned = Make(40, 40);
  tSurface* plain = Make(40, 40);
  // A quarter turn: (x, y) becomes (-y, x), scaled by 2, about (20, 20).
  const tPoint32 p[3] = {{0, 0}, {5, 0}, {0, 3}};
  turned->DrawTriangle(p, 3, 90, 2, {20, 20}, 0);
  const tPoint32 q[3] = {{20, 20}, {20, 30}, {14, 20}};
  plain->DrawTriangle(q, 3, 0, 0, {}, 0);
  EXPECT_TRUE(RastersEqual(CanvasRows(*plain, 0, 0, 40, 40), CanvasRows(*turned, 0, 0, 40, 40)));
}

// True when (x, y) lies at least margin inside every edge (a negative
// margin: at most -margin outside).
bool InsideTriangle(const tPoint32 v[3], double x, double y, double margin) {
  const double orientation =
      (v[1].x - v[0].x) * double(v[2].y - v[0].y) - (v[1].y - v[0].y) * double(v[2].x - v[0].x);
  const double sign = orientation > 0 ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const tPoint32 p = v[i], q = v[(i + 1) % 3];
    const double ex = q.x - p.x, ey = q.y - p.y, len = std::hypot(ex, ey);
    if (len == 0) return false;
    const double d = (ex * (y - p.y) - ey * (x - p.x)) / len;
    if (d * sign < margin) return false;
  }
  return true;
}

TEST_F(TrianglesTest, FillCoversTheTriangleWithinTheClipRectangle) {
  tSurface* s = Make(50, 50);
  s->SetClipRect(5, 8, 44, 41);
  const tClipRect c = s->Attributes().clip;
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    tPoint32 v[3];
    for (auto& p : v)
      p = {static_cast<int32_t>(rng() % 70) - 10, static_cast<int32_t>(rng() % 70) - 10};
    s->FillBox(0, 0, 49, 49, 0);
    s->DrawTriangle(v, 2, 0, 0, {}, 0);
    // In surface coordinates.
    tPoint32 sv[3];
    for (int i = 0; i < 3; ++i) sv[i] = {49 - v[i].y, v[i].x};
    const double area = std::abs((sv[1].x - sv[0].x) * double(sv[2].y - sv[0].y) -
                                 (sv[1].y - sv[0].y) * double(sv[2].x - sv[0].x));
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 50; ++x) {
        const bool set = s->GetPixel(x, y) != 0;
        if (!c.Contains(x, y)) {
          ASSERT_FALSE(set) << round;
          continue;
        }
        if (area > 0 && InsideTriangle(sv, x, y, 1.0)) {
          ASSERT_TRUE(set) << round << ": " << x << "," << y;
        }
        if (area > 0 && !InsideTriangle(sv, x, y, -1.5)) {
          ASSERT_FALSE(set) << round << ": " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(TrianglesTest, QuadFillsInThePercentLevelAndRestoresSlot5) {
  tSurface* s = Make(20, 20);
  s->FillBox(0, 0, 19, 19, 3);
  const tPoint32 q[4] = {{2, 2}, {12, 2}, {12, 9}, {2, 9}};
  struct {
    int percent;
    char level;
  } cases[] = {{0, '.'}, {50, '8'}, {100, 'f'}, {120, 'f'}, {-5, '.'}};
  for (auto c : cases) {
    s->FillQuad(q, c.percent);
    EXPECT_EQ(CanvasRows(*s, 7, 5, 1, 1)[0][0], c.level) << c.percent;
    EXPECT_EQ(s->Attributes().slots[kSlotFill], 5);
  }
}

// Each task keeps its own fill state: triangles drawn by two threads at
// once on their own surfaces come out as when drawn one after the other.
TEST_F(TrianglesTest, FillsOnTwoThreadsDoNotDisturbEachOther) {
  tSurface* a = Make(60, 60);
  tSurface* b = Make(60, 60);
  tSurface* aRef = Make(60, 60);
  tSurface* bRef = Make(60, 60);
  auto work = [](tSurface* s, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 300; ++i) {
      tPoint32 v[3];
      for (auto& p : v) p = {static_cast<int32_t>(rng() % 60), static_cast<int32_t>(rng() % 60)};
      s->SetColorValue(kSlotFill, i & 15);
      s->DrawTriangle(v, 2, 0, 0, {}, 0);
    }
  };
  work(aRef, 1);
  work(bRef, 2);
  std::thread ta(work, a, 1), tb(work, b, 2);
  ta.join();
  tb.join();
  EXPECT_EQ(SurfaceRows(*a, 0, 0, 60, 60), SurfaceRows(*aRef, 0, 0, 60, 60));
  EXPECT_EQ(SurfaceRows(*b, 0, 0, 60, 60), SurfaceRows(*bRef, 0, 0, 60, 60));
}

}  // namespace
