/*
 * Encodes one feature record at a time into bytes: a definition with its prototype, or an instance
 * of a point, line or area. A public function makes its own tEncoder, which appends the fields in
 * stored order to one output and keeps the first error. The mask passed down decides which fields
 * are written: a prototype's present mask for the prototype itself, and its instance mask for
 * instances, whose own top-level masks are not looked at. A failure does not stop the writing, so
 * later steps still run on the bad input, but Result then hands out the error without bytes.
 */
#include "ky5_features.h"

namespace ky5::features {

namespace {

// Applies to the whole definition item, names and fixed fields included; exactly 2048 bytes still
// passes.
constexpr size_t kMostDefinitionBytes = 2048;
// The first length refused, so the longest text has 19999 bytes. Bytes are counted, not
// characters.
constexpr int32_t kLongText = 20000;

// Control stores p[2] to p[5] for these kinds.
bool IsStreetKind(uint8_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 8;
}
// Control stores p[0] and p[1] for these kinds; 0 and 9 to 15 carry no parameters.
bool IsStartKind(uint8_t kind) {
  return kind >= 4 && kind <= 7;
}

class tEncoder {
 public:
  // The version matters in Definition and LinePrototype alone, so the instance functions use the
  // default.
  explicit tEncoder(int32_t version = 8) : version_(version) {}

  // When an error is set, bytes stays empty, so a partly written record is not handed out.
  tEncoded Result() {
    tEncoded e;
    e.error = error_;
    if (e.Ok()) e.bytes = o_.Data();
    return e;
  }

  void Definition(const tDefinition& d);
  void PointPrototype(const tPoint& p);
  void PointInstance(const tPoint& proto, const tPoint& p);
  void LinePrototype(const tLine& l);
  void LineInstance(const tLine& proto, const tLine& l, const std::vector<tDefinition>& defs);
  void AreaPrototype(const tArea& a);
  void AreaInstance(const tArea& proto, const tArea& a);

 private:
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }
  void Text(const std::string& text) {
    if (text.size() >= static_cast<size_t>(kLongText)) Fail("a text of 20000 bytes or more");
    o_.Text(text);
  }
  void Masks(const tMasks& m) {
    o_.I32(m.instance);
    o_.I32(m.present);
  }
  // VarUInt stores a negative number as 29 one bits, so -1 can stand in a list.
  void IntList(const std::vector<int32_t>& list) {
    o_.VarUInt(static_cast<int32_t>(list.size()));
    for (int32_t n : list) o_.VarUInt(n);
  }
  // With the fraction first, the three bytes form one little-endian number times 256: whole 1 and
  // fraction 0x80 give 80 01 00, which is 0x180 or 1.5.
  void Value168(const tValue168& v) {
    o_.U8(v.fraction);
    o_.U16(static_cast<uint16_t>(v.whole));
  }
  // CompactShort keeps the low 16 bits, so without the range check 40000 would be stored as
  // 0x9C40, the same bits as -25536.
  void Delta(int32_t v) {
    if (v < -32768 || v > 32767) Fail("a delta outside 16 bits");
    o_.CompactShort(v);
  }

  void LineStyle(const tLineStyle& st, int32_t mask);
  void PointSymbol(const tPointSymbol& st, int32_t mask);
  void AreaStyle(const tAreaStyle& st, int32_t mask);
  template <class Inner, class Write>
  void Styles(const std::vector<tStyle<Inner>>& styles, Write inner);
  void Link(const tLink& l, int32_t mask);
  // A nested record in an instance: instance form when the prototype read
  // it, else prototype form.
  template <class T, class Write>
  void Nested(bool protoRead, const T& proto, const T& value, Write write) {
    if (protoRead) {
      // No masks are written here; the prototype's nested record supplies the mask, so the value's
      // own masks have no effect.
      write(value, proto.masks.instance);
    } else {
      // The masks must precede the fields, as they tell a reader which ones follow.
      Masks(value.masks);
      write(value, value.masks.present);
    }
  }
  void Control(const tControl& c);
  void VertexRecord(const tVertexRecord& v, int32_t mask);
  // The vertices of an instance shape from vertex `from` on (vertex 0 in its
  // shape form when from is 0), by the run rule.
  void Vertices(const tShape& shape, int32_t mask, size_t from, int32_t run);
  int32_t InstanceVertexMask(const tVertexRecord& record);
  void Details(const std::vector<tDetailEntry>& details);
  void PointFields(const tPoint* proto, const tPoint& p, int32_t mask);
  void NameRecord(const tNameRecord& r, int32_t mask);
  void Packed(const std::vector<tPos>& points);

