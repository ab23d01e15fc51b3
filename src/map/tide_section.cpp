/*
 * Walks the tide section table by table, because the start of a table is known only from the count
 * and record size of the one before, and turns a year into an index of the year table. Both jobs
 * move the file's position.
 */
#include "map/tide_section.h"

namespace map {

namespace {

// A varuint is read from four bytes, whatever its length.
constexpr int32_t kVarUIntBytes = 4;

}  // namespace

bool LocateTideTables(tStream& file, int64_t sectionOffset, tKy5RecordRun (&tables)[kTideLists]) {
  int64_t at = sectionOffset;
  if (at <= 0) return false;
  const int64_t size = Ky5FileSize(file);
  for (int32_t i = 0; i < kTideLists; ++i) {
    if (at >= size || !Ky5Seek(file, at)) return false;
    uint8_t raw[kVarUIntBytes] = {};
    file.Read(raw, kVarUIntBytes);
    tBufferStream b(raw, kVarUIntBytes);
    int32_t count = -1;
    b.ReadVarUInt(count);
    if (Ky5Failed(b) || count < 0) return false;
    const int32_t width = kKy5TideRecordBytes[i];
    const int64_t first = at + Ky5Position(b);
    // The product is 64 bits wide, so a huge count cannot wrap past the size test. At offset 1000,
    // a one-byte count of 3 and a width of 20 give first 1001 and after 1061.
    const int64_t after = first + int64_t{count} * width;
    if (after > size) return false;
    tables[i].count = count;
    tables[i].first = first;
    tables[i].width = width;
    at = after;
  }
  return true;
}

bool LocateTideTables(tStream& file, const tKY5Library& library,
                      tKy5RecordRun (&tables)[kTideLists]) {
  return LocateTideTables(file, library.description.tideSectionOffset, tables);
}

bool ReadYearFactors(tStream& file, const tKy5RecordRun& years, int32_t year,
                     tTideYearFactors& out) {
  if (years.count <= 0 || !Ky5Seek(file, years.first)) return false;
  uint8_t raw[2] = {};
  file.Read(raw, 2);
  // Low byte first: C6 07 is 1990, and the year 1995 then has index 5.
  const int32_t firstYear = raw[0] | raw[1] << 8;
  const int64_t index = int64_t{year} - firstYear;
  return index >= 0 && ReadTideRecord(file, years, index, ReadTideYearFactors, out);
}

}  // namespace map
