// The layer list: the walk with its skip records, layer fields and depth
// runs, hostile lists that must end, the depth scan, the class switches,
// the chart view's size and the depth unit conversions.

#include <gtest/gtest.h>

#include <limits>

#include "chart_files.h"

using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::EndsWithin;
using chart_files::InstalledCharts;
using chart_files::kWalkDeadline;
using chart_files::LayerOf;
using chart_files::MapOnCell;
using chart_files::OneCellChart;

namespace chart_layers_test {

using chart_fixture::kEndOfChain;

// The view rectangle of these tests, in chart coordinates.
constexpr int32_t kLeft = 1000, kBottom = 1000, kRight = 2000, kTop = 2000;

MapContext2 ViewOnCell() {
  return MapOnCell(0, kLeft, kBottom, kRight, kTop);
}

// Every layer class the walk hands out until its end, and the final status.
struct Walk {
  std::vector<int> classes;
  ChartStatus end = 0;
};

// Passes first = true for one call only, then keeps going with the same map and layer context.
// Every status but kChartOk stops the loop, so the ordinary end of the list and an error both
// arrive in walk.end, and the caller has to check which one it got.
Walk WalkAll(MapContext2& map) {
  Walk walk;
  auto layer = std::make_unique<LayerContext>();
  for (bool first = true;; first = false) {
    const ChartStatus status = ReadNextLayer(&map, layer.get(), first);
    if (status != kChartOk) {
      walk.end = status;
      return walk;
    }
    // The next read refills the same context, so the class has to be copied out here.
    walk.classes.push_back(layer->layerClass);
  }
}

// The right edge at x = 500 is short of the view's left edge at 1000, so a skip record with this
// box jumps over its group.
const Box kLeftOfView{0, 1200, 500, 1500};
// Reaches from x = 500 to 1500 across the view's left edge at 1000: partly visible is enough for
// the group to be entered.
const Box kStraddling{500, 1200, 1500, 1500};
const Box kInside{1100, 1100, 1900, 1900};

// The first group is jumped whole, so 10 and 11 are missing. The straddling group is entered and
// gives 20, but the skip nested in it is judged by its own box and drops 21. The inside group
// gives 30, and 40 belongs to no group.
TEST(ChartLayerWalk, SkipRecordsJumpOrEnterTheirGroups) {
  InstalledCharts charts({OneCellChart({
      Skip(kLeftOfView, {LayerOf(10), LayerOf(11)}),
      Skip(kStraddling, {LayerOf(20), Skip(kLeftOfView, {LayerOf(21)})}),
      Skip(kInside, {LayerOf(30)}),
      LayerOf(40),
  })});
  MapContext2 map = ViewOnCell();
  const Walk walk = WalkAll(map);
  EXPECT_EQ(walk.classes, (std::vector<int>{20, 30, 40}));
  EXPECT_EQ(walk.end, kChart2EndOfLayers);
  // This is not the number of layers handed out: three came out and the counter stands at 4.
  EXPECT_EQ(map.walk.layerCounter, 4);
  EXPECT_EQ(map.record.source, static_cast<uint32_t>(kSourceLayers));
}

// A single call has to pass all three records, jumped and entered alike, and report the end
// without handing out a layer.
TEST(ChartLayerWalk, OnlySkipsEndTheListAtOnce) {
  InstalledCharts charts(
      {OneCellChart({Skip(kLeftOfView, {}), Skip(kInside, {}), Skip(kLeftOfView, {})})});
  MapContext2 map = ViewOnCell();
  auto layer = std::make_unique<LayerContext>();
  EXPECT_EQ(ReadNextLayer(&map, layer.get(), true), kChart2EndOfLayers);
}

TEST(ChartLayerWalk, LayerFields) {
  LayerRecordFields f;
  f.layerClass = 112;
  f.layerWord = 0xBEEF;
  f.objectsStart = 0x1234;
  f.layerValue = -7;
  f.valueA = 125;
  f.valueB = -30;
  f.unit = DepthUnit::kFathoms;
  // Class 3 appears twice with different values, and the later pair must win: 32 and 33 replace 30
  // and 31. Class 255 is the highest class code.
  f.pairs = {{3, 30, 31}, {255, 0xFFFFFFFF, 7}, {3, 32, 33}};
  InstalledCharts charts({OneCellChart({Layer(f)})});
  MapContext2 map = ViewOnCell();
  auto layer = std::make_unique<LayerContext>();
  // A leftover from an imagined earlier layer. No pair names class 9, so reading 0 there
  // afterwards shows that the table is cleared for each layer and not merely added to.
  layer->classValues[9][0] = 99;
  ASSERT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
  EXPECT_EQ(layer->layerClass, 112);
  EXPECT_EQ(layer->depthKind, kDepthKindFathoms);
  EXPECT_EQ(layer->depthRun, 0);
  EXPECT_EQ(layer->layerWord, 0xBEEF);
  EXPECT_EQ(layer->objectsStart, 0x1234);
  EXPECT_EQ(layer->layerValue, -7);
  EXPECT_EQ(layer->valueA, 125);
  EXPECT_EQ(layer->valueB, -30);
  // The raw values are tenths, so 125 gives 12.5 and -30 gives -3.0. They stay in the layer's own
  // unit: fathoms are not turned into metres here.
  EXPECT_DOUBLE_EQ(layer->valueAUnits, 12.5);
  EXPECT_DOUBLE_EQ(layer->valueBUnits, -3.0);
  EXPECT_EQ(layer->classValues[3][0], 32u);
  EXPECT_EQ(layer->classValues[3][1], 33u);
  EXPECT_EQ(layer->classValues[255][0], 0xFFFFFFFFu);
  EXPECT_EQ(layer->classValues[9][0], 0u);
  EXPECT_EQ(layer->state, 1u);
}

TEST(ChartLayerWalk, DepthKindsAndRuns) {
  InstalledCharts charts({OneCellChart({
      LayerOf(38, 0, DepthUnit::kFeet),
      LayerOf(38),
      LayerOf(35),
      LayerOf(38, 0, DepthUnit::kFathoms),
      LayerOf(183),
      LayerOf(184, 0, DepthUnit::kFeet),
  })});
  MapContext2 map = ViewOnCell();
  auto layer = std::make_unique<LayerContext>();
  struct Step {
    int depthRun;
    int depthKind;
  };
  // One row per layer above, in order. Consecutive layers of class 38 count up even when the unit
  // changes from feet to metres, class 35 drops the run to 0, and the next 38 starts again at 1.
  // Class 183 has a depth kind but no run, and 184 has neither, although its record carries feet.
  const Step steps[] = {{1, kDepthKindFeet},    {2, kDepthKindMetres}, {0, 0},
                        {1, kDepthKindFathoms}, {0, kDepthKindMetres}, {0, 0}};
  bool first = true;
  for (const Step& s : steps) {
    ASSERT_EQ(ReadNextLayer(&map, layer.get(), first), kChartOk);
    first = false;
    EXPECT_EQ(layer->depthRun, s.depthRun);
    EXPECT_EQ(layer->depthKind, s.depthKind);
  }
  // Starting again resets the run.
  ASSERT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
  EXPECT_EQ(layer->depthRun, 1);
}

TEST(ChartLayerWalk, AnotherRecordIsReadAsALayerAndTheWalkGoesOn) {
  const tBytes file = WriteChartWithLayerList(chart_files::PlainCell(), [](ChartFixtureWriter& w) {
    LayerRecordFields odd;
    odd.layerClass = 9;
    odd.valueB = 99;
    // The tag is 24 where a layer record has 18. The first call reads past this record to class
    // 10, and its 99 must not be left behind in valueB.
    w.Record(TagWord(24, LengthWidth::kByte), ChartFixtureWriter::LayerBody(odd));
    LayerRecordFields next;
    next.layerClass = 10;
    w.LayerRecord(next);
    w.Jump(kEndOfChain);
  });
  InstalledCharts charts({file});
  MapContext2 map = ViewOnCell();
  auto layer = std::make_unique<LayerContext>();
  ASSERT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
  EXPECT_EQ(layer->layerClass, 10);
  EXPECT_EQ(layer->valueB, 0);
  EXPECT_EQ(ReadNextLayer(&map, layer.get(), false), kChart2EndOfLayers);
}

TEST(ChartLayerWalk, MissingArguments) {
  MapContext2 map{};
  auto layer = std::make_unique<LayerContext>();
  // Either pointer alone being null is enough to be refused.
  EXPECT_EQ(ReadNextLayer(nullptr, layer.get(), true), kChart2MissingArgument);
  EXPECT_EQ(ReadNextLayer(&map, nullptr, true), kChart2MissingArgument);
  EXPECT_EQ(ScanChartLayers(nullptr), kChart2MissingArgument);
}

// A one-cell chart whose layer list goes round in a circle.
struct HostileList {
  const char* name;
  tBytes file;
};

std::vector<HostileList> HostileLists() {
  std::vector<HostileList> lists;
  auto chartWith = [](auto build) {
    return WriteChartWithLayerList(chart_files::PlainCell(), build);
  };
  lists.push_back({"two skips in a cycle", chartWith([](ChartFixtureWriter& w) {
                     // The second skip's position is not known yet, so the target is written as 0
                     // and patched afterwards. It is the four bytes at offset 19 of the record,
                     // and the next record begins at offset 23. The box is outside the view, so
                     // both jumps are taken.
                     const uint32_t a = w.SkipRecord(kLeftOfView, 0);
                     w.SkipRecord(kLeftOfView, a);
                     w.PatchU32(a + 19, a + 23);
                   })});
  lists.push_back({"a skip to itself", chartWith([](ChartFixtureWriter& w) {
                     const uint32_t a = w.SkipRecord(kLeftOfView, 0);
                     // The loop closes inside a single ReadNextLayer call, since no layer is ever
                     // reached that could return control to the caller.
                     w.PatchU32(a + 19, a);
                   })});
  lists.push_back({"a skip back to a layer", chartWith([](ChartFixtureWriter& w) {
                     LayerRecordFields layer;
                     layer.layerClass = 38;
                     const uint32_t a = w.LayerRecord(layer);
                     // Here each turn of the circle hands out a layer, so the loop runs through
                     // many calls. Noticing it takes state that outlives one call.
                     w.SkipRecord(kLeftOfView, a);
                   })});
  return lists;
}

TEST(ChartLayerWalk, HostileListsEnd) {
  for (const HostileList& list : HostileLists()) {
    InstalledCharts charts({list.file});
    MapContext2 map = ViewOnCell();
    const Walk walk = EndsWithin(kWalkDeadline, [&] { return WalkAll(map); });
    // A circle must be told apart from a proper end, hence kChart2Damaged and not
    // kChart2EndOfLayers.
    EXPECT_EQ(walk.end, kChart2Damaged) << list.name;
    // Never more layers than the chart could hold records.
    EXPECT_LE(walk.classes.size(), list.file.size() / 3 + 1) << list.name;
  }
}

TEST(ChartLayerWalk, ALengthPastTheFileEndsWithTheFile) {
  LayerRecordFields layer;
  layer.layerClass = 38;
  const tBytes file = WriteChartWithLayerList(chart_files::PlainCell(), [&](ChartFixtureWriter& w) {
    // Only the length is false, the body after it is complete. The layer is therefore still handed
    // out, and the following call reports the ordinary end, not damage.
    w.Header(TagWord(18, LengthWidth::kLong), 0xFFFFFF00u);
    w.Append(ChartFixtureWriter::LayerBody(layer));
  });
  InstalledCharts charts({file});
  MapContext2 map = ViewOnCell();
  const Walk walk = EndsWithin(kWalkDeadline, [&] { return WalkAll(map); });
  EXPECT_EQ(walk.classes, (std::vector<int>{38}));
  EXPECT_EQ(walk.end, kChart2EndOfLayers);
}

TEST(ChartLayerWalk, ZerosEndTheList) {
  InstalledCharts charts({tBytes(1000, 0)});
  MapContext2 map{};
  // The file is all zeros and has no cell to set the map on, so the list's position is put in by
  // hand, well inside the 1000 bytes.
  map.cell.position4 = 500;
  const Walk walk = EndsWithin(kWalkDeadline, [&] { return WalkAll(map); });
  EXPECT_TRUE(walk.classes.empty());
  EXPECT_EQ(walk.end, kChart2EndOfLayers);
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return ScanChartLayers(&map); }), kChart2EndOfLayers);
}

