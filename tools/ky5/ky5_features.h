#pragma once
// ky5_features: writes the feature records of a Ky5 library (feature
// definitions with their prototypes, and the instance records of the map
// blocks) from a plain description, for ky5_writer's libraries. Written from
// the format alone, like the rest of the writer; nothing of the unit's code
// is used.
//
// Every record has two masks: instance (A: the fields each instance of the
// kind carries) and present (B: the fields this prototype stores). A
// prototype is written as A, B and B's fields; an instance as the fields of
// its prototype's A, nested records following what the prototype did with
// them:
// - a nested record the prototype read (a link, the shape's vertex record)
//   is written in instance form, by the nested prototype's A;
// - one it did not read is written as a prototype (its own masks);
// - style-list entries, and the records inside them, are always written as
//   prototypes (a reader builds each entry fresh).
// Shapes in instances follow the vertex record of the prototype's shape,
// which the prototype must read; instance vertex masks never carry 0x10.
// Segment controls go exactly where the run rule reads them (at vertex 0,
// then where the run of the one before ends, never at the last vertex);
// street kinds use 0x20. Line instances: with 0x20 a shape whose vertex 0 is
// a vertex record in instance form, else packed points after the 0x200
// field; with 0x800 one name record per name definition of the prototype,
// by the mask of that definition's prototype.
//
// Numbers are given as stored: 24.8 values times 256, symbol numbers
// without the bit 15 an instance read adds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ky5/ky5_writer.h"

