// The feature records of a Ky5 library: the edge cases of the prototype and
// instance forms as one table of hand-made bytes, the records that do not
// fit their bytes, and definitions, prototypes and instances of every class
// written by our own writer (keyed by the instance mask) and read back field
// for field.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ky5/ky5_features.h"
#include "ky5_fixture.h"
#include "map/ky5_features.h"

namespace map {
namespace {

namespace kf = ky5::features;

using map_test::Concat;
using map_test::Hex;
using map_test::tBytes;
using map_test::tFileBytes;
using map_test::Utf8;

// Texts "N<number>" for every text number, as the map database would give.
class tFakeStrings : public tMapStrings {
 public:
  // Logs the library and the text number before answering, so a test can tell not only what a
  // label says but which texts were asked for, in what order and how often.
  tString GetMapString(int16_t library, int32_t text) const override {
    calls.push_back({library, text});
    return map_test::Text("N" + std::to_string(text));
  }
  // Mutable because GetMapString is const. A label served from its kept copy adds no entry here.
  mutable std::vector<std::pair<int16_t, int32_t>> calls;
};

// Runs the callback on a fresh stream and returns what it wrote, for values such as varints that
// are awkward to spell in hex.
tBytes Bytes(const std::function<void(ky5::tOut&)>& write) {
  ky5::tOut o;
  write(o);
  return o.Data();
}

// The two 32-bit masks that head a prototype: a says which fields its instances will carry, b
// which fields follow in the prototype's own bytes. The two are independent: Masks(0x1, 0x800)
// reads name definitions now and leaves the label to the instances. The writer's masks =
// {instance, present} keep the same order.
tBytes Masks(int32_t a, int32_t b) {
  return Bytes([&](ky5::tOut& o) {
    o.I32(a);
    o.I32(b);
  });
}

// ---- the edge cases -------------------------------------------------------------

struct tEdgeCase {
  const char* name;
  std::function<void()> run;
};

// A line prototype read from its bytes (version 8).
void ReadPrototype(tKy5Record& record, const tBytes& bytes, int32_t version = 8) {
  // A fatal assertion leaves only this helper, not the calling case, which goes on with whatever
  // the record then holds. The position check matters as much as the result: a reader that stopped
  // short or ran on would misplace the record that follows.
  tFileBytes f(bytes, version);
  ASSERT_TRUE(ReadKy5Record(*f, record, static_cast<int64_t>(bytes.size())));
  EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
}

// Reads an instance into a fixed record and checks it took exactly the bytes.
void ReadInstance(tKy5Record& record, const tBytes& bytes) {
  // Instance bytes have no masks at their head, so the layout must come from the record itself. A
  // copy of a prototype that has been read is fixed; with a blank record the first eight bytes
  // would be taken for masks.
  ASSERT_TRUE(record.IsFixed());
  tFileBytes f(bytes, 8);
  ASSERT_TRUE(ReadKy5Record(*f, record, static_cast<int64_t>(bytes.size())));
  EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
}

// The table is built on the first call and then reused. Each run function makes its own records,
// so the cases share no state.
const std::vector<tEdgeCase>& EdgeCases() {
  static const std::vector<tEdgeCase> cases = {
      {"line prototype 0x21/0x1 keeps 0x8021 and reads the label only; its instance the label and "
       "the shape",
       [] {
         tLineFeature proto;
         ReadPrototype(proto, Concat({Masks(0x21, 0x1), Hex("04 4D 61 69 6E")}));
         // Once read, a prototype holds its instance mask with bit 15 set, so 0x21 becomes 0x8021.
         // The mask of what the prototype itself read, 0x1, is kept apart in readMask.
         EXPECT_EQ(static_cast<uint16_t>(proto.StoredMask()), 0x8021);
         EXPECT_EQ(Utf8(proto.label), "Main");
         EXPECT_EQ(proto.readMask, 0x1);
         tLineFeature line = proto;
         // The prototype read no vertex record: the shape carries only its
         // count and the deltas after vertex 0.
         ReadInstance(line, Hex("03 45 6C 6D  05  03 FD"));
         EXPECT_EQ(Utf8(line.label), "Elm");
         // 05 is a varint in its one-byte form: the low bit is set and the rest, 5 >> 1 = 2, is
         // the value. Other counts in this table read the same way: 01 is 0, 03 is 1 and 07 is 3.
         EXPECT_EQ(line.shape.count, 2);
         EXPECT_EQ(Utf8(proto.label), "Main");
       }},
      {"value 16.8 of 0 and 0 is none: the label joins the names",
       [] {
         tLineFeature proto;
         ReadPrototype(proto, Concat({Masks(0, 0x208), Hex("00 00 00  05 07 09")}));
         // Mask 0x208 is the value, 0x8, and the name list, 0x200. The three zero bytes are the
         // value and 05 07 09 is a list of two, 3 and 4. Only because the value counts as none
         // does GetLabel go on to the names.
         EXPECT_TRUE(proto.value.IsNone());
         tFakeStrings strings;
         // Set by hand because ReadKy5Record is not given a library; the fake logs it with the
         // text numbers.
         proto.library = 3;
         EXPECT_EQ(Utf8(proto.GetLabel(strings, 1)), "N3 N4");
         EXPECT_EQ(strings.calls, (std::vector<std::pair<int16_t, int32_t>>{{3, 3}, {3, 4}}));
         // Built once, then kept.
         EXPECT_EQ(Utf8(proto.GetLabel(strings, 0)), "N3 N4");
         // Still two calls, although the second GetLabel passed a different unit argument: the
         // kept label is returned without looking at it.
         EXPECT_EQ(strings.calls.size(), 2u);
       }},
      {"value 16.8 of 12 and 0x80: 13 in metres, 41 in feet",
       [] {
         tLineFeature metres;
         ReadPrototype(metres, Concat({Masks(0, 0x8), Hex("80 0C 00")}));
         // Copied before either GetLabel call, so that a label built for one unit cannot answer
         // for the other.
         tLineFeature feet = metres;
         tFakeStrings strings;
         // 80 0C 00 is the fraction byte 0x80 and then the whole number 12, so the value is 12 +
         // 128/256 = 12.5. In metres that rounds to 13. In feet it is about 41.01, hence 41;
         // rounding to 13 metres first would have given 43, so the conversion must come before the
         // rounding.
         EXPECT_EQ(Utf8(metres.GetLabel(strings, 1)), "13");
         EXPECT_EQ(Utf8(feet.GetLabel(strings, 0)), "41");
         EXPECT_TRUE(strings.calls.empty());
       }},
      {"a point's symbol 5 is 0x8005 in an instance and 5 in its prototype",
       [] {
         tPointFeature proto;
         ReadPrototype(proto, Concat({Masks(0x2, 0x2), Hex("0B")}));
         EXPECT_EQ(proto.symbol, 5);
         tPointFeature point = proto;
         ReadInstance(point, Hex("0B"));
         // The same byte 0B gives 5 in both reads. Bit 15 is added only in the instance read,
         // which tells a symbol given by the instance from one inherited through the copy.
         EXPECT_EQ(point.symbol, 0x8005);
         EXPECT_EQ(proto.symbol, 5);
       }},
      {"a line instance without 0x800 has no name definitions; its prototype keeps them",
       [] {
         tLineFeature proto;
         ReadPrototype(proto, Concat({Masks(0x1, 0x800), Hex("05 07 09")}));
         ASSERT_EQ(proto.nameDefinitions.Count(), 2);
         EXPECT_EQ(proto.nameDefinitions[1], 4);
         tLineFeature line = proto;
         ReadInstance(line, Hex("01 41 01"));  // label "A", no points
         // Without 0x800 the instance brings no name records, so the list it copied from the
         // prototype, definitions 3 and 4, is emptied. That must touch the copy alone, since later
         // instances still start from the prototype.
         EXPECT_EQ(line.nameDefinitions.Count(), 0);
         EXPECT_EQ(proto.nameDefinitions.Count(), 2);
       }},
      {"a control with run 2 serves vertices 0 to 2: none read at 1 or at the last vertex",
       [] {
         tFeatureShape shape;
         const tBytes bytes = Hex("07  01000000 02000000  02  01 01  01 01");
         tFileBytes f(bytes);
         // kKy5Fixed says that the vertex mask is already settled, so the bytes begin with the
         // count, 07 for three vertices, and not with a pair of masks.
         ReadShapeVertices(*f, kVertexPosition | kVertexControl | kKy5Fixed, shape, true);
         ASSERT_FALSE(Ky5Failed(*f));
         EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
         ASSERT_EQ(shape.count, 3);
         ASSERT_NE(shape.ControlAt(0), nullptr);
         // Control byte 02 is kind 0 with run 2 and covers the segments 0-1 and 1-2. The next
         // control would be due at vertex 0 + 2, the last one, where no segment starts, so the two
         // deltas follow each other with nothing between them.
         EXPECT_EQ(shape.ControlAt(0)->run, 2);
         EXPECT_EQ(shape.ControlAt(1), nullptr);
         EXPECT_EQ(shape.ControlAt(2), nullptr);
         // The bytes give the easting first, 1, and then the northing, 2, while tMercatorPos takes
         // the northing first.
         EXPECT_EQ(*shape.PositionAt(0), (tMercatorPos{2, 1}));
       }},
      {"a control with run 1 is followed by another at vertex 1",
       [] {
         tFeatureShape shape;
         const tBytes bytes = Hex("07  01000000 02000000  01  01 01 03  01 01");
         tFileBytes f(bytes);
         ReadShapeVertices(*f, kVertexPosition | kVertexControl | kKy5Fixed, shape, true);
         EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
         ASSERT_NE(shape.ControlAt(1), nullptr);
         // Run 1 ends at vertex 1, so the 03 after the first delta is a control again. Its run of
         // 3 reaches past the end of the shape, which is accepted: the last vertex simply has no
         // control of its own.
         EXPECT_EQ(shape.ControlAt(1)->run, 3);
         EXPECT_EQ(shape.ControlAt(2), nullptr);
       }},
      {"control byte 0x4F: the run count follows, then two varints",
       [] {
         const tBytes bytes = Concat({Hex("4F 14"), Bytes([](ky5::tOut& o) {
                                        o.VarInt(-7);
                                        o.VarInt(10);
                                      })});
         tFileBytes f(bytes);
         tSegmentControl c;
         ReadSegmentControl(*f, c);
         // The high four bits are the kind, 4. The low four are the run, except that 0xF sends the
         // reader to the next byte for it: 0x14 is 20. The two varints of this kind go to p[0] and
         // p[1].
         EXPECT_EQ(c.kind, 4);
         EXPECT_EQ(c.run, 20);
         EXPECT_EQ(c.p[0], -7);
         EXPECT_EQ(c.p[1], 10);
         EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
       }},
      {"mask 0x100 consumes the vertices and keeps nothing",
       [] {
         tFeatureShape shape;
         const tBytes bytes = Hex("05  01000000 02000000 0A  03 04 0B");
         tFileBytes f(bytes);
         ReadShapeVertices(*f, kVertexNothingKept | kVertexPosition | kVertexVisibility | kKy5Fixed,
                           shape, true);
         // Per vertex there is a position and a visibility byte, 13 bytes in all with the count.
         // They must be read through although nothing is stored, or the next record would start in
         // the middle of this one. The count stays 2 while the arrays are empty, so a caller has
         // to expect a null PositionAt even for an index below the count.
         EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
         EXPECT_EQ(shape.count, 2);
         EXPECT_EQ(shape.positions.Count(), 0);
         EXPECT_EQ(shape.visibility.Count(), 0);
         EXPECT_EQ(shape.PositionAt(0), nullptr);
       }},
      {"a version-5 definition has no flags C and is one byte shorter",
       [] {
         kf::tDefinition d;
         d.type = 4;
         d.major = "Grid";
         d.flagsB = 3;
         d.flagsC = 0x21;
         const kf::tEncoded v6 = kf::EncodeDefinition(d, 6);
         // Version 5 has no place for this field, so it is cleared before writing, and the loop
         // below expects 0 back for that version.
         d.flagsC = 0;
         const kf::tEncoded v5 = kf::EncodeDefinition(d, 5);
         ASSERT_TRUE(v6.Ok() && v5.Ok());
         EXPECT_EQ(v5.bytes.size() + 1, v6.bytes.size());
         for (const auto& [version, bytes] : {std::pair{5, v5.bytes}, std::pair{6, v6.bytes}}) {
           tFeatureDefinition read;
           tFileBytes f(bytes, version);
           ASSERT_TRUE(ReadFeatureDefinitionItem(*f, read, static_cast<int64_t>(bytes.size())));
           EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(bytes.size()));
           EXPECT_EQ(read.flagsB, 3);
           EXPECT_EQ(read.flagsC, version == 6 ? 0x21 : 0);
           // An item written without a prototype is still a valid definition; its pointer stays
           // null.
           EXPECT_EQ(read.prototype.Get(), nullptr);
         }
       }},
      {"an area instance with ring count 0 keeps no rings",
       [] {
         tAreaFeature proto;
         // Rings whose vertex record keeps positions, read with unit 4.
         ReadPrototype(proto, Concat({Masks(0x4, 0x4), Masks(0x1, 0x10), Hex("04 00")}));
         // One mask pair lies inside another: the area's own pair names the rings, 0x4, and the
         // ring record follows with a second pair. That one reads the unit, 04 00, and settles
         // that each ring's vertices will carry positions, 0x1.
         EXPECT_EQ(proto.rings.prototype.unit, 4);
         tAreaFeature area = proto;
         ReadInstance(area, Hex("01"));
         EXPECT_EQ(area.rings.Count(), 0);
       }},
      {"address ranges: kind 4, then kind 2, then kind 0",
       [] {
         tAddressRange r;
         tSegmentControl c;
         c.kind = 4;
         c.p[0] = 100;
         c.p[1] = 10;
         // Kind 4 sets both ranges afresh. The second starts one further and is one shorter than
         // the first, so both end at the same number: 100 + 10 = 110 and 101 + 9 = 110.
         r.Apply(c);
         EXPECT_EQ(r.firstStart, 100);
         EXPECT_EQ(r.firstSpan, 10);
         EXPECT_EQ(r.secondStart, 101);
         EXPECT_EQ(r.secondSpan, 9);
         EXPECT_TRUE(r.oneParity);
         c = tSegmentControl{};
         c.kind = 2;
         c.p[2] = 2;
         c.p[3] = 10;
         c.p[4] = 2;
         c.p[5] = 8;
         // Kind 2 goes on from where each range ended, so the result depends on the Apply before
         // it: the first starts at 100 + 10 + 2 = 112, the second at 101 + 9 + 2 = 112. The spans
         // are then replaced by 10 and 8.
         r.Apply(c);
         EXPECT_EQ(r.firstStart, 112);
         EXPECT_EQ(r.firstSpan, 10);
         EXPECT_EQ(r.secondStart, 112);
         EXPECT_EQ(r.secondSpan, 8);
         EXPECT_FALSE(r.oneParity);
         EXPECT_EQ(r.kind, 2);
         // A default control is kind 0, which clears both ranges instead of extending them.
         r.Apply(tSegmentControl{});
         EXPECT_EQ(r.firstStart, 0);
         EXPECT_EQ(r.firstSpan, 0);
         EXPECT_EQ(r.secondStart, 0);
         EXPECT_EQ(r.secondSpan, 0);
       }},
  };
  return cases;
}

TEST(Ky5FeatureEdges, Table) {
  for (const tEdgeCase& c : EdgeCases()) {
    // Puts the row's name into the failure message; the assertions inside the helpers would
    // otherwise not say which case called them.
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// ---- records that do not fit their bytes ---------------------------------------------

TEST(Ky5FeatureBounds, CountsBeyondTheRecordFailItAloneAndTheNextOneReads) {
  // Instances of a line with style lists, names and a shape, each count far
  // beyond its record; after each, a good record follows in the same block.
  tLineFeature proto;
  ReadPrototype(proto, Concat({Masks(0x1, 0)}));
  // Fits proto, whose instances have a label and, as no shape bit is set, a packed point list,
  // here with count 0.
  const tBytes good = Hex("02 4F 6B 01");  // "Ok", no points
  tLineFeature protoStyles;
  ReadPrototype(protoStyles, Masks(0x10, 0));
  tLineFeature protoNames;
  ReadPrototype(protoNames, Masks(0x200, 0));
  tPointFeature protoPoint;
  ReadPrototype(protoPoint, Masks(0x100, 0));
  tAreaFeature protoArea;
  ReadPrototype(protoArea, Concat({Masks(0x4, 0x4), Masks(0x1, 0)}));

  struct tCase {
    const char* name;
    const tKy5Record* proto;
    tBytes bad;
  };
  // Whatever comes before the bad count is well formed, so the count itself is what fails. FB asks
  // for 125 names with two bytes left. In the packed points row 01 is an empty name list, and in
  // the last row 03 is one ring, whose vertex count is then too large.
  const std::vector<tCase> cases = {
      {"line styles", &protoStyles, Hex("F8 FF FF 0F")},
      {"a name list", &protoNames, Hex("FB 01 01")},
      {"packed points", &protoNames, Hex("01 F0 FF FF 0F")},
      {"exit details", &protoPoint, Hex("00 00 01 01 F8 FF FF 00")},
      {"rings", &protoArea, Hex("F8 FF FF 00")},
      {"ring vertices", &protoArea, Hex("03 F8 FF FF 00")},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const tBytes block = Concat({c.bad, good});
    tFileBytes f(block, 8);
    // The read fills the record it is given, and protoNames serves two rows, so each row works on
    // a copy. A copy needs the real class, which the base pointer alone does not tell.
    if (auto* line = dynamic_cast<const tLineFeature*>(c.proto)) {
      tLineFeature work = *line;
      EXPECT_FALSE(ReadKy5Record(*f, work, static_cast<int64_t>(c.bad.size())));
    } else if (auto* point = dynamic_cast<const tPointFeature*>(c.proto)) {
      tPointFeature work = *point;
      EXPECT_FALSE(ReadKy5Record(*f, work, static_cast<int64_t>(c.bad.size())));
    } else {
      tAreaFeature work = *static_cast<const tAreaFeature*>(c.proto);
      EXPECT_FALSE(ReadKy5Record(*f, work, static_cast<int64_t>(c.bad.size())));
    }
    // A failed record leaves the stream at its own end, wherever inside it the reading broke off.
    // Without this one bad record would spoil everything after it in the block.
    EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(c.bad.size()));
    tLineFeature next = proto;
    // The last argument is an end position in the block, not a length: this record starts at
    // c.bad.size() and ends at block.size().
    EXPECT_TRUE(ReadKy5Record(*f, next, static_cast<int64_t>(block.size())));
    EXPECT_EQ(Utf8(next.label), "Ok");
  }
}

TEST(Ky5FeatureBounds, CountsHeldIn16BitsAndOldNameDefinitionsAreRefused) {
  // 40000 point styles would wrap the unit's 16-bit count.
  tBytes styles = Concat({Masks(0, 0x4), Bytes([](ky5::tOut& o) { o.VarUInt(40000); })});
  // Eight zero bytes per entry are room for its two masks, so the record really is long enough for
  // 40000 empty entries. That leaves only the 16-bit limit to refuse the count, which as an
  // int16_t would become -25536.
  styles.resize(styles.size() + 40000 * 8, 0);
  tPointFeature point;
  tFileBytes f(styles, 8);
  EXPECT_FALSE(ReadKy5Record(*f, point, static_cast<int64_t>(styles.size())));
  EXPECT_EQ(point.styles.Count(), 0);

  // Name definitions came with version 6.
  const tBytes names = Concat({Masks(0x800, 0x800), Hex("03 05")});
  tLineFeature old;
  tFileBytes v5(names, 5);
  EXPECT_FALSE(ReadKy5Record(*v5, old, static_cast<int64_t>(names.size())));
  tLineFeature current;
  ReadPrototype(current, names, 6);
  EXPECT_EQ(current.nameDefinitions.Count(), 1);
}

TEST(Ky5FeatureBounds, ADefinitionCutShortKeepsNoPrototype) {
  kf::tDefinition d;
  d.type = 1;
  kf::tPoint point;
  // Instance mask first, then the prototype's own: instances would carry a label, the prototype
  // carries a label and a name list. Each of the three names takes one byte, so the cut below
  // falls after the first.
  point.masks = {0x1, 0x401};
  point.label = "Harbour";
  point.names = {1, 2, 3};
  d.prototype = point;
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  ASSERT_TRUE(e.Ok());
  // The item ends two bytes before the name list does; a card file reads on.
  tFileBytes f(e.bytes, 8);
  tFeatureDefinition read;
  EXPECT_FALSE(ReadFeatureDefinitionItem(*f, read, static_cast<int64_t>(e.bytes.size()) - 2));
  // Although the label had already been read, the prototype is dropped whole: instances copied
  // from a half-read one would inherit a wrong layout.
  EXPECT_EQ(read.prototype.Get(), nullptr);
  EXPECT_EQ(read.Point(), nullptr);
  EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()) - 2);
  tPointFeature instance;
  // Two bytes are left in the stream, but without a prototype there is no mask to read an instance
  // by, so the call has to fail and not guess.
  EXPECT_FALSE(ReadPointInstance(*f, read, 0, static_cast<int64_t>(e.bytes.size()), instance));
}

