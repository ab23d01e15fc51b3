#pragma once
// What the chart tests share: chart files installed in the data port for one
// test, a guard that stops the program when a walk does not end, and small
// builders of charts and map contexts.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"

namespace chart_files {

using chart_fixture::tBytes;

// Installs chart files (chart index i is files[i]) for the life of the
// object, and leaves the table empty after it.
class InstalledCharts {
 public:
  explicit InstalledCharts(std::vector<tBytes> files) {
    charts::glue::SetChartFileBuffers(std::move(files));
  }
  ~InstalledCharts() { charts::glue::SetChartFileBuffers({}); }
  InstalledCharts(const InstalledCharts&) = delete;
  InstalledCharts& operator=(const InstalledCharts&) = delete;
};

// Runs f on a thread of its own and hands back its result; a run that has not
// ended within the limit stops the whole test program, since a walk that
// hangs cannot be stopped any other way.
template <class F>
auto EndsWithin(std::chrono::seconds limit, F f) -> decltype(f()) {
  auto run = std::async(std::launch::async, std::move(f));
  if (run.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "a chart walk did not end within %lld s\n",
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  return run.get();
}

inline constexpr std::chrono::seconds kWalkDeadline{10};

// A cell record of a plain cell: 4096 x 4096 stored units over a square
// degree or so at the equator.
inline chart_fixture::CellRecordFields PlainCell() {
  chart_fixture::CellRecordFields cell;
  cell.left = 1000000;
  cell.bottom = 1000000;
  cell.right = 1100000;
  cell.top = 1100000;
  cell.width = 4096;
  cell.height = 4096;
  return cell;
}

// A chart of one plain cell with the given layer list.
inline tBytes OneCellChart(std::vector<chart_fixture::LayerItem> layers) {
  chart_fixture::Chart chart;
  chart.cells.push_back({PlainCell(), std::move(layers)});
  return chart_fixture::WriteChart(chart);
}

// A layer record of a class with value A.
inline chart_fixture::LayerItem LayerOf(
    uint8_t layerClass, int32_t valueA = 0,
    chart_fixture::DepthUnit unit = chart_fixture::DepthUnit::kMetres) {
  chart_fixture::LayerRecordFields layer;
  layer.layerClass = layerClass;
  layer.valueA = valueA;
  layer.unit = unit;
  return chart_fixture::Layer(layer);
}

// A map context on cell `cell` of chart 0, read through the kernel, with a
// view rectangle in chart coordinates (left, bottom, right, top).
inline charts::kernel::MapContext2 MapOnCell(int32_t cell, int32_t left, int32_t bottom,
                                             int32_t right, int32_t top) {
  using namespace charts::kernel;
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChartOk);
  MapContext2 map{};
  if (cell < count) LoadCellEntry(&map, &table->entries[cell]);
  map.window.viewLeft = left;
  map.window.viewBottom = bottom;
  map.window.viewRight = right;
  map.window.viewTop = top;
  EnableAllObjectClasses(&map);
  return map;
}

}  // namespace chart_files
