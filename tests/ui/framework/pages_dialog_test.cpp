/*
 * Checks how the mode server orders and measures modes and pages, and how the pages window walks
 * through them. In the window tests the layouts are the source: FillModes copies them into the
 * mode server, so a change to layouts_ needs another FillModes before a window is opened. The
 * window's answers are read as request strings such as "show 1/3", group before layout. Reading
 * the requests empties the log, which is why many steps call Requests() first and ignore the
 * result.
 */
#include "ui/framework/pages_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "page_manager_fixture.h"
#include "pages_dialog_golden.h"
#include "ui/framework/mode_server.h"

using namespace ui::framework;

namespace pages_dialog_test {
namespace {

// ---- the ModeServer ------------------------------------------------------------------

class ModeServerTest : public ::testing::Test {
 protected:
  // Writes a mode as one line, its name and then its pages in stored order, so that a single
  // comparison covers both orders. A mode without pages ends at the colon.
  std::vector<std::string> Modes() const {
    std::vector<std::string> out;
    for (int16_t i = 0; i < server.ModeCount(); ++i) {
      const tMode& m = server.ModeAt(i);
      std::string line = m.name.ToUtf8() + ":";
      for (int16_t p = 0; p < m.pageCount; ++p) line += " " + m.pages[p].name.ToUtf8();
      out.push_back(line);
    }
    return out;
  }
  tModeServer server;
};

TEST_F(ModeServerTest, ModesAndPagesAreKeptInTheOrderOfTheirValues) {
  // The modes are added out of order on purpose: the values 40, 10, 40 must end up as Main, Road,
  // Marine. The pages of Main likewise arrive as 30, 10, 20 and are kept as 10, 20, 30.
  server.AddMode(3, Text("Marine"), 40);
  server.AddMode(1, Text("Main"), 10);
  server.AddMode(6, Text("Road"), 40);  // equal values: the newer first
  server.AddPage(1, 4, Text("Two Maps"), 30);
  server.AddPage(1, 3, Text("Status"), 10);
  server.AddPage(1, 0, Text("Map"), 20);
  server.AddPage(6, 0, Text("Map"), 20);
  server.AddPage(9, 0, Text("Lost"), 20);  // no such mode
  EXPECT_EQ(Modes(), (std::vector<std::string>{"Main: Status Map Two Maps", "Road: Map", "Marine:"}));
  EXPECT_EQ(server.ModeAt(0).listHeight, 3 * kPageRowHeight);

  const int16_t tabs = ModeNameWidth(Text("Main")) + ModeNameWidth(Text("Road")) +
                       ModeNameWidth(Text("Marine"));
  EXPECT_EQ(server.TabStripWidth(), tabs);
  // Only modes with more than one page count for the list's width.
  EXPECT_EQ(server.WidestPageList(), ModeNameWidth(Text("Two Maps")));
  // The window is as wide as the wider of the tab strip and the page list, but no wider than 180.
  EXPECT_EQ(server.WindowWidth(), std::min<int16_t>(180, std::max(tabs, server.WidestPageList())));
}

TEST_F(ModeServerTest, AddingAgainUpdatesInPlaceAndARestartGivesTheSameWidths) {
  // Modes go in before their pages, because a page for an unknown group is dropped, as the test
  // above shows.
  auto fill = [&] {
    server.AddMode(1, Text("Main"), 10);
    server.AddMode(2, Text("Aviation"), 20);
    server.AddPage(1, 3, Text("Status"), 10);
    server.AddPage(1, 0, Text("Map"), 20);
    server.AddPage(2, 0, Text("Approach Plate"), 5);
    server.AddPage(2, 1, Text("HSI"), 6);
  };
  fill();
  const int16_t width = server.WindowWidth();
  const int16_t tabs = server.TabStripWidth();
  // Widths that kept adding up over restarts would grow here. The strip is compared as well as the
  // window, since the limit of 180 could hide growth in the window's width.
  for (int start = 0; start < 3; ++start) {
    server.ClearModes();
    EXPECT_EQ(server.WindowWidth(), 0);
    fill();
    EXPECT_EQ(server.WindowWidth(), width);
    EXPECT_EQ(server.TabStripWidth(), tabs);
  }

  // The same layout again: new name and value, its place and the list's
  // height kept.
  server.AddPage(1, 3, Text("Satellites"), 99);
  // By its new value 99 the page would belong behind Map with 20, yet it stays in front: an update
  // does not sort again.
  EXPECT_EQ(Modes()[0], "Main: Satellites Map");
  EXPECT_EQ(server.ModeAt(0).listHeight, 2 * kPageRowHeight);
  EXPECT_EQ(server.ModeAt(0).widestPage, ModeNameWidth(Text("Satellites")));
  // The same group again: the tab strip follows the new name.
  server.AddMode(2, Text("Air"), 20);
  // The width of the old name has to leave the sum: Aviation's share is replaced by that of Air,
  // not added to it.
  EXPECT_EQ(server.TabStripWidth(), ModeNameWidth(Text("Main")) + ModeNameWidth(Text("Air")));
  EXPECT_EQ(server.ModeCount(), 2);
}

// ---- the pages window ------------------------------------------------------------------

struct tFakePagesPort : tPagesWindowPort {
  // Stands in for the rest of the program: mapItem decides whether the two-map page joins the
  // ring, and a focusable count above 1 lets PAGES move on to the next window.
  bool mapItem = false;
  int16_t focusable = 1;
  bool HasMapItem() override { return mapItem; }
  int16_t CountFocusableWindows() override { return focusable; }
};

class PagesWindowTest : public PageManagerTest {
 protected:
  void SetUp() override {
    PageManagerTest::SetUp();
    SetPagesWindowPort(&port_);
    manager_->SaveSettings(tPageSettings{0, 0, 0, 0, kLandMode});
    manager_->BuildDefaultLayouts(false);
    // Layout 3 is the "Status" page, where the tests begin. The final Requests() below throws away
    // what the set-up itself has logged.
    layouts_.SetCurrentLayout(kMainLayoutGroup, 3);
    FillModes();
    Requests();
  }
  void TearDown() override {
    // The port is a member of this fixture, so the pointer to it must be withdrawn before the
    // fixture is destroyed.
    SetPagesWindowPort(nullptr);
    PageManagerTest::TearDown();
  }
  // As the compositor fills the ModeServer at its start.
  void FillModes() {
    tModeServerClient modes;
    // Clearing first makes the function repeatable: AddMarineMode runs it again after SetUp, and
    // the old entries must not remain.
    modes.ClearModes();
    for (auto& [group, g] : layouts_.groups) {
      // A value of -1 keeps a group out of the server together with its pages; the same value on a
      // layout leaves out that one page.
      if (g.value == -1) continue;
      modes.AddMode(group, g.name, g.value);
      for (auto& [layout, l] : g.layouts) {
        if (l.value != -1) modes.AddPage(group, layout, l.name, l.value);
      }
    }
  }
  // A second mode of three pages.
  void AddMarineMode() {
    layouts_.SetLayoutGroup(7, Text("Marine"), 20);
    layouts_.SetLayoutName(7, 0, Text("Chart"), 1);
    layouts_.SetLayoutName(7, 1, Text("Tides"), 2);
    layouts_.SetLayoutName(7, 2, Text("Highway"), 3);
    // "Tides" becomes the current page of the group, so switching to this mode must show 7/1 and
    // not its first page, 7/0.
    layouts_.SetCurrentLayout(7, 1);
    FillModes();
  }
  // What the compositor was asked to show.
  std::vector<std::string> Shown() {
    // Other requests are discarded along with the log, so a test that also needs a close or a
    // click has to read Requests() itself.
    std::vector<std::string> shown;
    for (const std::string& r : Requests()) {
      if (r.rfind("show ", 0) == 0) shown.push_back(r.substr(5));
    }
    return shown;
  }
  // PAGES on a page: the compositor makes and opens the pages window; it
  // shows what the window asked for.
  std::string PressPages() {
    tWindowRef ref = Open(kPagesWindowId);
    const tLog requests = Requests();
    std::string shown;
    bool closed = false;
    for (const std::string& r : requests) {
      if (r.rfind("show ", 0) == 0) shown = r.substr(5);
      if (r == "close 1,1") closed = true;
    }
    EXPECT_TRUE(closed);
    // A request "show 1/0" was cut to "1/0" above; the number behind the slash is the layout, here
    // 0.
    const int32_t layout = std::stoi(shown.substr(shown.find('/') + 1));
    // Plays the compositor's part by making the shown page current. Without it the next press
    // would start from the old page again and the ring would not advance.
    layouts_.SetCurrentLayout(kMainLayoutGroup, layout);
    return layouts_.LayoutName(kMainLayoutGroup, layout);
  }
  static tPagesDialog& Pages(const tWindowRef& ref) { return As<tPagesDialog>(ref); }

