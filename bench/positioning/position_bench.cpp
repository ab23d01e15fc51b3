#include <benchmark/benchmark.h>

#include "positioning/position.h"
#include "system_lock_argument.h"

using namespace positioning;

namespace {

// A fresh position each pass, so that the trigonometric memo misses as it
// does for a moving fix; the second benchmark repeats one position (a map
// redraw of the same point), where the memo answers.
void BM_GeoMercatorRoundTrip(benchmark::State& state) {
  tLockForBenchmark lock(state);
  double lat = -1.2;
  for (auto _ : state) {
    lat += 1e-7;
    if (lat > 1.2) lat = -1.2;
    const tMercatorPos m = GeoToMercator(tGeoPos{lat, lat * 2.0});
    benchmark::DoNotOptimize(MercatorToGeo(m));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeoMercatorRoundTrip)->Arg(0)->Arg(1);

void BM_GeoMercatorRoundTripRepeated(benchmark::State& state) {
  tLockForBenchmark lock(state);
  const tGeoPos p{0.7, -1.3};
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    const tMercatorPos m = GeoToMercator(p);
    benchmark::DoNotOptimize(MercatorToGeo(m));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeoMercatorRoundTripRepeated)->Arg(0)->Arg(1);

}  // namespace
