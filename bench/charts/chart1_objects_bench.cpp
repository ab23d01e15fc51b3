// The first-generation object drawing on a dense writer-made cell (49
// islands of 240 points each in the view): the polyline decoder's rate in
// points per second, chunks of 128 words as the passes read them, and the
// coast pass's strokes and land fill on the 768 x 768 chart surface, flat
// and turned, in pictures per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/chart1_drawing.h"
#include "charts/glue/chart_records.h"
#include "charts/glue/chart_strokes.h"
#include "charts/kernel/chart_draw_state.h"

namespace chart1_objects_bench {
namespace {

using namespace chart_fixture;

constexpr int32_t kIslandPoints = 240;

Cell1 DenseCell() {
  Cell1 c = PlainCell1();
  std::vector<Polyline> lines;
  std::vector<Point> seeds;
  for (int32_t i = 0; i < 49; ++i) {
    const int32_t cx = 1720 + 108 * (i % 7), cy = 1720 + 108 * (i / 7);
    std::vector<Point> ring;
    for (int32_t k = 0; k < kIslandPoints; ++k) {
      const double a = 6.283185307179586 * k / kIslandPoints;
      const double r = 40 + 6 * std::sin(7 * a);
      ring.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                      cy + static_cast<int32_t>(std::lround(r * std::sin(a)))});
    }
    ring.push_back(ring.front());
    Polyline line;
    line.parts = {ring};
    lines.push_back(line);
    seeds.push_back({cx, cy});
  }
  c.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, lines)});
  c.blocks.push_back({kSeedCode, SeedBlock(seeds)});
  return c;
}

void BM_ReadPolylinesDenseCoastline(benchmark::State& state) {
  chart1_cell::InstalledCell cell(DenseCell());
  cell.SetView(0, 1664, 1664);
  int32_t buffer[charts::glue::kChartChunkWords];
  int64_t points = 0;
  for (auto _ : state) {
    charts::glue::ChartContext cursor{};
    charts::glue::PolylineReadState read{};
    charts::kernel::ChartStatus s = charts::glue::kChart1BufferFull;
    for (int32_t start = 1; s == charts::glue::kChart1BufferFull; start = 0) {
      s = charts::glue::ReadPolylines(cell.Map(), &cursor, &read, start,
                                      charts::glue::kCoastlineKind, buffer,
                                      charts::glue::kChartChunkWords);
      points += static_cast<int64_t>(chart1_cell::Entries(buffer).size());
    }
    benchmark::DoNotOptimize(s);
  }
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadPolylinesDenseCoastline)->Unit(benchmark::kMicrosecond);

// The coast pass's work: the coastline in the land colour, the land, the
// coastline in black.
void BM_StrokeAndFillDenseCell(benchmark::State& state) {
  chart1_drawing::Stage stage(DenseCell(), 0, 1664, 1664, 11);
  if (state.range(0) != 0) stage.Turn(static_cast<double>(state.range(0)));
  charts::kernel::ChartSurface* s = stage.pass.surface;
  for (auto _ : state) {
    std::fill(stage.surface.raster.begin(), stage.surface.raster.end(), 0xBBBBBBBBu);
    charts::kernel::ChartSetColor(s, 15);
    charts::glue::ChartStrokeLayer(stage.pass, charts::glue::kCoastlineKind);
    charts::glue::ChartFillLand(stage.pass);
    charts::kernel::ChartSetColor(s, 0);
    charts::glue::ChartStrokeLayer(stage.pass, charts::glue::kCoastlineKind);
  }
  state.counters["pictures_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrokeAndFillDenseCell)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart1_objects_bench
