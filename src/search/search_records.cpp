#include "search/search_records.h"

#include "kernel/stream.h"

namespace search {

namespace {

int CompareNumbers(int32_t x, int32_t y) {
  return x < y ? -1 : x > y ? 1 : 0;
}

// A one-byte field into a 32-bit member, zero-extended. A stream that runs
// short leaves the byte, so a member this form can hold (0..255) stays as
// it was.
void ReadByteField(tStream& s, int32_t& field) {
  uint8_t byte = static_cast<uint8_t>(field);
  s.ReadByte(byte);
  field = byte;
}

// A flag kept in a 32-bit member: one byte, any non-zero byte set.
void ReadFlagField(tStream& s, int32_t& field) {
  uint8_t byte = field != 0 ? 1 : 0;
  s.ReadByte(byte);
  field = byte != 0 ? 1 : 0;
}

}  // namespace

bool tFindEntry::operator==(const tFindEntry& other) const {
  return name.IsEqual(other.name) && second.IsEqual(other.second) && a == other.a && b == other.b;
}

int CompareFindEntries(const tFindEntry& x, const tFindEntry& y) {
  if (int c = x.name.CompareCollated(y.name)) return c;
  if (int c = x.second.CompareCollated(y.second)) return c;
  if (int c = CompareNumbers(x.a, y.a)) return c;
  return CompareNumbers(x.b, y.b);
}

tStream& WriteFindEntry(tStream& s, const tFindEntry& entry) {
  s.WriteString(entry.name).WriteString(entry.second);
  // Only the least significant bytes are kept: the map's name records hold
  // these numbers in a byte each.
  return s.WriteByte(static_cast<uint8_t>(entry.a)).WriteByte(static_cast<uint8_t>(entry.b));
}

tStream& ReadFindEntry(tStream& s, tFindEntry& entry) {
  s.ReadString(entry.name).ReadString(entry.second);
  ReadByteField(s, entry.a);
  ReadByteField(s, entry.b);
  return s;
}

bool tNameQuad::operator==(const tNameQuad& other) const {
  return text1.IsEqual(other.text1) && text2.IsEqual(other.text2) && text3.IsEqual(other.text3) &&
         text4.IsEqual(other.text4);
}

int CompareNameQuads(const tNameQuad& x, const tNameQuad& y) {
  if (int c = x.text1.CompareCollated(y.text1)) return c;
  if (int c = x.text4.CompareCollated(y.text4)) return c;
  return x.text3.CompareCollated(y.text3);
}

tStream& WriteNameQuad(tStream& s, const tNameQuad& quad) {
  return s.WriteString(quad.text1)
      .WriteString(quad.text2)
      .WriteString(quad.text3)
      .WriteString(quad.text4);
}

tStream& ReadNameQuad(tStream& s, tNameQuad& quad) {
  return s.ReadString(quad.text1)
      .ReadString(quad.text2)
      .ReadString(quad.text3)
      .ReadString(quad.text4);
}

tStream& WriteIntersectionChoice(tStream& s, const tIntersectionChoice& choice) {
  s.WriteBool(choice.kind != 0);
  WriteNameQuad(s, choice.place);
  return s.WriteBool(choice.flag != 0).WriteString(choice.text);
}

tStream& ReadIntersectionChoice(tStream& s, tIntersectionChoice& choice) {
  ReadFlagField(s, choice.kind);
  ReadNameQuad(s, choice.place);
  ReadFlagField(s, choice.flag);
  return s.ReadString(choice.text);
}

}  // namespace search
