#pragma once
// The cell catalogue: one entry per cell of every chart file on the card,
// with the cell's bounds, its size in cell units, its coarsest level and the
// two ground distances every scale computation starts from. First-generation
// entries are built from the catalogue records the glue's catalogue reader
// hands over; second-generation entries are read from the cell records
// (tag 17) of the chart's cell list.
//
// A cell's grid: a stored unit of its data is 2^shift (4096) cell units;
// at level L one pixel shows 2^L cell units, so at the top level the whole
// cell fits into 512 pixels. Scales: base distance / 3704.54 is the display
// scale at level 0, full distance / 3704.54 the scale of the whole cell in
// 512 pixels.
//
// A cell whose size cannot be turned into a grid (below one stored unit, a
// second-generation size of 2^19 stored units or more, whose cell units
// would not fit 32 bits) or whose ground distances come out 0 (no height)
// is refused before it could be given a level: 0x800A / 0x810B.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "charts/kernel/record_stream.h"

namespace charts::kernel {

struct MapContext;
struct MapContext2;

inline constexpr int32_t kCellCatalogueSize = 400;
inline constexpr int32_t kCellCatalogue2Size = 500;
inline constexpr int32_t kCellLevelSpan = 6;
inline constexpr int32_t kCellShift = 12;
// Second-generation stored sizes from this on would overflow the cell units.
inline constexpr int32_t kMaxStoredCellSize = 1 << 19;

// A first-generation cell.
struct ChartCellEntry {
  // Index of the chart in the chart file table.
  uint32_t file;
  // Position in its file's catalogue; -1: no cell.
  int32_t cell;
  int32_t topLevel;
  // The smaller of width << shift and height << shift.
  int32_t extent;
  // Chart coordinates; right < left marks a cell across the 180° meridian.
  int32_t left, bottom, right, top;
  uint32_t dataOffset;
  // North-south ground metres covered by `extent` cell units, and that over
  // 2^topLevel.
  double fullDistance;
  double baseDistance;
  int32_t levelSpan;
  int32_t shift;
};

// A second-generation cell.
struct ChartCellEntry2 {
  // The file word of the context that read the record.
  uint32_t file;
  // Position in the chart's cell list; -1: no cell.
  int32_t cell;
  int32_t topLevel;
  uint16_t word1, word2;
  int32_t left, bottom, right, top;
  uint16_t word3, word4;
  // Cell units (stored value << 12).
  int32_t width, height;
  uint16_t word5, word6;
  uint32_t position1, position2, position3;
  // The cell's first layer record.
  uint32_t position4;
  // North-south ground metres covered by `width` cell units, and that over
  // 2^topLevel.
  double fullDistance;
  double baseDistance;
  int32_t levelSpan;
  int32_t shift;
};

struct CellCatalogue {
  int32_t count;
  ChartCellEntry entries[kCellCatalogueSize];
};

struct CellCatalogue2 {
  int32_t count;
  ChartCellEntry2 entries[kCellCatalogue2Size];
};

// A first-generation catalogue record as the catalogue reader hands it over:
// bounds already reduced by 0x2000000, width and height the same u16, the
// data offset a u24, level span 6, negative shift -12.
struct CatalogueCellRecord {
  int32_t left, bottom, right, top;
  int32_t width, height;
  int32_t dataOffset;
  int32_t levelSpan;
  int32_t negativeShift;
};

// The positions of a chart's memory image, inclusive; a cell record inside
// it is read from the image. The empty range reads every record from the
// card.
struct ChartImageRange {
  uint32_t first;
  uint32_t last;
};
inline constexpr ChartImageRange kNoChartImage{0xFFFFFFFFu, 0};

// Builds a first-generation entry. 0x8003 without entry or record; 0x800A
// for a size the grid cannot hold; 0x8005 when |left| or |right| is above
// 20038300; 0x8004 when |bottom| or |top| is above 15433199; else the status
// of the distances (0x800A when they come out 0).
ChartStatus BuildCellEntry(ChartCellEntry* entry, int32_t cellNumber, uint32_t fileIndex,
                           const CatalogueCellRecord* record);

// Reads a cell record (tag 17) at the context's position into an entry.
// 0x8103 without context or entry; 0x8118 for another tag; 0x810B for a size
// the grid cannot hold; 0x8106 / 0x8105 for bounds outside the world (x
// before y); else the status of the distances (0x810B when they come out 0).
ChartStatus ReadCellRecord(RecordContext* context, int32_t cellNumber, ChartImageRange image,
                           ChartCellEntry2* entry);

// Copies a whole first-generation entry; 0x8003 when either is missing.
ChartStatus CopyCellEntry(const ChartCellEntry* source, ChartCellEntry* destination);
// The other argument order: the destination first, here the cell part of a
// first-generation map context.
ChartStatus CopyCellEntry(MapContext* destination, const ChartCellEntry* source);
// Copies a whole second-generation entry into a map context's cell part;
// 0x8103 when either is missing.
ChartStatus LoadCellEntry(MapContext2* destination, const ChartCellEntry2* source);

// Count 0 and every entry cleared (second generation: all but the six
// carried words). 0x8003 / 0x8103 without a table.
ChartStatus ClearCellCatalogue(CellCatalogue* table);
ChartStatus ClearCellCatalogue(CellCatalogue2* table);

}  // namespace charts::kernel
