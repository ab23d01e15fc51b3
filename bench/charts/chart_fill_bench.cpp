// The chart surface's fills and its copy into the map window, in pixels per
// second: a seed fill of the open 768 x 768 surface, 1,000 filled random
// 20-vertex polygons, and the copy of a 180 x 240 window from the chart
// raster into the window surface.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../graphics/bench_display.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_window.h"
#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "graphics/surface.h"

using namespace charts::kernel;

namespace chart_fill_bench {
namespace {

// Times three ways of putting pixels on the chart raster, each reported as pixels per second: a
// seed fill, polygon fills and a copy into a window. The two fills draw on a private surface. The
// copy uses the shared chart glue instead, whose surfaces must be built, allocated and prepared in
// that order before the loop and released after it.
constexpr int32_t kFillSide = 768;

// The same layout as the chart raster: 8 pixels of 4 bits in each word. s draws into raster, so
// raster must not be resized.
struct FillSurface {
  std::vector<uint32_t> raster;
  ChartSurface s{};
  FillSurface() : raster(static_cast<size_t>(kFillSide / 8) * kFillSide, 0) {
    ChartInitDrawState(&s, kFillSide, kFillSide, raster.data());
  }
};

void BM_ChartFillOpenSurface(benchmark::State& state) {
  FillSurface surface;
  uint8_t colour = 1;
  for (auto _ : state) {
    ChartSetColor(&surface.s, colour);
    benchmark::DoNotOptimize(ChartFill(&surface.s, 384, 384));
    // Steps through 1..15 and back to 1, never 0. Each fill thus finds the whole surface in one
    // colour that differs from its own, the zeroed raster of the first round included.
    colour = static_cast<uint8_t>(colour % 15 + 1);
  }
  state.counters["pixels_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFillSide * kFillSide, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChartFillOpenSurface)->Unit(benchmark::kMillisecond);

void BM_ChartFillPolygons(benchmark::State& state) {
  FillSurface surface;
  std::mt19937 rng(20);
  // Centres may lie up to 64 pixels beyond the view, so some polygons are cut by its edges.
  std::uniform_int_distribution<int32_t> coord(-64, kFillSide + 64);
  std::vector<ChartPolygon> polygons(1000);
  for (ChartPolygon& p : polygons) {
    ChartPolygonInit(&p);
    // Vertices round a centre in angle order: a star-shaped outline.
    const int32_t cx = coord(rng), cy = coord(rng);
    for (int32_t i = 0; i < kChartPolygonVertices; ++i) {
      const double a = i * 6.283185307179586 / kChartPolygonVertices;
      // The radius is 20 to 79 pixels, drawn anew for every vertex.
      const double r = 20 + rng() % 60;
      ChartPolygonAdd(&p, cx + static_cast<int32_t>(r * std::cos(a)),
                      cy + static_cast<int32_t>(r * std::sin(a)));
    }
  }
  // The pixels drawn, counted once.
  int64_t pixels = 0;
  {
    // A surface of its own keeps the XOR mode and colour 1 away from the one that is timed.
    FillSurface count;
    ChartSetColor(&count.s, 1);
    ChartSetRasterOp(&count.s, kRasterXor);
    for (const ChartPolygon& p : polygons) {
      // Without clearing, XOR would cancel pixels where polygons overlap and earlier polygons
      // would be counted again. Each polygon counts in full, as each is drawn in full below.
      std::fill(count.raster.begin(), count.raster.end(), 0);
      ChartFillPolygon(&count.s, &p);
      // Colour 1 on a zeroed raster leaves the lowest bit of a pixel's 4 bits set: a word of
      // 0x00000101 adds 2.
      for (uint32_t w : count.raster)
        for (int k = 0; k < 8; ++k) pixels += (w >> (4 * k)) & 1;
    }
  }
  ChartSetColor(&surface.s, 7);
  for (auto _ : state)
    for (const ChartPolygon& p : polygons)
      benchmark::DoNotOptimize(ChartFillPolygon(&surface.s, &p));
  state.counters["pixels_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(pixels),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChartFillPolygons)->Unit(benchmark::kMillisecond);

void BM_ChartCopyToWindow(benchmark::State& state) {
  using namespace charts::glue;
  // The glue is shared by the process and stays built after this benchmark, so a later run finds
  // it ready.
  if (!gChartGlue.Built()) gChartGlue.Build();
  graphics::tBenchDisplay display;
  ::kernel::tHandle window;
  graphics::CreateSurface(display, 180, 240, false, 0, window);
  AllocateChartRaster();
  ChartPrepareSurface(ChartPassRenderer{window, false, false}, ChartPrepare::kStartPass);
  ChartSurface* chart = &gChartGlue->pass.chart;
  // Eight different colours a word, changed by the row number: row 1 holds 0x13579BDE. The row
  // stride is taken from the surface itself.
  for (int32_t row = 0; row < kFillSide; ++row)
    for (int32_t w = 0; w < chart->wordsPerRow; ++w)
      chart->pixels[row * chart->wordsPerRow + w] = 0x13579BDFu ^ static_cast<uint32_t>(row);
  // The source rectangle ends at column 479 and row 539, well inside the raster. Column 300 is 37
  // * 8 + 4, so every row starts in the middle of a word.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ChartCopySurface(chart, 300, 300, 180, 240, &gChartGlue->pass.window, 0, 0));
  state.counters["pixels_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 180 * 240, benchmark::Counter::kIsRate);
  // Released in the reverse order of setting up: the surface before the raster under it.
  ChartReleaseSurface();
  ReleaseChartRaster();
}
BENCHMARK(BM_ChartCopyToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chart_fill_bench
