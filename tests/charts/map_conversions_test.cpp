// Chart points, cell units and pixels of a map context, in both generations:
// round trips, cells across the 180° meridian, and every refusal.

#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/kernel/map_conversions.h"

using namespace charts::kernel;

namespace map_conversions_test {

// A cell of `extent` cell units a side over the given bounds, with the
// metres per cell unit the level set-up gives it.
struct CellBounds {
  // A right bound below the left one means the cell crosses the 180° meridian; the builders below
  // rely on that sign and take the bounds as given.
  int32_t left, bottom, right, top;
};

constexpr int32_t kExtent = 1 << 24;

// Fills the cell bounds and the metres per cell unit and leaves the window zero, so the tests need
// no real level set-up. The factor of 1 is a usable pixel scale, where 0 would be refused.
MapContext Map1(CellBounds b) {
  MapContext map{};
  map.cell.left = b.left;
  map.cell.bottom = b.bottom;
  map.cell.right = b.right;
  map.cell.top = b.top;
  map.cell.extent = kExtent;
  // Plain subtraction would give kAcross180 a width of -40000000. Wrapping both edges first gives
  // the true 76600, since the world is 40076600 chart units round.
  const double span =
      b.right < b.left ? ChartWrapX(b.right) - ChartWrapX(b.left) : b.right - b.left;
  map.level.xMetresPerUnit = span / kExtent;
  map.level.yMetresPerUnit = static_cast<double>(b.top - b.bottom) / kExtent;
  map.level.levelFactor = 1;
  return map;
}

// Covers the same ground as Map1, but with half as many cell units in height. Width and height
// differ on purpose, so a conversion that took one for the other would miss the expected values.
MapContext2 Map2(CellBounds b) {
  const MapContext one = Map1(b);
  MapContext2 map{};
  map.cell.left = b.left;
  map.cell.bottom = b.bottom;
  map.cell.right = b.right;
  map.cell.top = b.top;
  map.cell.width = kExtent;
  map.cell.height = kExtent / 2;
  map.level = one.level;
  // The copied value was worked out for kExtent units of height. With half the units each must
  // span twice the metres, or the top edge would land at the middle of the cell.
  map.level.yMetresPerUnit *= 2;
  return map;
}

// The first cell has negative coordinates on both axes and is 100000 a side, about 0.006 chart
// units to a cell unit. The second is 76600 a side and runs over the meridian.
const CellBounds kSouthWest{-3000000, -2000000, -2900000, -1900000};
const CellBounds kAcross180{20000000, 1000000, -20000000, 1076600};

// The points include corners, which count as inside, and the two neighbours either side of 180°:
// 20038300 and -20038299 are one chart unit apart. The first of them lies 38300 of 76600 along the
// cell, so its cell x is 2^23.
TEST(MapConversions, ChartToCellAndBackInBothGenerations) {
  struct Case {
    CellBounds bounds;
    ChartPoint point;
  };
  const Case cases[] = {
      {kSouthWest, {-3000000, -2000000}}, {kSouthWest, {-2950001, -1950001}},
      {kSouthWest, {-2900000, -1900000}}, {kAcross180, {20000000, 1000000}},
      {kAcross180, {20038300, 1050000}},  {kAcross180, {-20038299, 1050000}},
      {kAcross180, {-20000001, 1076600}},
  };
  for (const Case& c : cases) {
    const MapContext one = Map1(c.bounds);
    const MapContext2 two = Map2(c.bounds);
    ChartPoint cell{}, back{};
    ASSERT_EQ(MapChartToCell(&one, &c.point, &cell), kChartOk) << c.point.x;
    EXPECT_GE(cell.x, 0);
    EXPECT_LE(cell.x, kExtent);
    ASSERT_EQ(MapCellToChart(&one, &cell, &back), kChartOk) << c.point.x;
    // Both directions round to whole numbers, so the way back may be off by one chart unit but no
    // more.
    EXPECT_LE(std::abs(back.x - c.point.x), 1) << c.point.x;
    EXPECT_LE(std::abs(back.y - c.point.y), 1) << c.point.y;
    ASSERT_EQ(MapChartToCell2(&two, &c.point, &cell), kChartOk) << c.point.x;
    ASSERT_EQ(MapCellToChart2(&two, &cell, &back), kChartOk) << c.point.x;
    EXPECT_LE(std::abs(back.x - c.point.x), 1) << c.point.x;
    EXPECT_LE(std::abs(back.y - c.point.y), 1) << c.point.y;
  }
}

TEST(MapConversions, CellToChartRoundsHalvesAwayFromZero) {
  MapContext map = Map1(kSouthWest);
  // Half a metre per unit puts each odd cell coordinate exactly on a half. The sum is rounded, not
  // the offset: cell 1 gives -2999999.5 and so -3000000, while rounding 0.5 first would give
  // -2999999.
  map.level.xMetresPerUnit = 0.5;
  map.level.yMetresPerUnit = 0.5;
  struct Case {
    ChartPoint cell, point;
  };
  // A value's own sign decides: negative halves round down, positive ones up.
  const Case cases[] = {
      {{1, 1}, {-3000000, -2000000}},  // -2999999.5 -> -3000000
      {{3, 3}, {-2999999, -1999999}},  // -2999998.5 -> -2999999
      {{2, 4}, {-2999999, -1999998}},
  };
  for (const Case& c : cases) {
    ChartPoint point{};
    EXPECT_EQ(MapCellToChart(&map, &c.cell, &point), kChartOk);
    EXPECT_EQ(point.x, c.point.x) << c.cell.x;
    EXPECT_EQ(point.y, c.point.y) << c.cell.y;
  }
  // A positive corner turns the halves the other way: 10 + 0.5 goes up to 11 and 10 + 1.5 up to
  // 12.
  map.cell.left = 10;
  map.cell.bottom = 10;
  const ChartPoint cell{1, 3};
  ChartPoint point{};
  EXPECT_EQ(MapCellToChart(&map, &cell, &point), kChartOk);
  EXPECT_EQ(point.x, 11);  // 10.5
  EXPECT_EQ(point.y, 12);  // 11.5
}

TEST(MapConversions, CellToChartWrapsAndFlagsPointsOutsideTheCell) {
  const MapContext one = Map1(kAcross180);
  const MapContext2 two = Map2(kAcross180);
  // Ten units past the right edge is about 0.05 chart units, so x comes to 20076600 before the
  // wrap and -20000000 after it. The outside status is a warning here: the point is still written.
  const ChartPoint beyond{kExtent + 10, 0};
  ChartPoint point{};
  EXPECT_EQ(MapCellToChart(&one, &beyond, &point), kChart1OutsideCell);
  EXPECT_LT(point.x, 0);  // wrapped round to the east of 180°
  const ChartPoint below{0, -1};
  EXPECT_EQ(MapCellToChart2(&two, &below, &point), kChart2OutsideCell);
  // This y would fit within the width of the cell but is one above its height, so the second
  // generation has to test y against the height.
  const ChartPoint aboveHeight{0, kExtent / 2 + 1};
  EXPECT_EQ(MapCellToChart2(&two, &aboveHeight, &point), kChart2OutsideCell);
  EXPECT_EQ(MapCellToChart(nullptr, &below, &point), kChart1MissingArgument);
  EXPECT_EQ(MapCellToChart2(&two, nullptr, &point), kChart2MissingArgument);
}

TEST(MapConversions, ChartToCellRefusals) {
  struct Case {
    const char* what;
    ChartPoint point;
    ChartStatus first, second;
    // Set where the first generation must also write 0, 0 with its refusal. For points merely
    // outside the cell the test does not look at the output.
    bool zeroed;
  };
  const Case cases[] = {
      {"north of the world",
       {-2950000, 15433199},
       kChart1NorthingOutOfRange,
       kChart2NorthingOutOfRange,
       true},
      {"y is checked first",
       {INT32_MIN, INT32_MIN},
       kChart1NorthingOutOfRange,
       kChart2NorthingOutOfRange,
       true},
      {"east of the world",
       {20038301, -1950000},
       kChart1EastingOutOfRange,
       kChart2EastingOutOfRange,
       true},
      {"west of the cell", {-3000001, -1950000}, kChart1OutsideCell, kChart2OutsideCell, false},
      {"north of the cell", {-2950000, -1800000}, kChart1OutsideCell, kChart2OutsideCell, false},
  };
  const MapContext one = Map1(kSouthWest);
  const MapContext2 two = Map2(kSouthWest);
  for (const Case& c : cases) {
    // Starting from 7 shows that a zero was really written and was not there before the call.
    ChartPoint cell{7, 7};
    EXPECT_EQ(MapChartToCell(&one, &c.point, &cell), c.first) << c.what;
    if (c.zeroed) {
      EXPECT_EQ(cell.x, 0) << c.what;
      EXPECT_EQ(cell.y, 0) << c.what;
    }
    cell = {7, 7};
    EXPECT_EQ(MapChartToCell2(&two, &c.point, &cell), c.second) << c.what;
  }
  ChartPoint cell{};
  const ChartPoint p{0, 0};
  EXPECT_EQ(MapChartToCell(&one, &p, nullptr), kChart1MissingArgument);
  EXPECT_EQ(MapChartToCell2(nullptr, &p, &cell), kChart2MissingArgument);
}

// An offset of 50000 at 1e-9 metres per unit is 5e13 cell units, far past the 2147483647 an
// int32_t holds. The result must stop at the maximum, as converting such a double directly is
// undefined behaviour.
TEST(MapConversions, ChartToCellClampsWhatNoInt32Holds) {
  MapContext one = Map1(kSouthWest);
  MapContext2 two = Map2(kSouthWest);
  one.level.yMetresPerUnit = 1e-9;
  two.level.xMetresPerUnit = 1e-9;
  const ChartPoint p{-2950000, -1950000};
  ChartPoint cell{};
  EXPECT_EQ(MapChartToCell(&one, &p, &cell), kChart1Clamped);
  EXPECT_EQ(cell.y, INT32_MAX);
  EXPECT_EQ(MapChartToCell2(&two, &p, &cell), kChart2Clamped);
  EXPECT_EQ(cell.x, INT32_MAX);
  // A context without a level: no metres per cell unit.
  const MapContext2 empty{};
  // The point also lies outside the zero bounds of this context, yet the clamped status is the one
  // reported.
  EXPECT_EQ(MapChartToCell2(&empty, &p, &cell), kChart2Clamped);
}

TEST(MapConversions, CellsToPixelsAndBack) {
  MapContext one{};
  one.window.originX = 1000;
  one.window.originY = 2000;
  one.level.levelFactor = 4;
  MapContext2 two{};
  two.window.originX = 1000;
  two.window.originY = 2000;
  two.level.level = 2;
  struct Case {
    ChartPoint cell, pixel1, pixel2;
  };
  // The first generation divides and rounds halves away from zero, the second shifts and so rounds
  // down. An offset of 10 at 4 units a pixel is 2.5: pixel 3 in the first, 2 in the second. An
  // offset of -10 gives -3 in both.
  const Case cases[] = {
      {{1010, 2001}, {3, 0}, {2, 0}},
      {{990, 1994}, {-3, -2}, {-3, -2}},
      {{1000, 2000}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    ChartPoint pixel{};
    ASSERT_EQ(MapCellToPixel(&one, &c.cell, &pixel), kChartOk);
    EXPECT_EQ(pixel.x, c.pixel1.x) << c.cell.x;
    EXPECT_EQ(pixel.y, c.pixel1.y) << c.cell.y;
    ASSERT_EQ(MapCellToPixel2(&two, &c.cell, &pixel), kChartOk);
    EXPECT_EQ(pixel.x, c.pixel2.x) << c.cell.x;
    EXPECT_EQ(pixel.y, c.pixel2.y) << c.cell.y;
    ChartPoint cell{};
    ASSERT_EQ(MapPixelToCell2(&two, &pixel, &cell), kChartOk);
    // The way back gives the pixel's lower edge, not the starting cell point: 1010 became pixel 2,
    // which returns 1008.
    EXPECT_EQ(cell.x, 1000 + pixel.x * 4);
    EXPECT_EQ(cell.y, 2000 + pixel.y * 4);
  }
  one.level.levelFactor = 0;
  ChartPoint pixel{};
  const ChartPoint cell{0, 0};
  EXPECT_EQ(MapCellToPixel(&one, &cell, &pixel), kChart1NoPixelScale);
  EXPECT_EQ(MapCellToPixel(nullptr, &cell, &pixel), kChart1MissingArgument);
  EXPECT_EQ(MapCellToPixel2(&two, nullptr, &pixel), kChart2MissingArgument);
  EXPECT_EQ(MapPixelToCell2(&two, &cell, nullptr), kChart2MissingArgument);
  // Levels the shifts cannot take.
  two.level.level = -3;
  // A shift by a negative count, or by the width of the type or more, is undefined in C++, so both
  // need their own answer. At level -3 one pixel counts as one cell unit, as at level 0.
  const ChartPoint one1{1, 1};
  ChartPoint out{};
  ASSERT_EQ(MapPixelToCell2(&two, &one1, &out), kChartOk);
  EXPECT_EQ(out.x, 1001);
  two.level.level = 40;
  ASSERT_EQ(MapPixelToCell2(&two, &one1, &out), kChartOk);
  EXPECT_EQ(out.x, INT32_MAX);
  ASSERT_EQ(MapCellToPixel2(&two, &one1, &out), kChartOk);
  // The offset is 1 - 1000 = -999, and shifting a negative number right far enough leaves -1, not
  // 0.
  EXPECT_EQ(out.x, -1);
}

}  // namespace map_conversions_test
