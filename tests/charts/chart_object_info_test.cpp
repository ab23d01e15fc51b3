// What lies under the cursor on mounted writer-made charts: the picked
// objects of the second generation and the folding of their lines into the
// item's name, the nav aids and ports of the first generation (ports on a
// recording fake behind the port queries), the items as they are made, and
// the details lists of picked objects and of a harbour's services (on a
// port directory of our port writer, read by the chart tide code).

#include "charts/glue/chart_object_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart1_drawing.h"
#include "chart1_port_fake.h"
#include "chart_layer_walker.h"
#include "chart_views.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/object_catalogue.h"
#include "map/map_items.h"
#include "mounted_charts.h"
#include "picked_charts.h"
#include "port_charts.h"
#include "tides/chart/port_queries.h"

namespace chart_object_info_test {

using namespace charts::glue;
using charts::kernel::ChartPoint;
using ::kernel::tHandle;
using ::kernel::tString;

// The tests mount small charts, ask what lies under a cursor at the centre of the view, and check
// the item, name and kind that come back. The folding of picked lines and the details lists are
// also tried alone, on items built by hand. The search tests share one fixture that builds the
// glue, a renderer and the window's label table; the first-generation tests add a fake behind the
// port queries and place ports and labels by their pixel distance from the cursor. The glue, the
// window switches and the bound port queries are global, so set-up resets or binds them and the
// tests that bind queries unbind them again.
const ChartPoint kCellCentre{1050000, 1050000};
using picked_charts::kDepthArea;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// ---- the folding of picked lines ------------------------------------------------------------

struct PickedLines {
  // Lays the texts out as the picker's fixed rows, one text to a row. Callers keep within
  // kInfoLineCount texts; a longer text is cut to kInfoLineBytes - 1.
  explicit PickedLines(const std::vector<std::string>& texts) {
    // strncpy writes no terminator when it cuts a text, so the zeroed last byte of each row is
    // what ends the string.
    std::memset(lines, 0, sizeof lines);
    for (size_t i = 0; i < texts.size(); ++i) {
      std::strncpy(lines[i], texts[i].c_str(), charts::kernel::kInfoLineBytes - 1);
    }
    count = static_cast<int32_t>(texts.size());
  }
  char lines[charts::kernel::kInfoLineCount][charts::kernel::kInfoLineBytes];
  int32_t count;
};

// The first line is the header and stays as it is; each value found is added after a newline. The
// text ends in "..." and folded turns false when lines remain that the name does not show.
TEST(FoldPickedLines, DepthValuesFoldIntoTheNameOtherLinesAreSummed) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
    bool folded;
  };
  // In the first case the 5 of DRVAL1 and the 10 of DRVAL2 join as "5 - 10", and no line is left
  // over. In "a range then more lines" the 5 is taken, but the uniqid line is left, so the text
  // ends in "..." and the item is not folded whole.
  const Case cases[] = {
      {"a depth range", {"Depth area", " [DRVAL1]: 5", " [DRVAL2]: 10"}, "Depth area\n5 - 10", true},
      {"the deeper value alone", {"Depth area", " [DRVAL2]: 10"}, "Depth area\n10", true},
      {"contour value and datum",
       {"Depth contour", " [DRVAL1]: 5", " [VALDCO]: 7", " [VERDAT]: MLLW"},
       "Depth contour\n5\n7\nMLLW", true},
      {"the header alone", {"Wreck"}, "Wreck", true},
      {"function and character, any case",
       {"Building", " [uniqid]: 4", " [FUNCTN]: harbour-master", " [AbrChr]: BLD"},
       "Building\nharbour-master\nBLD...", false},
      {"the search ends at the next object",
       {"Building", " [uniqid]: 4", "Light", " [functn]: light"}, "Building...", false},
      {"a range then more lines", {"Depth area", " [DRVAL1]: 5", " [uniqid]: 1"},
       "Depth area\n5...", false},
      // Shorter lines than the places compared: no match, an empty value.
      {"short lines", {"Pier", " [fu", " [functn]", " [abrchr]:  "}, "Pier\n\n ...", false},
      {"a label with nothing after it", {"Depth area", " [DRVAL1]: "}, "Depth area\n", true},
  };
  for (const Case& c : cases) {
    const PickedLines picked(c.lines);
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails the check.
    bool folded = !c.folded;
    EXPECT_EQ(Utf8(FoldPickedLines(picked.lines, picked.count, folded)), c.text) << c.name;
    EXPECT_EQ(folded, c.folded) << c.name;
  }
}

