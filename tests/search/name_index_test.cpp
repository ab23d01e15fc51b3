// The name-index readers over libraries of the search fixture kit, opened
// from their bytes: street names (entry 0 unused, line breaks as blanks,
// second texts and types below version 8 only), named places (their texts
// as stored), highways (street k - 1 of the same library, no section when
// text table B is 1 byte), the records with their links, the callbacks in
// the sorted searches; and damaged libraries: indexes outside their
// tables, offsets beyond the file, an oversized highway count and highway
// street numbers outside the index give empty results, and a bad entry
// leaves the file usable. InsertDigitSeparators as a table.
#include "search/name_index.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/name_search.h"
#include "map/aviation_fixture.h"
#include "map/ky5_stream.h"
#include "opened_library.h"
#include "search/lower_bound.h"
#include "search_maps.h"

namespace search {
namespace name_index_test {
namespace {

using search_test::tBuiltLibrary;
using search_test::tLibrarySpec;
using search_test::tOpenedLibrary;

// The length is passed explicitly, so the text's own size decides where it ends.
tString T(const std::string& text) {
  return tString::FromText(text.c_str(), static_cast<int32_t>(text.size()));
}

// Units of bank 0 in the printable ASCII range appear as themselves, the rest as bank and code, so
// the separator 2 of bank 0 prints as <0:2>. Comparing these strings therefore also catches units
// that differ only in their bank.
std::string Show(const tString& s) {
  std::string out;
  for (int i = 0; i < s.Length(); ++i) {
    const tUnit u = s.At(i);
    if (UnitBank(u) == 0 && UnitChar(u) >= ' ' && UnitChar(u) < 0x7F) {
      out += static_cast<char>(UnitChar(u));
    } else {
      out += "<" + std::to_string(UnitBank(u)) + ":" + std::to_string(UnitChar(u)) + ">";
    }
  }
  return out;
}

// The expected text takes the same way through T and Show as the read one, so both sides are
// written alike. Being a macro, it makes a failure report the line of the test that used it.
#define EXPECT_TEXT(read, expected) EXPECT_EQ(Show(read), Show(T(expected)))

// Each character is replaced on its own and the length stays the same: "HARBOR\r\nVIEW" becomes
// HARBOR and VIEW with two blanks between them, not one.
std::string Blanked(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

// The build error is checked with EXPECT because ASSERT can only be used in functions returning
// void. A test goes on after a failed build, with whatever the kit returned.
tBuiltLibrary Built(const tLibrarySpec& spec) {
  std::string error;
  tBuiltLibrary built = search_test::BuildLibrary(spec, error);
  EXPECT_TRUE(error.empty()) << error;
  return built;
}

// Streets of every kind of name, places with and without names, two
// highways and a street that is none.
tLibrarySpec Streets(int32_t version) {
  tLibrarySpec l;
  l.file = "streets.ky5";
  l.version = version;
  // The first place has no name and so becomes the leading one that the place index skips. The
  // other two are listed out of order: ALPHA sorts before NEW TOWN.
  l.places = {
      {"", "LEAD", "", ""}, {"NEW\r\nTOWN", "COUNTY", "REGION", "LAND"}, {"ALPHA", "A", "B", "C"}};
  // The same segment is put in twice, which is why the record test expects two links for each
  // street. The row only shifts the first coordinate, by 100 per street.
  auto street = [](const std::string& name, int32_t row) {
    search_test::tSegment s;
    s.points = {{4400000 + row * 100, -8000000}, {4400000 + row * 100, -7999000}};
    return search_test::tStreet{name, "", 0, 0, {s, s}};
  };
  // Deliberate non-alphabetical order: a street's position here differs from its place in the
  // sorted index, so tests have to go through built.streetIndex to get from one to the other.
  l.streets = {street("ZULU ST", 0), street("HARBOR\r\nVIEW", 1), street("15TH ST", 2),
               street("OAK AVE", 3), street("I-95", 4)};
  // Only indexes below version 8 give these extras back. The type 7 on OAK AVE is also part of the
  // search key in the callback test, so the two must change together.
  l.streets[0].second = "NORTH\nSIDE";
  l.streets[0].a = 10;
  l.streets[0].b = 5;
  l.streets[3].b = 7;
  if (version >= 3) {
    // The numbers are positions in l.streets counted from 0: 4 is I-95 and 3 is OAK AVE. They are
    // not the street numbers the library stores, which count from 1 in sorted order.
    l.highways = {{4, {}}, {3, {}}};
    // The exit lies on its highway's own line: I-95 is row 4, so its first coordinate is 4400000 +
    // 4 * 100 = 4400400, and -7999500 is halfway between the segment's ends.
    l.highways[0].exits.push_back({"1", "", 1, 10, {4400400, -7999500}, {}, {}, false});
  }
  return l;
}

class NameIndex : public map_test::tLibraryTest {};

// ---- street names -------------------------------------------------------------------------

TEST_F(NameIndex, StreetIndexOffersNMinusOneNamesFromEntryOneWithLineBreaksBlanked) {
  // Versions 7 and 8 are the two sides of the format change: second texts and types are present in
  // the first and gone in the second.
  for (int32_t version : {7, 8}) {
    SCOPED_TRACE(version);
    const tBuiltLibrary built = Built(Streets(version));
    tOpenedLibrary opened(built.written.bytes);
    ASSERT_TRUE(opened.Library().IsUsable());
    // The stored count includes the unused entry 0, so five streets give 6.
    const int32_t n = opened.Library().description.sortedListCount;
    EXPECT_EQ(n, 6);

    tIndexReadContext c;
    ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), c));
    EXPECT_EQ(c.count, n - 1);
    // Entries are offsets of 4 bytes. The context's table starts behind entry 0, so its index 0 is
    // the library's entry 1.
    EXPECT_EQ(c.table, opened.Library().description.sortedListOffset + 4);
    ASSERT_EQ(built.streetIndex.size(), 5u);
    for (int32_t i = 0; i < c.count; ++i) {
      const search_test::tStreetEntry& want = built.streetIndex[i];
      tFindEntry entry;
      ASSERT_TRUE(FetchStreetEntry(c, i, entry)) << i;
      EXPECT_TEXT(entry.name, Blanked(want.name));
      tString name;
      ASSERT_TRUE(FetchStreetName(c, i, name));
      // The name-only reader has to agree with the full one, because the searches use either of
      // them over the same order.
      EXPECT_TRUE(name.IsEqual(entry.name));
      if (version < 8) {
        // The second text keeps its line feed.
        EXPECT_TEXT(entry.second, want.second);
        EXPECT_EQ(entry.a, want.a);
        EXPECT_EQ(entry.b, want.b);
      } else {
        EXPECT_TRUE(entry.second.IsEmpty());
        EXPECT_EQ(entry.a, 0);
        EXPECT_EQ(entry.b, 0);
      }
    }
    // "ZULU ST" sorts last; below version 8 it carries its second text and
    // type.
    tFindEntry zulu;
    ASSERT_TRUE(FetchStreetEntry(c, c.count - 1, zulu));
    EXPECT_TEXT(zulu.name, "ZULU ST");
    if (version < 8) {
      EXPECT_TEXT(zulu.second, "NORTH\nSIDE");
      EXPECT_EQ(zulu.a, 10);
      EXPECT_EQ(zulu.b, 5);
    }
    // Names stand in their stored form: "15", separator, "TH ST".
    tString fifteenth;
    ASSERT_TRUE(FetchStreetName(c, 0, fifteenth));
    EXPECT_TEXT(fifteenth, "15\x02TH ST");
  }
}

TEST_F(NameIndex, StreetRecordsCarryTheirLinksReadWithTheLibrarysVersion) {
  for (int32_t version : {7, 8}) {
    SCOPED_TRACE(version);
    tLibrarySpec spec = Streets(version);
    // Areas are positions in spec.places: 1 is NEW TOWN on the left, 2 is ALPHA on the right. Just
    // this one segment gets them, so the loop below meets links with and without areas.
    spec.streets[1].segments[0].leftArea = 1;
    spec.streets[1].segments[0].rightArea = 2;
    const tBuiltLibrary built = Built(spec);
    tOpenedLibrary opened(built.written.bytes);
    // The file is set to a version that is wrong for both libraries. The links come out right only
    // if the reader goes by the library's version instead of the one left on the file.
    opened.File().SetVersion(2);
    tIndexReadContext c;
    ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), c));
    for (int32_t i = 0; i < c.count; ++i) {
      map::tKy5LinkList record;
      ASSERT_TRUE(FetchStreetRecord(c, i, record));
      EXPECT_TEXT(record.name, Blanked(built.streetIndex[i].name));
      ASSERT_EQ(record.links.Count(), 2);
      // Index i is a sorted position; the street member leads back to the position in the spec,
      // where the segments are.
      const search_test::tStreet& street = spec.streets[built.streetIndex[i].street];
      for (int32_t k = 0; k < record.links.Count(); ++k) {
        const search_test::tSegment& s = street.segments[k];
        const map::tKy5Link& link = record.links[k];
        EXPECT_EQ(link.definition, 2);  // the kit's street kind without name references
        // A place number is first turned into its position in the sorted name index, since links
        // refer to entries of that index. An area that is not set stays -1.
        const int32_t left = s.leftArea >= 0 ? built.NameIndexPosition(s.leftArea) : -1;
        const int32_t right = s.rightArea >= 0 ? built.NameIndexPosition(s.rightArea) : -1;
        // The condition groups as (version < 8 || left < 0): older links carry no area at all, and
        // from version 8 on a set area is the file offset of its name index entry.
        EXPECT_EQ(link.left,
                  version < 8 || left < 0 ? -1 : ky5::NameIndexEntryOffset(built.library, left));
        EXPECT_EQ(link.right,
                  version < 8 || right < 0 ? -1 : ky5::NameIndexEntryOffset(built.library, right));
      }
    }
  }
}

