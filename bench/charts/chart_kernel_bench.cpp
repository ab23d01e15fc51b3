// The chart kernel's hot paths: the projection both ways (points per
// second), the table sine against the C library's, and the layer walk over
// a writer-made cell of 10,000 layers held in memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"

using namespace charts::kernel;

namespace chart_kernel_bench {
namespace {

constexpr int kLayers = 10000;

// The strides scatter neighbouring points across latitudes -80 to 80 and longitudes -180 to 180 in
// steps of 0.1 degree: i = 1 gives (-76.3, -170.9), and i = 44 wraps to latitude -77.3.
std::vector<ChartGeoPoint> GeoPoints() {
  std::vector<ChartGeoPoint> points;
  for (int i = 0; i < 4096; ++i)
    points.push_back({-80 + (i * 37 % 1601) * 0.1, -180 + (i * 91 % 3601) * 0.1});
  return points;
}

void BM_ChartGeoToMercator(benchmark::State& state) {
  const std::vector<ChartGeoPoint> points = GeoPoints();
  size_t i = 0;
  ChartPoint out{};
  for (auto _ : state) {
    // The mask wraps the index only because GeoPoints returns exactly 4096 points, a power of two;
    // with fewer points it would read past the end.
    benchmark::DoNotOptimize(ChartGeoToMercator(&points[i++ & 4095], &out));
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartGeoToMercator);

void BM_ChartMercatorToGeo(benchmark::State& state) {
  std::vector<ChartPoint> points;
  for (const ChartGeoPoint& g : GeoPoints()) {
    ChartPoint p{};
    ChartGeoToMercator(&g, &p);
    // Points projected beyond kMaxChartY are dropped, so the list's length is not fixed. The timed
    // loop therefore wraps with a modulo, which needs at least one point kept.
    if (std::abs(p.y) <= kMaxChartY) points.push_back(p);
  }
  size_t i = 0;
  ChartGeoPoint out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChartMercatorToGeo(&points[i++ % points.size()], &out));
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartMercatorToGeo);

void BM_ChartSin(benchmark::State& state) {
  // Filled before the loop so that building the table is not timed.
  FillChartSineTable();
  double x = -10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChartSin(x));
    // Sweeps -10 to just past 10, a little over three periods with both signs, in about 1,600
    // steps.
    x = x > 10 ? -10 : x + 0.0123;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChartSin);

void BM_StdSin(benchmark::State& state) {
  double x = -10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::sin(x));
    // The same sweep as in BM_ChartSin, so the two timings compare like with like.
    x = x > 10 ? -10 : x + 0.0123;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdSin);

// One cell whose layer list holds kLayers layers, every tenth group behind a
// skip record that the view enters.
std::vector<uint8_t> ManyLayers() {
  chart_fixture::Chart chart;
  chart_fixture::Cell cell;
  cell.fields.left = 0;
  cell.fields.bottom = 0;
  cell.fields.right = 100000;
  cell.fields.top = 100000;
  cell.fields.width = 4096;
  cell.fields.height = 4096;
  // kLayers has to stay a multiple of ten: the division would drop a remainder, and the layer
  // count checked in BM_ReadNextLayer would no longer match.
  for (int g = 0; g < kLayers / 10; ++g) {
    std::vector<chart_fixture::LayerItem> group;
    for (int i = 0; i < 10; ++i) {
      chart_fixture::LayerRecordFields layer;
      // Classes cycle through 1 to 200, so they are never 0 and fit the byte: g = 195, i = 7 gives
      // 3.
      layer.layerClass = static_cast<uint8_t>(1 + (g + i) % 200);
      layer.valueA = g;
      layer.pairs = {{static_cast<uint8_t>(i), 1, 2}};
      group.push_back(chart_fixture::Layer(layer));
    }
    cell.layers.push_back(chart_fixture::Skip({10, 10, 90000, 90000}, std::move(group)));
  }
  chart.cells.push_back(std::move(cell));
  return chart_fixture::WriteChart(chart);
}

void BM_ReadNextLayer(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({ManyLayers()});
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  MapContext2 map{};
  LoadCellEntry(&map, &table->entries[0]);
  // The view spans the whole cell and so contains the skip records' boxes; a view clear of them
  // could pass over whole groups.
  map.window.viewLeft = 0;
  map.window.viewBottom = 0;
  map.window.viewRight = 100000;
  map.window.viewTop = 100000;
  auto layer = std::make_unique<LayerContext>();
  int64_t layers = 0;
  for (auto _ : state) {
    // Set anew in each iteration so that every walk starts again at the cell's first layer.
    bool first = true;
    while (ReadNextLayer(&map, layer.get(), first) == kChartOk) {
      first = false;
      ++layers;
    }
  }
  // The loop above ends on any result but kChartOk, a failure included, so the total tells a full
  // walk from a broken one: 3 iterations must give 30,000.
  if (layers != static_cast<int64_t>(state.iterations()) * kLayers)
    state.SkipWithError("layers lost");
  state.SetItemsProcessed(layers);
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_ReadNextLayer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_kernel_bench
