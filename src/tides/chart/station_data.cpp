/*
 * Reads station data and constituent tables from a chart file by way of the port context. A
 * service id leads through the data class table to a data section, a header position in it to a
 * data block, and the block's bytes go into the caller's cache. Constituent blocks are found by
 * scanning the constituent section's records for their id. The year loader builds on those block
 * reads and fills the context's station tables, whose loaded year and station constituent count
 * must be set before it runs. The first failing step's status is passed up unchanged.
 */
#include "tides/chart/station_data.h"

#include <algorithm>

#include "charts/kernel/chart_file_helpers.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

using namespace charts::glue;

namespace {

constexpr uint32_t kRecordsAt = kSectionHeaderBytes;
constexpr uint32_t kRecordSizeAt = 8;
constexpr uint32_t kRecordCountAt = 10;
constexpr uint32_t kDataClassRecord = 4;
// Data block head: table code, main port, data length, then the data.
constexpr uint32_t kMainPortAt = 2;
constexpr uint32_t kDataLengthAt = 6;
// The head takes 2 + 4 + 2 bytes, so data byte 0 lies 8 bytes after the block's start.
constexpr uint32_t kDataAt = 8;
// Constituent table records: id, length, offset.
constexpr uint32_t kBlockRecord = 8;
constexpr uint32_t kBlockLengthAt = 2;
constexpr uint32_t kBlockOffsetAt = 4;
// Block 0 and block k.
constexpr uint32_t kTableHeadBytes = 12;
// The 4-byte speed comes first; each year then takes two 4-byte floats, argument before factor.
constexpr uint32_t kYearsAt = 4;
constexpr uint32_t kYearBytes = 8;
// Radians per degree divided by the 3600 seconds of an hour.
constexpr double kSpeedPerDegreeHour = 4.8481368111e-6;
constexpr double kRadiansPerDegree = 0.01745329251994;

// The start is already a file offset: the section's start has been added to the offset stored in
// the data header.
struct DataBlock {
  uint32_t start;
  StationHeader header;
};

// The data section of the service id and the station's data block.
ChartStatus FindDataBlock(const ChartPortContext& context, uint32_t serviceId,
                          uint32_t headerPos, DataBlock& block) {
  uint32_t section = 0;
  const ChartStatus found = ChartFindDataSection(&context, serviceId, &section);
  if (found != kChartOk) return found;
  if (section == 0) return kPortSectionMissing;
  const uint32_t file = context.file;
  // Widened to 64 bits so that neither the product nor the sum with the header bytes can wrap and
  // let a bad position through.
  const uint64_t records = uint64_t{ChartWordAt(file, section + kRecordCountAt)} *
                           ChartWordAt(file, section + kRecordSizeAt);
  // With 10 records of 6 bytes the accepted positions are 12 to 71.
  if (headerPos < kRecordsAt || headerPos >= kRecordsAt + records) return kPortOutsideSection;
  ChartContext cursor{file, section + headerPos};
  // The stream reads advance the cursor, so their order is the file layout and must not be
  // changed; the same holds for the block head below.
  block.header.source = ChartStreamReadWord(cursor);
  block.start = section + ChartStreamReadLong(cursor);
  ChartContext head{file, block.start};
  block.header.tableCode = ChartStreamReadWord(head);
  block.header.mainPort = ChartStreamReadLong(head);
  block.header.dataLength = ChartStreamReadWord(head);
  return kChartOk;
}

// Bytes first .. the data's end into the cache, at most capacity.
ChartStatus ReadData(const ChartPortContext* context, uint32_t serviceId, uint32_t headerPos,
                     uint32_t first, uint32_t* dataLength, ChartStationCache* cache,
                     uint32_t capacity) {
  if (!context || !dataLength || !cache) return kPortNoContext;
  if (capacity < 1) return kPortBadCapacity;
  DataBlock block{};
  const ChartStatus found = FindDataBlock(*context, serviceId, headerPos, block);
  if (found != kChartOk) return found;
  const uint32_t length = block.header.dataLength;
  // A start at or past the end leaves 0 instead of wrapping: of 100 bytes, start 40 leaves 60 and
  // start 120 leaves none, which still returns kChartOk with an empty cache.
  const uint32_t left = first < length ? length - first : 0;
  const uint32_t n = std::min({left, capacity, kStationCacheBytes});
  ChartContext cursor{context->file, block.start + kDataAt + first};
  for (uint32_t i = 0; i < n; ++i) cache->bytes[i] = ChartStreamReadByte(cursor);
  // The cache's count is what was read, while the length handed back is the whole block's; a
  // caller compares the two to see whether data remains.
  cache->count = n;
  *dataLength = length;
  return kChartOk;
}

struct BlockRecord {
  uint32_t length;
  uint32_t start;
};

// The block's record: 0x10013 for an id beyond the records, 0x10011 when
// none carries it.
ChartStatus FindBlock(const ChartPortContext& context, uint32_t blockId, BlockRecord& block) {
  const ChartSectionRecord& table = context.sections[kConstituentSection];
  // This rejects ids above the record count before any scan. An id equal to the count passes, and
  // is reported as not listed if no record carries it.
  if (blockId > table.recordCount) return kTideBadBlockId;
  const uint32_t file = context.file;
  for (uint32_t i = 0; i < table.recordCount; ++i) {
    const uint32_t record = table.start + kRecordsAt + kBlockRecord * i;
    // The first record with the id wins; a later duplicate is never reached.
    if (ChartWordAt(file, record) != blockId) continue;
    block.length = ChartWordAt(file, record + kBlockLengthAt);
    block.start = table.start + ChartLongAt(file, record + kBlockOffsetAt);
    return kChartOk;
  }
  return kTideNotListed;
}

uint32_t ReadBlockBytes(uint32_t file, const BlockRecord& block, uint32_t first, uint32_t n,
                        uint8_t* buffer) {
  const uint32_t left = first < block.length ? block.length - first : 0;
  n = std::min(n, left);
  ChartContext cursor{file, block.start + first};
  for (uint32_t i = 0; i < n; ++i) buffer[i] = ChartStreamReadByte(cursor);
  return n;
}

// A float of the table that must be a value.
bool ReadValue(PackedCursor& cursor, double scale, double& out) {
  // Decoding moves the cursor on, so successive calls read successive floats. A missing value
  // leaves the output untouched.
  const double v = DecodePackedFloat(cursor);
  if (IsMissingValue(v)) return false;
  out = v * scale;
  return true;
}

}  // namespace

