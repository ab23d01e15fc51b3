#pragma once
// What the mount, view set-up and map choice tests share: second-generation
// charts of square cells with a chart header and a language table, written
// by our own writer, and a chart installed as the mount would leave it.

#include <gtest/gtest.h>

#include <vector>

#include "chart_files.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_projection.h"

namespace mounted_charts {

using chart_fixture::tBytes;

struct CellBounds {
  int32_t left, bottom, right, top;
};

// A chart point of degrees, by the kernel's projection.
inline charts::kernel::ChartPoint ChartPointOf(double latitude, double longitude) {
  const charts::kernel::ChartGeoPoint geo{latitude, longitude};
  charts::kernel::ChartPoint p{};
  EXPECT_EQ(charts::kernel::ChartGeoToMercator(&geo, &p), charts::kernel::kChartOk);
  return p;
}

// A second-generation chart: one cell of `storedSize` stored units a side
// (one layer each) per bounds, the header's corners, and, unless told not to, a
// language table of one language without text blocks.
inline tBytes Chart2(const std::vector<CellBounds>& cells, charts::kernel::ChartPoint lowerLeft,
                     charts::kernel::ChartPoint upperRight, bool languages = true,
                     int32_t storedSize = 4096) {
  chart_fixture::Chart chart;
  chart.info.lowerLeftX = lowerLeft.x;
  chart.info.lowerLeftY = lowerLeft.y;
  chart.info.upperRightX = upperRight.x;
  chart.info.upperRightY = upperRight.y;
  for (const CellBounds& b : cells) {
    chart_fixture::CellRecordFields cell = chart_files::PlainCell();
    cell.left = b.left;
    cell.bottom = b.bottom;
    cell.right = b.right;
    cell.top = b.top;
    cell.width = storedSize;
    cell.height = storedSize;
    chart.cells.push_back({cell, {chart_files::LayerOf(3)}});
  }
  if (languages) {
    chart.afterCellList = [](chart_fixture::ChartFixtureWriter& w) {
      chart_fixture::LanguageEntry english;
      english.id[0] = 'e';
      english.id[1] = 'n';
      chart_fixture::WriteLanguageTable(w, {english});
      // The language's blocks begin at the jump that ends the chain: none.
      w.PatchU32(w.At() - 4, w.At());
    };
  }
  tBytes bytes = chart_fixture::WriteChart(chart);
  if (bytes.size() <= 600) bytes.resize(600, 0);
  return bytes;
}

// One plain cell (chart_files::PlainCell) with its corners as the header's.
inline tBytes PlainChart2(bool languages = true) {
  const chart_fixture::CellRecordFields c = chart_files::PlainCell();
  return Chart2({{c.left, c.bottom, c.right, c.top}}, {c.left, c.bottom}, {c.right, c.top},
                languages);
}

// Installs chart bytes as chart 0 of the generation given and starts the
// kernel on them, as the card mount does after its scan; the workspace and
// the table go with the object.
class MountedChart {
 public:
  MountedChart(tBytes bytes, uint8_t generation) : installed_({std::move(bytes)}) {
    charts::glue::ChartFileEntryOf(0)->generation = generation;
    charts::glue::StartChartKernel();
    charts::glue::ChartStreamResetAll();
  }
  ~MountedChart() { charts::glue::ReleaseChartMemory(); }
  MountedChart(const MountedChart&) = delete;
  MountedChart& operator=(const MountedChart&) = delete;

 private:
  chart_files::InstalledCharts installed_;
};

}  // namespace mounted_charts
