// The store in the real kernel: the DataStorage task starts it while its
// clients wait, the client's calls run under the store mutex in the caller's
// task, the Compaction task compacts in the background while another task
// writes, and the task's mailbox drops whatever it is sent.
#include "userdata/data_storage_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "kernel/interrupt.h"
#include "support/task_harness.h"
#include "temp_folder.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

namespace userdata_test {
namespace {

using namespace userdata;

std::string gStoreFile;
const char* StoreFile() {
  return gStoreFile.c_str();
}

tTask* NewTask(uint8_t priority, tTaskEntry entry, const char* name) {
  return new tTask(priority, entry, nullptr, 8192, name);
}

tTask* NewDataStorageTask() {
  return NewTask(kDataStoragePriority, &DataStorageTask, "DataStorage");
}
tTask* NewCompactionTask() {
  return NewTask(kCompactionPriority, &CompactionTask, "Compaction");
}

bool IsWaiting(tTask* task, tWaitReason reason) {
  tInterruptGuard bracket;
  return task->State() == tTaskState::kWaiting && task->WaitReason() == reason;
}

// A unit's store over a file of the test's own; the kernel is brought up by
// each test after it has laid out the file.
class StoreTasks : public ::testing::Test {
 protected:
  StoreTasks() {
    gStoreFile = folder_.File("unit.dat");
    SetUserDataFileQuery(&StoreFile);
  }
  ~StoreTasks() override {
    kernel_.reset();
    ReleaseDataStorageMailbox();
    gUserData.Destroy();
    SetUserDataFileQuery(nullptr);
  }
  // The store as the static set-up leaves it: built, not started.
  static void PowerOn() { gUserData.Build(); }
  // Lays out the file with what layOut puts in a started store, committed.
  template <class LayOut>
  static void LayOutFile(LayOut layOut) {
    gUserData.Build();
    ASSERT_EQ(StartDataStorage(), 0);
    layOut(*gUserData);
    gUserData->store.CommitAll();
    gUserData.Destroy();
  }
  tTaskHarness& Kernel() {
    kernel_ = std::make_unique<tTaskHarness>();
    return *kernel_;
  }

  tTempFolder folder_;
  std::unique_ptr<tTaskHarness> kernel_;
};

// --- A client before the start ----------------------------------------------------------

std::atomic<int32_t> gProbeCount{-1};
std::atomic<int32_t> gProbeNorthing{0};
std::atomic<bool> gProbeAnchorOn{false};
std::atomic<bool> gProbeDone{false};

void ProbeTask() {
  tDataStorageClient client;
  int16_t count = -1;
  client.GetWaypointCount(count);
  tWaypoint waypoint;
  client.GetWaypoint(5, waypoint);
  tNavAlarmSettings alarms;
  LoadNavAlarmSettings(alarms);
  gProbeCount = count;
  gProbeNorthing = waypoint.position.northing;
  gProbeAnchorOn = alarms.anchorOn;
  gProbeDone = true;
}

TEST_F(StoreTasks, AClientBeforeTheStartWaitsAndThenFindsWhatTheFileHeld) {
  LayOutFile([](tUserData& unit) {
    tWaypoint waypoint;
    waypoint.position = tMercatorPos{4800000, 120000};
    waypoint.name = tString::FromText("HOME", -1);
    ASSERT_EQ(unit.waypoints.SetWaypoint(5, waypoint), kStoreDone);
    tNavAlarmSettings alarms;
    alarms.anchorOn = true;
    SaveNavAlarmSettings(alarms);
  });
  gProbeDone = false;
  PowerOn();
  tTaskHarness& kernel = Kernel();
  tTask* probe = NewTask(200, &ProbeTask, "Probe");
  kernel.Start(probe);
  // The store has not started: the probe waits at the gate, asking nothing
  // of an empty store.
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(probe, tWaitReason::kEventFlags); }));
  EXPECT_FALSE(gProbeDone);
  tTaskHarness::Run({NewDataStorageTask()});
  ASSERT_TRUE(WaitUntil([] { return gProbeDone.load(); }));
  EXPECT_EQ(gProbeCount, 1);
  EXPECT_EQ(gProbeNorthing, 4800000);
  EXPECT_TRUE(gProbeAnchorOn);
}

// --- Calls under the store mutex -------------------------------------------------------------

tEventFlags* gRelease = nullptr;
std::atomic<bool> gHolding{false};
std::atomic<bool> gReaderDone{false};
std::atomic<int32_t> gReaderCount{-1};

// Holds the store as a long commit would, until the test lets it go.
void HolderTask() {
  tMutexGuard guard(gUserData->store.Mutex());
  gHolding = true;
  gRelease->Wait();
}

void ReaderTask() {
  tDataStorageClient client;
  int16_t count = -1;
  client.GetWaypointCount(count);
  gReaderCount = count;
  gReaderDone = true;
}

