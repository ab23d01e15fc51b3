/*
 * Reads styles, links and point, line and area features from a Ky5 library stream, each laid out
 * by a bit mask: a set bit means the field follows, a clear one leaves the field as it was. A
 * definition is read first and keeps a prototype feature; an instance starts as a copy of that
 * prototype and reads its own fields over it. Line instances go through tLineInstanceReader as
 * head, points and tail, in that order, because the points lie between other fields.
 * ResolveLineNameMasks has to run after the definitions are read and before line instances that
 * carry name records.
 */
#include "map/ky5_features.h"

#include <cmath>

namespace map {

namespace {

// Bit 15 of a symbol, icon or pattern number read in an instance: the number
// is the block-level table's, not the definition-level one.
constexpr int32_t kInstanceNumber = 0x8000;

constexpr double kFeetPerMetre = 3.2808398950131235;

// The fields of a line's name record that carry its names: the text, and
// the name list as one number or as a list.
constexpr int32_t kNameRecordText = 0x1;
// These are bits of a name record's mask, as ReadLineNameRecord tests them. The line's own mask
// has its name bits one place lower, at 0x100 and 0x200.
constexpr int32_t kNameRecordNames = 0x200 | 0x400;

// The least bytes of the list entries in a record (texts and lists empty).
constexpr int64_t kLeastStyleEntryBytes = 8;  // its two masks
// One byte for each of the five fields ReadDetailEntry reads; an empty list still has its count.
constexpr int64_t kLeastDetailEntryBytes = 5;

// The old value goes in through raw, so a read that stores nothing leaves value as it was.
void ReadInt8(tStream& s, int8_t& value) {
  uint8_t raw = static_cast<uint8_t>(value);
  s.ReadByte(raw);
  value = static_cast<int8_t>(raw);
}

// A list of fresh entries, each read with ReadFrom.
template <class Entry>
void ReadEntries(tStream& s, int32_t count, tKy5Array<Entry>& entries) {
  // The least size lets ReadKy5Array turn down an impossible count before it takes heap: 1000
  // entries need at least 8000 bytes left in the file.
  ReadKy5Array(s, count, kLeastStyleEntryBytes, entries,
               [](tStream& in, Entry& entry) { tKy5Record::ReadFrom(in, entry); });
}

// Looks the names up in list order with one space between them, so three names get two spaces. An
// empty list gives an empty string.
tString JoinNames(const tMapStrings& strings, int16_t library, const tIntList& names) {
  tString joined;
  for (int32_t i = 0; i < names.Count(); ++i) {
    if (i > 0) joined.AppendChar(' ');
    joined.Append(strings.GetMapString(library, names[i]));
  }
  return joined;
}

// An entry has no mask: its five fields always follow in this order. The symbol is stored as read,
// and tPointFeature::Read marks it when the entry belongs to an instance.
void ReadDetailEntry(tStream& s, tPointDetailEntry& e) {
  ReadIntList(s, e.names);
  ReadInt8(s, e.kind);
  s.ReadVarUInt(e.text);
  ReadIntList(s, e.items);
  s.ReadVarUInt(e.symbol);
}

}  // namespace

// ---- styles --------------------------------------------------------------------

void tLineStyle::Read(tStream& s, int32_t mask) {
  // Only a record that is not fixed stores its mask, cut to 16 bits; a fixed one keeps the mask it
  // already had.
  if (!IsFixed()) readMask = static_cast<int16_t>(mask);
  if (mask & 0x1) s.ReadByte(widthMode);
  if (mask & 0x2) s.ReadWord(width);
  if (mask & 0x4) s.ReadWord(minWidth);
  if (mask & 0x8) s.ReadWord(border);
  if (mask & 0x10) s.ReadByte(colour);
  if (mask & 0x20) {
    // The stream reads signed integers, so the unsigned pattern goes through a signed copy and
    // back with its bits unchanged.
    int32_t bits = static_cast<int32_t>(patternBits);
    s.ReadInt(bits);
    patternBits = static_cast<uint32_t>(bits);
  }
  if (mask & 0x40) s.ReadByte(patternLength);
  if (mask & 0x80) s.ReadByte(kind);
  if (mask & 0x100) s.ReadByte(patternColour);
  if (mask & 0x200) s.ReadInt(shapeScale);
}

void tPointSymbol::Read(tStream& s, int32_t mask) {
  // A fixed record is an instance's. Its icon number then belongs to the block-level table and has
  // to be marked as such.
  const bool instance = IsFixed();
  if (!instance) readMask = static_cast<int16_t>(mask);
  if (mask & 0x1) s.ReadByte(visibility);
  if (mask & 0x2) s.ReadWord(fontSize);
  if (mask & 0x4) s.ReadByte(byte4);
  if (mask & 0x8) s.ReadByte(textFlags);
  if (mask & 0x10) s.ReadByte(textColour);
  if (mask & 0x20) s.ReadByte(backColour);
  if (mask & 0x40) s.ReadShort(symbolOffset[0]).ReadShort(symbolOffset[1]);
  if (mask & 0x80) s.ReadShort(labelOffset[0]).ReadShort(labelOffset[1]);
  if (mask & 0x100) {
    s.ReadWord(icon);
    // Icon 5 read in an instance becomes 0x8005, while in a prototype it stays 5. An instance
    // without bit 0x100 keeps the unmarked number and so still points to the definition-level
    // table.
    if (instance) icon |= kInstanceNumber;
  }
  if (mask & 0x200) s.ReadByte(byte200);
  if (mask & 0x400) ReadKy5Position(s, symbolGroundOffset);
  if (mask & 0x800) ReadKy5Position(s, labelGroundOffset);
  if (mask & 0x1000) s.ReadByte(angleFlags);
}

void tAreaStyle::Read(tStream& s, int32_t mask) {
  const bool instance = IsFixed();
  if (mask & 0x1) s.ReadByte(fill);
  if (mask & 0x2) ReadFrom(s, border);
  if (mask & 0x4) {
    s.ReadVarUInt(pattern);
    if (instance) pattern |= kInstanceNumber;
  }
  if (mask & 0x8) s.ReadInt(shapeScale);
}

template <class Inner>
void tKy5StyleEntry<Inner>::Read(tStream& s, int32_t mask) {
  if (mask & 0x1) ReadKy5Fixed248(s, upper);
  if (mask & 0x2) ReadKy5Fixed248(s, lower);
  if (mask & 0x4) s.ReadByte(level);
  // The style is a record with a mask of its own, the second of the two masks that
  // kLeastStyleEntryBytes counts.
  if (mask & 0x8) ReadFrom(s, style);
}

// The body of Read is in this source file, so the three kinds of entry are instantiated here for
// the code that uses them elsewhere.
template class tKy5StyleEntry<tPointSymbol>;
template class tKy5StyleEntry<tLineStyle>;
template class tKy5StyleEntry<tAreaStyle>;

tStream& ReadPointStyles(tStream& s, tKy5Array<tPointStyle>& styles) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  if (!Ky5ShortCount(s, n)) return s;
  // A negative count is taken as 0 and empties the list. Passed on as it is, it would fail the
  // stream, as it does for the line and area styles below.
  ReadEntries(s, n < 0 ? 0 : n, styles);
  return s;
}

