// Attribute values of decoded chart objects: every type letter with its
// sentinels and divisors, display values over a scale range, one attribute
// found among the present ones, the walk over all of them, and the presence
// helpers. Objects come from charts written with the fixture writer, their
// attribute blocks from its typed encoder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "charts/chart_text_writer.h"
#include "charts/kernel/object_attributes.h"
#include "charts/kernel/object_catalogue.h"
#include "object_fixture.h"

using namespace charts::kernel;
using namespace chart_fixture;
using namespace object_fixture;
using chart_files::InstalledCharts;

namespace object_attributes_test {

// Class codes in the catalogue's numbering: the tests hand them to the fixture's encoder and index
// ClassCatalogue with kLights, so they must agree with the attribute lists there.
constexpr uint8_t kBeaconLateral = 7;
constexpr uint8_t kLights = 71;
constexpr uint8_t kAnnotation = 201;
constexpr uint8_t kAnchorage = 1;

// ---- one value by its type letter ----

struct TypedCase {
  // Zero is a valid case too: it stands for an attribute without a type letter and must be refused
  // like an unknown letter.
  char type;
  // Installed as the whole chart, so the value starts at position 0 and a counted form has its
  // count byte first.
  tBytes bytes;
  // Zero means no scaling, not a division by zero: the stored 1234 of an H value gives 123.4 with
  // divisor 10 and 1234 with divisor 0.
  int32_t divisor;
  // Goes into the feature and not into the call. In the M cases it replaces unit 2 when it isn't
  // zero; unit 5 stays as it is.
  uint8_t depthKind;
  uint8_t unit;
  // Expected:
  ChartStatus status;
  // Zero when the letter is refused; the unit is then not compared.
  uint8_t kind;
  // Compared just for kChartOk. For the sentinel cases the number merely shows what the stored
  // bits would give.
  double value;
  uint8_t unitOut;
  // Position after the call, count byte included. It matters for sentinels as well, because a walk
  // must step over an unavailable value to reach the next one.
  uint32_t consumed;
};

// Runs the decoder straight on raw bytes, without an object or a class list, so that a failure
// points at one type letter.
TEST(AttributeValues, EveryTypeLetterWithItsSentinelsAndDivisors) {
  const ChartStatus ok = kChartOk, na = kChart2ValueNotAvailable, unk = kChart2ValueUnknown,
                    bad = kChart2InvalidAttributeType;
  // Bytes are little-endian. For I, E7 FF FF FF is -25, and divided by 10 it gives -2, not -3,
  // since the division drops the fraction toward zero. For M, 2E FB FF FF is -1234, and divisor
  // 100 gives -12.34. Sentinels are recognised on the stored bits before scaling: 0x7FFF is
  // unavailable for H, while J has 0xFFFF for that and reads 0xFFF0 as a plain 655.2.
  const std::vector<TypedCase> cases = {
      // A, S: a counted byte string; the value is the count.
      {'A', {3, 'a', 'b', 'c'}, 0, 0, 0, ok, 7, 3, 0, 4},
      {'A', {255}, 0, 0, 0, na, 7, 0, 0, 1},
      {'A', {254}, 0, 0, 0, unk, 7, 0, 0, 1},
      {'S', {2, 'x', 'y'}, 1, 0, 0, ok, 7, 2, 0, 3},
      {'S', {255}, 1, 0, 0, na, 7, 0, 0, 1},
      {'S', {254}, 1, 0, 0, unk, 7, 0, 0, 1},
      // B, T: a chart text index.
      {'B', {0x34, 0x12}, 0, 0, 0, ok, 8, 0x1234, 0, 2},
      {'B', {1, 0}, 0, 0, 0, na, 8, 1, 0, 2},
      {'B', {2, 0}, 0, 0, 0, unk, 8, 2, 0, 2},
      {'T', {9, 0}, 0, 0, 0, ok, 8, 9, 0, 2},
      {'T', {1, 0}, 0, 0, 0, na, 8, 1, 0, 2},
      {'T', {2, 0}, 0, 0, 0, unk, 8, 2, 0, 2},
      // E: an enumerated byte.
      {'E', {7}, 0, 0, 0, ok, 1, 7, 0, 1},
      {'E', {255}, 0, 0, 0, na, 1, 255, 0, 1},
      {'E', {254}, 0, 0, 0, unk, 1, 254, 0, 1},
      // G: a word.
      {'G', {0x10, 0}, 0, 0, 0, ok, 3, 16, 0, 2},
      {'G', {1, 0}, 0, 0, 0, na, 3, 1, 0, 2},
      {'G', {2, 0}, 0, 0, 0, unk, 3, 2, 0, 2},
      // H: u16 as a double.
      {'H', {0xD2, 0x04}, 10, 0, 0, ok, 4, 123.4, 0, 2},
      {'H', {0xD2, 0x04}, 0, 0, 0, ok, 4, 1234, 0, 2},
      {'H', {0xFF, 0x7F}, 10, 0, 0, na, 4, 3276.7, 0, 2},
      {'H', {0xFE, 0x7F}, 10, 0, 0, unk, 4, 3276.6, 0, 2},
      // I: s32, integer division toward zero.
      {'I', {0xE7, 0xFF, 0xFF, 0xFF}, 10, 0, 0, ok, 5, -2, 0, 4},
      {'I', {0xE7, 0xFF, 0xFF, 0xFF}, 0, 0, 0, ok, 5, -25, 0, 4},
      {'I', {0xFF, 0xFF, 0xFF, 0x7F}, 1, 0, 0, na, 5, 0x7FFFFFFF, 0, 4},
      {'I', {0xFE, 0xFF, 0xFF, 0x7F}, 1, 0, 0, unk, 5, 0x7FFFFFFE, 0, 4},
      // J: u16 as a double, with its unit.
      {'J', {0xF0, 0xFF}, 100, 0, 5, ok, 4, 655.2, 5, 2},
      {'J', {0xF0, 0xFF}, 0, 0, 5, ok, 4, 65520, 5, 2},
      {'J', {0xFF, 0xFF}, 100, 0, 5, na, 4, 655.35, 5, 2},
      {'J', {0xFE, 0xFF}, 100, 0, 5, unk, 4, 655.34, 5, 2},
      // K: u32 as a double.
      {'K', {0, 0, 0, 0x80}, 10, 0, 11, ok, 4, 214748364.8, 11, 4},
      {'K', {0, 0, 0, 0x80}, 0, 0, 11, ok, 4, 2147483648.0, 11, 4},
      {'K', {0xFF, 0xFF, 0xFF, 0xFF}, 10, 0, 11, na, 4, 429496729.5, 11, 4},
      {'K', {0xFE, 0xFF, 0xFF, 0xFF}, 10, 0, 11, unk, 4, 429496729.4, 11, 4},
      // L: a counted list of enumerated values.
      {'L', {2, 3, 4}, 0, 0, 0, ok, 2, 2, 0, 3},
      {'L', {255}, 0, 0, 0, na, 2, 0, 0, 1},
      {'L', {254}, 0, 0, 0, unk, 2, 0, 0, 1},
      // M: s32 as a double; a depth takes the object's depth kind.
      {'M', {0x2E, 0xFB, 0xFF, 0xFF}, 100, 3, 2, ok, 4, -12.34, 3, 4},
      {'M', {0x2E, 0xFB, 0xFF, 0xFF}, 100, 0, 2, ok, 4, -12.34, 2, 4},
      {'M', {0x2E, 0xFB, 0xFF, 0xFF}, 0, 4, 5, ok, 4, -1234, 5, 4},
      {'M', {0xFF, 0xFF, 0xFF, 0x7F}, 10, 3, 2, na, 4, 214748364.7, 3, 4},
      {'M', {0xFE, 0xFF, 0xFF, 0x7F}, 10, 3, 2, unk, 4, 214748364.6, 3, 4},
      // N: u16, integer division, no sentinels.
      {'N', {0xFF, 0xFF}, 10, 0, 0, ok, 5, 6553, 0, 2},
      {'N', {0xFE, 0xFF}, 0, 0, 0, ok, 5, 65534, 0, 2},
      {'N', {0x01, 0x00}, 1, 0, 0, ok, 5, 1, 0, 2},
      // O: u16, unsigned division.
      {'O', {0xFD, 0xFF}, 10, 0, 0, ok, 6, 6553, 0, 2},
      {'O', {0xFD, 0xFF}, 0, 0, 0, ok, 6, 65533, 0, 2},
      {'O', {0xFF, 0xFF}, 1, 0, 0, na, 6, 65535, 0, 2},
      {'O', {0xFE, 0xFF}, 1, 0, 0, unk, 6, 65534, 0, 2},
      // P: u32, unsigned division.
      {'P', {0xF0, 0xFF, 0xFF, 0xFF}, 16, 0, 0, ok, 6, 0x0FFFFFFF, 0, 4},
      {'P', {0x10, 0x00, 0x00, 0x00}, 0, 0, 0, ok, 6, 16, 0, 4},
      {'P', {0xFF, 0xFF, 0xFF, 0xFF}, 1, 0, 0, na, 6, -1, 0, 4},
      {'P', {0xFE, 0xFF, 0xFF, 0xFF}, 1, 0, 0, unk, 6, -2, 0, 4},
      // Letters without a stored form read nothing.
      {'C', {1, 2, 3, 4}, 1, 0, 0, bad, 0, 0, 0, 0},
      {'F', {1, 2, 3, 4}, 1000, 0, 0, bad, 0, 0, 0, 0},
      {'Q', {1, 2, 3, 4}, 1, 0, 0, bad, 0, 0, 0, 0},
      {'R', {1, 2, 3, 4}, 1, 0, 0, bad, 0, 0, 0, 0},
      {0, {1, 2, 3, 4}, 1, 0, 0, bad, 0, 0, 0, 0},
  };
  for (const TypedCase& c : cases) {
    // A new chart for each case keeps the cases apart: the record context below starts at 0 and
    // its position is directly the number of bytes consumed.
    InstalledCharts charts({c.bytes});
    // The zero letter is written as '0', as a NUL character inside the trace text would be hard to
    // read.
    SCOPED_TRACE(std::string(1, c.type ? c.type : '0') + " divisor " + std::to_string(c.divisor) +
                 " first byte " + std::to_string(c.bytes[0]));
    FeatureContext f{};
    f.depthKind = c.depthKind;
    RecordContext r;
    InitRecordContext(r, 0, 0);
    AttributeInfo info{};
    // A marker value: decoding by type letter must leave the code to its caller, which is checked
    // after the call.
    info.code = 77;
    EXPECT_EQ(DecodeTypedValue(r, f, c.type, c.divisor, c.unit, info), c.status);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.code, 77);
    if (c.kind != 0) {
      EXPECT_EQ(info.unit, c.unitOut);
    }
    // Checked before the early exit below, so it also covers sentinels, which are consumed, and
    // refused letters, which must leave the position at 0.
    EXPECT_EQ(r.position, c.consumed);
    if (c.status != kChartOk) continue;
    if (c.kind == kAttributeNumber) {
      // Quotients such as 123.4 have no exact binary form, hence the tolerance.
      EXPECT_NEAR(info.number, c.value, 1e-9);
    } else {
      EXPECT_EQ(info.integer, static_cast<int32_t>(c.value));
    }
    // For counted forms the data must start after the count byte: {3, 'a', 'b', 'c'} gives the
    // integer 3 and the three letters.
    if (c.kind == kAttributeBytes || c.kind == kAttributeList) {
      EXPECT_EQ(tBytes(info.data, info.data + info.integer),
                tBytes(c.bytes.begin() + 1, c.bytes.end()));
    }
  }
}