ChartStatus ChartFindDataSection(const ChartPortContext* context, uint32_t serviceId,
                                 uint32_t* sectionStart) {
  if (!context || !sectionStart) return kPortNoContext;
  *sectionStart = 0;
  const ChartStatus has = ChartHasDataClassTable(*context);
  if (has != kChartOk) return has;
  const ChartSectionRecord* classes = ChartPortSection(*context, kDataClassSection);
  if (!classes) return kPortSectionMissing;
  for (uint32_t i = 0; i < classes->recordCount; ++i) {
    // The stride is the table's own record size, so wider records work as long as the section type
    // stays at byte 0 and the service id at byte 2.
    const uint32_t record = classes->start + kRecordsAt + classes->recordSize * i;
    if (ChartWordAt(context->file, record + 2) != serviceId) continue;
    // The first match decides: if its section search fails, that status is returned and no further
    // record is tried.
    return ChartFindSection(ChartWordAt(context->file, record), sectionStart, context->file);
  }
  return kTideNotListed;
}

ChartStatus ChartReadStationHeader(const ChartPortContext* context, uint32_t serviceId,
                                   uint32_t headerPos, StationHeader* header) {
  if (!context || !header) return kPortNoContext;
  DataBlock block{};
  const ChartStatus found = FindDataBlock(*context, serviceId, headerPos, block);
  // The caller's header is written on success only.
  if (found == kChartOk) *header = block.header;
  return found;
}

ChartStatus ChartReadStationData(const ChartPortContext* context, uint32_t serviceId,
                                 uint32_t headerPos, uint32_t* dataLength,
                                 ChartStationCache* cache, uint32_t capacity) {
  return ReadData(context, serviceId, headerPos, 0, dataLength, cache, capacity);
}

ChartStatus ChartReadStationDataFrom(const ChartPortContext* context, uint32_t serviceId,
                                     uint32_t headerPos, uint32_t* dataLength,
                                     ChartStationCache* cache, uint32_t capacity) {
  // Tested here because the next line dereferences the pointer before ReadData can make its own
  // check.
  if (!dataLength) return kPortNoContext;
  // The start is copied into a parameter before ReadData overwrites it with the full length. A
  // caller reading in pieces must therefore set it again before each call.
  return ReadData(context, serviceId, headerPos, *dataLength, dataLength, cache, capacity);
}

ChartStatus ChartReadConstituentBlock(const ChartPortContext* context, uint32_t blockId,
                                      uint8_t* buffer, uint32_t capacity, uint32_t* count) {
  return ChartReadConstituentBlockPart(context, blockId, 0, capacity, buffer, count);
}