TEST(ChartBoxInView, OutcodesAgainstTheViewRectangle) {
  struct Case {
    const char* what;
    int32_t left, bottom, right, top;
    Box box;
    // 2 when the whole box is in the view, edges included; 0 when both corners lie beyond the same
    // side; 1 for the rest, where the box cannot be settled either way as a whole.
    int result;
  };
  // In the "diagonally outside" case one corner is left of the view and the other above it; they
  // share no side, so the answer is 1. In the first case across 180°, the right edge -20000000
  // becomes 20076600 and the box becomes 20066600..20071600, which lies between 20000000 and that
  // edge.
  const Case cases[] = {
      {"inside", 0, 0, 100, 100, {10, 10, 90, 90}, 2},
      {"on the edges", 0, 0, 100, 100, {0, 0, 100, 100}, 2},
      {"left of it", 0, 0, 100, 100, {-50, 10, -1, 90}, 0},
      {"above it", 0, 0, 100, 100, {10, 101, 90, 200}, 0},
      {"below and left", 0, 0, 100, 100, {-50, -50, -1, -1}, 0},
      {"across it", 0, 0, 100, 100, {-50, 50, 150, 60}, 1},
      {"one corner in", 0, 0, 100, 100, {50, 50, 150, 150}, 1},
      {"diagonally outside", 0, 0, 100, 100, {-50, 50, 50, 150}, 1},
      // A view across 180°: x is wrapped into 0..40076600 first.
      {"east of 180 in a view across it",
       20000000,
       0,
       -20000000,
       100,
       {-20010000, 10, -20005000, 90},
       2},
      {"west of 180 in a view across it",
       20000000,
       0,
       -20000000,
       100,
       {20010000, 10, 20020000, 90},
       2},
      {"far from a view across 180", 20000000, 0, -20000000, 100, {0, 10, 1000, 90}, 0},
  };
  for (const Case& c : cases) {
    // The check needs only the four window fields, so no chart is installed.
    MapContext2 map{};
    map.window.viewLeft = c.left;
    map.window.viewBottom = c.bottom;
    map.window.viewRight = c.right;
    map.window.viewTop = c.top;
    EXPECT_EQ(TestBoxInView(map, c.box.x1, c.box.y1, c.box.x2, c.box.y2), c.result) << c.what;
  }
}