TEST(Ky5FeatureBounds, NameRecordsOfAnUnknownDefinitionFailTheInstance) {
  tKy5Array<tFeatureDefinition> defs;
  ASSERT_TRUE(defs.Allocate(1));
  defs[0].type = 2;
  auto* line = HeapNew<tLineFeature>();
  ASSERT_NE(line, nullptr);
  // The raw pointer stays in use after Assign, and the test frees nothing itself; the record has
  // to live as long as defs does.
  defs[0].prototype.Assign(line);
  ReadPrototype(*line, Concat({Masks(0x800, 0x800), Hex("03 0F")}), 6);  // definition 7
  // Finds, for each name definition of a line, the instance mask of the definition it points to.
  // Here only index 0 exists, so 7 finds nothing and gets -1. It still takes an entry, which keeps
  // nameMasks in step with nameDefinitions.
  ResolveLineNameMasks(defs);
  ASSERT_EQ(line->nameMasks.Count(), 1);
  EXPECT_EQ(line->nameMasks[0], -1);
  tLineFeature work;
  const tBytes bytes = Hex("01 03 41");
  tFileBytes f(bytes, 8);
  // A mask of -1 does not tell which fields a name record has or how long it is, so the reader
  // cannot step over it and must fail the whole instance.
  EXPECT_FALSE(ReadLineInstance(*f, defs[0], 0, static_cast<int64_t>(bytes.size()), work));
}