// ---- named places ---------------------------------------------------------------------------

TEST_F(NameIndex, NamedPlacesFollowTheLeadingOnesAndKeepTheirTexts) {
  const tBuiltLibrary built = Built(Streets(8));
  tOpenedLibrary opened(built.written.bytes);
  tIndexReadContext c;
  ASSERT_TRUE(OpenCityStreetIndex(opened.Library(), opened.File(), c));
  ASSERT_EQ(built.leadingPlaces, 1);
  ASSERT_EQ(c.count, 2);
  for (int32_t i = 0; i < c.count; ++i) {
    // built.nameIndex lists the leading places first, so index i of the context is entry
    // leadingPlaces + i there. With one leading place, index 0 is entry 1.
    const search_test::tPlace& want = built.spec.places[built.nameIndex[built.leadingPlaces + i]];
    tNameQuad quad;
    ASSERT_TRUE(FetchCityStreetEntry(c, i, quad));
    EXPECT_TEXT(quad.text1, want.name);
    EXPECT_TEXT(quad.text2, want.county);
    EXPECT_TEXT(quad.text3, want.region);
    EXPECT_TEXT(quad.text4, want.country);
    tString name;
    ASSERT_TRUE(FetchCityStreetName(c, i, name));
    EXPECT_TEXT(name, want.name);
  }
  // "NEW\r\nTOWN" keeps its line break.
  tString town;
  ASSERT_TRUE(FetchCityStreetName(c, 1, town));
  EXPECT_TEXT(town, "NEW\r\nTOWN");
}

