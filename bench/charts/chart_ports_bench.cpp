// The chart port directory's search: the ports of a view-sized rectangle
// listed from a writer-made position index of 10,000 ports held in memory
// (lists per second), as the chart glue lists them for every draw pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_port_writer.h"
#include "tides/chart/port_directory.h"

using namespace charts::kernel;
using namespace tides::chart;

namespace chart_ports_bench {
namespace {

constexpr int kPorts = 10000;
// Ports every 4 km along the x axis, in a 40 km band.
constexpr int32_t kStep = 4000;

std::vector<uint8_t> ManyPorts() {
  chart_fixture::PortDirectory d;
  for (int i = 0; i < kPorts; ++i) {
    chart_fixture::Port p;
    p.name = "Port " + std::to_string(i);
    p.kindCode = i % 3 == 0 ? chart_fixture::kTideStationCode : chart_fixture::kHarbourCode;
    p.x = -kPorts / 2 * kStep + i * kStep;
    p.y = (i * 7919) % 40000;
    d.ports.push_back(p);
  }
  return chart_fixture::WriteFirstGenerationPortChart(d);
}

// A rectangle of about 200 km across, as a zoomed-out chart view: some fifty
// ports in its x range, a half of them inside it.
void BM_ChartFindPortsInArea(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({ManyPorts()});
  charts::glue::ChartSetPortGeneration(1, 0);
  ChartPortContext context;
  charts::glue::ChartInitPortContext(context);
  if (charts::glue::ChartOpenPortTables(&context, 0) != kChartOk ||
      ChartSelectPortKind(&context, 7) != kChartOk) {
    state.SkipWithError("no port directory");
    return;
  }
  constexpr uint32_t kCapacity = 512;
  std::vector<uint32_t> list(kCapacity + 1);
  int32_t x = -kPorts / 2 * kStep;
  int64_t listed = 0;
  for (auto _ : state) {
    const ChartPortRect rect{x, 0, x + 200000, 20000};
    ChartPortRange range{};
    ChartFindPortsInArea(&context, &rect, 1, &range, list.data(), kCapacity);
    listed += list[0];
    x = x > kPorts / 2 * kStep ? -kPorts / 2 * kStep : x + 1234567;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ports_per_list"] =
      benchmark::Counter(static_cast<double>(listed) / static_cast<double>(state.iterations()));
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_ChartFindPortsInArea);

}  // namespace
}  // namespace chart_ports_bench
