#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"

#include "navigation/nav_leg.h"
#include "navigation/segment.h"

using namespace navigation;

namespace {

// Argument 1 runs with the system lock on, as in the running unit, where
// every memoised function takes it; 0 shows the arithmetic alone.
class tLockForBenchmark {
 public:
  explicit tLockForBenchmark(const benchmark::State& state) { EnableSystemLock(state.range(0) != 0); }
  ~tLockForBenchmark() { EnableSystemLock(false); }
};


// One update per fix: the position moves a little each time, as it does at
// the fix rate; every memoised function takes the system lock.
void BM_NavLegUpdate(benchmark::State& state) {
  tLockForBenchmark lock(state);
  tNavLeg leg;
  leg.SetLeg(tGeoPos{0.7, -1.3}, tGeoPos{0.72, -1.25});
  leg.speed = 12;
  leg.track = 1.0;
  double lat = 0.705;
  for (auto _ : state) {
    lat += 1e-8;
    leg.position = tGeoPos{lat, -1.29};
    leg.Update();
    benchmark::DoNotOptimize(leg.timeEnRoute);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavLegUpdate)->Arg(0)->Arg(1);

void BM_SegmentDistance(benchmark::State& state) {
  tLockForBenchmark lock(state);
  const tMercatorPos a{4000000, 100000};
  const tMercatorPos b{4003000, 108000};
  int32_t n = 0;
  for (auto _ : state) {
    int32_t distance;
    bool nearestIsA;
    SegmentDistance(a, b, tMercatorPos{4001000 + (n & 1023), 103000 - (n & 511)}, distance,
                    nearestIsA);
    ++n;
    benchmark::DoNotOptimize(distance);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentDistance)->Arg(0)->Arg(1);

}  // namespace
