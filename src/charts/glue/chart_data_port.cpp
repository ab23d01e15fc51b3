#include "charts/glue/chart_data_port.h"

#include <utility>

#include "charts/glue/chart_glue.h"

namespace charts::glue {

::kernel::tStaticObject<tChartGlue> gChartGlue;

namespace {

// A slot position no stream read ends at: card files are below 2^31 bytes.
// A read that touched no file byte leaves it, so that the slot's next read
// inside the file seeks.
constexpr int32_t kNoStreamPosition = -1;

ChartFileReads gNoReads{};

ChartFileReads& ReadsOf(tChartGlue& g, uint32_t index) {
  return g.reads ? g.reads[static_cast<int32_t>(index)] : gNoReads;
}

// Opens the slot on the entry's chart; the next read seeks.
void OpenSlot(tChartGlue& g, ChartStreamSlot& s, const ChartFileEntry& e, uint32_t index) {
  if (!e.bytes) s.file.Open(e.fileId, true);
  s.openIndex = static_cast<int32_t>(index);
  s.position = kNoStreamPosition;
  ++ReadsOf(g, index).opens;
}

// The size of the chart's file (not less its base) as the open slot sees it.
uint32_t OpenFileSize(const ChartStreamSlot& s, const ChartFileEntry& e) {
  if (e.bytes) return e.byteCount;
  return s.file.IsClosed() ? 0 : static_cast<uint32_t>(s.file.FileSize());
}

void SeekSlot(ChartStreamSlot& s, const ChartFileEntry& e, uint32_t absolute) {
  if (e.bytes) {
    s.bufferAt = absolute;
  } else {
    s.file.Seek(static_cast<int32_t>(absolute));
  }
}

uint8_t NextByte(ChartStreamSlot& s, const ChartFileEntry& e) {
  if (e.bytes) {
    const uint32_t at = s.bufferAt++;
    return at < e.byteCount ? e.bytes[at] : 0;
  }
  uint8_t b = 0;
  s.file.ReadByte(b);
  return b;
}

// Reads `width` bytes little-endian at the cursor's offset through the file
// word's slot and moves the offset past them.
uint32_t ReadValue(uint32_t file, uint32_t& offset, int width) {
  if (!gChartGlue.Built()) return 0;
  tChartGlue& g = *gChartGlue;
  const uint32_t index = file & 0xFFFF;
  const int32_t slot = static_cast<int32_t>(file) >> 16;
  if (index >= static_cast<uint32_t>(g.fileCount) || slot < 0 || slot >= kChartStreamSlots) {
    return 0;
  }
  const ChartFileEntry& e = g.files[static_cast<int32_t>(index)];
  ChartStreamSlot& s = g.slots[slot];
  const uint32_t absolute = static_cast<uint32_t>(e.base) + offset;
  if (s.openIndex != static_cast<int32_t>(index)) OpenSlot(g, s, e, index);
  uint32_t value = 0;
  // Bytes past the file's end are zeros; a read wholly past it leaves the
  // file alone (offsets there need not fit the file's 31 bits).
  if (absolute < OpenFileSize(s, e)) {
    if (static_cast<uint32_t>(s.position) != absolute) {
      SeekSlot(s, e, absolute);
      ++ReadsOf(g, index).seeks;
    }
    for (int k = 0; k < width; ++k) value |= uint32_t{NextByte(s, e)} << (8 * k);
    s.position = static_cast<int32_t>(absolute + static_cast<uint32_t>(width));
  } else {
    s.position = kNoStreamPosition;
  }
  ReadsOf(g, index).bytes += static_cast<uint64_t>(width);
  offset = absolute + static_cast<uint32_t>(width) - static_cast<uint32_t>(e.base);
  return value;
}

void ResetSlot(ChartStreamSlot& s) {
  s.file.Close();
  s.position = 0;
  s.openIndex = -1;
  s.bufferAt = 0;
}

// A fresh table of `count` entries; every slot reset, every count 0.
ChartFileEntry* NewTable(tChartGlue& g, int32_t count) {
  for (ChartStreamSlot& s : g.slots) ResetSlot(s);
  g.files.Reset();
  g.reads.Reset();
  g.fileCount = 0;
  if (count <= 0) return nullptr;
  ChartFileEntry* entries = ::kernel::HeapNewArray<ChartFileEntry>(count);
  ChartFileReads* reads = ::kernel::HeapNewArray<ChartFileReads>(count);
  g.files = ::kernel::tShared<ChartFileEntry>(entries);
  g.reads = ::kernel::tShared<ChartFileReads>(reads);
  if (!entries || !reads) {
    g.files.Reset();
    g.reads.Reset();
    return nullptr;
  }
  g.fileCount = count;
  return entries;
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
  if (!gChartGlue.Built() || slot < 0 || slot >= kChartStreamSlots) return;
  ResetSlot(gChartGlue->slots[slot]);
}

void ChartStreamResetAll() {
  for (int16_t slot = 0; slot < kChartStreamSlots; ++slot) ChartStreamReset(slot);
}

uint32_t ChartFileSize(uint32_t file) {
  ChartFileEntry* e = ChartFileEntryOf(file);
  const int32_t slot = static_cast<int32_t>(file) >> 16;
  if (!e || slot < 0 || slot >= kChartStreamSlots) return 0;
  // The size comes from the slot's stream: the slot opens on the chart.
  tChartGlue& g = *gChartGlue;
  ChartStreamSlot& s = g.slots[slot];
  const uint32_t index = file & 0xFFFF;
  if (s.openIndex != static_cast<int32_t>(index)) OpenSlot(g, s, *e, index);
  const uint32_t size = OpenFileSize(s, *e);
  const uint32_t base = static_cast<uint32_t>(e->base);
  return size > base ? size - base : 0;
}

ChartFileEntry* ChartFileEntryOf(uint32_t file) {
  if (!gChartGlue.Built()) return nullptr;
  tChartGlue& g = *gChartGlue;
  const uint32_t index = file & 0xFFFF;
  if (index >= static_cast<uint32_t>(g.fileCount)) return nullptr;
  return &g.files[static_cast<int32_t>(index)];
}

bool SetChartFiles(const ChartFileEntry* entries, int32_t count) {
  if (!gChartGlue.Built()) return false;
  tChartGlue& g = *gChartGlue;
  ChartFileEntry* table = NewTable(g, entries ? count : 0);
  if (!table) return count <= 0 || !entries;
  for (int32_t i = 0; i < count; ++i) table[i] = entries[i];
  return true;
}

void SetChartFileBuffers(std::vector<std::vector<uint8_t>> files) {
  if (!gChartGlue.Built()) gChartGlue.Build();
  tChartGlue& g = *gChartGlue;
  g.testBytes = std::move(files);
  ChartFileEntry* table = NewTable(g, static_cast<int32_t>(g.testBytes.size()));
  for (int32_t i = 0; table && i < g.fileCount; ++i) {
    const std::vector<uint8_t>& bytes = g.testBytes[static_cast<size_t>(i)];
    table[i] = ChartFileEntry{};
    table[i].fileId = -1;
    table[i].generation = kFirstGenerationChart;
    // An empty buffer still names a chart: of 0 bytes.
    static const uint8_t kNoBytes = 0;
    table[i].bytes = bytes.empty() ? &kNoBytes : bytes.data();
    table[i].byteCount = static_cast<uint32_t>(bytes.size());
  }
}

ChartFileReads ChartFileReadCounts(uint32_t index) {
  if (!gChartGlue.Built() || index >= static_cast<uint32_t>(gChartGlue->fileCount) ||
      !gChartGlue->reads) {
    return ChartFileReads{};
  }
  return gChartGlue->reads[static_cast<int32_t>(index)];
}

}  // namespace charts::glue