tStream& ReadLineStyles(tStream& s, tKy5Array<tLineStyleEntry>& styles) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  ReadEntries(s, n, styles);
  return s;
}

tStream& ReadAreaStyles(tStream& s, tKy5Array<tAreaStyleEntry>& styles) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  ReadEntries(s, n, styles);
  return s;
}

// ---- links --------------------------------------------------------------------------

void tFeatureLink::Read(tStream& s, int32_t mask) {
  if (!IsFixed()) readMask = static_cast<int16_t>(mask);
  if (mask & 0x1) s.ReadByte(kind);
  if (mask & 0x2) s.ReadVarUInt(first);
  if (mask & 0x4) s.ReadVarUInt(second);
}

// ---- points -----------------------------------------------------------------------

void tPointFeature::Read(tStream& s, int32_t mask) {
  const bool instance = IsFixed();
  if (mask & 0x1) ReadKy5String(s, label);
  if (mask & 0x2) {
    s.ReadVarUInt(symbol);
    if (instance) symbol |= kInstanceNumber;
  }
  if (mask & 0x4) ReadPointStyles(s, styles);
  if (mask & 0x8) ReadFeatureShape(s, shape);
  if (mask & 0x10) {
    // An instance's vertices are read by the vertex mask its prototype stored. The prototype
    // itself holds one vertex record, of which only the unit and the mask are kept.
    if (instance) {
      ReadShapeVertices(s, shape.vertexMask, shape, false);
    } else {
      tVertexRecord record;
      ReadFrom(s, record);
      shape.unit = record.unit;
      shape.vertexMask = record.StoredMask();
    }
  }
  if (mask & 0x20) s.ReadVarUInt(nameId);
  if (mask & 0x40) s.ReadVarUInt(number40);
  if (mask & 0x80) {
    s.ReadVarUInt(descriptionId);
    ReadKy5Number40(s, telephone);
    s.ReadVarUInt(streetId).ReadVarInt(houseNumber).ReadVarUInt(cityId);
  }
  if (mask & 0x100) {
    ReadKy5String(s, exitNumber);
    ReadKy5String(s, exitText);
    int32_t n = 0;
    s.ReadVarUInt(mile).ReadVarUInt(order).ReadVarUInt(n);
    ReadKy5Array(s, n, kLeastDetailEntryBytes, details, ReadDetailEntry);
    if (instance) {
      // This stays inside the 0x100 branch: an instance without details of its own keeps the
      // prototype's, whose symbols are definition-level numbers and must not be marked.
      for (int32_t i = 0; i < details.Count(); ++i) details[i].symbol |= kInstanceNumber;
    }
  }
  if (mask & 0x200) {
    int32_t one = 0;
    s.ReadVarUInt(one);
    // A single name is stored as a list too, so GetLabel has just one form to handle.
    SetSingleNumber(s, names, one);
  }
  if (mask & 0x400) ReadIntList(s, names);
  if (mask & 0x800) ReadFrom(s, link);
  if (mask & 0x2000) s.ReadVarUInt(tideStation);
  if (mask & 0x4000) s.ReadVarUInt(currentStation);
  // Bit 0x1000 is read after 0x2000 and 0x4000. This is the order in the file, and sorting the
  // tests by bit would misread all three fields.
  if (mask & 0x1000) ReadIntList(s, secondNames);
}

