// Raster drawing speed, in pixels written per second, so that a later
// change can be compared: filling the whole screen surface, random clipped
// lines, and filled polygons of 20 vertices.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_display.h"
#include "graphics/surface.h"

using namespace graphics;

namespace {

// Boxes, paths and lines are drawn on a 4-bit grey surface that tScreen creates together with its
// display and handle. Where the pixel count is not known beforehand, the benchmark first draws
// each shape alone on a second tScreen and counts what appears with CountSet. The timed loop then
// draws the same shapes on its own surface without counting, and the rate is that count times the
// iterations. The display is declared before the handle so that it outlives the surface made with
// it.
struct tScreen {
  tBenchDisplay display;
  tHandle handle;
  tSurface* surface = nullptr;
  tScreen() {
    CreateSurface(display, 180, 240, true, 0, handle);
    surface = static_cast<tSurface*>(handle.Get());
    surface->SetColorValue(kSlotColor, 15);
    surface->SetColorValue(kSlotFill, 7);
  }
};

// Pixels count if they are not 0, so the surface has to be cleared to 0 first and the shape drawn
// in another level.
int64_t CountSet(const tSurface& s) {
  int64_t n = 0;
  for (int y = 0; y < s.Raster().height; ++y)
    for (int x = 0; x < s.Raster().width; ++x) n += s.GetPixel(x, y) != 0;
  return n;
}

void BM_FillScreen(benchmark::State& state) {
  tScreen screen;
  uint8_t level = 0;
  for (auto _ : state) {
    // The level runs through 0 to 15, so successive fills write different values. The byte's wrap
    // from 255 to 0 keeps the sequence intact, as 256 is a multiple of 16.
    screen.surface->FillBox(0, 0, 239, 179, level++ & 15);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 240 * 180, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillScreen);

// This covers the same 240 * 180 = 43,200 pixels as BM_FillScreen, so the difference between the
// two rates is the cost of going through a path.
void BM_FillScreenPath(benchmark::State& state) {
  tScreen screen;
  tSurface& s = *screen.surface;
  for (auto _ : state) {
    s.BeginPath();
    s.ResetPath(0);
    s.PathLineTo(0, 0);
    s.PathLineTo(239, 0);
    s.PathLineTo(239, 179);
    s.PathLineTo(0, 179);
    s.PathLineTo(0, 0);
    s.ClosePath();
    s.FillPath();
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 240 * 180, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillScreenPath);

// 1000 lines with ends up to 100 pixels beyond every edge, clipped.
void BM_RandomClippedLines(benchmark::State& state) {
  tScreen screen;
  tSurface& s = *screen.surface;
  const int style = static_cast<int>(state.range(0));
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> xs(-100, 339), ys(-100, 279);
  std::vector<int> ends(4000);
  for (size_t i = 0; i < ends.size(); i += 2) {
    ends[i] = xs(rng);
    ends[i + 1] = ys(rng);
  }
  // Pixels stepped: each line's major extent inside the clip, counted once.
  int64_t stepped = 0;
  {
    tScreen probe;
    for (size_t i = 0; i < ends.size(); i += 4) {
      // Clearing before each line makes a pixel crossed by several lines count once for each of
      // them, as the timed loop writes it each time.
      probe.surface->FillBox(0, 0, 239, 179, 0);
      probe.surface->DrawLine(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], style, true, 0);
      stepped += CountSet(*probe.surface);
    }
  }
  s.SetLineEndSize(6);
  for (auto _ : state) {
    for (size_t i = 0; i < ends.size(); i += 4)
      s.DrawLine(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], style, true, 0);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * stepped,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomClippedLines)->Arg(0)->Arg(2);

// 100 self-intersecting polygons of 20 vertices each, filled even-odd.
void BM_FilledPolygons(benchmark::State& state) {
  tScreen screen;
  tSurface& s = *screen.surface;
  std::mt19937 rng(7);
  std::vector<std::vector<std::pair<int, int>>> polygons(100);
  for (auto& p : polygons) {
    // Centres lie in 20 to 219 by 20 to 159 and vertices up to 40 away, so x runs from -20 to 259
    // and polygons can overhang the surface. The probe below counts only what lands on it.
    const int cx = 20 + rng() % 200, cy = 20 + rng() % 140;
    for (int i = 0; i < 20; ++i)
      p.emplace_back(cx - 40 + static_cast<int>(rng() % 81),
                     cy - 40 + static_cast<int>(rng() % 81));
  }
  // The outline returns to its first vertex before the path is closed, so p must not be empty. The
  // probe and the timed loop share this code, which keeps the count true to what is timed.
  auto fill = [](tSurface& t, const std::vector<std::pair<int, int>>& p) {
    t.BeginPath();
    t.ResetPath(0);
    for (auto& v : p) t.PathLineTo(v.first, v.second);
    t.PathLineTo(p[0].first, p[0].second);
    t.ClosePath();
    t.FillPath();
  };
  int64_t filled = 0;
  {
    tScreen probe;
    for (auto& p : polygons) {
      probe.surface->FillBox(0, 0, 239, 179, 0);
      fill(*probe.surface, p);
      filled += CountSet(*probe.surface);
    }
  }
  for (auto _ : state) {
    for (auto& p : polygons) fill(s, p);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * filled,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FilledPolygons);

}  // namespace
