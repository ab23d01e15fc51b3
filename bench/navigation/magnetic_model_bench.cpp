#include <benchmark/benchmark.h>

#include "navigation/magnetic_model.h"

using namespace navigation;

namespace {

// Every new fix position sums the model to degree 12: the cost per fix of
// keeping the magnetic variation current.
void BM_MagneticModelSetPosition(benchmark::State& state) {
  tMagneticModel model;
  model.SetTime(236520000);
  double lat = 0.7;
  for (auto _ : state) {
    lat += 1e-8;
    model.SetPosition(tGeoPos{lat, -1.8});
    benchmark::DoNotOptimize(model.Declination());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagneticModelSetPosition);

// The same position again: the cached declination, as when the unit stands
// still.
void BM_MagneticModelSamePosition(benchmark::State& state) {
  tMagneticModel model;
  model.SetTime(236520000);
  const tGeoPos here{0.7, -1.8};
  for (auto _ : state) {
    model.SetPosition(here);
    benchmark::DoNotOptimize(model.Declination());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagneticModelSamePosition);

}  // namespace
