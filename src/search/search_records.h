#pragma once
// The records of the search service: the rows the searches produce, the
// lists that carry them in replies and synchronous results (row_list.h), the
// keys the sorted name indexes are ordered by, and the small records that
// travel in requests.
//
// Every record is built empty: empty strings and handles, no rows, zeros.
// Copying a record copies its strings (each copy its own buffer), adds a
// handle on its map item and shares its shared arrays; the lists share their
// rows. Members are listed in the records' order.
//
// Three key records have a stream form, in which the find screens keep their
// last choice: tFindEntry, tNameQuad and tIntersectionChoice. Strings are
// tStream strings (a 32-bit byte count, clamped to 0..1024 on writing, and
// the 8-bit text); a stored count of 0 or outside 0..1024 reads as an empty
// string and the next member is read from just after the count.
//
// Plain values, no lock.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "search/layer.h"
#include "search/row_list.h"

namespace kernel {
class tStream;
}

namespace search {

// A name and its second text: the owning part of several records.
struct tNamePair {
  tString name;
  tString second;
};

// A street, highway or place name of a map's name index. a and b are two
// small numbers of the map's name record.
struct tFindEntry {
  tString name;
  tString second;
  int32_t a = 0;
  int32_t b = 0;

  // Both texts equal unit by unit, a and b equal.
  bool operator==(const tFindEntry& other) const;
  bool operator!=(const tFindEntry& other) const { return !(*this == other); }
};

// The index order: name, then second text (collated, whole strings), then a,
// then b (signed). -1, 0 or 1.
int CompareFindEntries(const tFindEntry& x, const tFindEntry& y);

// Stream form: name, second text, then a and b as one byte each (their
// least significant byte), read back zero-extended.
tStream& WriteFindEntry(tStream& s, const tFindEntry& entry);
tStream& ReadFindEntry(tStream& s, tFindEntry& entry);

// A place given by four texts: its name and three qualifying texts; the key
// of the city-street index.
struct tNameQuad {
  tString text1;
  tString text2;
  tString text3;
  tString text4;