// ---- the point-object list --------------------------------------------------------------

tHandle PickedItem(const std::vector<std::string>& texts, int32_t kind = map::kMapItemChartShared) {
  // Builds by hand what a search would return, so the lists can be tested without a mounted chart.
  // The rows are copied from a local PickedLines, whose own storage ends with this function.
  auto* lines = ::kernel::HeapNew<ChartPickedLines>();
  const PickedLines picked(texts);
  std::memcpy(lines->lines, picked.lines, sizeof picked.lines);
  lines->count = picked.count;
  lines->chart = ChartFileWord(kChartQueryContext, 0);
  auto* item = new map::tChartSharedItem(kind);
  // The item holds the block through a shared pointer, so a test that lets go of the handle has
  // nothing else to free.
  item->member = ::kernel::tSharedPtr(lines);
  tHandle h;
  h.Reset(item);
  return h;
}

// A plain copy of one details entry. The defaulted comparison lets a test check a whole list,
// order included, in one expectation.
struct Entry {
  std::string heading;
  std::vector<std::string> lines;
  bool operator==(const Entry&) const = default;
};

// Reads only the first list.count entries; anything beyond that is not part of the answer.
std::vector<Entry> EntriesOf(const map::tChartDetailsList& list) {
  std::vector<Entry> out;
  for (int32_t i = 0; i < list.count; ++i) {
    const map::tChartDetailsEntry& e = list.entries[i];
    Entry entry{Utf8(e.heading), {}};
    // An entry carries its line count beside the array itself. The loop below trusts lineCount, so
    // the two must agree.
    EXPECT_EQ(e.lineCount, e.lines.Count());
    for (int32_t l = 0; l < e.lineCount; ++l) entry.lines.push_back(Utf8(e.lines[l]));
    out.push_back(entry);
  }
  return out;
}

class ChartLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The glue is global and outlives a test, so only the first test to come here builds it.
    if (!gChartGlue.Built()) gChartGlue.Build();
  }
};

// A line that starts with " [" belongs to the object above it, and any other line opens a new
// entry. Here the five lines give two entries: the beacon with three lines and the depth area with
// none. Words are recapitalised, "NORTH PIER" becoming "North Pier", and " [x]", which has no
// value, still yields an empty line.
TEST_F(ChartLists, PointObjectsAreGroupedByTheirHeaderLines) {
  map::tChartDetailsList list;
  ASSERT_TRUE(ChartPointObjects(
      PickedItem({"beacon, lateral", " [COLOUR]: red", " [OBJNAM]: NORTH PIER", " [x]",
                  "depth area"}),
      list));
  EXPECT_EQ(Utf8(list.title), "Point Objects");
  EXPECT_EQ(EntriesOf(list),
            (std::vector<Entry>{{"Beacon, Lateral", {"Red", "North Pier", ""}}, {"Depth Area", {}}}));

  // The same list is passed again, so the two entries of the call before must be replaced and not
  // added to.
  ASSERT_TRUE(ChartPointObjects(PickedItem({"Wreck"}), list));
  EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{"Wreck", {}}}));

  // No lines (an item folded whole, or none at all), or another item.
  EXPECT_FALSE(ChartPointObjects(PickedItem({}, map::kMapItemChartFolded), list));
  // The refused call leaves the title in place but drops the Wreck entry of the call before.
  EXPECT_EQ(Utf8(list.title), "Point Objects");
  EXPECT_EQ(list.count, 0);
  tHandle other;
  other.Reset(new map::tChartObjectItem);
  EXPECT_FALSE(ChartPointObjects(other, list));
  EXPECT_FALSE(ChartPointObjects(tHandle(), list));
}

