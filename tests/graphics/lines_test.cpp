#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "graphics/surface.h"
#include "graphics_fixture.h"

using namespace graphics;

namespace {

using LinesTest = GraphicsTest;

std::vector<std::string> Blank(int w, int h) {
  return std::vector<std::string>(h, std::string(w, '.'));
}

TEST_F(LinesTest, SegmentOnAClipEdgeIsRejected) {
  tSurface* s = Make(20, 20);
  s->SetClipRect(5, 5, 14, 14);  // surface x 5..14, y 5..14
  // Outside each edge, and lying exactly on each edge: nothing.
  s->DrawLine(4, 2, 4, 17, 0, true, 0);
  s->DrawLine(15, 2, 15, 17, 0, true, 0);
  s->DrawLine(2, 4, 17, 4, 0, true, 0);
  s->DrawLine(2, 15, 17, 15, 0, true, 0);
  s->DrawLine(5, 2, 5, 17, 0, true, 0);
  s->DrawLine(14, 17, 14, 2, 0, true, 0);
  s->DrawLine(2, 5, 17, 5, 0, true, 0);
  s->DrawLine(17, 14, 2, 14, 0, true, 0);
  EXPECT_TRUE(RastersEqual(Blank(20, 20), SurfaceRows(*s, 0, 0, 20, 20)));
  // One column or row inside each edge: the part inside the rectangle.
  s->DrawLine(6, 2, 6, 17, 0, true, 0);
  s->DrawLine(13, 17, 13, 2, 0, true, 0);
  s->DrawLine(2, 6, 17, 6, 0, true, 0);
  s->DrawLine(17, 13, 2, 13, 0, true, 0);
  std::vector<std::string> want = Blank(20, 20);
  for (int k = 5; k <= 14; ++k) want[6][k] = want[13][k] = want[k][6] = want[k][13] = 'f';
  EXPECT_TRUE(RastersEqual(want, SurfaceRows(*s, 0, 0, 20, 20)));
}

// Every pixel a clipped line draws lies in the clip rectangle; the line runs
// from its inside end to the edge it leaves by, without a gap.
TEST_F(LinesTest, ClippingAtEveryEdgeAndCorner) {
  tSurface* s = Make(40, 40);
  s->SetClipRect(10, 8, 29, 33);  // surface x 6..29, y 10..29
  const tClipRect c = s->Attributes().clip;
  ASSERT_EQ(c.x1, 6);
  ASSERT_EQ(c.y2, 29);
  struct {
    int x2, y2;
  } ends[] = {{-30, 18}, {80, 20}, {17, -50}, {19, 90}, {-20, -25}, {70, -9}, {-5, 77}, {66, 61},
              {0, 12},   {37, 28}, {21, 3},   {14, 35}, {5, 9},     {32, 31}, {31, 8},  {4, 32}};
  for (auto e : ends) {
    for (bool reversed : {false, true}) {
      s->FillBox(0, 0, 39, 39, 0);
      const int x1 = 17, y1 = 20;
      if (reversed)
        s->DrawLine(e.x2, e.y2, x1, y1, 0, true, 0);
      else
        s->DrawLine(x1, y1, e.x2, e.y2, 0, true, 0);
      int count = 0;
      bool reachesEdge = false;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          if (!s->GetPixel(x, y)) continue;
          ++count;
          EXPECT_TRUE(c.Contains(x, y)) << x << "," << y << " to " << e.x2 << "," << e.y2;
          if (x == c.x1 || x == c.x2 || y == c.y1 || y == c.y2) reachesEdge = true;
        }
      }
      EXPECT_EQ(s->GetPixel(x1, y1), 15);
      EXPECT_TRUE(reachesEdge) << e.x2 << "," << e.y2;
      // One pixel per step along the major axis from the start to the edge.
      const double t = std::min({e.x2 < c.x1 ? (c.x1 - x1) / double(e.x2 - x1) : 1.0,
                                 e.x2 > c.x2 ? (c.x2 - x1) / double(e.x2 - x1) : 1.0,
                                 e.y2 < c.y1 ? (c.y1 - y1) / double(e.y2 - y1) : 1.0,
                                 e.y2 > c.y2 ? (c.y2 - y1) / double(e.y2 - y1) : 1.0});
      const double major = std::max(std::abs(e.x2 - x1), std::abs(e.y2 - y1)) * t;
      EXPECT_NEAR(count, major + 1, 1.5) << e.x2 << "," << e.y2;
    }
  }
  // Wholly outside, or passing a corner outside: nothing.
  s->FillBox(0, 0, 39, 39, 0);
  s->DrawLine(0, 0, 39, 5, 0, true, 0);
  s->DrawLine(0, 12, 8, 0, 0, true, 0);
  s->DrawLine(31, 39, 39, 20, 0, true, 0);
  EXPECT_TRUE(RastersEqual(Blank(40, 40), SurfaceRows(*s, 0, 0, 40, 40)));
}

