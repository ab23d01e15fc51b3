// The pages' ENT on the whole unit: with a position fix from the GPS
// service, a short ENT in Easy Mode asks "Save as Home waypoint?", ENT on
// "Yes" stores the Home waypoint at the fix, and the unit's memory keeps
// it for the next start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/interrupt.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/settings_store.h"
#include "positioning/gps_client.h"
#include "positioning/nmea_codec.h"
#include "ui/framework/group_manager.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_task.h"

using namespace kernel;

namespace app::testing {
namespace {

TEST(PageKeysUnit, AShortEnterSavesTheHomeWaypointAtTheFixForTheNextStart) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  // A fix as the receiver's serial line brings it: 48 07.038 N, 11 31.000 E.
  tString rmc = tString::FromText("$GPRMC,090000,A,4807.038,N,01131.000,E,000.0,084.4,230324,,");
  positioning::FinishNmeaSentence(rmc);
  {
    kernel::tInterruptGuard bracket;
    positioning::tGpsClient().NmeaReceived(rmc, 0);
  }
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

}  // namespace
}  // namespace app::testing