namespace ky5::features {

struct tMasks {
  int32_t instance = 0;  // A
  int32_t present = 0;   // B
};

// ---- styles ----------------------------------------------------------------------

struct tLineStyle {
  tMasks masks;
  uint8_t widthMode = 0;
  uint16_t width = 0;
  uint16_t minWidth = 0;
  uint16_t border = 0;
  uint8_t colour = 0;
  uint32_t patternBits = 0;
  uint8_t patternLength = 0;
  uint8_t kind = 0;
  uint8_t patternColour = 255;
  int32_t shapeScale = 0;
};

struct tPointSymbol {
  tMasks masks;
  uint8_t visibility = 0;
  uint16_t fontSize = 0;
  uint8_t byte4 = 0;
  uint8_t textFlags = 0;
  uint8_t textColour = 0;
  uint8_t backColour = 0;
  std::array<int16_t, 2> symbolOffset{};
  std::array<int16_t, 2> labelOffset{};
  uint16_t icon = 0xFFFF;
  uint8_t byte200 = 0;
  tPos symbolGroundOffset;
  tPos labelGroundOffset;
  uint8_t angleFlags = 0;
};

struct tAreaStyle {
  tMasks masks;
  uint8_t fill = 255;
  tLineStyle border;
  int32_t pattern = -1;
  int32_t shapeScale = 0;
};

template <class Inner>
struct tStyle {
  tMasks masks;
  int32_t upper = 0;  // 24.8 x 256
  int32_t lower = 0;
  uint8_t level = 255;
  Inner style;
};

// A style entry with all its fields that serves every scale (up to 2^22)
// and every pass.
template <class Inner>
tStyle<Inner> EveryScale(const Inner& inner) {
  return {{0xF, 0xF}, 1 << 30, 0, 255, inner};
}

// ---- geometry -----------------------------------------------------------------------

struct tControl {
  uint8_t kind = 0;  // 0 .. 15
  uint8_t run = 0;
  std::array<int32_t, 6> p{};  // p[0] is p1
};

struct tVertexRecord {
  tMasks masks;
  tPos position;
  int32_t value = 0;  // 24.8 x 256
  int8_t level = 0;
  uint8_t visibility = 0;
  uint16_t unit = 1;
  tControl control;
  uint8_t shapeByte = 0;
};

// A vertex of an instance shape. Vertex 0: position absolute, value 24.8
// (x 256); every further vertex: position a delta (-32768 .. 32767 each),
// value an unsigned increment (x 256).
struct tVertex {
  tPos position;
  int32_t value = 0;
  int8_t level = 0;
  uint8_t visibility = 0;
  std::optional<tControl> control;
  uint8_t shapeByte = 0;
};

using tShape = std::vector<tVertex>;

// ---- features -----------------------------------------------------------------------

struct tLink {
  tMasks masks;
  uint8_t kind = 0;
  int32_t first = -1;
  int32_t second = -1;
};

struct tDetailEntry {
  std::vector<int32_t> names;
  int8_t kind = 0;
  int32_t text = 0;
  std::vector<int32_t> items;
  int32_t symbol = 0;
};

struct tPoint {
  tMasks masks;
  std::string label;                          // 0x1
  int32_t symbol = -1;                        // 0x2
  std::vector<tStyle<tPointSymbol>> styles;   // 0x4
  tVertexRecord vertexRecord;                 // 0x8 / 0x10 in a prototype
  tShape shape;                               // 0x8 (any count) / 0x10 (one) in an instance
  int32_t nameId = -1;                        // 0x20
  int32_t number40 = 0;                       // 0x40
  // 0x80
  int32_t descriptionId = 0;
  uint64_t telephone = 0;  // 40 bits
  int32_t streetId = 0;
  int32_t houseNumber = 0;
  int32_t cityId = 0;
  // 0x100
  std::string exitNumber;
  std::string exitText;
  int32_t mile = 0;
  int32_t order = 0;
  std::vector<tDetailEntry> details;
  int32_t oneName = 0;               // 0x200
  std::vector<int32_t> names;        // 0x400
  tLink link;                        // 0x800
  int32_t tideStation = 0;           // 0x2000
  int32_t currentStation = 0;        // 0x4000
  std::vector<int32_t> secondNames;  // 0x1000
};

struct tValue168 {
  int16_t whole = 0;
  uint8_t fraction = 0;
};

struct tNameRecord {
  std::string label;             // 0x1
  int32_t symbol = -1;           // 0x2
  int32_t oneName = 0;           // 0x200
  std::vector<int32_t> names;    // 0x400
};

struct tLine {
  tMasks masks;
  std::string label;                       // 0x1
  int32_t first = 0;                       // 0x2
  std::vector<int32_t> list;               // 0x4
  tValue168 value;                         // 0x8
  std::vector<tStyle<tLineStyle>> styles;  // 0x10
  tVertexRecord vertexRecord;              // 0x20 in a prototype
  tShape shape;                            // 0x20 in an instance
  int32_t number40 = 0;                    // 0x40 (without 0x80)
  std::array<int32_t, 2> pair80{};         // 0x80
  int32_t oneName = 0;                     // 0x100
  std::vector<int32_t> names;              // 0x200
  uint16_t unit = 1;                       // 0x400 in a prototype
  std::vector<int16_t> nameDefinitions;    // 0x800 in a prototype (version 6 on)
  std::vector<tNameRecord> nameRecords;    // 0x800 in an instance
  uint16_t dropped = 0;                    // 0x1000
  // An instance without 0x20: the packed points, the first absolute, then
  // deltas (-32768 .. 32767 each; (0, 0) a break).
  std::vector<tPos> points;
};

struct tArea {
  tMasks masks;
  std::string name;                        // 0x1
  std::vector<tStyle<tAreaStyle>> styles;  // 0x2
  tVertexRecord ringRecord;                // 0x4 in a prototype
  std::vector<tShape> rings;               // 0x4 in an instance
  tValue168 value;                         // 0x8
  int32_t nameId = -1;                     // 0x10
  tLink link;                              // 0x80
};

struct tDefinition {
  uint16_t type = 1;  // 1 point, 2 line, 3 area, 4 sub-block
  std::string major;
  std::string minor;
  int32_t upper = 0;  // 24.8 x 256
  int32_t lower = 0;
  uint16_t layer = 0;
  uint16_t startLayer = 0;
  uint16_t dropped = 0;
  uint8_t passes = 1;
  uint8_t flagsB = 0;
  uint8_t flagsC = 0;  // version 6 on
  std::variant<std::monostate, tPoint, tLine, tArea> prototype;
};

// ---- encoding -----------------------------------------------------------------------

struct tEncoded {
  tBytes bytes;
  std::string error;  // empty when written
  bool Ok() const { return error.empty(); }
};

// A definition item (at most 2048 bytes) for a library of the version.
tEncoded EncodeDefinition(const tDefinition& definition, int32_t version);
// Instance records of the definition's kind. A line's name records are
// written by the prototype masks of the library's definitions.
tEncoded EncodePointInstance(const tPoint& prototype, const tPoint& instance);
tEncoded EncodeLineInstance(const tLine& prototype, const tLine& instance,
                            const std::vector<tDefinition>& definitions);
tEncoded EncodeAreaInstance(const tArea& prototype, const tArea& instance);

}  // namespace ky5::features
