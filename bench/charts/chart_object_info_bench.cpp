// What lies under the cursor of a 180 x 240 map window, as the map query
// asks the chart engine: on a dense second-generation view (2,000 point
// objects and 200 areas around the cursor, a depth area under it), and on
// a first-generation view whose window holds 100 nav-aid labels and whose
// cell 500 ports (a recording fake behind the port queries). Queries per
// second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "charts/chart1_drawing.h"
#include "charts/chart1_port_fake.h"
#include "charts/chart_views.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_object_info.h"
#include "charts/glue/chart_workspace.h"
#include "charts/mounted_charts.h"
#include "charts/pick_fixture.h"
#include "map/map_database.h"
#include "map/map_renderer.h"

namespace {

using namespace charts::glue;

const charts::kernel::ChartPoint kCellCentre{1050000, 1050000};

// Point objects and areas all around the cell's middle (stored units 1900
// to 2200), and one depth area over it.
chart_fixture::tBytes DenseChart2() {
  using namespace pick_fixture;
  LayerSpec points{kPointLayer, {}, {}};
  for (int i = 0; i < 2000; ++i) {
    points.objects.push_back(
        PointAt(static_cast<uint8_t>(1 + i % 150), -100 + (i * 37) % 300, -100 + (i * 91) % 300));
  }
  LayerSpec areas{kAreaLayer, {}, {}};
  for (int i = 0; i < 200; ++i) {
    const int32_t x = -100 + (i * 53) % 260, y = -100 + (i * 29) % 260;
    areas.objects.push_back(AreaOf(static_cast<uint8_t>(1 + i % 150), RectangleRing(x, y, x + 40, y + 40)));
  }
  areas.objects.push_back(AreaOf(41, RectangleRing(-100, -100, 200, 200)));
  chart_fixture::tBytes bytes = PickChart({points, areas});
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
}

struct Query {
  Query() {
    if (!gChartGlue.Built()) gChartGlue.Build();
    ChartWindow(0).switches = ChartLayerSwitchSet{};
    db = std::make_unique<map::tMapDatabase>();
    db->chartLabelTable[0] = map::NewLabelTable();
    r = std::make_unique<map::tMapRenderer>(*db, 0, chart_views::ViewAt(kCellCentre, 8), canvas);
    r->EditUnits().depth = kDepthMetres;
    centre = r->view.reference;
    r->view.ViewToWorld(centre);
  }
  // `between` runs untimed after each query.
  void Run(benchmark::State& state, const std::function<void()>& between = [] {}) {
    bool found = false;
    ::kernel::tHandle item;
    ::kernel::tString text;
    int32_t kind = 0;
    for (auto _ : state) {
      ChartObjectInfo(*r, centre, 8, found, item, text, kind);
      state.PauseTiming();
      between();
      state.ResumeTiming();
      benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
    if (!found) state.SkipWithError("nothing found");
  }

  std::unique_ptr<map::tMapDatabase> db;
  chart1_drawing::CanvasRecorder canvas;
  std::unique_ptr<map::tMapRenderer> r;
  ::kernel::tMercatorPos centre;
};

void BM_ChartObjectInfoDenseChart2(benchmark::State& state) {
  mounted_charts::MountedChart chart(DenseChart2(), kSecondGenerationChart);
  Query q;
  q.Run(state);
}
BENCHMARK(BM_ChartObjectInfoDenseChart2)->Unit(benchmark::kMicrosecond);

void BM_ChartObjectInfoChart1LabelsAndPorts(benchmark::State& state) {
  mounted_charts::MountedChart chart(chart1_port_fake::PortChart(), kFirstGenerationChart);
  chart1_port_fake::PortFake fake;
  chart1_port_fake::gPortFake = &fake;
  tChartPortQueries queries = chart1_port_fake::PortQueries();
  queries.getPortName = [](const ChartPortContext*, uint32_t port, char* buffer, uint32_t size) {
    std::snprintf(buffer, size, "port %u", port);
    return charts::kernel::kChartOk;
  };
  BindChartPortQueries(queries);
  Query q;
  fake.renderer = q.r.get();
  map::tLabelTable& labels = *q.db->chartLabelTable[0];
  for (int16_t i = 0; i < map::kLabelTableEntries; ++i) {
    map::tLabelEntry& e = labels.entries[labels.count++];
    e.symbol = 10 + i % 15;
    e.x = static_cast<int16_t>((i * 37) % 180);
    e.y = static_cast<int16_t>((i * 91) % 240);
    e.text = ::kernel::tString::FromText("R 2 FL G");
  }
  // The first query chooses the map the ports are placed on: around the
  // view's centre pixel, a harbour right at it.
  bool found = false;
  ::kernel::tHandle item;
  ::kernel::tString text;
  int32_t kind = 0;
  ChartObjectInfo(*q.r, q.centre, 0, found, item, text, kind);
  const charts::ChartKernelContext* c = GetChartContext(kChartQueryContext);
  for (int i = 0; i < 500; ++i) {
    const int32_t kinds[] = {kHarbourPort, kTideStationPort, kCurrentStationPort};
    fake.ports.push_back(chart1_port_fake::PortAt(c->map1, kinds[i % 3],
                                                  c->view.originX - 100 + (i * 37) % 200,
                                                  c->view.originY - 100 + (i * 91) % 200));
  }
  fake.ports.push_back(chart1_port_fake::PortAt(c->map1, kHarbourPort, c->view.originX - 12,
                                                c->view.originY - 12));
  // The fake's call log would grow with every query.
  q.Run(state, [&] { fake.calls.clear(); });
  BindChartPortQueries({});
  chart1_port_fake::gPortFake = nullptr;
}
BENCHMARK(BM_ChartObjectInfoChart1LabelsAndPorts)->Unit(benchmark::kMicrosecond);

}  // namespace
