// The program's task table starts the task "Flash": it registers component 8
// once its first media poll is done.
#include <gtest/gtest.h>

#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "storage/flash_manager.h"
#include "support/task_harness.h"

using namespace app;

namespace {

std::vector<tTaskRow> gRows;

void Walker() {
  RunInitialization(gRows.data(), static_cast<int16_t>(gRows.size()));
}

TEST(TaskTable, TheFlashRowStartsTheFlashTaskWhichRegistersComponentEight) {
  int flashRow = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &storage::FlashTask) flashRow = i;
  }
  ASSERT_GE(flashRow, 0);
  const tTaskRow& row = kTaskTable[flashRow];
  EXPECT_EQ(row.priority, 145);
  EXPECT_EQ(row.stackSize, 4096);
  EXPECT_NE(row.stackBuffer, nullptr);
  EXPECT_STREQ(row.name, "Flash");

  gRows = {row};
  {
    tTaskHarness kernel;
    StaticSetUp();
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                              "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kFlashId).index >= 0;
    }));
    tInterruptGuard bracket;
    EXPECT_TRUE(gComponentRegistry->ServerAddress(kFlashId).IsEqual(storage::gFlash->TaskAddress()));
  }
  StaticTearDown();
}

}  // namespace
