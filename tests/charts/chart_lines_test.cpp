// The chart kernel's lines: the documented cases of the solid, dashed, wide
// and wave lines and of the patterned run, and the solid and dashed
// rasterisers against an independent rasteriser on many random lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_lines.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::kDashZero;
using chart_surface_fixture::RegisterDashZero;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_lines_test {

class ChartLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearChartDrawTables();
    RegisterDashZero();
  }
  void TearDown() override { ClearChartDrawTables(); }

  static void Dashed(TestSurface& t, int32_t sub) {
    ChartSetPattern(t.get(), 0);
    ChartSetPatternPhase(t.get(), sub);
    ChartSetPatternOn(t.get(), 1);
  }
};

TEST_F(ChartLines, SolidLineStopsBeforeItsEndAndThePenMovesThere) {
  TestSurface t(12, 2);
  EXPECT_EQ(DrawSolidLine(t.get(), 0, 0, 10, 0), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"FFFFFFFFFF..", "............"}));
  EXPECT_EQ(t->penX, 10);
  EXPECT_EQ(t->penY, 0);
}

TEST_F(ChartLines, AOnePixelLineDrawsItsStartOnly) {
  struct Case {
    int32_t x1, r1;
  };
  for (const Case c : {Case{3, 3}, Case{4, 4}, Case{2, 3}, Case{4, 2}}) {
    TestSurface solid(6, 6), dashed(6, 6);
    EXPECT_EQ(DrawSolidLine(solid.get(), 3, 3, c.x1, c.r1), kChartOk);
    Dashed(dashed, 0);
    EXPECT_EQ(DrawDashedLine(dashed.get(), 3, 3, c.x1, c.r1), kChartOk);
    for (TestSurface* t : {&solid, &dashed}) {
      EXPECT_EQ(t->CountSet(), 1) << c.x1 << "," << c.r1;
      EXPECT_EQ(t->At(3, 3), 15);
      EXPECT_EQ((*t)->penX, c.x1);
    }
  }
  TestSurface t(6, 6);
  EXPECT_EQ(DrawSolidLine(t.get(), -1, 3, 0, 3), kDrawOutsideClip);
  EXPECT_EQ(t.CountSet(), 0);
}

TEST_F(ChartLines, FromOutsideTheLeftEdgeTheEdgePixelIsDrawnAndTheInsideEndIsNot) {
  TestSurface across(10, 3), slanted(10, 6), dashed(10, 3);
  EXPECT_EQ(DrawSolidLine(across.get(), -5, 1, 6, 1), kChartOk);
  EXPECT_EQ(across.Picture(), Rows({"..........", "FFFFFF....", ".........."}));
  EXPECT_EQ(DrawSolidLine(slanted.get(), -4, 0, 6, 5), kChartOk);
  EXPECT_EQ(slanted.At(0, 2), 15);
  EXPECT_EQ(slanted.At(6, 5), 0);
  EXPECT_EQ(slanted->penX, 6);
  // A dashed one ends at the edge pixel whatever the pattern says there.
  Dashed(dashed, 5);
  EXPECT_EQ(DrawDashedLine(dashed.get(), -5, 1, 6, 1), kChartOk);
  EXPECT_EQ(dashed.Picture(), Rows({"..........", "F.........", ".........."}));
  // An inside end lying on the edge itself: only that edge pixel, never the
  // pixel beyond the edge.
  TestSurface onEdge(10, 3);
  onEdge->clipX0 = 2;
  EXPECT_EQ(DrawSolidLine(onEdge.get(), -5, 1, 2, 1), kChartOk);
  EXPECT_EQ(onEdge.Picture(), Rows({"..........", "..F.......", ".........."}));
}

TEST_F(ChartLines, SubPatternZeroDrawsThreeSkipsFourThenFourAndFour) {
  TestSurface t(32, 1);
  Dashed(t, 0);
  EXPECT_EQ(DrawChartLine(t.get(), 31, 0), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"FFF....FFFF....FFFF....FFFF....."}));
  // The pattern goes on where the line stopped.
  TestSurface polyline(32, 1);
  Dashed(polyline, 0);
  DrawChartLine(polyline.get(), 9, 0);
  DrawChartLine(polyline.get(), 31, 0);
  EXPECT_EQ(polyline.raster, t.raster);
}

