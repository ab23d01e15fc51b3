// The menus on the whole unit, keys in as a user presses them: the switch
// between aviation and land navigation on an aviation unit keeps MENU
// working across a power cycle and back, WPT on a page opens the Find Menu
// without its first entry, and Navigate Trail without a search service to
// build its route neither locks the keys nor loses the old route.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/interrupt.h"
#include "map/map_database.h"
#include "support/pty_peer.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/menu_dialog.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_manager.h"
#include "unit_boxes.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/point_list.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace {

using namespace ui::framework;

bool Shows(const std::vector<int32_t>& rows, int32_t item) {
  return std::find(rows.begin(), rows.end(), item) != rows.end();
}

bool ShowsAviationItem(const std::vector<int32_t>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](int32_t item) {
    return item >= kFirstAviationItem && item <= kLastAviationItem;
  });
}

int32_t OperatingMode() {
  return gPageManager->Settings().operatingMode;
}

// The Main Menu's "GPS Setup" row (a sub-menu) and that menu's "GPS Auto
// Search".
constexpr int32_t kGpsSetupItem = 2004;
constexpr int32_t kGpsAutoSearchItem = 2008;

// How often the Database task has reloaded the maps.
int32_t MapReloads() {
  tInterruptGuard bracket;
  return map::gMapDatabase->ReloadNumber();
}

// The question's "No" has the focus: LEFT to "Yes", ENT on it.
void AnswerYes(tUnitRun& unit) {
  ASSERT_GT(gGroupManager->StackCount(), 0);
  ASSERT_EQ(gGroupManager->StackWindow(static_cast<int16_t>(gGroupManager->StackCount() - 1)).id,
            kMessageBoxWindow);
  unit.Press(tUnitRun::kLeft);
  ASSERT_TRUE(unit.Settle());
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(unit.Settle());
}

// MENU on the page opens the land Main Menu: "Enable ..." offered, no
// aviation item; EXIT closes it.
void ExpectLandMainMenu(tUnitRun& unit) {
  // The map page's own menu first, then the Main Menu.
  for (int i = 0; i < 2 && MenuTitle() != "Main Menu"; ++i) {
    unit.Press(tUnitRun::kMenu);
    ASSERT_TRUE(unit.Settle());
  }
  EXPECT_EQ(MenuTitle(), "Main Menu");
  const std::vector<int32_t> rows = MenuRows();
  EXPECT_TRUE(Shows(rows, kEnableSkyvaneItem)) << ::testing::PrintToString(rows);
  EXPECT_FALSE(Shows(rows, kDisableSkyvaneItem));
  EXPECT_FALSE(ShowsAviationItem(rows));
  // One EXIT per open menu.
  for (int i = 0; i < 2 && !MenuRows().empty(); ++i) {
    unit.Press(tUnitRun::kExit);
    ASSERT_TRUE(unit.Settle());
  }
  EXPECT_TRUE(MenuRows().empty());
}

// MENU opens the aviation page menu (the dialog base's "Airspace Status"),
// MENU again the aviation Main Menu, which offers "Disable ...".
void OpenAviationMainMenu(tUnitRun& unit) {
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_NE(MenuTitle(), "Main Menu");
  // The map page's own entries and "Customize".
  EXPECT_TRUE(Shows(MenuRows(), kCustomizePageMenuEntry.id)) << ::testing::PrintToString(MenuRows());
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuTitle(), "Main Menu");
  const std::vector<int32_t> rows = MenuRows();
  EXPECT_TRUE(Shows(rows, kDisableSkyvaneItem)) << ::testing::PrintToString(rows);
  EXPECT_FALSE(Shows(rows, kEnableSkyvaneItem));
  EXPECT_TRUE(ShowsAviationItem(rows));
}