TEST(Ky5FeatureBounds, AddressSumsWrapWithoutOverflow) {
  tAddressRange r;
  tSegmentControl c;
  c.kind = 2;
  c.p[2] = INT_MAX;
  c.p[3] = INT_MAX;
  c.p[4] = INT_MIN;
  c.p[5] = INT_MIN;
  r.Apply(c);
  r.Apply(c);  // start + span + p3 wraps
  // The first Apply gives start and span INT_MAX, the second start INT_MAX + INT_MAX + INT_MAX.
  // Modulo 2^32 that is 2147483645. The expected value is computed unsigned because the same sum
  // in int would be undefined behaviour.
  EXPECT_EQ(r.firstStart, static_cast<int32_t>(3u * INT_MAX));
  // Three times INT_MIN is 3 * 2^31, which modulo 2^32 leaves 2^31, so it lands on INT_MIN again.
  EXPECT_EQ(r.secondStart, INT_MIN);
  c = tSegmentControl{};
  c.kind = 4;
  c.p[0] = INT_MAX;
  c.p[1] = INT_MIN;
  r.Apply(c);
  // The second span is the first moved one towards zero: 10 became 9 in the table above, and
  // INT_MIN becomes INT_MIN + 1. Subtracting one here would leave the range of int.
  EXPECT_EQ(r.secondSpan, INT_MIN + 1);
}

// ---- writer-made records read back -------------------------------------------------

