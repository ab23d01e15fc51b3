/*
 * Times three conversions of the map view: single points to the screen, line segments to the
 * screen, and a flat picture warped into perspective. The first two share a view and a fixed set
 * of random points, built before the timed loop, and run both unturned and turned by 30 degrees.
 * The warp uses two surfaces of its own, fills the source with a pattern and runs with smoothing
 * off and on.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "map/map_view.h"

using namespace map;

namespace {

// Must stay a power of two: the loops wrap their index with & (kPoints - 1), which is a remainder
// only then.
constexpr int kPoints = 4096;

tPoint Screen(int x, int y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The moving-map page's view: 180 x 240 pixels over about 6 x 8 km,
// turned by the argument in degrees about its centre.
tMapView PageView(int rotation) {
  // 8000 units of northing over 240 pixels and 6000 of easting over 180 give the same scale both
  // ways, about 33 units a pixel. The centre passed below is the midpoint of these corners.
  const tMercatorPos first{5000000, 1000000}, second{5008000, 1006000};
  tMapView view;
  view.Setup(first, second, Screen(180, 240), static_cast<int16_t>(rotation), {5004000, 1003000});
  return view;
}

// Points over the view and the margin around it, as a drawing pass meets them.
std::vector<tMercatorPos> Points() {
  // The fixed seed gives the same points in each run, so results can be compared.
  std::mt19937 rng(5);
  // The ranges add half the view's size on each side, so about a quarter of the points fall inside
  // the unturned view and the rest exercise the outside cases.
  std::uniform_int_distribution<int32_t> north(4996000, 5012000), east(997000, 1009000);
  std::vector<tMercatorPos> points(kPoints);
  for (tMercatorPos& p : points) p = {north(rng), east(rng)};
  return points;
}

void BM_WorldToScreen(benchmark::State& state) {
  const tMapView view = PageView(static_cast<int>(state.range(0)));
  const std::vector<tMercatorPos> points = Points();
  size_t i = 0;
  for (auto _ : state) {
    tPoint p;
    view.WorldToScreen(points[i++ & (kPoints - 1)], p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldToScreen)->ArgName("rotation")->Arg(0)->Arg(30);

void BM_LineToScreen(benchmark::State& state) {
  const tMapView view = PageView(static_cast<int>(state.range(0)));
  const std::vector<tMercatorPos> points = Points();
  size_t i = 0;
  for (auto _ : state) {
    tPoint a, b;
    // Neighbouring points form the segment; at index 4095 the second end wraps to point 0.
    const bool shown = view.LineToScreen(points[i & (kPoints - 1)], points[(i + 1) & (kPoints - 1)], a, b);
    ++i;
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineToScreen)->ArgName("rotation")->Arg(0)->Arg(30);

// The screen's 180 x 240 perspective picture from a flat picture twice as
// tall, the whole of it inside the source.
void BM_WarpPerspective(benchmark::State& state) {
  const bool smooth = state.range(0) != 0;
  tHandle source, target;
  if (TheDisplay().CreateSurface(180, 480, false, 0, source) != 0 ||
      TheDisplay().CreateSurface(180, 240, false, 0, target) != 0) {
    state.SkipWithError("no surfaces");
    return;
  }
  tCanvas flat(source);
  for (int y = 0; y < 480; ++y) {
    // Colours stay within 16 to 31. Row 50 gives 50 / 3 + 50 / 17 = 16 + 2 = 18, remainder 2, so
    // colour 18.
    flat.SetColorValue(0, 16 + (y / 3 + y / 17) % 16);
    flat.DrawHLine(0, y, 179);
  }
  for (int x = 0; x < 180; x += 9) {
    flat.SetColorValue(0, 16 + x % 16);
    flat.DrawVLine(x, 0, 479);
  }
  tMapView view;
  view.Setup({0, 0}, {8000, 6000}, Screen(180, 480), 0, {}, 1.0f, true, Screen(180, 240));
  tCanvas canvas(target);
  for (auto _ : state) {
    view.WarpPerspective(canvas, Screen(0, 0), Screen(180, 240), Screen(0, 300), source, smooth);
    // The result lies in the surface's memory, not in a variable, so this makes the compiler treat
    // those writes as used.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items are pictures");
}
BENCHMARK(BM_WarpPerspective)->ArgName("smooth")->Arg(0)->Arg(1);

}  // namespace