// Text read from the file wins over the name list. Joined names are kept in label, so later calls
// skip the look-up; GetSecondLabel joins its names anew on each call.
tString tPointFeature::GetLabel(const tMapStrings& strings) {
  if (label.IsEmpty()) label = JoinNames(strings, library, names);
  return label;
}

tString tPointFeature::GetSecondLabel(const tMapStrings& strings) const {
  return JoinNames(strings, library, secondNames);
}

// ---- lines ------------------------------------------------------------------------

tStream& ReadLineNameRecord(tStream& s, int32_t mask, tLineNameRecord& r) {
  if (mask & 0x1) ReadKy5String(s, r.label);
  // Stands for a record without a symbol. The label and names need no reset, as ReadTail reads
  // into the fresh elements of a new array.
  r.symbol = -1;
  if (mask & 0x2) s.ReadVarUInt(r.symbol);
  if (mask & 0x200) {
    int32_t one = 0;
    s.ReadVarUInt(one);
    SetSingleNumber(s, r.names, one);
  }
  if (mask & 0x400) ReadIntList(s, r.names);
  return s;
}

// The prototype's layout differs from an instance's: 0x20 brings a shape description without the
// line's points, 0x400 is read only here, and 0x800 brings the numbers of the name definitions
// where an instance has the records themselves.
void tLineFeature::ReadPrototype(tStream& s, int32_t mask) {
  readMask = static_cast<int16_t>(mask);
  if (mask & 0x1) ReadKy5String(s, label);
  if (mask & 0x2) s.ReadVarUInt(first);
  if (mask & 0x4) ReadIntList(s, list);
  if (mask & 0x8) ReadKy5Value168(s, value);
  if (mask & 0x10) ReadLineStyles(s, styles);
  if (mask & 0x20) ReadFeatureShape(s, shape);
  // Bit 0x80 takes precedence: a mask with both 0x80 and 0x40 has two numbers here, not three.
  // ReadFieldsAfterShape keeps the same rule.
  if (mask & 0x80) {
    s.ReadVarUInt(pair80[0]).ReadVarUInt(pair80[1]);
  } else if (mask & 0x40) {
    s.ReadVarUInt(number40);
  }
  if (mask & 0x100) {
    int32_t one = 0;
    s.ReadVarUInt(one);
    SetSingleNumber(s, names, one);
  }
  if (mask & 0x200) ReadIntList(s, names);
  if (mask & 0x400) s.ReadWord(shape.unit);
  if (mask & 0x800) {
    // Name definitions came with version 6; an older library's line cannot
    // name its definitions' records.
    if (s.Version() < 6) {
      Ky5Fail(s);
      return;
    }
    int32_t n = 0;
    s.ReadVarUInt(n);
    ReadKy5Array(s, n, 1, nameDefinitions, [](tStream& in, int16_t& d) {
      int32_t number = 0;
      in.ReadVarUInt(number);
      // The number is cut to 16 bits: 40000 becomes -25536, which ResolveLineNameMasks treats as a
      // definition that does not exist.
      d = static_cast<int16_t>(number);
    });
  } else {
    nameDefinitions.SetEmpty();
  }
  if (mask & 0x1000) {
    // The value is not used, but it has to be read to move the stream past it.
    uint16_t dropped = 0;
    s.ReadWord(dropped);
  }
}