kf::tLineStyle LineStyleOf(int seed) {
  // The seed shifts most fields, so a value taken from the prototype instead of the instance, or
  // from the neighbouring entry, shows up as a difference. Several values also need their full
  // width: 40000 does not fit a signed 16-bit field, and seed 1 gives a negative scale of -65537.
  kf::tLineStyle s;
  s.masks = {0x3FF, 0x3FF};
  s.widthMode = static_cast<uint8_t>(seed);
  s.width = static_cast<uint16_t>(300 + seed);
  s.minWidth = static_cast<uint16_t>(2 + seed);
  s.border = static_cast<uint16_t>(40000 + seed);
  s.colour = static_cast<uint8_t>(7 + seed);
  s.patternBits = 0xF0F0F0F0u + static_cast<uint32_t>(seed);
  s.patternLength = 24;
  s.kind = static_cast<uint8_t>(3 + seed);
  s.patternColour = static_cast<uint8_t>(9 + seed);
  s.shapeScale = -65536 * seed - 1;
  return s;
}

kf::tPointSymbol SymbolOf(int seed) {
  // All thirteen fields are present. Offsets lie near or at the ends of their ranges and have
  // different signs, so swapped pairs or a lost sign cannot pass.
  kf::tPointSymbol s;
  s.masks = {0x1FFF, 0x1FFF};
  s.visibility = static_cast<uint8_t>(seed);
  s.fontSize = static_cast<uint16_t>(12 + seed);
  s.byte4 = 4;
  s.textFlags = 0x81;
  s.textColour = 2;
  s.backColour = 250;
  s.symbolOffset = {-3, static_cast<int16_t>(seed)};
  s.labelOffset = {-30000, 30000};
  s.icon = static_cast<uint16_t>(40 + seed);
  s.byte200 = 0x20;
  s.symbolGroundOffset = {-100, 200};
  s.labelGroundOffset = {INT_MIN, INT_MAX};
  s.angleFlags = 3;
  return s;
}

kf::tAreaStyle AreaStyleOf(int seed) {
  kf::tAreaStyle s;
  s.masks = {0xF, 0xF};
  s.fill = static_cast<uint8_t>(seed);
  s.border = LineStyleOf(seed);
  // Narrows the nested style to width mode, width and pattern bits, 0x23. The other members keep
  // their seeded values, but the writer leaves them out, so the reader must come back with
  // defaults for them.
  s.border.masks = {0x21, 0x23};
  s.pattern = 1000 + seed;
  s.shapeScale = 65536 + seed;
  return s;
}

template <class Inner>
std::vector<kf::tStyle<Inner>> StylesOf(const std::function<Inner(int)>& inner, int seed) {
  std::vector<kf::tStyle<Inner>> out;
  for (int i = 0; i < 2; ++i) {
    kf::tStyle<Inner> e;
    e.masks = {0xF, i == 0 ? 0xF : 0xD};  // the second has no lower limit
    // Limits are fixed point with eight fraction bits: seed 1 gives 2001 * 256 + 128 = 512384,
    // which reads back as 2001.5. The lower limit of the first entry is negative, -512 or -2.0.
    e.upper = (2000 + seed) * 256 + 128;
    e.lower = i == 0 ? -(seed + 1) * 256 : 0;
    e.level = static_cast<uint8_t>(i == 0 ? 255 : seed);
    e.style = inner(seed + i);
    out.push_back(e);
  }
  return out;
}

void ExpectLineStyle(const tLineStyle& got, const kf::tLineStyle& want) {
  const int32_t m = want.masks.present;
  const kf::tLineStyle none;
  // Picks the written value when its bit is present, otherwise the default of a blank style. This
  // is what lets one function check both full styles and the narrowed border of an area.
  auto pick = [&](int32_t bit, auto w, auto d) { return (m & bit) ? w : d; };
  EXPECT_EQ(got.widthMode, pick(0x1, want.widthMode, none.widthMode));
  EXPECT_EQ(got.width, pick(0x2, want.width, none.width));
  EXPECT_EQ(got.minWidth, pick(0x4, want.minWidth, none.minWidth));
  EXPECT_EQ(got.border, pick(0x8, want.border, none.border));
  EXPECT_EQ(got.colour, pick(0x10, want.colour, none.colour));
  EXPECT_EQ(got.patternBits, pick(0x20, want.patternBits, none.patternBits));
  EXPECT_EQ(got.patternLength, pick(0x40, want.patternLength, none.patternLength));
  EXPECT_EQ(got.kind, pick(0x80, want.kind, none.kind));
  EXPECT_EQ(got.patternColour, pick(0x100, want.patternColour, none.patternColour));
  EXPECT_EQ(got.shapeScale, pick(0x200, want.shapeScale, none.shapeScale));
  EXPECT_EQ(got.readMask, static_cast<int16_t>(m));
  EXPECT_EQ(got.IsPatterned(), (m & 0x20) != 0);
  // Nested styles follow the rule of whole records: the instance mask is held with bit 15, so a
  // border with 0x21 gives 0x8021.
  EXPECT_EQ(static_cast<uint16_t>(got.StoredMask()), 0x8000 | want.masks.instance);
}

void ExpectSymbol(const tPointSymbol& got, const kf::tPointSymbol& want) {
  EXPECT_EQ(got.visibility, want.visibility);
  EXPECT_EQ(got.fontSize, want.fontSize);
  EXPECT_EQ(got.byte4, want.byte4);
  EXPECT_EQ(got.textFlags, want.textFlags);
  EXPECT_EQ(got.textColour, want.textColour);
  EXPECT_EQ(got.backColour, want.backColour);
  EXPECT_EQ(got.symbolOffset[0], want.symbolOffset[0]);
  EXPECT_EQ(got.symbolOffset[1], want.symbolOffset[1]);
  EXPECT_EQ(got.labelOffset[0], want.labelOffset[0]);
  EXPECT_EQ(got.labelOffset[1], want.labelOffset[1]);
  // Entries are built fresh, so even inside an instance this is a
  // prototype read: no bit 15.
  EXPECT_EQ(got.icon, want.icon);
  EXPECT_EQ(got.byte200, want.byte200);
  EXPECT_EQ(got.symbolGroundOffset.easting, want.symbolGroundOffset.easting);
  EXPECT_EQ(got.symbolGroundOffset.northing, want.symbolGroundOffset.northing);
  EXPECT_EQ(got.labelGroundOffset.easting, want.labelGroundOffset.easting);
  EXPECT_EQ(got.labelGroundOffset.northing, want.labelGroundOffset.northing);
  EXPECT_EQ(got.angleFlags, want.angleFlags);
  EXPECT_EQ(got.readMask, static_cast<int16_t>(want.masks.present));
}

void ExpectAreaStyle(const tAreaStyle& got, const kf::tAreaStyle& want) {
  EXPECT_EQ(got.fill, want.fill);
  ExpectLineStyle(got.border, want.border);
  EXPECT_EQ(got.pattern, want.pattern);
  EXPECT_EQ(got.shapeScale, want.shapeScale);
}

template <class Entry, class Inner, class Expect>
void ExpectStyles(const tKy5Array<Entry>& got, const std::vector<kf::tStyle<Inner>>& want,
                  Expect expect) {
  // Fatal on purpose, as the loop indexes want by the count that was read.
  ASSERT_EQ(got.Count(), static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < got.Count(); ++i) {
    const kf::tStyle<Inner>& w = want[static_cast<size_t>(i)];
    EXPECT_FLOAT_EQ(got[i].upper, static_cast<float>(w.upper) / 256.0f);
    EXPECT_FLOAT_EQ(got[i].lower, (w.masks.present & 0x2) ? static_cast<float>(w.lower) / 256.0f : 0.0f);
    EXPECT_EQ(got[i].level, w.level);
    expect(got[i].style, w.style);
  }
}

kf::tControl ControlOf(uint8_t kind, uint8_t run, int seed) {
  kf::tControl c;
  c.kind = kind;
  c.run = run;
  // Fills all six numbers with alternating signs, whatever the kind uses: seed 2 gives 20, -21,
  // 22, -23, 24, -25. ExpectControl then checks that the unused ones come back as 0.
  for (int i = 0; i < 6; ++i) c.p[static_cast<size_t>(i)] = (i % 2 ? -1 : 1) * (seed * 10 + i);
  return c;
}

