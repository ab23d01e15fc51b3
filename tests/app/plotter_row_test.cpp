// The program's task table starts the Plotter (after the Alarms service, just
// before the GroupManager) and PlotterDrawing (before the Compaction task,
// with only the DatabaseDrawing and DataSearch rows between); the Plotter
// task registers component 17 at its own mailbox with its six own layers.
#include <gtest/gtest.h>

#include <vector>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/alarms.h"
#include "kernel/component_registry.h"
#include "map/plotter.h"
#include "map/plotter_drawing.h"
#include "support/task_harness.h"
#include "ui/framework/group_manager.h"
#include "userdata/data_storage_task.h"

using namespace app;

namespace plotter_row_test {
namespace {

// Rows that Walker hands to RunInitialization. They sit at namespace scope because a task entry
// takes no arguments, so the test has to fill them before the kernel starts the walker.
std::vector<tTaskRow> gRows;

void Walker() {
  RunInitialization(gRows.data(), static_cast<int16_t>(gRows.size()));
}

// Scans the table from the top and gives the index of the first match, or -1 when no row matches.
// Callers must rule out -1 before indexing with the result.
int RowOf(bool (*match)(const tTaskRow&)) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (match(kTaskTable[i])) return i;
  }
  return -1;
}

TEST(TaskTable, ThePlotterRowsStandInTheirPlacesWithTheirPrioritiesAndStacks) {
  const int plotter = RowOf([](const tTaskRow& r) { return r.taskEntry == &map::PlotterTask; });
  const int drawing =
      RowOf([](const tTaskRow& r) { return r.taskEntry == &map::PlotterDrawingTask; });
  const int alarms = RowOf([](const tTaskRow& r) { return r.serviceStart == &AlarmsTask; });
  const int groupManager =
      RowOf([](const tTaskRow& r) { return r.taskEntry == &ui::framework::GroupManagerTask; });
  const int compaction =
      RowOf([](const tTaskRow& r) { return r.taskEntry == &userdata::CompactionTask; });
  // A missing row would be -1, so the test stops here rather than index kTaskTable with it below.
  ASSERT_GE(plotter, 0);
  ASSERT_GE(drawing, 0);
  EXPECT_LT(alarms, plotter);
  EXPECT_EQ(plotter + 1, groupManager);
  EXPECT_EQ(drawing + 3, compaction);
  EXPECT_EQ(kTaskTable[plotter].priority, 125);
  EXPECT_EQ(kTaskTable[plotter].stackSize, 4096);
  EXPECT_STREQ(kTaskTable[plotter].name, "Plotter");
  EXPECT_EQ(kTaskTable[drawing].priority, 30);
  EXPECT_EQ(kTaskTable[drawing].stackSize, 10240);
  EXPECT_STREQ(kTaskTable[drawing].name, "PlotterDrawing");
  EXPECT_NE(kTaskTable[drawing].stackBuffer, nullptr);
}

TEST(TaskTable, ThePlotterTaskRegistersComponentSeventeenAndItsOwnLayers) {
  tMailAddress own;
  gRows.clear();
  // Copies just the Plotter's row, so the walker is given no other row of the table to start.
  gRows.push_back(
      kTaskTable[RowOf([](const tTaskRow& r) { return r.taskEntry == &map::PlotterTask; })]);
  {
    // Declared inside the inner block so that the harness is gone before the last check, which
    // expects the Plotter to be torn down.
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    ASSERT_TRUE(map::gPlotter.Built());
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                              "Initialization");
    kernel.Start(walker);
    // Registration happens on another task, so it is polled for. The guard lasts for one look
    // only, which lets the tasks run between looks.
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kPlotterId).index >= 0;
    }));
    {
      tInterruptGuard bracket;
      ASSERT_TRUE(map::gPlotterMailbox);
      // Copied out under the guard, since the layer owners are compared with it after the kernel
      // has stopped.
      own = map::gPlotterMailbox->Address();
      EXPECT_TRUE(gComponentRegistry->ServerAddress(kPlotterId).IsEqual(own));
    }
    // The kernel stopped: the layers are read from this thread.
    kernel.Stop();
    // Fatal on a mismatch, because the loop reads layers 0 to 5 by index.
    ASSERT_EQ(map::gPlotter->LayerCount(), 6);
    for (int16_t i = 0; i < 6; ++i) {
      EXPECT_EQ(map::gPlotter->LayerAt(i).number, map::kOwnLayers[i]);
      EXPECT_TRUE(map::gPlotter->LayerAt(i).owner.IsEqual(own));
    }
  }
  EXPECT_FALSE(map::gPlotter.Built());
}

}  // namespace

}  // namespace plotter_row_test