// ---- highways -------------------------------------------------------------------------------

TEST_F(NameIndex, HighwayKGivesStreetKMinusOneOfTheSameLibrary) {
  const tBuiltLibrary built = Built(Streets(8));
  tOpenedLibrary opened(built.written.bytes);
  tIndexReadContext highways;
  ASSERT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), highways));
  ASSERT_EQ(highways.count, 2);
  ASSERT_EQ(built.highwayIndex.size(), 2u);
  tIndexReadContext streets;
  // Both contexts read through the same file object and the loop alternates between them, so each
  // fetch has to set its own read position.
  ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), streets));
  for (int32_t i = 0; i < highways.count; ++i) {
    // Street numbers count from 1 because entry 0 is unused. With the streets sorted as 15TH ST,
    // HARBOR VIEW, I-95, OAK AVE, ZULU ST, the number of I-95 is 3 and its street index is 2.
    const int32_t k = built.highwayIndex[i].streetNumber;
    EXPECT_EQ(FetchHighwayStreet(highways, i), k);
    tFindEntry highway, street;
    ASSERT_TRUE(FetchHighwayEntry(highways, i, highway));
    ASSERT_TRUE(FetchStreetEntry(streets, k - 1, street));
    EXPECT_EQ(highway, street);
    tString name;
    ASSERT_TRUE(FetchHighwayName(highways, i, name));
    EXPECT_TEXT(name, Blanked(built.streetIndex[k - 1].name));
  }
  // Sorted by their street: "I-95" (the kit's fifth street) before "OAK AVE".
  tString first;
  ASSERT_TRUE(FetchHighwayName(highways, 0, first));
  EXPECT_TEXT(first, "I-95");
}

