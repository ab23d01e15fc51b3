/*
 * Times a repeated-argument CachedSin against std::sin, then integer sine and arctangent over
 * changing arguments.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "kernel/numeric.h"

using namespace kernel;

namespace {

// The memo cache pays off only when a hit costs less than the evaluation.
void BM_CachedSinHit(benchmark::State& state) {
  double x = 0.61;
  for (auto _ : state) benchmark::DoNotOptimize(CachedSin(x));
}
BENCHMARK(BM_CachedSinHit);

void BM_LibrarySin(benchmark::State& state) {
  double x = 0.61;
  for (auto _ : state) {
    // Makes x look modified, so the sine of a constant cannot be folded or hoisted out of the
    // loop.
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(std::sin(x));
  }
}
BENCHMARK(BM_LibrarySin);

void BM_IntSinDeg(benchmark::State& state) {
  int32_t a = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IntSinDeg(a++));
}
BENCHMARK(BM_IntSinDeg);

void BM_IntAtan2(benchmark::State& state) {
  int32_t y = -5000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IntAtan2(y, 1234));
    // Sweeps both signs: 4996 steps to 5003, which is used once before wrapping to -5000.
    y = y > 5000 ? -5000 : y + 7;
  }
}
BENCHMARK(BM_IntAtan2);

}  // namespace
