// A tide station's day as the tide screen and the map ask for it, for a
// station of the 37 standard constituents: the day's high and low waters,
// its 1440 minute heights, the events before and after a moment, and all
// three together (the whole day, which should stay well under 1 ms); and
// the tide station reply's day of a reference and of a subordinate station,
// 98 samples, as the reply fills it but without posting it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "kernel/date_time.h"
#include "kernel/heap.h"
#include "tides/constituent_table.h"
#include "tides/tide_day.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

using namespace tides;

namespace tide_bench {
namespace {

constexpr int32_t kStandardConstituents = 37;

struct tHeldStation {
  tTideConstituentTable table;
  tTideHarmonics harmonics;
};

// A year of plausible factors and a station whose amplitudes fall off from
// M2's, every phase different.
const tHeldStation& Station() {
  static tHeldStation s = [] {
    tHeldStation st;
    map::tTidePair pairs[kTideSlots];
    for (int32_t j = 0; j < kTideSlots; ++j) {
      pairs[j] = {static_cast<float>(0.9 + 0.2 * std::sin(j)), static_cast<float>(0.37 * j)};
    }
    LoadTideYearFactors(st.table, 2006, 2006, pairs, kTideSlots);
    tHarmonicPair* p = HeapNewArray<tHarmonicPair>(kStandardConstituents);
    for (int32_t j = 0; j < kStandardConstituents; ++j) {
      p[j] = {static_cast<float>(4.0 / (1 + j)), static_cast<float>(std::fmod(1.3 * j, 6.28))};
    }
    st.harmonics.meanLevel = 5.2f;
    st.harmonics.count = kStandardConstituents;
    st.harmonics.pairs = tShared<tHarmonicPair>(p);
    return st;
  }();
  return s;
}

tDateTime Day(int32_t hours = 0) {
  tDateTime d;
  d.year = 2006;
  d.month = 7;
  d.day = 1;
  d.hours = static_cast<int16_t>(hours);
  return d;
}

tDateTime DayEnd() {
  return tDateTime(Day().ToSeconds() + kSecondsPerDay - 60);
}

// The parts of the day, each as the benchmarks below run it.
int32_t ListDay(const tHeldStation& s) {
  return ListTideEvents(s.table, s.harmonics, Day(), DayEnd()).Count();
}

int32_t SampleDay(const tHeldStation& s) {
  const tDateTime to(Day().ToSeconds() + kSecondsPerDay);
  return SampleTideHeights(s.table, s.harmonics, Day(), to).count;
}

bool EventsAroundNine(const tHeldStation& s) {
  const tTideEventRef previous = FindPreviousTideEvent(s.table, s.harmonics, Day(9));
  const tTideEventRef next = FindNextTideEvent(s.table, s.harmonics, Day(9));
  return previous && next;
}

void BM_ListTideEventsOneDay(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ListDay(Station()));
}
BENCHMARK(BM_ListTideEventsOneDay);

void BM_SampleTideHeights1440(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SampleDay(Station()));
}
BENCHMARK(BM_SampleTideHeights1440);

void BM_PreviousAndNextEvent(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EventsAroundNine(Station()));
}
BENCHMARK(BM_PreviousAndNextEvent);

void BM_WholeTideDay(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListDay(Station()));
    benchmark::DoNotOptimize(SampleDay(Station()));
    benchmark::DoNotOptimize(EventsAroundNine(Station()));
  }
}
BENCHMARK(BM_WholeTideDay)->Unit(benchmark::kMicrosecond);

// The reply's prediction of the day, filled as the reply's is.
int32_t ReplyDay(const tHeldStation& s, const tTideStation& station) {
  static navigation::tTidePrediction prediction;
  FillTidePrediction(BuildStationTideDay(s.table, station, s.harmonics, Day(), 0, 98),
                     tString(), prediction);
  return prediction.sampleCount + prediction.eventCount;
}

void BM_ReferenceStationReplyDay(benchmark::State& state) {
  tTideStation reference;
  reference.isReference = true;
  for (auto _ : state) benchmark::DoNotOptimize(ReplyDay(Station(), reference));
}
BENCHMARK(BM_ReferenceStationReplyDay)->Unit(benchmark::kMicrosecond);

// High waters 1 h 30 min earlier and lower, low waters 25 min later.
void BM_SubordinateStationReplyDay(benchmark::State& state) {
  tTideStation subordinate;
  subordinate.highWaterHours = -1;
  subordinate.highWaterMinutes = -30;
  subordinate.highWaterRatio = 0.9f;
  subordinate.lowWaterMinutes = 25;
  for (auto _ : state) benchmark::DoNotOptimize(ReplyDay(Station(), subordinate));
}
BENCHMARK(BM_SubordinateStationReplyDay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tide_bench