// Where description field #n (n from 6 on) of a built library lies.
size_t DescriptionField(const tBuiltLibrary& built, int n) {
  // The description's texts begin at byte 44 from version 6 on and at byte 26 before.
  size_t at = built.spec.version >= 6 ? 44 : 26;
  for (const std::string* text :
       {&built.library.name, &built.library.second, &built.library.third}) {
    // Each text takes one length byte and then its characters, so the fields behind them move with
    // the library's names.
    at += 1 + text->size();
  }
  at += 16;  // the corners
  // Fields are 4 bytes each, but one further slot of 4 bytes lies between #14 and #15. So #14 is
  // slot 8, #15 is slot 10, and #28 is slot 23, 92 bytes after the corners.
  return at + 4 * static_cast<size_t>(n < 15 ? n - 6 : n - 5);
}

// Writes the value low byte first: 1 becomes 01 00 00 00. The shifts work on the unsigned value,
// so negative offsets can be patched too, and at() throws if the position is outside the bytes.
void PatchInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(u >> (8 * i));
}

TEST_F(NameIndex, NoHighwaySectionWhenTextTableBIsOneByte) {
  const tBuiltLibrary built = Built(Streets(8));
  std::vector<uint8_t> bytes = built.written.bytes;
  // Field #28 is the size of text table B, read back as textTableBMarker. The check below looks at
  // its low byte only, as a sign that the computed position is right before it is patched.
  const size_t marker = DescriptionField(built, 28);
  ASSERT_GT(bytes.at(marker), 1);  // the section's size as written
  PatchInt(bytes, marker, 1);
  tOpenedLibrary opened(bytes);
  ASSERT_TRUE(opened.Library().IsUsable());
  EXPECT_FALSE(opened.Library().description.HasTextTableBOffsets());
  tIndexReadContext c;
  EXPECT_FALSE(OpenHighwayIndex(opened.Library(), opened.File(), c));
  EXPECT_EQ(c.count, 0);
  tFindEntry entry;
  // Filled in beforehand so that the comparison below shows the failed fetch cleared the entry and
  // did not just leave it alone.
  entry.a = 3;
  EXPECT_FALSE(FetchHighwayEntry(c, 0, entry));
  EXPECT_EQ(entry, tFindEntry());
  // Below version 3 there is none either.
  const tBuiltLibrary old = Built(Streets(2));
  tOpenedLibrary two(old.written.bytes);
  EXPECT_FALSE(OpenHighwayIndex(two.Library(), two.File(), c));
}