// The program's own name matches no model: an aviation unit, which starts
// in aviation mode.
// The first disabled row of the top menu and, once it is selected, the
// screen rectangle of the selected row.
struct tMenuRowSeen {
  int32_t firstDisabled = -1;
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

tMenuRowSeen gSeen;

tMenuRowSeen SeeTopMenu(tUnitRun& unit) {
  gSeen = tMenuRowSeen();
  unit.RunOnTask([] {
    tMenuRowSeen& seen = gSeen;
    kernel::tHandleTargetPtr hold;
    const auto* menu = HoldStackWindow<tMenuDialog>(kMenuWindowId, hold);
    if (!menu) return;
    tMutexGuard own(*menu->Lock());
    for (int16_t i = 0; i < menu->RowCount(); ++i) {
      const auto* row = dynamic_cast<const tMenuEntryDialog*>(menu->RowAt(i).window.Get());
      if (!row) continue;
      if (seen.firstDisabled < 0 && row->IsDisabled()) seen.firstDisabled = row->Id().id;
      if (i == menu->Selected()) {
        seen.x1 = row->X();
        seen.y1 = row->Y();
        seen.x2 = row->Right();
        seen.y2 = row->Bottom();
      }
    }
  });
  return gSeen;
}

// With the cursor on a disabled row (the cursor goes to every row), the
// row's greyed title must still stand out from the highlight behind it.
TEST(MenuUnit, AHighlightedDisabledRowIsReadableOnItsHighlight) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  tMenuRowSeen seen;
  for (int i = 0; i < 2 && seen.firstDisabled < 0; ++i) {
    unit.Press(tUnitRun::kMenu);
    ASSERT_TRUE(unit.Settle());
    seen = SeeTopMenu(unit);
  }
  ASSERT_GE(seen.firstDisabled, 0) << "no menu shows a disabled row";
  for (size_t i = 0; i < MenuRows().size() && SelectedMenuItem() != seen.firstDisabled; ++i) {
    unit.Press(tUnitRun::kDown);
    ASSERT_TRUE(unit.Settle());
  }
  ASSERT_EQ(SelectedMenuItem(), seen.firstDisabled);
  seen = SeeTopMenu(unit);
  ASSERT_LT(seen.x1, seen.x2);
  const tUnitScreen screen = unit.Screen();
  // The highlight is the row's commonest grey; the title is every other.
  std::array<int, 16> counts{};
  for (int y = seen.y1 + 1; y < seen.y2; ++y) {
    for (int x = seen.x1 + 1; x < seen.x2; ++x) ++counts[screen.At(x, y)];
  }
  const int fill =
      static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  int nearest = 16;
  for (int level = 0; level < 16; ++level) {
    if (counts[static_cast<size_t>(level)] > 0 && level != fill) {
      nearest = std::min(nearest, std::abs(level - fill));
    }
  }
  ASSERT_LT(nearest, 16) << "the row shows no title";
  // At least half the panel's grey range between the title and its fill.
  EXPECT_GE(nearest, 8) << "title " << nearest << " grey levels from the highlight " << fill;
  EXPECT_EQ(unit.Close(), 0);
}

TEST(MenuUnit, LandModeOnAnAviationUnitKeepsMenuOpeningTheMainMenuAcrossAPowerCycle) {
  tUnitRun unit("unitemu");
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(OperatingMode(), kAviationMode);
  OpenAviationMainMenu(unit);
  ASSERT_TRUE(ChooseMenuItem(unit, kDisableSkyvaneItem));
  const int32_t reloads = MapReloads();
  AnswerYes(unit);
  EXPECT_EQ(OperatingMode(), kLandMode);
  EXPECT_TRUE(MenuRows().empty()) << "the answer closes every menu";
  // The maps are loaded again for the other mode.
  EXPECT_TRUE(unit.StepUntil([&] { return MapReloads() > reloads; }));

  ExpectLandMainMenu(unit);
  ASSERT_EQ(unit.Close(), 0);
  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(OperatingMode(), kLandMode);
  ExpectLandMainMenu(unit);

  // And back to aviation mode, from the Main Menu behind the map page's.
  for (int i = 0; i < 2 && MenuTitle() != "Main Menu"; ++i) {
    unit.Press(tUnitRun::kMenu);
    ASSERT_TRUE(unit.Settle());
  }
  ASSERT_TRUE(ChooseMenuItem(unit, kEnableSkyvaneItem));
  AnswerYes(unit);
  EXPECT_EQ(OperatingMode(), kAviationMode);
  OpenAviationMainMenu(unit);
  EXPECT_EQ(unit.Close(), 0);
}

// WPT on a page pushes menu 8: the Find Menu of the unit's menus (here the
// Easy Mode one) without its first entry, "Selected Item".
TEST(MenuUnit, WaypointOnAPageOpensTheFindMenuWithoutItsFirstEntry) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(MenuRows().empty());
  unit.Press(tUnitRun::kWaypoint);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuTitle(), "Find Menu");
  EXPECT_EQ(MenuRows(), (std::vector<int32_t>{2048, 2044, 2045, 2038, 2042}));
  // In menu 8 WPT does not choose a row: the menu stays as it is.
  unit.Press(tUnitRun::kWaypoint);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuRows(), (std::vector<int32_t>{2048, 2044, 2045, 2038, 2042}));
  EXPECT_EQ(MenuDepth(), 1);
  unit.Press(tUnitRun::kExit);
  ASSERT_TRUE(unit.Settle());
  EXPECT_TRUE(MenuRows().empty());
  EXPECT_EQ(unit.Close(), 0);
}

int BoxesShown() {
  int boxes = 0;
  for (int16_t i = 0; i < gGroupManager->StackCount(); ++i) {
    if (gGroupManager->StackWindow(i).id == kMessageBoxWindow) ++boxes;
  }
  return boxes;
}

// A "(Home)" route of one hidden waypoint, stored before the unit starts;
// its slot.
int16_t StoreHomeRoute(const std::string& memoryFile) {
  tOpenStore store(memoryFile);
  EXPECT_TRUE(store.started);
  userdata::tDataStorageClient client;
  userdata::tWaypoint waypoint;
  waypoint.position.northing = 5000;
  waypoint.position.easting = 7000;
  waypoint.altitude = -10000;
  waypoint.symbol = 10043;
  waypoint.flags = 1;
  int16_t point = -1;
  int16_t route = -1;
  EXPECT_EQ(client.AddWaypoint(waypoint, point), 0);
  EXPECT_EQ(client.AddRoute(0, route), 0);
  client.SetRouteName(route, tString::FromText("(Home)"));
  EXPECT_EQ(client.InsertRoutePoint(route, 0, point), 0);
  client.CommitRoute(route);
  return route;
}

