// The chart surface's drawing speed in pixels per second: the whole 768 x 768
// surface filled once per raster op, and 10,000 random lines, partly
// outside the surface, drawn solid, dashed and wide (3-pixel pen). A line's
// pixels are counted as the major-axis length of its visible part.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_lines.h"

using namespace charts::kernel;

namespace chart_surface_bench {
namespace {

// Surface owns the raster and the draw state that points into it, and the benchmarks build a fresh
// one for their run. DrawLines serves the three line benchmarks: it sets the pen, makes the lines,
// counts their visible pixels once, and then times the drawing alone. Seeding the generator with a
// constant gives the three pens identical lines, so their rates can be compared.
constexpr int32_t kSide = 768;
constexpr int kLines = 10000;
constexpr uint8_t kDashZero[6] = {0x0F, 0x99, 0x49, 0xCC, 0x0F, 0x00};

struct Surface {
  std::vector<uint32_t> raster;
  ChartSurface s{};
  // Eight pixels share a 32-bit word, so a row takes 768 / 8 = 96 words and the raster 96 * 768 =
  // 73,728. The vector must keep its size afterwards, because the draw state is handed its data
  // pointer.
  Surface() : raster(static_cast<size_t>(kSide / 8) * kSide, 0x12345678u) {
    ChartInitDrawState(&s, kSide, kSide, raster.data());
  }
};

struct Line {
  int32_t x0, r0, x1, r1;
};

// Ends up to a quarter of the surface beyond each edge.
std::vector<Line> RandomLines() {
  std::mt19937 rng(768);
  // Both bounds are inclusive: 768 / 4 = 192, so coordinates run from -192 to 960.
  std::uniform_int_distribution<int32_t> end(-kSide / 4, kSide + kSide / 4);
  std::vector<Line> lines(kLines);
  for (Line& l : lines) l = {end(rng), end(rng), end(rng), end(rng)};
  return lines;
}

int64_t VisiblePixels(const ChartSurface& s, const std::vector<Line>& lines) {
  int64_t pixels = 0;
  // The copy is deliberate: clipping rewrites the ends in place, and the caller still has to draw
  // the unclipped line. A visible part from (0, 0) to (10, 4) adds max(10, 4) = 10.
  for (Line l : lines)
    if (ClipSegmentToSurface(&s, &l.x0, &l.r0, &l.x1, &l.r1))
      pixels += std::max(std::abs(l.x1 - l.x0), std::abs(l.r1 - l.r0));
  return pixels;
}

void BM_FillSurfaceRect(benchmark::State& state) {
  Surface surface;
  ChartSetRasterOp(&surface.s, static_cast<int32_t>(state.range(0)));
  ChartSetColor(&surface.s, 7);
  for (auto _ : state) {
    FillSurfaceRect(&surface.s, 0, 0, kSide - 1, kSide - 1);
    benchmark::DoNotOptimize(surface.raster.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.counters["pixels_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillSurfaceRect)
    ->Arg(kRasterCopy)
    ->Arg(kRasterAnd)
    ->Arg(kRasterOr)
    ->Arg(kRasterXor)
    ->ArgName("op");

enum class Pen { kSolid, kDashed, kWide };

void DrawLines(benchmark::State& state, Pen pen) {
  Surface surface;
  ChartRegisterPattern(kDashZero, 0, 8, 1, 1, 6);
  if (pen == Pen::kDashed) {
    ChartSetPattern(&surface.s, 0);
    ChartSetPatternOn(&surface.s, 1);
  }
  if (pen == Pen::kWide) {
    ChartSetThickLines(&surface.s, 1);
    ChartSetLineWidth(&surface.s, 3);
  }
  const std::vector<Line> lines = RandomLines();
  // The wide pen gets the same count as the solid one, so its rate measures length drawn and not
  // area covered.
  const int64_t pixels = VisiblePixels(surface.s, lines);
  for (auto _ : state) {
    for (const Line& l : lines) {
      // DrawChartLine takes just the far end, so the pen has to be put at the near end before the
      // call.
      surface.s.penX = l.x0;
      surface.s.penY = l.r0;
      benchmark::DoNotOptimize(DrawChartLine(&surface.s, l.x1, l.r1));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(pixels),
      benchmark::Counter::kIsRate);
  ClearChartDrawTables();
}

void BM_SolidLines(benchmark::State& state) {
  DrawLines(state, Pen::kSolid);
}
BENCHMARK(BM_SolidLines)->Unit(benchmark::kMillisecond);

void BM_DashedLines(benchmark::State& state) {
  DrawLines(state, Pen::kDashed);
}
BENCHMARK(BM_DashedLines)->Unit(benchmark::kMillisecond);

void BM_WideLines(benchmark::State& state) {
  DrawLines(state, Pen::kWide);
}
BENCHMARK(BM_WideLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_surface_bench
