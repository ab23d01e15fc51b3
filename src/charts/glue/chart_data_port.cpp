#include "charts/glue/chart_data_port.h"

#include <cstddef>
#include <utility>

namespace charts::glue {

namespace {

// The chart's base offset within its file: charts always begin at 0.
constexpr uint32_t kChartBase = 0;

struct StreamSlot {
  // Just after the last byte read through the slot, from the file's start.
  uint32_t position = 0;
  // The chart whose file the slot reads; -1 for none.
  int32_t openIndex = -1;
};

struct ChartFileTable {
  std::vector<std::vector<uint8_t>> files;
  std::vector<ChartFileReads> reads;
  StreamSlot slots[kChartStreamSlots];
};

ChartFileTable gTable;

// Reads `width` bytes little-endian at the cursor's offset through the file
// word's slot and moves the offset past them.
uint32_t ReadValue(uint32_t file, uint32_t& offset, int width) {
  const uint32_t index = file & 0xFFFF;
  const int32_t slot = static_cast<int32_t>(file) >> 16;
  if (index >= gTable.files.size() || slot < 0 || slot >= kChartStreamSlots) return 0;
  const uint32_t absolute = kChartBase + offset;
  StreamSlot& s = gTable.slots[slot];
  ChartFileReads& reads = gTable.reads[index];
  if (s.openIndex != static_cast<int32_t>(index)) {
    s.openIndex = static_cast<int32_t>(index);
    ++reads.seeks;
  } else if (s.position != absolute) {
    ++reads.seeks;
  }
  const std::vector<uint8_t>& bytes = gTable.files[index];
  uint32_t value = 0;
  for (int k = 0; k < width; ++k) {
    const uint64_t at = uint64_t{absolute} + static_cast<uint64_t>(k);
    const uint32_t b = at < bytes.size() ? bytes[at] : 0;
    value |= b << (8 * k);
  }
  reads.bytes += static_cast<uint64_t>(width);
  s.position = absolute + static_cast<uint32_t>(width);
  offset = s.position - kChartBase;
  return value;
}

}  // namespace

uint8_t ChartReadByte(kernel::RecordContext& context) {
  return static_cast<uint8_t>(ReadValue(context.file, context.position, 1));
}

uint16_t ChartReadWord(kernel::RecordContext& context) {
  return static_cast<uint16_t>(ReadValue(context.file, context.position, 2));
}

uint32_t ChartReadLong(kernel::RecordContext& context) {
  return ReadValue(context.file, context.position, 4);
}

uint8_t ChartStreamReadByte(ChartContext& cursor) {
  return static_cast<uint8_t>(ReadValue(cursor.file, cursor.offset, 1));
}

uint16_t ChartStreamReadWord(ChartContext& cursor) {
  return static_cast<uint16_t>(ReadValue(cursor.file, cursor.offset, 2));
}

void ChartStreamReset(int16_t slot) {
  if (slot < 0 || slot >= kChartStreamSlots) return;
  gTable.slots[slot] = StreamSlot{};
}

uint32_t ChartFileSize(uint32_t file) {
  const uint32_t index = file & 0xFFFF;
  if (index >= gTable.files.size()) return 0;
  const size_t size = gTable.files[index].size();
  return size > kChartBase ? static_cast<uint32_t>(size - kChartBase) : 0;
}

void SetChartFileBuffers(std::vector<std::vector<uint8_t>> files) {
  gTable.files = std::move(files);
  gTable.reads.assign(gTable.files.size(), ChartFileReads{});
  for (StreamSlot& s : gTable.slots) s = StreamSlot{};
}

ChartFileReads ChartFileReadCounts(uint32_t index) {
  return index < gTable.reads.size() ? gTable.reads[index] : ChartFileReads{};
}

}  // namespace charts::glue
