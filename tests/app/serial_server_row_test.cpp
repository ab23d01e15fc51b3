// The program's task table starts the SerialServer: its row (a service
// without a task, after the Alarms service) registers component 19 at its
// own mailbox and opens the receiver port; the static set-up runs its
// one-second timer on the EventGenerator, and the command line's TEST switch
// is the test mode that keeps the receiver port open.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "app/test_switches.h"
#include "host/serial_ports.h"
#include "kernel/alarms.h"
#include "kernel/component_registry.h"
#include "positioning/serial_server.h"
#include "support/pty_peer.h"
#include "support/task_harness.h"

using namespace app;
using positioning::gSerialServer;
using positioning::gSerialServerMailbox;

namespace serial_server_row_test {
namespace {

void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}

std::atomic<bool> gSaved{false};

// A settings screen's save, on a task of its own: a Magnavox beacon on the
// communication port, and position sentences from it too.
void SaveTask() {
  positioning::tCommSettings s;
  s.magnavoxDgps = 1;
  s.nmeaGpsInput = 1;
  positioning::SaveCommSettings(s);
  gSaved = true;
}

TEST(TaskTable, TheSerialServerRowRegistersComponentNineteenAndItsTimerRunsOnTheEventGenerator) {
  int row = -1;
  int alarms = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].serviceStart == &positioning::SerialServerTask) row = i;
    if (kTaskTable[i].serviceStart == &AlarmsTask) alarms = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, alarms + 1);
  EXPECT_EQ(kTaskTable[row].priority, 100);
  EXPECT_EQ(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_EQ(kTaskTable[row].stackSize, 0);
  EXPECT_STREQ(kTaskTable[row].name, "SerialServer");

  tPtyPeer receiver;
  tPtyPeer beacon;
  ASSERT_TRUE(receiver.Ok() && beacon.Ok());
  gSaved = false;
  gTestSwitches.SetTestMode(kTestModeTest);
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    gSerialPorts->SetDevicePath(0, receiver.Path().c_str());
    gSerialPorts->SetDevicePath(1, beacon.Path().c_str());
    kernel.Start(new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                           "Initialization"));
    kernel.StartTick();
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kSerialServerId).index >= 0 &&
             gComponentRegistry->ServerAddress(kEventGeneratorId).index >= 0;
    }));
    {
      tInterruptGuard bracket;
      ASSERT_TRUE(gSerialServerMailbox);
      const tMailAddress own = gSerialServerMailbox->Address();
      EXPECT_TRUE(gComponentRegistry->ServerAddress(kSerialServerId).IsEqual(own));
      EXPECT_TRUE(gSerialServer->OwnAddress().IsEqual(own));
      EXPECT_NE(gServiceHandlers[own.index], nullptr);
    }
    EXPECT_TRUE(WaitUntil([] { return gSerialPorts->IsOpen(0); }));

    tTaskHarness::Run({new tTask(120, &SaveTask, nullptr, 4096, "Save")});
    ASSERT_TRUE(WaitUntil([] { return gSaved.load(); }));
    // The test mode keeps the receiver port open under NMEA GPS input.
    EXPECT_TRUE(gSerialPorts->IsOpen(0));
    // Within a second of the EventGenerator's timer: the beacon is queried
    // and tuned to the defaults (299.0 kHz, 200 bits per second).
    EXPECT_EQ(beacon.Read(6, 3000), (std::vector<uint8_t>{0xC1, 0xC5, 0xD7, 0xCE, 0xEE, 0xEE}));
    gSerialPorts->CloseAll();
  }
  gTestSwitches.SetTestMode(kTestModeNormal);
  EXPECT_FALSE(gSerialServer.Built());
  EXPECT_FALSE(gSerialServerMailbox);
}

}  // namespace

}  // namespace serial_server_row_test