TEST_F(LinesTest, UnclippedLinesOffTheSurfaceWriteOnlyTheRaster) {
  tSurface* s = Make(10, 12);  // raster 12 x 10
  s->DrawLine(-1000, -1000, 1000, 1000, 3, false, 0);
  s->DrawLine(-5, 30, 30, -5, 1, false, 0);
  int diagonal = 0;
  for (int k = 0; k < 10; ++k) diagonal += s->GetPixel(k, k) == 15;
  EXPECT_EQ(diagonal, 10);
}

TEST_F(LinesTest, PatternRunsOnAcrossAPolylineCorner) {
  tSurface* s = Make(5, 16);
  s->SetColorValue(kSlotGap, 1);  // gaps untouched
  s->SetLinePattern(0b0011, 4);
  s->DrawLine(0, 1, 9, 1, 4, true, 0);
  s->DrawLine(9, 2, 13, 2, 4, true, 0);  // starts where the first ended
  EXPECT_TRUE(
      RastersEqual({"................", "ff..ff..ff......", ".........f..ff..", "................"},
                   SurfaceRows(*s, 0, 0, 16, 4)));
  // Gaps in slot 17's level.
  s->SetColorValue(kSlotGap, 3);
  s->SetLinePattern(0b0011, 4);
  s->DrawLine(0, 3, 9, 3, 4, true, 0);
  EXPECT_TRUE(RastersEqual({"ff33ff33ff......"}, SurfaceRows(*s, 0, 3, 16, 1)));
}

TEST_F(LinesTest, LongDashes) {
  tSurface* s = Make(4, 24);
  s->SetColorValue(kSlotGap, 1);
  // Dash length 2 (the bits' width), countdown 36 - 2: the initial bits
  // draw 2 pixels, the dash restarts when the countdown runs out (pixel 33)
  // and then every 36 - 2 pixels.
  s->SetLinePattern(0b11, 36);
  s->DrawLine(0, 1, 23, 1, 4, true, 0);
  s->DrawLine(0, 2, 23, 2, 4, true, 0);
  EXPECT_TRUE(RastersEqual({"ff......................", ".........ff............."},
                           SurfaceRows(*s, 0, 1, 24, 2)));
}

TEST_F(LinesTest, WidthsOfThePlainAndPatternedStyles) {
  // Across a flat line is y, across a steep one x. With the default pattern
  // (all on) styles 4..7 draw as solid lines.
  tSurface* s = Make(14, 40);
  for (int style = 0; style <= 7; ++style) {
    s->DrawLine(1 + 5 * style, 4, 3 + 5 * style, 4, style, true, 0);
    s->DrawLine(2 + 5 * style, 9, 2 + 5 * style, 11, style, true, 0);
  }
  EXPECT_TRUE(RastersEqual(
      {"........................................", "........................................",
       "....................................fff.", "...........fff..fff............fff..fff.",
       ".fff..fff..fff..fff..fff..fff..fff..fff.", "......fff..fff..fff.......fff..fff..fff.",
       "................fff.....................", "........................................",
       "........................................", "..f....ff..fff..ffff..f....ff..fff.ffff.",
       "..f....ff..fff..ffff..f....ff..fff.ffff.", "..f....ff..fff..ffff..f....ff..fff.ffff.",
       "........................................", "........................................"},
      SurfaceRows(*s, 0, 0, 40, 14)));
}

