#pragma once
// Charts for the object information at the cursor: a second-generation
// chart whose one depth area covers the plain cell's middle, and a port
// directory with a harbour of services in categories and a bare one.

#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart_port_writer.h"
#include "charts/chart_text_writer.h"

namespace picked_charts {

inline constexpr uint8_t kDepthArea = 41;

// A second-generation chart of the plain cell with one depth area over the
// cell's middle.
inline chart_fixture::tBytes DepthAreaChart(const std::vector<chart_fixture::AttributeValue>& values) {
  const chart_fixture::EncodedAttributes attributes =
      chart_fixture::EncodeAttributes(kDepthArea, values);
  chart_fixture::PartSpec square;
  square.points = {{1900, 1900}, {2200, 1900}, {2200, 2200}, {1900, 2200}, {1900, 1900}};
  chart_layer_walker::LayerObjects layer;
  layer.layer.layerClass = 42;
  layer.layer.pairs = {{kDepthArea, attributes.presence, 0}};
  layer.objects = {chart_layer_walker::ObjectRecord(kDepthArea, {square}, attributes.block)};
  chart_fixture::tBytes bytes =
      chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), {layer});
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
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
