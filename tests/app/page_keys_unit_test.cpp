// The pages' ENT on the whole unit: with a position fix from the GPS
// service (whose "position acquired" alarm the user acknowledges first), a
// short ENT in Easy Mode asks "Save as Home waypoint?", ENT on "Yes" stores
// the Home waypoint at the fix, and the unit's memory keeps it for the next
// start.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "kernel/component_registry.h"
#include "kernel/interrupt.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/settings_store.h"
#include "positioning/gps_client.h"
#include "positioning/nmea_codec.h"
#include "kernel/alarms.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/group_manager.h"
#include "unit_boxes.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_task.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace {

// Runs the window until done() holds; false after 20 s.
template <class tDone>
bool WaitFor(tUnitRun& unit, tDone done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end || !unit.Running()) return false;
    unit.StepUntil([&] { return done() || std::chrono::steady_clock::now() >= end; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(PageKeysUnit, AShortEnterSavesTheHomeWaypointAtTheFixForTheNextStart) {
  tUnitRun unit;
  // Last seen half a minute of latitude (926 m) south of the fix. Until the
  // receiver speaks the GPS service publishes a fix of its own each second
  // at that position, and refuses a fix more than 2235 m from the one before
  // as a jump: the default position would have the only fix refused as soon
  // as a second has passed since the navigation started.
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::SaveLastPosition({(48 + 6.538 / 60) * M_PI / 180, (11 + 31.0 / 60) * M_PI / 180, 0.0, 0.0});
  }
  ASSERT_TRUE(unit.Start());
  // Navigation starts, and sets the receiver going again, once the last of
  // the unit's services (DataSearch) is up: the fix comes after that.
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.Settle());
  // A fix as the receiver's serial line brings it: 48 07.038 N, 11 31.000 E.
  tString rmc = tString::FromText("$GPRMC,090000,A,4807.038,N,01131.000,E,000.0,084.4,230324,,");
  positioning::FinishNmeaSentence(rmc);
  {
    kernel::tInterruptGuard bracket;
    positioning::tGpsClient().NmeaReceived(rmc, 0);
  }
  // The navigation tells of the fix; the alarm goes with EXIT.
  ASSERT_TRUE(WaitFor(unit, [&] { return ShownAlarmKind(unit) == kAlarmPositionAcquired; }));
  unit.Press(tUnitRun::kExit);
  ASSERT_TRUE(WaitFor(unit, [&] { return !unit.AlarmShown(); }));
  ASSERT_TRUE(unit.Settle());
  const int16_t stacked = ui::framework::gGroupManager->StackCount();
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(unit.Settle());
  // The question is on top, "Yes" focused.
  ASSERT_EQ(ui::framework::gGroupManager->StackCount(), stacked + 1);
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(ui::framework::gGroupManager->StackCount(), stacked);
  ASSERT_EQ(unit.Close(), 0);

  // The store started again from the unit's memory file.
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tWaypoint home;
  int16_t slot = -1;
  EXPECT_EQ(userdata::gUserData->waypoints.FindHomeWaypoint(0, home, slot), 0);
  const tMercatorPos expected = GeoToMercator(
      tGeoPos{(48 + 7.038 / 60) * M_PI / 180, (11 + 31.0 / 60) * M_PI / 180});
  EXPECT_NEAR(home.position.northing, expected.northing, 2);
  EXPECT_NEAR(home.position.easting, expected.easting, 2);
  EXPECT_EQ(home.symbol, 10003);
  EXPECT_EQ(home.name.ToUtf8(), "Home");
}

// A model whose pages live in layout group 2 starts on them: EXIT takes
// the power-on warning away (Start fails otherwise), the page is shown and
// MENU opens the menu.
TEST(PageKeysUnit, AMainGroupModelShowsItsPagesAndTakesKeys) {
  tUnitRun unit("Trail270");
  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(ui::framework::gGroupManager->CurrentGroup(), 2);
  EXPECT_GT(ui::framework::gGroupManager->LayoutCount(), 0);
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(MenuDepth(), 1);
  EXPECT_EQ(unit.Close(), 0);
}

// A model whose map page offers "Show Nav Steer" (its pages in layout group
// 2): the navigation page it leads to offers "Show Map" back, and PAGES
// steps through the pages of its one mode (Navigation, Position, Map; "Two
// Maps" passed over without a map item).
TEST(PageKeysUnit, AMainGroupModelGoesFromTheNavigationPageBackToTheMap) {
  constexpr int32_t kMapLayout = 0, kPositionLayout = 1, kNavigationLayout = 2;
  constexpr int32_t kShowNavSteer = 2068, kShowMap = 2069;
  tUnitRun unit("Coast350");
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  const ui::framework::tGroupManager& shown = *ui::framework::gGroupManager;
  ASSERT_EQ(shown.CurrentGroup(), 2);
  auto showNavigation = [&] {
    unit.Press(tUnitRun::kMenu);
    ASSERT_TRUE(unit.Settle());
    ASSERT_TRUE(ChooseMenuItem(unit, kShowNavSteer)) << ::testing::PrintToString(MenuRows());
    ASSERT_EQ(shown.CurrentLayout(), kNavigationLayout);
  };
  ASSERT_NO_FATAL_FAILURE(showNavigation());
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  EXPECT_TRUE(ChooseMenuItem(unit, kShowMap)) << ::testing::PrintToString(MenuRows());
  EXPECT_EQ(shown.CurrentLayout(), kMapLayout);
  EXPECT_EQ(MenuDepth(), 0);

  ASSERT_NO_FATAL_FAILURE(showNavigation());
  unit.Press(tUnitRun::kPages);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(shown.CurrentLayout(), kPositionLayout);
  unit.Press(tUnitRun::kPages);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(shown.CurrentLayout(), kMapLayout);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace app::testing