TEST_F(LinesTest, ExtraPixelsStayInsideTheClipRectangle) {
  tSurface* s = Make(10, 10);
  s->SetClipRect(0, 0, 9, 9);
  s->SetClipRect(2, 2, 7, 7);           // surface x 2..7, y 2..7
  s->DrawLine(2, 6, 7, 6, 3, true, 0);  // style 3 adds -1, +1, +2 across
  s->DrawLine(3, 2, 3, 4, 3, true, 0);
  EXPECT_TRUE(RastersEqual({"..........", "..........", "..ffff....", "..ffff....", "..ffff....",
                            "..ffffff..", "..ffffff..", "..ffffff..", "..........", ".........."},
                           SurfaceRows(*s, 0, 0, 10, 10)));
}

TEST_F(LinesTest, HalfPlaneStylesFillBesideTheLine) {
  tSurface* s = Make(8, 12);
  s->SetClipRect(1, 1, 6, 10);           // surface x 1..10, y 1..6
  s->DrawLine(4, 2, 7, 5, 18, true, 0);  // downwards: fill to the left
  EXPECT_TRUE(RastersEqual({"............", ".ffff.......", ".ffff.......", ".fffff......",
                            ".ffffff.....", ".fffffff....", ".fffffff....", "............"},
                           SurfaceRows(*s, 0, 0, 12, 8)));
  s->FillBox(0, 0, 11, 7, 0);
  s->DrawLine(7, 5, 4, 2, 18, true, 0);  // upwards: 18 becomes 17, fill to the right
  EXPECT_TRUE(RastersEqual({"............", "....fffffff.", "....fffffff.", ".....ffffff.",
                            "......fffff.", ".......ffff.", ".......ffff.", "............"},
                           SurfaceRows(*s, 0, 0, 12, 8)));
}

TEST_F(LinesTest, MarkersAcrossTheLine) {
  tSurface* s = Make(8, 24);
  s->SetMarkerPhase(0);
  s->DrawLine(1, 4, 22, 4, 9, true, 0);  // flat: vertical markers, every 9th pixel
  EXPECT_TRUE(RastersEqual(
      {"........................", "........................", "..f........f........f...",
       "..f........f........f...", ".ffffffffffffffffffffff.", "..f........f........f...",
       "..f........f........f...", "........................"},
      SurfaceRows(*s, 0, 0, 24, 8)));
}

TEST_F(LinesTest, TicksAlongALine) {
  tSurface* s = Make(8, 16);
  s->SetLineEndSize(2);
  // A line along +x has the tick vector (0, -2).
  s->DrawLine(1, 2, 6, 2, 13, true, 0);   // ticks on one side
  s->DrawLine(9, 4, 14, 4, 12, true, 0);  // both sides
  s->DrawLine(1, 5, 6, 5, 14, true, 0);   // the other side
  EXPECT_TRUE(
      RastersEqual({".ffffff.........", ".ffffff.........", ".ffffff..ffffff.", ".........ffffff.",
                    ".........ffffff.", ".ffffff..ffffff.", ".ffffff..ffffff.", ".ffffff........."},
                   SurfaceRows(*s, 0, 0, 16, 8)));
}

