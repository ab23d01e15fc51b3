// A reversing current station's day as the current screen asks for it: its
// 1440 minute values and its slacks and maxima. The station is the NOS
// current off Sandy Point at the approach to Baltimore Harbor (ACT4996_1,
// public domain constants, knots, epochs in its own zone) over plausible
// year factors; each iteration is one day.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "kernel/date_time.h"
#include "kernel/heap.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"

using namespace tides;

namespace {

struct tStation {
  tTideConstituentTable table;
  tCurrentHarmonics harmonics;
};

const tStation& SandyPoint() {
  static tStation s = [] {
    tStation st;
    map::tTidePair years[kTideSlots];
    for (int32_t j = 0; j < kTideSlots; ++j) {
      years[j] = {static_cast<float>(0.9 + 0.2 * std::sin(j)), static_cast<float>(0.37 * j)};
    }
    LoadTideYearFactors(st.table, 2006, 2006, years, kTideSlots);
    // Slot, amplitude (knots), epoch (degrees).
    const struct {
      int32_t slot;
      double amplitude, epoch;
    } constants[] = {{18, 0.012, 205.10}, {3, 0.250, 215.00},  {34, 0.029, 164.90},
                     {32, 0.021, 196.70}, {0, 0.753, 149.20},  {2, 0.107, 101.70},
                     {13, 0.014, 54.30},  {5, 0.146, 234.60},  {29, 0.082, 215.40},
                     {25, 0.028, 244.50}, {1, 0.107, 165.30},  {10, 0.020, 108.10}};
    tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(kCurrentComponentPairs);
    for (const auto& c : constants) {
      pairs[c.slot] = {static_cast<float>(c.amplitude),
                       static_cast<float>(c.epoch * std::numbers::pi / 180)};
    }
    st.harmonics.floodDirection = 25;
    st.harmonics.ebbDirection = 190;
    st.harmonics.count1 = kCurrentComponentPairs;
    st.harmonics.pairs1 = tShared<tHarmonicPair>(pairs);
    return st;
  }();
  return s;
}

tDateTime Day() {
  tDateTime d;
  d.year = 2006;
  d.month = 7;
  d.day = 1;
  return d;
}

void BM_SampleReversingCurrentOneDay(benchmark::State& state) {
  const tStation& s = SandyPoint();
  const tDateTime to(Day().ToSeconds() + kSecondsPerDay);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleReversingCurrent(s.table, s.harmonics, Day(), to).count);
  }
}
BENCHMARK(BM_SampleReversingCurrentOneDay)->Unit(benchmark::kMicrosecond);

void BM_ListReversingEventsOneDay(benchmark::State& state) {
  const tStation& s = SandyPoint();
  const tDateTime to(Day().ToSeconds() + kSecondsPerDay - 60);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListReversingEvents(s.table, s.harmonics, Day(), to).Count());
  }
}
BENCHMARK(BM_ListReversingEventsOneDay)->Unit(benchmark::kMicrosecond);

}  // namespace
