// The cell choice over a full second-generation catalogue: 500 writer-made
// cells read by the kernel, in 50 places of ten nested cells each; every
// choice is for a point inside the ten cells of one place (choices per
// second).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"

using namespace charts::kernel;

namespace cell_choice_bench {
namespace {

constexpr int kPlaces = 50;
constexpr int kCellsPerPlace = 10;
static_assert(kPlaces * kCellsPerPlace == kCellCatalogue2Size);

int32_t PlaceX(int place) {
  return -19000000 + place * 760000;
}

std::vector<uint8_t> NestedCells() {
  chart_fixture::Chart chart;
  for (int place = 0; place < kPlaces; ++place) {
    for (int k = 0; k < kCellsPerPlace; ++k) {
      const int32_t half = 20000 * (k + 1);
      chart_fixture::CellRecordFields cell;
      cell.left = PlaceX(place) - half;
      cell.bottom = -half;
      cell.right = PlaceX(place) + half;
      cell.top = half;
      cell.width = 4096;
      cell.height = 4096;
      chart.cells.push_back({cell, {}});
    }
  }
  return chart_fixture::WriteChart(chart);
}

void BM_SelectChartCell(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({NestedCells()});
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  charts::glue::SetChartFileBuffers({});
  if (count != kCellCatalogue2Size) {
    state.SkipWithError("the catalogue is not full");
    return;
  }
  // A scale that some of the ten cells show exactly and others only
  // magnified.
  const double scale = 20.0;
  int place = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const ChartPoint point{PlaceX(place) + 5000 * (place % 3), 3000 * (place % 5)};
    int32_t index = -1;
    double chosen = 0;
    const ChartStatus status =
        SelectChartCell(table.get(), &point, 1, scale, kChoiceFiner, 12, &index, &chosen);
    found += status == kChartOk && index / kCellsPerPlace == place;
    benchmark::DoNotOptimize(chosen);
    place = (place + 1) % kPlaces;
  }
  if (found != static_cast<int64_t>(state.iterations())) state.SkipWithError("cell not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectChartCell);

}  // namespace
}  // namespace cell_choice_bench