// A harbour item names its port by two numbers: the word for the context and chart file, and the
// port number within that chart.
tHandle HarbourItem(uint32_t port) {
  auto* item = new map::tChartObjectItem;
  item->reference[0] = static_cast<int32_t>(ChartFileWord(kChartQueryContext, 0));
  item->reference[1] = static_cast<int32_t>(port);
  tHandle h;
  h.Reset(item);
  return h;
}

TEST_F(ChartLists, PortServicesByCategory) {
  port_charts::PortChart chart(picked_charts::ServicesDirectory());
  // Here the real chart tide code answers the port queries, so the directory written above is read
  // from the mounted chart and not from a fake.
  BindChartPortQueries(tides::chart::ChartPortQueryTable());
  map::tChartDetailsList list;
  ASSERT_TRUE(ChartPortServices(HarbourItem(1), list));
  EXPECT_EQ(Utf8(list.title), "North Harbour");
  // The top of the tree, the last met first: a service of no category,
  // then repairs, then services (which holds a category, not services).
  EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{"Charts", {}},
                                                 {"Repairs", {"Engines"}},
                                                 {"Services", {"Marina"}}}));
  // The list's position is in the map's own Mercator, so it is taken back to chart units: first to
  // latitude and longitude, then divided by kDegree to get degrees, then projected by the chart
  // kernel.
  charts::kernel::ChartPoint back{};
  const ::kernel::tGeoPos geo = ::kernel::MercatorToGeo(list.position);
  const charts::kernel::ChartGeoPoint degrees{geo.latitude / ::kernel::kDegree,
                                              geo.longitude / ::kernel::kDegree};
  ASSERT_EQ(charts::kernel::ChartGeoToMercator(&degrees, &back), charts::kernel::kChartOk);
  // The way there and back rounds, hence the tolerance of 2 units on each axis.
  EXPECT_NEAR(back.x, 1050000, 2);
  EXPECT_NEAR(back.y, 1040000, 2);

  // A port without services: its name and no categories.
  ASSERT_TRUE(ChartPortServices(HarbourItem(2), list));
  EXPECT_EQ(Utf8(list.title), "Bare");
  EXPECT_EQ(list.count, 0);
  // The queries are bound globally and this fixture has no TearDown, so the test itself frees the
  // chart memory and unbinds them for the tests that follow.
  ReleaseChartMemory();
  BindChartPortQueries({});
}

TEST_F(ChartLists, NoPortTablesNoServices) {
  // A first-generation chart without a port directory.
  chart_fixture::Chart1 plain;
  plain.cells.push_back(chart_fixture::PlainCell1());
  chart_files::InstalledCharts charts({chart_fixture::WriteChart1(plain)});
  BindChartPortQueries(tides::chart::ChartPortQueryTable());
  map::tChartDetailsList list;
  EXPECT_FALSE(ChartPortServices(HarbourItem(1), list));
  // A refused call must also leave the list empty, so a caller that ignores the result shows no
  // services.
  EXPECT_EQ(list.count, 0);
  // Not a harbour of the chart engine.
  EXPECT_FALSE(ChartPortServices(PickedItem({"Wreck"}), list));
  ReleaseChartMemory();
  BindChartPortQueries({});
}

// ---- the search at the cursor ----------------------------------------------------------------

class ChartObjectInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    // Window state outlives a test, and some tests below turn switches off; without this reset a
    // later test would search with them still off.
    ChartWindow(0).switches = ChartLayerSwitchSet{};
    db_.overzoom[0] = false;
    // LabelAt writes straight into this table, so it has to exist before a test adds its first
    // label.
    db_.chartLabelTable[0] = map::NewLabelTable();
  }
  // Drops the renderer while a derived fixture's mounted chart is still there; left to the
  // destructors, the derived members would go first.
  void TearDown() override { renderer_.reset(); }

  // Has to run before Centre, CentreOnScreen or Ask, which use renderer_ without a check. A second
  // call replaces the renderer, and pointers to the old one are then stale.
  map::tMapRenderer& Renderer(double scale = 8) {
    renderer_ = std::make_unique<map::tMapRenderer>(
        db_, 0, chart_views::ViewAt(kCellCentre, scale), canvas_);
    // The depth unit is fixed because the expected names contain depths.
    renderer_->EditUnits().depth = kDepthMetres;
    return *renderer_;
  }

  // The world position at the window's centre, and its screen point.
  ::kernel::tMercatorPos Centre() const {
    ::kernel::tMercatorPos world = renderer_->view.reference;
    // The conversion works in place: world goes in as the view's reference and comes out as a
    // world position.
    renderer_->view.ViewToWorld(world);
    return world;
  }
  graphics::tPoint CentreOnScreen() const {
    graphics::tPoint at;
    renderer_->view.WorldToScreen(Centre(), at);
    return at;
  }

  // Holds the out values of one search. kind starts at -1, which no search here returns, so a kind
  // of 0 after a miss shows that the search wrote it.
  struct Answer {
    bool found = false;
    tHandle item;
    tString text;
    int32_t kind = -1;
  };
  // The cursor is fixed at the window's centre, so tests move the objects and not the cursor. The
  // radius is in screen pixels.
  Answer Ask(int32_t radius) {
    Answer a;
    ChartObjectInfo(*renderer_, Centre(), radius, a.found, a.item, a.text, a.kind);
    return a;
  }

  // The renderer is built on db_ and canvas_, so it is declared after them and destroyed before
  // them.
  map::tMapDatabase db_;
  chart1_drawing::CanvasRecorder canvas_;
  std::unique_ptr<map::tMapRenderer> renderer_;
};

TEST_F(ChartObjectInfoTest, ADepthRangeFoldsIntoTheNameOfAKindSevenItem) {
  // The chart stores depths in tenths: 50 and 100 appear in the name as 5 and 10.
  mounted_charts::MountedChart chart(picked_charts::DepthAreaChart({{"DRVAL1", 50}, {"DRVAL2", 100}}),
                                     kSecondGenerationChart);
  Renderer();
  const Answer a = Ask(5);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.kind, map::kMapItemChartFolded);
  const std::string header = charts::kernel::GetObjectClassName(kDepthArea);
  const std::string text = Utf8(a.text);
  // rfind from position 0 tests that the text starts with the header and the first depth. Only the
  // start of each number is matched, so digits or a unit after it would pass.
  EXPECT_EQ(text.rfind(header + "\n5", 0), 0u) << text;
  EXPECT_NE(text.find(" - 10"), std::string::npos) << text;
  // The search starts just past the newline after the header, so it proves that both depths stand
  // on a single line.
  EXPECT_EQ(text.find('\n', header.size() + 1), std::string::npos) << text;
  const auto* item = static_cast<const map::tChartSharedItem*>(map::MapItemOf(a.item));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Utf8(item->name), text);
  const ChartPickedLines* lines = PickedLinesOf(a.item);
  ASSERT_NE(lines, nullptr);
  // The block is kept even when its lines have all gone into the name, since it still carries the
  // chart and the screen position.
  EXPECT_EQ(lines->count, 0);
  // The chart word packs two numbers: the low 16 bits are the chart's index, here 0, and the high
  // 16 bits the context it was queried in.
  EXPECT_EQ(lines->chart & 0xFFFFu, 0u);
  EXPECT_EQ(lines->chart >> 16, static_cast<uint32_t>(kChartQueryContext));
  const graphics::tPoint at = CentreOnScreen();
  EXPECT_EQ(lines->x, at.x);
  EXPECT_EQ(lines->y, at.y);
  map::tChartDetailsList list;
  EXPECT_FALSE(ChartPointObjects(a.item, list));
}