// ---- the callbacks ---------------------------------------------------------------------------

TEST_F(NameIndex, TheCallbacksFeedTheSortedSearches) {
  const tBuiltLibrary built = Built(Streets(7));
  tOpenedLibrary opened(built.written.bytes);
  tIndexReadContext c;
  ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), c));
  // The key repeats the whole stored entry, type 7 included, which needs a version below 8. An
  // exact hit makes both bounds the same index.
  tFindEntry key{T("OAK AVE"), tString(), 0, 7};
  int32_t lo = 0, hi = 0;
  tFindEntry below, above;
  FindEntryLowerBound(key, c.count, false, &c, FetchStreetEntry, lo, below, hi, above);
  EXPECT_EQ(lo, hi);
  EXPECT_EQ(above, key);
  EXPECT_EQ(built.streetIndex[lo].name, "OAK AVE");

  tString low, high;
  SearchSortedNames(T("I-95"), c.count, false, &c, FetchStreetName, lo, low, hi, high);
  EXPECT_EQ(lo, hi);
  EXPECT_TEXT(high, "I-95");

  tIndexReadContext places;
  ASSERT_TRUE(OpenCityStreetIndex(opened.Library(), opened.File(), places));
  // The key leaves text2 empty although the stored ALPHA has the county "A"; the search is still
  // expected to land on entry 0 with both bounds.
  tNameQuad quad{T("ALPHA"), tString(), T("B"), T("C")};
  tNameQuad qlow, qhigh;
  NameQuadLowerBound(quad, places.count, false, &places, FetchCityStreetEntry, lo, qlow, hi, qhigh);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);

  tIndexReadContext highways;
  ASSERT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), highways));
  // Searching highways by name works because they are sorted by street number, and street numbers
  // follow the sorted names. OAK AVE comes after I-95 and so is index 1.
  SearchSortedNames(T("OAK AVE"), highways.count, false, &highways, FetchHighwayName, lo, low, hi,
                    high);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 1);
}

// ---- damaged libraries -----------------------------------------------------------------------