// Here the type letter, divisor and unit come from the attribute's catalogue entry and not from
// the test.
TEST(AttributeValues, DecodingByAttributeCode) {
  InstalledCharts charts({{0x2E, 0xFB, 0xFF, 0xFF, 0x2E, 0xFB}});
  FeatureContext f{};
  f.depthKind = 4;
  AttributeInfo info{};
  struct Case {
    int32_t code;
    ChartStatus status;
    uint8_t kind;
  };
  // The info is shared by the cases on purpose. VALSOU leaves a number in it, so the three failing
  // codes after it must set the kind back to none, while still storing the code asked for. Code 0
  // and realen fail by their type, 202 by having no catalogue entry.
  for (const Case& c : {Case{AttributeCode("VALSOU"), kChartOk, kAttributeNumber},
                        Case{0, kChart2InvalidAttributeType, kAttributeNone},
                        Case{202, kChart2AttributeNotInCatalogue, kAttributeNone},
                        Case{AttributeCode("realen"), kChart2InvalidAttributeType, kAttributeNone}}) {
    // A new context for each case, because a successful decode moves the position on by four
    // bytes.
    RecordContext r;
    InitRecordContext(r, 0, 0);
    EXPECT_EQ(DecodeAttributeValue(&r, &f, c.code, &info), c.status) << c.code;
    EXPECT_EQ(info.code, c.code);
    EXPECT_EQ(info.kind, c.kind) << c.code;
  }
  RecordContext r;
  InitRecordContext(r, 0, 0);
  ASSERT_EQ(DecodeAttributeValue(&r, &f, AttributeCode("VALSOU"), &info), kChartOk);
  EXPECT_NEAR(info.number, -12.34, 1e-9);
  // The depth kind set in the feature above has taken the place of the catalogue's unit.
  EXPECT_EQ(info.unit, 4);
  // One null pointer at a time, so each argument's check is seen by itself.
  EXPECT_EQ(DecodeAttributeValue(nullptr, &f, 1, &info), kChart2MissingArgument);
  EXPECT_EQ(DecodeAttributeValue(&r, nullptr, 1, &info), kChart2MissingArgument);
  EXPECT_EQ(DecodeAttributeValue(&r, &f, 1, nullptr), kChart2MissingArgument);
}