  // All four texts equal unit by unit.
  bool operator==(const tNameQuad& other) const;
  bool operator!=(const tNameQuad& other) const { return !(*this == other); }
};

// The index order: text 1, then text 4, then text 3, collated; text 2 takes
// no part (two quads that differ only there compare equal). -1, 0 or 1.
int CompareNameQuads(const tNameQuad& x, const tNameQuad& y);

// Stream form: the four texts in order.
tStream& WriteNameQuad(tStream& s, const tNameQuad& quad);
tStream& ReadNameQuad(tStream& s, tNameQuad& quad);

// A position in a merged name index.
struct tNamePos {
  int16_t library = 0;
  int32_t entry = 0;
};

// A row of the street-name and highway-name indexes.
struct tNameEntry {
  tFindEntry key;
  int16_t library = 0;
  int32_t entry = 0;
  // How many libraries hold the same key.
  int32_t count = 0;
};
using tNameEntryList = tRowList<tNameEntry>;

// A row of the city-street index.
struct tCityStreetEntry {
  tNameQuad key;
  int16_t library = 0;
  int32_t entry = 0;
  int32_t count = 0;
};
using tCityStreetList = tRowList<tCityStreetEntry>;

// A row of the nearest-waypoint search.
struct tNearestItem {
  tString name;
  int32_t symbol = 0;
  int16_t waypoint = 0;
  float distanceNm = 0;
  float bearing = 0;  // radians
};
using tNearestList = tRowList<tNearestItem>;

// A row of the map item searches.
struct tMapResult {
  tString name;
  tHandle item;
  int32_t value = 0;
  int32_t itemClass = 0;
  int32_t icon = 0;
  float distanceNm = 0;
  float bearing = 0;  // radians
};
// A search's interim replies carry isFinal 0, its last reply 1.
struct tFinalReplyFlag {
  uint8_t isFinal = 0;
};
struct tMapResultList : tFinalReplyFlag, tRowList<tMapResult> {};

// A row of the category and name-filter searches: the category record of
// the first place of that name (library, sort list base and value, record
// number), its map item, the item's value, class and icon numbers, how many
// records carry the name and whether they all lie at one place.
struct tCategoryResult {
  tString name;
  int32_t library = 0;
  int32_t listBase = 0;
  int32_t listValue = 0;
  int32_t record = 0;
  tHandle item;
  int32_t value = 0;
  int32_t itemClass = 0;
  int32_t icon = 0;
  int32_t count = 0;
  int32_t onePlace = 0;
};
using tCategoryResultList = tRowList<tCategoryResult>;

// A row of the address search: the house number, the street and the area it
// lies in, the area's text, and the points 20 m and 2 m off the street.
struct tAddressResult {
  int32_t houseNumber = 0;
  tFindEntry street;
  tNameQuad place;
  tString text;
  tMercatorPos first;
  tMercatorPos second;
};
// more: the search has rows beyond these.
struct tAddressResultList : tRowList<tAddressResult> {
  uint8_t more = 0;
};

// What the intersection search is asked for. The two flags are kept in
// 32-bit members and stored as one byte each (0 or 1).
struct tIntersectionChoice {
  int32_t kind = 0;
  tNameQuad place;
  int32_t flag = 0;
  tString text;
};

// Stream form: kind, the four texts of the place, flag, text.
tStream& WriteIntersectionChoice(tStream& s, const tIntersectionChoice& choice);
tStream& ReadIntersectionChoice(tStream& s, tIntersectionChoice& choice);

// A row of the street intersections.
struct tStreetIntersection {
  tFindEntry first;
  tFindEntry second;
  tNameQuad place;
  tString postalCode;
  tMercatorPos crossing;
};
using tStreetIntersectionList = tRowList<tStreetIntersection>;

// A row of the places where one street name occurs.
struct tCrossingStreet {
  tFindEntry street;
  tNameQuad place;
  tString postalCode;
  tMercatorPos position;
};
using tCrossingStreetList = tRowList<tCrossingStreet>;

// One highway exit. The library number is kept in 32 bits.
struct tExitRef {
  int32_t library = 0;
  int32_t highway = 0;
  int32_t exit = 0;
};

// A row of the highway exit lists.
struct tExitListEntry {
  tExitRef exit;
  tString name;
  tString second;
  tString number;
};
// The one list with a 32-bit count.
using tExitList = tRowList<tExitListEntry, int32_t>;

// One service at a highway exit, with its extra texts.
struct tExitEntry {
  tString name;
  char kind = 0;
  tString text;
  int32_t symbol = 0;
  int32_t extraCount = 0;
  tRowArray<tString> extras;
};

// The information on one highway exit: three texts, the exit's map object
// and position, a value, and its services.
struct tExitInfo {
  tString text1;
  tString text2;
  tString text3;
  tHandle item;
  tMercatorPos position;
  int32_t value = 0;
  int32_t serviceCount = 0;
  tRowArray<tExitEntry> services;
};

// Seconds to reach an airspace at a speed of 0 or less.
inline constexpr int32_t kAirspaceNeverReached = 360000;

// A row of the airspace alert display. kind: the alert list it comes from
// (0, 1 or 2).
struct tAirspaceAlert {
  int32_t seconds = 0;
  double distance = 0;
  int16_t kind = 0;
  tString text1;
  tString text2;
  tString text3;
  tString text4;
};
using tAirspaceAlertRowList = tRowList<tAirspaceAlert>;

// The points of a trail turned into route points; copies share them.
using tPositionList = tRowList<tMercatorPos>;

// Bytes received or to be sent on a serial port; copies share the bytes.
struct tTransferBuffer {
  tSharedPtr bytes;
  int32_t length = 0;
  int16_t kind = 0;
};

}  // namespace search
