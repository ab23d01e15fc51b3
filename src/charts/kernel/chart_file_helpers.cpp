/*
 * Finds sections through a chart file's own directory and tests the file's signature, reading
 * through stream cursors built from a file and a position. The positioned readers start a fresh
 * cursor for each call, so they share no read position. A section look-up runs the signature
 * check, the directory base, the walk over the entries and the signature check again. The
 * generation setting decides which signature is expected and whether the base is read from the
 * file.
 */
#include "charts/kernel/chart_file_helpers.h"

#include "charts/glue/kernel_calls.h"

namespace charts::kernel {

using glue::ChartStreamReadWord;

namespace {

// Leaves start untouched unless an entry matches; the caller has zeroed it beforehand.
ChartStatus FindIn(uint32_t file, uint32_t type, uint32_t& start) {
  uint32_t base = 0;
  const ChartStatus header = ChartDirectoryBase(file, &base);
  if (header != kChartOk) return header;
  const uint32_t count = ChartWordAt(file, base + 10);
  if (count < glue::kLeastSections) return kPortSectionMissing;
  // Entries are 32-bit offsets from base, read in sequence by one cursor: with base 58 the count
  // is at 68, entry 0 at 70 and entry 1 at 74.
  glue::ChartContext directory{file, base + 12};
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t section = base + ChartStreamReadLong(directory);
    // The stored type is 16 bits wide, so a type above 0xFFFF matches no section.
    if (ChartWordAt(file, section + 4) == type) {
      start = section;
      return kChartOk;
    }
  }
  return kPortSectionMissing;
}

}  // namespace

ChartStatus CheckChartSignature(uint32_t file) {
  glue::ChartContext cursor{file, 4};
  const uint16_t low = ChartStreamReadWord(cursor);
  const uint16_t high = ChartStreamReadWord(cursor);
  const bool matches =
      glue::ChartGetPortGeneration() == 1
          ? low == kFirstGenerationSignature1 && high == kFirstGenerationSignature2
          : (uint32_t{high} << 16 | low) == kSecondGenerationSignature;
  return matches ? kChartOk : kPortBadSignature;
}

uint32_t ChartStreamReadLong(glue::ChartContext& cursor) {
  // Read in a statement of its own because the operands of | have no fixed order of evaluation;
  // words 0x5678 then 0x1234 give 0x12345678.
  const uint32_t low = ChartStreamReadWord(cursor);
  return uint32_t{ChartStreamReadWord(cursor)} << 16 | low;
}

ChartStatus ChartDirectoryBase(uint32_t file, uint32_t* base) {
  if (glue::ChartGetPortGeneration() != 1) {
    *base = glue::ChartGetPortBase();
    return kChartOk;
  }
  if (ChartWordAt(file, 0) != glue::kFirstGenerationLead) return kPortBadHeader;
  *base = ChartLongAt(file, glue::kFirstGenerationHeaderAt);
  return *base < glue::kFirstGenerationLead ? kPortBadHeader : kChartOk;
}

uint8_t ChartByteAt(uint32_t file, uint32_t position) {
  glue::ChartContext cursor{file, position};
  return glue::ChartStreamReadByte(cursor);
}

uint16_t ChartWordAt(uint32_t file, uint32_t position) {
  glue::ChartContext cursor{file, position};
  return ChartStreamReadWord(cursor);
}

uint32_t ChartLongAt(uint32_t file, uint32_t position) {
  glue::ChartContext cursor{file, position};
  return ChartStreamReadLong(cursor);
}

ChartStatus ChartHasDataClassTable(const glue::ChartPortContext& context) {
  return context.sections[glue::kDataClassSection].start != 0 ? kChartOk
                                                               : kPortNoDataClassTable;
}

ChartStatus ChartFindSection(uint32_t type, uint32_t* start, uint32_t file) {
  if (!start) return kChart1MissingArgument;
  *start = 0;
  const ChartStatus result = WithChartSignature(file, [&] { return FindIn(file, type, *start); });
  // A start found in a file that then failed its check is no start.
  if (result == kPortBadSignature) *start = 0;
  return result;
}

}  // namespace charts::kernel
