// The chart ports' constituent-form predictor on a port of the 37 NOAA
// constituents: a day's five high and low waters, a day's eleven current
// events (each a fresh day of the same decoded station, as the queries
// decode once and search a day), and one value a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "constituent_ports.h"
#include "tides/chart/constituent_events.h"

using namespace tides::chart;

namespace chart_constituent_bench {
namespace {

// The speeds (degrees per hour) of the chart table's 37 constituents.
const std::vector<double> kSpeeds = {
    28.9841042, 30.0,       28.4397295, 15.0410686, 57.9682084, 13.9430356, 86.9523127,
    44.0251729, 60.0,       57.4238337, 28.5125831, 90.0,       27.9682084, 27.8953548,
    16.1391017, 29.4556253, 15.0,       14.4966939, 15.5854433, 0.5443747,  0.0821373,
    0.0410686,  1.0158958,  1.0980331,  13.4715145, 13.3986609, 29.9589333, 30.0410667,
    12.8542862, 14.9589314, 31.0158958, 43.4761563, 29.5284789, 42.9271398, 30.0821373,
    115.9364166, 58.9841042};

std::vector<chart_fixture::Pair> Pairs() {
  std::vector<chart_fixture::Pair> pairs;
  for (size_t k = 0; k < kSpeeds.size(); ++k) {
    pairs.push_back({1.4 / (k + 1), std::fmod(37.0 * k, 360.0)});
  }
  return pairs;
}

// A port decoded for 15 June 2006 at zone -5 h.
std::unique_ptr<constituent_ports::Port> Decoded(uint16_t dataClass) {
  auto port = std::make_unique<constituent_ports::Port>(
      constituent_ports::SteadyTable(2005, 5, kSpeeds, 1.5));
  chart_fixture::tBytes data;
  if (dataClass == 13) {
    data = constituent_ports::TideStation(-300, 1.5, Pairs());
  } else {
    chart_fixture::CurrentConstituents c;
    c.zoneMinutes = -300;
    c.floodDirection = 45;
    c.ebbDirection = 225;
    c.pairs1 = Pairs();
    data = chart_fixture::CurrentConstituentData(c);
  }
  const uint32_t at = port->Add(dataClass, 0, data);
  port->Decode(dataClass, at, 150606, -18000);
  return port;
}

// The days of June 2006 in turn.
int32_t Day(int64_t i) {
  return static_cast<int32_t>((1 + i % 30) * 10000 + 606);
}

void BM_ChartTideEvents(benchmark::State& state) {
  auto port = Decoded(13);
  int64_t i = 0;
  for (auto _ : state) {
    TideValue records[kTideEventCount];
    benchmark::DoNotOptimize(TideEvents(&port->State(), true, Day(i++), records));
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ChartTideEvents)->Unit(benchmark::kMicrosecond);

void BM_ChartCurrentEvents(benchmark::State& state) {
  auto port = Decoded(14);
  int64_t i = 0;
  for (auto _ : state) {
    CurrentValue records[kCurrentEventCount];
    benchmark::DoNotOptimize(CurrentEvents(&port->State(), true, Day(i++), records));
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ChartCurrentEvents)->Unit(benchmark::kMicrosecond);

void BM_ChartValueAt(benchmark::State& state) {
  auto port = Decoded(13);
  int64_t t = constituent_ports::Utc(150606, 0);
  for (auto _ : state) {
    double v = 0;
    benchmark::DoNotOptimize(ValueAt(&port->State(), t++, 0, &v));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ChartValueAt);

}  // namespace
}  // namespace chart_constituent_bench