// ---- objects of a chart ----

TEST(ObjectAttribute, TheOnlyPresentAttributeReadsTheBlocksFirstByte) {
  // BCNSHP is at list position 1 of the lateral beacon.
  ASSERT_EQ(FindClassAttribute(kBeaconLateral, AttributeCode("BCNSHP")), 1);
  const EncodedAttributes a = EncodeAttributes(kBeaconLateral, {{"BCNSHP", 2}});
  // List position p is marked by bit 31 - p, counted from the top: position 1 is bit 30.
  EXPECT_EQ(a.presence, 1u << 30);
  EXPECT_EQ(a.block, tBytes{2});
  // The second argument packs the scale range, lowest level in the high four bits and highest in
  // the low four: 0x0F is levels 0 to 15.
  InstalledCharts charts({ChartWithPoint(kBeaconLateral, 0x0F, a)});
  DecodedObject d = DecodeTheObject();
  AttributeInfo info{};
  EXPECT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("BCNSHP")), kChartOk);
  EXPECT_EQ(info.kind, kAttributeEnumerated);
  EXPECT_EQ(info.integer, 2);
  EXPECT_STREQ(GetAttributeValueText(info.code, info.integer), "Withy");

  struct Case {
    int32_t code;
    ChartStatus status;
  };
  // A code that isn't found, even 0, is an ordinary answer of "not present", whereas 256, one more
  // than a byte can hold, is refused as an argument.
  for (const Case& c : {Case{AttributeCode("uniqid"), kChart2AttributeNotPresent},
                        Case{AttributeCode("BOYSHP"), kChart2AttributeNotPresent},
                        Case{0, kChart2AttributeNotPresent},
                        Case{256, kChart2MissingArgument}}) {
    EXPECT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, c.code), c.status) << c.code;
  }
  EXPECT_EQ(GetObjectAttribute(nullptr, &d.feature, &info, 1), kChart2MissingArgument);
  EXPECT_EQ(GetObjectAttribute(&d.view.map, nullptr, &info, 1), kChart2MissingArgument);
  EXPECT_EQ(GetObjectAttribute(&d.view.map, &d.feature, nullptr, 1), kChart2MissingArgument);
}

