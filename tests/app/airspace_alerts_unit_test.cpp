// The airspace alarms on the whole unit: an aviation model with a writer-made
// aviation library on its card, the GPS simulator switched on (as its
// screen does) and flying east at 2000 knots (about 1300 units a second)
// from the west of the class C toward the restricted area 23000 units east,
// which reaches from ground to unlimited; the class C's floor is above the
// simulator's altitude. The AirspaceSearching task's passes raise "Approaching
// Airspace", then "Inside Airspace" once the aircraft is in it, and clear
// both when it has flown out the far side.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/task_table.h"
#include "kernel/alarms.h"
#include "kernel/task.h"
#include "navigation/event_generator.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "search/airspace_alerts.h"
#include "search_maps.h"
#include "unit_fixture.h"
#include "userdata/data_storage_task.h"

namespace app::testing {
namespace airspace_alerts_unit_test {

std::atomic<bool> gFlying{false};
std::atomic<bool> gApproaching{false};
std::atomic<bool> gInside{false};
std::atomic<bool> gNear{false};

// As the simulator screen does, once navigation has started (the start-up
// switches the simulator off as it starts navigating).
void StartFlying() {
  if (!navigation::gEventGenerator->Startup().DataSearchReady()) return;
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings s;
  positioning::LoadSimulatorSettings(gps, s);
  s.position = kernel::MercatorToGeo({search_test::kAviationReference.northing,
                              search_test::kAviationReference.easting - 15000});
  s.course = kernel::kHalfPi;
  s.speed = 2000;
  s.altitude = 0;
  s.on = 1;
  s.selfDriven = 1;
  positioning::SaveSimulatorSettings(gps, s);
  gFlying = true;
}

void ReadAlarms() {
  gApproaching = kernel::gAlarms->HasKind(search::kApproachingAirspaceAlarm);
  gInside = kernel::gAlarms->HasKind(search::kInsideAirspaceAlarm);
  gNear = kernel::gAlarms->HasKind(search::kNearAirspaceAlarm);
}

TEST(TaskTable, TheAirspaceSearchingRowFollowsCompactionWithItsPriorityAndStack) {
  int row = -1, compaction = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &search::AirspaceSearchingTask) row = i;
    if (kTaskTable[i].taskEntry == &userdata::CompactionTask) compaction = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, compaction + 1);
  EXPECT_EQ(kTaskTable[row].priority, 25);
  EXPECT_EQ(kTaskTable[row].stackSize, 4000);
  EXPECT_NE(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_STREQ(kTaskTable[row].name, "AirspaceSearching");
}

TEST(AirspaceAlertsUnit, FlyingThroughARestrictedAreaRaisesAndClearsItsAlarms) {
  tUnitRun unit("Aero600");
  std::filesystem::create_directories(unit.Folder() + "/Maps0");
  {
    const search_test::tBuiltCard card = search_test::Build(search_test::AviationScenario());
    ASSERT_TRUE(card.Ok()) << card.error;
    const search_test::tBuiltLibrary* a = card.Find("aviation_a.ky5");
    ASSERT_NE(a, nullptr);
    std::ofstream(unit.Folder() + "/Maps0/aviation_a.ky5", std::ios::binary)
        .write(reinterpret_cast<const char*>(a->written.bytes.data()),
               static_cast<std::streamsize>(a->written.bytes.size()));
  }
  gFlying = false;
  ASSERT_TRUE(unit.Start());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!gFlying && std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(unit.RunOnTask(&StartFlying));
    unit.RunUntil(1, [] { return false; });
  }
  ASSERT_TRUE(gFlying);

  // Seen in this order: approaching, then inside (the approaching alarm
  // cleared by then: the area left the ahead list), then neither.
  enum { kBefore, kApproachingSeen, kInsideSeen, kCleared } phase = kBefore;
  const auto flight = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (phase != kCleared && std::chrono::steady_clock::now() < flight) {
    ASSERT_TRUE(unit.RunOnTask(&ReadAlarms));
    if (phase == kBefore && gApproaching) phase = kApproachingSeen;
    if (phase == kApproachingSeen && gInside && !gApproaching) phase = kInsideSeen;
    if (phase == kInsideSeen && !gInside && !gApproaching && !gNear) phase = kCleared;
    unit.RunUntil(1, [] { return false; });
  }
  EXPECT_EQ(phase, kCleared);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace airspace_alerts_unit_test
}  // namespace app::testing
