// A current station's day as the current screen asks for it: its 1440
// minute values and its slacks and maxima, and the whole day's table with
// 87 curve samples: a reference day (1440 harmonic sums, the events read off
// them, the samples labelled) and a subordinate day (the reference's events
// around the day, shifted and scaled, and 87 interpolated samples), for a
// reversing and a rotary station. The reversing station is the NOS current
// off Sandy Point at the approach to Baltimore Harbor (ACT4996_1, public
// domain constants, knots, epochs in its own zone) over plausible year
// factors, its subordinate the station 2.3 n.mi. east of it (ACT4986_1); the
// rotary station adds to it an east component a quarter period later at a
// third of the strength. Each iteration is one day.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "kernel/date_time.h"
#include "kernel/heap.h"
#include "tides/constituent_table.h"
#include "tides/current_day.h"
#include "tides/current_station.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"

using namespace tides;

namespace current_bench {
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

// The Sandy Point station turned rotary: the same north component, and an
// east one a quarter period later at a third of the strength.
const tCurrentHarmonics& RotarySandyPoint() {
  static tCurrentHarmonics h = [] {
    tCurrentHarmonics r = SandyPoint().harmonics;
    r.layout = kAxisComponents;
    tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(kCurrentComponentPairs);
    for (int32_t j = 0; j < kCurrentComponentPairs; ++j) {
      pairs[j] = {r.pairs1[j].amplitude * 0.3f,
                  r.pairs1[j].phaseLag + static_cast<float>(std::numbers::pi / 2)};
    }
    r.count2 = kCurrentComponentPairs;
    r.pairs2 = tShared<tHarmonicPair>(pairs);
    return r;
  }();
  return h;
}

tCurrentStation Station(bool subordinate) {
  tCurrentStation s;
  s.reference = !subordinate;
  if (subordinate) {
    s.slackBeforeFloodMinutes = 19;
    s.maxFloodMinutes = 15;
    s.slackBeforeEbbMinutes = 13;
    s.maxEbbMinutes = 29;
    s.floodRatio = 282 / 256.0f;
    s.ebbRatio = 230 / 256.0f;
    s.floodDirection = 20;
    s.ebbDirection = 199;
  }
  return s;
}

void DayBenchmark(benchmark::State& state, bool rotary, bool subordinate) {
  const tStation& s = SandyPoint();
  const tCurrentHarmonics& h = rotary ? RotarySandyPoint() : s.harmonics;
  const tCurrentStation station = Station(subordinate);
  int64_t events = 0;
  for (auto _ : state) {
    const tCurrentDay day = ComputeCurrentDay(s.table, station, h, Day(), 0, 87);
    events += day.events.Count();
    benchmark::DoNotOptimize(day.samples.Count());
  }
  state.counters["events_per_day"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

void BM_CurrentDay(benchmark::State& state) {
  DayBenchmark(state, state.range(0) != 0, state.range(1) != 0);
}
// Arguments: rotary, subordinate.
BENCHMARK(BM_CurrentDay)
    ->ArgNames({"rotary", "subordinate"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace current_bench
