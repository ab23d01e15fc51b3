// The presentation rules of chart areas and lines, without pixels: the area
// and line class tables entry by entry, the class-byte rules with their
// attribute cases on objects decoded from charts of the fixture writer, the
// depth shading, and the line rules by object class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart_text_writer.h"
#include "charts/kernel/chart_object_styles.h"


namespace chart_object_styles_test {
using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::InstalledCharts;

// Object class codes of the kernel's catalogue.
constexpr uint8_t kAnchorage = 1;
constexpr uint8_t kCableArea = 24;
constexpr uint8_t kCableOverhead = 25;
constexpr uint8_t kCableSubmarine = 26;
constexpr uint8_t kConveyor = 30;
constexpr uint8_t kDepthArea = 41;
constexpr uint8_t kDepthContour = 42;
constexpr uint8_t kLandRegion = 77;
constexpr uint8_t kMilitaryArea = 93;
constexpr uint8_t kPipeOverhead = 103;
constexpr uint8_t kRestrictedArea = 120;
constexpr uint8_t kSpoilGround = 137;
constexpr uint8_t kTrafficZone = 146;
constexpr uint8_t kRoad = 208;

std::string Describe(const LineData& l) {
  return "line " + std::to_string(l.colour) + "/" + std::to_string(l.subPattern) + "/" +
         std::to_string(l.width) + "/" + std::to_string(l.rasterOp);
}
// A fill reads as colour, pattern, sub-pattern: "fill 0/3/10" is colour 0, pattern 3, sub-pattern
// 10.
std::string Describe(const AreaData& a) {
  return "fill " + std::to_string(a.colour) + "/" + std::to_string(a.pattern) + "/" +
         std::to_string(a.subPattern);
}
// "kind k", then the lines and the fills.
std::vector<std::string> Describe(const AreaLayerData& d) {
  // The loops stop at lineCount and fillCount, so whatever a rule left in the slots behind the
  // counts does not show up in a comparison. The order of the slots does count, because the result
  // is compared as a list.
  std::vector<std::string> out{"kind " + std::to_string(d.kind)};
  for (int i = 0; i < d.lineCount; ++i) out.push_back(Describe(d.lines[i]));
  for (int i = 0; i < d.fillCount; ++i) out.push_back(Describe(d.fills[i]));
  return out;
}
// There is no kind entry here, so an object that draws nothing gives an empty list. The line cases
// below write that as {}.
std::vector<std::string> Describe(const LineLayerData& d) {
  std::vector<std::string> out;
  for (int i = 0; i < d.count; ++i) out.push_back(Describe(d.lines[i]));
  return out;
}

// ---- the tables ----

TEST(AreaClassTable, EveryEntryByClassIndex) {
  // kind, line style's sub-pattern (-1 none), fill style's pattern and
  // sub-pattern (-1 none), by class index.
  struct Entry {
    // Kind goes with the two optional styles in the expected table: 1 has neither, 2 has a line
    // and a fill, 3 only a line, 4 only a fill.
    int kind, lineSub, fillPattern, fillSub;
  };
  // The index is the class byte shifted right by 2, which leaves 64 values. Entries not assigned
  // below keep kind 1 with no line and no fill, so a table entry that gains a style by mistake is
  // noticed too.
  std::vector<Entry> expected(64, Entry{1, -1, -1, -1});
  const auto outline = [](int sub) { return Entry{3, sub, -1, -1}; };
  const auto fill = [](int pattern, int sub) { return Entry{4, -1, pattern, sub}; };
  expected[2] = outline(0);
  expected[3] = Entry{2, 4, 3, 0};
  expected[5] = fill(1, 99);
  expected[6] = outline(15);
  expected[8] = fill(1, 99);
  expected[9] = fill(1, 99);
  expected[10] = fill(1, 0);
  expected[11] = fill(1, 0);
  expected[12] = outline(4);
  expected[14] = fill(1, 99);
  expected[15] = fill(1, 99);
  expected[16] = fill(1, 0);
  expected[17] = fill(1, 99);
  expected[18] = fill(1, 0);
  expected[20] = outline(4);
  expected[21] = outline(2);
  expected[23] = outline(2);
  expected[24] = outline(4);
  expected[25] = outline(4);
  expected[26] = fill(1, 99);
  expected[29] = outline(4);
  expected[31] = outline(2);
  expected[32] = outline(4);
  expected[33] = fill(1, 99);
  expected[34] = fill(1, 99);
  expected[36] = outline(4);
  expected[37] = outline(0);
  expected[39] = outline(4);
  expected[40] = outline(4);
  expected[41] = fill(1, 99);
  expected[42] = outline(4);
  expected[43] = fill(1, 99);
  expected[44] = outline(4);
  expected[45] = outline(4);
  for (int index = 0; index < 64; ++index) {
    // The index goes into the upper six bits, and the low two bits are fixed at 2: index 9 becomes
    // 38 and index 63 becomes 254. Colours depend on the low bits as well, so this loop leaves
    // them out and the next test checks them.
    const uint8_t classByte = static_cast<uint8_t>(index << 2 | 2);
    const Entry& e = expected[index];
    AreaLayerData d{};
    // The counts start at a wrong value on purpose. A lookup that left them alone for an entry
    // without a line or a fill would leave 7 here instead of 0.
    d.lineCount = d.fillCount = 7;
    ASSERT_EQ(LookUpAreaClassStyle(&AreaClassEntryOf(classByte), &d, classByte), kChartOk);
    EXPECT_EQ(d.kind, e.kind) << index;
    // The kind is checked in the table entry as well as in the filled result, so a difference
    // between the two shows which side changed.
    EXPECT_EQ(AreaClassEntryOf(classByte).kind, e.kind) << index;
    // Both counts are asserted, not just expected, because slot 0 is read right after them and
    // holds nothing meaningful when the count is 0.
    ASSERT_EQ(d.lineCount, e.lineSub < 0 ? 0 : 1) << index;
    ASSERT_EQ(d.fillCount, e.fillSub < 0 ? 0 : 1) << index;
    if (e.lineSub >= 0) {
      EXPECT_EQ(d.lines[0].subPattern, e.lineSub) << index;
      EXPECT_EQ(d.lines[0].width, 1) << index;
    }
    if (e.fillSub >= 0) {
      EXPECT_EQ(d.fills[0].pattern, e.fillPattern) << index;
      EXPECT_EQ(d.fills[0].subPattern, e.fillSub) << index;
    }
  }
  EXPECT_EQ(LookUpAreaClassStyle(nullptr, nullptr, 2), kDrawMissingArgument);
}

// Colour depends on the whole class byte, while the shape depends on its upper six bits. Class
// bytes 22 and 23 share index 5 and so the fill 1/99, yet 22 fills in colour 15 and 23 in colour
// 0.
TEST(AreaClassTable, LineAndFillColoursFollowTheClassByte) {
  struct Case {
    uint8_t classByte;
    std::vector<std::string> styles;
  };
  const std::vector<Case> cases = {
      // Class byte 10 outlines in colour 15 with XOR; its neighbours copy 0.
      {10, {"kind 3", "line 15/0/1/24"}},
      {11, {"kind 3", "line 0/0/1/0"}},
      {14, {"kind 2", "line 0/4/1/0", "fill 0/3/0"}},
      // The fill colour is 15 for the listed class bytes, 0 for the rest.
      {22, {"kind 4", "fill 15/1/99"}},
      {23, {"kind 4", "fill 0/1/99"}},
      {34, {"kind 4", "fill 15/1/99"}},
      {38, {"kind 4", "fill 15/1/99"}},
      {42, {"kind 4", "fill 15/1/0"}},
      {66, {"kind 4", "fill 15/1/0"}},
      {132, {"kind 4", "fill 15/1/99"}},
      {174, {"kind 4", "fill 15/1/99"}},
      {106, {"kind 4", "fill 0/1/99"}},
  };
  for (const Case& c : cases) {
    // A fresh zeroed result for each case keeps the styles of one class byte from being taken for
    // those of the next.
    AreaLayerData d{};
    LookUpAreaClassStyle(&AreaClassEntryOf(c.classByte), &d, c.classByte);
    EXPECT_EQ(Describe(d), c.styles) << int{c.classByte};
  }
}

// The loop runs over the 256 class bytes instead of the 64 indexes, because colour and raster
// operation differ between class bytes that share an index.
TEST(LineClassTable, EveryEntryWithItsColourAndRasterOp) {
  // Indexes not named below expect sub-pattern 0, a continuous line.
  std::vector<int> sub(64, 0);
  // Class byte 5 falls on index 1, one of the entries with sub-pattern 8, and the line rules test
  // below expects no line for it.
  for (int i : {0, 1, 4, 13, 19, 35}) sub[i] = 8;
  for (int i = 45; i < 64; ++i) sub[i] = 8;
  // Class byte 25 gives index 6, so its sub-pattern is 4. The "table: dashed" case of the line
  // rules relies on this entry.
  for (int i : {6, 12, 25, 27, 39, 44}) sub[i] = 4;
  for (int i : {21, 23, 31}) sub[i] = 2;
  sub[11] = 3;
  // These are full class bytes, not indexes: 9 has colour 15 while 8, 10 and 11, which share index
  // 2 with it, have colour 0.
  const std::vector<int> white = {9, 20, 28, 33, 41, 65, 72, 109, 113, 121, 132};
  for (int classByte = 0; classByte < 256; ++classByte) {
    const LineData l = LineClassStyleOf(static_cast<uint8_t>(classByte));
    EXPECT_EQ(l.subPattern, sub[classByte >> 2]) << classByte;
    EXPECT_EQ(l.width, 1) << classByte;
    const bool isWhite = std::find(white.begin(), white.end(), classByte) != white.end();
    EXPECT_EQ(l.colour, isWhite ? 15 : 0) << classByte;
    // XOR belongs to class byte 9 here, whereas the area table gives it to class byte 10. The two
    // tables must not be merged on the strength of their similar entries.
    EXPECT_EQ(l.rasterOp, classByte == 9 ? kRasterXor : kRasterCopy) << classByte;
  }
}

// ---- objects of a chart ----

// One area or line object of the class with the attributes, in a layer of
// the class byte, decoded with the drawing's tests.
class DecodedObject {
 public:
  // The chart is built and installed in the initialiser list, so it is in place before the body
  // sets up the map and reads the layer from it. The default class byte 14 selects the area entry
  // that has both an outline and a hatch.
  DecodedObject(uint8_t objectClass, const std::vector<AttributeValue>& values,
                uint8_t classByte = 14, int32_t valueA = 0, int32_t valueB = 0,
                DepthUnit unit = DepthUnit::kMetres)
      : charts_({Chart(objectClass, values, classByte, valueA, valueB, unit)}) {
    map_ = chart_files::MapOnCell(0, 1000000, 1000000, 1100000, 1100000);
    map_.view.levelDifference = 4;
    map_.pixelWidth = map_.pixelHeight = 256;
    // The layer has to be read before its object can be decoded. EXPECT is used because the fatal
    // ASSERT macros of GoogleTest return from the function, which a constructor does not allow.
    EXPECT_EQ(ReadNextLayer(&map_, layer_.get(), true), kChartOk);
    // With both flags set, the object must also pass the view and scale tests, so a chart placed
    // outside the map would fail here and not later in a style check.
    EXPECT_EQ(DecodeChartObject(&map_, layer_.get(), &feature_, kTestView | kTestScale), kChartOk);
  }
  MapContext2* map() { return &map_; }
  FeatureContext* feature() { return &feature_; }
  const LayerContext& layer() const { return *layer_; }

