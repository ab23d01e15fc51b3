// The program's task table starts the user data store at power-on: the
// DataStorage row's task replays the unit's ".dat" file beside the program,
// registers component 6, and from then on the store answers its clients and
// the settings seam of the services below it; the Compaction row's task
// sleeps until the store has garbage to clear.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "host/unit_files.h"
#include "kernel/audio_settings.h"
#include "kernel/component_registry.h"
#include "kernel/settings_store.h"
#include "support/task_harness.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/settings_groups.h"

using namespace app;

namespace data_storage_row_test {
namespace {

std::vector<tTaskRow> gRows;

void Walker() {
  RunInitialization(gRows.data(), static_cast<int16_t>(gRows.size()));
}

int FindRow(tTaskEntry entry) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == entry) return i;
  }
  return -1;
}

// What a service sees of the store as the unit powers on.
std::atomic<bool> gProbeDone{false};
std::atomic<int32_t> gProbeWaypoints{-1};
std::atomic<int32_t> gProbeVolume{-1};
std::atomic<int32_t> gProbeSymbol{-1};

void ProbeTask() {
  userdata::tDataStorageClient client;
  int16_t count = -1;
  client.GetWaypointCount(count);
  tSoundSettings sound;
  LoadSoundSettings(sound);
  int32_t symbol = -1;
  userdata::LoadWaypointSymbol(symbol);
  gProbeWaypoints = count;
  gProbeVolume = sound.volume;
  gProbeSymbol = symbol;
  gProbeDone = true;
}

class tProgramFolder {
 public:
  tProgramFolder() {
    char pattern[] = "/tmp/unit_power_on_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~tProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(TaskTable, TheDataStorageRowStartsTheStoreFromTheUnitsFileAtPowerOn) {
  const int dataStorage = FindRow(&userdata::DataStorageTask);
  const int compaction = FindRow(&userdata::CompactionTask);
  ASSERT_GE(dataStorage, 0);
  ASSERT_GE(compaction, 0);
  EXPECT_EQ(kTaskTable[dataStorage].priority, 160);
  EXPECT_EQ(kTaskTable[dataStorage].stackSize, 4608);
  EXPECT_STREQ(kTaskTable[dataStorage].name, "DataStorage");
  EXPECT_EQ(kTaskTable[compaction].priority, 30);
  EXPECT_EQ(kTaskTable[compaction].stackSize, 4096);
  EXPECT_STREQ(kTaskTable[compaction].name, "Compaction");
  // No service row's start-up can come before the store's task exists.
  for (int i = 0; i < dataStorage; ++i) EXPECT_NE(kTaskTable[i].stackBuffer, nullptr) << kTaskTable[i].name;

  tProgramFolder folder;
  ASSERT_TRUE(SetUnitFileNames(folder.Path() + "/unitemu"));
  ASSERT_EQ(std::string(UnitMemoryFileName()), folder.Path() + "/unitemu.dat");

  // The unit was used before: a waypoint, its sound volume and the symbol
  // last chosen are in its memory.
  StaticSetUp();
  {
    userdata::tUserData& unit = *userdata::gUserData;
    ASSERT_EQ(userdata::StartDataStorage(), 0);
    userdata::tWaypoint waypoint;
    waypoint.name = tString::FromText("CAMP", -1);
    int16_t slot = -1;
    ASSERT_EQ(unit.waypoints.AddWaypoint(waypoint, slot), userdata::kStoreDone);
    tSoundSettings sound;
    LoadSoundSettings(sound);
    sound.volume = 3;
    SaveSoundSettings(sound);
    CommitSettingsRecord(kSoundSettingsRecord, 0);
    userdata::SaveWaypointSymbol(10033);
    unit.store.CommitAll();
  }
  StaticTearDown();

  // Power on: the probe, above the store's task, asks first.
  gProbeDone = false;
  static uint8_t probeStack[8192];
  gRows = {kTaskTable[dataStorage], kTaskTable[compaction],
           {200, &ProbeTask, nullptr, probeStack, sizeof probeStack, "Probe"}};
  StaticSetUp();
  {
    tTaskHarness kernel(&StaticTearDown);
    tTask* walker =
        new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes, "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([] { return gProbeDone.load(); }));
    EXPECT_EQ(gProbeWaypoints, 1);
    EXPECT_EQ(gProbeVolume, 3);
    EXPECT_EQ(gProbeSymbol, 10033);
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kDataStorageId).index >= 0;
    }));
    tInterruptGuard bracket;
    EXPECT_TRUE(
        gComponentRegistry->ServerAddress(kDataStorageId).IsEqual(userdata::gDataStorageMailbox->Address()));
  }
  EXPECT_EQ(GetSettingsStore(), nullptr);
}

}  // namespace

}  // namespace data_storage_row_test