TEST_F(ChartLines, EachSubPatternOfPatternZero) {
  const char* expected[] = {
      "FFF....FFFF....F", "..FF..FF..FF..FF", "..F..F.F..F..F.F",
      ".FF..FF..FF..FF.", "FFF....FFFF....F", "................",
  };
  for (int32_t sub = 0; sub < 6; ++sub) {
    TestSurface t(17, 1);
    Dashed(t, sub);
    EXPECT_EQ(DrawChartLine(t.get(), 16, 0), kChartOk);
    EXPECT_EQ(t.Picture(0, 0, 15, 0), std::string(expected[sub]) + "\n") << sub;
    EXPECT_EQ(t->penX, 16);
  }
}

TEST_F(ChartLines, AnEmptyOrShortPatternNeverReadsPastItsBytes) {
  // Slot 4 was never registered: dashing with it draws solid.
  TestSurface t(12, 1);
  ChartSetPattern(t.get(), 4);
  ChartSetPatternOn(t.get(), 1);
  EXPECT_TRUE(NextDashBit(t.get()));
  DrawChartLine(t.get(), 10, 0);
  EXPECT_EQ(t.Picture(), Rows({"FFFFFFFFFF.."}));
  FillPatternedRow(t.get(), 0, 0, 12);
  EXPECT_EQ(t.Picture(), Rows({"FFFFFFFFFFFF"}));
  // Four-byte sub-patterns over six registered bytes (a heap block of
  // exactly six, so a read past it is seen): sub-pattern 1 has two bytes
  // left and its cycle ends with them.
  auto bytes = std::make_unique<uint8_t[]>(6);
  const uint8_t values[6] = {0, 0, 0, 0, 0xFF, 0x01};
  std::copy(values, values + 6, bytes.get());
  ChartRegisterPattern(bytes.get(), 2, 8, 1, 4, 6);
  TestSurface short_(40, 1);
  ChartSetPattern(short_.get(), 2);
  ChartSetPatternPhase(short_.get(), 1);
  EXPECT_EQ(short_->dashBytes, bytes.get() + 4);
  ChartSetPatternOn(short_.get(), 1);
  DrawChartLine(short_.get(), 34, 0);
  EXPECT_EQ(short_.Picture(0, 0, 33, 0), "FFFFFFFF.......FFFFFFFFF.......FFF\n");
  // Sub-pattern 2 would start past the bytes: they stay.
  ChartSetPatternPhase(short_.get(), 2);
  EXPECT_EQ(short_->dashBytes, bytes.get() + 4);
  EXPECT_EQ(short_->dashSubPattern, 2);
}

TEST_F(ChartLines, SubPatternFiveDrawsNothingButMovesThePen) {
  TestSurface t(20, 20);
  Dashed(t, 5);
  EXPECT_EQ(DrawChartLine(t.get(), 17, 9), kChartOk);
  EXPECT_EQ(t.CountSet(), 0);
  EXPECT_EQ(t->penX, 17);
  EXPECT_EQ(t->penY, 9);
}

TEST_F(ChartLines, AWaveOfLengthEightFromAMultipleOfFiveIsTwoHumpsOnOppositeSides) {
  TestSurface t(24, 16);
  Dashed(t, kWaveSubPattern);
  t->penX = 10;
  t->penY = 10;
  EXPECT_EQ(DrawChartLine(t.get(), 18, 10), kChartOk);
  EXPECT_EQ(t.Picture(10, 7, 18, 13), Rows({".........", ".....FFF.", "....F...F", "F...F...F",
                                            "F...F....", ".FFF.....", "........."}));
  EXPECT_EQ(t.CountSet(), 13);
  EXPECT_EQ(t->penX, 18);
  EXPECT_EQ(t->dashEnabled, 1);
  // Sub-pattern 15 of another pattern is no wave: here the empty slot 4,
  // whose lines are solid.
  TestSurface other(24, 16);
  ChartSetPattern(other.get(), 4);
  ChartSetPatternPhase(other.get(), kWaveSubPattern);
  ChartSetPatternOn(other.get(), 1);
  other->penX = 10;
  other->penY = 10;
  DrawChartLine(other.get(), 18, 10);
  EXPECT_EQ(other.Picture(10, 9, 18, 11), Rows({".........", "FFFFFFFF.", "........."}));
}

