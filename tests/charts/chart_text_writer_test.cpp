// The text and attribute writer of the chart fixture writer: golden bytes of
// the language table, text blocks and typed attribute blocks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "charts/chart_text_writer.h"

using namespace chart_fixture;

namespace chart_text_writer_test {

TEST(ChartTextWriter, LanguageTable) {
  ChartFixtureWriter w;
  EXPECT_EQ(WriteLanguageTable(w, {LanguageEntry{{'e', 'n'}, 0, 0x01020304},
                                   LanguageEntry{{'r', 'u'}, 1, 0x000000A0}}),
            0u);
  EXPECT_EQ(w.Bytes(), (tBytes{0x05, 0x80, 14,                                  // tag 5, length
                               'e', 'n', 0, 0x04, 0x03, 0x02, 0x01,          //
                               'r', 'u', 1, 0xA0, 0x00, 0x00, 0x00}));
}

TEST(ChartTextWriter, TextBlocksEndedByATagZero) {
  ChartFixtureWriter w;
  w.U8(0xEE);
  TextEntry cut = Text8(11, "xyz");
  cut.lengthOverride = 9;
  EXPECT_EQ(WriteTextBlocks(w, {{9, 12, {Text8(9, "Pier"), Text16(10, u"K\u0401"), cut}},
                                {13, 13, {}}}),
            1u);
  EXPECT_EQ(w.Bytes(), (tBytes{0xEE,
                               // Block 9..12.
                               0x30, 0x80, 27, 9, 0, 12, 0,                  //
                               9, 0, 4, 0, 'P', 'i', 'e', 'r',               //
                               10, 0, 4, 0, 'K', 0x00, 0x01, 0x04,           //
                               11, 0, 9, 0, 'x', 'y', 'z',                   //
                               // Block 13..13 without entries.
                               0x30, 0x80, 4, 13, 0, 13, 0,                  //
                               // The tag 0 that ends the language.
                               0x00, 0x80, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ChartTextWriter, TextChartChainAndLanguagePositions) {
  const tBytes chart = WriteTextChart(
      {{LanguageEntry{{'e', 'n'}, 0, 0}, {{9, 9, {Text8(9, "A")}}}},
       {LanguageEntry{{'d', 'e'}, 1, 0}, {{9, 9, {Text16(9, u"B")}}}}});
  // Header (tag 16, 2-byte length 130), the table, the end of the chain.
  const uint32_t table = 3 + 1 + 130;
  ASSERT_GT(chart.size(), table + 17u + 7u);
  EXPECT_EQ(chart[table], 0x05);
  EXPECT_EQ(chart[table + 2], 14);
  const auto u32 = [&](uint32_t at) {
    return chart[at] | chart[at + 1] << 8 | chart[at + 2] << 16 | uint32_t{chart[at + 3]} << 24;
  };
  const uint32_t end = table + 17;
  EXPECT_EQ(chart[end], 0x00);
  EXPECT_EQ(u32(end + 3), 0xFFFFFFFFu);
  const uint32_t english = u32(table + 3 + 3);
  const uint32_t german = u32(table + 3 + 7 + 3);
  EXPECT_EQ(english, end + 7);
  EXPECT_EQ(tBytes(chart.begin() + english, chart.begin() + english + 12),
            (tBytes{0x30, 0x80, 9, 9, 0, 9, 0, 9, 0, 1, 0, 'A'}));
  EXPECT_EQ(german, english + 12 + 7);
  EXPECT_EQ(chart[german + 2], 10);
}

TEST(ChartTextWriter, AttributesInTheClassListsOrderByTypeLetter) {
  // The light's list: uniqid, CATLIT, COLOUR, DATEND, DATSTA, EXCLIT,
  // HEIGHT, ... ORIENT (12), ... SIGPER (18), ... INFORM (24), sourid,
  // atrb1, atrb2.
  const EncodedAttributes a = EncodeAttributes(
      71, {{"atrb2", 0x0506},
           {"HEIGHT", 0xFFFFFF9C},
           {"ORIENT", 0x1234},
           {"CATLIT", tBytes{1, 5}},
           {"uniqid", 0x0A0B0C0D},
           {"DATEND", tBytes{}, 255},
           {"INFORM", 9},
           {"EXCLIT", 3}});
  EXPECT_EQ(a.block, (tBytes{0x0D, 0x0C, 0x0B, 0x0A,  // uniqid, P
                             2, 1, 5,                 // CATLIT, L
                             255,                     // DATEND, A, not available
                             3,                       // EXCLIT, E
                             0x9C, 0xFF, 0xFF, 0xFF,  // HEIGHT, M
                             0x34, 0x12,              // ORIENT, J
                             9, 0,                    // INFORM, T
                             0x06, 0x05}));           // atrb2, G
  EXPECT_EQ(a.presence, 1u << 31 | 1u << 30 | 1u << 28 | 1u << 26 | 1u << 25 | 1u << 19 |
                            1u << 7 | 1u << 4);
  // A display value is written as given.
  const tBytes display = {1, 2, 3, 4, 5, 0xFF};
  EXPECT_EQ(EncodeAttributes(201, {{"dspcnt", display}}).block, display);
  EXPECT_EQ(DisplayRecordBytes(0x81, 0x0302, 4, 5), (tBytes{0x81, 0x02, 0x03, 4, 5}));
}

TEST(ChartTextWriter, AttributesTheClassCannotCarry) {
  EXPECT_THROW(EncodeAttributes(71, {{"BCNSHP", 1}}), std::invalid_argument);
  EXPECT_THROW(EncodeAttributes(71, {{"NOSUCH", 1}}), std::invalid_argument);
  EXPECT_THROW(EncodeAttributes(71, {{"HEIGHT", 1}, {"HEIGHT", 2}}), std::invalid_argument);
  EXPECT_THROW(EncodeAttributes(170, {{"uniqid", 1}}), std::invalid_argument);
  EXPECT_EQ(AttributeCode("BCNSHP"), 1);
  EXPECT_EQ(AttributeCode("surnam"), 201);
}

}  // namespace chart_text_writer_test