// A shape of n vertices whose controls (with 0x20) lie where the run rule
// reads them: runs of 1, a control at every vertex but the last.
kf::tShape ShapeOf(int n, int seed, bool controls) {
  kf::tShape shape;
  for (int i = 0; i < n; ++i) {
    kf::tVertex v;
    // Vertex 0 is an absolute position and the later ones are deltas: vertex 1 is (-300, 19999),
    // vertex 2 is (10, 19998).
    v.position = i == 0 ? ky5::tPos{1000000 + seed, -2000000} : ky5::tPos{(i % 2 ? -300 : 5) * i, 20000 - i};
    v.value = i == 0 ? 256 * (50 + seed) + 64 : 128 * i;
    v.level = static_cast<int8_t>(-i - seed);
    v.visibility = static_cast<uint8_t>(10 * i + seed);
    if (controls && i + 1 < n) {
      static const uint8_t kKinds[] = {4, 2, 0, 12, 1, 8, 5};
      // Walks through kinds with four numbers, with two and with none, starting at a place set by
      // the seed. Run 1 makes a control due at the next vertex too, up to the last but one.
      v.control = ControlOf(kKinds[(i + seed) % 7], 1, seed + i);
    }
    v.shapeByte = static_cast<uint8_t>(seed + i);
    shape.push_back(v);
  }
  return shape;
}

void ExpectControl(const tSegmentControl* got, const std::optional<kf::tControl>& want) {
  ASSERT_EQ(got != nullptr, want.has_value());
  if (!got) return;
  EXPECT_EQ(got->kind, want->kind);
  EXPECT_EQ(got->run, want->run);
  // Kinds 1, 2, 3 and 8 carry p[2] to p[5], kinds 4 to 7 carry p[0] and p[1], and the others, such
  // as 0 and 12, carry no numbers. What is not carried must read as 0.
  const bool pairs = want->kind == 1 || want->kind == 2 || want->kind == 3 || want->kind == 8;
  const bool start = want->kind >= 4 && want->kind <= 7;
  for (int i = 0; i < 6; ++i) {
    const bool carried = (pairs && i >= 2) || (start && i < 2);
    EXPECT_EQ(got->p[i], carried ? want->p[static_cast<size_t>(i)] : 0) << "p" << i + 1;
  }
}

// The shape's arrays hold what the vertex mask keeps, positions as written
// (vertex 0 absolute, then deltas) and values summed along the shape.
void ExpectShape(const tFeatureShape& got, const kf::tShape& want, int32_t vm) {
  ASSERT_EQ(got.count, static_cast<int32_t>(want.size()));
  EXPECT_EQ(static_cast<uint16_t>(got.vertexMask), 0x8000 | vm);
  float value = 0;
  for (int32_t i = 0; i < got.count; ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    const kf::tVertex& w = want[static_cast<size_t>(i)];
    // Checked without asking the mask, so the vertex record given here must include positions,
    // 0x1.
    ASSERT_NE(got.PositionAt(i), nullptr);
    EXPECT_EQ(got.PositionAt(i)->easting, w.position.easting);
    EXPECT_EQ(got.PositionAt(i)->northing, w.position.northing);
    // Rebuilds the running sum the reader should hold. ShapeOf with seed 2 writes 52.25, then
    // steps of 0.5 and 1.0, so the expected values are 52.25, 52.75 and 53.75.
    value = i == 0 ? static_cast<float>(w.value) / 256.0f : value + static_cast<float>(w.value) / 256.0f;
    if (vm & 0x2) {
      ASSERT_NE(got.ValueAt(i), nullptr);
      EXPECT_FLOAT_EQ(*got.ValueAt(i), value);
    }
    if (vm & 0x4) {
      ASSERT_NE(got.LevelAt(i), nullptr);
      EXPECT_EQ(*got.LevelAt(i), w.level);
    }
    if (vm & 0x8) {
      ASSERT_NE(got.VisibilityAt(i), nullptr);
      EXPECT_EQ(*got.VisibilityAt(i), w.visibility);
    }
    if (vm & 0x20) ExpectControl(got.ControlAt(i), w.control);
  }
  // Every vertex writes this byte but the shape keeps one, so the last vertex wins: four vertices
  // with seed 2 leave 2 + 3 = 5. An empty shape has no last vertex to compare with.
  if ((vm & 0x40) && !want.empty()) {
    EXPECT_EQ(got.shapeByte, want.back().shapeByte);
  }
}

void ExpectList(const tIntList& got, const std::vector<int32_t>& want) {
  ASSERT_EQ(got.Count(), static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < got.Count(); ++i) EXPECT_EQ(got[i], want[static_cast<size_t>(i)]);
}

// Takes the prototype's link as well, because readMask tells what the prototype read and is not
// changed by an instance that brings fewer or other fields.
void ExpectLink(const tFeatureLink& got, const kf::tLink& want, const kf::tLink& proto) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.second, want.second);
  EXPECT_EQ(got.readMask, static_cast<int16_t>(proto.masks.present));
}

// The definitions of a small library, written and read back.
class tLibrary {
 public:
  explicit tLibrary(std::vector<kf::tDefinition> written) : written_(std::move(written)) {
    // EXPECT and not ASSERT, because fatal assertions return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(read_.Allocate(static_cast<int32_t>(written_.size())));
    for (size_t i = 0; i < written_.size(); ++i) {
      const kf::tEncoded e = kf::EncodeDefinition(written_[i], 8);
      EXPECT_TRUE(e.Ok()) << e.error;
      tFileBytes f(e.bytes, 8);
      EXPECT_TRUE(ReadFeatureDefinitionItem(*f, read_[static_cast<int32_t>(i)],
                                            static_cast<int64_t>(e.bytes.size())));
      EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()));
    }
    // Must come after the loop: a line refers to its name definitions by index, and their masks
    // are known only when the definitions have been read.
    ResolveLineNameMasks(read_);
  }
  const std::vector<kf::tDefinition>& Written() const { return written_; }
  const tFeatureDefinition& Read(int32_t i) const { return read_[i]; }

 private:
  std::vector<kf::tDefinition> written_;
  tKy5Array<tFeatureDefinition> read_;
};

// ---- points --------------------------------------------------------------------

kf::tPoint PointOf(int seed, bool instance) {
  kf::tPoint p;
  // The prototype itself carries all fields; the caller sets the first number, the instance mask,
  // to choose what an instance overrides.
  p.masks = {0, 0x7FFF};
  p.label = "Point " + std::to_string(seed);
  p.symbol = 100 + seed;
  p.styles = StylesOf<kf::tPointSymbol>(SymbolOf, seed);
  p.vertexRecord.masks = {0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40, 0x10 | 0x40};
  p.vertexRecord.unit = 5;
  p.vertexRecord.shapeByte = 77;
  // A prototype stores only the vertex layout, with unit and shape byte; the vertices themselves
  // belong to instances.
  if (instance) p.shape = ShapeOf(4, seed, true);
  p.nameId = 900 + seed;
  p.number40 = 3 + seed;
  p.descriptionId = 4000 + seed;
  // Wider than 32 bits, so a truncated read would show. ExpectPoint compares it as a double, which
  // holds a number of this size exactly.
  p.telephone = 0xAB12345678ull + static_cast<uint64_t>(seed);
  p.streetId = 70 + seed;
  p.houseNumber = -12 - seed;
  p.cityId = 66000 + seed;
  p.exitNumber = "Exit " + std::to_string(seed);
  p.exitText = "Toward town";
  p.mile = 120 + seed;
  p.order = 2;
  for (int i = 0; i < 2; ++i) {
    kf::tDetailEntry d;
    d.names = {seed, 8 + i};
    d.kind = static_cast<int8_t>(-1 - i);
    d.text = 500 + i;
    d.items = {i, 2 * i, 100000};
    d.symbol = 30 + i + seed;
    p.details.push_back(d);
  }
  p.oneName = 17 + seed;
  p.names = {20 + seed, 21, 22};
  p.link.masks = {0x7, 0x7};
  p.link.kind = static_cast<uint8_t>(5 + seed);
  p.link.first = 12 + seed;
  p.link.second = 700;
  p.tideStation = 9 + seed;
  p.currentStation = 11 + seed;
  p.secondNames = {40 + seed, 41};
  return p;
}

