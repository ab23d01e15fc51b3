#pragma once
// Small readers and tests over a chart file that the port directory and the
// tide code share: the signature of the chart generation in use, 32-bit
// reads on a stream cursor and the section directory's look-up (the
// directory's form: glue/chart_port_context.h).

#include <cstdint>

#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_port_context.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/port_status.h"

namespace charts::kernel {

// The signatures at position 4: the first generation's two u16, the second
// generation's u32.
inline constexpr uint16_t kFirstGenerationSignature1 = 0x9753;
inline constexpr uint16_t kFirstGenerationSignature2 = 0x8642;

// 0x80000000 when the file carries the signature of the generation the
// generation pair names (glue::ChartGetPortGeneration), else 0x10010013.
ChartStatus CheckChartSignature(uint32_t file);

// Two stream word reads, the first giving bits 0 .. 15.
uint32_t ChartStreamReadLong(glue::ChartContext& cursor);

// A u8, u16 or u32 at a position of a file, on a cursor of its own.
uint8_t ChartByteAt(uint32_t file, uint32_t position);
uint16_t ChartWordAt(uint32_t file, uint32_t position);
uint32_t ChartLongAt(uint32_t file, uint32_t position);

// Runs a read of the file between two signature checks: a failure of the
// first is returned at once, a failure of the second replaces the read's
// result.
template <class Read>
ChartStatus WithChartSignature(uint32_t file, Read read) {
  const ChartStatus before = CheckChartSignature(file);
  if (before != kChartOk) return before;
  const ChartStatus result = read();
  const ChartStatus after = CheckChartSignature(file);
  return after != kChartOk ? after : result;
}

// 0x80000000 when the context holds a data class table (section 11), else
// 0x10010015.
ChartStatus ChartHasDataClassTable(const glue::ChartPortContext& context);

// The header position H of the file's section directory: the first
// generation's from the file (its first u16 must be 58 and the u32 at 54,
// at least 58, is H; else 0x10010011), the second generation's from the
// generation pair.
ChartStatus ChartDirectoryBase(uint32_t file, uint32_t* base);

// The start of the file's first section of a type, read from the file's own
// section directory. The signature is checked before and after; the second failure
// replaces the result. Returns 0x80000000; start 0 and 0x10008 when the
// directory holds 8 sections or fewer or none of the type; 0x10010011 for a
// first-generation file without a port directory; the signature's
// 0x10010013; 0x8003 without an output.
ChartStatus ChartFindSection(uint32_t type, uint32_t* start, uint32_t file);

}  // namespace charts::kernel
