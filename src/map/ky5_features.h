#pragma once
// The feature records of a Ky5 library: feature definitions with their
// prototypes, the point, line and area features, their style lists, links
// and labels.
//
// Field order. Each class reads its fields in the order of its mask bits as
// listed with it below; a prototype stream carries A, B and B's fields, an
// instance stream A's fields (map/ky5_record.h). Style-list entries are
// built fresh for every read and so always carry both masks, even inside an
// instance; other nested records (links, vertex records) follow the record
// they are copied from.
//
// Line instances. Every reader of a line instance (the drawing, the address
// lookup, the searches, tLineFeature::Read) reads one form: 0x1 to 0x10 as
// the prototype; 0x20 a shape whose vertex 0 is a vertex record in instance
// form; 0x80 or else 0x40; 0x100; 0x200; when 0x20 is clear the packed
// points; 0x400 no bytes; 0x800 one name record per name definition of the
// prototype, each record's text going into the label and its name list into
// the names (the last record's stay); 0x1000. tLineInstanceReader is that
// form as a stream, for the drawing; tLineFeature::Read collects it.
//
// Readers, conventions and failure: map/ky5_stream.h. Every count is
// bounded by the bytes left in the record (tKy5Bound, ReadKy5Record).

#include <cstdint>

#include "kernel/position.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_record.h"
#include "map/ky5_shape.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

// ---- texts ----------------------------------------------------------------------

// The texts of the loaded libraries by library number and text number; the
// map database provides them.
class tMapStrings {
 public:
  virtual ~tMapStrings() = default;
  virtual tString GetMapString(int16_t library, int32_t text) const = 0;
};

// ---- styles --------------------------------------------------------------------

// 0x1 uint8 widthMode, 0x2 uint16 width, 0x4 uint16 minWidth, 0x8 uint16
// border, 0x10 uint8 colour, 0x20 uint32 patternBits, 0x40 uint8
// patternLength, 0x80 uint8 kind, 0x100 uint8 patternColour, 0x200 int32
// shapeScale (16.16 pixels per unit).
class tLineStyle : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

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
  // The mask of the prototype read: 0x20 patterned, 0x200 a screen-scaled
  // shape.
  int16_t readMask = 0;

  bool IsPatterned() const { return (readMask & 0x20) != 0; }
  bool IsScaledShape() const { return (readMask & 0x200) != 0; }
};

// 0x1 uint8 visibility, 0x2 uint16 fontSize, 0x4 uint8, 0x8 uint8
// textFlags, 0x10 uint8 textColour, 0x20 uint8 backColour, 0x40 two int16
// symbolOffset, 0x80 two int16 labelOffset, 0x100 uint16 icon (bit 15 added
// in an instance), 0x200 uint8, 0x400 position symbolGroundOffset, 0x800
// position labelGroundOffset, 0x1000 uint8 angleFlags.
class tPointSymbol : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  uint8_t visibility = 0;
  uint16_t fontSize = 0;
  uint8_t byte4 = 0;
  uint8_t textFlags = 0;
  uint8_t textColour = 0;
  uint8_t backColour = 0;
  int16_t symbolOffset[2] = {};
  int16_t labelOffset[2] = {};
  uint16_t icon = 0xFFFF;  // none
  uint8_t byte200 = 0;
  tMercatorPos symbolGroundOffset;
  tMercatorPos labelGroundOffset;
  uint8_t angleFlags = 0;
  // The mask of the prototype read (the placement mask).
  int16_t readMask = 0;
};

// 0x1 uint8 fill colour (255 none), 0x2 tLineStyle border, 0x4 varuint fill
// pattern (-1 none; bit 15 added in an instance), 0x8 int32 shapeScale.
class tAreaStyle : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  uint8_t fill = 255;
  tLineStyle border;
  int32_t pattern = -1;
  int32_t shapeScale = 0;
};

// A style for one display range: 0x1 fixed 24.8 upper limit, 0x2 fixed 24.8
// lower limit, 0x4 uint8 level (the drawing pass; 255 every pass), 0x8 the
// inner style.
template <class Inner>
class tKy5StyleEntry : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  float upper = 0;
  float lower = 0;
  uint8_t level = 0;
  Inner style;
};

extern template class tKy5StyleEntry<tPointSymbol>;
extern template class tKy5StyleEntry<tLineStyle>;
extern template class tKy5StyleEntry<tAreaStyle>;

using tPointStyle = tKy5StyleEntry<tPointSymbol>;
using tLineStyleEntry = tKy5StyleEntry<tLineStyle>;
using tAreaStyleEntry = tKy5StyleEntry<tAreaStyle>;