void ExpectPoint(const tPointFeature& got, const kf::tPoint& proto, const kf::tPoint& inst,
                 int32_t mask) {
  // Each field is expected from the instance if its bit is set and from the prototype otherwise.
  // With mask 0 everything comes from the prototype, so the same function also checks the
  // prototype alone.
  auto from = [&](int32_t bit) -> const kf::tPoint& { return (mask & bit) ? inst : proto; };
  const int32_t instanceBit = 0x8000;
  EXPECT_EQ(Utf8(got.label), from(0x1).label);
  EXPECT_EQ(got.symbol, (mask & 0x2) ? inst.symbol | instanceBit : proto.symbol);
  ExpectStyles(got.styles, from(0x4).styles, ExpectSymbol);
  const int32_t vm = proto.vertexRecord.masks.instance;
  // Either bit brings a shape: 0x8 a counted list of vertices, 0x10 a single vertex. Without them
  // the record keeps only the layout from the prototype.
  if (mask & 0x18) {
    ExpectShape(got.shape, inst.shape, vm);
  } else {
    EXPECT_EQ(got.shape.count, 0);
    EXPECT_EQ(static_cast<uint16_t>(got.shape.vertexMask), 0x8000 | vm);
    EXPECT_EQ(got.shape.shapeByte, proto.vertexRecord.shapeByte);
  }
  EXPECT_EQ(got.shape.unit, proto.vertexRecord.unit);
  EXPECT_EQ(got.nameId, from(0x20).nameId);
  EXPECT_EQ(got.number40, from(0x40).number40);
  const kf::tPoint& v = from(0x80);
  EXPECT_EQ(got.descriptionId, v.descriptionId);
  EXPECT_EQ(got.telephone, static_cast<double>(v.telephone));
  EXPECT_EQ(got.streetId, v.streetId);
  EXPECT_EQ(got.houseNumber, v.houseNumber);
  EXPECT_EQ(got.cityId, v.cityId);
  const kf::tPoint& x = from(0x100);
  EXPECT_EQ(Utf8(got.exitNumber), x.exitNumber);
  EXPECT_EQ(Utf8(got.exitText), x.exitText);
  EXPECT_EQ(got.mile, x.mile);
  EXPECT_EQ(got.order, x.order);
  ASSERT_EQ(got.details.Count(), static_cast<int32_t>(x.details.size()));
  for (int32_t i = 0; i < got.details.Count(); ++i) {
    const kf::tDetailEntry& d = x.details[static_cast<size_t>(i)];
    ExpectList(got.details[i].names, d.names);
    EXPECT_EQ(got.details[i].kind, d.kind);
    EXPECT_EQ(got.details[i].text, d.text);
    ExpectList(got.details[i].items, d.items);
    // Symbols inside the exit details get bit 15 under the same rule as the point's own symbol,
    // unlike the icons of style entries.
    EXPECT_EQ(got.details[i].symbol, (mask & 0x100) ? d.symbol | instanceBit : d.symbol);
  }
  // With both name bits set the list, 0x400, wins over the single name, 0x200. A single name alone
  // ends up as a list of one.
  if (mask & 0x400) {
    ExpectList(got.names, inst.names);
  } else if (mask & 0x200) {
    ExpectList(got.names, {inst.oneName});
  } else {
    ExpectList(got.names, proto.names);
  }
  ExpectLink(got.link, from(0x800).link, proto.link);
  EXPECT_EQ(got.tideStation, from(0x2000).tideStation);
  EXPECT_EQ(got.currentStation, from(0x4000).currentStation);
  ExpectList(got.secondNames, from(0x1000).secondNames);
}

// Mask 0, each of the fifteen bits alone, both name forms together, and then nearly everything.
// The last two leave out 0x10 and 0x8 in turn, so the two shape forms are never asked for
// together.
const int32_t kPointMasks[] = {0,     0x1,   0x2,   0x4,    0x8,    0x10,   0x20,  0x40,
                               0x80,  0x100, 0x200, 0x400,  0x600,  0x800,  0x1000, 0x2000,
                               0x4000, 0x7FEF, 0x7FF7};

TEST(Ky5FeatureRoundTrip, PointsByInstanceMask) {
  for (int32_t mask : kPointMasks) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    kf::tPoint proto = PointOf(1, false);
    proto.masks.instance = mask;
    kf::tDefinition d;
    d.type = 1;
    d.major = "Points";
    d.prototype = proto;
    tLibrary lib({d});
    const tPointFeature* readProto = lib.Read(0).Point();
    ASSERT_NE(readProto, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(readProto->StoredMask()), 0x8000 | mask);
    ExpectPoint(*readProto, proto, proto, 0);

    // Seed 2 against the prototype's 1, so inherited and overridden fields can be told apart.
    kf::tPoint inst = PointOf(2, true);
    // A single vertex keeps the control of vertex 0 and nothing after it.
    if (mask & 0x10) inst.shape.resize(1);
    const kf::tEncoded e = kf::EncodePointInstance(proto, inst);
    ASSERT_TRUE(e.Ok()) << e.error;
    tPointFeature got;
    tFileBytes f(e.bytes, 8);
    ASSERT_TRUE(ReadPointInstance(*f, lib.Read(0), 4, static_cast<int64_t>(e.bytes.size()), got));
    EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()));
    EXPECT_EQ(got.library, 4);
    ExpectPoint(got, proto, inst, mask);
    // The prototype's arrays are untouched by the instance read.
    ExpectPoint(*readProto, proto, proto, 0);
  }
}

TEST(Ky5FeatureRoundTrip, PointLabelsJoinTheNameLists) {
  kf::tPoint proto = PointOf(1, false);
  // The instance brings only the second names; the first names come from the prototype. Neither
  // sends a label, so both texts have to be built.
  proto.masks = {0x1000, 0x400};
  proto.names = {3, 4, 5};
  kf::tDefinition d;
  d.type = 1;
  d.prototype = proto;
  tLibrary lib({d});
  kf::tPoint inst;
  inst.secondNames = {8, 9};
  const kf::tEncoded e = kf::EncodePointInstance(proto, inst);
  ASSERT_TRUE(e.Ok());
  tPointFeature got;
  tFileBytes f(e.bytes, 8);
  ASSERT_TRUE(ReadPointInstance(*f, lib.Read(0), 2, static_cast<int64_t>(e.bytes.size()), got));
  tFakeStrings strings;
  EXPECT_EQ(Utf8(got.GetLabel(strings)), "N3 N4 N5");
  EXPECT_EQ(Utf8(got.label), "N3 N4 N5");
  EXPECT_EQ(Utf8(got.GetSecondLabel(strings)), "N8 N9");
  EXPECT_EQ(Utf8(got.GetSecondLabel(strings)), "N8 N9");
  // Three texts for the first label, then two for each of the two GetSecondLabel calls: 3 + 2 + 2
  // = 7. The first label is stored in the record, the second is looked up again each time.
  EXPECT_EQ(strings.calls.size(), 7u);
  EXPECT_EQ(strings.calls[0].first, 2);
}

// ---- lines ----------------------------------------------------------------------

kf::tLine LineOf(int seed, bool instance) {
  kf::tLine l;
  l.masks = {0, 0x1FBF};  // all but 0x40, which 0x80 hides
  l.label = "Line " + std::to_string(seed);
  l.first = 60 + seed;
  l.list = {seed, 1 << 20, 3};
  l.value = {static_cast<int16_t>(-40 - seed), 0x40};
  l.styles = StylesOf<kf::tLineStyle>(LineStyleOf, seed);
  l.vertexRecord.masks = {0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40, 0x10 | 0x40};
  l.vertexRecord.unit = 3;
  l.vertexRecord.shapeByte = 5;
  if (instance) l.shape = ShapeOf(5, seed, true);
  l.number40 = 44 + seed;
  l.pair80 = {80 + seed, 81};
  l.oneName = 100 + seed;
  l.names = {101 + seed, 102};
  l.unit = 7;
  // Indexes into the library, where NameKinds takes the places 0 and 1. The name records below
  // must come in this order, because each is written by the mask of its definition.
  l.nameDefinitions = {0, 1};
  if (instance) {
    l.nameRecords = {{"Route " + std::to_string(seed), 12, 0, {1, 2}},
                     {"", 0, 300 + seed, {}}};
  }
  l.dropped = 0xBEEF;
  if (instance) {
    // The first point is absolute, the rest are steps. They include zero steps and both ends of
    // the signed 4-bit and 16-bit ranges, -8 to 7 and -32768 to 32767.
    l.points = {{-5000000, 6000000}, {1, 2}, {-8, 7}, {-8, -8}, {7, -8}, {0, 0},
                {-300, 0},           {0, 0}, {0, 0}, {32767, -32768}, {3, 3}};
  }
  return l;
}

