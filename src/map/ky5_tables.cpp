/*
 * Decodes a library's tables in two ways. Categories and notices are read into arrays, while long
 * lists such as category items, sorted offsets and tide records are kept as a tKy5RecordRun, whose
 * Position gives the place of one record for its reader. A count the file cannot hold fails the
 * stream, but a category with too many definitions only gets an itemCount of -1, so
 * HasInvalidRecord must be asked as well as Ky5Failed.
 */
#include "map/ky5_tables.h"

namespace map {

namespace {

// The names of the extra section's airport category.
bool IsAirportCategory(const tFeatureCategory& c) {
  return c.major.IsEqual(tString::FromText("Aviation")) &&
         c.minor.IsEqual(tString::FromText("Airports"));
}

// The name each of an extra category's three sub-lists is sorted by.
constexpr int32_t kSubListSelectors[3] = {0, 0x40, 0x80};

// A varuint count that must be exactly the number of pairs a fixed-size
// record holds, then the pairs as 16.16 values.
void ReadTidePairs(tStream& s, tTidePair* pairs, int32_t expected) {
  int32_t n = -1;
  s.ReadVarUInt(n);
  // The records of a list are found by their fixed size.
  if (n != expected) {
    Ky5Fail(s);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    ReadKy5Fixed1616(s, pairs[i].first);
    ReadKy5Fixed1616(s, pairs[i].second);
  }
}

void ReadSmall(tStream& s, int8_t* values, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b = 0;
    s.ReadByte(b);
    values[i] = static_cast<int8_t>(b);
  }
}

}  // namespace

// ---- categories ----------------------------------------------------------------

bool tCategoryTable::HasInvalidRecord() const {
  for (int32_t i = 0; i < categories.Count(); ++i) {
    if (!categories[i].IsValid()) return true;
  }
  return false;
}

tStream& ReadCategory(tStream& s, tFeatureCategory& c) {
  ReadKy5String(s, c.major);
  ReadKy5String(s, c.minor);
  int32_t n = 0;
  s.ReadVarUInt(n);
  // A count of 1000 is still accepted. At 1001 reading stops right after the count, so the
  // position is not at a record boundary and ReadCategoryTable must not go on.
  if (n < 0 || n > kKy5MostCategoryDefinitions) {
    c.itemCount = -1;
    return s;
  }
  if (!Ky5Fits(s, n, 2)) return s;
  c.definition = -1;
  for (int32_t i = 0; i < n; ++i) {
    uint16_t definition = 0;
    s.ReadWord(definition);
    // The other numbers are read only to pass over them. With n = 0 the -1 stays, and a stored
    // 0xFFFF also becomes -1.
    if (i == 0) c.definition = static_cast<int16_t>(definition);
  }
  int32_t dropped = 0;
  s.ReadVarUInt(c.itemListOffset).ReadVarUInt(dropped);
  // This record holds no item count; ReadKy5ItemList reads it at the list itself. Zero marks the
  // record valid.
  c.itemCount = 0;
  return s;
}

tStream& ReadCategoryTable(tStream& s, tCategoryTable& table) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  if (n < 0 || n > kKy5MostCategories) n = 0;
  if (n == 0) {
    table.categories.SetEmpty();
    table.base = Ky5Position(s);
    return s;
  }
  // A record is at least two empty texts and its count.
  if (!Ky5Fits(s, n, 3)) return s;
  if (!table.categories.Allocate(n)) {
    Ky5Fail(s);
    return s;
  }
  for (int32_t i = 0; i < n; ++i) {
    ReadCategory(s, table.categories[i]);
    // What follows an invalid record cannot be found.
    if (Ky5Failed(s) || !table.categories[i].IsValid()) return s;
  }
  // Item-list offsets count from here: a base of 2000 and an itemListOffset of 50 place a list at
  // 2050.
  table.base = Ky5Position(s);
  return s;
}

tStream& ReadKy5ExtraSection(tStream& s, tCategoryTable& table) {
  uint8_t blocks = 0;
  s.ReadByte(blocks);
  if (!table.categories.Allocate(kKy5ExtraCategories)) {
    Ky5Fail(s);
    return s;
  }
  table.base = 0;
  // A category no block fills has no sub-list to search.
  for (int32_t i = 0; i < kKy5ExtraCategories; ++i) table.categories[i].subListCount = 0;
  for (int32_t i = 0; i < blocks; ++i) {
    tFeatureCategory beyond;
    // Blocks after the fifth go into a throwaway record, because their bytes must still be read to
    // reach the end of the section.
    tFeatureCategory& c = i < kKy5ExtraCategories ? table.categories[i] : beyond;
    ReadKy5String(s, c.major);
    ReadKy5String(s, c.minor);
    c.definition = -1;
    c.subListCount = 3;
    for (int32_t j = 0; j < 3; ++j) {
      int32_t k = 0;
      s.ReadInt(k);
      const int64_t first = Ky5Position(s);
      if (!Ky5Fits(s, k, kKy5ExtraItemBytes)) return s;
      // The second list of block 0 gets 0x40 | 1 = 0x41: the category number low, the sort name in
      // bits 6 and 7.
      c.subLists[j].flags = kSubListSelectors[j] | (i + 1);
      c.subLists[j].position = k ? static_cast<int32_t>(first) : 0;
      // A later list with items overwrites the count: lists of 12, 9 and 0 items leave 9. A block
      // whose lists are all empty does not set the airport flag.
      if (k) {
        c.itemCount = k;
        c.airport = IsAirportCategory(c) ? 1 : 0;
      }
      // This also ends the loop on a failed stream, since a k of 0 passes Ky5Fits even then.
      if (!Ky5Seek(s, first + int64_t{k} * kKy5ExtraItemBytes)) return s;
    }
  }
  return s;
}