TEST_F(NameIndex, IndexesOutsideTheirTablesGiveEmptyResults) {
  const tBuiltLibrary built = Built(Streets(7));
  tOpenedLibrary opened(built.written.bytes);
  tIndexReadContext streets, places, highways;
  ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), streets));
  ASSERT_TRUE(OpenCityStreetIndex(opened.Library(), opened.File(), places));
  ASSERT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), highways));
  // A context that was never opened has no entries, so even index 0 is outside it.
  const tIndexReadContext empty;
  // The context's address also selects which readers the loop body calls, so a case must point at
  // one of the variables above and not at a copy.
  struct tCase {
    const tIndexReadContext* context;
    int32_t index;
  };
  // Valid indexes run from 0 to count - 1. The cases take the first value outside on either side
  // and the extremes of the type, where multiplying by the entry size would overflow 32 bits.
  for (const tCase& k :
       {tCase{&streets, -1}, tCase{&streets, streets.count}, tCase{&streets, INT32_MAX},
        tCase{&places, -1}, tCase{&places, places.count}, tCase{&highways, highways.count},
        tCase{&highways, INT32_MIN}, tCase{&empty, 0}}) {
    SCOPED_TRACE(k.index);
    // Every result starts with contents, so an empty one afterwards was emptied by the failed
    // fetch.
    tFindEntry entry{T("x"), T("y"), 1, 2};
    tNameQuad quad{T("a"), T("b"), T("c"), T("d")};
    tString name = T("z");
    map::tKy5LinkList record;
    record.name = T("r");
    if (k.context == &places) {
      EXPECT_FALSE(FetchCityStreetEntry(*k.context, k.index, quad));
      EXPECT_FALSE(FetchCityStreetName(*k.context, k.index, name));
    } else if (k.context == &highways) {
      EXPECT_FALSE(FetchHighwayEntry(*k.context, k.index, entry));
      EXPECT_FALSE(FetchHighwayName(*k.context, k.index, name));
      EXPECT_EQ(FetchHighwayStreet(*k.context, k.index), 0);
    } else {
      EXPECT_FALSE(FetchStreetEntry(*k.context, k.index, entry));
      EXPECT_FALSE(FetchStreetName(*k.context, k.index, name));
      EXPECT_FALSE(FetchStreetRecord(*k.context, k.index, record));
      // The contexts share one type, so a place reader can be handed a street context; the index
      // outside its count has to stop it as well.
      EXPECT_FALSE(FetchCityStreetEntry(*k.context, k.index, quad));
    }
    // Place cases never pass entry to a reader, so it still holds its starting values there. The
    // same goes for quad in the highway cases, while name is passed in all of them.
    if (k.context != &places) {
      EXPECT_EQ(entry, tFindEntry());
    }
    if (k.context != &highways) {
      EXPECT_EQ(quad, tNameQuad());
    }
    EXPECT_TRUE(name.IsEmpty());
  }
  // Without the map database there is no library to read.
  tString name = T("z");
  EXPECT_FALSE(ReadStreetName(0, 0, name));
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(NameIndex, OffsetsBeyondTheFileGiveEmptyResultsAndTheFileStaysUsable) {
  const tBuiltLibrary built = Built(Streets(7));
  // Opened from the undamaged bytes just to learn where the table and the record area lie; the
  // damaged copies are made from the same bytes.
  tOpenedLibrary probe(built.written.bytes);
  const int64_t table = probe.Library().description.sortedListOffset;
  const int32_t recordArea = probe.Library().recordArea;
  const auto size = static_cast<int32_t>(built.written.bytes.size());
  // Entry 1 (index 0) patched: beyond the end, at the end, before the
  // start, on the last byte (a name whose 32 bytes run past the end).
  for (int32_t offset : {INT32_MAX, size - recordArea, -recordArea - 1, size - recordArea - 1}) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> bytes = built.written.bytes;
    PatchInt(bytes, static_cast<size_t>(table + 4), offset);
    // The last byte becomes a length of 32, so the record starts inside the file but its name does
    // not fit.
    if (offset == size - recordArea - 1) bytes.back() = 32;
    tOpenedLibrary opened(bytes);
    tIndexReadContext c;
    ASSERT_TRUE(OpenStreetIndex(opened.Library(), opened.File(), c));
    tFindEntry entry{T("x"), T("y"), 1, 2};
    EXPECT_FALSE(FetchStreetEntry(c, 0, entry));
    EXPECT_EQ(entry, tFindEntry());
    map::tKy5LinkList record;
    EXPECT_FALSE(FetchStreetRecord(c, 0, record));
    EXPECT_TRUE(record.name.IsEmpty());
    EXPECT_EQ(record.links.Count(), 0);
    // The next entry still reads.
    ASSERT_TRUE(FetchStreetEntry(c, 1, entry));
    EXPECT_TEXT(entry.name, Blanked(built.streetIndex[1].name));
    // The failure of a file is lasting, as the end of this test shows, so one bad entry must not
    // leave it set or all later reads would give nothing.
    EXPECT_FALSE(map::Ky5Failed(opened.File()));
  }
  // A file that failed before gives nothing.
  tOpenedLibrary failed(built.written.bytes);
  tIndexReadContext c;
  ASSERT_TRUE(OpenStreetIndex(failed.Library(), failed.File(), c));
  // The context was opened while the file was still good and index 1 is valid, so the refusal
  // comes from the file's failed state alone.
  map::Ky5Fail(failed.File());
  tString name;
  EXPECT_FALSE(FetchStreetName(c, 1, name));
}