// The name definitions the line prototype names: two point kinds.
std::vector<kf::tDefinition> NameKinds() {
  kf::tDefinition a;
  a.type = 1;
  kf::tPoint pa;
  // The instance masks are all that matters here, as they lay out the line's name records: 0x1 +
  // 0x2 + 0x20 + 0x400 = 0x423 and, for the second, 0x80 + 0x200 = 0x280. The test expects these
  // numbers in nameMasks.
  pa.masks = {0x1 | 0x2 | 0x400 | 0x20, 0};
  a.prototype = pa;
  kf::tDefinition b;
  b.type = 1;
  kf::tPoint pb;
  pb.masks = {0x200 | 0x80, 0};
  b.prototype = pb;
  return {a, b};
}

void ExpectLine(const tLineFeature& got, const kf::tLine& proto, const kf::tLine& inst,
                int32_t mask, bool read) {
  // With read false and mask 0 this checks the prototype itself, which has no shape or name
  // records but keeps its name definitions.
  auto from = [&](int32_t bit) -> const kf::tLine& { return (mask & bit) ? inst : proto; };
  // An instance's name records name the line: the first record's text (the
  // second has none) and the second's name list are the line's.
  const bool named = read && (mask & 0x800);
  EXPECT_EQ(Utf8(got.label), named ? inst.nameRecords[0].label : from(0x1).label);
  EXPECT_EQ(got.first, from(0x2).first);
  ExpectList(got.list, from(0x4).list);
  EXPECT_EQ(got.value.whole, from(0x8).value.whole);
  EXPECT_EQ(got.value.fraction, from(0x8).value.fraction);
  ExpectStyles(got.styles, from(0x10).styles, ExpectLineStyle);
  const int32_t vm = proto.vertexRecord.masks.instance;
  if (!read) {
    EXPECT_EQ(got.shape.count, 0);
    EXPECT_EQ(static_cast<uint16_t>(got.shape.vertexMask), 0x8000 | vm);
  } else if (mask & 0x20) {
    ExpectShape(got.shape, inst.shape, vm);
  } else {
    // Packed points: positions only, the first absolute.
    ASSERT_EQ(got.shape.count, static_cast<int32_t>(inst.points.size()));
    EXPECT_EQ(static_cast<uint16_t>(got.shape.vertexMask), 0x8001);
    for (int32_t i = 0; i < got.shape.count; ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      ASSERT_NE(got.shape.PositionAt(i), nullptr);
      EXPECT_EQ(got.shape.PositionAt(i)->easting, inst.points[static_cast<size_t>(i)].easting);
      EXPECT_EQ(got.shape.PositionAt(i)->northing, inst.points[static_cast<size_t>(i)].northing);
    }
  }
  // The line's own unit, 7, replaces the 3 given in its vertex record, for both forms of the
  // points.
  EXPECT_EQ(got.shape.unit, proto.unit);
  EXPECT_EQ(got.pair80[0], from(0x80).pair80[0]);
  EXPECT_EQ(got.pair80[1], from(0x80).pair80[1]);
  // 0x40 is read only without 0x80.
  EXPECT_EQ(got.number40, (mask & 0x40) && !(mask & 0x80) ? inst.number40 : 0);
  // The order is a ranking: name records replace the names of the line, a list replaces a single
  // name, and the prototype's list is used last.
  if (named) {
    ExpectList(got.names, {inst.nameRecords[1].oneName});
  } else if (mask & 0x200) {
    ExpectList(got.names, inst.names);
  } else if (mask & 0x100) {
    ExpectList(got.names, {inst.oneName});
  } else {
    ExpectList(got.names, proto.names);
  }
  EXPECT_EQ(got.readMask, static_cast<int16_t>(proto.masks.present));
  if (!read || (mask & 0x800)) {
    ASSERT_EQ(got.nameDefinitions.Count(), static_cast<int32_t>(proto.nameDefinitions.size()));
    for (int32_t i = 0; i < got.nameDefinitions.Count(); ++i) {
      EXPECT_EQ(got.nameDefinitions[i], proto.nameDefinitions[static_cast<size_t>(i)]);
    }
  } else {
    EXPECT_EQ(got.nameDefinitions.Count(), 0);
  }
  if (read && (mask & 0x800)) {
    ASSERT_EQ(got.nameRecords.Count(), 2);
    const tLineNameRecord& a = got.nameRecords[0];
    EXPECT_EQ(Utf8(a.label), inst.nameRecords[0].label);
    EXPECT_EQ(a.symbol, inst.nameRecords[0].symbol);
    ExpectList(a.names, inst.nameRecords[0].names);
    const tLineNameRecord& b = got.nameRecords[1];
    EXPECT_TRUE(b.label.IsEmpty());
    // The second kind has no symbol bit, 0x2, so its record shows -1 and not a symbol number.
    EXPECT_EQ(b.symbol, -1);
    ExpectList(b.names, {inst.nameRecords[1].oneName});
  } else {
    EXPECT_EQ(got.nameRecords.Count(), 0);
  }
}

// Each of the thirteen bits alone, then pairs where one hides the other, such as 0xC0 and 0x300.
// 0x1FFF and 0x1FDF differ in 0x20 only, which chooses between a shape and packed points; 0x820
// puts name records behind a shape.
const int32_t kLineMasks[] = {0,     0x1,   0x2,   0x4,   0x8,   0x10,  0x20,   0x40,
                              0x80,  0xC0,  0x100, 0x200, 0x300, 0x400, 0x800,  0x1000,
                              0x1FFF, 0x1FDF, 0x820};

TEST(Ky5FeatureRoundTrip, LinesByInstanceMaskWithShapesPackedPointsAndNameRecords) {
  for (int32_t mask : kLineMasks) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    kf::tLine proto = LineOf(1, false);
    proto.masks.instance = mask;
    // The name kinds must go first, since the prototype names them by the indexes 0 and 1; the
    // line itself becomes definition 2.
    std::vector<kf::tDefinition> defs = NameKinds();
    kf::tDefinition d;
    d.type = 2;
    d.major = "Roads";
    d.prototype = proto;
    defs.push_back(d);
    tLibrary lib(defs);
    const tLineFeature* readProto = lib.Read(2).Line();
    ASSERT_NE(readProto, nullptr);
    ExpectLine(*readProto, proto, proto, 0, false);
    ASSERT_EQ(readProto->nameMasks.Count(), 2);
    EXPECT_EQ(readProto->nameMasks[0], 0x423);
    EXPECT_EQ(readProto->nameMasks[1], 0x280);

    kf::tLine inst = LineOf(2, true);
    // The instance must hold only what the mask lets the writer put down: a shape or packed
    // points, never both, and name records only with 0x800.
    if (!(mask & 0x20)) inst.shape.clear();
    if (mask & 0x20) inst.points.clear();
    if (!(mask & 0x800)) inst.nameRecords.clear();
    const kf::tEncoded e = kf::EncodeLineInstance(proto, inst, defs);
    ASSERT_TRUE(e.Ok()) << e.error;
    tLineFeature got;
    tFileBytes f(e.bytes, 8);
    ASSERT_TRUE(ReadLineInstance(*f, lib.Read(2), 1, static_cast<int64_t>(e.bytes.size()), got));
    EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()));
    EXPECT_EQ(got.library, 1);
    ExpectLine(got, proto, inst, mask, true);
    // The instance started as a copy of the prototype, so a read that wrote through shared arrays
    // would show here.
    ExpectLine(*readProto, proto, proto, 0, false);
  }
}

