// The menus on the whole unit, keys in as a user presses them: the switch
// between aviation and land navigation on an aviation unit keeps MENU
// working across a power cycle and back, and WPT on a page opens the Find
// Menu without its first entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/framework/group_manager.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_manager.h"
#include "unit_fixture.h"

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
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuTitle(), "Main Menu");
  const std::vector<int32_t> rows = MenuRows();
  EXPECT_TRUE(Shows(rows, kEnableSkyvaneItem)) << ::testing::PrintToString(rows);
  EXPECT_FALSE(Shows(rows, kDisableSkyvaneItem));
  EXPECT_FALSE(ShowsAviationItem(rows));
  unit.Press(tUnitRun::kExit);
  ASSERT_TRUE(unit.Settle());
  EXPECT_TRUE(MenuRows().empty());
}

// MENU opens the aviation page menu (the dialog base's "Airspace Status"),
// MENU again the aviation Main Menu, which offers "Disable ...".
void OpenAviationMainMenu(tUnitRun& unit) {
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_NE(MenuTitle(), "Main Menu");
  EXPECT_EQ(MenuRows(), std::vector<int32_t>{kCustomizePageMenuEntry.id});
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
TEST(MenuUnit, LandModeOnAnAviationUnitKeepsMenuOpeningTheMainMenuAcrossAPowerCycle) {
  tUnitRun unit("unitemu");
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(OperatingMode(), kAviationMode);
  OpenAviationMainMenu(unit);
  ASSERT_TRUE(ChooseMenuItem(unit, kDisableSkyvaneItem));
  AnswerYes(unit);
  EXPECT_EQ(OperatingMode(), kLandMode);
  EXPECT_TRUE(MenuRows().empty()) << "the answer closes every menu";

  ExpectLandMainMenu(unit);
  ASSERT_EQ(unit.Close(), 0);
  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(OperatingMode(), kLandMode);
  ExpectLandMainMenu(unit);

  // And back to aviation mode.
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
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

}  // namespace
}  // namespace app::testing
