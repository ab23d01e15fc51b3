// The map page's menu entries and its item key on the whole unit: MENU over
// the map page lists the page's own entries (none in Easy Mode), WAYPOINT
// opens the Find Menu without its first entry over empty map and the whole
// Find Menu over a waypoint under the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/model_table.h"
#include "kernel/interrupt.h"
#include "ui/pages/map_page.h"
#include "map/map_settings.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace map_page_menu_unit_test {

using ui::pages::tMapPage;

constexpr int32_t kMapLayout = 0;
const tMercatorPos kPlace{4500000, 1000000};

// The page's entries in the order the MenuServer places them; "Clear
// Runway Ext" (2072) is added too, but the menu shows it only while a
// runway extension is set.
const std::vector<int32_t> kLandEntries = {2022, 2031, 2024, 2027, 2039, 2035, 2025};

void PressSettled(tUnitRun& unit, int32_t key) {
  unit.Press(key);
  ASSERT_TRUE(unit.Settle());
}

// The rows of the menu that are the map page's entries, in menu order.
std::vector<int32_t> PageEntries(const std::vector<int32_t>& rows) {
  const std::vector<int32_t> all = {2068, 2070, 2022, 2031, 2072, 2024,
                                    2027, 2028, 2039, 2035, 2025};
  std::vector<int32_t> found;
  for (int32_t row : rows) {
    if (std::find(all.begin(), all.end(), row) != all.end()) found.push_back(row);
  }
  return found;
}

void StoreCursor(const tUnitRun& unit, bool up) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::tMapPageSettings s = map::DefaultMapPageSettings(0, 0);
  s.range = 2000.0;
  s.cursorUp = up;
  s.cursorPos = kPlace;
  s.centrePos = kPlace;
  map::SaveMapPageSettings(0, s, false);
}

TEST(MapPageMenuUnit, MenuOverTheMapListsThePagesEntriesButNotTheDestinationAirport) {
  tUnitRun unit;
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  const bool secondRing = host::GetModelFeature(4) != 0;
  PressSettled(unit, tUnitRun::kMenu);
  std::vector<int32_t> expected = kLandEntries;
  if (secondRing) expected.insert(expected.begin(), 2068);
  // Window 3002 shows no "View Dest. Airport".
  EXPECT_EQ(PageEntries(MenuRows()), expected) << ::testing::PrintToString(MenuRows());
  ASSERT_EQ(unit.Close(), 0);
}

// With no entry of its own the page has no page menu: MENU opens the Easy
// Mode menu at once ("Go To Cursor" is one of its own rows).
TEST(MapPageMenuUnit, EasyModeAddsNoneOfThePagesEntries) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  PressSettled(unit, tUnitRun::kMenu);
  std::vector<int32_t> entries = PageEntries(MenuRows());
  entries.erase(std::remove(entries.begin(), entries.end(), 2022), entries.end());
  EXPECT_TRUE(entries.empty()) << ::testing::PrintToString(MenuRows());
  ASSERT_EQ(unit.Close(), 0);

  StoreAdvancedMode(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  PressSettled(unit, tUnitRun::kMenu);
  EXPECT_EQ(PageEntries(MenuRows()).size(), kLandEntries.size() + (host::GetModelFeature(4) != 0))
      << ::testing::PrintToString(MenuRows());
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPageMenuUnit, TheItemKeyOpensTheItemsMenuOnlyOverAnItem) {
  tUnitRun unit;
  // Easy Mode's cursor finds the Home waypoint alone.
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreCursor(unit, false));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  PressSettled(unit, tUnitRun::kWaypoint);
  const std::vector<int32_t> withoutFirst = MenuRows();
  ASSERT_FALSE(withoutFirst.empty());
  ASSERT_EQ(unit.Close(), 0);

  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::tWaypoint w;
    w.position = kPlace;
    w.altitude = -10000;
    w.name = tString::FromText("HERE");
    w.symbol = 18;
    int16_t slot = -1;
    ASSERT_EQ(userdata::tDataStorageClient().AddWaypoint(w, slot), 0);
  }
  ASSERT_NO_FATAL_FAILURE(StoreCursor(unit, true));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunUntil(40, [] {
    uint8_t found = 0;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) { found = p.waypointFound; });
    return found != 0;
  }));
  PressSettled(unit, tUnitRun::kWaypoint);
  const std::vector<int32_t> whole = MenuRows();
  ASSERT_EQ(whole.size(), withoutFirst.size() + 1) << ::testing::PrintToString(whole);
  EXPECT_TRUE(std::equal(withoutFirst.begin(), withoutFirst.end(), whole.begin() + 1));
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace map_page_menu_unit_test
}  // namespace app::testing
