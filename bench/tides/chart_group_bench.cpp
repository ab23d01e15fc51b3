// A group-table chart port's day as the chart queries ask for it: the
// day's high and low waters of a standard port and of a secondary port
// (each a handful of turning-point searches over the height function), and
// the 25-hour curve at the finest step (500 heights), day constants loaded
// anew each time as a query does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tides/chart/tide_calendar.h"
#include "tides/group_port.h"

using namespace tides::chart;

namespace chart_group_bench {
namespace {

constexpr int32_t kDate = 120506;  // 12 May 2006

void BM_GroupDayListStandard(benchmark::State& state) {
  auto p = group_port::MakePort(group_port::kHarbour, -18000);
  for (auto _ : state) {
    TideValue list[kDaySlots];
    LoadTideStructForDate(&p->port, kDate, 0, &p->day);
    benchmark::DoNotOptimize(ListDayHighsAndLows(&p->port, true, kDate, list));
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_GroupDayListStandard)->Unit(benchmark::kMicrosecond);

void BM_GroupDayListSecondary(benchmark::State& state) {
  auto p = group_port::MakePort(group_port::kHarbour, -18000);
  group_port::MakeSecondary(p->port, 1500, -900);
  for (auto _ : state) {
    TideValue list[kDaySlots];
    LoadTideStructForDate(&p->port, kDate, 0, &p->day);
    benchmark::DoNotOptimize(ListDayHighsAndLows(&p->port, false, kDate, list));
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_GroupDayListSecondary)->Unit(benchmark::kMicrosecond);

void BM_GroupTideCurve25Hours(benchmark::State& state) {
  auto p = group_port::MakePort(group_port::kHarbour, -18000);
  static TideValue curve[500];
  for (auto _ : state) {
    benchmark::DoNotOptimize(GroupTideCurve(&p->port, true, kDate, 0, 25, 1, curve));
    benchmark::DoNotOptimize(curve);
  }
}
BENCHMARK(BM_GroupTideCurve25Hours)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chart_group_bench
