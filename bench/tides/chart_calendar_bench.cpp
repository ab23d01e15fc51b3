// The chart tide code's calendar as its searches use it, thousands of
// conversions a query: a packed date and time to kernel seconds and back,
// one conversion an iteration over the days of 1970 .. 2069; and the next
// principal moon phase.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tides/chart/moon_phases.h"
#include "tides/chart/tide_calendar.h"

using namespace tides::chart;

namespace chart_calendar_bench {
namespace {

constexpr int64_t kDays = 36524;

void BM_ChartDateTimeToSeconds(benchmark::State& state) {
  int32_t dates[64];
  for (int32_t i = 0; i < 64; ++i) {
    int32_t time = 0;
    ChartSecondsToDateTime(0, &dates[i], &time, (i * 571 % kDays) * 86400);
  }
  int32_t i = 0;
  for (auto _ : state) {
    int64_t seconds = 0;
    benchmark::DoNotOptimize(ChartDateTimeToSeconds(-18000, dates[i++ & 63], 123456, &seconds));
    benchmark::DoNotOptimize(seconds);
  }
}
BENCHMARK(BM_ChartDateTimeToSeconds);

void BM_ChartSecondsToDateTime(benchmark::State& state) {
  int64_t seconds = 0;
  for (auto _ : state) {
    int32_t date = 0, time = 0;
    benchmark::DoNotOptimize(ChartSecondsToDateTime(-18000, &date, &time, seconds));
    benchmark::DoNotOptimize(date);
    seconds = (seconds + 86400 * 571 + 3601) % (kDays * 86400);
  }
}
BENCHMARK(BM_ChartSecondsToDateTime);

void BM_NextMoonPhase(benchmark::State& state) {
  for (auto _ : state) {
    ChartDateTime pair{10724, 120000};
    int32_t type = 0;
    benchmark::DoNotOptimize(NextMoonPhase(0, &pair, &type));
    benchmark::DoNotOptimize(pair);
  }
}
BENCHMARK(BM_NextMoonPhase);

}  // namespace
}  // namespace chart_calendar_bench
