// The object writer of the chart fixture writer: the bytes of every delta
// form, the shortest choice, and record bodies with their part tables.

#include <gtest/gtest.h>

#include <stdexcept>

#include "charts/chart_object_writer.h"

using namespace chart_fixture;

namespace chart_object_writer_test {

TEST(ChartObjectWriter, EveryDeltaForm) {
  PartSpec part;
  part.points = {{0x0102, 0x0304}, {0x0103, 0x0303}, {0x0167, 0x0306},
                 {0x0165, 0x02A2}, {0x00E5, 0x0321}, {0x1234, 0x5678}};
  part.forms = {DeltaForm::kNibbles, DeltaForm::kByteX, DeltaForm::kByteY, DeltaForm::kTwoBytes,
                DeltaForm::kAbsolute};
  EXPECT_EQ(EncodePart(part), (tBytes{0x02, 0x01, 0x04, 0x03, 0x1F, 0x83, 0x64, 0xE8, 0x9C, 0x89,
                                      0x80, 0x7F, 0x88, 0x34, 0x12, 0x78, 0x56, 0x00}));
  part.forms = {DeltaForm::kTwoBytes};
  part.points.resize(2);
  EXPECT_EQ(EncodePart(part), (tBytes{0x02, 0x01, 0x04, 0x03, 0x89, 0x01, 0xFF, 0x00}));
  part.forms = {DeltaForm::kNibbles};
  part.points[1] = {0x0102 + 8, 0x0304};
  EXPECT_THROW(EncodePart(part), std::invalid_argument);
}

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
    tBytes expected{0xE8, 0x03, 0xE8, 0x03};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    expected.push_back(0);
    EXPECT_EQ(EncodePart(part), expected) << c.dx << "," << c.dy;
  }
}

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
  EXPECT_EQ(layout.records, (std::vector<uint32_t>{0, 20}));
  const uint32_t coordinates = layout.partPositions.at(0);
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

}  // namespace chart_object_writer_test