  int32_t version_;
  tOut o_;
  std::string error_;
};

// ---- styles ----------------------------------------------------------------------

void tEncoder::LineStyle(const tLineStyle& st, int32_t m) {
  // The caller has already written the style's masks; this adds the fields of the given mask from
  // the lowest bit up.
  if (m & 0x1) o_.U8(st.widthMode);
  if (m & 0x2) o_.U16(st.width);
  if (m & 0x4) o_.U16(st.minWidth);
  if (m & 0x8) o_.U16(st.border);
  if (m & 0x10) o_.U8(st.colour);
  if (m & 0x20) o_.I32(static_cast<int32_t>(st.patternBits));
  if (m & 0x40) o_.U8(st.patternLength);
  if (m & 0x80) o_.U8(st.kind);
  if (m & 0x100) o_.U8(st.patternColour);
  if (m & 0x200) o_.I32(st.shapeScale);
}

void tEncoder::PointSymbol(const tPointSymbol& st, int32_t m) {
  if (m & 0x1) o_.U8(st.visibility);
  if (m & 0x2) o_.U16(st.fontSize);
  if (m & 0x4) o_.U8(st.byte4);
  if (m & 0x8) o_.U8(st.textFlags);
  if (m & 0x10) o_.U8(st.textColour);
  if (m & 0x20) o_.U8(st.backColour);
  if (m & 0x40) {
    // Negative offsets go out in two's complement, so -2 becomes FE FF.
    o_.U16(static_cast<uint16_t>(st.symbolOffset[0]));
    o_.U16(static_cast<uint16_t>(st.symbolOffset[1]));
  }
  if (m & 0x80) {
    o_.U16(static_cast<uint16_t>(st.labelOffset[0]));
    o_.U16(static_cast<uint16_t>(st.labelOffset[1]));
  }
  if (m & 0x100) o_.U16(st.icon);
  if (m & 0x200) o_.U8(st.byte200);
  if (m & 0x400) o_.Pos(st.symbolGroundOffset);
  if (m & 0x800) o_.Pos(st.labelGroundOffset);
  if (m & 0x1000) o_.U8(st.angleFlags);
}

void tEncoder::AreaStyle(const tAreaStyle& st, int32_t m) {
  if (m & 0x1) o_.U8(st.fill);
  // The border is a nested record with masks of its own, written in prototype form even when the
  // area style belongs to an instance.
  if (m & 0x2) {
    Masks(st.border.masks);
    LineStyle(st.border, st.border.masks.present);
  }
  // The default -1 becomes the four-byte form with all 29 value bits set.
  if (m & 0x4) o_.VarUInt(st.pattern);
  if (m & 0x8) o_.I32(st.shapeScale);
}

template <class Inner, class Write>
void tEncoder::Styles(const std::vector<tStyle<Inner>>& styles, Write inner) {
  o_.VarUInt(static_cast<int32_t>(styles.size()));
  for (const tStyle<Inner>& e : styles) {
    // Every entry is read fresh: both masks, and its inner style's too.
    Masks(e.masks);
    // The entry's instance mask is stored but selects nothing here.
    const int32_t m = e.masks.present;
    if (m & 0x1) o_.I32(e.upper);
    if (m & 0x2) o_.I32(e.lower);
    if (m & 0x4) o_.U8(e.level);
    if (m & 0x8) {
      Masks(e.style.masks);
      inner(e.style, e.style.masks.present);
    }
  }
}

void tEncoder::Link(const tLink& l, int32_t m) {
  if (m & 0x1) o_.U8(l.kind);
  if (m & 0x2) o_.VarUInt(l.first);
  if (m & 0x4) o_.VarUInt(l.second);
}

// ---- geometry -----------------------------------------------------------------------

void tEncoder::Control(const tControl& c) {
  // The first byte holds the kind in its high half and the run in its low half. A low half of 15
  // announces a second byte with the full run, so run 15 needs it too: kind 2 with run 5 is 25,
  // with run 15 it is 2F 0F and with run 20 it is 2F 14. A kind above 15 would not fit its four
  // bits.
  if (c.kind > 15) Fail("a segment control kind above 15");
  o_.U8(static_cast<uint32_t>(c.kind) << 4 | (c.run >= 15 ? 15 : c.run));
  if (c.run >= 15) o_.U8(c.run);
  if (IsStreetKind(c.kind)) {
    for (int i = 2; i < 6; ++i) o_.VarInt(c.p[i]);
  } else if (IsStartKind(c.kind)) {
    o_.VarInt(c.p[0]);
    o_.VarInt(c.p[1]);
  }
}

void tEncoder::VertexRecord(const tVertexRecord& v, int32_t m) {
  // Prototype form: the position is absolute, and the control is written whenever bit 0x20 is set,
  // without the run rule that Vertices applies.
  if (m & 0x1) o_.Pos(v.position);
  if (m & 0x2) o_.I32(v.value);
  if (m & 0x4) o_.U8(static_cast<uint8_t>(v.level));
  if (m & 0x8) o_.U8(v.visibility);
  if (m & 0x10) o_.U16(v.unit);
  if (m & 0x20) Control(v.control);
  if (m & 0x40) o_.U8(v.shapeByte);
}

int32_t tEncoder::InstanceVertexMask(const tVertexRecord& record) {
  // Bits 15 and up are dropped. Bit 0x10 is an error because a tVertex has no unit to write for
  // it.
  const int32_t mask = record.masks.instance & 0x7FFF;
  if (mask & 0x10) Fail("a unit (0x10) in an instance vertex mask");
  return mask;
}

// With from at 0 the run passed in has no effect, because vertex 0 is due a control of its own,
// which sets the run. With from at 1 the caller must pass the run of vertex 0's control.
void tEncoder::Vertices(const tShape& shape, int32_t mask, size_t from, int32_t run) {
  const size_t n = shape.size();
  for (size_t i = from; i < n; ++i) {
    const tVertex& v = shape[i];
    if (i == 0) {
      // Vertex 0 is written even if bit 0x1 is clear. LineInstance, which writes vertex 0 itself,
      // does obey that bit.
      o_.Pos(v.position);
      if (mask & 0x2) o_.I32(v.value);
    } else {
      Delta(v.position.easting);
      Delta(v.position.northing);
      if (mask & 0x2) {
        // VarUInt would store a negative increment as its all-ones value, so a falling value
        // cannot be expressed.
        if (v.value < 0) Fail("a value that falls along a shape");
        o_.VarUInt(v.value);
      }
    }
    if (mask & 0x4) o_.U8(static_cast<uint8_t>(v.level));
    if (mask & 0x8) o_.U8(v.visibility);
    if (mask & 0x20) {
      bool due = i == 0;
      // Inner vertices count the run down, and a control is due when it reaches 0. In a shape of
      // six vertices with run 2 at vertex 0, vertex 1 takes the run to 1 and vertex 2 takes it to
      // 0, so the next control stands at vertex 2. Runs 0 and 1 both put it at the very next
      // vertex. The last vertex is left out unless it is also vertex 0.
      if (i > 0 && i + 1 < n) {
        if (run != 0) --run;
        due = run == 0;
      }
      // The bytes do not mark where controls stand; a reader finds them by counting, so one too
      // many or too few would shift all that follows.
      if (due != v.control.has_value()) {
        Fail(due ? "a segment control missing where a run ends"
                 : "a segment control inside a run or at the last vertex");
      }
      if (due && v.control) {
        Control(*v.control);
        run = v.control->run;
      }
    } else if (v.control) {
      // Without bit 0x20 the control would be dropped silently, so it is reported instead.
      Fail("a segment control in a shape without 0x20");
    }
    if (mask & 0x40) o_.U8(v.shapeByte);
  }
}

// ---- points -----------------------------------------------------------------------

void tEncoder::Details(const std::vector<tDetailEntry>& details) {
  // Detail entries carry no masks; all five fields are stored, two of them as counted lists.
  o_.VarUInt(static_cast<int32_t>(details.size()));
  for (const tDetailEntry& d : details) {
    IntList(d.names);
    o_.U8(static_cast<uint8_t>(d.kind));
    o_.VarUInt(d.text);
    IntList(d.items);
    o_.VarUInt(d.symbol);
  }
}

// The fields of mask: a prototype's (proto null) or an instance's.
void tEncoder::PointFields(const tPoint* proto, const tPoint& p, int32_t m) {
  // Either 0x8 or 0x10 in the prototype stores a vertex record, and either one lets an instance
  // write its shape, so the two need not use the same bit.
  const bool shapeRead = proto && (proto->masks.present & 0x18);
  if (m & 0x1) Text(p.label);
  if (m & 0x2) o_.VarUInt(p.symbol);
  if (m & 0x4) {
    if (p.styles.size() > 32767) Fail("more than 32767 point styles");
    Styles(p.styles, [&](const tPointSymbol& st, int32_t mask) { PointSymbol(st, mask); });
  }
  if (m & 0x8) {
    if (!proto) {
      Masks(p.vertexRecord.masks);
      VertexRecord(p.vertexRecord, p.vertexRecord.masks.present);
    } else if (!shapeRead) {
      Fail("an instance shape whose prototype has no vertex record");
    } else {
      // This form stores a count before the vertices. The 0x10 form below has none, which is why
      // it insists on exactly one vertex.
      o_.VarUInt(static_cast<int32_t>(p.shape.size()));
      Vertices(p.shape, InstanceVertexMask(proto->vertexRecord), 0, 0);
    }
  }
  if (m & 0x10) {
    if (!proto) {
      Masks(p.vertexRecord.masks);
      VertexRecord(p.vertexRecord, p.vertexRecord.masks.present);
    } else if (!shapeRead) {
      Fail("an instance vertex whose prototype has no vertex record");
    } else if (p.shape.size() != 1) {
      Fail("a single-vertex point without exactly one vertex");
    } else {
      Vertices(p.shape, InstanceVertexMask(proto->vertexRecord), 0, 0);
    }
  }
  if (m & 0x20) o_.VarUInt(p.nameId);
  if (m & 0x40) o_.VarUInt(p.number40);
  if (m & 0x80) {
    // The number is split into its low 32 bits and one byte for the top 8, so 0x0123456789 is
    // stored as 89 67 45 23 01. Anything above bit 39 would be lost.
    if (p.telephone >> 40) Fail("a telephone number above 40 bits");
    o_.VarUInt(p.descriptionId);
    o_.I32(static_cast<int32_t>(static_cast<uint32_t>(p.telephone)));
    o_.U8(static_cast<uint32_t>(p.telephone >> 32));
    o_.VarUInt(p.streetId);
    o_.VarInt(p.houseNumber);
    o_.VarUInt(p.cityId);
  }
  if (m & 0x100) {
    Text(p.exitNumber);
    Text(p.exitText);
    o_.VarUInt(p.mile);
    o_.VarUInt(p.order);
    Details(p.details);
  }
  if (m & 0x200) o_.VarUInt(p.oneName);
  if (m & 0x400) IntList(p.names);
  if (m & 0x800) {
    if (proto) {
      Nested(proto->masks.present & 0x800, proto->link, p.link,
             [&](const tLink& l, int32_t mask) { Link(l, mask); });
    } else {
      Masks(p.link.masks);
      Link(p.link, p.link.masks.present);
    }
  }
  if (m & 0x2000) o_.VarUInt(p.tideStation);
  if (m & 0x4000) o_.VarUInt(p.currentStation);
  if (m & 0x1000) IntList(p.secondNames);
}

void tEncoder::PointPrototype(const tPoint& p) {
  Masks(p.masks);
  PointFields(nullptr, p, p.masks.present);
}

void tEncoder::PointInstance(const tPoint& proto, const tPoint& p) {
  PointFields(&proto, p, proto.masks.instance & 0x7FFF);
}

// ---- lines ------------------------------------------------------------------------

void tEncoder::NameRecord(const tNameRecord& r, int32_t m) {
  // Just these four bits are looked at. The mask comes from a definition that the line's prototype
  // names, and other bits in it add nothing.
  if (m & 0x1) Text(r.label);
  if (m & 0x2) o_.VarUInt(r.symbol);
  if (m & 0x200) o_.VarUInt(r.oneName);
  if (m & 0x400) IntList(r.names);
}

void tEncoder::Packed(const std::vector<tPos>& points) {
  // Small deltas share one byte, easting in the low half and northing in the high half: (3, -2) is
  // E3. Larger ones follow the escape byte, so (100, -200) is 88 64 80 38 FF.
  o_.VarUInt(static_cast<int32_t>(points.size()));
  bool afterZero = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const int32_t e = points[i].easting;
    const int32_t n = points[i].northing;
    if (i == 0) {
      o_.Pos(points[i]);
      // Leaves afterZero false, so a first point at (0, 0) does not count as a break.
      continue;
    }
    if (e < -32768 || e > 32767 || n < -32768 || n > 32767) Fail("a delta outside 16 bits");
    // The point after a break is stored as two plain 16-bit words, without packing or escape,
    // however small it is.
    if (afterZero) {
      o_.U16(static_cast<uint32_t>(e) & 0xFFFF);
      o_.U16(static_cast<uint32_t>(n) & 0xFFFF);
    } else if (e >= -8 && e <= 7 && n >= -8 && n <= 7 && !(e == -8 && n == -8)) {
      // (-8, -8) would be the escape byte 0x88.
      o_.U8((static_cast<uint32_t>(e) & 0xF) | (static_cast<uint32_t>(n) & 0xF) << 4);
    } else {
      o_.U8(0x88);
      o_.CompactShort(e);
      o_.CompactShort(n);
    }
    // Worked out again after each delta, so a second (0, 0) in a row is written as words and is
    // itself a break for the next point.
    afterZero = e == 0 && n == 0;
  }
}

