// A current station's day as the current screen asks for it (87 curve
// samples): a reference day (1440 harmonic sums, the events read off them,
// the samples labelled) and a subordinate day (the reference's events
// around the day, shifted and scaled, and 87 interpolated samples), for a
// reversing and a rotary station. Each iteration is one day.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "kernel/date_time.h"
#include "kernel/heap.h"
#include "tides/constituent_table.h"
#include "tides/current_day.h"
#include "tides/current_station.h"

using namespace tides;

namespace {

// Slot, amplitude (knots), epoch (degrees) of the NOS current off Sandy
// Point (ACT4996_1); the rotary station turns it into a north component and
// an east one a quarter period later at a third of the strength.
const struct {
  int32_t slot;
  double amplitude, epoch;
} kConstants[] = {{18, 0.012, 205.10}, {3, 0.250, 215.00}, {34, 0.029, 164.90},
                  {32, 0.021, 196.70}, {0, 0.753, 149.20}, {2, 0.107, 101.70},
                  {13, 0.014, 54.30},  {5, 0.146, 234.60}, {29, 0.082, 215.40},
                  {25, 0.028, 244.50}, {1, 0.107, 165.30}, {10, 0.020, 108.10}};

tShared<tHarmonicPair> Pairs(double scale, double turn) {
  tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(kCurrentComponentPairs);
  for (const auto& c : kConstants) {
    pairs[c.slot] = {static_cast<float>(c.amplitude * scale),
                     static_cast<float>(c.epoch * std::numbers::pi / 180 + turn)};
  }
  return tShared<tHarmonicPair>(pairs);
}

struct tStations {
  tTideConstituentTable table;
  tCurrentHarmonics reversing;
  tCurrentHarmonics rotary;
  tCurrentStation reference;
  tCurrentStation subordinate;
};

const tStations& Stations() {
  static tStations s = [] {
    tStations st;
    map::tTidePair years[kTideSlots];
    for (int32_t j = 0; j < kTideSlots; ++j) {
      years[j] = {static_cast<float>(0.9 + 0.2 * std::sin(j)), static_cast<float>(0.37 * j)};
    }
    LoadTideYearFactors(st.table, 2006, 2006, years, kTideSlots);
    for (tCurrentHarmonics* h : {&st.reversing, &st.rotary}) {
      h->floodDirection = 25;
      h->ebbDirection = 190;
      h->count1 = kCurrentComponentPairs;
      h->pairs1 = Pairs(1.0, 0.0);
    }
    st.rotary.layout = kAxisComponents;
    st.rotary.count2 = kCurrentComponentPairs;
    st.rotary.pairs2 = Pairs(0.3, std::numbers::pi / 2);
    st.reference.reference = true;
    // Sandy Point, 2.3 n.mi. east (ACT4986_1).
    st.subordinate.slackBeforeFloodMinutes = 19;
    st.subordinate.maxFloodMinutes = 15;
    st.subordinate.slackBeforeEbbMinutes = 13;
    st.subordinate.maxEbbMinutes = 29;
    st.subordinate.floodRatio = 282 / 256.0f;
    st.subordinate.ebbRatio = 230 / 256.0f;
    st.subordinate.floodDirection = 20;
    st.subordinate.ebbDirection = 199;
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

void DayBenchmark(benchmark::State& state, bool rotary, bool subordinate) {
  const tStations& s = Stations();
  const tCurrentHarmonics& h = rotary ? s.rotary : s.reversing;
  const tCurrentStation& station = subordinate ? s.subordinate : s.reference;
  int64_t events = 0;
  for (auto _ : state) {
    const tCurrentDay day = ComputeCurrentDay(s.table, station, h, Day(), 0, 87);
    events += day.events.Count();
    benchmark::DoNotOptimize(day.samples.Count());
  }
  state.counters["events_per_day"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

void BM_ReferenceCurrentDayReversing(benchmark::State& state) {
  DayBenchmark(state, false, false);
}
BENCHMARK(BM_ReferenceCurrentDayReversing)->Unit(benchmark::kMicrosecond);

void BM_ReferenceCurrentDayRotary(benchmark::State& state) {
  DayBenchmark(state, true, false);
}
BENCHMARK(BM_ReferenceCurrentDayRotary)->Unit(benchmark::kMicrosecond);

void BM_SubordinateCurrentDayReversing(benchmark::State& state) {
  DayBenchmark(state, false, true);
}
BENCHMARK(BM_SubordinateCurrentDayReversing)->Unit(benchmark::kMicrosecond);

void BM_SubordinateCurrentDayRotary(benchmark::State& state) {
  DayBenchmark(state, true, true);
}
BENCHMARK(BM_SubordinateCurrentDayRotary)->Unit(benchmark::kMicrosecond);

}  // namespace