void tLineFeature::Read(tStream& s, int32_t mask) {
  if (!IsFixed()) {
    ReadPrototype(s, mask);
    return;
  }
  // The reader writes the fields straight into this feature. Its steps must run as head, points,
  // tail, since each starts where the one before left the stream.
  tLineInstanceReader reader(s, *this);
  if (!reader.ReadHead()) return;
  const int32_t count = reader.PointCount();
  // The points go into the shape: positions only for a packed line.
  int32_t vertexMask = shape.vertexMask | kKy5Fixed;
  if (reader.IsPacked()) vertexMask = kVertexPosition | kKy5Fixed;
  if (!AllocateShapeArrays(s, vertexMask, count, shape)) return;
  shape.count = count;
  shape.vertexMask = static_cast<int16_t>(vertexMask);
  // ReadHead has already taken vertex 0, so NextPoint starts at vertex 1. With a count of 4, the
  // loop stores vertices 1 to 3.
  if (count > 0) StoreShapeVertex(shape, 0, reader.FirstVertex());
  tShapeVertex v;
  for (int32_t i = 1; reader.NextPoint(v); ++i) StoreShapeVertex(shape, i, v);
  reader.ReadTail();
}

// Text comes first, then the names if the line has no value, then the value as a number. The
// result is kept in label, so a later call returns the same text even with other units.
tString tLineFeature::GetLabel(const tMapStrings& strings, int32_t units) {
  if (!label.IsEmpty()) return label;
  if (value.whole == kKy5NoValue) {
    label = JoinNames(strings, library, names);
  } else if (units == 1) {
    // A fraction of 128 or more rounds up: 100 with 128 gives 101, 100 with 127 gives 100.
    label = tString::FromInt(value.whole + (value.fraction >= 128 ? 1 : 0));
  } else {
    // Any other units value gives feet, rounded to the nearest: a value of 100 is 328.08 feet and
    // becomes 328.
    label = tString::FromInt(static_cast<int32_t>(std::lround(value.Value() * kFeetPerMetre)));
  }
  return label;
}

// ---- line instances as a stream -------------------------------------------------

tLineInstanceReader::tLineInstanceReader(tStream& s, tLineFeature& work)
    : s_(s),
      f_(work),
      mask_(work.InstanceFields()),
      packed_(!(mask_ & 0x20)),
      vertexMask_(work.shape.vertexMask | kKy5Fixed) {}

