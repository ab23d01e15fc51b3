#pragma once
// Charts for the object information at the cursor: a second-generation
// chart whose one depth area covers the plain cell's middle, and a port
// directory with a harbour of services in categories and a bare one.

#include <vector>

#include "charts/chart_port_writer.h"
#include "charts/chart_text_writer.h"
#include "pass_charts.h"

namespace picked_charts {

inline constexpr uint8_t kDepthArea = 41;

// A second-generation chart of the plain cell with one depth area over the
// cell's middle.
inline chart_fixture::tBytes DepthAreaChart(
    const std::vector<chart_fixture::AttributeValue>& values) {
  constexpr uint8_t kAreaLayer = 42;
  return pass_charts::SquaresChart2({{kAreaLayer, kDepthArea, 1900, 2200, values}});
}

// Texts of table 1: 1 fuel, 2 water, 3 services, 4 marina, 5 repairs,
// 6 engines, 7 charts. Categories: 1 services (top), 2 marina under 1,
// 3 repairs (top). Services: 1 fuel and 2 water (marina), 3 engines
// (repairs), 4 charts (none).
inline chart_fixture::PortDirectory ServicesDirectory() {
  chart_fixture::PortDirectory d;
  d.textTables.push_back(
      {1, 0, 2, {"fuel", "water", "services", "marina", "repairs", "engines", "charts"}});
  d.categories = {{3, 0}, {4, 1}, {5, 0}};
  d.services = {{1, 2}, {2, 2}, {6, 3}, {7, 0}};
  chart_fixture::Port harbour;
  harbour.name = "north HARBOUR";
  harbour.x = 1050000;
  harbour.y = 1040000;
  harbour.services = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  chart_fixture::Port bare;
  bare.name = "bare";
  bare.x = 1060000;
  bare.y = 1040000;
  d.ports = {harbour, bare};
  return d;
}

}  // namespace picked_charts
