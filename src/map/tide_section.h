#pragma once
// Finding a station's records in a library's tide section, for everyone who
// predicts from it (the station symbols of the map, the tide and current
// station commands): the five tables located from the section's offset, one
// record of a table by its index, and the year table's record of a year.
//
// The section is never held in memory: each use seeks to the few records it
// needs and reads them. Nothing here trusts the file: every table must lie
// in the file, an index must lie in its table, and a record is read from a
// copy of its bytes, so that a damaged record fails alone and never fails
// the file (the map's block walk may be reading the same file). The
// record readers themselves (map/ky5_tables.h) refuse a pair count other
// than the one the record's size holds.
//
// The stream's position is not kept: a caller that goes on reading the file
// afterwards keeps its own (the station symbols do).

#include <cstdint>

#include "kernel/stream.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/layer.h"

namespace map {

// The largest record of the section (a year record).
inline constexpr int32_t kLargestTideRecord = 1029;

// The five tables of the section that starts at the absolute file offset:
// each a varuint count and that many records of the table's size. False
// when the offset is 0 (no section), a count cannot be read, or a table
// does not fit the file; the file's failure state is left as it was.
bool LocateTideTables(tStream& file, int64_t sectionOffset, tKy5RecordRun (&tables)[kTideLists]);
// The same for an opened library's section.
bool LocateTideTables(tStream& file, const tKY5Library& library,
                      tKy5RecordRun (&tables)[kTideLists]);

// Record index of a table into out, read from a copy of its bytes. False
// for an index outside the table or a record its reader refuses.
template <class Record>
bool ReadTideRecord(tStream& file, const tKy5RecordRun& table, int64_t index,
                    tStream& (*read)(tStream&, Record&), Record& out) {
  if (index < 0 || index >= table.count || table.width > kLargestTideRecord) return false;
  if (!Ky5Seek(file, table.Position(static_cast<int32_t>(index)))) return false;
  uint8_t raw[kLargestTideRecord] = {};
  file.Read(raw, table.width);
  tBufferStream b(raw, table.width);
  read(b, out);
  return !Ky5Failed(b);
}

// The year's record of the year table: the records follow one another from
// the first year on, which the first record begins with. False for a year
// before the first or past the last record.
bool ReadYearFactors(tStream& file, const tKy5RecordRun& years, int32_t year,
                     tTideYearFactors& out);

}  // namespace map