// The recorded trail: three points of sharp turns (the search service keeps
// them all), recording off so that no fix adds to it.
std::vector<kernel::tMercatorPos> StoreRecordedTrail(const std::string& memoryFile) {
  const std::vector<kernel::tMercatorPos> points = {{100000, 200000}, {400000, 300000}, {100000, 400000}};
  tOpenStore store(memoryFile);
  EXPECT_TRUE(store.started);
  userdata::tDataStorageClient client;
  int16_t trail = -1;
  EXPECT_EQ(client.AddTrail(trail), 0);
  client.SetTrailName(trail, tString::FromText("WALK"));
  client.SetTrailMaxPoints(trail, 2000);
  userdata::tPointList list;
  EXPECT_TRUE(list.SetCount(static_cast<int32_t>(points.size())));
  for (size_t i = 0; i < points.size(); ++i) {
    list.SetAt(static_cast<int32_t>(i), points[i]);
    list.SetConnected(static_cast<int32_t>(i), i > 0);
  }
  client.AppendTrailPoints(trail, list);
  client.CommitTrail(trail);
  userdata::tTrailOptions options;
  options.recording = false;
  userdata::SaveTrailOptions(options);
  userdata::SaveActiveTrail(trail);
  client.CommitSettingsRecord(userdata::kTrailOptionsId, 0);
  client.CommitSettingsRecord(userdata::kActiveTrailId, 0);
  return points;
}

// Navigate Trail from the Easy Mode Main Menu: the search service cuts the
// recorded trail down to route points; the old "(Home)" route and its
// waypoint make way for a new "(Home)" from the newest trail point back to
// the first, and the keys work on.
TEST(MenuUnit, NavigateTrailMakesTheHomeRouteFromTheRecordedTrail) {
  tUnitRun unit("Trail230");
  StoreHomeRoute(unit.MemoryFile());
  const std::vector<kernel::tMercatorPos> trail = StoreRecordedTrail(unit.MemoryFile());
  ASSERT_TRUE(unit.Start());
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(ChooseMenuItem(unit, kNavigateTrailItem));
  ASSERT_TRUE(unit.RunUntil(10, [] { return BoxesShown() == 0 && MenuDepth() == 0; }));
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuDepth(), 1);
  ASSERT_EQ(unit.Close(), 0);

  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tDataStorageClient client;
  int16_t routes = 0;
  ASSERT_EQ(client.GetRouteCount(routes), 0);
  ASSERT_EQ(routes, 1);
  int16_t route = -1;
  client.GetRouteSlot(0, route);
  tString name;
  ASSERT_EQ(client.GetRouteName(route, name), 0);
  EXPECT_EQ(name.ToUtf8(), "(Home)");
  int16_t count = 0;
  client.GetRoutePointCount(route, count);
  ASSERT_EQ(count, 3);
  for (int16_t i = 0; i < count; ++i) {
    int16_t point = -1;
    userdata::tWaypoint waypoint;
    ASSERT_EQ(client.GetRoutePoint(route, i, point), 0);
    ASSERT_EQ(client.GetWaypoint(point, waypoint), 0);
    EXPECT_TRUE(waypoint.position.Equals(trail[static_cast<size_t>(2 - i)])) << i;
  }
  int16_t waypoints = 0;
  client.GetWaypointCount(waypoints);
  EXPECT_EQ(waypoints, 3);
}

// "GPS Auto Search" in the GPS Setup Menu, answered "Yes": the receiver on
// port 0 is told to search again (its initialisation sentence with reset 4).
TEST(MenuUnit, GpsAutoSearchAnsweredYesRestartsTheReceiversSearch) {
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit("unitemu");
  std::ofstream(unit.SettingsFile()) << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\n";
  ASSERT_TRUE(unit.Start());
  OpenAviationMainMenu(unit);
  ASSERT_TRUE(ChooseMenuItem(unit, kGpsSetupItem));
  ASSERT_TRUE(ChooseMenuItem(unit, kGpsAutoSearchItem));
  // What the receiver heard before the answer.
  receiver.ReadFor(200);
  AnswerYes(unit);
  EXPECT_TRUE(MenuRows().empty());
  std::string heard;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  unit.StepUntil([&] {
    const std::vector<uint8_t> bytes = receiver.ReadFor(1);
    heard.append(bytes.begin(), bytes.end());
    return heard.find("\r\n", heard.find("$PSRF104,")) != std::string::npos ||
           std::chrono::steady_clock::now() >= end;
  });
  const size_t start = heard.find("$PSRF104,");
  ASSERT_NE(start, std::string::npos) << heard;
  const std::string sentence = heard.substr(start, heard.find('*', start) - start);
  EXPECT_EQ(sentence.substr(sentence.rfind(',') + 1), "4") << sentence;
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace app::testing