// A missing block must be reported as such and not read past, even when the presence bits claim
// values.
TEST(ObjectAttribute, AnObjectWithoutAnAttributeBlock) {
  EncodedAttributes a;
  // Marks positions 0 to 27, among them position 1 of BCNSHP, while the block stays empty. The
  // attribute therefore counts as present and the lookup gets as far as needing the block.
  a.presence = 0xFFFFFFF0u;
  InstalledCharts charts({ChartWithPoint(kBeaconLateral, 0x0F, a)});
  DecodedObject d = DecodeTheObject();
  AttributeInfo info{};
  EXPECT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("BCNSHP")),
            kChart2NoAttributeBlock);
}

// The values of a light: every form passed over on the way to the last.
EncodedAttributes LightValues() {
  // Values are given as stored, before scaling: HEIGHT 125 reads as 12.5 and ORIENT 4500 as 45.
  // SIGPER, VALNMR and INFORM hold sentinels for their types, so that lookups and walks have to
  // pass over unavailable values too. The order is the one in which the walk test expects them.
  return EncodeAttributes(
      kLights, {{"uniqid", 0x01020304},
                {"CATLIT", tBytes{1, 5}},
                {"COLOUR", tBytes{3}},
                {"HEIGHT", 125},
                {"LITCHR", 2},
                {"OBJNAM", 900},
                {"ORIENT", 4500},
                {"SIGGRP", tBytes{'(', '2', ')'}},
                {"SIGPER", 0xFFFF},
                {"VALNMR", 0xFFFE},
                {"INFORM", 1},
                {"atrb2", 77}});
}