TEST(Ky5FeatureRoundTrip, TheDrawingsStreamReadsWhatTheRecordReaderReads) {
  kf::tLine proto = LineOf(1, false);
  std::vector<kf::tDefinition> defs = NameKinds();
  for (int32_t mask : {0x1FFF, 0x1FDF}) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    proto.masks.instance = mask;
    kf::tDefinition d;
    d.type = 2;
    d.prototype = proto;
    std::vector<kf::tDefinition> all = defs;
    all.push_back(d);
    tLibrary lib(all);
    kf::tLine inst = LineOf(3, true);
    if (mask & 0x20) inst.points.clear();
    else inst.shape.clear();
    const kf::tEncoded e = kf::EncodeLineInstance(proto, inst, all);
    ASSERT_TRUE(e.Ok()) << e.error;

    tFileBytes f(e.bytes, 8);
    tLineFeature work = *lib.Read(2).Line();
    tLineInstanceReader reader(*f, work);
    // The calls have a fixed order: the head, the first point, the further points until NextPoint
    // returns false, then the tail. The stream has no way back, so the points must be drained
    // before ReadTail.
    ASSERT_TRUE(reader.ReadHead());
    EXPECT_EQ(reader.IsPacked(), !(mask & 0x20));
    // The points are collected as they come, so after the first they are still deltas, comparable
    // with the written ones without any summing.
    std::vector<tMercatorPos> points{reader.FirstPoint()};
    tShapeVertex v;
    while (reader.NextPoint(v)) points.push_back(v.position);
    ASSERT_TRUE(reader.ReadTail());
    EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()));
    const size_t n = (mask & 0x20) ? inst.shape.size() : inst.points.size();
    ASSERT_EQ(points.size(), n);
    for (size_t i = 0; i < n; ++i) {
      const ky5::tPos& want = (mask & 0x20) ? inst.shape[i].position : inst.points[i];
      EXPECT_EQ(points[i], (tMercatorPos{want.northing, want.easting})) << i;
    }
    // The first name record's text is the label (the second has none).
    EXPECT_EQ(Utf8(work.label), inst.nameRecords[0].label);
    EXPECT_EQ(work.nameRecords.Count(), 2);
  }
}

// ---- areas ----------------------------------------------------------------------

kf::tArea AreaOf(int seed, bool instance) {
  kf::tArea a;
  a.masks = {0, 0xFF};
  a.name = "Lake " + std::to_string(seed);
  a.styles = StylesOf<kf::tAreaStyle>(AreaStyleOf, seed);
  a.ringRecord.masks = {0x1 | 0x2 | 0x8 | 0x20, 0x10};
  a.ringRecord.unit = 4;
  if (instance) {
    // The second ring is written without controls and gets a single one below. Vertex 0 needs a
    // control under 0x20, and its run of 20 covers the three vertices, so none is due later.
    a.rings = {ShapeOf(6, seed, true), ShapeOf(3, seed + 1, false)};
    // One long run: a control at vertex 0 and none after it.
    a.rings[1][0].control = ControlOf(6, 20, seed);
  }
  a.value = {static_cast<int16_t>(300 + seed), 0xFF};
  a.nameId = 1234 + seed;
  // Instances carry the two numbers, 0x6, but not the kind, 0x1, so the kind always has to come
  // from the prototype.
  a.link.masks = {0x6, 0x7};
  a.link.kind = 7;
  a.link.first = 15 + seed;
  a.link.second = 2;
  return a;
}

void ExpectArea(const tAreaFeature& got, const kf::tArea& proto, const kf::tArea& inst,
                int32_t mask) {
  auto from = [&](int32_t bit) -> const kf::tArea& { return (mask & bit) ? inst : proto; };
  EXPECT_EQ(Utf8(got.name), from(0x1).name);
  ExpectStyles(got.styles, from(0x2).styles, ExpectAreaStyle);
  const int32_t vm = proto.ringRecord.masks.instance;
  EXPECT_EQ(static_cast<uint16_t>(got.rings.prototype.vertexMask), 0x8000 | vm);
  EXPECT_EQ(got.rings.prototype.unit, proto.ringRecord.unit);
  // The prototype has a ring layout but no rings, so without 0x4 the expected count is 0.
  ASSERT_EQ(got.rings.Count(), static_cast<int32_t>(from(0x4).rings.size()));
  for (int32_t i = 0; i < got.rings.Count(); ++i) {
    SCOPED_TRACE("ring " + std::to_string(i));
    ExpectShape(got.rings.rings[i], inst.rings[static_cast<size_t>(i)], vm);
    EXPECT_EQ(got.rings.rings[i].unit, proto.ringRecord.unit);
  }
  EXPECT_EQ(got.value.whole, from(0x8).value.whole);
  EXPECT_EQ(got.value.fraction, from(0x8).value.fraction);
  EXPECT_EQ(got.nameId, from(0x10).nameId);
  const kf::tLink& link = from(0x80).link;
  EXPECT_EQ(got.link.kind, proto.link.kind);  // instances do not carry it (A has no 0x1)
  EXPECT_EQ(got.link.first, link.first);
  EXPECT_EQ(got.link.second, link.second);
  EXPECT_EQ(got.link.readMask, 0x7);
  EXPECT_EQ(got.readMask, 0xFF);
}

TEST(Ky5FeatureRoundTrip, AreasByInstanceMask) {
  // ExpectArea compares no field for 0x20 and 0x40; with these the position check alone tells
  // whether the right number of bytes was taken.
  for (int32_t mask : {0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0xFF}) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    kf::tArea proto = AreaOf(1, false);
    proto.masks.instance = mask;
    kf::tDefinition d;
    d.type = 3;
    d.major = "Water";
    d.minor = "Lakes";
    d.upper = 5000 * 256;
    // 10 * 256 + 128 = 2688, read back as 2688 / 256 = 10.5.
    d.lower = 10 * 256 + 128;
    d.layer = 7;
    d.startLayer = 2;
    d.passes = 3;
    d.flagsB = 2;
    d.flagsC = 0x3F;
    d.prototype = proto;
    tLibrary lib({d});
    const tFeatureDefinition& def = lib.Read(0);
    EXPECT_EQ(def.type, 3);
    EXPECT_EQ(Utf8(def.major), "Water");
    EXPECT_EQ(Utf8(def.minor), "Lakes");
    EXPECT_FLOAT_EQ(def.upper, 5000.0f);
    EXPECT_FLOAT_EQ(def.lower, 10.5f);
    EXPECT_EQ(def.layer, 7);
    EXPECT_EQ(def.startLayer, 2);
    EXPECT_EQ(def.passes, 3);
    EXPECT_EQ(def.flagsB, 2);
    EXPECT_EQ(def.flagsC, 0x3F);
    const tAreaFeature* readProto = def.Area();
    ASSERT_NE(readProto, nullptr);
    // The typed accessors answer only for the class the definition holds, so asking an area for a
    // point gives null.
    EXPECT_EQ(def.Point(), nullptr);
    ExpectArea(*readProto, proto, proto, 0);

    kf::tArea inst = AreaOf(2, true);
    const kf::tEncoded e = kf::EncodeAreaInstance(proto, inst);
    ASSERT_TRUE(e.Ok()) << e.error;
    tAreaFeature got;
    tFileBytes f(e.bytes, 8);
    ASSERT_TRUE(ReadAreaInstance(*f, def, static_cast<int64_t>(e.bytes.size()), got));
    EXPECT_EQ(Ky5Position(*f), static_cast<int64_t>(e.bytes.size()));
    ExpectArea(got, proto, inst, mask);
    ExpectArea(*readProto, proto, proto, 0);
  }
}

TEST(Ky5FeatureRoundTrip, TheWriterRefusesWhatNoReaderCouldRead) {
  kf::tLine proto = LineOf(1, false);
  proto.masks.instance = 0x20;
  kf::tLine inst = LineOf(2, true);
  inst.points.clear();
  inst.nameRecords.clear();
  // With runs of 1, vertex 1 is due a control, and a reader would take the next bytes for it.
  inst.shape[1].control.reset();  // a run ends here
  EXPECT_FALSE(kf::EncodeLineInstance(proto, inst, {}).Ok());
  inst = LineOf(2, true);
  inst.points.clear();
  inst.nameRecords.clear();
  // The opposite mistake: no control is read at the last vertex, so its bytes would be left over.
  inst.shape.back().control = ControlOf(2, 1, 1);  // at the last vertex
  EXPECT_FALSE(kf::EncodeLineInstance(proto, inst, {}).Ok());
  proto.vertexRecord.masks.instance |= 0x10;
  // Taking the extra control away again leaves a sound shape, so this refusal comes from the 0x10
  // just added to the vertex mask.
  inst.shape.back().control.reset();
  EXPECT_FALSE(kf::EncodeLineInstance(proto, inst, {}).Ok());
  kf::tDefinition d;
  d.type = 2;
  d.prototype = LineOf(1, false);
  EXPECT_FALSE(kf::EncodeDefinition(d, 5).Ok());  // name definitions
}

}  // namespace
}  // namespace map