TEST_F(ChartObjectInfoTest, OtherAttributesKeepTheLinesInAKindSixItem) {
  // uniqid is not one of the attributes folded into the name, so its presence alone keeps the item
  // from folding whole.
  mounted_charts::MountedChart chart(picked_charts::DepthAreaChart({{"DRVAL1", 50}, {"uniqid", 7}}),
                                     kSecondGenerationChart);
  Renderer();
  const Answer a = Ask(5);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.kind, map::kMapItemChartShared);
  EXPECT_EQ(Utf8(a.text).substr(Utf8(a.text).size() - 3), "...");
  const ChartPickedLines* lines = PickedLinesOf(a.item);
  ASSERT_NE(lines, nullptr);
  // Three lines are the header and two attributes. The depth that already went into the name stays
  // in the list too.
  ASSERT_EQ(lines->count, 3);
  EXPECT_STREQ(lines->lines[0], charts::kernel::GetObjectClassName(kDepthArea));
  // The details list of the item: one object, its two attributes.
  map::tChartDetailsList list;
  ASSERT_TRUE(ChartPointObjects(a.item, list));
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].lineCount, 2);
  // Outside the cell nothing is picked, and there is no chart there.
  renderer_ = std::make_unique<map::tMapRenderer>(
      db_, 0, chart_views::ViewAt({-5000000, 3000000}, 8), canvas_);
  const Answer none = Ask(5);
  EXPECT_FALSE(none.found);
  EXPECT_FALSE(none.item);
  EXPECT_EQ(none.kind, 0);
}

// The first generation: nav aids from the window's label table, ports from
// the fake.
class FirstGenerationInfo : public ChartObjectInfoTest {
 protected:
  // The order matters: the fake must be in place before its queries are bound, and the renderer
  // must exist before the first search. Tests here must not call Renderer() again, since the fake
  // keeps a pointer to this one.
  void SetUp() override {
    ChartObjectInfoTest::SetUp();
    chart1_port_fake::gPortFake = &fake_;
    tChartPortQueries q = chart1_port_fake::PortQueries();
    // Gives each port a name that shows its number and has mixed capitals, so a test sees both
    // which port was found and that the name is recapitalised: "PORT number 1" becomes "Port
    // Number 1".
    q.getPortName = [](const ChartPortContext*, uint32_t port, char* buffer, uint32_t size) {
      std::snprintf(buffer, size, "PORT number %u", port);
      return charts::kernel::kChartOk;
    };
    BindChartPortQueries(q);
    Renderer();
    fake_.renderer = renderer_.get();
    // The first query chooses the map: the ports are placed on it.
    Ask(0);
  }
  void TearDown() override {
    // Unbinds the queries before the fake's pointer is cleared, so no bound query is left without
    // a fake to answer it.
    BindChartPortQueries({});
    chart1_port_fake::gPortFake = nullptr;
    ChartObjectInfoTest::TearDown();
  }

  // A port of a kind whose symbol shows (dx, dy) screen pixels from the
  // cursor (a harbour's image lies 12 right and 12 up from its port).
  chart1_port_fake::FakePort PortAt(int32_t kind, int32_t dx, int32_t dy) {
    // Takes the shift off first so that the symbol, not the port, lands at (dx, dy). For (3, 4)
    // the port itself goes to (-9, 16), screen y running down.
    if (kind == kHarbourPort) {
      dx -= kHarbourShiftX;
      dy -= kHarbourShiftY;
    }
    charts::ChartKernelContext* c = GetChartContext(kChartQueryContext);
    ChartObjectPass pass;
    pass.renderer = renderer_.get();
    pass.context = c;
    // Where the chart view's origin falls on the screen ties the two pixel systems together; the
    // port is then placed by its offset from there.
    const graphics::tPoint32 origin = ChartPixelOnScreen(pass, c->view.originX, c->view.originY);
    const graphics::tPoint at = CentreOnScreen();
    const int32_t x = c->view.originX + (at.x + dx - origin.x);
    // Chart pixels run up and screen pixels down, so the offset is subtracted: a symbol 10 pixels
    // below the origin gets originY - 10.
    const int32_t y = c->view.originY - (at.y + dy - origin.y);
    return chart1_port_fake::PortAt(c->map1, kind, x, y);
  }
  void LabelAt(const char* text, int32_t symbol, int32_t dx, int32_t dy) {
    map::tLabelTable& t = *db_.chartLabelTable[0];
    // Takes the next free entry, so labels stand in the table in the order of the calls. Tests of
    // equal distances depend on that order.
    map::tLabelEntry& e = t.entries[t.count++];
    const graphics::tPoint at = CentreOnScreen();
    e.symbol = symbol;
    e.x = static_cast<int16_t>(at.x + dx);
    e.y = static_cast<int16_t>(at.y + dy);
    e.text = tString::FromText(text);
  }
  // Each kind of item keeps its port number in a different field. No item, or one that is not a
  // port, such as a nav aid, gives 0; the fake's ports count from 1.
  int32_t PortOf(const Answer& a) const {
    const map::tMapItem* item = map::MapItemOf(a.item);
    if (!item) return 0;
    switch (item->Kind()) {
      case map::kMapItemChartObject:
        return static_cast<const map::tChartObjectItem*>(item)->reference[1];
      case map::kMapItemStation:
        return static_cast<const map::tStationItem*>(item)->source[1];
      case map::kMapItemChartPoint:
        return static_cast<const map::tChartPointItem*>(item)->object;
      default:
        return 0;
    }
  }

