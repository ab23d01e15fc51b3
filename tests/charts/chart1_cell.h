#pragma once
// A first-generation chart of one writer-made cell installed in the data
// port, read into a chart kernel context whose current map is that cell,
// with a view of the test's choosing: its level shift against the cell's
// and the window's lower-left corner in stored units. What the tests of
// the first-generation readers and the object drawing share.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart_files.h"
#include "charts/chart1_writer.h"
#include "charts/chart_context.h"
#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_records.h"
#include "charts/kernel/map_window.h"

namespace chart1_cell {

using namespace charts::kernel;

// A view of 768 pixels a side.
inline constexpr int32_t kViewPixels = 768;

class InstalledCell {
 public:
  explicit InstalledCell(const chart_fixture::Cell1& cell, uint32_t padTo = 513)
      : InstalledCell(Chart(cell, padTo)) {}
  // A first-generation chart file whose first cell is the one shown.
  explicit InstalledCell(const chart_fixture::tBytes& file) : charts_({file}) {
    const uint32_t files[] = {0};
    int32_t total = 0;
    EXPECT_EQ(charts::glue::ReadChartCatalog(context.get(), files, 1, &total), kChartOk);
    EXPECT_EQ(total, 1);
    CopyCellEntry(&context->map1, &context->cells1.entries[0]);
    SetView(0, 0, 0);
  }

  // The window of `pixels` a side at level cell shift + d, its lower-left
  // corner at stored units (x, y).
  void SetView(int32_t d, int32_t x, int32_t y, int32_t pixels = kViewPixels) {
    MapContext& map = context->map1;
    // The level's metres and degrees per cell unit; the view's size and
    // place are the test's.
    SetMapLevel(&map, map.cell.shift + d, pixels, pixels);
    map.level.level = map.cell.shift + d;
    const int32_t stored = d >= 0 ? pixels << d : pixels >> -d;
    map.level.viewWidth = map.level.viewHeight = stored << map.cell.shift;
    map.window.originX = x << map.cell.shift;
    map.window.originY = y << map.cell.shift;
  }

  MapContext* Map() { return &context->map1; }

  std::unique_ptr<charts::ChartKernelContext> context =
      std::make_unique<charts::ChartKernelContext>();

 private:
  static chart_fixture::tBytes Chart(const chart_fixture::Cell1& cell, uint32_t padTo) {
    chart_fixture::Chart1 chart;
    chart.padTo = padTo;
    chart.cells.push_back(cell);
    return chart_fixture::WriteChart1(chart);
  }
  chart_files::InstalledCharts charts_;
};

// One decoded polyline entry: a move-to (x, y) or a step (dx, dy).
struct Entry {
  bool move;
  int32_t x, y;
  bool operator==(const Entry&) const = default;
};

inline std::vector<Entry> Entries(const int32_t* buffer) {
  std::vector<Entry> out;
  for (int32_t i = 1; i < 1 + buffer[0];) {
    if (buffer[i] == 0 && buffer[i + 1] == 0) {
      out.push_back({true, buffer[i + 3], buffer[i + 4]});
      i += 5;
    } else {
      out.push_back({false, buffer[i], buffer[i + 1]});
      i += 2;
    }
  }
  return out;
}

// The whole layer in chunks of `capacity` words; the results of the calls
// in order.
struct Decoded {
  std::vector<Entry> entries;
  std::vector<ChartStatus> results;
};
inline Decoded DecodeLayer(const MapContext* map, int32_t kind, int32_t capacity) {
  Decoded out;
  charts::glue::ChartContext cursor{};
  charts::glue::PolylineReadState state{};
  std::vector<int32_t> buffer(static_cast<size_t>(capacity) + 1, 0);
  buffer[capacity] = 0x5EA1;
  for (int32_t start = 1;; start = 0) {
    const ChartStatus s =
        charts::glue::ReadPolylines(map, &cursor, &state, start, kind, buffer.data(), capacity);
    out.results.push_back(s);
    EXPECT_EQ(buffer[capacity], 0x5EA1) << "written past the buffer";
    if (s != kChartOk && s != charts::glue::kChart1BufferFull) break;
    for (const Entry& e : Entries(buffer.data())) out.entries.push_back(e);
    if (s == kChartOk || out.results.size() > 100000) break;
  }
  return out;
}

}  // namespace chart1_cell
