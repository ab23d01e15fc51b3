// The program's task table on the real kernel: the ComponentServer row
// becomes a task that outranks the Initialization task, so component 1 is
// registered before the table walk goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "support/task_harness.h"

namespace {

std::atomic<int> gServerAddressSeen{-2};
std::vector<tTaskRow> gTaskRows;

// Runs the task rows of the program's table the way the Initialization task
// does (without the service rows, whose shared mailbox it would serve for
// ever), and looks at the registry as soon as the walk is done.
void Walker() {
  RunInitialization(gTaskRows.data(), static_cast<int16_t>(gTaskRows.size()));
  gServerAddressSeen = gComponentRegistry->ServerAddress(kComponentServerId).index;
}

TEST(TaskTable, TheComponentServerRowRunsFirstAndRegistersComponentOne) {
  const tTaskRow* row = nullptr;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &ComponentServerTask) row = &kTaskTable[i];
  }
  ASSERT_NE(row, nullptr);
  gTaskRows.clear();
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].stackBuffer) gTaskRows.push_back(kTaskTable[i]);
  }
  EXPECT_EQ(row->priority, 255);
  EXPECT_EQ(row->stackSize, 600);
  EXPECT_NE(row->stackBuffer, nullptr);
  EXPECT_STREQ(row->name, "ComponentServer");

  {
    tTaskHarness kernel;
    StaticSetUp();
    ASSERT_TRUE(gComponentRegistry.Built());
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                              "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(walker) == kTaskEnded; }));
    EXPECT_GE(gServerAddressSeen.load(), 0);
    EXPECT_TRUE(gComponentRegistry->ReadyEvent().IsSet());
  }
  StaticTearDown();
  EXPECT_FALSE(gComponentRegistry.Built());
}

}  // namespace