std::vector<LayerItem> DepthLayers(std::initializer_list<int32_t> values, DepthUnit unit) {
  std::vector<LayerItem> layers;
  for (int32_t v : values) layers.push_back(LayerOf(38, v, unit));
  return layers;
}

// The newest depth comes first. In metres the repeated 20 is stored once and the fifth distinct
// value pushes out 10, while the count still includes all six layers. Conversion cuts off and does
// not round: 200 tenths of a foot are 60.96 tenths of a metre and give 60. 2000000000 tenths of a
// fathom would be 3657600000, so the result is held at the int32 maximum.
TEST(ChartScanLayers, KeepsTheLastFourDistinctDepthsInTenthsOfAMetre) {
  struct Case {
    const char* what;
    std::vector<LayerItem> layers;
    int count;
    std::vector<int32_t> depths;
  };
  std::vector<LayerItem> mixed = {LayerOf(38, 10), LayerOf(5, 99), LayerOf(38, 0)};
  LayerRecordFields unset;
  unset.layerClass = 38;
  unset.valueA = 0x7FFFFFFE;
  unset.valueB = 1;
  mixed.push_back(Layer(unset));
  // The walk would enter this group, as its box is in view, but the scan stops at the record, so
  // 70 is missing from the expected depths.
  mixed.push_back(Skip(kInside, {LayerOf(38, 70)}));
  const Case cases[] = {
      {"metres", DepthLayers({10, 20, 20, 30, 40, 50}, DepthUnit::kMetres), 6, {50, 40, 30, 20}},
      {"feet", DepthLayers({100, 200}, DepthUnit::kFeet), 2, {60, 30, kNoDepth, kNoDepth}},
      // A fathom is 1.8288 m exactly.
      {"fathoms", DepthLayers({10000, 1}, DepthUnit::kFathoms), 2, {1, 18288, kNoDepth, kNoDepth}},
      {"a depth no int32 holds",
       DepthLayers({2000000000}, DepthUnit::kFathoms),
       1,
       {std::numeric_limits<int32_t>::max(), kNoDepth, kNoDepth, kNoDepth}},
      // Other classes count, zeros are no depth, an unset value is 0, and the
      // scan stops at the first record that is not a layer.
      {"mixed", mixed, 4, {0, 10, kNoDepth, kNoDepth}},
  };
  for (const Case& c : cases) {
    InstalledCharts charts({OneCellChart(c.layers)});
    MapContext2 map = ViewOnCell();
    ASSERT_EQ(ScanChartLayers(&map), kChartOk) << c.what;
    EXPECT_EQ(map.walk.layerCount, c.count) << c.what;
    // The total goes to layerCount; the walk's own counter is left at 0.
    EXPECT_EQ(map.walk.layerCounter, 0) << c.what;
    // All four slots are compared, so those without a depth must hold kNoDepth.
    EXPECT_EQ(std::vector<int32_t>(map.walk.depthValues, map.walk.depthValues + 4), c.depths)
        << c.what;
  }
}