void tEncoder::LinePrototype(const tLine& l) {
  Masks(l.masks);
  const int32_t m = l.masks.present;
  if (m & 0x1) Text(l.label);
  if (m & 0x2) o_.VarUInt(l.first);
  if (m & 0x4) IntList(l.list);
  if (m & 0x8) Value168(l.value);
  if (m & 0x10) Styles(l.styles, [&](const tLineStyle& st, int32_t mask) { LineStyle(st, mask); });
  if (m & 0x20) {
    Masks(l.vertexRecord.masks);
    VertexRecord(l.vertexRecord, l.vertexRecord.masks.present);
  }
  // 0x80 wins over 0x40: with both set, the pair is written and number40 is not.
  if (m & 0x80) {
    o_.VarUInt(l.pair80[0]);
    o_.VarUInt(l.pair80[1]);
  } else if (m & 0x40) {
    o_.VarUInt(l.number40);
  }
  if (m & 0x100) o_.VarUInt(l.oneName);
  if (m & 0x200) IntList(l.names);
  // Prototype only; LineInstance writes nothing for 0x400.
  if (m & 0x400) o_.U16(l.unit);
  if (m & 0x800) {
    if (version_ < 6) Fail("line name definitions before version 6");
    o_.VarUInt(static_cast<int32_t>(l.nameDefinitions.size()));
    for (int16_t d : l.nameDefinitions) o_.VarUInt(d);
  }
  if (m & 0x1000) o_.U16(l.dropped);
}

