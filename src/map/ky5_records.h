#pragma once
// The records of a Ky5 library's record area that the searches read
// (airports with their frequencies, runways and airspace parts, navaids,
// intersections, obstacles, streets with their segment links), and the
// small fixed forms of the category items and highway exits.
//
// Readers, conventions and failure: see map/ky5_stream.h.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

// A symbol number read from a record is the library's own (bit 15).
inline constexpr int32_t kKy5LibrarySymbol = 0x8000;

// ---- airports ------------------------------------------------------------------

struct tKy5Frequency {
  uint8_t kind = 0;
  uint8_t carried = 0;
  tString text;
  uint16_t first = 0;
  uint16_t second = 0;  // at most 32767
  tString secondText;
};

struct tKy5Runway {
  tString end1;
  tString end2;
  int32_t length = 0;  // feet
  int16_t width = 0;   // feet
  tMercatorPos position1;
  int32_t kept1 = 0;
  // Bits 5 to 7: surface; bits 0 and 1: lighting.
  uint8_t code1 = 0;
  tMercatorPos position2;
  int32_t kept2 = 0;
  uint8_t code2 = 0;
};

struct tKy5AirspacePart {
  uint8_t type = 0;
  int32_t nameId = 0;
  int32_t third = 0;
  uint16_t priority = 0;
  uint8_t limitFlags = 0;
  int32_t upper = 0;
  int32_t lower = 0;
};

struct tKy5AirportRecord {
  tKy5Array<int32_t> names;  // text numbers of text table A
  int32_t nameString = 0;
  int32_t nameId = 0;
  uint8_t carried1 = 0;
  tMercatorPos position;
  int32_t elevation = 0;  // feet
  uint8_t carried2 = 0;
  uint16_t services = 0;
  int32_t symbol = 0;  // bit 15 set
  tKy5Array<tKy5Frequency> frequencies;
  tKy5Array<tKy5Runway> runways;
  tKy5Array<tKy5AirspacePart> airspaces;
};

tStream& ReadAirportRecord(tStream& s, tKy5AirportRecord& record);

// ---- places ----------------------------------------------------------------------

// A VOR or an NDB: varuint, varuint, varuint, Ky5 text, position, varuint
// symbol.
struct tKy5PlaceRecord {
  int32_t first = 0;
  int32_t second = 0;
  int32_t nameId = 0;
  tString frequency;
  tMercatorPos position;
  int32_t symbol = 0;  // bit 15 set
};

// An intersection: varuint, varuint, position, varuint symbol.
struct tKy5ShortPlaceRecord {
  int32_t first = 0;
  int32_t nameId = 0;
  tMercatorPos position;
  int32_t symbol = 0;  // bit 15 set
};

// An obstacle: uint8, int32, int32, uint8, uint8.
struct tKy5SmallPlaceRecord {
  uint8_t type = 0;
  int32_t first = 0;
  int32_t second = 0;
  uint8_t lighting = 0;  // a letter
  uint8_t accuracy = 0;
};

tStream& ReadKy5PlaceRecord(tStream& s, tKy5PlaceRecord& record);
tStream& ReadKy5ShortPlaceRecord(tStream& s, tKy5ShortPlaceRecord& record);
tStream& ReadKy5SmallPlaceRecord(tStream& s, tKy5SmallPlaceRecord& record);

// ---- streets -----------------------------------------------------------------------

// One segment of a street: the feature it is and the area records on its
// two sides (-1 none).
struct tKy5Link {
  int32_t definition = 0;
  int32_t featureOffset = 0;
  int32_t left = -1;
  int32_t right = -1;
};

// From version 8 on: varuint, varuint, int32 marker; a marker of -1 is
// followed by the left and the right side, any other is both sides. Before:
// three varuints, the third read over, both sides -1.
tStream& ReadKy5Link(tStream& s, tKy5Link& link);

struct tKy5LinkList {
  tString name;
  tString second;  // before version 8
  uint8_t type = 0;  // before version 8
  tKy5Array<tKy5Link> links;
};

// A street record: its name (before version 8 also a second text and a
// type byte), then a varuint count (held in 16 bits) of links.
tStream& ReadKy5LinkList(tStream& s, tKy5LinkList& list);

// ---- category items and small forms -----------------------------------------------------

// A category item: uint16 definition, int32 record offset, and from version
// 8 on the name (the item is then padded to 39 bytes).
struct tKy5NameRecord {
  uint16_t definition = 0;
  int32_t offset = 0;
  tString name;
};

struct tKy5LongShort {
  int32_t value = 0;
  uint16_t first = 0;
};

struct tKy5LongShortShort {
  int32_t value = 0;
  uint16_t first = 0;
  uint16_t second = 0;
};

struct tKy5TwoVarUInts {
  int32_t first = 0;
  int32_t second = 0;
};

struct tKy5ThreeVarUInts {
  int16_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
};

tStream& ReadKy5NameRecord(tStream& s, tKy5NameRecord& record);
tStream& ReadKy5Long(tStream& s, int32_t& value);
// An extra-section item: int32 record offset, uint16.
tStream& ReadKy5LongShort(tStream& s, tKy5LongShort& value);
// A highway exit: int32 feature offset, uint16, uint16 definition.
tStream& ReadKy5LongShortShort(tStream& s, tKy5LongShortShort& value);
tStream& ReadKy5TwoVarUInts(tStream& s, tKy5TwoVarUInts& value);
tStream& ReadKy5ThreeVarUInts(tStream& s, tKy5ThreeVarUInts& value);

}  // namespace map
