// The EventGenerator's start-up on the whole unit: the disclaimer comes up
// as soon as the Database reports ready; with demo mode stored the unit
// builds the demo route (closing the disclaimer) and gives the "Demo Mode"
// alarm four seconds later; without it, the trail housekeeping keeps the
// active trail recording across a power-off. The Database and DataSearch
// services are not part of the unit yet: the test plays their ready notices
// to the EventGenerator as the registry would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "kernel/alarms.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "navigation/event_generator.h"
#include "navigation/startup_sequence.h"
#include "positioning/gps_client.h"
#include "positioning/nmea_codec.h"
#include "ui/framework/group_manager.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/record_store.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace startup_unit_test {

using ui::framework::gGroupManager;

// The data of every valid record of the type in the memory file.
int32_t gScannedType = 0;
std::vector<int32_t> gScannedOffsets;
void CollectRecord(int32_t offset, int32_t type) {
  if (type == gScannedType) gScannedOffsets.push_back(offset);
}
std::vector<std::string> RecordsOfType(const std::string& file, int32_t type) {
  userdata::tRecordStore records;
  gScannedType = type;
  gScannedOffsets.clear();
  records.Open(file.c_str(), &CollectRecord);
  std::vector<std::string> out;
  for (int32_t offset : gScannedOffsets) {
    int32_t read = 0;
    uint16_t length = 0;
    if (records.Read(offset, read, length) != userdata::kRecordOk) continue;
    std::string bytes;
    for (uint16_t i = 0; i < length; ++i) {
      uint8_t b = 0;
      records.ReadByte(b);
      bytes += static_cast<char>(b);
    }
    out.push_back(bytes);
  }
  return out;
}

bool AlarmWindowShown() {
  for (int16_t i = 0; i < gGroupManager->StackCount(); ++i) {
    const ui::framework::tWindowId id = gGroupManager->StackWindow(i).id;
    if (id.kind == kAlarmWindowKind && id.id == kAlarmWindowId) return true;
  }
  return false;
}

// Runs the window until done() holds; false after the time given.
template <class tDone>
bool WaitFor(tUnitRun& unit, tDone done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end || !unit.Running()) return false;
    unit.StepUntil([&] { return done() || std::chrono::steady_clock::now() >= end; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(StartupUnit, ShowsTheDisclaimerThenBuildsTheStoredDemoRouteAndRepeatsTheDemoAlarm) {
  tUnitRun unit;
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::SaveDemoMode(true);
  }
  unit.KeepWarning();
  ASSERT_TRUE(unit.Start());
  // The Database task's ready notice raises the warning.
  EXPECT_TRUE(WaitFor(unit, AlarmWindowShown));

  // The last watched service: the navigation start-up and the demo route.
  PlayDataSearchReady();
  ASSERT_TRUE(WaitFor(unit, [] { return !AlarmWindowShown(); }));
  // The route builder's countdown: the first "Demo Mode" alarm.
  EXPECT_TRUE(WaitFor(unit, AlarmWindowShown));
  ASSERT_EQ(unit.Close(), 0);

  // Demo mode clears the user data at every start, so the memory file is
  // read as it lies: one route named "Demo Route", and its waypoints.
  const std::vector<std::string> routes = RecordsOfType(unit.MemoryFile(), userdata::kRecordRoute);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_NE(routes[0].find("Demo Route"), std::string::npos);
  const std::vector<std::string> waypoints =
      RecordsOfType(unit.MemoryFile(), userdata::kRecordWaypoint);
  EXPECT_EQ(waypoints.size(), static_cast<size_t>(navigation::kDemoRoutePointCount));
  for (int i = 0; i < navigation::kDemoRoutePointCount; ++i) {
    const std::string name = "(" + std::to_string(i) + ")";
    bool found = false;
    for (const std::string& w : waypoints) found = found || w.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
}

// A receiver fix on the serial line: north-east of 48 N 11 E by step
// thousandths of a minute, course alternating between 0 and 90 degrees so
// that every fix turns the track.
void SendFix(int step) {
  char text[120];
  std::snprintf(text, sizeof text, "$GPRMC,0900%02d,A,4807.%03d,N,01131.%03d,E,010.0,%05.1f,230324,,",
                step % 60, 100 + 40 * step, 100 + 40 * step, step % 2 ? 90.0 : 0.0);
  tString rmc = tString::FromText(text);
  positioning::FinishNmeaSentence(rmc);
  tInterruptGuard bracket;
  positioning::tGpsClient().NmeaReceived(rmc, 0);
}

struct tTrailState {
  int16_t active = -1;
  int16_t trails = 0;
  int16_t points = 0;
};
tTrailState ReadTrails(const std::string& file) {
  tTrailState state;
  tOpenStore store(file);
  if (!store.started) return state;
  userdata::LoadActiveTrail(state.active);
  userdata::tDataStorageClient client;
  client.GetTrailCount(state.trails);
  client.GetTrailPointCount(state.active, state.points);
  return state;
}

// Recorded, powered off, started again: the same trail goes on growing.
void RunWithFixes(tUnitRun& unit, int first, int count) {
  ASSERT_TRUE(unit.Start());
  PlayDataSearchReady();
  ASSERT_TRUE(unit.Settle());
  for (int step = first; step < first + count; ++step) {
    SendFix(step);
    const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    WaitFor(unit, [&] { return std::chrono::steady_clock::now() >= pause; });
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(StartupUnit, TheActiveTrailKeepsRecordingAcrossAPowerOff) {
  tUnitRun unit;
  RunWithFixes(unit, 0, 8);
  const tTrailState first = ReadTrails(unit.MemoryFile());
  ASSERT_GE(first.active, 0);
  EXPECT_EQ(first.trails, 1);
  EXPECT_GE(first.points, 3);

  RunWithFixes(unit, 8, 8);
  const tTrailState second = ReadTrails(unit.MemoryFile());
  EXPECT_EQ(second.active, first.active);
  EXPECT_EQ(second.trails, 1);
  EXPECT_GT(second.points, first.points);
}

}  // namespace startup_unit_test
}  // namespace app::testing
