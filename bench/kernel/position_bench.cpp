#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"

#include "kernel/position.h"

using namespace kernel;

namespace {

// Argument 1 runs with the system lock on, as in the running unit, where
// every memoised function takes it; 0 shows the arithmetic alone.
class tLockForBenchmark {
 public:
  explicit tLockForBenchmark(const benchmark::State& state) { EnableSystemLock(state.range(0) != 0); }
  ~tLockForBenchmark() { EnableSystemLock(false); }
};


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
