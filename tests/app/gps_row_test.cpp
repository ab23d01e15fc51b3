// The program's task table starts the GPS service: its row (a service
// without a task, after the SerialServer) registers component 9, the tick
// thread advances its clock and every new second reaches the time
// subscribers. A window task that holds the EventGenerator's lock and calls
// the GPS service while a waypoint arrives on the communication port is
// never kept waiting for good: the service tells the EventGenerator of the
// new waypoint by a posted event, not under its lock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "host/serial_ports.h"
#include "host/unit_files.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "positioning/serial_server.h"
#include "support/pty_peer.h"
#include "support/task_harness.h"
#include "userdata/data_storage_client.h"

using namespace app;

namespace gps_row_test {
namespace {

void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}

class tProgramFolder {
 public:
  tProgramFolder() {
    char pattern[] = "/tmp/unit_gps_row_XXXXXX";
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

// A time subscriber on a task of its own: the tag and UTC seconds of the
// first two notices.
tMailboxRef gClockBox;
std::atomic<int> gNotices{0};
std::atomic<int32_t> gFirstSecond{0};
std::atomic<int32_t> gSecondSecond{0};
std::atomic<int32_t> gNoticeTag{0};

// Then, when told, switches NMEA input on for the communication port. One
// task for both: the unit's own tasks and the harness's leave room for few
// more.
std::atomic<bool> gSave{false};
std::atomic<bool> gSaved{false};
void ClockTask() {
  gClockBox.Assign(new (std::nothrow) tMailbox());
  if (!gClockBox) return;
  positioning::tGpsClient().SubscribeTime(5, gClockBox->Address());
  while (gNotices < 2) {
    if (gClockBox->Wait(5000) != kMailOk) return;
    tMessageRef m;
    if (gClockBox->Take(m) != kMailOk) continue;
    if (auto* n = dynamic_cast<positioning::tGpsTimeNotice*>(m.Get())) {
      gNoticeTag = n->tag;
      (gNotices == 0 ? gFirstSecond : gSecondSecond) = n->utc.ToSeconds();
      ++gNotices;
    }
  }
  while (!gSave) TaskDelay(10);
  positioning::tCommSettings s;
  s.nmeaInput = 1;
  positioning::SaveCommSettings(s);
  gSaved = true;
}

// The window: holds the EventGenerator's lock and keeps asking the GPS
// service for the time until both waypoints are in (or 10 s passed).
std::atomic<bool> gWindowHolds{false};
std::atomic<bool> gWindowDone{false};
std::atomic<int> gWindowCalls{0};
std::atomic<int> gWaypointsSeenHolding{-1};
void WindowTask() {
  tMutex& lock = navigation::gEventGenerator->Lock();
  lock.Lock();
  gWindowHolds = true;
  for (int i = 0; i < 100 && gWaypointsSeenHolding < 2; ++i) {
    tDateTime local;
    positioning::tGpsClient().GetDateTime(local);
    ++gWindowCalls;
    int16_t count = -1;
    userdata::tDataStorageClient().GetWaypointCount(count);
    gWaypointsSeenHolding = count;
    TaskDelay(100);
  }
  lock.Unlock();
  gWindowDone = true;
}

TEST(TaskTable, TheGpsRowRegistersComponentNineAndItsClockReachesTheTimeSubscribers) {
  int row = -1;
  int serial = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].serviceStart == &positioning::GpsTask) row = i;
    if (kTaskTable[i].serviceStart == &positioning::SerialServerTask) serial = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, serial + 1);
  EXPECT_EQ(kTaskTable[row].priority, 100);
  EXPECT_EQ(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_EQ(kTaskTable[row].stackSize, 0);
  EXPECT_STREQ(kTaskTable[row].name, "GPS");

  tProgramFolder folder;
  ASSERT_TRUE(SetUnitFileNames(folder.Path() + "/unitemu"));
  tPtyPeer receiver;
  tPtyPeer comm;
  ASSERT_TRUE(receiver.Ok() && comm.Ok());
  gNotices = 0;
  gSave = false;
  gSaved = false;
  gWindowHolds = false;
  gWindowDone = false;
  gWindowCalls = 0;
  gWaypointsSeenHolding = -1;
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    gSerialPorts->SetDevicePath(0, receiver.Path().c_str());
    gSerialPorts->SetDevicePath(1, comm.Path().c_str());
    kernel.Start(new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                           "Initialization"));
    kernel.StartTick();
    // Registered, and its handler in place (written once its start-up returned).
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      const int16_t index = gComponentRegistry->ServerAddress(kGpsId).index;
      return index >= 0 && gServiceHandlers[index] != nullptr;
    }));
    {
      tInterruptGuard bracket;
      ASSERT_TRUE(positioning::gGpsMailbox);
      const tMailAddress own = positioning::gGpsMailbox->Address();
      EXPECT_TRUE(gComponentRegistry->ServerAddress(kGpsId).IsEqual(own));
      EXPECT_TRUE(positioning::gGps->OwnAddress().IsEqual(own));
      EXPECT_NE(gServiceHandlers[own.index], nullptr);
    }

    tTaskHarness::Run({new tTask(120, &ClockTask, nullptr, 4096, "Clock")});
    ASSERT_TRUE(WaitUntil([] { return gNotices.load() >= 2; }, 5000));
    EXPECT_EQ(gNoticeTag.load(), 5);
    EXPECT_EQ(gSecondSecond - gFirstSecond, 1);

    // Waypoint sentences on the communication port, while a window holds
    // the EventGenerator's lock and calls the GPS service.
    EXPECT_TRUE(WaitUntil([] { return gSerialPorts->IsOpen(0); }));
    gSave = true;
    ASSERT_TRUE(WaitUntil([] { return gSaved.load(); }));
    EXPECT_TRUE(WaitUntil([] { return gSerialPorts->IsOpen(1); }));
    tTaskHarness::Run({new tTask(110, &WindowTask, nullptr, 4096, "Window")});
    ASSERT_TRUE(WaitUntil([] { return gWindowHolds.load(); }));
    const std::string wpl = "$GPWPL,4917.16,N,12310.64,W,003*65\r\n";
    const std::string wpl2 = "$GPWPL,4917.16,N,12310.65,W,004*63\r\n";
    ASSERT_TRUE(comm.WriteAll(wpl.data(), wpl.size()));
    ASSERT_TRUE(comm.WriteAll(wpl2.data(), wpl2.size()));
    EXPECT_TRUE(WaitUntil([] { return gWindowDone.load(); }, 20000))
        << "calls made: " << gWindowCalls.load();
    EXPECT_EQ(gWaypointsSeenHolding.load(), 2);
    gSerialPorts->CloseAll();
  }
  gClockBox.Reset();
  EXPECT_FALSE(positioning::gGps.Built());
  EXPECT_FALSE(positioning::gGpsMailbox);
}

}  // namespace

}  // namespace gps_row_test
