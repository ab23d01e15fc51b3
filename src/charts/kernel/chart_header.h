#pragma once
// The chart header (`ChartInfo`, the body of the tag 16 record at the head of
// the chain) and the chart's cell list (tag 4), read into the catalogue.

#include <cstdint>

#include "charts/kernel/cell_catalogue.h"
#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// Bytes a chart header's body holds at least.
inline constexpr uint32_t kChartInfoMinLength = 130;
inline constexpr int kChartNameBytes = 8;

// The chart header, as read: the body's first four bytes (the signature) are
// passed over, every other field is kept in its order and width. Only the
// two corners are used (Mercator metres).
struct ChartInfo {
  uint8_t byte1;
  uint16_t word1;
  uint32_t value1;
  uint16_t words2to8[7];
  // Eight bytes each, kept with a terminating zero.
  char firstName[kChartNameBytes + 1];
  char secondName[kChartNameBytes + 1];
  int32_t lowerLeftX, lowerLeftY;
  int32_t upperRightX, upperRightY;
  uint16_t word9;
  uint16_t words10to19[10];
  uint8_t byte2;
  uint16_t word20, word21;
  uint8_t byte3, byte4;
  uint16_t word22;
  uint32_t values2to8[7];
  uint16_t word23;
  uint32_t value9;
  uint16_t word24;
};

// Reads the chart header of a file. 0x8103 without the output; 0x1000810D
// for a file that is not of the second generation; 0x1000810C when no
// primary tag 16 record heads the chain (or the walk to it gives up);
// 0x8109 for a body shorter than 130 bytes; else 0x80000000 with the output
// filled.
ChartStatus ReadChartInfo(uint32_t file, ChartInfo* info);

// Appends the cells of one chart file's cell list to the catalogue, each
// read by `ReadCellRecord` with its place in the list as its cell number.
// 0x8103 without the table or the count; 0x1000810D for a file that is not
// of the second generation; 0x8101 without a cell list; the reader's error
// as soon as one occurs (the cells read before it stay counted);
// 0x10008105 once the table is full (also when it already was); else
// 0x80000000. The count receives the table's count when the list was read.
ChartStatus ReadCellList(uint32_t file, ChartImageRange image, CellCatalogue2* table,
                         int32_t* count);

}  // namespace charts::kernel
