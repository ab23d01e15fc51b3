// The program's task table starts the EventGenerator: its row becomes the
// task "EventGenerator" (just before the Alarms service, which starts timers
// through it), and the task registers component 25 at its own mailbox; the
// static set-up binds the tick thread's 100 ms duty and the seams of the
// services below it to that one object.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/alarms.h"
#include "kernel/audio_settings.h"
#include "kernel/component_registry.h"
#include "kernel/service_ports.h"
#include "kernel/system_events.h"
#include "kernel/tick.h"
#include "navigation/event_generator.h"
#include "navigation/event_ports.h"
#include "support/task_harness.h"

using namespace app;

namespace event_generator_row_test {
namespace {

std::vector<tTaskRow> gTaskRows;

void Walker() {
  RunInitialization(gTaskRows.data(), static_cast<int16_t>(gTaskRows.size()));
}

TEST(TaskTable, TheEventGeneratorRowStartsTheTaskWhichRegistersComponentTwentyFive) {
  int row = -1;
  int alarmsRow = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &navigation::EventGeneratorTask) row = i;
    if (kTaskTable[i].serviceStart == &AlarmsTask) alarmsRow = i;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(row + 1, alarmsRow);
  EXPECT_EQ(kTaskTable[row].priority, 140);
  EXPECT_EQ(kTaskTable[row].stackSize, 12000);
  EXPECT_NE(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_STREQ(kTaskTable[row].name, "EventGenerator");

  gTaskRows.clear();
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].stackBuffer) gTaskRows.push_back(kTaskTable[i]);
  }
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                              "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kEventGeneratorId).index >= 0;
    }));
    tInterruptGuard bracket;
    ASSERT_TRUE(navigation::gEventGeneratorMailbox);
    const tMailAddress own = navigation::gEventGeneratorMailbox->Address();
    EXPECT_TRUE(gComponentRegistry->ServerAddress(kEventGeneratorId).IsEqual(own));
    EXPECT_TRUE(navigation::gEventGenerator->OwnAddress().IsEqual(own));
  }
  EXPECT_FALSE(navigation::gEventGeneratorMailbox);
}

TEST(StaticSetUp, BindsTheEventGeneratorTickAndTheSeamsBelowIt) {
  StaticSetUp();
  ASSERT_TRUE(navigation::gEventGenerator.Built());
  EXPECT_EQ(gTickHooks.eventGeneratorTick, &navigation::EventGeneratorTick);
  auto* ports = dynamic_cast<navigation::tEventGeneratorPorts*>(GetEventGeneratorPort());
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(dynamic_cast<navigation::tEventGeneratorPorts*>(GetSystemEventsPort()), ports);
  // A saved sound settings record reaches the copy the alarms read.
  EXPECT_TRUE(ports->AlarmSoundsOn());
  tSoundSettings quiet;
  quiet.alarmSounds = false;
  quiet.alarmStyle = 1;
  SaveSoundSettings(quiet);
  EXPECT_FALSE(ports->AlarmSoundsOn());
  EXPECT_EQ(ports->AlarmStyle(), 1);

  StaticTearDown();
  EXPECT_FALSE(navigation::gEventGenerator.Built());
  EXPECT_EQ(GetEventGeneratorPort(), nullptr);
  EXPECT_EQ(GetSystemEventsPort(), nullptr);
  EXPECT_EQ(gTickHooks.eventGeneratorTick, nullptr);
}

}  // namespace

}  // namespace event_generator_row_test