// A varuint count and that many fresh entries, each read with ReadFrom.
// The count is held in 16 bits for points (0 or less reads none).
tStream& ReadPointStyles(tStream& s, tKy5Array<tPointStyle>& styles);
tStream& ReadLineStyles(tStream& s, tKy5Array<tLineStyleEntry>& styles);
tStream& ReadAreaStyles(tStream& s, tKy5Array<tAreaStyleEntry>& styles);

// ---- links and details -----------------------------------------------------------

// Another object of the library: 0x1 uint8 kind, 0x2 varuint first, 0x4
// varuint second. Kinds of areas: 6 runway, 7 and 8 airspace (first the
// airport record, second the runway or airspace part), 10 a linked table;
// of points: an extra category (kind 5), first its item in sub-list 0.
inline constexpr uint8_t kCategoryLinkKind = 5;
class tFeatureLink : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  uint8_t kind = 0;
  int32_t first = -1;
  int32_t second = -1;
  int16_t readMask = 0;  // of the prototype read
};

// One entry of a point's exit detail: name ids, a kind, a text id, item
// ids and a symbol (bit 15 added in an instance).
struct tPointDetailEntry {
  tIntList names;
  int8_t kind = 0;
  int32_t text = 0;
  tIntList items;
  int32_t symbol = 0;
};

// ---- points -----------------------------------------------------------------------

// Field mask bits of a point, in their stream order: 0x1, 0x2, 0x4, 0x8,
// 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x1000.
class tPointFeature : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  // The label text, built from the name list when empty, and kept.
  tString GetLabel(const tMapStrings& strings);
  // The second name list's texts, built each time.
  tString GetSecondLabel(const tMapStrings& strings) const;

  tString label;                    // 0x1 (also the built label)
  int32_t symbol = -1;              // 0x2: -1 the style's; bit 15 in an instance
  tKy5Array<tPointStyle> styles;    // 0x4 (count held in 16 bits)
  tFeatureShape shape;              // 0x8 many vertices, 0x10 one
  int32_t nameId = -1;              // 0x20: a feature name link
  int32_t number40 = 0;             // 0x40 (an exit: its highway's street, 1-based)
  // 0x80: the value block.
  int32_t descriptionId = 0;
  double telephone = 0;  // a 40-bit number
  int32_t streetId = 0;
  int32_t houseNumber = 0;  // signed
  int32_t cityId = 0;
  // 0x100: the exit detail.
  tString exitNumber;
  tString exitText;
  int32_t mile = 0;
  int32_t order = 0;
  tKy5Array<tPointDetailEntry> details;
  tIntList names;             // 0x200 one, 0x400 a list
  tFeatureLink link;          // 0x800
  int32_t tideStation = 0;    // 0x2000
  int32_t currentStation = 0; // 0x4000
  tIntList secondNames;       // 0x1000
  // The library that holds the feature (set by the block reader).
  int16_t library = -1;
};

// ---- lines ------------------------------------------------------------------------

// The names of a line as one of its name records carries them: the fields
// of the name definition's prototype mask, 0x1 Ky5 text, 0x2 varuint
// symbol, 0x200 one varuint (the name list), 0x400 a name list.
struct tLineNameRecord {
  tString label;
  int32_t symbol = -1;
  tIntList names;
};

tStream& ReadLineNameRecord(tStream& s, int32_t mask, tLineNameRecord& record);

class tLineFeature : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  // The label text, built when empty and kept: the names (through the map
  // texts) joined by blanks when the line has no value, else the value as a
  // whole number, in metres with units 1, else in feet.
  tString GetLabel(const tMapStrings& strings, int32_t units);

  tString label;                         // 0x1
  int32_t first = 0;                     // 0x2
  tIntList list;                         // 0x4
  tKy5Value168 value;                    // 0x8 (none by default)
  tKy5Array<tLineStyleEntry> styles;     // 0x10
  tFeatureShape shape;                   // 0x20 (the unit: 0x400 in a prototype)
  int32_t number40 = 0;                  // 0x40, when 0x80 is clear
  int32_t pair80[2] = {};                // 0x80
  tIntList names;                        // 0x100 one, 0x200 a list
  // 0x800 in a prototype: the definitions (point kinds) whose records carry
  // the line's names; in an instance its name records, one per definition
  // (the drawing labels the line once per record).
  tKy5Array<int16_t> nameDefinitions;
  tKy5Array<tLineNameRecord> nameRecords;
  // The prototype mask of each name definition (ResolveLineNameMasks); -1
  // for one the library does not have.
  tKy5Array<int16_t> nameMasks;
  // The mask of the prototype read (the map query tests 0x400).
  int16_t readMask = 0;
  int16_t library = -1;

 private:
  void ReadPrototype(tStream& s, int32_t mask);
};

