// The program's task table starts the Audio service: its row becomes the task
// "Audio", which waits until the Initialization task has walked the whole
// table and then registers component 3.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "support/task_harness.h"

using namespace app;

namespace {

std::atomic<int> gAudioIndexAfterWalk{-2};
std::vector<tTaskRow> gTaskRows;

// The task rows of the program's table; with its service rows the walk would
// go on serving their mail for ever.
void Walker() {
  RunInitialization(gTaskRows.data(), static_cast<int16_t>(gTaskRows.size()));
  gAudioIndexAfterWalk = gComponentRegistry->ServerAddress(kAudioId).index;
}

TEST(TaskTable, TheAudioRowStartsTheAudioTaskWhichRegistersComponentThree) {
  int audioRow = -1;
  int serverRow = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &AudioTask) audioRow = i;
    if (kTaskTable[i].taskEntry == &ComponentServerTask) serverRow = i;
  }
  ASSERT_GE(audioRow, 0);
  EXPECT_EQ(audioRow, serverRow + 1);
  const tTaskRow& row = kTaskTable[audioRow];
  EXPECT_EQ(row.priority, 210);
  EXPECT_EQ(row.stackSize, 8192);
  EXPECT_NE(row.stackBuffer, nullptr);
  EXPECT_STREQ(row.name, "Audio");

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
    ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(walker) == tTaskState::kEnded; }));
    // The walk outranks the Audio task: nothing of it ran meanwhile.
    EXPECT_LT(gAudioIndexAfterWalk.load(), 0);
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kAudioId).index >= 0;
    }));
    tInterruptGuard bracket;
    ASSERT_TRUE(gAudioMailbox);
    EXPECT_EQ(gComponentRegistry->ServerAddress(kAudioId).index, gAudioMailbox->Address().index);
  }
  EXPECT_FALSE(gAudioMailbox);
}

}  // namespace