TEST_F(StoreTasks, AClientCallRunsInTheCallersTaskUnderTheStoreMutex) {
  tEventFlags release(1);
  gRelease = &release;
  gHolding = false;
  gReaderDone = false;
  PowerOn();
  ASSERT_EQ(StartDataStorage(), 0);
  tTaskHarness& kernel = Kernel();
  kernel.Start();
  tTaskHarness::Run({NewTask(50, &HolderTask, "Holder")});
  ASSERT_TRUE(WaitUntil([] { return gHolding.load(); }));
  tTask* reader = NewTask(100, &ReaderTask, "Reader");
  tTaskHarness::Run({reader});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(reader, tWaitReason::kMutex); }));
  EXPECT_FALSE(gReaderDone);
  {
    tInterruptGuard bracket;
    release.Set(1);
  }
  ASSERT_TRUE(WaitUntil([] { return gReaderDone.load(); }));
  EXPECT_EQ(gReaderCount, 0);
  gRelease = nullptr;
}

// --- Compaction in the background --------------------------------------------------------------

constexpr int32_t kWrites = 600;
constexpr int32_t kPayloadBytes = 2000;
constexpr int32_t kWrittenIds = 8;
std::atomic<int32_t> gWritten{0};
std::atomic<int32_t> gRefused{0};
std::atomic<bool> gWriterDone{false};

uint8_t PayloadByte(int32_t write) {
  return static_cast<uint8_t>(write * 7 + 1);
}

// Replaces eight large settings records over and over, some five times
// the file's size in all; every replacement leaves the old record behind as
// garbage that only the Compaction task clears.
void WriterTask() {
  uint8_t payload[kPayloadBytes];
  for (int32_t i = 0; i < kWrites; ++i) {
    tDataStorageClient client;
    for (uint8_t& b : payload) b = PayloadByte(i);
    tMemoryStream stream;
    stream.Write(payload, kPayloadBytes);
    const int32_t id = 100 + i % kWrittenIds;
    if (client.SaveSettingsRecord(id, 0, stream) != kStoreDone || client.CommitSettingsRecord(id, 0) != kStoreDone) {
      gRefused.fetch_add(1);
    }
    gWritten.fetch_add(1);
  }
  gWriterDone = true;
}

TEST_F(StoreTasks, TheCompactionTaskMakesRoomInTheBackgroundWhileAnotherTaskWrites) {
  gWritten = 0;
  gRefused = 0;
  gWriterDone = false;
  PowerOn();
  tTaskHarness& kernel = Kernel();
  kernel.Start();
  tTask* compaction = NewCompactionTask();
  // Below the compaction, the writer lets it run whenever a deletion wakes
  // it; it then waits for the store mutex until the writer's call ends.
  tTaskHarness::Run({NewDataStorageTask(), compaction, NewTask(20, &WriterTask, "Writer")});
  ASSERT_TRUE(WaitUntil([] { return gWriterDone.load(); }, 60000));
  EXPECT_EQ(gWritten, kWrites);
  EXPECT_EQ(gRefused, 0);
  // Nothing left to do: the task sleeps on the event again, with less than
  // the garbage that starts a compaction left behind.
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(compaction, tWaitReason::kEventFlags); }));
  {
    tInterruptGuard bracket;
    EXPECT_LT(gUserData->records.GarbageCount(), kCompactionThreshold);
  }
  kernel_.reset();

  // After a restart every record holds its last payload.
  gUserData.Build();
  ASSERT_EQ(StartDataStorage(), 0);
  for (int32_t k = 0; k < kWrittenIds; ++k) {
    const int32_t id = 100 + k;
    const int32_t last = kWrites - kWrittenIds + k;
    tMemoryStream payload;
    ASSERT_EQ(gUserData->settings.LoadSettingsRecord(id, 0, payload), kStoreDone);
    ASSERT_EQ(payload.Size(), kPayloadBytes);
    EXPECT_EQ(payload.Buffer()[0], PayloadByte(last));
    EXPECT_EQ(payload.Buffer()[kPayloadBytes - 1], PayloadByte(last));
  }
}

// --- A demo-mode start-up ------------------------------------------------------------------------