int32_t Ky5NameRecordWidth(int32_t version) {
  if (version < 4) return 8;
  if (version < 8) return 6;
  return 39;
}

tStream& ReadKy5ItemList(tStream& s, tKy5RecordRun& items) {
  // The width depends on the stream's version, so the version must be set before this is called.
  return ReadKy5RecordRun(s, items, Ky5NameRecordWidth(s.Version()));
}

// ---- notices -----------------------------------------------------------------

tStream& ReadKy5Notices(tStream& s, tKy5Array<tKy5Notice>& notices) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  // A notice takes at least 3 bytes: 2 for the priority and 1 for the length of an empty text.
  ReadKy5Array(s, n, 3, notices, [](tStream& in, tKy5Notice& notice) {
    in.ReadWord(notice.priority);
    ReadKy5String(in, notice.text);
  });
  return s;
}

// ---- sorted record list, name index, name links ---------------------------------------

tStream& ReadKy5SortedList(tStream& s, tKy5RecordRun& list) {
  return ReadKy5RecordRun(s, list, 4);
}

tStream& ReadNameIndexEntry(tStream& s, tNameIndexEntry& entry) {
  for (tString& text : entry.texts) ReadKy5String(s, text);
  return ReadKy5Number24(s, entry.number);
}

tStream& ReadKy5NameLinks(tStream& s, tKy5RecordRun& links) {
  return ReadKy5RecordRun(s, links, 6);
}

tStream& ReadKy5NameLink(tStream& s, tKy5NameLink& link) {
  ReadKy5Number24(s, link.nameIndexEntry);
  return ReadKy5Number24(s, link.nameText);
}

// ---- highway records ---------------------------------------------------------------

tStream& ReadKy5HighwayRecord(tStream& s, tKy5HighwayRecord& record) {
  int32_t n = 0;
  s.ReadVarUInt(record.street).ReadVarUInt(n);
  ReadKy5Array(s, n, 8, record.exits, ReadKy5LongShortShort);
  return s;
}

// ---- tide section ---------------------------------------------------------------

tStream& ReadKy5TideSection(tStream& s, tKy5TideSection& section) {
  for (int32_t list = 0; list < kTideLists; ++list) {
    tKy5RecordRun& run = section.lists[list];
    ReadKy5RecordRun(s, run, kKy5TideRecordBytes[list]);
    // ReadKy5RecordRun leaves the position at record 0, so the records are skipped here to reach
    // the next list's count: 10 tide stations take 150 bytes.
    if (Ky5Failed(s) || !Ky5Seek(s, run.Position(run.count))) return s;
  }
  return s;
}

tStream& ReadTideStationRecord(tStream& s, tTideStationRecord& r) {
  s.ReadByte(r.kind);
  ReadSmall(s, r.small, 4);
  for (float& f : r.fixed) ReadKy5Fixed88(s, f);
  return s.ReadWord(r.constants);
}

tStream& ReadTideConstants(tStream& s, tTideConstants& r) {
  s.ReadWord(r.first);
  ReadKy5Fixed1616(s, r.second);
  s.ReadWord(r.third);
  // The fields above take 2 + 4 + 2 bytes; a one-byte count and 124 pairs of 8 bytes bring the
  // record to the 1001 in kKy5TideRecordBytes.
  ReadTidePairs(s, r.constituents, kKy5TideConstituents);
  return s;
}

tStream& ReadCurrentStationRecord(tStream& s, tCurrentStationRecord& r) {
  s.ReadByte(r.kind);
  ReadSmall(s, r.small, 8);
  for (float& f : r.fixed) ReadKy5Fixed88(s, f);
  for (uint16_t& w : r.words) s.ReadWord(w);
  return s;
}

tStream& ReadCurrentConstants(tStream& s, tCurrentConstants& r) {
  s.ReadWord(r.first).ReadByte(r.second).ReadByte(r.third).ReadWord(r.fourth).ReadWord(r.fifth);
  for (float& f : r.fixed) ReadKy5Fixed1616(s, f);
  ReadTidePairs(s, r.constituents, kKy5CurrentConstituents);
  return s;
}

tStream& ReadTideYearFactors(tStream& s, tTideYearFactors& r) {
  s.ReadWord(r.year).ReadByte(r.flag);
  // A count of 128 takes two bytes, unlike the 124 and 74 of the other records, so the size is 3 +
  // 2 + 1024 = 1029.
  ReadTidePairs(s, r.constituents, kKy5YearConstituents);
  return s;
}

}  // namespace map
