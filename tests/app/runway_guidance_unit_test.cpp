// Runway guidance on the whole unit: an aviation library on the card, the
// chosen airport and runway end in the map settings, and the Database
// task's runway request (code 15) asked from a task of the unit. A choice
// kept from the last run is forgotten at the start; one made during the run
// is marked on request. With build the store gets the four-point temporary
// route and the navigation follows it; build false afterwards only marks
// the runway again: the route and its waypoints stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kernel/interrupt.h"
#include "kernel/settings_store.h"
#include "kernel/task.h"
#include "map/aviation_fixture.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "map/runway_guidance.h"
#include "navigation/nav_target.h"
#include "support/task_harness.h"
#include "unit_fixture.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/store_limits.h"

using namespace kernel;

namespace app::testing {
namespace runway_guidance_unit_test {

// Airports "XYZ" and "ABC" (a guidance lookup needs more than one airport in
// the list); "ABC" has runway 09/27, threshold "27" at its east end.
ky5::tBytes GuidanceCardLibrary() {
  ky5::tRunway runway;
  runway.end1 = "09";
  runway.end2 = "27";
  runway.length = 9843;
  runway.position1 = {1000000, 400000};
  runway.position2 = {1000000, 403000};
  const ky5::tLibrary library =
      map_test::AviationLibrary({map_test::AirportRecord(1, {1000100, 401500}, 20),
                                 map_test::AirportRecord(0, {1000200, 401600}, 433, {runway})},
                                {"ABC", "XYZ"});
  const ky5::tWritten written = ky5::WriteLibrary(library);
  EXPECT_TRUE(written.Ok()) << written.error;
  return written.bytes;
}

std::string gGuidanceStoreFile;
const char* GuidanceStoreFileName() {
  return gGuidanceStoreFile.c_str();
}

// The guidance choice in map settings entry 0.
void SaveGuidanceChoice(const char* airport, const char* runwayEnd) {
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.guidanceAirport = tString::FromText(airport);
  settings.guidanceRunwayEnd = tString::FromText(runwayEnd);
  map::SaveMapSettings(0, settings);
}

// Stores the guidance choice in the unit's memory file, the unit not running.
void StoreGuidanceChoice(const std::string& file, const char* airport, const char* runwayEnd) {
  gGuidanceStoreFile = file;
  userdata::SetUserDataFileQuery(&GuidanceStoreFileName);
  userdata::gUserData.Build();
  SetSettingsStore(&userdata::gUserData->settingsSeam);
  EXPECT_EQ(userdata::StartDataStorage(), 0);
  SaveGuidanceChoice(airport, runwayEnd);
  userdata::tDataStorageClient().CommitAll();
  SetSettingsStore(nullptr);
  userdata::ReleaseDataStorageMailbox();
  userdata::gUserData.Destroy();
  userdata::SetUserDataFileQuery(nullptr);
}

// What the probe task saw of the store and the navigation: plain values
// only, nothing the task allocates outlives it.
struct tGuidanceSeen {
  int32_t posted = -1;
  int16_t routes = 0;
  int16_t waypoints = 0;
  int16_t route = -1;
  int16_t points = 0;
  // The route's waypoints, and whether each has its expected name.
  int16_t slots[map::kGuidanceRoutePoints] = {-1, -1, -1, -1};
  bool named[map::kGuidanceRoutePoints] = {};
  int32_t navigating = 0;
  int32_t following = 0;
  int16_t targetRoute = -1;
  bool choiceStored = false;