TEST_F(StoreTasks, ADemoModeRecordClearsTheUserDataAtEveryStartAndTheCompactionTaskClearsUp) {
  LayOutFile([](tUserData& unit) {
    tWaypoint waypoint;
    waypoint.name = tString::FromText("A", -1);
    ASSERT_EQ(unit.waypoints.SetWaypoint(0, waypoint), kStoreDone);
    // Enough garbage once cleared for the compaction to start.
    uint8_t big[1000] = {};
    for (int32_t id = 120; id < 150; ++id) {
      ASSERT_EQ(unit.settings.SaveSettingsBytes(id, 0, big, sizeof big), kStoreDone);
    }
    SaveOdometer(tDistanceTotals{12.5, 3});
    const uint8_t on = 1;
    ASSERT_EQ(unit.settings.SaveSettingsBytes(kDemoModeId, 0, &on, 1), kStoreDone);
  });
  PowerOn();
  tTaskHarness& kernel = Kernel();
  kernel.Start();
  tTask* dataStorage = NewDataStorageTask();
  tTask* compaction = NewCompactionTask();
  tTaskHarness::Run({dataStorage, compaction});
  ASSERT_TRUE(WaitUntil([&] {
    return IsWaiting(dataStorage, tWaitReason::kMailbox) && IsWaiting(compaction, tWaitReason::kEventFlags);
  }));
  kernel_.reset();
  tUserData& unit = *gUserData;
  EXPECT_TRUE(unit.store.Started());
  EXPECT_EQ(unit.store.RepairFlags(), kAllRepairFlags);
  int16_t waypoints = -1;
  unit.waypoints.GetWaypointCount(waypoints);
  EXPECT_EQ(waypoints, 0);
  int16_t ids = -1;
  unit.settings.GetSettingsRecordCount(ids);
  EXPECT_EQ(ids, 2);
  EXPECT_NE(unit.settings.Entry(kDemoModeId, 0), nullptr);
  EXPECT_NE(unit.settings.Entry(kDistanceTotalsId, 0), nullptr);
  EXPECT_LT(unit.records.GarbageCount(), kCompactionThreshold);
}

// --- The task's mailbox -----------------------------------------------------------------------

std::atomic<int32_t> gReleased{0};

class tCountedMessage : public tMessage {
 public:
  tCountedMessage(int32_t component, int16_t code) : tMessage(component, code) {}
  ~tCountedMessage() override { gReleased.fetch_add(1); }
};

TEST_F(StoreTasks, TheTaskTakesAndDropsEveryMessageItIsSent) {
  gReleased = 0;
  PowerOn();
  tTaskHarness& kernel = Kernel();
  kernel.Start();
  tTask* dataStorage = NewDataStorageTask();
  tTaskHarness::Run({dataStorage});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(dataStorage, tWaitReason::kMailbox); }));
  {
    tInterruptGuard bracket;
    const tMailAddress address = gDataStorageMailbox->Address();
    const struct {
      int32_t component;
      int16_t code;
    } sent[] = {{kDataStorageId, kDataStorageBlockCode}, {kDataStorageId, 7}, {kDataStorageId, 143},
                {5, kDataStorageBlockCode}};
    for (const auto& m : sent) {
      EXPECT_EQ(PostMail(address, tMessageRef(new tCountedMessage(m.component, m.code)), kNoTimeout), kMailOk);
    }
  }
  ASSERT_TRUE(WaitUntil([] { return gReleased.load() == 4; }));
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(dataStorage, tWaitReason::kMailbox); }));
  kernel_.reset();
  // Nothing was written for them.
  int16_t ids = -1;
  gUserData->settings.GetSettingsRecordCount(ids);
  EXPECT_EQ(ids, 0);
  EXPECT_EQ(gUserData->records.GarbageCount(), 0);
}

// --- The program's end --------------------------------------------------------------------

void HoldTheStoreForEver() {
  gUserData->store.Mutex().Lock();
  for (;;) gRelease->Wait();
}

TEST_F(StoreTasks, TheStoreGoesAfterTheKernelEvenWithItsMutexHeldByAnAbandonedTask) {
  tEventFlags never(1);
  gRelease = &never;
  PowerOn();
  tTaskHarness& kernel = Kernel();
  kernel.Start();
  tTask* holder = NewTask(50, &HoldTheStoreForEver, "Holder");
  tTaskHarness::Run({holder, NewCompactionTask()});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(holder, tWaitReason::kEventFlags); }));
  kernel_.reset();
  gUserData.Destroy();
  EXPECT_FALSE(gUserData.Built());
  gRelease = nullptr;
}

// --- Limits ------------------------------------------------------------------------------------

TEST(DataStorageClient, TheLimitQueriesAnswerTheStoresLimits) {
  const struct {
    void (*query)(int16_t&);
    int16_t limit;
  } cases[] = {
      {&tDataStorageClient::GetMaxWaypoints, 1000},      {&tDataStorageClient::GetMaxIcons, 1000},
      {&tDataStorageClient::GetMaxRoutes, 100},          {&tDataStorageClient::GetMaxRoutePoints, 100},
      {&tDataStorageClient::GetMaxTrails, 100},          {&tDataStorageClient::GetMaxTrailPoints, 10000},
      {&tDataStorageClient::GetMaxLayoutGroups, 15},     {&tDataStorageClient::GetMaxLayouts, 20},
      {&tDataStorageClient::GetMaxLayoutWindows, 30},    {&tDataStorageClient::GetMaxSettingsRecords, 200},
      {&tDataStorageClient::GetMaxSettingsEntries, 17},  {&tDataStorageClient::GetMaxMapCategories, 32767},
      {&tDataStorageClient::GetMaxMapSubcategories, 32767},
  };
  for (const auto& c : cases) {
    int16_t limit = 0;
    c.query(limit);
    EXPECT_EQ(limit, c.limit);
  }
}

}  // namespace
}  // namespace userdata_test
