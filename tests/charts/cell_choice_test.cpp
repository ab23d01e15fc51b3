// The choice of a cell for a place and a display scale in both generations,
// from one table of catalogues built in memory; cells across the 180°
// meridian; the edge distances and the bounding box of the points.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart_cells.h"
#include "chart_files.h"

using namespace charts::kernel;
using chart_cells::Bounds;
using chart_cells::Catalogues;
using chart_cells::CataloguesOf;
using chart_cells::Cell1;
using chart_cells::Cell2;
using chart_cells::LevelZeroScale;

namespace cell_choice_test {

// Cells at the equator, square, 4096 stored units a side: top level 15,
// native level 12.
constexpr Bounds kTiny{0, 0, 10000, 10000};
// kSmall, kMid and kBig share their lower-left corner, so each lies inside the next and a point
// inside kSmall is covered by all three.
constexpr Bounds kSmall{0, 0, 100000, 100000};
constexpr Bounds kMid{0, 0, 500000, 500000};
constexpr Bounds kBig{0, 0, 1000000, 1000000};
// As kSmall, 20 km further east.
constexpr Bounds kEast{20000, 0, 120000, 100000};
// Wholly west of x = 0, so it covers neither kMiddle nor kNearWest and only takes up an index
// ahead of the cells that do.
constexpr Bounds kOutside{-500000, 0, -400000, 100000};
// The left bound is greater than the right one because the cell runs east from 20000000, over the
// meridian, to -20000000.
constexpr Bounds kAcross180{20000000, 0, -20000000, 100000};

// 50000 units from every edge of kSmall.
constexpr ChartPoint kMiddle{50000, 50000};
// 30 km inside kSmall's west edge, 10 km inside kEast's.
constexpr ChartPoint kNearWest{30000, 50000};

// Neither value can come from a successful choice, since indexes and scales are not negative. An
// output that still holds them was not written.
constexpr int32_t kSentinelIndex = -77;
constexpr double kSentinelScale = -7.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The outcome apart from the generation; Expected turns it into the status code that each
// generation uses for it.
enum class Result { kExact, kRescaled, kMagnified, kNone };

// What one call gave back. The index and scale mean something only if the call wrote them;
// otherwise they are still the sentinels.
struct Choice {
  ChartStatus status;
  int32_t index;
  double scale;
};

// Runs the choice on the first-generation catalogue. The outputs start as sentinels, so a caller
// can tell a written value from one left alone.
Choice Choose1(const Catalogues& c, const std::vector<ChartPoint>& points, double scale,
               int32_t mode, int32_t currentLevel) {
  Choice r{0, kSentinelIndex, kSentinelScale};
  r.status = SelectChartCell(c.one.get(), points.data(), static_cast<int32_t>(points.size()),
                             scale, mode, currentLevel, &r.index, &r.scale);
  return r;
}

// The same request against the second-generation catalogue; the type of the table pointer decides
// which generation's SelectChartCell runs.
Choice Choose2(const Catalogues& c, const std::vector<ChartPoint>& points, double scale,
               int32_t mode, int32_t currentLevel) {
  Choice r{0, kSentinelIndex, kSentinelScale};
  r.status = SelectChartCell(c.two.get(), points.data(), static_cast<int32_t>(points.size()),
                             scale, mode, currentLevel, &r.index, &r.scale);
  return r;
}

// Success has one code for both generations, while the other outcomes have a code for each.
ChartStatus Expected(Result result, ChartGeneration generation) {
  const bool first = generation == ChartGeneration::kFirst;
  switch (result) {
    case Result::kExact:
      return kChartOk;
    case Result::kRescaled:
      return first ? kChart1RescaledCell : kChart2RescaledCell;
    case Result::kMagnified:
      return first ? kChart1MagnifiedCell : kChart2MagnifiedCell;
    case Result::kNone:
      // Leaves the switch for the return below it, which keeps a return on every path without a
      // default label.
      break;
  }
  return first ? kChart1NoCell : kChart2NoCell;
}

// Each row is run against both generations, built from the same bounds and asked for the same
// scale, so a row also pins that the two agree on the cell and the scale and differ only in their
// status codes.
TEST(ChartCellChoice, EveryResultClassInBothGenerations) {
  struct Case {
    const char* what;
    std::vector<Bounds> cells;
    std::vector<ChartPoint> points;
    // The requested scale: 2^exponent times the level-0 scale of cell
    // `scaleCell`.
    int32_t scaleCell;
    double exponent;
    // The current level matters in mode 1. With the same two cells and a request of 2^10, a
    // current level of 11, one below the native 12, gives a rescaled cell, while 10 gives a
    // magnified one.
    int32_t mode, currentLevel;
    Result result;
    // The chosen cell, and the level whose scale comes back.
    int32_t index, level;
  };
  // The expected cell is often placed second, so that taking the first match would fail. With
  // {kEast, kSmall} and kNearWest, kEast's nearest edge is 10000 units away and kSmall's 30000, so
  // index 1 wins. With {kOutside, kSmall, kSmall} the two matches tie and index 1 stays ahead of
  // 2. The point (500000, 500000) is inside kBig but not kSmall, which rules out index 0.
  const Case cases[] = {
      {"both exact: the lower level wins", {kSmall, kBig}, {kMiddle}, 1, 12, 2, 12,
       Result::kExact, 1, 12},
      {"both exact at one level: the farther nearest edge wins", {kEast, kSmall}, {kNearWest},
       1, 13, 2, 12, Result::kExact, 1, 13},
      {"equal distances: the earlier entry stays", {kOutside, kSmall, kSmall}, {kMiddle}, 1,
       13, 2, 12, Result::kExact, 1, 13},
      {"every point must be covered", {kSmall, kBig}, {kMiddle, {500000, 500000}}, 1, 12, 2,
       12, Result::kExact, 1, 12},
      {"an exact cell beats an earlier fallback", {kTiny, kSmall}, {{5000, 5000}}, 1, 15, 0, 12,
       Result::kExact, 1, 15},
      {"mode 0 coarser than every cell: the largest whole-cell scale", {kSmall, kBig, kMid},
       {kMiddle}, 1, 17, 0, 12, Result::kRescaled, 1, 15},
      {"mode 0, equal whole-cell scales: the farther nearest edge", {kEast, kSmall}, {kNearWest},
       1, 18, 0, 12, Result::kRescaled, 1, 15},
      {"mode 1 finer than every native scale: the smallest native scale", {kBig, kSmall},
       {kMiddle}, 1, 10, 1, 11, Result::kRescaled, 1, 12},
      {"mode 1, equal native scales: the farther nearest edge", {kEast, kSmall}, {kNearWest}, 1,
       10, 1, 12, Result::kRescaled, 1, 12},
      {"mode 1 with the view far from the native level: the least magnified", {kBig, kSmall},
       {kMiddle}, 1, 10, 1, 10, Result::kMagnified, 1, 12},
      {"mode 2 magnified, equal levels: the farther nearest edge", {kEast, kSmall}, {kNearWest},
       1, 9, 2, 12, Result::kMagnified, 1, 12},
      {"mode 0 finer than the native scale: magnified", {kSmall}, {kMiddle}, 0, 10, 0, 12,
       Result::kMagnified, 0, 12},
      {"coarser than the cell without mode 0: none", {kSmall}, {kMiddle}, 0, 17, 1, 12,
       Result::kNone, 0, 0},
      {"points outside every cell: none", {kSmall, kBig}, {{-50000, 50000}}, 0, 12, 2, 12,
       Result::kNone, 0, 0},
      {"an empty catalogue: none", {}, {kMiddle}, -1, 12, 2, 12, Result::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    const Catalogues catalogues = CataloguesOf(c.cells);
    // The empty catalogue has no entry to take a scale from, so its row uses -1 and gets 1.0.
    // Otherwise a row with cell 1 and exponent 12 asks for 4096 times the level-0 scale of entry
    // 1.
    const double scale =
        c.scaleCell < 0 ? 1.0
                        : LevelZeroScale(catalogues.one->entries[c.scaleCell]) *
                              std::exp2(c.exponent);
    const Choice one = Choose1(catalogues, c.points, scale, c.mode, c.currentLevel);
    const Choice two = Choose2(catalogues, c.points, scale, c.mode, c.currentLevel);
    EXPECT_EQ(one.status, Expected(c.result, ChartGeneration::kFirst)) << c.what;
    EXPECT_EQ(two.status, Expected(c.result, ChartGeneration::kSecond)) << c.what;
    for (const Choice& r : {one, two}) {
      // The index and level in these rows are fillers, so only the sentinels are checked and the
      // comparisons below are skipped.
      if (c.result == Result::kNone) {
        EXPECT_EQ(r.index, kSentinelIndex) << c.what;
        EXPECT_EQ(r.scale, kSentinelScale) << c.what;
        continue;
      }
      EXPECT_EQ(r.index, c.index) << c.what;
      // The scale that comes back belongs to the level chosen, not to the request. A request of
      // 2^17 answered with level 15 returns 2^15 times the level-0 scale, a quarter of what was
      // asked. The first generation's entry serves as the reference for both results.
      EXPECT_DOUBLE_EQ(r.scale,
                       std::ldexp(LevelZeroScale(catalogues.one->entries[c.index]), c.level))
          << c.what;
    }
  }
}

// The other tests use entries made in memory by Cell1 and Cell2. This one writes the same bounds
// to a chart file, reads them back and compares, so that those tests speak for entries as the
// reader fills them.
TEST(ChartCellChoice, SecondGenerationTestCellsAreWhatTheReaderMakes) {
  std::vector<chart_fixture::Cell> cells;
  for (const Bounds& b : {kSmall, kBig, kEast, kAcross180}) {
    chart_fixture::CellRecordFields f;
    f.left = b.left;
    f.bottom = b.bottom;
    f.right = b.right;
    f.top = b.top;
    // The same 4096 stored units a side that the levels of the test cells rest on.
    f.width = 4096;
    f.height = 4096;
    cells.push_back({f, {}});
  }
  chart_fixture::Chart chart;
  chart.cells = cells;
  chart_files::InstalledCharts installed({chart_fixture::WriteChart(chart)});
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ASSERT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChartOk);
  // Stops the test here on a wrong count, because the loop below reads four entries by position.
  ASSERT_EQ(count, 4);
  int32_t i = 0;
  // Must list the bounds in the same order as the loop that wrote them, since i pairs each one
  // with the entry read at that position.
  for (const Bounds& b : {kSmall, kBig, kEast, kAcross180}) {
    const ChartCellEntry2 made = Cell2(Cell1(b));
    const ChartCellEntry2& read = table->entries[i++];
    EXPECT_EQ(read.topLevel, made.topLevel);
    EXPECT_EQ(read.width, made.width);
    EXPECT_EQ(read.height, made.height);
    EXPECT_EQ(read.right, made.right);
    EXPECT_EQ(read.fullDistance, made.fullDistance);
    EXPECT_EQ(read.baseDistance, made.baseDistance);
    EXPECT_EQ(read.shift, made.shift);
    EXPECT_EQ(read.levelSpan, made.levelSpan);
  }
}

// The refusals share one index and one scale variable that are never reset, so the single check
// after them catches a write by any of the calls.
TEST(ChartCellChoice, RefusalsAndFailuresLeaveTheOutputsAlone) {
  const Catalogues c = CataloguesOf({kSmall});
  const std::vector<ChartPoint> points{kMiddle};
  // 8192 is 2^13, between the native level 12 and the top level 15, so kSmall can be shown exactly
  // and the failures below don't come from the scale.
  const double scale = LevelZeroScale(c.one->entries[0]) * 8192;
  int32_t index = kSentinelIndex;
  double chosen = kSentinelScale;
  for (const int32_t n : {0, -1}) {
    EXPECT_EQ(SelectChartCell(c.one.get(), points.data(), n, scale, 2, 12, &index, &chosen),
              kChart1NoPoints);
    EXPECT_EQ(SelectChartCell(c.two.get(), points.data(), n, scale, 2, 12, &index, &chosen),
              kChart2NoPoints);
  }
  // The cast gives the null pointer a type, which selects the generation and so the status code
  // expected.
  EXPECT_EQ(SelectChartCell(static_cast<const CellCatalogue*>(nullptr), points.data(), 1, scale,
                            2, 12, &index, &chosen),
            kChart1MissingArgument);
  EXPECT_EQ(SelectChartCell(c.two.get(), nullptr, 1, scale, 2, 12, &index, &chosen),
            kChart2MissingArgument);
  EXPECT_EQ(SelectChartCell(c.one.get(), points.data(), 1, scale, 2, 12, nullptr, &chosen),
            kChart1MissingArgument);
  EXPECT_EQ(SelectChartCell(c.two.get(), points.data(), 1, scale, 2, 12, &index, nullptr),
            kChart2MissingArgument);
  EXPECT_EQ(index, kSentinelIndex);
  EXPECT_EQ(chosen, kSentinelScale);

  // A scale that gives no level ends the choice: the first generation finds
  // no cell, the second says why.
  for (const double bad : {0.0, -1.0, kNaN}) {
    // The catalogue and the point are the good ones from above; only the scale is bad.
    const Choice one = Choose1(c, points, bad, 2, 12);
    const Choice two = Choose2(c, points, bad, 2, 12);
    EXPECT_EQ(one.status, kChart1NoCell) << bad;
    EXPECT_EQ(two.status, kChart2CellUnusable) << bad;
    for (const Choice& r : {one, two}) {
      EXPECT_EQ(r.index, kSentinelIndex) << bad;
      EXPECT_EQ(r.scale, kSentinelScale) << bad;
    }
  }

  // A covering cell whose corner lies beyond the chart's northern limit: its
  // edge distance fails, and with it the choice.
  Catalogues north = CataloguesOf({kSmall, kSmall});
  // Only the top is moved, so the entry still covers kMiddle and the failure comes from converting
  // its corner, not from the cover test.
  north.one->entries[1].top = 15433199;
  north.two->entries[1].top = 15433199;
  const Choice one = Choose1(north, points, scale, 2, 12);
  const Choice two = Choose2(north, points, scale, 2, 12);
  // The first generation reports the failed conversion as no cell; the second passes the
  // conversion's own status through.
  EXPECT_EQ(one.status, kChart1NoCell);
  EXPECT_EQ(two.status, kGeoLatitudeOutOfRange);
  // What the first entry gave stays written.
  EXPECT_EQ(one.index, 0);
  // A caller must therefore look at the status before using the index: here a valid-looking 0
  // stands beside a failure.
  EXPECT_EQ(two.index, 0);

  // A count beyond the table's size reads no further than the table.
  Catalogues full = CataloguesOf({kSmall});
  // Only entry 0 was made from bounds, so the rest of the table must not displace it either.
  full.one->count = 100000;
  full.two->count = 100000;
  EXPECT_EQ(Choose1(full, points, scale, 2, 12).index, 0);
  EXPECT_EQ(Choose2(full, points, scale, 2, 12).index, 0);
}

// In a cell across the meridian, x is covered from the left bound upwards or from the right bound
// downwards: 20010000 and -20010000 are inside, 19990000 and -19990000 are in neither part. The
// vertical test is unchanged.
TEST(ChartCellCover, ACellAcross180CoversBothSidesOfTheMeridian) {
  const ChartCellEntry one = Cell1(kAcross180);
  const ChartCellEntry2 two = Cell2(one);
  struct Case {
    ChartPoint point;
    int covered;
  };
  // The bounds themselves count as covered, and y values of 100001 and -1 miss by a single unit.
  const Case cases[] = {
      {{20010000, 50000}, 1},  {{-20010000, 50000}, 1}, {{20038300, 0}, 1},
      {{-20038300, 100000}, 1}, {{20000000, 50000}, 1}, {{-20000000, 50000}, 1},
      {{0, 50000}, 0},          {{19990000, 50000}, 0}, {{-19990000, 50000}, 0},
      {{20010000, 100001}, 0},  {{20010000, -1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellCoversPoint(&one, c.point.x, c.point.y), c.covered) << c.point.x;
    EXPECT_EQ(CellCoversPoint(&two, c.point.x, c.point.y), c.covered) << c.point.x;
  }
  const ChartCellEntry plain = Cell1(kSmall);
  EXPECT_EQ(CellCoversPoint(&plain, 0, 0), 1);
  EXPECT_EQ(CellCoversPoint(&plain, 100000, 100000), 1);
  EXPECT_EQ(CellCoversPoint(&plain, 100001, 100000), 0);
  // A null entry covers nothing. The answer is a plain 0, with no status to tell it from a point
  // outside.
  EXPECT_EQ(CellCoversPoint(static_cast<const ChartCellEntry*>(nullptr), 0, 0), 0);
  EXPECT_EQ(CellCoversPoint(static_cast<const ChartCellEntry2*>(nullptr), 0, 0), 0);
}

// The result is the distance to the nearest edge. In the first row the east edge is 50000 units
// away; with about 20038297 units to 180°, that is 0.449 degrees or 26.95 minutes, one mile each.
// At 45° N the east edge is 33397 units away, 18 minutes, and the parallel shortens that by cos
// 45° to 12.73. At 60° S the north edge is 12 minutes away, nearer than the east edge, whose 60
// minutes shrink to 30.
TEST(ChartCellDistance, BoundaryDistancesAtThreeLatitudesAndAcross180) {
  struct Case {
    const char* what;
    Bounds cell;
    ChartPoint point;
    double miles;
  };
  // Worked by hand from the formulas (degrees through the chart projection,
  // east and west along the parallel).
  const Case cases[] = {
      {"equator: the east edge", {0, -100000, 200000, 100000}, {150000, 20000}, 26.948263743},
      {"45° N: the east edge, shortened by the parallel",
       {1113238, 5513277, 1224562, 5749695},
       {1191165, 5591388},
       12.727861109},
      {"60° S: the north edge",
       {-3339716, -8588583, -3117068, -8318540},
       {-3228392, -8362860},
       12.000008503},
      {"across 180°, west of the meridian: the west edge", kAcross180, {20030000, 50000},
       16.168535291},
      {"across 180°, east of the meridian: the east edge", kAcross180, {-20030000, 50000},
       16.168535291},
  };
  for (const Case& c : cases) {
    const ChartCellEntry one = Cell1(c.cell);
    const ChartCellEntry2 two = Cell2(one);
    // A distance is never negative, so -1 can't pass for a result.
    double d1 = -1, d2 = -1;
    EXPECT_EQ(CellBoundaryDistance(&one, &c.point, &d1), kChartOk) << c.what;
    EXPECT_EQ(CellBoundaryDistance(&two, &c.point, &d2), kChartOk) << c.what;
    EXPECT_NEAR(d1, c.miles, 1e-6) << c.what;
    EXPECT_NEAR(d2, c.miles, 1e-6) << c.what;
  }
}

// Two rows hold two bad values each and so fix the order: the point is converted first, then the
// lower-left corner, then the upper-right. In the first row the point's latitude is reported
// although the left bound is bad too.
TEST(ChartCellDistance, TheFirstFailingConversionDecidesAndTheOutputStays) {
  struct Case {
    const char* what;
    Bounds cell;
    ChartPoint point;
    ChartStatus status;
  };
  const Case cases[] = {
      {"the point before the corners", {20038301, 0, 100, 15433199}, {0, 15433199},
       kGeoLatitudeOutOfRange},
      {"the point's longitude", {0, 0, 100, 100}, {-20038301, 10}, kGeoLongitudeOutOfRange},
      {"the lower-left corner before the upper-right", {20038301, 0, 100, 15433199}, {50, 50},
       kGeoLongitudeOutOfRange},
      {"the upper-right corner", {0, 0, 100, 15433199}, {50, 50}, kGeoLatitudeOutOfRange},
  };
  for (const Case& c : cases) {
    // The entries are filled by hand, with only the four bounds set and the rest zero, so the
    // out-of-range corners reach the conversion as written.
    ChartCellEntry one{};
    one.left = c.cell.left;
    one.bottom = c.cell.bottom;
    one.right = c.cell.right;
    one.top = c.cell.top;
    ChartCellEntry2 two{};
    two.left = c.cell.left;
    two.bottom = c.cell.bottom;
    two.right = c.cell.right;
    two.top = c.cell.top;
    double d1 = -3, d2 = -3;
    EXPECT_EQ(CellBoundaryDistance(&one, &c.point, &d1), c.status) << c.what;
    EXPECT_EQ(CellBoundaryDistance(&two, &c.point, &d2), c.status) << c.what;
    EXPECT_EQ(d1, -3) << c.what;
    EXPECT_EQ(d2, -3) << c.what;
  }
  const ChartCellEntry one = Cell1(kSmall);
  const ChartPoint p{0, 0};
  double d = -3;
  // Missing arguments have a code for each generation, unlike the conversion failures above, which
  // are the same for both.
  EXPECT_EQ(CellBoundaryDistance(&one, nullptr, &d), kChart1MissingArgument);
  EXPECT_EQ(CellBoundaryDistance(static_cast<const ChartCellEntry2*>(nullptr), &p, &d),
            kChart2MissingArgument);
  EXPECT_EQ(d, -3);
}

// The nearest point comes last, so the minimum has to be replaced on the way: the nearest edges
// are 50000, 30000 and then 10000 units away.
TEST(ChartCellDistance, TheSmallestOverThePoints) {
  const ChartCellEntry one = Cell1(kSmall);
  const ChartCellEntry2 two = Cell2(one);
  const ChartPoint points[] = {kMiddle, kNearWest, {90000, 50000}};
  double nearest = 0;
  ASSERT_EQ(CellBoundaryDistance(&one, &points[2], &nearest), kChartOk);
  double d1 = -1, d2 = -1;
  EXPECT_EQ(CellMinBoundaryDistance(&one, points, 3, &d1), kChartOk);
  EXPECT_EQ(CellMinBoundaryDistance(&two, points, 3, &d2), kChartOk);
  // Exact equality holds because the minimum is one of the single-point results, not a value
  // worked out anew.
  EXPECT_EQ(d1, nearest);
  EXPECT_EQ(d2, nearest);
  // 10 km from the east edge at the equator.
  EXPECT_NEAR(nearest, 5.39, 0.01);

  d1 = d2 = -1;
  EXPECT_EQ(CellMinBoundaryDistance(&one, points, 0, &d1), kChart1NoPoints);
  EXPECT_EQ(CellMinBoundaryDistance(&two, points, -2, &d2), kChart2NoPoints);
  // Without points the output is set to 0, unlike the failures below, which leave it alone. Only
  // the status tells this 0 from a point lying on an edge.
  EXPECT_EQ(d1, 0);
  EXPECT_EQ(d2, 0);

  // The second point fails on latitude and the third would fail on longitude, so the latitude
  // status shows that the first failure ends the loop. The distance already found for kMiddle is
  // not handed out.
  const ChartPoint withBad[] = {kMiddle, {50000, 15433200}, {20038301, 0}};
  d1 = d2 = -1;
  EXPECT_EQ(CellMinBoundaryDistance(&one, withBad, 3, &d1), kGeoLatitudeOutOfRange);
  EXPECT_EQ(CellMinBoundaryDistance(&two, withBad, 3, &d2), kGeoLatitudeOutOfRange);
  EXPECT_EQ(d1, -1);
  EXPECT_EQ(d2, -1);
  EXPECT_EQ(CellMinBoundaryDistance(&one, nullptr, 1, &d1), kChart1MissingArgument);
  EXPECT_EQ(CellMinBoundaryDistance(&two, points, 1, nullptr), kChart2MissingArgument);
}

// The corners of the box mix coordinates of different points: the lower one takes x from the
// second point and y from the first.
TEST(ChartCellBox, PointsBoundingCentre) {
  const ChartPoint points[] = {{100000, -50000}, {-30000, 70000}, {40000, 10000}};
  // The points have the same type in both generations, so the generation is passed in, and it
  // selects the status codes for refusals.
  for (const ChartGeneration g : {ChartGeneration::kFirst, ChartGeneration::kSecond}) {
    ChartPoint lower{}, upper{}, centre{};
    ASSERT_EQ(PointsBoundingCentre(g, points, 3, &lower, &upper, &centre), kChartOk);
    EXPECT_EQ(lower.x, -30000);
    EXPECT_EQ(lower.y, -50000);
    EXPECT_EQ(upper.x, 100000);
    EXPECT_EQ(upper.y, 70000);
    ChartPoint mid{};
    ASSERT_EQ(ChartMidpoint(&upper, &lower, &mid), kChartOk);
    EXPECT_EQ(centre.x, mid.x);
    EXPECT_EQ(centre.y, mid.y);
    // Halfway between -30000 and 100000 is 35000, and between -50000 and 70000 is 10000; the
    // centre may be up to two units off.
    EXPECT_NEAR(centre.x, 35000, 2);
    EXPECT_NEAR(centre.y, 10000, 2);
  }
  // Across the 180° meridian the centre lies on it.
  const ChartPoint across[] = {{20000000, 0}, {-20000000, 0}};
  ChartPoint lower{}, upper{}, centre{};
  ASSERT_EQ(PointsBoundingCentre(ChartGeneration::kSecond, across, 2, &lower, &upper, &centre),
            kChartOk);
  // The plain average of the two x values would be 0, on the opposite side of the globe. The
  // centre is given on the positive side of the meridian.
  EXPECT_EQ(centre.x, 20038296);
  EXPECT_EQ(centre.y, 0);

  const ChartPoint beyond[] = {{0, 0}, {0, 15433199}};
  EXPECT_EQ(PointsBoundingCentre(ChartGeneration::kFirst, beyond, 2, &lower, &upper, &centre),
            kGeoLatitudeOutOfRange);
  // The box is written before the centre is worked out, so a failing call can leave new corners
  // behind.
  EXPECT_EQ(upper.y, 15433199);
  EXPECT_EQ(PointsBoundingCentre(ChartGeneration::kFirst, points, 0, &lower, &upper, &centre),
            kChart1NoPoints);
  EXPECT_EQ(PointsBoundingCentre(ChartGeneration::kSecond, points, -1, &lower, &upper, &centre),
            kChart2NoPoints);
  EXPECT_EQ(PointsBoundingCentre(ChartGeneration::kSecond, points, 3, &lower, nullptr, &centre),
            kChart2MissingArgument);
  EXPECT_EQ(PointsBoundingCentre(ChartGeneration::kFirst, nullptr, 3, &lower, &upper, &centre),
            kChart1MissingArgument);
}

}  // namespace cell_choice_test
