// The public chart tide and current queries as the chart glue asks them,
// per table form (the ports of tests/tides/query_chart.h), so that a chart
// view with many ports can be judged against the 5 ms redraw budget:
// - per visible tide port and redraw: the tide now and 15 minutes later,
//   and the day's high and low waters; per current port the current now;
// - per station reply: the 25-hour curve (step 4: 125 records) and, for a
//   current port, the day's events.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "query_chart.h"
#include "tides/chart/chart_queries.h"

using namespace tides::chart;

namespace chart_queries_bench {
namespace {

constexpr int32_t kQueryDate = 120506;  // 12 May 2006
constexpr uint16_t kReplyStep = 4;

query_chart::QueryChart& Chart() {
  static query_chart::QueryChart chart;
  return chart;
}

void TideForms(benchmark::internal::Benchmark* b) {
  for (int64_t i = 0; i < 5; ++i) b->Arg(i);
  b->ArgNames({"form"});
}

void CurrentForms(benchmark::internal::Benchmark* b) {
  for (int64_t i = 0; i < 4; ++i) b->Arg(i);
  b->ArgNames({"form"});
}

// Form index: tide ports constituent, secondary, 0x80, 0x90, secondary
// group; current ports streams, one axis, two axes, secondary two axes.
void Label(benchmark::State& state, bool tide) {
  static const char* const kTide[] = {"constituent", "secondary", "group", "monthly",
                                      "secondary group"};
  static const char* const kCurrent[] = {"streams", "one axis", "two axes", "secondary"};
  state.SetLabel((tide ? kTide : kCurrent)[state.range(0)]);
}

void BM_ChartTidePortRedraw(benchmark::State& state) {
  auto& chart = Chart();
  const uint32_t port = chart.TidePorts()[state.range(0)];
  for (auto _ : state) {
    TideValue now{}, later{}, day[5];
    benchmark::DoNotOptimize(ChartTideAtTime(&chart.Context(), port, kQueryDate, 93000, &now));
    benchmark::DoNotOptimize(ChartTideAtTime(&chart.Context(), port, kQueryDate, 94500, &later));
    benchmark::DoNotOptimize(ChartTideEvents(&chart.Context(), port, kQueryDate, day));
    benchmark::DoNotOptimize(day);
  }
  Label(state, true);
}
BENCHMARK(BM_ChartTidePortRedraw)->Apply(TideForms)->Unit(benchmark::kMicrosecond);

void BM_ChartTideReplyCurve(benchmark::State& state) {
  auto& chart = Chart();
  const uint32_t port = chart.TidePorts()[state.range(0)];
  static TideValue curve[500];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ChartTideCurve(&chart.Context(), port, kQueryDate, 0, 25, kReplyStep, curve));
    benchmark::DoNotOptimize(curve);
  }
  Label(state, true);
}
BENCHMARK(BM_ChartTideReplyCurve)->Apply(TideForms)->Unit(benchmark::kMicrosecond);

void BM_ChartCurrentPortRedraw(benchmark::State& state) {
  auto& chart = Chart();
  const uint32_t port = chart.CurrentPorts()[state.range(0)];
  for (auto _ : state) {
    CurrentValue now{};
    benchmark::DoNotOptimize(ChartCurrentAtTime(&chart.Context(), port, kQueryDate, 93000, &now));
    benchmark::DoNotOptimize(now);
  }
  Label(state, false);
}
BENCHMARK(BM_ChartCurrentPortRedraw)->Apply(CurrentForms)->Unit(benchmark::kMicrosecond);

void BM_ChartCurrentReply(benchmark::State& state) {
  auto& chart = Chart();
  const uint32_t port = chart.CurrentPorts()[state.range(0)];
  static CurrentValue events[11], curve[500];
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChartCurrentEvents(&chart.Context(), port, kQueryDate, events));
    benchmark::DoNotOptimize(
        ChartCurrentCurve(&chart.Context(), port, kQueryDate, 0, 25, kReplyStep, curve));
    benchmark::DoNotOptimize(curve);
  }
  Label(state, false);
}
BENCHMARK(BM_ChartCurrentReply)->Apply(CurrentForms)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chart_queries_bench
