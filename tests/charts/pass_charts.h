#pragma once
// Whole charts for the chart pass tests, benchmarks and the whole-unit
// pictures, written by our own writers: the first generation's island cell,
// and second-generation charts of the plain cell whose layers each hold one
// square object.

#include <cstdint>
#include <utility>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart1_writer.h"

namespace pass_charts {

// The plain cell (100 km a side near 9°N, 9°E) of either generation holds
// stored units 0..4096 a side; these squares lie about its middle.
struct Square {
  uint8_t layerClass;
  uint8_t objectClass;
  uint16_t low = 1900;
  uint16_t high = 2200;
};

inline chart_fixture::tBytes IslandChart1() {
  chart_fixture::Chart1 chart;
  chart.cells.push_back(chart_fixture::IslandCell1());
  return chart_fixture::WriteChart1(chart);
}

// One layer per square, in order.
inline chart_fixture::tBytes SquaresChart2(const std::vector<Square>& squares) {
  std::vector<chart_layer_walker::LayerObjects> list;
  for (const Square& s : squares) {
    chart_fixture::PartSpec square;
    square.points = {{s.low, s.low}, {s.high, s.low}, {s.high, s.high}, {s.low, s.high}, {s.low, s.low}};
    chart_layer_walker::LayerObjects l;
    l.layer.layerClass = s.layerClass;
    l.objects = {chart_layer_walker::ObjectRecord(s.objectClass, {square})};
    list.push_back(std::move(l));
  }
  chart_fixture::tBytes bytes = chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), list);
  // The mount passes over chart files of 512 bytes or fewer.
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
}

}  // namespace pass_charts