  tFakePagesPort port_;
};

TEST_F(PagesWindowTest, WithOneModePagesStepsThroughTheRingPassingOverTwoMaps) {
  std::vector<std::string> ring;
  // Four pages are in the ring, so the fifth press comes back to the first answer. The start is
  // "Status", hence "Map" comes first.
  for (int i = 0; i < 5; ++i) ring.push_back(PressPages());
  EXPECT_EQ(ring, (std::vector<std::string>{"Map", "Navigation", "Position", "Status", "Map"}));

  // With a map item selected the two-map page is in the ring.
  port_.mapItem = true;
  ring.clear();
  // The presses above ended on "Map", and the page after it is now the two-map page instead of
  // "Navigation".
  for (int i = 0; i < 3; ++i) ring.push_back(PressPages());
  EXPECT_EQ(ring, (std::vector<std::string>{"Two Maps", "Navigation", "Position"}));
}

TEST_F(PagesWindowTest, TwoModesShowTabsAndArrowsSwitchPageAndModeAtOnce) {
  AddMarineMode();
  // The window opens on the Main mode's "Status" page.
  tWindowRef ref = Open(kPagesWindowId);
  tPagesDialog& pages = Pages(ref);
  EXPECT_EQ(pages.CurrentMode(), 0);
  EXPECT_EQ(pages.CurrentPage(), 0);
  EXPECT_EQ(pages.Width(), gModeServer->WindowWidth());
  EXPECT_EQ(pages.X(), (180 - pages.Width()) / 2);
  EXPECT_EQ(pages.Y(), 68);
  // The list has five rows, the two-map page included, although PAGES passes over it while no map
  // item is selected. Five rows of 17 plus 36 make 121.
  EXPECT_EQ(pages.Height(), 5 * 17 + 36);
  EXPECT_EQ(Shown(), std::vector<std::string>{});

  struct {
    int32_t key;
    const char* shown;
  } steps[] = {
      {kEventUpPress, "1/1"},    // from the first page to the last
      {kEventDownPress, "1/3"},  // and back round to the first
      {kEventRightPress, "7/1"}, // the Marine mode's current page
      {kEventUpPress, "7/0"},
      {kEventUpPress, "7/2"},
      {kEventRightPress, "1/3"}, // round to Main
      {kEventLeftPress, "7/1"},
  };
  // The steps build on one another and cannot be reordered. The compositor's part is not played
  // here, so the current layouts stay at 1/3 and 7/1: the last step returns to 7/1 even though 7/2
  // was the page shown last in that mode.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.shown);
    Key(ref, s.key);
    EXPECT_EQ(Shown(), std::vector<std::string>{s.shown});
  }
  // Placed again for the Marine mode: three pages, 17 x 3 + 36 = 87 high.
  EXPECT_EQ(pages.Height(), 87);
  EXPECT_EQ(pages.Y(), 68);
}

TEST_F(PagesWindowTest, EnterExitAndPagesCloseIt) {
  AddMarineMode();
  for (int32_t key : {kEventEnterPress, kEventExitPress}) {
    tWindowRef ref = Open(kPagesWindowId);
    Requests();
    manager_->DispatchEvent(ref, key);
    EXPECT_TRUE(Requests().empty());
    // The release event is numbered one above its press. The press alone must request nothing; the
    // window closes on the release.
    manager_->DispatchEvent(ref, key + 1);
    EXPECT_EQ(Requests(), tLog{"close 1,1"});
  }

  // PAGES moves the active window only on a page with several.
  tWindowRef ref = Open(kPagesWindowId);
  manager_->DispatchEvent(ref, kEventRedraw);
  Requests();
  Key(ref, kEventPagesPress);
  EXPECT_EQ(Requests(), tLog{"click"});
  port_.focusable = 2;
  // The window is redrawn after the count has changed, before SeveralWindows() is read and PAGES
  // is pressed again.
  manager_->DispatchEvent(ref, kEventRedraw);
  EXPECT_TRUE(Pages(ref).SeveralWindows());
  Key(ref, kEventPagesPress);
  EXPECT_EQ(Requests(), (tLog{"close 1,1", "next window"}));

  // MENU leaves it for the page menu.
  tWindowRef menu = Open(kPagesWindowId);
  Requests();
  Key(menu, kEventMenuPress);
  EXPECT_EQ(Requests(), (tLog{"close 1,1", "open 1,0"}));
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kPageMenu);
}

