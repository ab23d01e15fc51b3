// The chart glue's map choice and card mount: ChartChooseMap2 on a mounted
// chart of 500 cells in a 25 x 20 grid, each choice at the centre of the
// next cell (a new map each time: choices per second); and the card mount
// over a card folder of 500 files, 499 of them too small to be charts
// (mounts per second).

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_fixture_writer.h"
#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_workspace.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "storage/drive_device.h"
#include "storage/flash_fixture.h"
#include "support/fake_settings_store.h"

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kernel::ChartPoint;

namespace chart_mount_bench {
namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int32_t kCellSide = 100000;
constexpr int kCardFiles = 500;

ChartPoint CellCentre(int i) {
  return {(i % kColumns) * kCellSide + kCellSide / 2, (i / kColumns) * kCellSide + kCellSide / 2};
}

std::vector<uint8_t> GridChart() {
  chart_fixture::Chart chart;
  for (int i = 0; i < kColumns * kRows; ++i) {
    chart_fixture::CellRecordFields cell;
    const ChartPoint c = CellCentre(i);
    cell.left = c.x - kCellSide / 2;
    cell.bottom = c.y - kCellSide / 2;
    cell.right = c.x + kCellSide / 2;
    cell.top = c.y + kCellSide / 2;
    cell.width = 4096;
    cell.height = 4096;
    chart_fixture::LayerRecordFields layer;
    layer.layerClass = 3;
    chart.cells.push_back({cell, {chart_fixture::Layer(layer)}});
  }
  chart.info.upperRightX = kColumns * kCellSide;
  chart.info.upperRightY = kRows * kCellSide;
  return chart_fixture::WriteChart(chart);
}

void BM_ChooseMap2On500Cells(benchmark::State& state) {
  SetChartFileBuffers({GridChart()});
  ChartFileEntryOf(0)->generation = kSecondGenerationChart;
  StartChartKernel();
  ChartKernelContext* context = GetChartContext(2);
  if (context == nullptr || context->cells2.count != kColumns * kRows) {
    state.SkipWithError("the grid chart did not mount");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const ChartPoint p = CellCentre(i);
    int32_t out = 0;
    benchmark::DoNotOptimize(ChartChooseMap2(context, &p, 1, 8.0, 2, 1, &out));
    i = (i + 1) % (kColumns * kRows);
  }
  state.SetItemsProcessed(state.iterations());
  ReleaseChartMemory();
  SetChartFileBuffers({});
}
BENCHMARK(BM_ChooseMap2On500Cells);

void BM_MountCardOf500Files(benchmark::State& state) {
  if (!gChartGlue.Built()) gChartGlue.Build();
  kernel::tFakeSettingsStore store;
  map::tMapSettings settings;
  settings.chartChoice = map::kChartChoiceCharts;
  map::SaveMapSettings(0, settings);
  storage_test::tUnitHome home;
  std::vector<chart_fixture::CardFile> files;
  for (int i = 0; i < kCardFiles - 1; ++i) {
    files.push_back({"small" + std::to_string(i) + ".001", std::vector<uint8_t>(400, 1)});
  }
  files.push_back({"last.nv2", GridChart()});
  chart_fixture::PlaceOnCard(home / "Maps0", files);
  std::optional<storage_test::tFlashKernel> k;
  k.emplace([] { storage_test::BuildManager({new storage::tDriveDevice(0, 0)}); });
  k->StartFlash();
  bool mounted = false;
  // The whole timed loop runs on the task: the mount is a storage client.
  k->OnTask([&] {
    for (auto _ : state) MountChartCard();
    mounted = gChartGlue->fileCount == 1;
    ReleaseChartMemory();
    SetChartFiles(nullptr, 0);
  });
  k.reset();
  if (!mounted) state.SkipWithError("the card's chart was not mounted");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MountCardOf500Files)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_mount_bench