 private:
  // This is static because it runs inside the initialiser list, before the map and the layer
  // members exist.
  static tBytes Chart(uint8_t objectClass, const std::vector<AttributeValue>& values,
                      uint8_t classByte, int32_t valueA, int32_t valueB, DepthUnit unit) {
    // The encoded attributes are in two halves that must travel together. The presence part goes
    // into the layer's pair for the class, and the block goes into the object itself. An attribute
    // can be found again only if both come from the same encoding.
    const EncodedAttributes a = EncodeAttributes(objectClass, values);
    chart_layer_walker::LayerObjects layer;
    layer.layer.layerClass = classByte;
    layer.layer.valueA = valueA;
    layer.layer.valueB = valueB;
    layer.layer.unit = unit;
    layer.layer.pairs = {{objectClass, a.presence, 0}};
    ObjectRecordSpec r;
    r.tag = 24;
    // The box from 100 to 400 on both axes encloses the triangle written below.
    r.box[0] = r.box[1] = 100;
    r.box[2] = r.box[3] = 400;
    ObjectSpec o;
    o.objectClass = objectClass;
    o.attributes = a.block;
    PartSpec part;
    // The last point repeats the first, so the ring is closed and the same geometry can serve area
    // and line classes.
    part.points = {{100, 100}, {400, 100}, {400, 400}, {100, 100}};
    o.parts.push_back(part);
    r.objects.push_back(o);
    layer.objects.push_back(r);
    return chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), {layer});
  }

  // Members are constructed in the order of declaration, so the chart stays first. It also has to
  // live as long as the object, since tests go on using the map and the feature after
  // construction.
  InstalledCharts charts_;
  MapContext2 map_{};
  std::unique_ptr<LayerContext> layer_ = std::make_unique<LayerContext>();
  FeatureContext feature_{};
};

