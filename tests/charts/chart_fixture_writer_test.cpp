// The chart fixture writer against bytes worked out by hand from the file
// format: every header width, jumps, the chart header's field offsets, cell
// and layer records, skip groups and a whole one-cell chart.

#include <gtest/gtest.h>

#include "charts/chart_fixture_writer.h"

using namespace chart_fixture;

namespace chart_fixture_writer_test {

// Builds pieces of a chart byte stream with ChartFixtureWriter and compares them with literal
// bytes. Each record is a two-byte tag word, a length of one, two or four bytes and then a body,
// with numbers stored low byte first. WriteLayerList and WriteChart also store absolute positions
// of other records, so a change in one record's size moves the positions expected after it. Slice
// copies n bytes from an offset without a bounds check, so the range asked for must lie inside the
// buffer.
tBytes Slice(const tBytes& b, size_t from, size_t n) {
  return tBytes(b.begin() + static_cast<ptrdiff_t>(from),
                b.begin() + static_cast<ptrdiff_t>(from + n));
}

TEST(ChartFixtureWriter, HeadersInEveryLengthWidth) {
  struct Case {
    LengthWidth width;
    tBytes bytes;
  };
  // Bits 6 and 7 of the tag word choose the length field. 0x12 is tag 18 with both clear and one
  // length byte; 0x52 adds 0x40 for two bytes, 0x92 adds 0x80 for four, and 0xD2 sets both and
  // also means four.
  const Case cases[] = {
      {LengthWidth::kByte, {0x12, 0x80, 0x05}},
      {LengthWidth::kWord, {0x52, 0x80, 0x05, 0x00}},
      {LengthWidth::kLong, {0x92, 0x80, 0x05, 0x00, 0x00, 0x00}},
      {LengthWidth::kLongAlso, {0xD2, 0x80, 0x05, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    ChartFixtureWriter w;
    // Header returns the offset where the header starts, which is 0 in an empty writer, not its
    // size or its end.
    EXPECT_EQ(w.Header(TagWord(18, c.width), 5), 0u);
    EXPECT_EQ(w.Bytes(), c.bytes) << static_cast<int>(c.width);
  }
}

TEST(ChartFixtureWriter, FlagsAndTheNarrowestWidth) {
  EXPECT_EQ(TagWord(16, LengthWidth::kWord), 0x8050);
  EXPECT_EQ(TagWord(4, LengthWidth::kWord), 0x8044);
  // Flags passed here replace the default, which sets 0x8000. Tag 33 is 0x21 and the two flags
  // together give 0xC000; with flags 0 on the next line the bare tag remains.
  EXPECT_EQ(TagWord(33, LengthWidth::kByte, kPrimary | kObjectFlag), 0xC021);
  EXPECT_EQ(TagWord(16, LengthWidth::kByte, 0), 0x0010);
  EXPECT_EQ(WidthFor(255), LengthWidth::kByte);
  EXPECT_EQ(WidthFor(256), LengthWidth::kWord);
  EXPECT_EQ(WidthFor(65535), LengthWidth::kWord);
  EXPECT_EQ(WidthFor(65536), LengthWidth::kLong);
  ChartFixtureWriter w;
  // A width the caller names is not widened to fit: 300 needs two length bytes, so the one-byte
  // header throws instead of storing a truncated length.
  EXPECT_THROW(w.Header(TagWord(18, LengthWidth::kByte), 300), std::length_error);
}

TEST(ChartFixtureWriter, JumpsAndValues) {
  ChartFixtureWriter w;
  // U8 keeps the low eight bits, so 0x1FF is stored as 0xFF.
  w.U8(0x1FF);
  w.U16(0xBEEF);
  w.I32(-2);
  // Seven bytes come before the jump, 1 + 2 + 4. The jump itself is a header with tag 0 and length
  // 4, then the target position.
  EXPECT_EQ(w.Jump(0x01020304), 7u);
  // The patch covers offsets 1 to 4: both bytes of the U16 and the low two of the I32, whose upper
  // FF FF stays.
  w.PatchU32(1, 0xA1B2C3D4);
  const tBytes expected = {0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xFF, 0xFF,
                           0x00, 0x80, 0x04, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(w.Bytes(), expected);
  // The buffer holds 14 bytes, so a four-byte patch can start at 10 at the latest.
  EXPECT_THROW(w.PatchU32(12, 0), std::out_of_range);
}

TEST(ChartFixtureWriter, ChartHeaderFieldsAtTheirOffsets) {
  ChartInfoFields f;
  f.byte1 = 0xB1;
  f.word1 = 0x0102;
  f.value1 = 0x0A0B0C0D;
  // Index i holds word i + 2 and lands at offset 15 + 2 * i: index 1 at 17, index 6 at 27.
  f.words2to8[1] = 0x0303;  // word 3
  f.words2to8[6] = 0x0808;  // word 8
  // Eight characters fill the field and leave no room for a terminator; the shorter second name is
  // padded with zeros to the same width.
  f.firstName = "FIRSTNAM";
  f.secondName = "SEC";
  f.lowerLeftX = -1;
  f.lowerLeftY = 0x11223344;
  f.upperRightX = 0x55667788;
  f.upperRightY = 0x7FFFFFFF;
  f.word9 = 0x0909;
  f.word24 = 0x2424;
  ChartFixtureWriter w;
  w.ChartInfo(f);
  const tBytes& b = w.Bytes();
  ASSERT_EQ(b.size(), 134u);
  // The body length 130 (0x82) would fit in one byte, yet this header uses the two-byte width,
  // giving 4 + 130 = 134 bytes in all. Four fixed bytes open the body, so byte1 sits at offset 8.
  EXPECT_EQ(Slice(b, 0, 8), (tBytes{0x50, 0x80, 0x82, 0x00, 0xAB, 0x73, 0x12, 0x08}));
  EXPECT_EQ(b[8], 0xB1);
  EXPECT_EQ(Slice(b, 9, 2), (tBytes{0x02, 0x01}));
  EXPECT_EQ(Slice(b, 11, 4), (tBytes{0x0D, 0x0C, 0x0B, 0x0A}));
  EXPECT_EQ(Slice(b, 17, 2), (tBytes{0x03, 0x03}));
  EXPECT_EQ(Slice(b, 27, 2), (tBytes{0x08, 0x08}));
  EXPECT_EQ(Slice(b, 29, 8), (tBytes{'F', 'I', 'R', 'S', 'T', 'N', 'A', 'M'}));
  EXPECT_EQ(Slice(b, 37, 8), (tBytes{'S', 'E', 'C', 0, 0, 0, 0, 0}));
  EXPECT_EQ(Slice(b, 45, 4), (tBytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Slice(b, 49, 4), (tBytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(Slice(b, 53, 4), (tBytes{0x88, 0x77, 0x66, 0x55}));
  EXPECT_EQ(Slice(b, 57, 4), (tBytes{0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(Slice(b, 61, 2), (tBytes{0x09, 0x09}));
  EXPECT_EQ(Slice(b, 126, 2), (tBytes{0x24, 0x24}));
  EXPECT_EQ(Slice(b, 128, 6), tBytes(6, 0));

  ChartFixtureWriter shortHeader;
  // The second argument sets the body length that the header states and the writer fills: 129
  // gives 0x81 and a total of 133.
  shortHeader.ChartInfo(f, 129);
  EXPECT_EQ(Slice(shortHeader.Bytes(), 0, 4), (tBytes{0x50, 0x80, 0x81, 0x00}));
  EXPECT_EQ(shortHeader.Bytes().size(), 133u);
}

TEST(ChartFixtureWriter, CellRecord) {
  CellRecordFields f;
  f.word1 = 0x0102;
  f.word2 = 0x0304;
  f.left = -1;
  f.bottom = 2;
  f.right = 0x10;
  f.top = 0x7FFFFFFF;
  f.word3 = 5;
  f.word4 = 6;
  f.width = 4096;
  f.height = 8192;
  f.word5 = 7;
  f.word6 = 8;
  f.position1 = 9;
  f.position2 = 10;
  f.position3 = 11;
  f.position4 = 0xAABBCCDD;
  ChartFixtureWriter w;
  w.CellRecord(f);
  // The body adds up as 4 + 16 + 4 + 8 + 4 + 16 = 52, and the last position takes its final four
  // bytes. The whole-chart test relies on that place.
  const tBytes expected = {
      0x11, 0x80, 0x34,                                // tag 17, 52 bytes
      0x02, 0x01, 0x04, 0x03,                          // words 1, 2
      0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,  // left, bottom
      0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F,  // right, top
      0x05, 0x00, 0x06, 0x00,                          // words 3, 4
      0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,  // width, height
      0x07, 0x00, 0x08, 0x00,                          // words 5, 6
      0x09, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  // positions 1, 2
      0x0B, 0x00, 0x00, 0x00, 0xDD, 0xCC, 0xBB, 0xAA,  // positions 3, 4
  };
  EXPECT_EQ(w.Bytes(), expected);
}

TEST(ChartFixtureWriter, LayerRecordWithItsUnitAndPairs) {
  LayerRecordFields f;
  f.layerClass = 38;
  f.layerWord = 0x1234;
  f.objectsStart = 0x100;
  f.layerValue = -2;
  f.valueA = 10;
  f.valueB = 20;
  // The unit is part of the tag word, not of the body: feet sets 0x0100, which turns the second
  // byte from 0x80 into 0x81.
  f.unit = DepthUnit::kFeet;
  f.pairs = {{5, 1, 2}};
  ChartFixtureWriter w;
  w.LayerRecord(f);
  const tBytes expected = {
      0x12, 0x81, 0x1C,                                // tag 18, feet, 28 bytes
      0x26, 0x34, 0x12,                                // class, layer word
      0x00, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  // objects start, layer value
      0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // values A, B
      0x05, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(w.Bytes(), expected);

  ChartFixtureWriter wide;
  // Naming a width overrides the narrowest one: the same 28-byte body now follows a six-byte
  // header, 34 bytes in all.
  wide.LayerRecord(f, LengthWidth::kLong);
  EXPECT_EQ(Slice(wide.Bytes(), 0, 6), (tBytes{0x92, 0x81, 0x1C, 0x00, 0x00, 0x00}));
  EXPECT_EQ(wide.Bytes().size(), 34u);

  // 29 pairs take the body past 255 bytes (19 + 29 * 9 = 280): a two-byte
  // length.
  f.pairs.assign(29, ClassPair{1, 2, 3});
  ChartFixtureWriter many;
  many.LayerRecord(f);
  EXPECT_EQ(Slice(many.Bytes(), 0, 4), (tBytes{0x52, 0x81, 0x18, 0x01}));
}

TEST(ChartFixtureWriter, SkipRecordAndCellLists) {
  ChartFixtureWriter w;
  // The four rectangle values come first and the position to skip to comes last, 5 * 4 = 20 bytes
  // of body.
  w.SkipRecord({1, 2, 3, -4}, 0x50);
  const tBytes skip = {0x13, 0x80, 0x14, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03,
                       0x00, 0x00, 0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0x50, 0x00, 0x00, 0x00};
  EXPECT_EQ(w.Bytes(), skip);

  ChartFixtureWriter list;
  list.CellList({0x10, 0x20});
  EXPECT_EQ(list.Bytes(), (tBytes{0x04, 0x80, 0x08, 0x10, 0, 0, 0, 0x20, 0, 0, 0}));
  ChartFixtureWriter longList;
  // 100 positions of four bytes make 400 (0x190), too long for one length byte, so the list
  // switches to the two-byte width by itself.
  longList.CellList(std::vector<uint32_t>(100, 7));
  EXPECT_EQ(Slice(longList.Bytes(), 0, 8), (tBytes{0x44, 0x80, 0x90, 0x01, 7, 0, 0, 0}));
  EXPECT_EQ(longList.Bytes().size(), 404u);
}

TEST(ChartFixtureWriter, SkipGroupsPointPastTheirGroup) {
  LayerRecordFields plain;
  plain.layerClass = 2;
  ChartFixtureWriter w;
  // Ten bytes in front keep the list from starting at 0, so a target counted from the list's start
  // instead of the buffer's would show.
  w.Zeros(10);
  const uint32_t start =
      WriteLayerList(w, {Skip({0, 0, 1, 1}, {Layer(plain), Layer(plain)}), Layer(plain)});
  EXPECT_EQ(start, 10u);
  const tBytes& b = w.Bytes();
  // skip (23) + two layers (22 each) = the position after the group.
  EXPECT_EQ(Slice(b, 10 + 19, 4), (tBytes{77, 0, 0, 0}));
  EXPECT_EQ(Slice(b, 77, 3), (tBytes{0x12, 0x80, 0x13}));
  // A jump to 0xFFFFFFFF closes the list.
  EXPECT_EQ(Slice(b, 99, 7), (tBytes{0x00, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(b.size(), 106u);
}

TEST(ChartFixtureWriter, AWholeOneCellChart) {
  Chart chart;
  CellRecordFields cell;
  cell.width = 1;
  cell.height = 1;
  LayerRecordFields layer;
  layer.layerClass = 2;
  chart.cells.push_back({cell, {Layer(layer)}});
  ChartLayout layout;
  const tBytes b = WriteChart(chart, &layout);
  // The parts follow without gaps: chart header 0 to 133, cell list at 134, closing jump at 141,
  // cell record at 148, layer list at 203. That list is 22 + 7 bytes long and ends at 232.
  ASSERT_EQ(b.size(), 232u);
  EXPECT_EQ(layout.cellList, 134u);
  EXPECT_EQ(layout.cellRecords, (std::vector<uint32_t>{148}));
  EXPECT_EQ(layout.layerLists, (std::vector<uint32_t>{203}));
  const tBytes chain = {
      0x04, 0x80, 0x04, 0x94, 0x00, 0x00, 0x00,  // cell list: the record at 148
      0x00, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,  // end of the chain
      0x11, 0x80, 0x34,                          // the cell record
  };
  EXPECT_EQ(Slice(b, 134, chain.size()), chain);
  // The cell record is 3 + 52 bytes long, so its last four start at 148 + 51 = 199. WriteChart has
  // put the layer list's position there, although the test never set position4.
  EXPECT_EQ(Slice(b, 199, 4), (tBytes{0xCB, 0x00, 0x00, 0x00}));  // position 4: 203
  tBytes list = {0x12, 0x80, 0x13, 0x02};
  list.resize(22, 0);
  const tBytes end = {0x00, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
  list.insert(list.end(), end.begin(), end.end());
  EXPECT_EQ(Slice(b, 203, list.size()), list);
}

}  // namespace chart_fixture_writer_test
