// The program's task table starts the Database task (after the
// WindowCalculation task) and DatabaseDrawing (right after PlotterDrawing);
// the Database task gives its mailbox to the map database and registers
// component 4 there.
#include <gtest/gtest.h>

#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/plotter_drawing.h"
#include "support/task_harness.h"
#include "ui/framework/window_calculation.h"

using namespace app;

namespace database_row_test {
namespace {

// Looks up rows of the task table by their entry function, checks their places and values, then
// runs the Database row alone on the test kernel. The second test copies that row into this
// vector. The walker takes no arguments, so it reads the vector from here when the Initialization
// task runs it. The vector must therefore be filled before that task starts and stay unchanged
// while the walk goes on.
std::vector<tTaskRow> gDatabaseRows;

void DatabaseRowWalker() {
  RunInitialization(gDatabaseRows.data(), static_cast<int16_t>(gDatabaseRows.size()));
}

int DatabaseRowOf(bool (*match)(const tTaskRow&)) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (match(kTaskTable[i])) return i;
  }
  // No row matches; the result must be checked before it is used as an index.
  return -1;
}

TEST(TaskTable, TheDatabaseRowsStandInTheirPlacesWithTheirPrioritiesAndStacks) {
  const int database =
      DatabaseRowOf([](const tTaskRow& r) { return r.taskEntry == &map::DatabaseTask; });
  const int drawing =
      DatabaseRowOf([](const tTaskRow& r) { return r.taskEntry == &map::DatabaseDrawingTask; });
  const int calculation = DatabaseRowOf(
      [](const tTaskRow& r) { return r.taskEntry == &ui::framework::WindowCalculationTask; });
  const int plotterDrawing =
      DatabaseRowOf([](const tTaskRow& r) { return r.taskEntry == &map::PlotterDrawingTask; });
  // Stops the test here if either row is missing, since the checks below index the table with both
  // values.
  ASSERT_GE(database, 0);
  ASSERT_GE(drawing, 0);
  EXPECT_EQ(calculation + 1, database);
  EXPECT_EQ(plotterDrawing + 1, drawing);
  EXPECT_EQ(kTaskTable[database].priority, 55);
  EXPECT_EQ(kTaskTable[database].stackSize, 20240);
  EXPECT_STREQ(kTaskTable[database].name, "Database");
  EXPECT_EQ(kTaskTable[drawing].priority, 30);
  EXPECT_EQ(kTaskTable[drawing].stackSize, 33000);
  EXPECT_STREQ(kTaskTable[drawing].name, "DatabaseDrawing");
  EXPECT_NE(kTaskTable[database].stackBuffer, nullptr);
  EXPECT_NE(kTaskTable[drawing].stackBuffer, nullptr);
}

TEST(TaskTable, TheDatabaseTaskRegistersComponentFourAtItsMailbox) {
  // Declared outside the block because the mailbox and the map database are gone once the harness
  // has ended; these copies are compared afterwards.
  tMailAddress own, stored;
  gDatabaseRows.clear();
  gDatabaseRows.push_back(kTaskTable[DatabaseRowOf(
      [](const tTaskRow& r) { return r.taskEntry == &map::DatabaseTask; })]);
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    ASSERT_TRUE(map::gMapDatabase.Built());
    tTask* walker = new tTask(kInitializationPriority, &DatabaseRowWalker, nullptr,
                              kInitializationStackBytes, "Initialization");
    kernel.Start(walker);
    // Registration happens on another task, so the test polls; the index stays negative until the
    // component has an address.
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kDatabaseId).index >= 0;
    }));
    // Declared after the harness, so it is released before the harness takes the kernel down.
    tInterruptGuard bracket;
    ASSERT_TRUE(map::gDatabaseMailbox);
    own = map::gDatabaseMailbox->Address();
    EXPECT_TRUE(gComponentRegistry->ServerAddress(kDatabaseId).IsEqual(own));
    stored = map::gMapDatabase->ownAddress;
  }
  EXPECT_TRUE(stored.IsEqual(own));
  EXPECT_FALSE(map::gMapDatabase.Built());
  EXPECT_FALSE(map::gDatabaseMailbox);
}

}  // namespace
}  // namespace database_row_test