// There are two layouts. With bit 0x20 the points follow the styles and the remaining fields come
// after them; without it the line is packed, and those fields come before the count and the
// points. Either way the stream is left at point 1. After false the caller must not ask for
// points.
bool tLineInstanceReader::ReadHead() {
  const int32_t m = mask_;
  if (m & 0x1) ReadKy5String(s_, f_.label);
  if (m & 0x2) s_.ReadVarUInt(f_.first);
  if (m & 0x4) ReadIntList(s_, f_.list);
  if (m & 0x8) ReadKy5Value168(s_, f_.value);
  if (m & 0x10) ReadLineStyles(s_, f_.styles);
  if (!packed_) {
    s_.ReadVarUInt(count_);
    // The count is checked against what the file can hold before tLineFeature::Read allocates
    // arrays of that size.
    if (!Ky5FitsVertices(s_, count_)) return false;
    const int32_t vertexMask = vertexMask_;
    f_.shape.count = count_;
    walk_ = tVertexWalk(vertexMask, count_);
    if (count_ > 0) {
      // Vertex 0 in record form: its mask may give the instance a unit.
      tVertexRecord record;
      record.ReadInstance(s_, vertexMask);
      first_.position = record.position;
      first_.value = record.value;
      first_.level = record.level;
      first_.visibility = record.visibility;
      first_.hasControl = record.hasControl;
      first_.control = record.control;
      first_.shapeByte = record.shapeByte;
      if (vertexMask & kVertexUnit) f_.shape.unit = record.unit;
      if (vertexMask & kVertexShapeByte) f_.shape.shapeByte = record.shapeByte;
      // Vertex 0 was read outside the walk, so the walk is told to go on at index 1 with that
      // vertex's value and control run, which it has not seen.
      walk_.Resume(1, record.value, record.hasControl ? record.control.run : 0);
    }
    taken_ = count_ > 0 ? 1 : 0;
    return !Ky5Failed(s_);
  }
  ReadFieldsAfterShape();
  s_.ReadVarUInt(count_);
  // A delta is at least one byte.
  if (!Ky5Fits(s_, count_, 1)) return false;
  f_.shape.count = count_;
  // An empty packed line has no start position in the file, so nothing may be read for it.
  if (count_ > 0) ReadKy5Position(s_, first_.position);
  taken_ = count_ > 0 ? 1 : 0;
  return !Ky5Failed(s_);
}

// Called once per line: by ReadHead for a packed line, by ReadTail otherwise.
void tLineInstanceReader::ReadFieldsAfterShape() {
  const int32_t m = mask_;
  if (m & 0x80) {
    s_.ReadVarUInt(f_.pair80[0]).ReadVarUInt(f_.pair80[1]);
  } else if (m & 0x40) {
    s_.ReadVarUInt(f_.number40);
  }
  if (m & 0x100) {
    int32_t one = 0;
    s_.ReadVarUInt(one);
    SetSingleNumber(s_, f_.names, one);
  }
  if (m & 0x200) ReadIntList(s_, f_.names);
}

// False means either the end of the points or a failed stream; Ky5Failed tells which, as ReadTail
// does.
bool tLineInstanceReader::NextPoint(tShapeVertex& v) {
  if (taken_ >= count_) return false;
  ++taken_;
  if (!(packed_ ? NextPacked(v) : walk_.Next(s_, v))) {
    // A failed stream ends the points.
    taken_ = count_;
    return false;
  }
  // Each vertex overwrites the byte, so after the walk the shape holds the last vertex's.
  if (!packed_ && (vertexMask_ & kVertexShapeByte)) f_.shape.shapeByte = v.shapeByte;
  return true;
}

bool tLineInstanceReader::NextPacked(tShapeVertex& v) {
  int16_t east = 0;
  int16_t north = 0;
  // A step of 0, 0 is still returned as a point, but it also switches the next step, and only that
  // one unless it is zero too, to two full shorts.
  if (afterZero_) {
    s_.ReadShort(east).ReadShort(north);
  } else {
    uint8_t b = 0;
    s_.ReadByte(b);
    // As nibbles 0x88 would be the step -8, -8; that pair is given up to announce two compact
    // shorts for steps too large for nibbles.
    if (b == 0x88) {
      s_.ReadCompactShort(east).ReadCompactShort(north);
    } else {
      // Two signed nibbles: east low, north high.
      east = static_cast<int16_t>(static_cast<int8_t>(static_cast<uint8_t>(b << 4)) >> 4);
      // The arithmetic shift keeps the sign: 0x3F gives east -1 from the low nibble F and north 3
      // from the high one.
      north = static_cast<int16_t>(static_cast<int8_t>(b) >> 4);
    }
  }
  afterZero_ = east == 0 && north == 0;
  v = tShapeVertex{};
  // This is the step from the point before, not a place on the map. Only the first vertex of a
  // packed line has its full position.
  v.position = {north, east};
  return !Ky5Failed(s_);
}