  // Mounted when the fixture object is constructed, so the chart is there for the first search in
  // SetUp and stays until after TearDown.
  mounted_charts::MountedChart chart_{chart1_port_fake::PortChart(), kFirstGenerationChart};
  chart1_port_fake::PortFake fake_;
};

// The distance is measured in a straight line and the radius itself counts as inside: (3, 4) gives
// 9 + 16 = 25, which is just 5 squared, while (3, 5) gives 34 and is missed. A square box around
// the cursor would have caught (3, 5) as well. A radius of 0 still finds a port exactly at the
// cursor.
TEST_F(FirstGenerationInfo, ThePortAtTheRadiusIsFoundOnePixelFurtherIsNot) {
  struct Case {
    int32_t dx, dy, radius;
    bool found;
  };
  for (const Case& c : {Case{3, 4, 5, true}, Case{3, 5, 5, false}, Case{0, 0, 0, true},
                        Case{-5, 0, 5, true}, Case{0, -6, 5, false}}) {
    fake_.ports = {PortAt(kHarbourPort, c.dx, c.dy)};
    const Answer a = Ask(c.radius);
    EXPECT_EQ(a.found, c.found) << c.dx << "," << c.dy;
    if (!c.found) continue;
    EXPECT_EQ(a.kind, map::kMapItemChartObject);
    const auto* item = static_cast<const map::tChartObjectItem*>(map::MapItemOf(a.item));
    const graphics::tPoint at = CentreOnScreen();
    // The item carries the place of the symbol, which for a harbour is not the place of the port.
    EXPECT_EQ(item->x, at.x + c.dx);
    EXPECT_EQ(item->y, at.y + c.dy);
    EXPECT_EQ(item->imageList, 2);
    EXPECT_EQ(item->image, kHarbourImage);
    EXPECT_EQ(item->reference[0], static_cast<int32_t>(ChartFileWord(kChartQueryContext, 0)));
    EXPECT_EQ(item->reference[1], 1);
    EXPECT_EQ(Utf8(a.text), "Port Number 1");
    EXPECT_EQ(Utf8(item->name), "Port Number 1");
  }
}