// The block has no index, so a value is found by adding up the widths of those before it. COLOUR
// starts at byte 7: four bytes of uniqid, then CATLIT's count and its two entries. One wrong width
// would spoil the values after it.
TEST(ObjectAttribute, FoundPastValuesOfEveryWidth) {
  const EncodedAttributes a = LightValues();
  InstalledCharts charts({ChartWithPoint(kLights, 0x0F, a, 88)});
  DecodedObject d = DecodeTheObject();
  struct Case {
    const char* acronym;
    ChartStatus status;
    uint8_t kind;
    // Ignored unless the status is kChartOk; the zeros beside the sentinels are placeholders.
    double value;
  };
  for (const Case& c : {Case{"uniqid", kChartOk, kAttributeUnsigned, 0x01020304},
                        Case{"CATLIT", kChartOk, kAttributeList, 2},
                        Case{"COLOUR", kChartOk, kAttributeList, 1},
                        Case{"HEIGHT", kChartOk, kAttributeNumber, 12.5},
                        Case{"LITCHR", kChartOk, kAttributeEnumerated, 2},
                        Case{"OBJNAM", kChartOk, kAttributeText, 900},
                        Case{"ORIENT", kChartOk, kAttributeNumber, 45},
                        Case{"SIGGRP", kChartOk, kAttributeBytes, 3},
                        Case{"SIGPER", kChart2ValueNotAvailable, kAttributeNumber, 0},
                        Case{"VALNMR", kChart2ValueUnknown, kAttributeNumber, 0},
                        Case{"INFORM", kChart2ValueNotAvailable, kAttributeText, 0},
                        Case{"atrb2", kChartOk, kAttributeWord, 77},
                        Case{"atrb1", kChart2AttributeNotPresent, kAttributeNone, 0}}) {
    // Cleared for each attribute, so a value left by the previous lookup can't satisfy the checks.
    AttributeInfo info{};
    EXPECT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode(c.acronym)),
              c.status)
        << c.acronym;
    // For an absent attribute the status is the whole answer; code and kind are not compared.
    if (c.status == kChart2AttributeNotPresent) continue;
    EXPECT_EQ(info.code, AttributeCode(c.acronym));
    EXPECT_EQ(info.kind, c.kind) << c.acronym;
    if (c.status != kChartOk) continue;
    if (c.kind == kAttributeNumber) {
      EXPECT_NEAR(info.number, c.value, 1e-9) << c.acronym;
    } else {
      EXPECT_EQ(info.integer, static_cast<int32_t>(c.value)) << c.acronym;
    }
  }
}

