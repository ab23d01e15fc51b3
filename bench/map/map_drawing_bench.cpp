// Screen-edge polygon closing and the fixed-point transform, per vertex:
// polygons of many vertices that wind in and out of a 180 x 240 screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "map/map_drawing.h"

using namespace map;

namespace {

class tNullTarget : public tMapDrawTarget {
 public:
  int32_t points = 0;
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override {}
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override { ++points; }
  void ClosePath() override {}
  void FillPath() override {}
};

void BM_PolygonClosingPerVertex(benchmark::State& state) {
  tMapView view;
  view.screenSize = {180, 240};
  // A star around the screen's centre reaching twice its size: most
  // vertices lie outside, every spike crosses the edges.
  std::vector<tPoint32> poly;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = (i % 2) ? 60 : 400;
    poly.push_back(
        {static_cast<int32_t>(90 + r * std::cos(a)), static_cast<int32_t>(120 + r * std::sin(a))});
  }
  tNullTarget target;
  for (auto _ : state) {
    tPolygonCloser closer(view, target);
    closer.Begin(poly[0], 0);
    for (size_t i = 1; i < poly.size(); ++i) closer.Add(poly[i]);
    closer.Add(poly[0]);
    closer.End(0);
    benchmark::DoNotOptimize(target.points);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PolygonClosingPerVertex)->Arg(1000);

void BM_MapToScreen(benchmark::State& state) {
  tMapView view;
  view.Setup({0, 0}, {240000, 180000}, {180, 240}, 30, {120000, 90000});
  tMapTransform t;
  t.Set(view, 240000, 4);
  int32_t x = 0, y = 0, k = 0;
  for (auto _ : state) {
    t.ToScreen(view, (k * 7919) % 300000, (k * 104729) % 300000, x, y);
    k = (k + 1) % 1000;
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapToScreen);

}  // namespace