TEST_F(LinesTest, ThickLineOffsetExample) {
  const tPoint32 o = ThickLineOffset(50, 10, 5);
  EXPECT_EQ(o.x, -2);
  EXPECT_EQ(o.y, 5);
  // Horizontal and vertical lines are offset straight across.
  EXPECT_EQ(ThickLineOffset(30, 0, 4).x, 0);
  EXPECT_EQ(ThickLineOffset(30, 0, 4).y, 4);
  EXPECT_EQ(ThickLineOffset(0, 30, 4).x, -4);
  EXPECT_EQ(ThickLineOffset(0, 30, 4).y, 0);
  EXPECT_EQ(ThickLineOffset(0, 0, 4).x, 0);
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A thick line covers everything well within half its width of the segment
// and nothing well beyond it, whatever its direction.
TEST_F(LinesTest, ThickLinesCoverTheirWidth) {
  tSurface* s = Make(60, 60);
  std::mt19937 rng(77);
  for (int round = 0; round < 120; ++round) {
    const int e = 2 + static_cast<int>(rng() % 12);
    const int h = e >> 1;
    const int x1 = 10 + rng() % 40, y1 = 10 + rng() % 40, x2 = 10 + rng() % 40,
              y2 = 10 + rng() % 40;
    const int extra = round % 3 == 0 ? 1 : 0;
    s->FillBox(0, 0, 59, 59, 0);
    s->SetLineEndSize(e);
    s->DrawLine(x1, y1, x2, y2, 8, true, extra);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        const double d = SegmentDistance(x, y, x1, y1, x2, y2);
        const bool set = s->GetPixel(x, y) != 0;
        if (d > h + 1.5) {
          ASSERT_FALSE(set) << round << ": " << x << "," << y;
        }
        // Without end discs (extra > 0) the ends are cut square: look along
        // the middle of the line only.
        const bool ends =
            extra && (std::hypot(x - x1, y - y1) < h + 2 || std::hypot(x - x2, y - y2) < h + 2);
        if (d < h - 1.0 && !ends) {
          ASSERT_TRUE(set) << round << ": " << x << "," << y << " e " << e;
        }
      }
    }
  }
}

TEST_F(LinesTest, DashedThickLinesAreDrawnAtAnySlope) {
  tSurface* s = Make(20, 40);
  s->SetLineEndSize(4);
  s->DrawLine(2, 10, 37, 14, 8, true, 5);  // flatter than 45 degrees
  int set = 0;
  for (int x = 5; x < 35; ++x) set += s->GetPixel(x, 10 + (x - 2) * 4 / 35) != 0;
  EXPECT_EQ(set, 30);
}

TEST_F(LinesTest, WavePhaseBelongsToItsSurface) {
  auto draw = [](tSurface* s) {
    s->SetLineEndSize(6);
    s->DrawLine(2, 10, 30, 12, 15, true, 0);
  };
  tSurface* alone = Make(24, 40);
  draw(alone);
  draw(alone);
  tSurface* a = Make(24, 40);
  tSurface* b = Make(24, 40);
  draw(a);
  draw(b);  // another task's wave in between
  draw(a);
  EXPECT_EQ(SurfaceRows(*a, 0, 0, 40, 24), SurfaceRows(*alone, 0, 0, 40, 24));
  int set = 0;
  for (auto& row : SurfaceRows(*a, 0, 0, 40, 24)) set += std::count(row.begin(), row.end(), 'f');
  EXPECT_GT(set, 40);
}

TEST_F(LinesTest, ArrowLineGoldens) {
  tSurface* s = Make(12, 24);
  s->SetLineEndSize(3);
  s->SetLinePattern(0b1, 6);
  s->DrawLine(2, 6, 20, 6, 16, true, 0);
  // A head every 6th pixel (x 2, 8, 14, 20) pointing along the line, on a
  // body three pixels wide.
  EXPECT_TRUE(RastersEqual(
      {"........................", "........................", "........................",
       "f.....f.....f.....f.....", "ff....ff....ff....ff....", "fffffffffffffffffffff...",
       ".ffffffffffffffffffff...", "fffffffffffffffffffff...", "ff....ff....ff....ff....",
       "f.....f.....f.....f.....", "........................", "........................"},
      SurfaceRows(*s, 0, 0, 24, 12)));
}

}  // namespace
