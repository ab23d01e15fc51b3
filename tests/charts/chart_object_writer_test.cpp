// The object writer of the chart fixture writer: the bytes of every delta
// form, the shortest choice, and record bodies with their part tables.

#include <gtest/gtest.h>

#include <stdexcept>

#include "charts/chart_object_writer.h"

using namespace chart_fixture;

namespace chart_object_writer_test {

// After the start point, each step begins with a code byte whose high nibble is dx and low nibble
// dy, both signed: (1, -1) is 0x1F. A nibble of 8 announces a full byte instead: (100, 3) is 0x83
// 0x64 and (-2, -100) is 0xE8 0x9C. 0x89 is followed by two delta bytes, 0x88 by an absolute
// point, and 0x00 ends the part.
TEST(ChartObjectWriter, EveryDeltaForm) {
  PartSpec part;
  part.points = {{0x0102, 0x0304}, {0x0103, 0x0303}, {0x0167, 0x0306},
                 {0x0165, 0x02A2}, {0x00E5, 0x0321}, {0x1234, 0x5678}};
  part.forms = {DeltaForm::kNibbles, DeltaForm::kByteX, DeltaForm::kByteY, DeltaForm::kTwoBytes,
                DeltaForm::kAbsolute};
  EXPECT_EQ(EncodePart(part), (tBytes{0x02, 0x01, 0x04, 0x03, 0x1F, 0x83, 0x64, 0xE8, 0x9C, 0x89,
                                      0x80, 0x7F, 0x88, 0x34, 0x12, 0x78, 0x56, 0x00}));
  // The forced form wins over a shorter one: (1, -1) would fit in one byte but is written as 0x89
  // 0x01 0xFF.
  part.forms = {DeltaForm::kTwoBytes};
  part.points.resize(2);
  EXPECT_EQ(EncodePart(part), (tBytes{0x02, 0x01, 0x04, 0x03, 0x89, 0x01, 0xFF, 0x00}));
  part.forms = {DeltaForm::kNibbles};
  // A delta of 8 does not fit, because nibble 8 is the escape. Nibbles hold -7 to 7.
  part.points[1] = {0x0102 + 8, 0x0304};
  EXPECT_THROW(EncodePart(part), std::invalid_argument);
}

// Two cases avoid a clash of codes. (0, 0) as nibbles would be 0x00, the end of the part, so it
// becomes 0x80 0x00. (100, -7) with a byte for x would start with 0x89, the code for two bytes, so
// it takes that form. A delta of 200 exceeds a signed byte and is written as the absolute point
// 1200, 1000.
TEST(ChartObjectWriter, ShortestForms) {
  struct Case {
    int32_t dx, dy;
    tBytes codes;
  } const cases[] = {
      {-7, 7, {0x97}},          {0, 0, {0x80, 0x00}},       {8, 0, {0x80, 0x08}},
      {0, 8, {0x08, 0x08}},     {-8, -6, {0x8A, 0xF8}},     {3, -100, {0x38, 0x9C}},
      {100, -7, {0x89, 0x64, 0xF9}}, {200, 0, {0x88, 0xB0, 0x04, 0xE8, 0x03}},
  };
  for (const Case& c : cases) {
    PartSpec part;
    part.points = {{1000, 1000},
                   {static_cast<uint16_t>(1000 + c.dx), static_cast<uint16_t>(1000 + c.dy)}};
    // The start point 1000 is 0x03E8, stored low byte first.
    tBytes expected{0xE8, 0x03, 0xE8, 0x03};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    expected.push_back(0);
    EXPECT_EQ(EncodePart(part), expected) << c.dx << "," << c.dy;
  }
}

// The skip record encloses a group, so this also fixes where nested records go: directly behind
// their skip record, with the part coordinates after the end of the whole list.
TEST(ChartObjectWriter, RecordsWithPartTablesAndSkips) {
  ChartFixtureWriter w;
  ObjectRecordSpec line;
  line.tag = 24;
  line.width = LengthWidth::kByte;
  line.box[0] = 1;
  line.box[1] = 2;
  line.box[2] = 3;
  line.box[3] = 4;
  ObjectSpec o;
  o.objectClass = 0x21;
  o.scale = 0x35;
  o.attributes = {0xAA};
  PartSpec part;
  part.points = {{5, 6}, {6, 6}};
  part.partFlag = true;
  part.newRing = false;
  o.parts = {part};
  line.objects = {o};
  ObjectRecordSpec skip;
  skip.tag = 19;
  skip.width = LengthWidth::kByte;
  skip.absoluteBox = true;
  skip.chartBox = {-1, 2, 3, 4};
  ObjectRecordSpec group;
  group.tag = 42;
  group.width = LengthWidth::kByte;
  group.baseX = 0x01020304;
  group.baseY = 5;
  group.boxWidth = 6;
  group.boxHeight = 7;
  group.objectClass = 9;
  group.scale = 0x0F;
  ObjectSpec point;
  point.x = 0x10;
  point.y = 0x20;
  group.objects = {point};
  skip.group = {group};

  const ObjectListLayout layout = WriteObjectList(w, {line, skip});
  EXPECT_EQ(layout.start, 0u);
  // The first record takes 3 header bytes and 17 of body, so the second starts at 20. The group
  // record nested at 43 is not listed.
  EXPECT_EQ(layout.records, (std::vector<uint32_t>{0, 20}));
  const uint32_t coordinates = layout.partPositions.at(0);
  // The positions in the bytes hang together. The skip record ends at 20 + 3 + 20 = 43 and its
  // group at 43 + 3 + 19 = 65, which is the jump target. The end record takes three bytes, so the
  // coordinates start at 68. A change in the length of one record moves the later positions.
  const tBytes expected{
      // 24: box, class, scale, attrs, one part entry (flag, same ring).
      0x18, 0x80, 17, 1, 0, 2, 0, 3, 0, 4, 0, 0x21, 0x35, 1, 0xAA, 1,
      static_cast<uint8_t>(coordinates), 0, 0, 0x40,
      // 19 absolute: box and the jump past its group.
      0x13, 0x81, 20, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 65, 0, 0, 0,
      // 42: group box, class, scale, attrs (none), dx, dy.
      0x2A, 0x80, 19, 4, 3, 2, 1, 5, 0, 0, 0, 6, 0, 7, 0, 9, 0x0F, 0, 0x10, 0, 0x20, 0,
      // The end, then the part's coordinates.
      0x00, 0x80, 0, 5, 0, 6, 0, 0x10, 0x00};
  EXPECT_EQ(coordinates, 68u);
  EXPECT_EQ(w.Bytes(), expected);
}

// The object and the record carry different classes, scales and attributes, so the bytes show
// whose value a form stores. Tag 25 takes the class 0x09 from the record and the scale 0x35 from
// the object, tag 26 takes both from the record, and tag 45 also takes the record's attributes
// 0xBB.
TEST(ChartObjectWriter, EveryRecordForm) {
  ObjectSpec o;
  o.objectClass = 0x21;
  o.scale = 0x35;
  o.attributes = {0xAA};
  o.x = 0x0102;
  o.y = 0x0304;
  o.coded = 0x4005;
  o.extra = {1, 2, 3, 4};
  const tBytes box{1, 0, 2, 0, 3, 0, 4, 0};
  const tBytes groupBox{0x10, 0, 0, 0, 0x20, 0, 0, 0, 5, 0, 6, 0};
  auto join = [](std::initializer_list<tBytes> parts) {
    tBytes out;
    for (const tBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    uint8_t tag;
    tBytes body;
  } const cases[] = {
      {24, join({box, {0x21, 0x35, 1, 0xAA, 0}})},
      {32, join({box, {0x21, 0x35, 1, 0xAA, 0}})},
      {25, join({box, {0x09, 0x35, 1, 0xAA, 0, 1, 1, 2, 3, 4}})},
      {26, join({box, {0x09, 0x1F, 1, 0xAA, 0, 1, 1, 2, 3, 4}})},
      {33, join({box, {0x09, 0x35, 1, 0xAA, 0}})},
      {34, join({box, {0x09, 0x1F, 1, 0xAA, 0}})},
      {40, {0x21, 0x35, 1, 0xAA, 2, 1, 0, 0, 4, 3, 0, 0}},
      {41, join({groupBox, {0x1F, 0x21, 1, 0xAA, 2, 1, 4, 3}})},
      {42, join({groupBox, {0x09, 0x1F, 1, 0xAA, 2, 1, 4, 3}})},
      {44, {0x21, 0x35, 1, 0xAA, 5, 0x40, 2, 1, 0, 0, 4, 3, 0, 0}},
      {45, join({groupBox, {0x09, 0x1F, 1, 0xBB, 5, 0x40, 2, 1, 4, 3}})},
      {54, {0x21, 1, 0xAA, 0xCC, 0xDD}},
      {19, join({box, {15, 0, 0, 0}})},
  };
  // The same full set of fields is filled in for each tag. The writer has to pick those its form
  // holds and leave out the rest.
  for (const Case& c : cases) {
    ObjectRecordSpec r;
    r.tag = c.tag;
    r.width = LengthWidth::kByte;
    r.flags = kPrimary | kObjectFlag;
    for (int i = 0; i < 4; ++i) r.box[i] = static_cast<uint16_t>(i + 1);
    r.objectClass = 0x09;
    r.scale = 0x1F;
    r.baseX = 0x10;
    r.baseY = 0x20;
    r.boxWidth = 5;
    r.boxHeight = 6;
    r.attributes = {0xBB};
    r.rest = {0xCC, 0xDD};
    r.objects = {o};
    ChartFixtureWriter w;
    WriteObjectList(w, {r});
    tBytes expected{c.tag, 0xC0, static_cast<uint8_t>(c.body.size())};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    // The list closes with an end record: tag 0, flag 0x80 and length 0.
    expected.insert(expected.end(), {0x00, 0x80, 0x00});
    EXPECT_EQ(w.Bytes(), expected) << int{c.tag};
  }
}

}  // namespace chart_object_writer_test