TEST_F(PagesWindowTest, TheHiddenKeySequenceAsksForAWindowThatIsNotBuilt) {
  AddMarineMode();
  tWindowRef ref = Open(kPagesWindowId);
  Requests();
  // The sequence is zoom in, zoom out, zoom in, and state counts the keys matched so far. A wrong
  // key puts it back to 0: the waypoint key after one match, or a second zoom out after two. The
  // last two steps leave it at 2, one key short.
  struct {
    int32_t key;
    int32_t state;
  } steps[] = {
      {kEventZoomInPress, 1}, {kEventWaypointPress, 0}, {kEventZoomInPress, 1},
      {kEventZoomOutPress, 2}, {kEventZoomOutPress, 0}, {kEventZoomInPress, 1},
      {kEventZoomOutPress, 2},
  };
  for (const auto& s : steps) {
    Key(ref, s.key);
    EXPECT_EQ(Pages(ref).KeySequenceState(), s.state);
  }
  // One click per press.
  EXPECT_EQ(Requests(), tLog(7, "click"));
  // This is the third matching key: besides its click it closes the window and asks for 1,1014.
  Key(ref, kEventZoomInPress);
  EXPECT_EQ(Requests(), (tLog{"click", "close 1,1", "open 1,1014"}));
  tWindowRef nothing;
  EXPECT_EQ(Create(kHiddenSequenceWindowId, nothing), kCreateNoWindow);
}