TEST(ObjectAttribute, AnInvalidTypeBeforeTheSoughtOneStopsTheWalk) {
  // A list with an attribute of a type the format cannot carry (realen, F)
  // before BCNSHP; the class list of the real table has none.
  uint16_t list[kClassAttributeSlots] = {};
  // The list is passed in by the test, which allows an order the class table doesn't have. The
  // slots after these three stay 0.
  list[0] = AttributeCode("uniqid");
  list[1] = AttributeCode("realen");
  list[2] = AttributeCode("BCNSHP");
  EncodedAttributes a;
  // The top three bits mark list positions 0, 1 and 2.
  a.presence = 0xE0000000u;
  // Four bytes of uniqid with the value 1, four filler bytes where realen would stand, then BCNSHP
  // with 2. Type F has no stored width, so the walk can't tell where BCNSHP starts and has to give
  // up instead of reading a 9 as its value.
  a.block = {1, 0, 0, 0, 9, 9, 9, 9, 2};
  InstalledCharts charts({ChartWithPoint(kBeaconLateral, 0x0F, a)});
  DecodedObject d = DecodeTheObject();
  AttributeInfo info{};
  EXPECT_EQ(GetListedObjectAttribute(&d.view.map, &d.feature, list, &info, AttributeCode("BCNSHP")),
            kChart2InvalidAttributeType);
  // An attribute ahead of the invalid one is still found, since the walk ends on reaching it.
  EXPECT_EQ(GetListedObjectAttribute(&d.view.map, &d.feature, list, &info, AttributeCode("uniqid")),
            kChartOk);
  EXPECT_EQ(info.integer, 1);
  EXPECT_EQ(GetListedObjectAttribute(&d.view.map, &d.feature, nullptr, &info, 1),
            kChart2MissingArgument);
}

TEST(ObjectAttribute, TheWalkOverEveryPresentAttribute) {
  const EncodedAttributes a = LightValues();
  InstalledCharts charts({ChartWithPoint(kLights, 0x0F, a, 88)});
  DecodedObject d = DecodeTheObject();
  std::vector<std::string> walked;
  std::vector<ChartStatus> results;
  AttributeInfo info{};
  ChartStatus status = 0;
  // The first call starts the walk and later ones continue it with the same feature and info.
  // Sentinel statuses don't end the loop, only kChart2NoMoreAttributes does. The limit of 64, as
  // many as two 32-bit presence words can mark, stops a walk that fails to end.
  for (bool first = true;
       (status = NextObjectAttribute(&d.view.map, &d.feature, &info, first)) !=
           kChart2NoMoreAttributes && walked.size() < 64;
       first = false) {
    // The attribute code is also the index into the catalogue.
    walked.push_back(AttributeCatalogue[info.code].acronym);
    results.push_back(status);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"uniqid", "CATLIT", "COLOUR", "HEIGHT", "LITCHR",
                                               "OBJNAM", "ORIENT", "SIGGRP", "SIGPER", "VALNMR",
                                               "INFORM", "atrb2"}));
  // Results run parallel to the names above: index 8 is SIGPER, index 9 is VALNMR.
  EXPECT_EQ(results[8], kChart2ValueNotAvailable);
  EXPECT_EQ(results[9], kChart2ValueUnknown);
  // The call that reported the end has left the last value, that of atrb2, in place.
  EXPECT_EQ(info.integer, 77);
  // After the last, and again.
  EXPECT_EQ(NextObjectAttribute(&d.view.map, &d.feature, &info, false), kChart2NoMoreAttributes);
  // Starting again gives the first.
  EXPECT_EQ(NextObjectAttribute(&d.view.map, &d.feature, &info, true), kChartOk);
  EXPECT_EQ(info.code, AttributeCode("uniqid"));
  EXPECT_EQ(NextObjectAttribute(nullptr, &d.feature, &info, true), kChart2MissingArgument);
}

