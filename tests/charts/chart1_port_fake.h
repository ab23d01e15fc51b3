#pragma once
// A recording fake behind the chart port queries for the port drawing's
// tests: ports of given kinds at given chart points, with or without
// station data and present values; and a first-generation chart whose port
// directory opens (the fake answers every port query).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_port_writer.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_port_symbols.h"
#include "charts/kernel/map_conversions.h"
#include "map/map_renderer.h"

namespace chart1_port_fake {

using namespace charts::glue;
using charts::kernel::ChartPoint;
using charts::kernel::ChartStatus;
using charts::kernel::kChartOk;

inline constexpr ChartStatus kMore = 0x10010010;
inline constexpr ChartStatus kFails = 0x10021;
inline constexpr ChartStatus kOtherKind = 0x10010012;
inline constexpr uint32_t kTideService = 40, kCurrentService = 41;

struct FakePort {
  int32_t kind = kHarbourPort;
  ChartPoint place{};
  // The port's value of its data service and the status it comes with.
  uint32_t data = 1;
  ChartStatus dataStatus = kChartOk;
  bool valuesFail = false;
};

struct PortFake {
  std::vector<FakePort> ports;
  std::vector<std::string> calls;
  // Set from the port kind query of this port (1-based): the job is
  // abandoned there.
  uint32_t cancelAt = 0;
  map::tMapRenderer* renderer = nullptr;
  uint32_t next = 0;
};
inline PortFake* gPortFake = nullptr;

inline const FakePort& PortOf(uint32_t port) {
  return gPortFake->ports.at(port - 1);
}

inline tChartPortQueries PortQueries() {
  tChartPortQueries q;
  q.selectPortKind = [](ChartPortContext*, int32_t kind) {
    gPortFake->calls.push_back("select " + std::to_string(kind));
    return kChartOk;
  };
  q.setLocalTimeOffset = [](ChartPortContext*, int32_t) { return kChartOk; };
  q.findPortsInArea = [](const ChartPortContext*, const ChartPortRect*, int32_t restart,
                         ChartPortRange*, uint32_t* list, uint32_t capacity) {
    gPortFake->calls.push_back("find " + std::to_string(restart) + " " + std::to_string(capacity));
    if (restart) gPortFake->next = 0;
    const uint32_t total = static_cast<uint32_t>(gPortFake->ports.size());
    list[0] = 0;
    while (gPortFake->next < total && list[0] < capacity) list[++list[0]] = ++gPortFake->next;
    if (list[0] == 0) return ChartStatus{0x1001000F};
    return gPortFake->next < total ? kMore : kChartOk;
  };
  q.getPortKind = [](const ChartPortContext*, uint32_t port, int32_t* kind) {
    if (port == gPortFake->cancelAt) gPortFake->renderer->cancel = true;
    *kind = PortOf(port).kind;
    return kChartOk;
  };
  q.getPortSymbolPosition = [](const ChartPortContext*, uint32_t port, int32_t* x, int32_t* y) {
    *x = PortOf(port).place.x;
    *y = PortOf(port).place.y;
    return kChartOk;
  };
  q.getDataServiceId = [](const ChartPortContext*, uint32_t dataClass, uint32_t* service) {
    *service = dataClass == kTideDataClass ? kTideService : kCurrentService;
    return kChartOk;
  };
  q.getPortServiceData = [](const ChartPortContext*, uint32_t port, uint32_t service,
                            uint32_t* value) {
    const FakePort& p = PortOf(port);
    const uint32_t wanted = p.kind == kTideStationPort ? kTideService : kCurrentService;
    *value = service == wanted ? p.data : 0;
    return service == wanted ? p.dataStatus : ChartStatus{0x10008};
  };
  q.tideAtTime = [](ChartPortContext*, uint32_t port, int32_t, int32_t time, TideValue* out) {
    gPortFake->calls.push_back("tide " + std::to_string(port));
    *out = {2, time, 1.0 + time / 1000000.0};
    return PortOf(port).valuesFail ? kFails : kChartOk;
  };
  q.tideEvents = [](ChartPortContext*, uint32_t port, int32_t, TideValue* out) {
    for (int32_t i = 0; i < 5; ++i) out[i] = {6, 0, 0};
    out[0] = {0, 30000, 2.0};
    out[1] = {1, 93000, 0.25};
    return PortOf(port).valuesFail ? kFails : kChartOk;
  };
  q.currentAtTime = [](ChartPortContext*, uint32_t port, int32_t, int32_t time, CurrentValue* out) {
    gPortFake->calls.push_back("current " + std::to_string(port));
    *out = {4, time, 90.0, 1.5};
    return PortOf(port).valuesFail ? kFails : kChartOk;
  };
  return q;
}

// A first-generation chart of one cell with a port directory after it.
inline chart_fixture::tBytes PortChartWith(const chart_fixture::Cell1& cell,
                                           const chart_fixture::PortDirectory& directory) {
  chart_fixture::Chart1 chart;
  chart.padTo = 0;
  chart.cells.push_back(cell);
  chart_fixture::ChartFixtureWriter w;
  w.Append(chart_fixture::WriteChart1(chart));
  w.PatchU32(54, chart_fixture::WritePortDirectory(w, directory));
  return w.Bytes();
}

// A first-generation chart whose cell is PlainCell1 and whose port
// directory (one harbour; the fake answers the queries) opens.
inline chart_fixture::tBytes PortChart(
    const chart_fixture::Cell1& cell = chart_fixture::PlainCell1()) {
  chart_fixture::PortDirectory directory;
  directory.ports.push_back({});
  directory.ports.back().name = "Harbour";
  return PortChartWith(cell, directory);
}

// A port of a kind at map pixel (x, y) of a first-generation map's view.
inline FakePort PortAt(const charts::kernel::MapContext& map, int32_t kind, int32_t x, int32_t y) {
  ChartPoint cell{map.window.originX + (x << map.level.level),
                  map.window.originY + (y << map.level.level)};
  FakePort p;
  p.kind = kind;
  charts::kernel::MapCellToChart(&map, &cell, &p.place);
  return p;
}

}  // namespace chart1_port_fake