bool tLineInstanceReader::ReadTail() {
  tShapeVertex rest;
  // Points the caller did not take are read and dropped, because the tail can only be found by
  // passing over them.
  while (NextPoint(rest)) {
  }
  if (Ky5Failed(s_)) return false;
  if (!packed_) ReadFieldsAfterShape();
  const int32_t m = mask_;
  if (m & 0x800) {
    // The prototype's masks say what each name record holds.
    const int32_t n = f_.nameDefinitions.Count();
    // The counts differ when ResolveLineNameMasks has not run or had no heap for the masks. The
    // records cannot be measured without them, so the line fails.
    if (f_.nameMasks.Count() != n) {
      Ky5Fail(s_);
      return false;
    }
    const tKy5Array<int16_t>& masks = f_.nameMasks;
    int32_t i = 0;
    // The least size is 0 because a record with mask 0 takes no bytes. The count comes from the
    // prototype, not from the instance.
    ReadKy5Array(s_, n, 0, f_.nameRecords, [&](tStream& in, tLineNameRecord& r) {
      const int16_t recordMask = masks[i++];
      // A definition the library does not have: its record's length is unknown.
      if (recordMask < 0) {
        Ky5Fail(in);
        return;
      }
      ReadLineNameRecord(in, recordMask, r);
      // The record's names are the line's: its label and name list, so a
      // line named only by its records has a label to draw and to answer
      // a query with.
      if (recordMask & kNameRecordText) f_.label = r.label;
      // Where several records carry names, the last one wins; the same goes for the label, which
      // also replaces one read in the head.
      if (recordMask & kNameRecordNames) f_.names = r.names;
    });
  } else {
    // Only this copy's counts become 0. The blocks shared with the prototype are untouched.
    f_.nameDefinitions.SetEmpty();
    f_.nameRecords.SetEmpty();
  }
  if (m & 0x1000) {
    uint16_t dropped = 0;
    s_.ReadWord(dropped);
  }
  return !Ky5Failed(s_);
}

// ---- areas ------------------------------------------------------------------------

void tAreaFeature::Read(tStream& s, int32_t mask) {
  // The low eight bits hold every bit tested below, the highest being 0x80.
  if (!IsFixed()) readMask = static_cast<int16_t>(mask & 0xFF);
  if (mask & 0x1) ReadKy5String(s, name);
  if (mask & 0x2) ReadAreaStyles(s, styles);
  if (mask & 0x4) ReadRingList(s, rings);
  if (mask & 0x8) ReadKy5Value168(s, value);
  if (mask & 0x10) s.ReadVarUInt(nameId);
  if (mask & 0x80) ReadFrom(s, link);
}

// ---- feature definitions ---------------------------------------------------------

void ReleaseKy5Record(void* record) {
  // The record may be a point, a line or an area, so it is deleted through the common base type.
  DeletePolymorphic<tKy5Record>(record);
}

// The type decides the cast, so type and prototype must be set together, as ReadFeatureDefinition
// does. Null for another type or when there is no prototype.
const tPointFeature* tFeatureDefinition::Point() const {
  return type == 1 ? static_cast<const tPointFeature*>(prototype.Get()) : nullptr;
}

const tLineFeature* tFeatureDefinition::Line() const {
  return type == 2 ? static_cast<const tLineFeature*>(prototype.Get()) : nullptr;
}

const tAreaFeature* tFeatureDefinition::Area() const {
  return type == 3 ? static_cast<const tAreaFeature*>(prototype.Get()) : nullptr;
}

tLineFeature* tFeatureDefinition::MutableLine() {
  return type == 2 ? static_cast<tLineFeature*>(prototype.Get()) : nullptr;
}

namespace {

// Returns null with the stream failed when the heap has no room.
template <class Feature>
tKy5Record* NewPrototype(tStream& s) {
  Feature* feature = HeapNew<Feature>();
  if (!feature) Ky5Fail(s);
  return feature;
}

}  // namespace

