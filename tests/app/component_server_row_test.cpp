// The program's task table on the real kernel: the ComponentServer row
// becomes a task that outranks the Initialization task, so component 1 is
// registered before the table walk goes on; the service rows then register
// their components and the walk goes on serving their mail.
#include <gtest/gtest.h>

#include <atomic>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "graphics/graphics_service.h"
#include "kernel/component_registry.h"
#include "kernel/tests_service.h"
#include "support/task_harness.h"

using namespace app;

namespace component_server_row_test {
namespace {

std::atomic<int> gServerAddressSeen{-2};

// Runs the program's table the way the Initialization task does, and looks
// at the registry as soon as the first service row starts.
void FirstServiceSeesTheServer(tServiceInit& init) {
  gServerAddressSeen = gComponentRegistry->ServerAddress(kComponentServerId).index;
  TestsTask(init);
}
void Walker() {
  tTaskRow rows[64];
  int16_t n = 0;
  for (int16_t i = 0; i < kTaskTableRows && n < 64; ++i) {
    rows[n] = kTaskTable[i];
    if (rows[n].serviceStart == &TestsTask) rows[n].serviceStart = &FirstServiceSeesTheServer;
    ++n;
  }
  RunInitialization(rows, n);
}

TEST(TaskTable, TheComponentServerRowRunsFirstAndRegistersComponentOne) {
  const tTaskRow* row = nullptr;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &ComponentServerTask) row = &kTaskTable[i];
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->priority, 255);
  EXPECT_EQ(row->stackSize, 600);
  EXPECT_NE(row->stackBuffer, nullptr);
  EXPECT_STREQ(row->name, "ComponentServer");

  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    ASSERT_TRUE(gComponentRegistry.Built());
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                              "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([&] { return gComponentRegistry->ServerAddress(kAlarmsId).index >= 0; }));
    EXPECT_GE(gServerAddressSeen.load(), 0);
    EXPECT_EQ(gComponentRegistry->ServerAddress(kTestsId).index, gTests->Address().index);
    EXPECT_TRUE(gComponentRegistry->ReadyEvent().IsSet());
    // Graphics, a row between Tests and Alarms, has run its start-up.
    EXPECT_TRUE(GraphicsMailbox());
  }
  EXPECT_FALSE(gComponentRegistry.Built());
}

}  // namespace

}  // namespace component_server_row_test
