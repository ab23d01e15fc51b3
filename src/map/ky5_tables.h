#pragma once
// The tables of a Ky5 library that the searches and the library's users
// read: the category table and its item lists, the extra section (the
// aviation categories), the library notices, the sorted record list, the
// name index and the feature name links, the highway records of text table
// B, and the tide section.
//
// Readers, conventions and failure: see map/ky5_stream.h.

#include <cstdint>

#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_records.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

// ---- categories ----------------------------------------------------------------

// More categories than this read as none; a category with more definition
// numbers than this is invalid, and so is the library that holds it.
inline constexpr int32_t kKy5MostCategories = 1000;
inline constexpr int32_t kKy5MostCategoryDefinitions = 1000;

struct tCategorySubList {
  // Bits 0 to 5: the record kind (0 a feature's name record, 1 airport,
  // 2 VOR, 3 NDB, 4 intersection, 5 obstacle); bits 6 and 7: which name
  // the list is sorted by (0, 0x40, 0x80).
  int32_t flags = 0;
  int32_t position = 0;  // absolute position of record 0; 0 = no list
};

struct tFeatureCategory {
  tString major;
  tString minor;
  int16_t definition = -1;  // the first feature definition number; -1 none
  int32_t airport = 0;      // 1: the extra section's "Aviation" / "Airports"
  int32_t itemCount = 0;    // -1: an invalid record
  int32_t subListCount = 1;
  tCategorySubList subLists[3];
  // As read from a category table: from the position after the table.
  int32_t itemListOffset = 0;

  bool IsValid() const { return itemCount >= 0; }
};

struct tCategoryTable {
  tKy5Array<tFeatureCategory> categories;
  int64_t base = 0;  // the position after the table (category tables only)

  // A library whose table holds an invalid record is refused.
  bool HasInvalidRecord() const;
};

// Ky5 texts major and minor, varuint n; when n <= 1000, n uint16 definition
// numbers of which the first is kept, the varuint item-list offset and a
// varuint; a larger n marks the record invalid and ends it.
tStream& ReadCategory(tStream& s, tFeatureCategory& category);
// varuint count (above 1000: none), then the records; reading stops at an
// invalid record, which the table then holds.
tStream& ReadCategoryTable(tStream& s, tCategoryTable& table);

// The extra section: uint8 c, then c blocks of {Ky5 major, Ky5 minor, three
// sub-lists of int32 k and k 6-byte items}. Block i is category i + 1 (the
// first five are kept; further blocks are read over). The table becomes the
// five categories, as the library uses them in place of an empty category
// table: three sub-lists each, flags (0, 0x40, 0x80) | category number,
// positions absolute (0 for an empty list), the item count that of the last
// sub-list that has items, no definition, and the airport flag for
// "Aviation" / "Airports". A category no block fills stays empty: no names,
// no definition, no items and no sub-lists.
tStream& ReadKy5ExtraSection(tStream& s, tCategoryTable& table);
inline constexpr int32_t kKy5ExtraCategories = 5;
// The width of an extra-section item (int32 record offset, uint16).
inline constexpr int32_t kKy5ExtraItemBytes = 6;

// The width of a category item (a name record) in a library of a version:
// 8 below version 4, 6 for versions 4 to 7, 39 from version 8 on.
int32_t Ky5NameRecordWidth(int32_t version);
// A category's item list: varuint count, then name records of the
// version's width.
tStream& ReadKy5ItemList(tStream& s, tKy5RecordRun& items);

// ---- notices -----------------------------------------------------------------

struct tKy5Notice {
  uint16_t priority = 0;
  tString text;
};

// varuint count, then {uint16 priority, Ky5 text}.
tStream& ReadKy5Notices(tStream& s, tKy5Array<tKy5Notice>& notices);

// ---- sorted record list, name index, name links ---------------------------------------

// varuint N, then N int32 record offsets in name order; entry 0 is not an item.
tStream& ReadKy5SortedList(tStream& s, tKy5RecordRun& list);

struct tNameIndexEntry {
  tString texts[4];  // locality, county, region, country
  int32_t number = 0;  // 24 bits
};

// Four Ky5 texts and a 24-bit number.
tStream& ReadNameIndexEntry(tStream& s, tNameIndexEntry& entry);

struct tKy5NameLink {
  int32_t nameIndexEntry = 0;
  int32_t nameText = 0;
};

// The links: varuint count, then 6 bytes each; link i serves name id i.
tStream& ReadKy5NameLinks(tStream& s, tKy5RecordRun& links);
// One link: two 24-bit numbers.
tStream& ReadKy5NameLink(tStream& s, tKy5NameLink& link);

// ---- highway records (text table B) ------------------------------------------------

struct tKy5HighwayRecord {
  int32_t street = 0;  // 1-based street number
  tKy5Array<tKy5LongShortShort> exits;  // feature offset, uint16, definition
};

// varuint street number, varuint count, count x {int32, uint16, uint16}.
tStream& ReadKy5HighwayRecord(tStream& s, tKy5HighwayRecord& record);

// ---- tide section ---------------------------------------------------------------

// The five lists of the tide section, in file order, and their record sizes.
enum tKy5TideList : int32_t {
  kTideStations,
  kTideConstants,
  kCurrentStations,
  kCurrentConstants,
  kTideYears,
  kTideLists
};
inline constexpr int32_t kKy5TideRecordBytes[kTideLists] = {15, 1001, 19, 609, 1029};
inline constexpr int32_t kKy5TideConstituents = 124;
inline constexpr int32_t kKy5CurrentConstituents = 74;
inline constexpr int32_t kKy5YearConstituents = 128;

struct tKy5TideSection {
  tKy5RecordRun lists[kTideLists];
};

// Five times a varuint count and that many records of the list's size.
tStream& ReadKy5TideSection(tStream& s, tKy5TideSection& section);

// The records; what the values mean is the predictors' business. Fixed
// values: 8.8 and 16.16.
struct tTideStationRecord {
  uint8_t kind = 0;
  int8_t small[4] = {};
  float fixed[4] = {};
  uint16_t constants = 0;  // index of the station's tide constants record
};

struct tTidePair {
  float first = 0;
  float second = 0;
};

struct tTideConstants {
  uint16_t first = 0;
  float second = 0;
  uint16_t third = 0;
  tTidePair constituents[kKy5TideConstituents];  // amplitude, phase
};

struct tCurrentStationRecord {
  uint8_t kind = 0;
  int8_t small[8] = {};
  float fixed[2] = {};
  uint16_t words[3] = {};  // the last: index of the current constants record
};

struct tCurrentConstants {
  uint16_t first = 0;
  uint8_t second = 0;
  uint8_t third = 0;
  uint16_t fourth = 0;
  uint16_t fifth = 0;
  float fixed[2] = {};
  tTidePair constituents[kKy5CurrentConstituents];
};

struct tTideYearFactors {
  uint16_t year = 0;
  uint8_t flag = 0;
  tTidePair constituents[kKy5YearConstituents];  // node factor, equilibrium argument
};

// Each record's count of constituents must be the one its size holds.
tStream& ReadTideStationRecord(tStream& s, tTideStationRecord& record);
tStream& ReadTideConstants(tStream& s, tTideConstants& record);
tStream& ReadCurrentStationRecord(tStream& s, tCurrentStationRecord& record);
tStream& ReadCurrentConstants(tStream& s, tCurrentConstants& record);
tStream& ReadTideYearFactors(tStream& s, tTideYearFactors& record);

}  // namespace map