TEST_F(FirstGenerationInfo, NearestWinsAndTheLaterOfTwoAlike) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> ports;  // kind, place
    bool label;  // a nav aid 3 pixels right
    int32_t kind;
    int32_t port;
  };
  // Compare squared distances, the nav aid lying at 9. Ports at (3, 4) and (4, 3) both give 25, so
  // the later wins. A port at (1, 1) gives 2 and beats the nav aid, one at (0, 4) gives 16 and
  // loses, and one at (0, -3) gives 9, a tie that goes to the port.
  const Case cases[] = {
      {"two ports alike: the later", {{kHarbourPort, {3, 4}}, {kHarbourPort, {4, 3}}}, false,
       map::kMapItemChartObject, 2},
      {"the nearer port first", {{kHarbourPort, {1, 0}}, {kHarbourPort, {2, 2}}}, false,
       map::kMapItemChartObject, 1},
      {"a nav aid beaten by a nearer port", {{kHarbourPort, {1, 1}}}, true,
       map::kMapItemChartObject, 1},
      {"a nav aid nearer than the port", {{kHarbourPort, {0, 4}}}, true, map::kMapItemChartImage,
       0},
      {"a port as near as the nav aid", {{kHarbourPort, {0, -3}}}, true,
       map::kMapItemChartObject, 1},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, or the label of an earlier case would still be found.
    db_.chartLabelTable[0] = map::NewLabelTable();
    if (c.label) LabelAt("R 2 FL G", 14, 3, 0);
    fake_.ports.clear();
    for (const auto& [kind, at] : c.ports) fake_.ports.push_back(PortAt(kind, at.first, at.second));
    const Answer a = Ask(5);
    ASSERT_TRUE(a.found) << c.name;
    EXPECT_EQ(a.kind, c.kind) << c.name;
    EXPECT_EQ(PortOf(a), c.port) << c.name;
  }
}

// The squared distances are 25, 8, 8 and 26 against a limit of 25. The last label is out of reach,
// and of the two at 8 the later one, "same", is taken.
TEST_F(FirstGenerationInfo, TheNearestNavAidIsAKindFourItem) {
  LabelAt("far", 10, 0, 5);
  LabelAt("R 2 FL G", 14, 2, 2);
  LabelAt("same", 12, -2, 2);
  LabelAt("beyond the radius", 11, 1, 5);
  const Answer a = Ask(5);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.kind, map::kMapItemChartImage);
  EXPECT_EQ(Utf8(a.text), "same");
  const auto* item = static_cast<const map::tChartImageItem*>(map::MapItemOf(a.item));
  const graphics::tPoint at = CentreOnScreen();
  EXPECT_EQ(item->imageList, 2);
  EXPECT_EQ(item->image, 12);
  EXPECT_EQ(item->x, at.x - 2);
  EXPECT_EQ(item->y, at.y + 2);
  EXPECT_EQ(Utf8(item->name), "same");
  // Nav Aids off: the table is not searched.
  ChartWindow(0).switches.navAids = 0;
  EXPECT_FALSE(Ask(5).found);
}

TEST_F(FirstGenerationInfo, StationsWithTheirPresentValues) {
  // The tide station is nearer, 1 pixel against 2, so it hides the current station for as long as
  // its values can be read.
  fake_.ports = {PortAt(kTideStationPort, 1, 0), PortAt(kCurrentStationPort, 2, 0)};
  Answer a = Ask(5);
  ASSERT_TRUE(a.found);
  ASSERT_EQ(a.kind, map::kMapItemStation);
  const auto* tide = static_cast<const map::tStationItem*>(map::MapItemOf(a.item));
  const graphics::tPoint at = CentreOnScreen();
  EXPECT_EQ(tide->imageList, 2);
  EXPECT_EQ(tide->image, kTideStationImage);
  EXPECT_EQ(tide->position.x, at.x + 1);
  EXPECT_EQ(tide->position.y, at.y);
  // The fake's height rises from 1.0 at midnight: a rising tide (5); the
  // day's high water 2.0 (kind 1) and low water 0.25 (kind 2).
  EXPECT_EQ(tide->now.valid, 5);
  EXPECT_FLOAT_EQ(tide->now.height, 1.0f);
  EXPECT_EQ(tide->highest.valid, 1);
  EXPECT_FLOAT_EQ(tide->highest.height, 2.0f);
  EXPECT_EQ(tide->lowest.valid, 2);
  EXPECT_FLOAT_EQ(tide->lowest.height, 0.25f);
  EXPECT_EQ(tide->source[0], static_cast<int32_t>(ChartFileWord(kChartQueryContext, 0)));
  EXPECT_EQ(tide->source[1], 1);
  EXPECT_EQ(tide->origin, 0);
  EXPECT_EQ(Utf8(a.text), "Port Number 1");

  // A tide station whose present value fails is not taken: the current
  // station behind it is.
  fake_.ports[0].valuesFail = true;
  a = Ask(5);
  ASSERT_EQ(a.kind, map::kMapItemChartPoint);
  const auto* current = static_cast<const map::tChartPointItem*>(map::MapItemOf(a.item));
  EXPECT_EQ(current->position.x, at.x + 2);
  EXPECT_EQ(current->position.y, at.y);
  // The fake's flooding current (kernel kind 4) is the slot kind 2.
  EXPECT_EQ(current->current.valid, 2);
  EXPECT_FLOAT_EQ(current->current.speed, 1.5f);
  EXPECT_FLOAT_EQ(current->current.direction, 90.0f);
  EXPECT_EQ(current->chartValue, static_cast<int32_t>(ChartFileWord(kChartQueryContext, 0)));
  EXPECT_EQ(current->object, 2);
  EXPECT_EQ(current->origin, 0);

  // A station without data of its class, and Tides & Currents off.
  fake_.ports[1].dataStatus = chart1_port_fake::kFails;
  // The tide station still fails from the step before, so with the current station refused as well
  // nothing is left to find.
  EXPECT_FALSE(Ask(5).found);
  // The data is made good again first, so that the next miss can only come from the switch.
  fake_.ports[1].dataStatus = charts::kernel::kChartOk;
  ChartWindow(0).switches.tidesAndCurrents = 0;
  EXPECT_FALSE(Ask(5).found);
}