TEST(ChartScanLayers, AnEmptyListAndALengthThatGoesRound) {
  InstalledCharts empty({OneCellChart({})});
  MapContext2 map = ViewOnCell();
  // A scan that finds no layer at all returns the end status, while one that finds layers returns
  // kChartOk.
  EXPECT_EQ(ScanChartLayers(&map), kChart2EndOfLayers);

  // A layer whose length ends at its own header: the next record is itself.
  const tBytes file = WriteChartWithLayerList(chart_files::PlainCell(), [](ChartFixtureWriter& w) {
    // The header is six bytes, two for the tag and four for the length. 0xFFFFFFFA is 2^32 - 6, so
    // header plus length comes to 0 in 32 bits.
    w.Header(TagWord(18, LengthWidth::kLong), 0xFFFFFFFAu);
    LayerRecordFields layer;
    layer.layerClass = 38;
    layer.valueA = 5;
    w.Append(ChartFixtureWriter::LayerBody(layer));
  });
  charts::glue::SetChartFileBuffers({file});
  // The map was set up on the empty chart, so it is made anew for the buffers just put in.
  map = ViewOnCell();
  EXPECT_EQ(EndsWithin(kWalkDeadline, [&] { return ScanChartLayers(&map); }), kChart2Damaged);
}

TEST(ChartClassSwitches, EnableAllAndAsk) {
  MapContext2 map{};
  EXPECT_EQ(IsObjectClassEnabled(&map, 38), 0u);
  EXPECT_EQ(EnableAllObjectClasses(&map), kChartOk);
  // 31 and 32 lie on either side of the border between the first two switch words; 1 and 255 are
  // the ends of the valid range.
  for (int c : {1, 31, 32, 38, 255}) EXPECT_EQ(IsObjectClassEnabled(&map, c), 1u) << c;
  // Each word holds 32 classes: 38 is word 1, bit 6. Its neighbour 39 is bit 7 of the same word
  // and must stay on.
  map.walk.classSwitches[1] &= ~(1u << 6);
  EXPECT_EQ(IsObjectClassEnabled(&map, 38), 0u);
  EXPECT_EQ(IsObjectClassEnabled(&map, 39), 1u);
  // The answer and the error share one return value, so a caller should compare with 1 and not
  // just test for nonzero.
  EXPECT_EQ(IsObjectClassEnabled(&map, 0), kChart2BadClassCode);
  EXPECT_EQ(IsObjectClassEnabled(&map, 256), kChart2BadClassCode);
  // Class 0 is bad as well, so this also fixes the order: the null map is reported first.
  EXPECT_EQ(IsObjectClassEnabled(nullptr, 0), kChart2MissingArgument);
  EXPECT_EQ(EnableAllObjectClasses(nullptr), kChart2MissingArgument);
}

