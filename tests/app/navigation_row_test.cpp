// The program's task table starts the Navigation service: its row (a service
// without a task, after the GPS service) registers component 16, subscribes
// to the GPS service's fixes, and the simulator's fixes come out again as
// navigation data to a subscriber on a task of its own.
#include <gtest/gtest.h>

#include <atomic>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"
#include "navigation/navigation_client.h"
#include "navigation/navigation_service.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "positioning/gps_simulator.h"
#include "support/task_harness.h"

using namespace app;

namespace {

void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}

tMailboxRef gBox;
std::atomic<int> gSimulatedData{0};
std::atomic<int> gTag{0};

// Subscribes, switches the simulator on and counts the simulated fixes
// passed on. The unit's start-up switches the simulator off as navigation
// starts, once DataSearch is up (the last service to report): a screen
// switches it on after that.
void SubscriberTask() {
  while (!navigation::gEventGenerator->Startup().DataSearchReady()) TaskDelay(100);
  gBox.Assign(new (std::nothrow) tMailbox());
  if (!gBox) return;
  navigation::tNavigationClient().Subscribe(4, gBox->Address());
  {
    positioning::tGpsClient gps;
    positioning::tSimulatorSettings s;
    positioning::LoadSimulatorSettings(gps, s);
    s.position = {0.5, 0.2};
    s.on = 1;
    s.selfDriven = 1;
    positioning::SaveSimulatorSettings(gps, s);
  }
  while (gSimulatedData < 2) {
    if (gBox->Wait(5000) != kMailOk) return;
    tMessageRef m;
    if (gBox->Take(m) != kMailOk) continue;
    auto* d = dynamic_cast<navigation::tNavigationData*>(m.Get());
    if (d && d->simulated) {
      gTag = d->tag;
      ++gSimulatedData;
    }
  }
}

TEST(TaskTable, TheNavigationRowRegistersComponentSixteenAndPassesTheGpsFixesOn) {
  int row = -1;
  int gps = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].serviceStart == &navigation::NavigationTask) row = i;
    if (kTaskTable[i].serviceStart == &positioning::GpsTask) gps = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, gps + 1);
  EXPECT_EQ(kTaskTable[row].priority, 100);
  EXPECT_EQ(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_EQ(kTaskTable[row].stackSize, 0);
  EXPECT_STREQ(kTaskTable[row].name, "Navigation");

  gSimulatedData = 0;
  gTag = 0;
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    kernel.Start(new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                           "Initialization"));
    kernel.StartTick();
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      const int16_t index = gComponentRegistry->ServerAddress(kNavigationId).index;
      return index >= 0 && gServiceHandlers[index] != nullptr;
    }));
    {
      tInterruptGuard bracket;
      ASSERT_TRUE(navigation::gNavigationMailbox);
      const tMailAddress own = navigation::gNavigationMailbox->Address();
      EXPECT_TRUE(gComponentRegistry->ServerAddress(kNavigationId).IsEqual(own));
    }
    tTaskHarness::Run({new tTask(120, &SubscriberTask, nullptr, 8192, "Subscriber")});
    EXPECT_TRUE(WaitUntil([] { return gSimulatedData.load() >= 2; }, 10000));
    EXPECT_EQ(gTag.load(), 4);
  }
  gBox.Reset();
  EXPECT_FALSE(navigation::gNavigation.Built());
  EXPECT_FALSE(navigation::gNavigationMailbox);
}

}  // namespace