void tEncoder::LineInstance(const tLine& proto, const tLine& l,
                            const std::vector<tDefinition>& defs) {
  const int32_t m = proto.masks.instance & 0x7FFF;
  if (m & 0x1) Text(l.label);
  if (m & 0x2) o_.VarUInt(l.first);
  if (m & 0x4) IntList(l.list);
  if (m & 0x8) Value168(l.value);
  if (m & 0x10) Styles(l.styles, [&](const tLineStyle& st, int32_t mask) { LineStyle(st, mask); });
  if (m & 0x20) {
    if (!(proto.masks.present & 0x20)) Fail("an instance shape whose prototype has no vertex record");
    const int32_t vm = InstanceVertexMask(proto.vertexRecord);
    o_.VarUInt(static_cast<int32_t>(l.shape.size()));
    if (!l.shape.empty()) {
      // Vertex 0 in the vertex record's instance form.
      const tVertex& v = l.shape[0];
      if (vm & 0x1) o_.Pos(v.position);
      if (vm & 0x2) o_.I32(v.value);
      if (vm & 0x4) o_.U8(static_cast<uint8_t>(v.level));
      if (vm & 0x8) o_.U8(v.visibility);
      if (vm & 0x20) {
        if (!v.control) Fail("a segment control missing at vertex 0");
        // Falls back to a default control when there is none, as writing goes on after the failure
        // above.
        Control(v.control.value_or(tControl{}));
      }
      if (vm & 0x40) o_.U8(v.shapeByte);
      // Vertex 0 is done, so the rest starts at 1 and counts down from the run of its control.
      Vertices(l.shape, vm, 1, v.control ? v.control->run : 0);
    }
  } else if (!l.shape.empty()) {
    Fail("a shape in a line instance without 0x20");
  }
  if (m & 0x80) {
    o_.VarUInt(l.pair80[0]);
    o_.VarUInt(l.pair80[1]);
  } else if (m & 0x40) {
    o_.VarUInt(l.number40);
  }
  if (m & 0x100) o_.VarUInt(l.oneName);
  if (m & 0x200) IntList(l.names);
  // The packed points replace the shape but come later in the record, after the names. With no
  // points the count is still written, as the byte 01.
  if (!(m & 0x20)) {
    Packed(l.points);
  } else if (!l.points.empty()) {
    Fail("packed points in a line instance with 0x20");
  }
  if (m & 0x800) {
    const std::vector<int16_t> none;
    // If the prototype did not store name definitions, none are expected, and any name record is
    // an error.
    const std::vector<int16_t>& names = proto.masks.present & 0x800 ? proto.nameDefinitions : none;
    if (l.nameRecords.size() != names.size()) {
      Fail("name records not one per name definition of the prototype");
    }
    // Bounded by both lists, because a mismatch in length does not stop the function.
    for (size_t i = 0; i < names.size() && i < l.nameRecords.size(); ++i) {
      const int32_t d = names[i];
      if (d < 0 || static_cast<size_t>(d) >= defs.size()) {
        Fail("a name definition the library does not have");
        continue;
      }
      int32_t mask = 0;
      std::visit(
          [&](const auto& prototype) {
            using T = std::decay_t<decltype(prototype)>;
            // A definition without a prototype leaves the mask 0, and its name record then adds no
            // bytes.
            if constexpr (!std::is_same_v<T, std::monostate>) mask = prototype.masks.instance;
          },
          defs[d].prototype);
      NameRecord(l.nameRecords[i], mask & 0x7FFF);
    }
  } else if (!l.nameRecords.empty()) {
    Fail("name records in a line instance without 0x800");
  }
  if (m & 0x1000) o_.U16(l.dropped);
}