TEST(ObjectAttribute, AWalkToAPositionPastTheClassList) {
  // The anchorage lists 13 attributes; the layer marks position 13 too.
  EncodedAttributes a = EncodeAttributes(kAnchorage, {{"atrb2", 5}});
  // Sets bit 18, for position 13. Positions count from 0, so the 13 listed attributes end at
  // position 12 and this mark has no attribute behind it.
  a.presence |= 1u << (31 - 13);
  InstalledCharts charts({ChartWithPoint(kAnchorage, 0x0F, a, 12)});
  DecodedObject d = DecodeTheObject();
  AttributeInfo info{};
  EXPECT_EQ(NextObjectAttribute(&d.view.map, &d.feature, &info, true), kChartOk);
  EXPECT_EQ(info.integer, 5);
  // The walk follows the presence bits, so it does reach position 13, and must report the missing
  // list entry there instead of decoding with an attribute of its own choosing.
  EXPECT_EQ(NextObjectAttribute(&d.view.map, &d.feature, &info, false),
            kChart2NoAttributeAtPosition);
}

// ---- display values ----

TEST(DisplayAttribute, LevelsOfTheScaleRangeWithRepeatedRecords) {
  // Three levels are stored in 11 bytes: a five-byte record, a single 0xFF that repeats the record
  // before it, and another full record. Decoded they take 15 bytes, five for each level.
  tBytes display = DisplayRecordBytes(0xB5, 0x3A2D, 7, 250);
  display.push_back(0xFF);
  const tBytes third = DisplayRecordBytes(0x42, 0x0203, 1, 2);
  display.insert(display.end(), third.begin(), third.end());
  const EncodedAttributes a = EncodeAttributes(
      kAnnotation, {{"dspcnt", display}, {"sourid", 4242}});
  // Levels 3..5.
  InstalledCharts charts({ChartWithPoint(kAnnotation, 0x35, a, 16)});
  // The scale byte 0x35 splits into 3 and 5, which makes 5 - 3 + 1 = 3 levels. The display value
  // doesn't carry this count itself; the decoder needs the feature's levels to know where the
  // value ends.
  DecodedObject d = DecodeTheObject();
  ASSERT_EQ(d.feature.minLevel, 3);
  ASSERT_EQ(d.feature.maxLevel, 5);
  AttributeInfo info{};
  ASSERT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("dspcnt")), kChartOk);
  EXPECT_EQ(info.kind, kAttributeDisplay);
  EXPECT_EQ(info.integer, 3);
  const tBytes first(display.begin(), display.begin() + 5);
  EXPECT_EQ(tBytes(info.data, info.data + 5), first);
  // The repeat mark is expanded: the second level holds a full copy of the first record, so
  // callers can step by five bytes.
  EXPECT_EQ(tBytes(info.data + 5, info.data + 10), first);
  EXPECT_EQ(tBytes(info.data + 10, info.data + 15), third);
  // The value after the display value is found past its repeated level.
  ASSERT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("sourid")), kChartOk);
  // Reached only if the walk advances by the 11 stored bytes and not by the 15 decoded ones.
  EXPECT_EQ(info.integer, 4242);

  int32_t direction, alignment, multiLine, dotted, symbol, rotation, x, y;
  // Unpacks the expected record and not the decoder's output, so the bit layout is tested apart
  // from the walk.
  ASSERT_EQ(UnpackDisplayRecord(first.data(), &direction, &alignment, &multiLine, &dotted, &symbol,
                                &rotation, &x, &y),
            kChartOk);
  // 0xB5 = 1 01 1 0101; 0x3A2D = 0011101 000101101.
  EXPECT_EQ(alignment, 5);
  EXPECT_EQ(multiLine, 1);
  // The two bits 01 below the top bit of the first byte; the alignment is its low four bits.
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(dotted, 1);
  // The upper seven bits of the word, 0x3A2D >> 9; the rotation is the lower nine, 0x3A2D & 0x1FF.
  EXPECT_EQ(symbol, 0x1D);
  EXPECT_EQ(rotation, 0x02D);
  EXPECT_EQ(x, 7);
  // A value above 127 shows that this byte is read as unsigned: as a signed one it would be -6.
  EXPECT_EQ(y, 250);
  EXPECT_EQ(UnpackDisplayRecord(first.data(), &direction, &alignment, &multiLine, &dotted, &symbol,
                                &rotation, &x, nullptr),
            kChart2MissingArgument);
  EXPECT_EQ(UnpackDisplayRecord(nullptr, &direction, &alignment, &multiLine, &dotted, &symbol,
                                &rotation, &x, &y),
            kChart2MissingArgument);
}