ChartStatus ChartReadConstituentBlockPart(const ChartPortContext* context, uint32_t blockId,
                                          uint32_t first, uint32_t length, uint8_t* buffer,
                                          uint32_t* count) {
  if (!context || !buffer || !count) return kPortNoContext;
  *count = 0;
  const ChartStatus has = ChartHasDataClassTable(*context);
  if (has != kChartOk) return has;
  // A start of 0 marks a section the chart does not have.
  if (context->sections[kConstituentSection].start == 0) return kPortSectionMissing;
  if (length < 1) return kPortBadCapacity;
  BlockRecord block{};
  const ChartStatus found = FindBlock(*context, blockId, block);
  if (found != kChartOk) return found;
  *count = ReadBlockBytes(context->file, block, first, length, buffer);
  return kChartOk;
}

// Slots are filled one constituent at a time, so an error partway leaves the tables holding a mix
// of new and earlier values; they are usable only after kChartOk.
ChartStatus LoadConstituentYears(StationCalcState* state) {
  if (!state || !state->context) return kPortNoContext;
  ChartPortContext& context = *state->context;
  ChartStationTables& tables = context.station;
  uint8_t head[kTableHeadBytes];
  uint32_t count = 0;
  const ChartStatus read = ChartReadConstituentBlock(&context, 0, head, kTableHeadBytes, &count);
  if (read != kChartOk) return read;
  PackedCursor cursor{head, count, 0};
  tables.firstYear = ChartReadPackedLong(cursor);
  tables.yearSpan = ChartReadPackedLong(cursor);
  tables.tableConstituents = ChartReadPackedLong(cursor);
  if (tables.tableConstituents > static_cast<int32_t>(kChartConstituents)) {
    return kTideTooManyConstituents;
  }
  // 64-bit sums keep the last year and the year difference from overflowing, whatever the file
  // holds.
  const int64_t first = tables.firstYear;
  const int64_t last = first + tables.yearSpan;
  const int64_t y1 = tables.loadedYear;
  if (y1 < first || y1 > last) return kTideLoadedYearOutside;
  // The factors of Y1 and Y1 + 1, or Y1's alone in the table's last year.
  const bool bothYears = y1 < last;
  // With first year 1970 and span 130, year 2024 starts at 4 + 8 x 54 = 436 and 16 bytes cover
  // 2024 and 2025. Year 2100 is the last, so 8 bytes are read at 1044.
  const uint32_t at = kYearsAt + static_cast<uint32_t>(kYearBytes * (y1 - first));
  const uint32_t wanted = bothYears ? 2 * kYearBytes : kYearBytes;
  // The clamp keeps the slot index inside the station arrays; a count of 0 skips the loop and
  // returns kChartOk.
  const int32_t n = std::min(tables.stationConstituents, static_cast<int32_t>(kChartConstituents));
  for (int32_t r = 1; r <= n; ++r) {
    if (r > tables.tableConstituents) return kTideBadConstituents;
    // Block 0 is the table head, so constituent r has block r but slot r - 1.
    const uint32_t i = static_cast<uint32_t>(r - 1);
    uint8_t speed[4];
    uint8_t years[2 * kYearBytes];
    uint32_t speedBytes = 0, yearBytes = 0;
    ChartStatus part = ChartReadConstituentBlockPart(&context, static_cast<uint32_t>(r), 0, 4,
                                                     speed, &speedBytes);
    if (part != kChartOk) return part;
    part = ChartReadConstituentBlockPart(&context, static_cast<uint32_t>(r), at, wanted, years,
                                         &yearBytes);
    if (part != kChartOk) return part;
    // A block that ends before the loaded years' factors has none for them.
    if (speedBytes < 4 || yearBytes < wanted) return kTideLoadedYearOutside;
    PackedCursor s{speed, speedBytes, 0};
    PackedCursor y{years, yearBytes, 0};
    double factor2 = 0, argument2 = 0;
    // The && chain reads in file order and stops at the first missing value.
    bool usable = ReadValue(s, kSpeedPerDegreeHour, tables.speed[i]) &&
                  ReadValue(y, kRadiansPerDegree, tables.argument1[i]) &&
                  ReadValue(y, 1.0, tables.factor1[i]);
    // The cursor now stands at the following year's pair, since the years lie back to back.
    if (usable && bothYears) {
      usable = ReadValue(y, kRadiansPerDegree, argument2) && ReadValue(y, 1.0, factor2);
    }
    // A value marked missing would carry NaN into every sum.
    if (!usable) return kTideLoadedYearOutside;
    tables.argument2[i] = argument2;
    tables.factor2[i] = factor2;
  }
  return kChartOk;
}

}  // namespace tides::chart