// ---- areas ------------------------------------------------------------------------

void tEncoder::AreaPrototype(const tArea& a) {
  Masks(a.masks);
  const int32_t m = a.masks.present;
  if (m & 0x1) Text(a.name);
  if (m & 0x2) Styles(a.styles, [&](const tAreaStyle& st, int32_t mask) { AreaStyle(st, mask); });
  if (m & 0x4) {
    Masks(a.ringRecord.masks);
    VertexRecord(a.ringRecord, a.ringRecord.masks.present);
  }
  if (m & 0x8) Value168(a.value);
  if (m & 0x10) o_.VarUInt(a.nameId);
  if (m & 0x80) {
    Masks(a.link.masks);
    Link(a.link, a.link.masks.present);
  }
}

void tEncoder::AreaInstance(const tArea& proto, const tArea& a) {
  const int32_t m = proto.masks.instance & 0x7FFF;
  if (m & 0x1) Text(a.name);
  if (m & 0x2) Styles(a.styles, [&](const tAreaStyle& st, int32_t mask) { AreaStyle(st, mask); });
  if (m & 0x4) {
    if (!(proto.masks.present & 0x4)) Fail("instance rings whose prototype has no ring record");
    const int32_t vm = InstanceVertexMask(proto.ringRecord);
    o_.VarUInt(static_cast<int32_t>(a.rings.size()));
    // Every ring starts over with an absolute vertex 0 and, with bit 0x20, a control there.
    for (const tShape& ring : a.rings) {
      o_.VarUInt(static_cast<int32_t>(ring.size()));
      Vertices(ring, vm, 0, 0);
    }
  }
  if (m & 0x8) Value168(a.value);
  if (m & 0x10) o_.VarUInt(a.nameId);
  if (m & 0x80) {
    Nested(proto.masks.present & 0x80, proto.link, a.link,
           [&](const tLink& l, int32_t mask) { Link(l, mask); });
  }
}

