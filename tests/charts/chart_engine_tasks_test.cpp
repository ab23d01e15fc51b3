// The chart engine under its users' tasks on the real kernel: the reload
// remounting (and now and then releasing) under a drawing slot's mutex, the
// map database's scale question, a query choosing on context 1 under the
// engine mutex, and the draw loop reading the chart state flag under the
// slot's mutex. Every task ends its rounds (no deadlock), every answer is
// one a whole mount or a whole release gives, and the lock-order record of
// the test build sees the slot mutex always before the engine mutex.

#include <gtest/gtest.h>

#include <atomic>

#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_workspace.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/task.h"
#include "mounted_charts.h"
#include "support/task_harness.h"

namespace chart_engine_tasks_test {

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kernel::ChartPoint;
using charts::kernel::ChartStatus;

constexpr int kRounds = 20;
// One kernel tick: every task gives the others a turn between its rounds.
constexpr int32_t kPauseMs = 100;
constexpr ChartPoint kCentre{1050000, 1050000};

// A drawing slot's mutex, as the map database has five of.
kernel::tMutex gSlotMutex;
::kernel::tMercatorPos gPosition;
std::atomic<int> gDone{0};
std::atomic<int> gOdd{0};
std::atomic<int> gFound{0};
std::atomic<int> gChosen{0};

void RemountTask() {
  for (int i = 0; i < kRounds; ++i) {
    kernel::tMutexGuard slot(gSlotMutex);
    StartChartKernel();
    if (i % 5 == 4) ReleaseChartMemory();
    kernel::TaskDelay(kPauseMs);
  }
  ++gDone;
}

void ScaleTask() {
  for (int i = 0; i < kRounds; ++i) {
    uint8_t found = 9;
    double metres = -1;
    ChartFindScale(gPosition, 20.0, 0.0, kScaleAtMap, &found, &metres);
    if (found == 1 && metres > 0) {
      ++gFound;
    } else if (found != 0 || metres != 0) {
      ++gOdd;
    }
    kernel::TaskDelay(kPauseMs);
  }
  ++gDone;
}

void QueryTask() {
  for (int i = 0; i < kRounds; ++i) {
    {
      kernel::tMutexGuard engine(gChartGlue->engineMutex);
      ChartKernelContext* c = GetChartContext(1);
      int32_t out = 0;
      const ChartStatus s = c ? ChartChooseMap2(c, &kCentre, 1, 8.0, 2, 1, &out) : 0;
      // A mounted chart shows the point; a released one starts empty.
      if (s == charts::kernel::kChartOk || s == kChart2SameMap) {
        ++gChosen;
      } else if (s != charts::kernel::kChart2NoCell) {
        ++gOdd;
      }
    }
    kernel::TaskDelay(kPauseMs);
  }
  ++gDone;
}

void DrawTask() {
  for (int i = 0; i < kRounds; ++i) {
    {
      kernel::tMutexGuard slot(gSlotMutex);
      const int32_t flag = ChartGenerationFlag(2);
      if (flag != 0 && flag != charts::kChartGeneration2) ++gOdd;
    }
    kernel::TaskDelay(kPauseMs);
  }
  ++gDone;
}

TEST(ChartEngineTasks, RemountScaleQueryAndDrawingTakeTurnsWithoutRaceOrDeadlock) {
  chart_files::InstalledCharts installed({mounted_charts::PlainChart2()});
  ChartFileEntryOf(0)->generation = kSecondGenerationChart;
  charts::kernel::ChartGeoPoint geo{};
  ASSERT_EQ(charts::kernel::ChartMercatorToGeo(&kCentre, &geo), charts::kernel::kChartOk);
  gPosition = ::kernel::GeoToMercator({geo.latitude * ::kernel::kDegree,
                                       geo.longitude * ::kernel::kDegree});
  {
    kernel::tTaskHarness harness;
    harness.Start();
    harness.StartTick();
    kernel::tTaskHarness::Run({new kernel::tTask(50, &RemountTask, nullptr, 16384, "Remount"),
                               new kernel::tTask(50, &ScaleTask, nullptr, 16384, "Scale"),
                               new kernel::tTask(50, &QueryTask, nullptr, 16384, "Query"),
                               new kernel::tTask(50, &DrawTask, nullptr, 16384, "Draw")});
    EXPECT_TRUE(WaitUntil([] { return gDone.load() == 4; }, 60000));
  }
  EXPECT_EQ(gOdd.load(), 0);
  // The chart was there for most rounds.
  EXPECT_GT(gFound.load(), 0);
  EXPECT_GT(gChosen.load(), 0);
  ReleaseChartMemory();
}

}  // namespace chart_engine_tasks_test