TEST_F(ChartLines, TheWavesPhaseFollowsTheStartColumnAndAShortWaveEndsOnItsRemainder) {
  // From x = 12 (phase 2) the first hump is partial and stays on its side.
  TestSurface t(24, 16);
  Dashed(t, kWaveSubPattern);
  EXPECT_EQ(DrawWaveLine(t.get(), 12, 8, 20, 8), kChartOk);
  EXPECT_EQ(t.Picture(10, 5, 20, 11), Rows({"...........", "...FFF.....", "......F....",
                                            "......F...F", "......F...F", ".......FFF.",
                                            "..........."}));
  // Length 2 from phase 0: n = 0, q = 2: up to the offset along 2.
  TestSurface shortWave(24, 16);
  EXPECT_EQ(DrawWaveLine(shortWave.get(), 5, 8, 7, 8), kChartOk);
  EXPECT_EQ(shortWave.Picture(5, 8, 8, 10), Rows({"F...", "F...", ".FF."}));
  // Equal ends: the start point only.
  TestSurface dot(4, 4);
  EXPECT_EQ(DrawWaveLine(dot.get(), 2, 1, 2, 1), kChartOk);
  EXPECT_EQ(dot.CountSet(), 1);
  EXPECT_EQ(DrawWaveLine(dot.get(), 20, 1, 20, 1), kDrawOutsideClip);
}

TEST_F(ChartLines, AWaveFromFarOutsideDrawsItsVisiblePartAsTheWholeWalkWould) {
  // The same wave with its start moved back by a whole number of 8-pixel
  // periods (two humps: the sides repeat) and a multiple of 5 columns (the
  // phase repeats): what is inside is the same.
  TestSurface near(40, 20), far(40, 20);
  Dashed(near, kWaveSubPattern);
  Dashed(far, kWaveSubPattern);
  EXPECT_EQ(DrawWaveLine(near.get(), -40, 10, 80, 10), kChartOk);
  EXPECT_EQ(DrawWaveLine(far.get(), -40 - 40 * 250000, 10, 80, 10), kChartOk);
  EXPECT_EQ(near.raster, far.raster);
  EXPECT_GT(near.CountSet(), 40);
  TestSurface outside(40, 20);
  EXPECT_EQ(DrawWaveLine(outside.get(), -2000000000, 100, 2000000000, 100), kDrawOutsideClip);
  EXPECT_EQ(outside.CountSet(), 0);
}

TEST_F(ChartLines, WideLinesAreSquareDotsAndOnePixelWhenNarrowOrDashed) {
  TestSurface wide(9, 5);
  ChartSetThickLines(wide.get(), 1);
  ChartSetLineWidth(wide.get(), 2);
  wide->penX = 2;
  wide->penY = 2;
  EXPECT_EQ(DrawChartLine(wide.get(), 6, 2), kChartOk);
  EXPECT_EQ(wide.Picture(), Rows({".........", ".FFFFFF..", ".FFFFFF..", ".FFFFFF..", "........."}));
  EXPECT_EQ(wide->penX, 6);
  EXPECT_EQ(DrawWideLine(wide.get(), 4, 4, 4, 4), kChartOk);

  TestSurface narrow(9, 5), dashed(9, 5);
  for (TestSurface* t : {&narrow, &dashed}) {
    ChartSetThickLines(t->get(), 1);
    ChartSetLineWidth(t->get(), t == &narrow ? 1 : 3);
    (*t)->penX = 1;
    (*t)->penY = 2;
  }
  Dashed(dashed, 4);
  DrawChartLine(narrow.get(), 8, 2);
  DrawChartLine(dashed.get(), 8, 2);
  EXPECT_EQ(narrow.Picture(), Rows({".........", ".........", ".FFFFFFF.", ".........", "........."}));
  EXPECT_EQ(dashed.Picture(), Rows({".........", ".........", ".FFF.....", ".........", "........."}));
}

TEST_F(ChartLines, AWideLineFromFarOutsidePaintsWhatTheWholeWalkWould) {
  // A line of slope 1/2 walked from far back: its points inside are those
  // of the line from a nearer start on the same Bresenham path.
  TestSurface near(30, 30), far(30, 30);
  for (TestSurface* t : {&near, &far}) {
    ChartSetThickLines(t->get(), 1);
    ChartSetLineWidth(t->get(), 2);
  }
  const int32_t k = 10000000;
  EXPECT_EQ(DrawWideLine(far.get(), -2 * k, -k, 40, 20), kChartOk);
  EXPECT_EQ(DrawWideLine(near.get(), -20, -10, 40, 20), kChartOk);
  EXPECT_EQ(near.raster, far.raster);
  EXPECT_GT(near.CountSet(), 60);
  TestSurface away(30, 30);
  ChartSetThickLines(away.get(), 1);
  ChartSetLineWidth(away.get(), 2);
  EXPECT_EQ(DrawWideLine(away.get(), -2000000000, 500, 2000000000, 500), kDrawOutsideClip);
}

