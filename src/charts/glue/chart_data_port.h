#pragma once
// The chart data port: the only way the chart kernel reads chart bytes. A
// file word names a chart of the chart file table (bits 0..15) and the
// stream slot that reads it (bits 16..31: 0, 1 or 2, one per chart kernel
// context). Each slot remembers the chart it reads and where its last read
// ended, so a walk that reads on where it stopped never seeks.
//
// Every reader: an index at or beyond the table's count (or a slot outside
// 0..2) reads 0 and leaves the cursor where it was; otherwise the bytes come
// little-endian (first byte least significant) from the chart's base plus
// the position, zeros past the file's end, and the cursor moves past them.
//
// The chart file table (charts/glue/chart_glue.h) names card files, read
// through the slot's `storage::tFile` (opened cached, seeked only when a
// read does not continue where the slot stopped, one byte at a time from its
// buffer), or, in tests, byte buffers that go through the same slot logic.
// The read path allocates nothing. The port takes no lock: the kernel is
// called under the glue's engine-wide mutex, one caller at a time.

#include <cstdint>
#include <vector>

#include "charts/glue/layer.h"
#include "charts/kernel/record_stream.h"

namespace charts::glue {

inline constexpr int kChartStreamSlots = 3;

// The cursor of the stream readers: a file word and an offset from the
// chart's base.
struct ChartContext {
  uint32_t file;
  uint32_t offset;
};

// The file word of a chart index read through a slot.
constexpr uint32_t ChartFileWord(uint32_t slot, uint32_t index) {
  return slot << 16 | index;
}

// Readers on a record context (its source word is not looked at).
uint8_t ChartReadByte(kernel::RecordContext& context);
uint16_t ChartReadWord(kernel::RecordContext& context);
uint32_t ChartReadLong(kernel::RecordContext& context);

// Readers on a stream cursor.
uint8_t ChartStreamReadByte(ChartContext& cursor);
uint16_t ChartStreamReadWord(ChartContext& cursor);

// Closes the slot's chart: its next read opens and seeks afresh.
void ChartStreamReset(int16_t slot);
// The same for all three slots.
void ChartStreamResetAll();

// The chart's size in bytes from its base; 0 for an index outside the
// table. The record walks bound themselves by it.
uint32_t ChartFileSize(uint32_t file);

// Tests: replaces the chart file table with byte buffers (chart index i is
// files[i]) and resets every slot and every count. Builds the chart glue
// when the program's set-up has not.
void SetChartFileBuffers(std::vector<std::vector<uint8_t>> files);

// What was read of one chart: bytes, the opens of a slot on it, and the
// seeks (an open's first read seeks, and so does every read that does not
// continue where its slot's last read ended, unless it lies wholly past the
// file's end, where nothing is read from the file).
struct ChartFileReads {
  uint64_t bytes;
  uint64_t opens;
  uint64_t seeks;
};
// The counts of a chart index since the table was installed; zeros for an
// index outside the table.
ChartFileReads ChartFileReadCounts(uint32_t index);

}  // namespace charts::glue