tStream& ReadFeatureDefinition(tStream& s, tFeatureDefinition& d) {
  uint16_t dropped = 0;
  s.ReadWord(d.type);
  ReadKy5String(s, d.major);
  ReadKy5String(s, d.minor);
  ReadKy5Fixed248(s, d.upper);
  ReadKy5Fixed248(s, d.lower);
  s.ReadWord(d.layer)
      .ReadWord(d.startLayer)
      .ReadWord(dropped)
      .ReadByte(d.passes)
      .ReadByte(d.flagsB);
  // Libraries before version 6 do not have this byte, so it is set to 0 for them.
  d.flagsC = 0;
  if (s.Version() >= 6) s.ReadByte(d.flagsC);
  tKy5Record* prototype = nullptr;
  switch (d.type) {
    case 1:
      prototype = NewPrototype<tPointFeature>(s);
      break;
    case 2:
      prototype = NewPrototype<tLineFeature>(s);
      break;
    case 3:
      prototype = NewPrototype<tAreaFeature>(s);
      break;
    default:
      // The old prototype has to go: ResolveLineNameMasks looks at the pointer without checking
      // the type.
      d.prototype.Reset();
      return s;
  }
  if (!prototype) return s;
  // The definition owns the prototype before it is read, so a failed read does not leak it.
  d.prototype.Assign(prototype);
  tKy5Record::ReadFrom(s, *prototype);
  return s;
}

bool ReadFeatureDefinitionItem(tStream& s, tFeatureDefinition& definition, int64_t end) {
  tKy5Bound bound(s, end);
  ReadFeatureDefinition(s, definition);
  if (bound.Finish()) return true;
  // A prototype read only in part must not serve as one: without it the
  // block readers skip the kind's features.
  definition.prototype.Reset();
  return false;
}

// Runs over the complete list because a line may name a definition that comes after it. Each name
// gets the instance mask of the definition's prototype, 0 if that has no prototype, or -1 if the
// number is out of range: with 10 definitions, number 12 gives -1, and ReadTail then fails the
// stream.
void ResolveLineNameMasks(tKy5Array<tFeatureDefinition>& definitions) {
  for (int32_t k = 0; k < definitions.Count(); ++k) {
    tLineFeature* line = definitions[k].MutableLine();
    if (!line) continue;
    const int32_t n = line->nameDefinitions.Count();
    if (n == 0) {
      line->nameMasks.SetEmpty();
      continue;
    }
    if (!line->nameMasks.Allocate(n)) {
      // Without the masks the line's instances with name records fail.
      line->nameMasks.Reset();
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t d = line->nameDefinitions[i];
      int16_t mask = -1;
      if (d >= 0 && d < definitions.Count()) {
        const tKy5Record* prototype = definitions[d].prototype.Get();
        mask = prototype ? static_cast<int16_t>(prototype->InstanceFields()) : 0;
      }
      line->nameMasks[i] = mask;
    }
  }
}

// ---- the block reader's step -----------------------------------------------------

bool ReadPointInstance(tStream& s, const tFeatureDefinition& definition, int16_t library,
                       int64_t end, tPointFeature& feature) {
  const tPointFeature* prototype = definition.Point();
  // For a definition of another kind, or one whose prototype was dropped, nothing is read from the
  // stream and feature stays as it was.
  if (!prototype) return false;
  feature = *prototype;
  // Set after the copy, which would overwrite it; the label look-ups need it to find the names.
  feature.library = library;
  return ReadKy5Record(s, feature, end);
}

bool ReadLineInstance(tStream& s, const tFeatureDefinition& definition, int16_t library,
                      int64_t end, tLineFeature& feature) {
  const tLineFeature* prototype = definition.Line();
  if (!prototype) return false;
  // The copy also brings the name masks, so ResolveLineNameMasks must have filled the prototype's
  // by now.
  feature = *prototype;
  feature.library = library;
  return ReadKy5Record(s, feature, end);
}

bool ReadAreaInstance(tStream& s, const tFeatureDefinition& definition, int64_t end,
                      tAreaFeature& feature) {
  const tAreaFeature* prototype = definition.Area();
  if (!prototype) return false;
  // Replaces whatever an earlier read left in feature. Unlike points and lines, an area is given
  // no library number here.
  feature = *prototype;
  return ReadKy5Record(s, feature, end);
}

}  // namespace map