// A line instance as a stream, read in parts: the fields before the points,
// the points one by one, then the fields after them. The work feature is a
// copy of the prototype; it receives the fields (and, for a 0x20 instance,
// the shape's count, unit, mask and shape byte, but no arrays).
class tLineInstanceReader {
 public:
  tLineInstanceReader(tStream& s, tLineFeature& work);

  // The fields up to the first point, the point count and the first point.
  // False when the stream failed.
  bool ReadHead();
  int32_t PointCount() const { return count_; }
  // The first point, absolute (in the feature's unit).
  const tMercatorPos& FirstPoint() const { return first_.position; }
  const tShapeVertex& FirstVertex() const { return first_; }
  // The next point's delta (east, north; (0, 0) a break in a packed line),
  // and for a shape its other data; false when none is left or the stream
  // failed.
  bool NextPoint(tShapeVertex& vertex);
  // Reads over the points not taken, then the fields after them (0x800's
  // name records into the work feature: each into nameRecords, its text
  // into the label, its name list into the names). False when the stream
  // failed.
  bool ReadTail();
  // Whether the points are packed (the instance has no 0x20 shape).
  bool IsPacked() const { return packed_; }

 private:
  bool NextPacked(tShapeVertex& vertex);
  void ReadFieldsAfterShape();

  tStream& s_;
  tLineFeature& f_;
  int32_t mask_;
  bool packed_;
  int32_t vertexMask_;  // of the shape (0x20), fixed
  int32_t count_ = 0;
  int32_t taken_ = 0;
  tShapeVertex first_;
  tVertexWalk walk_{0, 0};
  bool afterZero_ = false;
};

// ---- areas ------------------------------------------------------------------------

// 0x1 name, 0x2 style list, 0x4 rings, 0x8 value 16.8, 0x10 varuint name
// id, 0x80 link.
class tAreaFeature : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;

  tString name;
  tKy5Array<tAreaStyleEntry> styles;
  tRingList rings;
  tKy5Value168 value;
  int32_t nameId = -1;
  tFeatureLink link;
  // The low byte of the mask the prototype was read with.
  int16_t readMask = 0;
};

// ---- feature definitions ---------------------------------------------------------

enum class tFeatureType : uint16_t { kPoint = 1, kLine = 2, kArea = 3, kSubBlock = 4 };

// Release routine of a shared prototype (any record class).
void ReleaseKy5Record(void* record);
using tKy5RecordRef = tShared<tKy5Record, &ReleaseKy5Record>;

struct tFeatureDefinition {
  uint16_t type = 0;
  tString major;
  tString minor;
  float upper = 0;
  float lower = 0;
  // Features of the kind are drawn from the starting layer to the layer, in
  // passes 0 .. passes - 1.
  uint16_t layer = 0;
  uint16_t startLayer = 0;
  uint8_t passes = 0;
  // Bit 0: the second presence flag of the kind's category; bit 1: its
  // lines and areas take part in map queries; bit 2: its lines are measured
  // by the nearest-line search.
  uint8_t flagsB = 0;
  // Version 6 on: the category scan's default and hiding bits (0x1 .. 0x20).
  uint8_t flagsC = 0;
  tKy5RecordRef prototype;  // types 1 to 3

  // The prototype of its class, or null.
  const tPointFeature* Point() const;
  const tLineFeature* Line() const;
  const tAreaFeature* Area() const;
  tLineFeature* MutableLine();
};

// A definition item is at most kKy5MostDefinitionBytes (map/ky5_format.h).
tStream& ReadFeatureDefinition(tStream& s, tFeatureDefinition& definition);
// The same bounded by the definition item's end (ReadKy5Record's rule); a
// definition that does not fit keeps no prototype.
bool ReadFeatureDefinitionItem(tStream& s, tFeatureDefinition& definition, int64_t end);

// Gives each line prototype of the library the prototype masks of its name
// definitions (definitions of the same library), which its instances' name
// records are read by. Run once the library's definitions are read.
void ResolveLineNameMasks(tKy5Array<tFeatureDefinition>& definitions);

// ---- the block reader's step -----------------------------------------------------

// A feature of a definition as a block holds it: a copy of the prototype
// with the library number, read from the instance bytes up to end. False
// when the definition has no prototype of that class or the record does not
// fit (the caller skips it).
bool ReadPointInstance(tStream& s, const tFeatureDefinition& definition, int16_t library,
                       int64_t end, tPointFeature& feature);
bool ReadLineInstance(tStream& s, const tFeatureDefinition& definition, int16_t library,
                      int64_t end, tLineFeature& feature);
bool ReadAreaInstance(tStream& s, const tFeatureDefinition& definition, int64_t end,
                      tAreaFeature& feature);

}  // namespace map