TEST_F(ChartLines, PatternedRowsTileTheBitImageRightAligned) {
  // 12 x 2 bits, two bytes a row, right-aligned: pixel column c is bit
  // (c + 4) mod 8 of byte (c + 4) / 8.
  const uint8_t image[4] = {0x50, 0x0F, 0xF0, 0x00};
  ChartRegisterPattern(image, 1, 12, 2, 4, 4);
  TestSurface t(26, 3);
  ChartSetPattern(t.get(), 1);
  ChartSetColor(t.get(), 9);
  for (int32_t row = 0; row < 3; ++row) FillPatternedRow(t.get(), 0, row, 26);
  EXPECT_EQ(t.Picture(), Rows({"9.9.9999....9.9.9999....9.", "9999........9999........99",
                               "9.9.9999....9.9.9999....9."}));
  // A negative count mirrors the run; the dash state is reset.
  TestSurface mirrored(26, 1);
  ChartSetPattern(mirrored.get(), 1);
  mirrored->dashBitIndex = 5;
  FillPatternedRow(mirrored.get(), 7, 0, -6);
  EXPECT_EQ(mirrored.Picture(), Rows({"..F.FFFF.................."}));
  EXPECT_EQ(mirrored->dashBitIndex, 0);
}

// --- The independent rasteriser: per-pixel, straight from the description
// of the lines, sharing nothing with the product.
struct Reference {
  int32_t width, height;
  int32_t left, top, right, bottom;
  std::vector<uint8_t> pixels;
  bool dashed = false;
  const uint8_t* pattern = nullptr;
  int bitIndex = 0;

  Reference(int32_t w, int32_t h, int32_t l, int32_t t, int32_t r, int32_t b)
      : width(w), height(h), left(l), top(t), right(r), bottom(b), pixels(w * h, 0) {}

