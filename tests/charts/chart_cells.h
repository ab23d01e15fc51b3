#pragma once
// Cells built in memory for the view and cell choice tests: first-generation
// entries built by the kernel from catalogue records, and the same square
// cells as second-generation entries.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charts/chart_engine.h"

namespace chart_cells {

using namespace charts::kernel;

struct Bounds {
  int32_t left, bottom, right, top;
};

// A square cell of `size` stored units a side (4096: extent 2^24, top
// level 15), built by the kernel from a catalogue record.
inline ChartCellEntry Cell1(Bounds b, int32_t size = 4096, int32_t number = 0) {
  const CatalogueCellRecord record{b.left, b.bottom, b.right, b.top, size, size, 0, 6, -12};
  ChartCellEntry entry{};
  EXPECT_EQ(BuildCellEntry(&entry, number, 0, &record), kChartOk) << b.left << " " << b.bottom;
  return entry;
}

// The same square cell as the second generation reads it: its width and
// height are the first generation's extent, every distance the same (a
// test of the cell choice checks this against the reader).
inline ChartCellEntry2 Cell2(const ChartCellEntry& one) {
  ChartCellEntry2 two{};
  two.file = one.file;
  two.cell = one.cell;
  two.topLevel = one.topLevel;
  two.left = one.left;
  two.bottom = one.bottom;
  two.right = one.right;
  two.top = one.top;
  two.width = one.extent;
  two.height = one.extent;
  two.fullDistance = one.fullDistance;
  two.baseDistance = one.baseDistance;
  two.levelSpan = one.levelSpan;
  two.shift = one.shift;
  return two;
}

inline MapContext Map1(const ChartCellEntry& cell) {
  MapContext map{};
  map.cell = cell;
  map.level.levelFactor = 1;
  return map;
}

inline std::unique_ptr<MapContext2> Map2(const ChartCellEntry2& cell) {
  auto map = std::make_unique<MapContext2>();
  *map = MapContext2{};
  map->cell = cell;
  map->level.levelFactor = 1;
  return map;
}

// The display scale at level 0 of a cell: 2^L times it is the scale at
// level L.
template <class Entry>
double LevelZeroScale(const Entry& cell) {
  return cell.baseDistance / 3704.54;
}

// Catalogues of both generations holding the same cells.
struct Catalogues {
  std::unique_ptr<CellCatalogue> one = std::make_unique<CellCatalogue>();
  std::unique_ptr<CellCatalogue2> two = std::make_unique<CellCatalogue2>();
};

inline Catalogues CataloguesOf(const std::vector<Bounds>& cells) {
  Catalogues c;
  ClearCellCatalogue(c.one.get());
  ClearCellCatalogue(c.two.get());
  for (const Bounds& b : cells) {
    const int32_t i = c.one->count++;
    c.one->entries[i] = Cell1(b, 4096, i);
    c.two->entries[c.two->count++] = Cell2(c.one->entries[i]);
  }
  return c;
}

}  // namespace chart_cells
