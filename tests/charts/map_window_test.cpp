// The level and view window of a map context in both generations: resets,
// levels for scales, the setting of a level, the window placed around a
// point, its grid and the point-in-window test, and the object decoder's
// view of it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "chart_cells.h"

using namespace charts::kernel;

namespace map_window_test {

using chart_cells::Bounds;
using chart_cells::Cell1;
using chart_cells::Cell2;
using chart_cells::LevelZeroScale;

// 100 km a side near 9° N: extent 2^24 cell units, top level 15, limit 15.
constexpr Bounds kPlain{1000000, 1000000, 1100000, 1100000};
// Just west of 180° E to just east of 180° W.
constexpr Bounds kAcross180{20000000, -1000000, -20000000, 1000000};
constexpr int32_t kExtent = 1 << 24;
// The step that window origins snap to; a kExtent cell is 16 blocks wide.
constexpr int32_t kBlock = 1 << 20;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each context is first filled with 0xAB bytes, so a cleared field can be told from one the reset
// left alone. The resets run one after another, and after most of them a field of a part not yet
// reset must still hold the pattern.
TEST(MapWindowReset, ClearsEachPartAndKeepsWhatItShould) {
  MapContext one;
  std::memset(&one, 0xAB, sizeof one);
  ASSERT_EQ(ResetMapCell(&one), kChartOk);
  EXPECT_EQ(one.cell.cell, -1);
  EXPECT_EQ(one.cell.file, 0xABABABABu);  // the chart the context belongs to
  EXPECT_EQ(one.cell.extent, 0);
  EXPECT_EQ(one.cell.top, 0);
  EXPECT_EQ(one.cell.baseDistance, 0.0);
  EXPECT_EQ(one.cell.shift, 0);
  EXPECT_EQ(one.level.levelBlock, static_cast<int32_t>(0xABABABAB));
  ASSERT_EQ(ResetMapLevel(&one), kChartOk);
  EXPECT_EQ(one.level.level, 0);
  // The factor goes back to 1, not 0, because the first generation's cell to pixel conversion
  // refuses a factor of 0.
  EXPECT_EQ(one.level.levelFactor, 1.0);
  EXPECT_EQ(one.level.viewWidth, 0);
  EXPECT_EQ(one.level.rightDegrees, 0.0);
  EXPECT_EQ(one.window.originX, static_cast<int32_t>(0xABABABAB));
  ASSERT_EQ(ResetMapWindow(&one), kChartOk);
  EXPECT_EQ(one.window.originX, 0);
  EXPECT_EQ(one.window.displayScale, 0.0);
  EXPECT_EQ(one.window.minuteLength, 0.0);

  auto two = std::make_unique<MapContext2>();
  std::memset(two.get(), 0xAB, sizeof *two);
  ASSERT_EQ(ResetMapCell(two.get()), kChartOk);
  // Unlike the first generation, which keeps its file, the second drops it to all ones together
  // with the cell.
  EXPECT_EQ(two->cell.file, 0xFFFFFFFFu);
  EXPECT_EQ(two->cell.cell, -1);
  EXPECT_EQ(two->cell.word1, 0);
  EXPECT_EQ(two->cell.position4, 0u);
  EXPECT_EQ(two->cell.height, 0);
  // Only part of the walk is cleared: the layer count and counter go to 0, while the next layer
  // position, the class switches and the record position stay as they were.
  EXPECT_EQ(two->walk.layerCount, 0);
  EXPECT_EQ(two->walk.layerCounter, 0);
  EXPECT_EQ(two->walk.nextLayerPosition, 0xABABABABu);
  EXPECT_EQ(two->walk.classSwitches[3], 0xABABABABu);
  EXPECT_EQ(two->record.position, 0xABABABABu);
  ASSERT_EQ(ResetMapLevel(two.get()), kChartOk);
  EXPECT_EQ(two->level.levelFactor, 1.0);
  EXPECT_EQ(two->level.viewHeight, 0);
  ASSERT_EQ(ResetMapWindow(two.get()), kChartOk);
  EXPECT_EQ(two->window.viewTop, 0);
  EXPECT_EQ(two->window.gridStep, 0.0);
  // The scale index belongs to the chart view, so ResetMapWindow leaves it and
  // ResetChartViewWindow clears it. The pixel width survives both.
  EXPECT_EQ(two->scaleIndex, static_cast<int32_t>(0xABABABAB));
  ASSERT_EQ(ResetChartViewWindow(two.get()), kChartOk);
  EXPECT_EQ(two->scaleIndex, 0);
  EXPECT_EQ(two->view.levelDifference, 0);
  EXPECT_EQ(two->view.height, 0);
  EXPECT_EQ(two->pixelWidth, static_cast<int32_t>(0xABABABAB));

  // The casts pick the overload, since a bare nullptr would fit both generations.
  EXPECT_EQ(ResetMapCell(static_cast<MapContext*>(nullptr)), kChart1MissingArgument);
  EXPECT_EQ(ResetMapLevel(static_cast<MapContext*>(nullptr)), kChart1MissingArgument);
  EXPECT_EQ(ResetMapWindow(static_cast<MapContext*>(nullptr)), kChart1MissingArgument);
  EXPECT_EQ(ResetMapCell(static_cast<MapContext2*>(nullptr)), kChart2MissingArgument);
  EXPECT_EQ(ResetMapLevel(static_cast<MapContext2*>(nullptr)), kChart2MissingArgument);
  EXPECT_EQ(ResetMapWindow(static_cast<MapContext2*>(nullptr)), kChart2MissingArgument);
  EXPECT_EQ(ResetChartViewWindow(nullptr), kChart2MissingArgument);
}

// Pixels below 512 are raised to 512 before the factor is applied: 300 at factor 4 gives 512 * 4 =
// 2048, and 0 at factor 0.5 gives 256. The product is truncated, not rounded.
TEST(MapWindowLevel, ViewSizeIsTheLevelFactorTimesAtLeast512Pixels) {
  MapContext one = chart_cells::Map1(Cell1(kPlain));
  auto two = chart_cells::Map2(Cell2(one.cell));
  one.level.levelFactor = 4;
  two->level.levelFactor = 0.5;
  ASSERT_EQ(SetMapViewSize(&one, 300, 1024), kChartOk);
  EXPECT_EQ(one.level.viewWidth, 2048);
  EXPECT_EQ(one.level.viewHeight, 4096);
  ASSERT_EQ(SetMapViewSize(two.get(), 1025, 0), kChartOk);
  EXPECT_EQ(two->level.viewWidth, 512);  // 512.5 truncated
  EXPECT_EQ(two->level.viewHeight, 256);
  EXPECT_EQ(SetMapViewSize(static_cast<MapContext*>(nullptr), 1, 1), kChart1MissingArgument);
  EXPECT_EQ(SetMapViewSize(static_cast<MapContext2*>(nullptr), 1, 1), kChart2MissingArgument);
}

// The level is the rounded power of two between the scale and that of level 0, so 12.49 gives 12
// and 12.51 gives 13. A level outside 0 to 15 is still written, with a warning, and it is up to
// the caller to deal with it.
TEST(MapWindowLevel, LevelForScaleRoundsTheBinaryExponentAndWarnsOutOfRange) {
  const MapContext one = chart_cells::Map1(Cell1(kPlain));
  const auto two = chart_cells::Map2(Cell2(one.cell));
  const double zero = LevelZeroScale(one.cell);
  struct Case {
    double exponent;
    int32_t level;
    ChartStatus first, second;
  };
  const Case cases[] = {
      {12, 12, kChartOk, kChartOk},
      {15, 15, kChartOk, kChartOk},
      {12.49, 12, kChartOk, kChartOk},
      {12.51, 13, kChartOk, kChartOk},
      {0, 0, kChartOk, kChartOk},
      {16, 16, kChart1LevelAboveLimit, kChart2LevelAboveLimit},
      {-2, -2, kChart1LevelBelowZero, kChart2LevelBelowZero},
      {-0.6, -1, kChart1LevelBelowZero, kChart2LevelBelowZero},
  };
  for (const Case& c : cases) {
    const double scale = zero * std::exp2(c.exponent);
    // No case expects 99, so a call that failed to write the level would show.
    int32_t level = 99;
    EXPECT_EQ(LevelForScale(&one, scale, &level), c.first) << c.exponent;
    EXPECT_EQ(level, c.level) << c.exponent;
    level = 99;
    EXPECT_EQ(LevelForScale(two.get(), scale, &level), c.second) << c.exponent;
    EXPECT_EQ(level, c.level) << c.exponent;
  }
}

TEST(MapWindowLevel, AScaleOrCellWithoutSizeGivesNoLevelAndLeavesItAlone) {
  MapContext one = chart_cells::Map1(Cell1(kPlain));
  auto two = chart_cells::Map2(Cell2(one.cell));
  // NaN needs care in a check for usable scales: every ordered comparison with it is false, so a
  // test for scale <= 0 alone would let it through.
  for (const double scale : {0.0, -1.5, kNaN, kInf, -kInf}) {
    int32_t level = 99;
    EXPECT_EQ(LevelForScale(&one, scale, &level), kChart1CellUnusable) << scale;
    EXPECT_EQ(LevelForScale(two.get(), scale, &level), kChart2CellUnusable) << scale;
    EXPECT_EQ(level, 99) << scale;
  }
  // The scale of 1.0 used below is sound, so the refusal can only come from the cell's base
  // distance.
  for (const double base : {0.0, -3.0, kNaN}) {
    one.cell.baseDistance = base;
    two->cell.baseDistance = base;
    int32_t level = 99;
    EXPECT_EQ(LevelForScale(&one, 1.0, &level), kChart1CellUnusable) << base;
    EXPECT_EQ(LevelForScale(two.get(), 1.0, &level), kChart2CellUnusable) << base;
    EXPECT_EQ(level, 99) << base;
  }
  int32_t level = 0;
  EXPECT_EQ(LevelForScale(static_cast<MapContext*>(nullptr), 1.0, &level),
            kChart1MissingArgument);
  EXPECT_EQ(LevelForScale(two.get(), 1.0, nullptr), kChart2MissingArgument);
}

TEST(MapWindowLevel, SetMapLevelInBothGenerations) {
  struct Case {
    const char* what;
    int32_t level, width, height;
    int32_t setLevel, viewWidth, viewHeight;
    ChartStatus first, second;
  };
  // The pixel sizes pass through several steps. A 0 becomes 512 before rounding, while 100 rounds
  // to 0 and stays there. 600 is 2.34 times 256 and rounds to 512. The result is then scaled by
  // 2^level, so 768 pixels at level -1 are 384 cell units. At the top level the sizes are ignored
  // and the view is the cell.
  const Case cases[] = {
      {"the top level: the whole cell in a square view", 15, 768, 600, 15, kExtent, kExtent,
       kChartOk, kChartOk},
      {"above the top level: the top level, warned", 16, 768, 600, 15, kExtent, kExtent,
       kChart1LevelAboveLimit, kChart2LevelAboveLimit},
      {"pixels round to multiples of 256", 12, 768, 600, 12, 768 << 12, 512 << 12, kChartOk,
       kChartOk},
      {"width 0 counts as 512, 100 rounds to 0", 10, 0, 100, 10, 512 << 10, 0, kChartOk,
       kChartOk},
      {"below zero: magnified, warned", -1, 768, 512, -1, 384, 256, kChart1LevelBelowZero,
       kChart2LevelBelowZero},
  };
  const ChartCellEntry cell = Cell1(kPlain);
  for (const Case& c : cases) {
    MapContext one = chart_cells::Map1(cell);
    auto two = chart_cells::Map2(Cell2(cell));
    EXPECT_EQ(SetMapLevel(&one, c.level, c.width, c.height), c.first) << c.what;
    EXPECT_EQ(SetMapLevel(two.get(), c.level, c.width, c.height), c.second) << c.what;
    // Both generations share the MapLevel type, so one set of expectations serves for both.
    for (const MapLevel& l : {one.level, two->level}) {
      EXPECT_EQ(l.level, c.setLevel) << c.what;
      EXPECT_EQ(l.levelFactor, std::exp2(c.setLevel)) << c.what;
      EXPECT_EQ(l.viewWidth, c.viewWidth) << c.what;
      EXPECT_EQ(l.viewHeight, c.viewHeight) << c.what;
      // The block stays the same at each level tried, even where the view is smaller than one
      // block.
      EXPECT_EQ(l.levelBlock, kBlock) << c.what;
      EXPECT_DOUBLE_EQ(l.xMetresPerUnit, 100000.0 / kExtent) << c.what;
      EXPECT_DOUBLE_EQ(l.yMetresPerUnit, 100000.0 / kExtent) << c.what;
      // Degrees are the chart x times a fixed factor, so the left edge at 1000000 lies near 8.98°
      // E.
      EXPECT_DOUBLE_EQ(l.leftDegrees, 1000000 * 8.982799339438e-6) << c.what;
      EXPECT_DOUBLE_EQ(l.rightDegrees, 1100000 * 8.982799339438e-6) << c.what;
      EXPECT_DOUBLE_EQ(l.degreesPerUnit, 100000.0 / kExtent * 8.982799339438e-6) << c.what;
    }
  }
}

TEST(MapWindowLevel, SetMapLevelSizesOddCellsAndRefusesEmptyOnes) {
  // Second generation: the metres per cell unit come from width and height.
  ChartCellEntry2 tall = Cell2(Cell1(kPlain));
  // Twice the units over the same 100000 metres halves the metres per unit in y. A cell sized by
  // its width alone would give the wrong value here.
  tall.height = 2 * kExtent;
  auto two = chart_cells::Map2(tall);
  EXPECT_EQ(SetMapLevel(two.get(), 12, 512, 512), kChartOk);
  EXPECT_DOUBLE_EQ(two->level.yMetresPerUnit, 100000.0 / (2.0 * kExtent));
  // Across the 180° meridian the span is taken through the wrap: 76600 m.
  MapContext across = chart_cells::Map1(Cell1(kAcross180));
  EXPECT_EQ(SetMapLevel(&across, 12, 512, 512), kChartOk);
  EXPECT_DOUBLE_EQ(across.level.xMetresPerUnit, 76600.0 / kExtent);
  // A top level beyond shift + span: the level is set, warned.
  MapContext deep = chart_cells::Map1(Cell1(kPlain, 1 << 17));
  ASSERT_EQ(deep.cell.topLevel, 20);
  // Level 19 is still below this cell's top level of 20, so it is kept as asked and only warned
  // about. A level above the top level is replaced by the top level instead.
  EXPECT_EQ(SetMapLevel(&deep, 19, 512, 512), kChart1LevelAboveLimit);
  EXPECT_EQ(deep.level.level, 19);
  EXPECT_EQ(deep.level.viewWidth, 512 << 19);

  MapContext empty = chart_cells::Map1(Cell1(kPlain));
  empty.cell.extent = 0;
  // 77 marks the old level: a refused call must leave it in place. In the second generation a zero
  // width or a zero height is each enough for a refusal.
  empty.level.level = 77;
  EXPECT_EQ(SetMapLevel(&empty, 12, 512, 512), kChart1CellUnusable);
  EXPECT_EQ(empty.level.level, 77);
  for (const bool noWidth : {true, false}) {
    auto flat = chart_cells::Map2(Cell2(Cell1(kPlain)));
    (noWidth ? flat->cell.width : flat->cell.height) = 0;
    flat->level.level = 77;
    EXPECT_EQ(SetMapLevel(flat.get(), 12, 512, 512), kChart2CellUnusable);
    EXPECT_EQ(flat->level.level, 77);
  }
  EXPECT_EQ(SetMapLevel(static_cast<MapContext2*>(nullptr), 1, 1, 1), kChart2MissingArgument);
}

TEST(MapWindowPlace, PlaceWindowAxisSnapsClampsAndKeepsTheTopLevelAtZero) {
  struct Case {
    const char* what;
    int32_t level, centre, maxOrigin;
    int32_t origin;
    bool clamped;
  };
  // The origin is the centre less half the view, then snapped to a block if the view is at least
  // one block, then kept within 0 and the maximum. At level 11 the view is 2^20, so 3000000 gives
  // 2475712, or 2.36 blocks, and snaps to 2 blocks, 2097152. Centre 3145728 gives exactly 2.5
  // blocks and also goes down to 2.
  const Case cases[] = {
      {"a view below one block is not snapped", 10, 3000000, kExtent, 2737856, false},
      {"a view of one block snaps down", 11, 3000000, kExtent, 2097152, false},
      {"past half a block it snaps up", 11, 3200000, kExtent, 3145728, false},
      {"exactly half a block snaps down", 11, 3145728, kExtent, 2097152, false},
      {"the top level starts at 0", 15, 3000000, kExtent, 0, true},
      {"an origin below 0 is 0", 10, 100, kExtent, 0, true},
      {"a negative origin snaps toward zero", 12, 100, kExtent, 0, false},
      {"the maximum origin itself", 12, 5242880, 4194304, 4194304, false},
      {"beyond the maximum origin", 12, 1 << 23, 4194304, 4194304, true},
  };
  for (const Case& c : cases) {
    MapContext map = chart_cells::Map1(Cell1(kPlain));
    SetMapLevel(&map, c.level, 512, 512);
    const AxisPlacement p =
        PlaceWindowAxis(map.level, map.cell.topLevel, c.centre, map.level.viewWidth, c.maxOrigin);
    EXPECT_EQ(p.origin, c.origin) << c.what;
    // The flag tells of clamping, not of snapping. At level 12 a centre of 100 gives an origin of
    // -1048476, which snaps to 0 before the limits are tested and so is not flagged. At level 10
    // nothing snaps, and the negative origin is clamped.
    EXPECT_EQ(p.clamped, c.clamped) << c.what;
  }
  // A level never set has no block to snap to.
  MapLevel unset{};
  // Only the level is filled in, so the block is 0. Snapping has to be left out then, as there is
  // nothing to divide by.
  unset.level = 12;
  const AxisPlacement p = PlaceWindowAxis(unset, 15, 5000, 4096, kExtent);
  EXPECT_EQ(p.origin, 5000 - 2048);
  EXPECT_FALSE(p.clamped);
}

TEST(MapWindowPlace, MaximumOriginsKeepTheViewInsideTheCell) {
  MapContext one = chart_cells::Map1(Cell1(kPlain));
  SetMapLevel(&one, 12, 512, 1024);
  ChartPoint m = MaxMapOrigin(one);
  // The maximum origin is the cell's size less the view's. At level 12, 512 pixels are 2^21 cell
  // units and 1024 are 2^22.
  EXPECT_EQ(m.x, kExtent - (2 << 20));
  EXPECT_EQ(m.y, kExtent - (4 << 20));
  MapContext across = chart_cells::Map1(Cell1(kAcross180));
  SetMapLevel(&across, 12, 512, 512);
  m = MaxMapOrigin(across);
  EXPECT_EQ(m.x, kExtent - (2 << 20));
  // A view larger than the cell: 0.
  SetMapLevel(&one, 14, 2048, 512);
  // 2048 pixels at level 14 are 2^25 units, twice the cell, and the difference would be negative
  // without the floor at 0.
  EXPECT_EQ(MaxMapOrigin(one).x, 0);

  ChartCellEntry2 wide = Cell2(Cell1(kPlain));
  wide.width = 3 * kExtent;
  auto two = chart_cells::Map2(wide);
  SetMapLevel(two.get(), 14, 512, 2048);
  m = MaxMapOrigin(*two);
  // The second generation takes each axis from its own size: x has 3 * 2^24 units to move in,
  // while in y the view of 2^25 is larger than the height of 2^24.
  EXPECT_EQ(m.x, 3 * kExtent - (512 << 14));
  EXPECT_EQ(m.y, 0);
}

TEST(MapWindowPlace, CentreMapContextPlacesTheWindowInBothGenerations) {
  MapContext one = chart_cells::Map1(Cell1(kPlain));
  auto two = chart_cells::Map2(Cell2(one.cell));
  ASSERT_EQ(SetMapLevel(&one, 12, 512, 512), kChartOk);
  ASSERT_EQ(SetMapLevel(two.get(), 12, 512, 512), kChartOk);
  // The view at level 12 is 2^21 units, so the origin is 2^23 - 2^20 = 7340032. That is exactly 7
  // blocks, so snapping moves nothing and the window stays truly centred.
  const ChartPoint middle{1 << 23, 1 << 23};
  int32_t centred1 = -1, centred2 = -1;
  ASSERT_EQ(CentreMapContext(&one, &middle, 10, &centred1), kChartOk);
  ASSERT_EQ(CentreMapContext(two.get(), &middle, 10, &centred2), kChartOk);
  EXPECT_EQ(centred1, 1);
  EXPECT_EQ(centred2, 1);
  const double scale = 4096 * one.cell.baseDistance / 3704.54;
  // The lambda takes auto because the two generations have different window types with these
  // fields in common.
  const auto check = [&](const auto& w) {
    EXPECT_EQ(w.originX, 7340032);
    EXPECT_EQ(w.originY, 7340032);
    EXPECT_EQ(w.centreX, 1 << 23);
    EXPECT_EQ(w.centreY, 1 << 23);
    // 10 pixels of 4096 cell units inside the view.
    EXPECT_EQ(w.innerLowerLeftX, 7340032 + 40960);
    EXPECT_EQ(w.innerLowerLeftY, 7340032 + 40960);
    EXPECT_EQ(w.innerUpperRightX, 7340032 + (2 << 20) - 40960);
    EXPECT_EQ(w.innerUpperRightY, 7340032 + (2 << 20) - 40960);
    EXPECT_DOUBLE_EQ(w.displayScale, scale);
    // A scale of 3.34: the grid of 1 minute around 9°27' N, 9°25' E.
    EXPECT_EQ(w.gridStep, 1.0);
    // Grid origins are in minutes: 9°27' is 9 * 60 + 27 = 567.
    EXPECT_EQ(w.gridOriginLatitude, 567.0);
    EXPECT_EQ(w.gridOriginLongitude, 565.0);
    EXPECT_EQ(w.minuteLength, 0.9886);
  };
  check(one.window);
  check(two->window);
  // The second generation keeps the inner corners in chart coordinates.
  EXPECT_EQ(two->window.viewLeft, 1043994);
  EXPECT_EQ(two->window.viewBottom, 1043994);
  EXPECT_EQ(two->window.viewRight, 1056006);
  EXPECT_EQ(two->window.viewTop, 1056006);
}

TEST(MapWindowPlace, TheTopLevelAndPointsBeyondTheCell) {
  for (const int32_t level : {15, 12}) {
    MapContext one = chart_cells::Map1(Cell1(kPlain));
    auto two = chart_cells::Map2(Cell2(one.cell));
    SetMapLevel(&one, level, 768, 768);
    SetMapLevel(two.get(), level, 768, 768);
    const bool top = level == 15;
    // At the top level the whole cell shows from 0; past the cell's size the
    // window is placed all the same, at the maximum origin.
    const ChartPoint point{top ? 1 << 23 : kExtent + 1, top ? 1 << 23 : 1 << 23};
    int32_t centred1 = -1, centred2 = -1;
    EXPECT_EQ(CentreMapContext(&one, &point, 0, &centred1), top ? kChartOk : kChart1OutsideCell);
    EXPECT_EQ(CentreMapContext(two.get(), &point, 0, &centred2),
              top ? kChartOk : kChart2OutsideCell);
    // The flag is 0 in both cases though only one is a warning: at the top level the origin is
    // fixed at 0, and beyond the cell it is held at the maximum.
    EXPECT_EQ(centred1, 0);
    EXPECT_EQ(centred2, 0);
    // 768 pixels at level 12 are three blocks, so the furthest origin is three blocks short of the
    // cell's right edge.
    const int32_t maxX = top ? 0 : kExtent - 3 * (1 << 20);
    EXPECT_EQ(one.window.originX, maxX);
    EXPECT_EQ(two->window.originX, maxX);
    if (top) {
      EXPECT_EQ(one.window.originY, 0);
      EXPECT_EQ(two->window.originY, 0);
      EXPECT_EQ(two->window.viewRight, kPlain.right);
      EXPECT_EQ(two->window.viewTop, kPlain.top);
    }
  }
  MapContext one = chart_cells::Map1(Cell1(kPlain));
  const ChartPoint p{0, 0};
  int32_t centred = 0;
  EXPECT_EQ(CentreMapContext(&one, nullptr, 0, &centred), kChart1MissingArgument);
  EXPECT_EQ(CentreMapContext(&one, &p, 0, nullptr), kChart1MissingArgument);
  EXPECT_EQ(CentreMapContext(static_cast<MapContext2*>(nullptr), &p, 0, &centred),
            kChart2MissingArgument);
}

TEST(MapWindowGrid, TheGridCentreAndTheWindowAcross180) {
  struct Case {
    ChartPoint lower, upper, centre;
  };
  // With the left corner greater than the right, the middle must be taken through the wrap; a
  // plain mean of 20000000 and -20000000 would be 0, half a world away. In y, the half between -1
  // and 0 goes toward zero.
  const Case cases[] = {
      {{20000000, -10}, {-20000000, 10}, {20038299, 0}},
      {{-10, 100}, {10, 300}, {0, 200}},
      {{100, -300}, {300, -100}, {200, -200}},
      {{-300, -1}, {-100, 0}, {-200, 0}},
      {{0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    const ChartPoint centre = MapWindowCentre(c.lower, c.upper);
    EXPECT_EQ(centre.x, c.centre.x) << c.lower.x << " " << c.upper.x;
    EXPECT_EQ(centre.y, c.centre.y) << c.lower.y << " " << c.upper.y;
  }
  // Second generation: from the kept corners.
  auto two = chart_cells::Map2(Cell2(Cell1(kPlain)));
  two->window.viewLeft = 20000000;
  two->window.viewRight = -20000000;
  two->window.viewBottom = -10;
  two->window.viewTop = 10;
  two->window.displayScale = 1.5;
  ASSERT_EQ(UpdateMapGrid(two.get()), kChartOk);
  EXPECT_EQ(two->window.gridStep, 0.5);
  // 180° in minutes, 180 * 60.
  EXPECT_EQ(two->window.gridOriginLongitude, 10800.0);
  EXPECT_EQ(two->window.gridOriginLatitude, 0.0);
  EXPECT_EQ(two->window.minuteLength, 1.0015);
  // First generation: converted from the inner corners of a cell across
  // 180°, its corners at 20000000 and, wrapped, -20000000.
  MapContext one = chart_cells::Map1(Cell1(kAcross180));
  // The level has to be set first, since the inner corners are in cell units and need the metres
  // per unit to become chart coordinates.
  ASSERT_EQ(SetMapLevel(&one, 15, 512, 512), kChartOk);
  one.window.innerUpperRightX = kExtent;
  one.window.innerUpperRightY = kExtent;
  one.window.displayScale = 1.5;
  ASSERT_EQ(UpdateMapGrid(&one), kChartOk);
  EXPECT_EQ(one.window.gridOriginLongitude, 10800.0);
  EXPECT_EQ(one.window.gridOriginLatitude, 0.0);
  // A centre beyond the chart's northern limit cannot be placed.
  two->window.viewBottom = 15433190;
  two->window.viewTop = 15433210;
  // The middle of the two corners is 15433200. The status of the failed conversion to latitude is
  // passed on as it is, not turned into a second generation one.
  EXPECT_EQ(UpdateMapGrid(two.get()), kGeoLatitudeOutOfRange);
  EXPECT_EQ(UpdateMapGrid(static_cast<MapContext*>(nullptr)), kChart1MissingArgument);
}

TEST(MapWindowGrid, GridStepForEveryExponent) {
  // One step for each exponent from -3 to 16, so exponent e is at index e + 3.
  const double steps[] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                          60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};
  for (int e = -3; e <= 16; ++e) {
    // Inside the exponent's octave, away from its edges: truncation goes
    // toward zero.
    const double scale = std::ldexp(e < 0 ? 0.75 : 1.5, e);
    EXPECT_EQ(GridStepForScale(scale), steps[e + 3]) << e;
  }
  struct Case {
    double scale, step;
  };
  // Exponents beyond either end take the step at that end: 200000 has exponent 17 and gets 2400,
  // and 0.001 gets 0.1. The sign is ignored, so -1.5 acts as 1.5. Infinity does not count as a
  // very large scale but gets the smallest step, as 0 and NaN do.
  const Case cases[] = {
      {1.5, 0.5},  {0.3, 0.2},   {200000, 2400}, {1e9, 2400}, {0.001, 0.1},
      {-1.5, 0.5}, {0, 0.1},     {1e-300, 0.1},  {kNaN, 0.1}, {kInf, 0.1},
      {-kInf, 0.1}, {1.0, 0.5},
  };
  for (const Case& c : cases) EXPECT_EQ(GridStepForScale(c.scale), c.step) << c.scale;
}

TEST(MapWindowGrid, IsPointInMapWindowIncludesTheInnerCorners) {
  MapContext one{};
  auto two = std::make_unique<MapContext2>();
  *two = MapContext2{};
  // The inner corners are the only fields filled in, so the test needs neither a cell nor a level.
  one.window.innerLowerLeftX = two->window.innerLowerLeftX = 100;
  one.window.innerLowerLeftY = two->window.innerLowerLeftY = 200;
  one.window.innerUpperRightX = two->window.innerUpperRightX = 300;
  one.window.innerUpperRightY = two->window.innerUpperRightY = 400;
  struct Case {
    ChartPoint point;
    int32_t margin, inside;
  };
  // A margin shrinks the window on each side, and its edges still count as inside. With 10 the
  // window runs from 110 to 290 and from 210 to 390, so x = 110 is in and y = 391 is out.
  const Case cases[] = {
      {{100, 200}, 0, 1}, {{300, 400}, 0, 1},  {{99, 200}, 0, 0},   {{300, 401}, 0, 0},
      {{200, 300}, 0, 1}, {{110, 210}, 10, 1}, {{109, 210}, 10, 0}, {{290, 391}, 10, 0},
  };
  for (const Case& c : cases) {
    int32_t inside = -1;
    EXPECT_EQ(IsPointInMapWindow(&one, &c.point, c.margin, &inside), kChartOk);
    EXPECT_EQ(inside, c.inside) << c.point.x << "," << c.point.y;
    inside = -1;
    EXPECT_EQ(IsPointInMapWindow(two.get(), &c.point, c.margin, &inside), kChartOk);
    EXPECT_EQ(inside, c.inside) << c.point.x << "," << c.point.y;
  }
  const ChartPoint p{200, 300};
  int32_t inside = 5;
  EXPECT_EQ(IsPointInMapWindow(static_cast<MapContext*>(nullptr), &p, 0, &inside),
            kChart1MissingArgument);
  // A missing context or point still writes 0 to the result, so a caller that ignores the status
  // reads "not inside" and not an old value.
  EXPECT_EQ(inside, 0);
  inside = 5;
  EXPECT_EQ(IsPointInMapWindow(two.get(), nullptr, 0, &inside), kChart2MissingArgument);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(IsPointInMapWindow(&one, &p, 0, nullptr), kChart1MissingArgument);
}

TEST(MapWindowChartView, ScaleIndexAndViewInStoredUnits) {
  struct Case {
    double scale;
    int32_t index;
  };
  // The index is the rounded binary logarithm plus 3, not below 0. 1.5 has 0.585, which rounds to
  // 1 and gives 4; 1.3 has 0.379 and gives 3; 1000 has 9.97 and gives 13. The grid step truncates
  // the same logarithm, so the two can differ for one scale.
  const Case cases[] = {
      {1.5, 4},  {1.3, 3}, {0.125, 0}, {8.0, 6},    {1000, 13},
      {0.0, 0},  {-2, 0},  {kNaN, 0},  {kInf, 0},   {1e-300, 0},
  };
  auto two = chart_cells::Map2(Cell2(Cell1(kPlain)));
  two->level.level = 10;
  two->level.viewWidth = 768 << 10;
  two->level.viewHeight = 512 << 10;
  // The view is kept in units of 4096 cell units: 3 * 4096 + 100 gives 3, and the width of 768 *
  // 1024 gives 192. An origin of -4097 must go down to -2, where a division would give -1.
  two->window.originX = 3 * 4096 + 100;
  two->window.originY = -4097;
  for (const Case& c : cases) {
    two->window.displayScale = c.scale;
    ASSERT_EQ(SetChartViewWindow(two.get()), kChartOk);
    EXPECT_EQ(two->scaleIndex, c.index) << c.scale;
  }
  EXPECT_EQ(two->view.levelDifference, -2);
  EXPECT_EQ(two->view.x, 3);
  EXPECT_EQ(two->view.y, -2);  // arithmetic shift
  EXPECT_EQ(two->view.width, 192);
  EXPECT_EQ(two->view.height, 128);
  EXPECT_EQ(SetChartViewWindow(nullptr), kChart2MissingArgument);
}

}  // namespace map_window_test