// ---- definitions ------------------------------------------------------------------

void tEncoder::Definition(const tDefinition& d) {
  o_.U16(d.type);
  Text(d.major);
  Text(d.minor);
  o_.I32(d.upper);
  o_.I32(d.lower);
  o_.U16(d.layer);
  o_.U16(d.startLayer);
  o_.U16(d.dropped);
  o_.U8(d.passes);
  o_.U8(d.flagsB);
  if (version_ >= 6) {
    o_.U8(d.flagsC);
  } else if (d.flagsC) {
    // Older versions have no byte for flags C, so a nonzero value is an error there and zero is
    // simply left out.
    Fail("definition flags C before version 6");
  }
  const bool matches = (d.type == 1 && std::holds_alternative<tPoint>(d.prototype)) ||
                       (d.type == 2 && std::holds_alternative<tLine>(d.prototype)) ||
                       (d.type == 3 && std::holds_alternative<tArea>(d.prototype)) ||
                       (d.type != 1 && d.type != 2 && d.type != 3 &&
                        std::holds_alternative<std::monostate>(d.prototype));
  // Types other than 1 to 3 must have no prototype. After a mismatch the prototype that is held is
  // still encoded, but no bytes are handed out.
  if (!matches) Fail("a prototype that is not of the definition's type");
  if (const auto* p = std::get_if<tPoint>(&d.prototype)) PointPrototype(*p);
  if (const auto* l = std::get_if<tLine>(&d.prototype)) LinePrototype(*l);
  if (const auto* a = std::get_if<tArea>(&d.prototype)) AreaPrototype(*a);
  if (o_.Size() > kMostDefinitionBytes) Fail("a definition longer than 2048 bytes");
}

}  // namespace

// Version 6 is the one boundary tested: from there on flags C are stored and line prototypes may
// name definitions.
tEncoded EncodeDefinition(const tDefinition& definition, int32_t version) {
  tEncoder e(version);
  e.Definition(definition);
  return e.Result();
}

tEncoded EncodePointInstance(const tPoint& prototype, const tPoint& instance) {
  tEncoder e;
  e.PointInstance(prototype, instance);
  return e.Result();
}

// The definitions must be the list that the prototype's nameDefinitions index into, from 0. They
// are read when the prototype's instance mask has 0x800.
tEncoded EncodeLineInstance(const tLine& prototype, const tLine& instance,
                            const std::vector<tDefinition>& definitions) {
  tEncoder e;
  e.LineInstance(prototype, instance, definitions);
  return e.Result();
}

tEncoded EncodeAreaInstance(const tArea& prototype, const tArea& instance) {
  tEncoder e;
  e.AreaInstance(prototype, instance);
  return e.Result();
}

}  // namespace ky5::features