TEST(ChartViewSize, ReplacesTheLargestSizeAccepted) {
  auto context = std::make_unique<charts::ChartKernelContext>();
  context->viewWidth = 1024;
  context->viewHeight = 768;
  // Both go in as the largest size the caller accepts and come back as the actual size.
  int32_t w = charts::kMaxChartViewWidth, h = charts::kMaxChartViewHeight;
  EXPECT_EQ(GetChartViewSize(context.get(), &w, &h), kChartOk);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // A view larger than the size passed in: refused, both left alone.
  w = 1023;
  h = 2000;
  EXPECT_EQ(GetChartViewSize(context.get(), &w, &h), kChart2BadViewSize);
  EXPECT_EQ(w, 1023);
  EXPECT_EQ(h, 2000);
  w = 2000;
  h = 767;
  EXPECT_EQ(GetChartViewSize(context.get(), &w, &h), kChart2BadViewSize);
  EXPECT_EQ(h, 767);
  EXPECT_EQ(GetChartViewSize(context.get(), nullptr, &h), kChart2MissingArgument);
  EXPECT_EQ(GetChartViewSize(context.get(), &w, nullptr), kChart2MissingArgument);
  EXPECT_EQ(GetChartViewSize(nullptr, &w, &h), kChart2MissingArgument);
}

// The flag true converts to metres and false converts from them. Feet are compared with a
// tolerance because the factor is cut to ten digits; the fathom factor is exact, so plain double
// equality holds.
TEST(ChartDepthUnits, FeetAndFathoms) {
  // The feet factor has ten digits: 3.280839895.
  EXPECT_NEAR(ConvertFeet(10, true), 3.048, 1e-10);
  EXPECT_NEAR(ConvertFeet(3.048, false), 10, 1e-9);
  // A fathom is six feet, 1.8288 m.
  EXPECT_DOUBLE_EQ(ConvertFathoms(1, true), 1.8288);
  EXPECT_DOUBLE_EQ(ConvertFathoms(1.8288, false), 1);
  // Six feet go to metres by one factor and back to fathoms by the other, which checks that the
  // two agree to within the cut digits.
  EXPECT_NEAR(ConvertFathoms(ConvertFeet(6, true), false), 1, 1e-10);
}

}  // namespace chart_layers_test