// Safety depth 255 acts as "none": a 20 m contour is still drawn with it, but is dropped with a
// safety depth of 10. Fields not set here are 0, which makes depth shading 0 the default mode.
ChartDrawSettings Settings() {
  ChartDrawSettings s{};
  s.unitCode = 1;
  s.safetyDepth = 255;
  s.palette = 1;
  return s;
}

// Attribute lists are given as plain integers and stored one byte per value, so values must lie
// between 0 and 255.
tBytes Values(std::initializer_list<int> values) {
  tBytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

struct AreaCase {
  const char* name;
  uint8_t classByte;
  uint8_t objectClass;
  std::vector<AttributeValue> values;
  std::vector<std::string> styles;
};

// The table style of the class byte is the starting point, and the object's class and attributes
// then replace, extend or remove its parts. The kind must follow: class byte 82 starts as an
// outline of kind 3 and becomes kind 2 as soon as a fill is added.
TEST(ChooseAreaStyle, ClassByteRulesWithTheirAttributeCases) {
  const std::string hatch = "fill 0/3/";
  // RESTRN value 1 adds hatch 3, 3 adds 6, 7 adds 5 and 11 adds 4, while 2 adds nothing. CATREA 9
  // gives hatch 7, 14 gives 8, and 4 or 23 gives 9, in the order of the list. In the case with ten
  // fills, the four restriction hatches come first and leave six places, so the last two CATREA
  // values, 22 and 23, are dropped.
  const std::vector<AreaCase> cases = {
      {"spoil ground: one hatch 10, then the restriction fills",
       14, kSpoilGround, {{"RESTRN", Values({1, 7})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/10", "fill 0/3/3", "fill 0/3/5"}},
      {"spoil ground without attributes", 14, kSpoilGround, {},
       {"kind 2", "line 0/4/1/0", "fill 0/3/10"}},
      {"anchorage: table fill, restrictions, then CATACH 1, 4, 5, 6",
       14, kAnchorage, {{"CATACH", Values({1, 4, 5, 6, 2})}, {"RESTRN", Values({3, 11, 2})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/0", "fill 0/3/6", "fill 0/3/4", "fill 0/3/0",
        "fill 0/3/7", "fill 0/3/1", "fill 0/3/2"}},
      {"anchorage without attributes", 14, kAnchorage, {},
       {"kind 2", "line 0/4/1/0", "fill 0/3/0"}},
      {"class byte 58 loses its fill", 58, kAnchorage, {}, {"kind 1"}},
      {"military area: restrictions, then CATMPA 3..5",
       82, kMilitaryArea, {{"CATMPA", Values({5, 3, 4, 1})}, {"RESTRN", Values({1})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/3", "fill 0/3/8", "fill 0/3/11", "fill 0/3/7"}},
      {"military area of other categories", 82, kMilitaryArea, {{"CATMPA", Values({1, 2})}},
       {"kind 3", "line 0/4/1/0"}},
      {"restricted area: restrictions, then CATREA",
       118, kRestrictedArea, {{"CATREA", Values({9, 14, 4, 23, 1})}, {"RESTRN", Values({7})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/5", "fill 0/3/7", "fill 0/3/8", "fill 0/3/9",
        "fill 0/3/9"}},
      {"restricted area: every CATREA value with hatch 9",
       118, kRestrictedArea, {{"CATREA", Values({4, 5, 6, 7, 22, 23, 8})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/9", "fill 0/3/9", "fill 0/3/9", "fill 0/3/9",
        "fill 0/3/9", "fill 0/3/9"}},
      {"ten fills at most",
       118, kRestrictedArea,
       {{"CATREA", Values({4, 5, 6, 7, 9, 14, 22, 23})}, {"RESTRN", Values({1, 3, 7, 11})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/3", "fill 0/3/6", "fill 0/3/5", "fill 0/3/4",
        "fill 0/3/9", "fill 0/3/9", "fill 0/3/9", "fill 0/3/9", "fill 0/3/7", "fill 0/3/8"}},
      {"class byte 118 of another class keeps the table", 118, kAnchorage,
       {{"RESTRN", Values({1})}}, {"kind 3", "line 0/4/1/0"}},
      {"traffic separation zone: no outline, one fill", 150, kTrafficZone, {},
       {"kind 4", "fill 0/1/5"}},
      {"class byte 150 of another class keeps the table", 150, kAnchorage, {},
       {"kind 3", "line 0/0/1/0"}},
      {"land region of category 11", 162, kLandRegion, {{"CATLND", Values({11, 2})}},
       {"kind 4", "fill 8/1/99"}},
      {"land region whose first category is not 11", 162, kLandRegion,
       {{"CATLND", Values({2, 11})}}, {"kind 1"}},
      {"land region without a category", 162, kLandRegion, {}, {"kind 1"}},
      {"class byte 162 of another class keeps the table", 162, kAnchorage, {},
       {"kind 3", "line 0/4/1/0"}},
      // The sixteenth value of a list is not read.
      {"fifteen values read",
       118, kRestrictedArea, {{"CATREA", Values({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9})}},
       {"kind 2", "line 0/4/1/0", "fill 0/3/7"}},
      {"the sixteenth value is not",
       118, kRestrictedArea,
       {{"CATREA", Values({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9})}},
       {"kind 3", "line 0/4/1/0"}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The attributes are read back through a decoded object, so each case needs a chart of its own
    // with the class and the class byte under test.
    DecodedObject d(c.objectClass, c.values, c.classByte);
    const ChartDrawSettings settings = Settings();
    // Neither depth limit is known, and the unit is 0. None of these cases is a depth area, so the
    // styles must come out right without depths.
    const AreaLayerInfo info{c.classByte, kNoDepth, kNoDepth, 0};
    AreaLayerData out{};
    ASSERT_EQ(ChooseAreaStyle(&settings, d.map(), d.feature(), &info, &out), kChartOk);
    EXPECT_EQ(Describe(out), c.styles);
  }
}

// One pointer at a time is null while the other four are valid, so the status can only come from
// the null one.
TEST(ChooseAreaStyle, MissingArguments) {
  DecodedObject d(kAnchorage, {});
  const ChartDrawSettings settings = Settings();
  const AreaLayerInfo info{14, kNoDepth, kNoDepth, 0};
  AreaLayerData out{};
  EXPECT_EQ(ChooseAreaStyle(nullptr, d.map(), d.feature(), &info, &out), kDrawMissingArgument);
  EXPECT_EQ(ChooseAreaStyle(&settings, nullptr, d.feature(), &info, &out), kDrawMissingArgument);
  EXPECT_EQ(ChooseAreaStyle(&settings, d.map(), nullptr, &info, &out), kDrawMissingArgument);
  EXPECT_EQ(ChooseAreaStyle(&settings, d.map(), d.feature(), nullptr, &out), kDrawMissingArgument);
  EXPECT_EQ(ChooseAreaStyle(&settings, d.map(), d.feature(), &info, nullptr), kDrawMissingArgument);
}

// ---- depth shading ----

struct ShadeCase {
  const char* name;
  // d1 is the shallow limit and d2 the deep one. They are whole units of the layer, and the unit
  // field decides how they are converted before the comparison.
  int32_t d1, d2;
  uint8_t unit;
  uint8_t shading;
  int32_t palette;
  // -1: no fill.
  int colour;
};

// Shallow water gives colour 14 and drying ground colour 2. Deep water loses its fill in palettes
// 1 and 3 and gets colour 0 in palette 2. The shallow limit is compared inclusively: with shading
// 0 a limit of 164 is still shallow and 165 is deep, and with shading 1 the step lies between 320
// and 321. An area dries when its deep limit is 0 or less.
TEST(ShadeDepthArea, ThresholdsConversionsAndPalettes) {
  constexpr int32_t none = kNoDepth;
  // Conversions truncate. 50 m is 50 / 0.3048 = 164.04, so 164 and shallow, while 51 m is 167.3,
  // so 167 and deep. 92 in unit 4 is 92 / 0.3048 * 0.54701999 = 165.1, so 165 and deep. A deep
  // limit of 1 m becomes 3, which is above 0, so the area does not count as drying even though its
  // shallow limit is -20.
  const std::vector<ShadeCase> cases = {
      {"shallow area", 2, 5, 0, 0, 1, 14},
      {"deep area, light palette", 200, 300, 0, 0, 1, -1},
      {"deep area, dark palette", 200, 300, 0, 0, 2, 0},
      {"deep area, palette 3", 200, 300, 0, 0, 3, -1},
      {"drying area", -20, 0, 0, 0, 1, 2},
      {"drying below datum", -20, -5, 0, 0, 1, 2},
      {"no shallow limit", none, 300, 0, 0, 1, 14},
      {"no shallow limit, marked unknown", 0x7FFFFFFF, 300, 0, 0, 1, 14},
      {"no deep limit, shallow 0", 0, none, 0, 0, 1, 14},
      {"no deep limit, shallow below 0", -3, none, 0, 0, 1, 14},
      {"no deep limit, shallow 5", 5, none, 0, 0, 1, -1},
      {"no deep limit, shallow 5, dark", 5, none, 0, 0, 2, 0},
      {"shallow limit at T3", 164, 300, 0, 0, 1, 14},
      {"shallow limit past T3", 165, 300, 0, 0, 1, -1},
      {"shading 1: at T3", 320, 400, 0, 1, 1, 14},
      {"shading 1: past T3", 321, 400, 0, 1, 1, -1},
      {"shading 1: drying", 0, 0, 0, 1, 1, 2},
      {"shading 2 leaves the fill", 2, 5, 0, 2, 1, -1},
      {"shading 3 leaves the fill", 2, 5, 0, 3, 2, 0},
      {"shading 7 as 0", 2, 5, 0, 7, 1, 14},
      // Unit 2 divides by 0.3048: 50 -> 164, 51 -> 167.
      {"metres to the thresholds' unit", 50, 60, 2, 0, 1, 14},
      {"metres past T3", 51, 60, 2, 0, 1, -1},
      // Unit 4 also multiplies by 0.54701999: 91 -> 163, 92 -> 165.
      {"fathoms", 91, 100, 4, 0, 1, 14},
      {"fathoms past T3", 92, 100, 4, 0, 1, -1},
      {"feet stay", 164, 200, 3, 0, 1, 14},
      {"feet past T3", 165, 200, 3, 0, 1, -1},
      // A deep limit of 1 metre truncates to 3: not drying.
      {"a converted deep limit above T0", -20, 1, 2, 0, 1, 14},
      // The largest stored values convert without overflow.
      {"huge values", 0x7FFFFFFD, 0x7FFFFFFD, 2, 0, 1, -1},
      {"huge negative values", INT32_MIN, INT32_MIN, 4, 0, 1, 2},
  };
  FeatureContext feature{};
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChartDrawSettings settings = Settings();
    settings.depthShading = c.shading;
    settings.palette = c.palette;
    const AreaLayerInfo info{38, c.d1, c.d2, c.unit};
    AreaLayerData data{};
    data.kind = kAreaFillOnly;
    data.fillCount = 1;
    // This is the fill the area table gives for class byte 38. No case expects colour 15, so a
    // shading that leaves the colour alone cannot pass unnoticed.
    data.fills[0] = {15, 1, 99};
    ASSERT_EQ(ShadeDepthArea(&settings, &feature, &info, &data), kChartOk);
    if (c.colour < 0) {
      EXPECT_EQ(data.fillCount, 0);
    } else {
      ASSERT_EQ(data.fillCount, 1);
      EXPECT_EQ(data.fills[0].colour, c.colour);
      // Shading may change the colour only; the sub-pattern has to survive it.
      EXPECT_EQ(data.fills[0].subPattern, 99);
    }
  }
  // Depths 2 and 5 would give colour 14, but there is no fill to colour. The shading must not add
  // one.
  AreaLayerData empty{};
  const ChartDrawSettings settings = Settings();
  const AreaLayerInfo info{38, 2, 5, 0};
  EXPECT_EQ(ShadeDepthArea(&settings, &feature, &info, &empty), kChartOk);
  EXPECT_EQ(empty.fillCount, 0);
  EXPECT_EQ(ShadeDepthArea(nullptr, &feature, &info, &empty), kDrawMissingArgument);
}

// This goes through the whole choice, so the result also depends on the kind being adjusted after
// the shading. Limits 200 and 300 are deep: palette 1 removes the only fill, and kind 4 has to
// drop to 1 with it, while palette 2 keeps the fill in colour 0.
TEST(ChooseAreaStyle, DepthAreasAreShadedAndLoseAnUnshadedFill) {
  struct Case {
    int32_t palette;
    std::vector<std::string> styles;
  };
  for (const Case& c : {Case{1, {"kind 1"}}, Case{2, {"kind 4", "fill 0/1/99"}}}) {
    DecodedObject d(kDepthArea, {}, 38);
    ChartDrawSettings settings = Settings();
    settings.palette = c.palette;
    // The depth limits come from this structure. The values stored in the decoded layer are both 0
    // and would mean something else.
    const AreaLayerInfo info{38, 200, 300, 0};
    AreaLayerData out{};
    ASSERT_EQ(ChooseAreaStyle(&settings, d.map(), d.feature(), &info, &out), kChartOk);
    EXPECT_EQ(Describe(out), c.styles) << c.palette;
  }
}

// ---- line rules ----

struct LineCase {
  const char* name;
  uint8_t objectClass;
  std::vector<AttributeValue> values;
  uint8_t classByte;
  // The unit of the safety depth is set here, separately from layerUnit, the unit of the contour's
  // own value. The mixed cases need both.
  int32_t unitCode;
  uint8_t safetyDepth;
  DepthUnit layerUnit;
  std::vector<std::string> styles;
};

// Rules for the object class come before the class table. Class byte 9 would draw in colour 15
// with XOR, as the cable area case shows, but an overhead cable with the same class byte gets a
// plain line of colour 0.
TEST(ChooseLineObjectStyle, ByObjectClassThenByTheLineClassTable) {
  const DepthUnit m = DepthUnit::kMetres, ft = DepthUnit::kFeet;
  // VALDCO is stored in tenths.
  const std::vector<LineCase> cases = {
      {"overhead cable", kCableOverhead, {}, 9, 1, 255, m, {"line 0/0/1/0"}},
      {"conveyor", kConveyor, {}, 9, 1, 255, m, {"line 0/0/1/0"}},
      {"submarine cable: the wave line", kCableSubmarine, {}, 9, 1, 255, m, {"line 7/15/1/0"}},
      {"overhead pipeline", kPipeOverhead, {}, 9, 1, 255, m, {"line 7/0/1/0"}},
      {"contour without a safety depth", kDepthContour, {{"VALDCO", 200}}, 37, 1, 255, m,
       {"line 8/0/1/0"}},
      {"contour deeper than the safety depth", kDepthContour, {{"VALDCO", 200}}, 37, 1, 10, m, {}},
      {"contour at the safety depth", kDepthContour, {{"VALDCO", 100}}, 37, 1, 10, m,
       {"line 8/0/1/0"}},
      {"contour rounding to the safety depth", kDepthContour, {{"VALDCO", 104}}, 37, 1, 10, m,
       {"line 8/0/1/0"}},
      {"contour rounding past it", kDepthContour, {{"VALDCO", 105}}, 37, 1, 10, m, {}},
      // Safety 10 m is the 30 ft step.
      {"feet contour inside a metre safety depth", kDepthContour, {{"VALDCO", 300}}, 37, 1, 10, ft,
       {"line 8/0/1/0"}},
      {"feet contour past it", kDepthContour, {{"VALDCO", 310}}, 37, 1, 10, ft, {}},
      {"feet contour, feet safety depth", kDepthContour, {{"VALDCO", 200}}, 37, 2, 18, ft, {}},
      {"feet contour inside a feet safety depth", kDepthContour, {{"VALDCO", 180}}, 37, 2, 18, ft,
       {"line 8/0/1/0"}},
      {"contour without a value", kDepthContour, {}, 37, 1, 255, m, {}},
      {"depth area on a line layer has no value", kDepthArea, {}, 37, 1, 255, m, {}},
      {"road of category 1", kRoad, {{"catroa", 1}}, 9, 1, 255, m,
       {"line 15/0/4/0", "line 7/0/1/0"}},
      {"road of category 2", kRoad, {{"catroa", 2}}, 9, 1, 255, m,
       {"line 15/0/3/0", "line 7/0/1/0"}},
      {"road of category 3", kRoad, {{"catroa", 3}}, 9, 1, 255, m,
       {"line 15/0/2/0", "line 15/0/1/0"}},
      {"road of category 4", kRoad, {{"catroa", 4}}, 9, 1, 255, m,
       {"line 15/0/2/0", "line 7/0/1/0"}},
      {"road of category 5", kRoad, {{"catroa", 5}}, 9, 1, 255, m, {"line 15/0/1/0"}},
      {"road without a category", kRoad, {}, 9, 1, 255, m, {"line 15/0/1/0"}},
      {"table: class byte 9 draws with XOR", kCableArea, {}, 9, 1, 255, m, {"line 15/0/1/24"}},
      {"table: dashed", kCableArea, {}, 25, 1, 255, m, {"line 0/4/1/0"}},
      {"table: not drawn", kCableArea, {}, 5, 1, 255, m, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedObject d(c.objectClass, c.values, c.classByte, 0, 0, c.layerUnit);
    ChartDrawSettings settings = Settings();
    settings.unitCode = c.unitCode;
    settings.safetyDepth = c.safetyDepth;
    LineLayerData out{};
    // A count left over from an earlier object must be reset, above all where the expected list is
    // empty.
    out.count = 3;
    ASSERT_EQ(ChooseLineObjectStyle(&settings, d.map(), d.feature(), c.classByte, &out), kChartOk);
    EXPECT_EQ(Describe(out), c.styles);
  }
}

// The four styles go to the same surface one after another, so each step also checks that the
// settings of the step before are undone.
TEST(ApplyStyle, SetsThePenOfTheSurface) {
  // Four 32-bit words for each of the 8 rows give 32 pixels a row 4 bits each.
  std::vector<uint32_t> raster(4 * 8);
  ChartSurface s{};
  ChartInitDrawState(&s, 32, 8, raster.data());
  // Width 4 must switch on wide lines, and sub-pattern 0 must leave the dash off.
  const LineData wide{15, 0, 4, kRasterCopy};
  ASSERT_EQ(ApplyLineData(&s, &wide), kChartOk);
  EXPECT_EQ(s.colour, 15);
  EXPECT_EQ(s.lineWidth, 4);
  EXPECT_EQ(s.wideLines, 1);
  EXPECT_EQ(s.dashEnabled, 0);
  // A sub-pattern other than 0 turns the dash on. For a line the dash pattern is 0, and the
  // sub-pattern selects within it.
  const LineData dashed{0, 4, 1, kRasterXor};
  ASSERT_EQ(ApplyLineData(&s, &dashed), kChartOk);
  EXPECT_EQ(s.rasterOp, kRasterXor);
  EXPECT_EQ(s.wideLines, 0);
  EXPECT_EQ(s.dashEnabled, 1);
  EXPECT_EQ(s.dashPattern, 0);
  EXPECT_EQ(s.dashSubPattern, 4);
  // The surface still holds XOR and a dash from the line before. A solid fill, pattern 1 with
  // sub-pattern 99, has to put back copy mode, width 1 and no dash.
  const AreaData solid{7, 1, 99};
  ASSERT_EQ(ApplyAreaData(&s, &solid), kChartOk);
  EXPECT_EQ(s.rasterOp, kRasterCopy);
  EXPECT_EQ(s.lineWidth, 1);
  EXPECT_EQ(s.dashEnabled, 0);
  // For a hatch the dash is on even though the sub-pattern is 0, so the test for a dash cannot be
  // the same for fills as for lines.
  const AreaData hatch{7, 3, 0};
  ASSERT_EQ(ApplyAreaData(&s, &hatch), kChartOk);
  EXPECT_EQ(s.dashEnabled, 1);
  EXPECT_EQ(s.dashPattern, 3);
  EXPECT_EQ(ApplyLineData(nullptr, &wide), kDrawMissingArgument);
  EXPECT_EQ(ApplyAreaData(&s, nullptr), kDrawMissingArgument);
}

}  // namespace chart_object_styles_test