TEST_F(FirstGenerationInfo, AHiddenChartOrVectorChartsOffFindNothing) {
  LabelAt("R 2 FL G", 14, 1, 0);
  fake_.ports = {PortAt(kHarbourPort, 0, 1)};
  // Shows that the label and the port can be found, so that the misses below are due to the hidden
  // chart and the switches.
  ASSERT_TRUE(Ask(5).found);
  db_.overzoom[0] = true;
  Answer a = Ask(5);
  EXPECT_FALSE(a.found);
  EXPECT_FALSE(a.item);
  EXPECT_TRUE(a.text.IsEmpty());
  // Shows the chart again, so that the last search fails through the switches alone.
  db_.overzoom[0] = false;
  // "Vector Charts" off turns every switch off.
  ChartWindow(0).switches = ChartLayerSwitchSet{0, 0, 0, 0, 0, 0, 0, 0};
  a = Ask(5);
  EXPECT_FALSE(a.found);
  EXPECT_EQ(a.kind, 0);
}

// ---- the items as made --------------------------------------------------------------------

TEST(ChartItems, KindsAndTheirSharedLinesReleasedOnce) {
  struct Case {
    map::tMapItem* item;
    int32_t kind;
  };
  // The kinds are written as plain numbers to pin the values of the constants; renumbering one of
  // them fails here.
  for (const Case& c : {Case{new map::tChartImageItem, 4}, Case{new map::tChartObjectItem, 5},
                        Case{new map::tChartSharedItem, 6},
                        Case{new map::tChartSharedItem(map::kMapItemChartFolded), 7},
                        Case{new map::tStationItem, 10}, Case{new map::tChartPointItem(0), 11}}) {
    tHandle h;
    // The handle takes over the raw pointer and releases the item at the end of each turn.
    h.Reset(c.item);
    EXPECT_EQ(map::MapItemKind(h), c.kind);
  }
  // The lines go with the last holder of the item: two handles, one block.
  tHandle first = PickedItem({"Wreck", " [uniqid]: 1"});
  const ChartPickedLines* lines = PickedLinesOf(first);
  ASSERT_NE(lines, nullptr);
  {
    tHandle second = first;
    // Letting go of the first handle must not free the block: the second still gives the same
    // address and both lines.
    first = tHandle();
    EXPECT_EQ(PickedLinesOf(second), lines);
    EXPECT_EQ(PickedLinesOf(second)->count, 2);
  }
}

}  // namespace chart_object_info_test