TEST_F(PagesWindowTest, MainGroupModelsStepModeAndCloseAtOnce) {
  // The model name is set before the window opens, since the switch to the next mode is expected
  // from the opening itself, without an arrow key.
  host::SetProgramFileName("Trail270");
  AddMarineMode();
  Open(kPagesWindowId);
  EXPECT_EQ(Shown(), std::vector<std::string>{"7/1"});
}

TEST_F(PagesWindowTest, WithoutModesItClosesAndShowsNothing) {
  gModeServer->ClearModes();
  tWindowRef ref = Open(kPagesWindowId);
  const tLog requests = Requests();
  EXPECT_EQ(requests.front(), "close 1,1");
  // The reference still holds the window after its close request, so keys reach it. With no mode
  // to step through they give a click and no page.
  Key(ref, kEventDownPress);
  Key(ref, kEventRightPress);
  EXPECT_EQ(Requests(), (tLog{"click", "click"}));
}

TEST_F(PagesWindowTest, TwoModesArePaintedAsTabsOverTheListOfPages) {
  AddMarineMode();
  tWindowRef ref = Open(kPagesWindowId);
  // Moving to the Marine mode first means the painted list has three pages and the window is 87
  // high.
  Key(ref, kEventRightPress);
  manager_->DispatchEvent(ref, kEventRedraw);
  const tPagesDialog& pages = Pages(ref);
  // Read() returns rows of the whole screen. The columns of the window are cut out first and its
  // rows after that, so the expected picture does not depend on where the window lies.
  ui::controls::tTextRaster window;
  for (const std::string& row : Read()) {
    window.push_back(row.substr(static_cast<size_t>(pages.X()), static_cast<size_t>(pages.Width())));
  }
  // The new raster is completed as a temporary before it replaces window, which matters because
  // its iterators point into window.
  window = ui::controls::tTextRaster(window.begin() + pages.Y(),
                                     window.begin() + pages.Y() + pages.Height());
  EXPECT_RASTER(window, kPagesWindowTwoModes);
}

}  // namespace

}  // namespace pages_dialog_test