  bool Inside(long long x, long long y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  void Set(long long x, long long y) {
    ASSERT_TRUE(Inside(x, y)) << x << "," << y;
    pixels[y * width + x] = 1;
  }
  // A one-byte pattern: the bit index advances first, bit 0 lowest.
  bool Bit() {
    if (!dashed) return true;
    bitIndex = (bitIndex + 1) % 8;
    return (*pattern >> bitIndex) & 1;
  }
  void Bresenham(long long xa, long long ya, long long xb, long long yb, bool skipFirst) {
    const long long dx = std::llabs(xb - xa), dy = std::llabs(yb - ya);
    const int sx = xb < xa ? -1 : 1, sy = yb < ya ? -1 : 1;
    bool first = true;
    auto plot = [&](long long x, long long y) {
      if (!(first && skipFirst) && Bit()) Set(x, y);
      first = false;
    };
    if (dx >= dy) {
      long long e = 2 * dy - dx, y = ya;
      for (long long x = xa; x != xb; x += sx) {
        plot(x, y);
        if (e >= 0) {
          y += sy;
          e -= 2 * dx;
        }
        e += 2 * dy;
      }
    } else {
      long long e = 2 * dx - dy, x = xa;
      for (long long y = ya; y != yb; y += sy) {
        plot(x, y);
        if (e >= 0) {
          x += sx;
          e -= 2 * dy;
        }
        e += 2 * dx;
      }
    }
  }
  // Where the line meets an edge, and whether that is within the other
  // axis' range.
  bool AtRow(long long x0, long long y0, long long x1, long long y1, long long y, long long& x) {
    x = static_cast<long long>(std::trunc(x0 + static_cast<double>(y - y0) * (x1 - x0) / (y1 - y0)));
    return x >= left && x <= right;
  }
  bool AtColumn(long long x0, long long y0, long long x1, long long y1, long long x, long long& y) {
    y = static_cast<long long>(std::trunc(y0 + static_cast<double>(x - x0) * (y1 - y0) / (x1 - x0)));
    return y >= top && y <= bottom;
  }
  void Line(long long x0, long long y0, long long x1, long long y1) {
    if (std::llabs(x1 - x0) <= 1 && std::llabs(y1 - y0) <= 1) {
      if (Inside(x0, y0) && Bit()) Set(x0, y0);
      return;
    }
    const bool in0 = Inside(x0, y0), in1 = Inside(x1, y1);
    if (in0 && in1) {
      Bresenham(x0, y0, x1, y1, false);
      return;
    }
    long long ax, ay, bx, by;
    bool skipFirst = false;
    if (!in0 && !in1) {
      if ((x0 < left && x1 < left) || (x0 > right && x1 > right) || (y0 < top && y1 < top) ||
          (y0 > bottom && y1 > bottom))
        return;
      if (x0 == x1) {
        ax = bx = x0, ay = top, by = bottom;
      } else if (y0 == y1) {
        ay = by = y0, ax = left, bx = right;
      } else {
        std::vector<std::pair<long long, long long>> hits;
        long long v;
        if (AtRow(x0, y0, x1, y1, top, v)) hits.push_back({v, top});
        if (AtRow(x0, y0, x1, y1, bottom, v)) hits.push_back({v, bottom});
        if (AtColumn(x0, y0, x1, y1, left, v)) hits.push_back({left, v});
        if (AtColumn(x0, y0, x1, y1, right, v)) hits.push_back({right, v});
        if (hits.size() < 2) return;
        ax = hits[0].first, ay = hits[0].second, bx = hits[1].first, by = hits[1].second;
      }
    } else {
      const long long ox = in0 ? x1 : x0, oy = in0 ? y1 : y0;
      long long v;
      if (oy < top && AtRow(x0, y0, x1, y1, top, v))
        bx = v, by = top;
      else if (oy > bottom && AtRow(x0, y0, x1, y1, bottom, v))
        bx = v, by = bottom;
      else if (ox < left && AtColumn(x0, y0, x1, y1, left, v))
        bx = left, by = v;
      else if (ox > right && AtColumn(x0, y0, x1, y1, right, v))
        bx = right, by = v;
      else
        return;
      ax = in0 ? x0 : x1, ay = in0 ? y0 : y1;
      skipFirst = !in0;
    }
    Bresenham(ax, ay, bx, by, skipFirst);
    Set(bx, by);
  }
};

int32_t RandomEnd(std::mt19937& rng, int32_t low, int32_t high) {
  switch (rng() % 4) {
    case 0:  // inside the clip rectangle
      return low + static_cast<int32_t>(rng() % (high - low + 1));
    case 1:  // just outside it or on its edge
      return low - 12 + static_cast<int32_t>(rng() % (high - low + 25));
    case 2:  // far outside
      return static_cast<int32_t>(rng() % 2000001) - 1000000;
    default:  // anywhere on the surface and its edges
      return low - 3 + static_cast<int32_t>(rng() % (high - low + 7));
  }
}

void CompareWithReference(bool dashed, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClearChartDrawTables();
  RegisterDashZero();
  constexpr int32_t kWidth = 53, kHeight = 41;
  std::mt19937 rng(dashed ? 77 : 78);
  TestSurface t(kWidth, kHeight);
  t->clipX0 = left, t->clipY0 = top, t->clipX1 = right, t->clipY1 = bottom;
  Reference ref(kWidth, kHeight, left, top, right, bottom);
  if (dashed) {
    ChartSetPattern(t.get(), 0);
    ChartSetPatternOn(t.get(), 1);
    ref.dashed = true;
  }
  for (int i = 0; i < 6000; ++i) {
    if (dashed && i % 10 == 0) {
      const int32_t sub = static_cast<int32_t>(rng() % 5);
      ChartSetPatternPhase(t.get(), sub);
      ref.pattern = &kDashZero[sub];
      ref.bitIndex = 0;
    }
    std::fill(t.raster.begin(), t.raster.end(), 0);
    std::fill(ref.pixels.begin(), ref.pixels.end(), 0);
    const int32_t x0 = RandomEnd(rng, left, right), y0 = RandomEnd(rng, top, bottom);
    const int32_t x1 = RandomEnd(rng, left, right), y1 = RandomEnd(rng, top, bottom);
    if (dashed)
      DrawDashedLine(t.get(), x0, y0, x1, y1);
    else
      DrawSolidLine(t.get(), x0, y0, x1, y1);
    ref.Line(x0, y0, x1, y1);
    ASSERT_EQ(t->penX, x1);
    ASSERT_EQ(t->penY, y1);
    for (int32_t r = 0; r < kHeight; ++r)
      for (int32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(t.At(x, r) != 0, ref.pixels[r * kWidth + x] != 0)
            << "line " << i << " (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") at " << x
            << "," << r << "\n"
            << t.Picture();
  }
}

TEST_F(ChartLines, SolidLinesMatchAnIndependentRasteriser) {
  CompareWithReference(false, 0, 0, 52, 40);
  CompareWithReference(false, 5, 3, 44, 31);
}

TEST_F(ChartLines, DashedLinesMatchAnIndependentRasteriser) {
  CompareWithReference(true, 0, 0, 52, 40);
  CompareWithReference(true, 5, 3, 44, 31);
}

}  // namespace chart_lines_test