  bool AllNamed() const {
    for (bool n : named) {
      if (!n) return false;
    }
    return true;
  }
};

// The program's runway set-up, with a count of the requests the Database
// task has served (the set-up's store calls are done by then).
class tCountedGuidance : public map::tRunwayGuidanceHook {
 public:
  void SetupRunwayGuidance(map::tMapDatabase& database, uint8_t build) override {
    database.SetupRunwayGuidance(build != 0);
    ++served;
  }
  std::atomic<int> served{0};
};
tCountedGuidance gCountedGuidance;

// The probe task serves one command at a time from the test thread.
enum : int { kProbeIdle = 0, kProbeBuild, kProbeMark, kProbeRead, kProbeChoose, kProbeQuit };
std::atomic<int> gGuidanceCommand{kProbeIdle};
std::atomic<int> gGuidanceCommandsDone{0};
tGuidanceSeen gGuidanceSeen;

void ReadGuidanceState(tGuidanceSeen& seen) {
  userdata::tDataStorageClient client;
  client.GetRouteCount(seen.routes);
  client.GetWaypointCount(seen.waypoints);
  seen.route = -1;
  seen.points = 0;
  for (int16_t slot = 0; slot < static_cast<int16_t>(userdata::kMaxRoutes) && seen.route < 0;
       ++slot) {
    uint8_t temporary = 0;
    if (client.IsRouteTemporary(slot, temporary) == 0 && temporary) seen.route = slot;
  }
  if (seen.route >= 0 && client.GetRoutePointCount(seen.route, seen.points) == 0) {
    for (int16_t i = 0; i < seen.points && i < map::kGuidanceRoutePoints; ++i) {
      static const char* const kNames[map::kGuidanceRoutePoints] = {"LOC", "27 TDZ", "Rwy Ctr",
                                                                    "ABC"};
      userdata::tWaypoint w;
      client.GetRoutePoint(seen.route, i, seen.slots[i]);
      client.GetWaypoint(seen.slots[i], w);
      seen.named[i] = w.name == tString::FromText(kNames[i]);
    }
  }
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  seen.choiceStored = settings.guidanceAirport == tString::FromText("ABC") &&
                      settings.guidanceRunwayEnd == tString::FromText("27");
  navigation::tNavTarget target;
  navigation::LoadNavigationTarget(target);
  seen.navigating = target.navigating;
  seen.following = target.following;
  seen.targetRoute = target.route;
}

// A task of the unit: asks the Database for guidance, or reads the store
// and the navigation target.
void GuidanceProbeTask() {
  for (;;) {
    const int command = gGuidanceCommand.exchange(kProbeIdle);
    if (command == kProbeQuit) return;
    if (command == kProbeBuild || command == kProbeMark) {
      gGuidanceSeen.posted =
          map::tDatabaseClient().SetupRunwayGuidance(command == kProbeBuild ? 1 : 0);
    } else if (command == kProbeRead) {
      ReadGuidanceState(gGuidanceSeen);
    } else if (command == kProbeChoose) {
      // As the guidance screen chooses: "ABC", its runway end "27".
      SaveGuidanceChoice("ABC", "27");
    }
    if (command != kProbeIdle) ++gGuidanceCommandsDone;
    TaskDelay(100);
  }
}

bool RunGuidanceCommand(tUnitRun& unit, int command) {
  const int before = gGuidanceCommandsDone.load();
  gGuidanceCommand = command;
  return unit.RunUntil(30, [&] { return gGuidanceCommandsDone.load() > before; });
}

// Asks for guidance and waits until the Database has served it; then reads
// the store until the navigation follows a route (or, marking only, once).
tGuidanceSeen AskForGuidance(tUnitRun& unit, bool build) {
  gGuidanceSeen = tGuidanceSeen();
  const int served = gCountedGuidance.served.load();
  EXPECT_TRUE(RunGuidanceCommand(unit, build ? kProbeBuild : kProbeMark));
  EXPECT_TRUE(unit.RunUntil(30, [&] { return gCountedGuidance.served.load() > served; }));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    EXPECT_TRUE(RunGuidanceCommand(unit, kProbeRead));
  } while (build && !gGuidanceSeen.following && std::chrono::steady_clock::now() < end);
  return gGuidanceSeen;
}

// The guidance marks of the loaded libraries: (record, runway) each.
std::vector<std::pair<int32_t, int32_t>> GuidanceMarks() {
  // Nothing is allocated inside the bracket: a parked task may hold the
  // allocator's lock.
  std::vector<std::pair<int32_t, int32_t>> marks(8);
  size_t count = 0;
  {
    tInterruptGuard bracket;
    for (int16_t i = 0; i < map::gMapDatabase->libraryCount && count < marks.size(); ++i) {
      const map::tKy5LibraryRef& library = map::gMapDatabase->libraries[i];
      if (library) marks[count++] = {library->guidanceRecord, library->guidanceRunway};
    }
  }
  marks.resize(count);
  return marks;
}

TEST(RunwayGuidanceUnit, TheDatabaseBuildsAndFollowsTheRouteAndBuildFalseOnlyMarks) {
  tUnitRun unit;
  std::filesystem::create_directories(unit.Folder() + "/Maps0");
  {
    const ky5::tBytes bytes = GuidanceCardLibrary();
    std::ofstream(unit.Folder() + "/Maps0/avia.ky5", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  StoreGuidanceChoice(unit.MemoryFile(), "ABC", "27");
  map::SetRunwayGuidanceHook(&gCountedGuidance);
  ASSERT_TRUE(unit.Start());
  tTask* probe = new tTask(40, &GuidanceProbeTask, nullptr, 16384, "GuidanceProbe");
  {
    tInterruptGuard bracket;
    StartTask(probe);
  }
  // The choice kept from the last run goes as navigation starts.
  bool forgotten = false;
  for (int i = 0; i < 100 && !forgotten; ++i) {
    forgotten = RunGuidanceCommand(unit, kProbeRead) && !gGuidanceSeen.choiceStored;
  }
  EXPECT_TRUE(forgotten);

  // Chosen during the run and marked on request: "ABC", first in the sorted
  // airport list; runway 0's second end. Nothing is built.
  ASSERT_TRUE(RunGuidanceCommand(unit, kProbeChoose));
  const std::vector<std::pair<int32_t, int32_t>> marks = {{0, 1}};
  const tGuidanceSeen first = AskForGuidance(unit, false);
  EXPECT_EQ(first.posted, kMailOk);
  EXPECT_EQ(GuidanceMarks(), marks);
  EXPECT_TRUE(gGuidanceSeen.choiceStored);
  EXPECT_EQ(gGuidanceSeen.routes, 0);
  EXPECT_EQ(gGuidanceSeen.waypoints, 0);
  EXPECT_EQ(gGuidanceSeen.following, 0);

  const tGuidanceSeen built = AskForGuidance(unit, true);
  EXPECT_EQ(built.posted, kMailOk);
  EXPECT_EQ(GuidanceMarks(), marks);
  EXPECT_EQ(built.routes, 1);
  EXPECT_EQ(built.waypoints, map::kGuidanceRoutePoints);
  ASSERT_GE(built.route, 0);
  EXPECT_EQ(built.points, map::kGuidanceRoutePoints);
  EXPECT_TRUE(built.AllNamed());
  EXPECT_EQ(built.navigating, 1);
  EXPECT_EQ(built.following, 1);
  EXPECT_EQ(built.targetRoute, built.route);

  const tGuidanceSeen marked = AskForGuidance(unit, false);
  EXPECT_EQ(marked.posted, kMailOk);
  EXPECT_EQ(GuidanceMarks(), marks);
  EXPECT_EQ(marked.routes, 1);
  EXPECT_EQ(marked.waypoints, map::kGuidanceRoutePoints);
  EXPECT_EQ(marked.route, built.route);
  EXPECT_TRUE(
      std::equal(std::begin(marked.slots), std::end(marked.slots), std::begin(built.slots)));
  EXPECT_TRUE(marked.AllNamed());
  EXPECT_EQ(marked.following, 1);
  EXPECT_EQ(marked.targetRoute, built.route);
  gGuidanceCommand = kProbeQuit;
  unit.RunUntil(30, [&] { return tTaskHarness::StateOf(probe) == tTaskState::kEnded; });
  EXPECT_EQ(unit.Close(), 0);
  map::SetRunwayGuidanceHook(nullptr);
}

}  // namespace runway_guidance_unit_test
}  // namespace app::testing
