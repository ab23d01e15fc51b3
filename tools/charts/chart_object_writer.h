#pragma once
// The object lists of a chart layer, for the chart fixture writer: object
// records of every tag and group form, skip records with relative or
// absolute boxes, part tables and the delta-coded coordinates of line and
// area parts. Written from the file format alone.
//
// The format (little-endian):
// - An object list, at a layer's objects start, ended by a tag 0 record.
// - Record bodies by tag: 24, 32: relative box, class, scale, attrs, parts.
//   25: relative box, class, {scale, attrs, parts, c2, c2 x 4 bytes}*.
//   26: relative box, class, scale, {attrs, parts, c2, c2 x 4 bytes}*.
//   33: relative box, class, {scale, attrs, parts}*. 34: relative box,
//   class, scale, {attrs, parts}*. 40: class, scale, attrs, s32 x, s32 y.
//   41: group box, scale, {class, attrs, u16 dx, u16 dy}*. 42: group box,
//   class, scale, {attrs, dx, dy}*. 44: class, scale, attrs, u16 coded,
//   s32 x, s32 y. 45: group box, class, scale, attrs, {coded, dx, dy}*.
//   54: class, attrs, rest. 19: a box (4 x u16 when tag word bits 8..9 are
//   0, else 4 x s32), then the u32 position to jump to.
// - Relative box: four u16 stored units. Group box: s32 base x, base y,
//   u16 width, height. attrs: a length in the record's length width, then
//   the bytes. Counts (part count, c2) have the record's length width.
// - parts: a count, then u32 entries (bits 0..29 the position of the part's
//   coordinates, bit 30 the part flag, bit 31 a new ring). At the position:
//   u16 x, u16 y, then delta codes ended by 0x00: 0x88 an absolute u16
//   pair; 0x89 two s8; 0x80..0x8F (but 88, 89) s8 dx, nibble dy; low
//   nibble 8 (high not 8) nibble dx, s8 dy; else two nibbles. A nibble n
//   stands for n when n <= 8, else n - 16.

#include <cstdint>
#include <vector>

#include "charts/chart_fixture_writer.h"

namespace chart_fixture {

// How one delta is coded.
enum class DeltaForm : uint8_t {
  kShortest,
  kNibbles,     // one byte
  kByteX,       // 0x8n, s8 dx
  kByteY,       // n8, s8 dy
  kTwoBytes,    // 0x89
  kAbsolute,    // 0x88
};

struct StoredPoint {
  uint16_t x = 0, y = 0;
};

// One part of a line or area object: points in stored units; forms[i]
// codes the step to points[i + 1] (kShortest where absent).
struct PartSpec {
  std::vector<StoredPoint> points;
  std::vector<DeltaForm> forms;
  bool partFlag = false;
  bool newRing = true;
};

// The coordinate bytes of a part: the first point, the deltas, 0x00.
// Throws std::invalid_argument when a requested form cannot code a step.
tBytes EncodePart(const PartSpec& part);

// One object of a record (the fields its tag uses).
struct ObjectSpec {
  uint8_t objectClass = 0;
  uint8_t scale = 0x0F;
  tBytes attributes;
  std::vector<PartSpec> parts;
  // 25, 26: the c2 groups of four bytes.
  tBytes extra;
  // 40, 44: chart units; 41, 42, 45: offsets from the group's base.
  int32_t x = 0, y = 0;
  uint16_t coded = 0;
  // Part count written instead of parts.size() when set.
  int32_t partCountOverride = -1;
};

// One record of an object list.
struct ObjectRecordSpec {
  uint8_t tag = 0;
  uint16_t flags = kPrimary;
  LengthWidth width = LengthWidth::kWord;
  // Relative box (24..34) in stored units, or a skip record's box.
  uint16_t box[4] = {0, 0, 0, 0};
  // Shared class and scale of the group forms that have them.
  uint8_t objectClass = 0;
  uint8_t scale = 0x0F;
  // Group box of 41, 42, 45.
  int32_t baseX = 0, baseY = 0;
  uint16_t boxWidth = 0, boxHeight = 0;
  // 45: the group's attributes.
  tBytes attributes;
  std::vector<ObjectSpec> objects;
  // 54: the bytes after the attributes.
  tBytes rest;
  // 19: an absolute box (tag word bits 8..9 = 1) of s32 values, and the
  // records the skip jumps over.
  bool absoluteBox = false;
  Box chartBox;
  std::vector<ObjectRecordSpec> group;
};

// Where WriteObjectList put things.
struct ObjectListLayout {
  uint32_t start = 0;
  // Header position of each top-level record, and of the closing tag 0.
  std::vector<uint32_t> records;
  uint32_t end = 0;
  // The position of the u32 jump of each skip record, in writing order.
  std::vector<uint32_t> jumps;
  // The position of each part's coordinates, in writing order.
  std::vector<uint32_t> partPositions;
};

// Writes the list at the writer's end, a tag 0 after it, then the parts'
// coordinates, and patches the part entries and the skip jumps.
ObjectListLayout WriteObjectList(ChartFixtureWriter& w, const std::vector<ObjectRecordSpec>& list);

}  // namespace chart_fixture
