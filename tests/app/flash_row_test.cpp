// The program's task table starts the task "Flash": it registers component 8
// once its first media poll is done; and the task "FlashProgrammer", which
// carries out the jobs the Flash task queues.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "storage/flash_client.h"
#include "storage/flash_manager.h"
#include "support/task_harness.h"

using namespace app;

namespace flash_row_test {
namespace {

std::vector<tTaskRow> gRows;

void Walker() {
  RunInitialization(gRows.data(), static_cast<int16_t>(gRows.size()));
}

// The static set-up, then the rows of gRows walked by the Initialization
// task until the Flash task has registered.
void StartRows(tTaskHarness& kernel) {
  StaticSetUp();
  tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                            "Initialization");
  kernel.Start(walker);
  ASSERT_TRUE(WaitUntil([] {
    tInterruptGuard bracket;
    return gComponentRegistry->ServerAddress(kFlashId).index >= 0;
  }));
}

const tTaskRow* RowOf(tTaskEntry entry) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == entry) return &kTaskTable[i];
  }
  return nullptr;
}

TEST(TaskTable, TheFlashRowStartsTheFlashTaskWhichRegistersComponentEight) {
  const tTaskRow* flash = RowOf(&storage::FlashTask);
  ASSERT_NE(flash, nullptr);
  const tTaskRow& row = *flash;
  EXPECT_EQ(row.priority, 145);
  EXPECT_EQ(row.stackSize, 4096);
  EXPECT_NE(row.stackBuffer, nullptr);
  EXPECT_STREQ(row.name, "Flash");

  gRows = {row};
  {
    tTaskHarness kernel(&StaticTearDown);
    StartRows(kernel);
    ASSERT_FALSE(HasFatalFailure());
    tInterruptGuard bracket;
    EXPECT_TRUE(gComponentRegistry->ServerAddress(kFlashId).IsEqual(storage::gFlash->TaskAddress()));
  }
}

std::atomic<int32_t> gFormatResult{-1};

void Asker() {
  gFormatResult = storage::tFlashClient().Format(7, tString::FromText("X"));
}

TEST(TaskTable, TheFlashProgrammerRowAnswersTheJobsTheFlashTaskQueues) {
  const tTaskRow* flash = RowOf(&storage::FlashTask);
  const tTaskRow* programmer = RowOf(&storage::FlashProgrammerTask);
  ASSERT_NE(flash, nullptr);
  ASSERT_NE(programmer, nullptr);
  EXPECT_EQ(programmer->priority, 90);
  EXPECT_EQ(programmer->stackSize, 2048);
  EXPECT_NE(programmer->stackBuffer, nullptr);
  EXPECT_STREQ(programmer->name, "FlashProgrammer");

  gRows = {*flash, *programmer};
  {
    tTaskHarness kernel(&StaticTearDown);
    StartRows(kernel);
    ASSERT_FALSE(HasFatalFailure());
    tTaskHarness::Run({new tTask(50, &Asker, nullptr, 8192, "Asker")});
    // No device 7: the job answers 1.
    EXPECT_TRUE(WaitUntil([] { return gFormatResult.load() == 1; }));
  }
}

}  // namespace

}  // namespace flash_row_test
