/*
 * Reads the library's records field by field, in file order, into the caller's struct or number,
 * and hands the stream back so that calls can be chained. Lists go through the array readers,
 * which get the count, the least size of an entry and, for structs, a reader for one entry. The
 * stream's version picks the layout of links, streets and category items. The readers look for no
 * tags between fields, so a field left out or moved shifts whatever is read after it.
 */
#include "map/ky5_records.h"

namespace map {

namespace {

tStream& ReadSymbol(tStream& s, int32_t& symbol) {
  s.ReadVarUInt(symbol);
  symbol |= kKy5LibrarySymbol;
  return s;
}

void ReadFrequency(tStream& s, tKy5Frequency& f) {
  s.ReadByte(f.kind).ReadByte(f.carried);
  ReadKy5String(s, f.text);
  s.ReadWord(f.first).ReadWord(f.second);
  ReadKy5String(s, f.secondText);
}

void ReadRunway(tStream& s, tKy5Runway& r) {
  ReadKy5String(s, r.end1);
  ReadKy5String(s, r.end2);
  s.ReadInt(r.length).ReadShort(r.width);
  ReadKy5Position(s, r.position1);
  s.ReadInt(r.kept1).ReadByte(r.code1);
  ReadKy5Position(s, r.position2);
  s.ReadInt(r.kept2).ReadByte(r.code2);
}

void ReadAirspacePart(tStream& s, tKy5AirspacePart& a) {
  s.ReadByte(a.type)
      .ReadVarUInt(a.nameId)
      .ReadVarUInt(a.third)
      .ReadWord(a.priority)
      .ReadByte(a.limitFlags)
      .ReadInt(a.upper)
      .ReadInt(a.lower);
}

// The least bytes of each list entry in the file (its texts empty).
constexpr int64_t kFrequencyBytes = 8;
// Two empty texts of one byte each, 4 + 2 for length and width, and 8 + 4 + 1 for each of the two
// ends make 34. It has to change together with ReadRunway.
constexpr int64_t kRunwayBytes = 34;
constexpr int64_t kAirspacePartBytes = 14;

}  // namespace

// ---- airports ------------------------------------------------------------------

tStream& ReadAirportRecord(tStream& s, tKy5AirportRecord& r) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  // A failed list ends the record here, because the fields after it would be read from the wrong
  // place; they keep what they held. The airspace list needs no such test, as nothing follows it.
  if (!ReadKy5Array(s, n, 1, r.names, [](tStream& in, int32_t& id) { in.ReadVarUInt(id); })) {
    return s;
  }
  s.ReadVarUInt(r.nameString).ReadVarUInt(r.nameId).ReadByte(r.carried1);
  ReadKy5Position(s, r.position);
  s.ReadInt(r.elevation).ReadByte(r.carried2).ReadWord(r.services);
  ReadSymbol(s, r.symbol);
  s.ReadVarUInt(n);
  if (!ReadKy5Array(s, n, kFrequencyBytes, r.frequencies, ReadFrequency)) return s;
  s.ReadVarUInt(n);
  if (!ReadKy5Array(s, n, kRunwayBytes, r.runways, ReadRunway)) return s;
  s.ReadVarUInt(n);
  ReadKy5Array(s, n, kAirspacePartBytes, r.airspaces, ReadAirspacePart);
  return s;
}

// ---- places ----------------------------------------------------------------------

tStream& ReadKy5PlaceRecord(tStream& s, tKy5PlaceRecord& r) {
  s.ReadVarUInt(r.first).ReadVarUInt(r.second).ReadVarUInt(r.nameId);
  ReadKy5String(s, r.frequency);
  ReadKy5Position(s, r.position);
  return ReadSymbol(s, r.symbol);
}

tStream& ReadKy5ShortPlaceRecord(tStream& s, tKy5ShortPlaceRecord& r) {
  s.ReadVarUInt(r.first).ReadVarUInt(r.nameId);
  ReadKy5Position(s, r.position);
  return ReadSymbol(s, r.symbol);
}

tStream& ReadKy5SmallPlaceRecord(tStream& s, tKy5SmallPlaceRecord& r) {
  return s.ReadByte(r.type)
      .ReadInt(r.first)
      .ReadInt(r.second)
      .ReadByte(r.lighting)
      .ReadByte(r.accuracy);
}

// ---- streets -----------------------------------------------------------------------

tStream& ReadKy5Link(tStream& s, tKy5Link& link) {
  s.ReadVarUInt(link.definition).ReadVarUInt(link.featureOffset);
  if (s.Version() >= 8) {
    int32_t marker = 0;
    s.ReadInt(marker);
    // A marker of 120 puts 120 on both sides; -1, 120, -1 gives left 120 and right -1.
    if (marker == -1) {
      s.ReadInt(link.left).ReadInt(link.right);
    } else {
      link.left = link.right = marker;
    }
  } else {
    int32_t dropped = 0;
    // The third number is read only to bring the stream to the next link.
    s.ReadVarUInt(dropped);
    link.left = link.right = -1;
  }
  return s;
}

tStream& ReadKy5LinkList(tStream& s, tKy5LinkList& list) {
  const bool late = s.Version() >= 8;
  ReadKy5String(s, list.name);
  if (!late) {
    ReadKy5String(s, list.second);
    s.ReadByte(list.type);
  }
  int32_t n = 0;
  s.ReadVarUInt(n);
  // The least link is two one-byte varuints and the 4-byte marker (6), or before version 8 three
  // one-byte varuints (3).
  ReadKy5ShortArray(s, static_cast<int16_t>(n), late ? 6 : 3, list.links, ReadKy5Link);
  return s;
}

// ---- category items and small forms -----------------------------------------------------

tStream& ReadKy5NameRecord(tStream& s, tKy5NameRecord& r) {
  s.ReadWord(r.definition).ReadInt(r.offset);
  // The read stops after the name; an item's padding is left to the caller to step over.
  if (s.Version() >= 8) ReadKy5String(s, r.name);
  return s;
}

tStream& ReadKy5Long(tStream& s, int32_t& value) {
  return s.ReadInt(value);
}

tStream& ReadKy5LongShort(tStream& s, tKy5LongShort& v) {
  return s.ReadInt(v.value).ReadWord(v.first);
}

tStream& ReadKy5LongShortShort(tStream& s, tKy5LongShortShort& v) {
  return s.ReadInt(v.value).ReadWord(v.first).ReadWord(v.second);
}

tStream& ReadKy5TwoVarUInts(tStream& s, tKy5TwoVarUInts& v) {
  return s.ReadVarUInt(v.first).ReadVarUInt(v.second);
}

tStream& ReadKy5ThreeVarUInts(tStream& s, tKy5ThreeVarUInts& v) {
  // The number is read at 32 bits and then cut to the field's 16, so 70000 is kept as 4464.
  int32_t first = v.first;
  s.ReadVarUInt(first).ReadVarUInt(v.second).ReadVarUInt(v.third);
  v.first = static_cast<int16_t>(first);
  return s;
}

}  // namespace map