TEST_F(NameIndex, AnOversizedHighwayCountIsCutToTheSectionAndBadStreetNumbersReadNothing) {
  const tBuiltLibrary built = Built(Streets(8));
  tOpenedLibrary probe(built.written.bytes);
  const map::tKY5Library& lib = probe.Library();
  // Widened to 64 bits before adding, so that the sum of the two 32-bit values cannot overflow.
  const int64_t section = int64_t{lib.dataBase} + lib.description.textTableBOffset;
  const int32_t sectionSize = lib.description.textTableBMarker;
  // Small counts are stored in one byte as the value times two plus one: 2 is stored as 5, and 40
  // below as 81.
  ASSERT_EQ(built.written.bytes.at(section), (2 << 1) | 1);  // H = 2, one byte

  std::vector<uint8_t> bytes = built.written.bytes;
  // H = 40: the file holds 40 offsets after the count (so the library takes
  // the table), the section far fewer.
  bytes.at(section) = 40 << 1 | 1;
  {
    tOpenedLibrary opened(bytes);
    ASSERT_GT(opened.Library().textTableBData, 0);
    tIndexReadContext c;
    ASSERT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), c));
    // What is left of the section after the count byte is divided into offsets of 4 bytes. A
    // section of 33 bytes, for example, would offer 8 entries whatever its count says.
    EXPECT_EQ(c.count, (sectionSize - 1) / 4);
    EXPECT_LT(c.count, 40);
    // Every offset the section can hold reads cleanly: a real highway, or
    // nothing.
    for (int32_t i = 0; i < c.count; ++i) {
      // Only two highways were written, so further slots are other bytes taken as offsets. Either
      // outcome is allowed, but a fetch that succeeds must have a name.
      tFindEntry entry;
      if (FetchHighwayEntry(c, i, entry)) {
        EXPECT_FALSE(entry.name.IsEmpty());
      }
    }
  }
  // H = 127: not even the file holds the offsets; the library found no
  // records base, and the section offers nothing.
  bytes.at(section) = 0xFF;
  {
    tOpenedLibrary opened(bytes);
    ASSERT_EQ(opened.Library().textTableBData, 0);
    tIndexReadContext c;
    EXPECT_FALSE(OpenHighwayIndex(opened.Library(), opened.File(), c));
    EXPECT_EQ(c.count, 0);
  }
  // Highway 0's street number made 0, then N (both outside 1 .. N - 1).
  tIndexReadContext c;
  ASSERT_TRUE(OpenHighwayIndex(probe.Library(), probe.File(), c));
  int32_t offset = 0;
  // The first integer of the table is highway 0's offset, counted from textTableBData. The record
  // it leads to begins with the street number, which is the byte patched below.
  probe.File().SetReadPosition(c.table);
  probe.File().ReadInt(offset);
  const size_t record = static_cast<size_t>(lib.textTableBData + offset);
  // With N = 6 the valid numbers are 1 to 5. 0 would mean the unused entry 0, and 6 the first one
  // past the table; both fit the one-byte form, 6 as 13.
  for (int32_t k : {0, lib.description.sortedListCount}) {
    SCOPED_TRACE(k);
    std::vector<uint8_t> patched = built.written.bytes;
    patched.at(record) = static_cast<uint8_t>(k << 1 | 1);
    tOpenedLibrary opened(patched);
    tIndexReadContext h;
    ASSERT_TRUE(OpenHighwayIndex(opened.Library(), opened.File(), h));
    // The number itself is returned as stored, without a range check. The entry and name readers
    // are the ones that refuse it, so callers using the number directly must check it themselves.
    EXPECT_EQ(FetchHighwayStreet(h, 0), k);
    tFindEntry entry{T("x"), T(""), 0, 0};
    EXPECT_FALSE(FetchHighwayEntry(h, 0, entry));
    EXPECT_EQ(entry, tFindEntry());
    tString name = T("x");
    EXPECT_FALSE(FetchHighwayName(h, 0, name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(FetchHighwayEntry(h, 1, entry));
  }
}

TEST_F(NameIndex, TablesBeyondTheFileOfferNoEntries) {
  const tBuiltLibrary built = Built(Streets(8));
  tOpenedLibrary opened(built.written.bytes);
  // A reference, so the changes below alter the opened library in memory while the file's bytes
  // stay as built. They add up from step to step unless put back.
  map::tKY5Library& lib = opened.Library();
  tIndexReadContext c;
  lib.namedEntryCount = INT32_MAX / 2;
  EXPECT_FALSE(OpenCityStreetIndex(lib, opened.File(), c));
  // At 4 bytes each this is 8589934588 bytes, which no longer fits 32 bits; the size check has to
  // be made in a wider type.
  lib.description.sortedListCount = INT32_MAX;
  EXPECT_FALSE(OpenStreetIndex(lib, opened.File(), c));
  lib.description.sortedListCount = 1;  // entry 0 alone: no names
  EXPECT_FALSE(OpenStreetIndex(lib, opened.File(), c));
  // Opening the highways does not look at the street count, which is still 1 here. It also fills
  // c, so the final check on its count shows that a failed open clears an earlier result.
  ASSERT_TRUE(OpenHighwayIndex(lib, opened.File(), c));
  const int32_t records = lib.textTableBData;
  lib.textTableBData = 0;  // the offset table did not fit when it opened
  EXPECT_FALSE(OpenHighwayIndex(lib, opened.File(), c));
  // Put back so that the next refusal is due to the section's offset alone.
  lib.textTableBData = records;
  // The offset counts from dataBase, so an offset as large as the file puts the section at or
  // behind its end.
  lib.description.textTableBOffset = static_cast<int32_t>(built.written.bytes.size());
  EXPECT_FALSE(OpenHighwayIndex(lib, opened.File(), c));
  EXPECT_EQ(c.count, 0);
}

// ---- typed names -----------------------------------------------------------------------------

TEST(InsertDigitSeparators, TheStoredFormOfTypedNames) {
  struct tCase {
    std::string typed;
    std::string stored;
  };
  // A separator goes between a digit and what follows it, except before another digit, a blank,
  // the unit 5 or the end of the name. The literals split after \x02 because a hex escape takes in
  // all hex digits that follow: \x02B would be the single character 0x2B. In the last two cases
  // the separator itself is in bank 0.
  for (const tCase& k : std::vector<tCase>{{"15TH ST", "15\x02TH ST"},
                                           {"1ST", "1\x02ST"},
                                           {"10 MAIN", "10 MAIN"},
                                           {"A1B",
                                            "A1\x02"
                                            "B"},
                                           {"1-2", "1\x02-2"},
                                           {"12 34", "12 34"},
                                           {"", ""},
                                           {"95", "95"},
                                           {"1\x05", "1\x05"},
                                           {"1\x07", "1\x02\x07"},
                                           // A digit of bank 1 counts; the bank of the
                                           // letter is kept.
                                           {"|1|5|0|A",
                                            "|1|5|0|\x02"
                                            "A"},
                                           {"|1|5A", "|1|5|0|\x02|1|A"}}) {
    SCOPED_TRACE(k.typed);
    // The old contents must be replaced, not appended to.
    tString out = T("junk");
    InsertDigitSeparators(T(k.typed), out);
    EXPECT_EQ(Show(out), Show(T(k.stored)));
    // Input and output may be the same object, so the function must not overwrite units it has yet
    // to read.
    tString same = T(k.typed);
    InsertDigitSeparators(same, same);
    EXPECT_EQ(Show(same), Show(T(k.stored)));
    // The kit stores street names the same way.
    EXPECT_EQ(Show(T(search_test::StoredStreetName(k.typed))), Show(T(k.stored)));
  }
}

}  // namespace
}  // namespace name_index_test
}  // namespace search
