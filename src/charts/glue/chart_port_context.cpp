#include "charts/glue/chart_port_context.h"

#include <algorithm>

#include "charts/glue/chart_data_port.h"
#include "charts/kernel/chart_file_helpers.h"
#include "charts/kernel/chart_trig.h"
#include "charts/kernel/port_status.h"

namespace charts::glue {

namespace {

struct PortGeneration {
  int32_t generation = 1;
  uint32_t base = 0;
};

PortGeneration gGeneration;

// The narrowest record each section may have: the fields the port
// operations read of one record. Sections the port operations do not read
// (4, 12 .. 14) are left to their readers.
constexpr uint32_t kLeastRecordSize[kLastSectionType + 1] = {
    0, 0,
    10,  // text table list: u16 code, u32 offset, u32 second offset
    0, 0, 0,
    6,   // categories: u16 text index at +2, u16 parent at +4
    6,   // services: u16 text index at +2, u16 category at +4
    12,  // position index: s32 x, s32 y, u32 port header offset
    12,  // name list: three u32 offsets
    12,  // port table: three u32 offsets
    4,   // data class table: u16 class, u16 service id
    0, 0, 0,
};

// Types 2 .. 10 must all be in a port directory.
constexpr uint32_t kFirstRequired = 2;
constexpr uint32_t kLastRequired = 10;

bool Kept(uint32_t type) {
  return type == 2 || type == 4 || (type >= 6 && type <= kLastSectionType);
}

ChartStatus ReadDirectory(ChartPortContext& context, uint32_t file) {
  uint32_t base = 0;
  const ChartStatus header = kernel::ChartDirectoryBase(file, &base);
  if (header != kChartOk) return header;
  context.file = file;
  context.kind = 1;
  context.walk = ChartPortWalk{};
  context.base = base;
  for (ChartSectionRecord& section : context.sections) section = ChartSectionRecord{};
  context.textTable = ChartTextTable{};

  // A damaged length must not lend a section bytes the file does not have:
  // every walk over a section's records ends where the section does.
  const uint64_t fileSize = ChartFileSize(file);
  const uint32_t count = kernel::ChartWordAt(file, base + 10);
  if (count < kLeastSections) return kernel::kPortSectionsMissing;
  bool present[kLastRequired + 1] = {};
  ChartContext directory{file, base + 12};
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t start = uint64_t{base} + kernel::ChartStreamReadLong(directory);
    ChartContext header{file, static_cast<uint32_t>(start)};
    const uint64_t end = start + kernel::ChartStreamReadLong(header);
    const uint32_t type = ChartStreamReadWord(header);
    ChartStreamReadWord(header);
    const uint32_t recordSize = ChartStreamReadWord(header);
    const uint32_t recordCount = ChartStreamReadWord(header);
    // A section that would pass the end of the 32-bit file space, or that
    // begins past the file's end, has no place in the file.
    if (end > UINT32_MAX || start == 0 || start >= fileSize) continue;
    const uint64_t ends = std::min(end, fileSize);
    if (type >= kFirstRequired && type <= kLastRequired) present[type] = true;
    if (!Kept(type)) continue;
    context.sections[type] = {static_cast<uint32_t>(start), static_cast<uint32_t>(ends),
                              recordCount, recordSize};
  }
  for (uint32_t type = kFirstRequired; type <= kLastRequired; ++type) {
    if (!present[type]) return kernel::kPortSectionsMissing;
  }
  if (context.sections[kConstituentSection].start != 0) kernel::FillChartSineTable();
  return kChartOk;
}

}  // namespace

void ChartInitPortContext(ChartPortContext& context) {
  context = ChartPortContext{};
  context.file = kNoChartFile;
  context.kind = 0;
  context.mode = kAllPortsMode;
}

ChartStatus ChartOpenPortTables(ChartPortContext* context, uint32_t file) {
  if (!context) return kernel::kPortNoContext;
  return kernel::WithChartSignature(file, [&] { return ReadDirectory(*context, file); });
}

const ChartSectionRecord* ChartPortSection(const ChartPortContext& context, uint32_t type) {
  if (type > kLastSectionType) return nullptr;
  const ChartSectionRecord& section = context.sections[type];
  if (section.start == 0 || section.recordSize < kLeastRecordSize[type]) return nullptr;
  return &section;
}

ChartStatus ChartSetPortGeneration(int32_t generation, uint32_t base) {
  if (generation != 1 && generation != 2) return kernel::kPortBadGeneration;
  gGeneration = {generation, base};
  return kChartOk;
}

int32_t ChartGetPortGeneration() {
  return gGeneration.generation;
}

uint32_t ChartGetPortBase() {
  return gGeneration.base;
}

}  // namespace charts::glue