// 0x52 gives lowest level 5 and highest level 2. Taken literally that is 2 - 5 + 1 = -2 levels, so
// the count is held at one.
TEST(DisplayAttribute, AScaleRangeUpsideDownCountsOneLevel) {
  const tBytes display = DisplayRecordBytes(1, 2, 3, 4);
  const EncodedAttributes a =
      EncodeAttributes(kAnnotation, {{"dspcnt", display}, {"sourid", 99}});
  InstalledCharts charts({ChartWithPoint(kAnnotation, 0x52, a, 16)});
  DecodedObject d = DecodeTheObject();
  EXPECT_EQ(DisplayLevelCount(d.feature), 1);
  AttributeInfo info{};
  ASSERT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("dspcnt")), kChartOk);
  EXPECT_EQ(info.integer, 1);
  EXPECT_EQ(tBytes(info.data, info.data + 5), display);
  // Confirms that exactly one five-byte record was passed over: any other count would start sourid
  // at the wrong byte.
  ASSERT_EQ(GetObjectAttribute(&d.view.map, &d.feature, &info, AttributeCode("sourid")), kChartOk);
  EXPECT_EQ(info.integer, 99);
}

// ---- presence ----

TEST(AttributePresence, ByListPosition) {
  // Built by hand, without a chart, because the presence helpers look just at the feature's bits
  // and the class table.
  FeatureContext f{};
  // Marks list positions 0, 2, 12 and 31, by the rule of bit 31 - position.
  f.classValueA = 1u << 31 | 1u << 29 | 1u << 19 | 1u;
  // Filled with ones to show that the second word adds no attributes: from position 32 on, the
  // search below still answers 64.
  f.classValueB = 0xFFFFFFFFu;
  struct Case {
    int32_t position;
    // The first marked position at or after the start, or 64 when there is none.
    int32_t next;
    // The attribute code at exactly this position, or 0 if it isn't marked or the class list has
    // nothing there.
    uint16_t present;
  };
  // Expected codes are taken from the class table, so the cases below depend on positions and not
  // on particular attributes.
  const uint16_t* lights = ClassCatalogue[kLights].attributes;
  // From 3 the search skips to 12, and from 13 to 31. Position 31 is marked but gives code 0, as
  // the list is shorter. A start of -4 finds position 0, yet names no attribute itself.
  for (const Case& c : {Case{0, 0, lights[0]}, Case{1, 2, 0}, Case{2, 2, lights[2]},
                        Case{3, 12, 0}, Case{12, 12, lights[12]}, Case{13, 31, 0},
                        Case{31, 31, 0}, Case{32, 64, 0}, Case{63, 64, 0}, Case{-4, 0, 0}}) {
    EXPECT_EQ(NextPresentAttribute(f, c.position), c.next) << c.position;
    EXPECT_EQ(PresentClassAttribute(f, kLights, c.position), c.present) << c.position;
  }
  // This helper starts from an attribute code: position 2 is marked and position 3 is listed but
  // not marked.
  EXPECT_EQ(IsClassAttributePresent(f, kLights, lights[2]), 1);
  EXPECT_EQ(IsClassAttributePresent(f, kLights, lights[3]), 0);
  // Position 31 is marked, but the light's list ends before it.
  EXPECT_EQ(IsClassAttributePresent(f, kLights, 0), 0);
  EXPECT_EQ(IsClassAttributePresent(f, kLights, AttributeCode("BCNSHP")), 0);
}

}  // namespace object_attributes_test
