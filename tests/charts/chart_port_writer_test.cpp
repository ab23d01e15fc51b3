// The port writer's bytes, golden: the directory and every section of a
// small port directory, the two generations' file heads, and the orders and
// offsets of a directory of several ports.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "charts/chart_port_writer.h"

namespace {

using namespace chart_fixture;

std::string Hex(const tBytes& bytes, size_t from, size_t count) {
  std::string out;
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x ", bytes[i]);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

PortDirectory OnePort() {
  PortDirectory d;
  d.textTables.push_back({1, 0, 2, {"A"}});
  d.categories.push_back({1, 0});
  d.services.push_back({1, 1});
  Port p;
  p.name = "P";
  p.kindCode = kTideStationCode;
  p.symbolDx = -1;
  p.symbolDy = 2;
  p.x = 5;
  p.y = 6;
  p.services = {{1, 0x11223344}};
  d.ports.push_back(p);
  d.dataClasses.push_back({13, 1});
  return d;
}

TEST(ChartPortWriter, GoldenDirectoryAndSections) {
  ChartFixtureWriter w;
  PortLayout layout;
  ASSERT_EQ(WritePortDirectory(w, OnePort(), &layout), 0u);
  const tBytes& b = w.Bytes();
  ASSERT_EQ(b.size(), 266u);
  struct Piece {
    size_t at;
    std::string hex;
  };
  const Piece pieces[] = {
      {0,
       "00 00 00 00 00 00 00 00 00 00 0a 00 34 00 00 00 5a 00 00 00 66 00 00 00 72 00 00 00 "
       "7e 00 00 00 90 00 00 00 a2 00 00 00 ba 00 00 00 d4 00 00 00 fa 00 00 00"},
      // 2: one record {code 1, table at 74, second 0}, then the table:
      // {length 16, 0, entry size 2, count 1}, the entry's offset 14, "A".
      {52,
       "26 00 00 00 02 00 00 00 0a 00 01 00 01 00 4a 00 00 00 00 00 00 00 "
       "10 00 00 00 00 00 00 00 02 00 01 00 0e 00 41 00"},
      {90, "0c 00 00 00 03 00 00 00 00 00 00 00"},
      {102, "0c 00 00 00 04 00 00 00 00 00 00 00"},
      {114, "0c 00 00 00 05 00 00 00 00 00 00 00"},
      {126, "12 00 00 00 06 00 00 00 06 00 01 00 00 00 01 00 00 00"},
      {144, "12 00 00 00 07 00 00 00 06 00 01 00 00 00 01 00 01 00"},
      {162, "18 00 00 00 08 00 00 00 0c 00 01 00 05 00 00 00 06 00 00 00 0c 00 00 00"},
      {186,
       "1a 00 00 00 09 00 00 00 0c 00 01 00 18 00 00 00 00 00 00 00 0c 00 00 00 50 00"},
      // 10: header {body 24, position record 12, name record 12}; body
      // {kind 17 << 5, dx -1, dy 2, one service {1, 0x11223344}}.
      {212,
       "26 00 00 00 0a 00 00 00 0c 00 01 00 18 00 00 00 0c 00 00 00 0c 00 00 00 "
       "20 02 ff ff 02 00 01 00 01 00 44 33 22 11"},
      {250, "10 00 00 00 0b 00 00 00 04 00 01 00 0d 00 01 00"},
  };
  for (const Piece& p : pieces) {
    const size_t count = (p.hex.size() + 1) / 3;
    EXPECT_EQ(Hex(b, p.at, count), p.hex) << "at " << p.at;
  }
  EXPECT_EQ(layout.sectionCount, 10u);
  EXPECT_EQ(layout.sections.at(10), 212u);
  ASSERT_EQ(layout.textTables.size(), 1u);
  EXPECT_EQ(layout.textTables[0], 74u);
  EXPECT_EQ(layout.bodies, std::vector<uint32_t>{24});
}

TEST(ChartPortWriter, GoldenFirstGenerationHead) {
  PortLayout layout;
  const tBytes b = WriteFirstGenerationPortChart(OnePort(), &layout);
  EXPECT_EQ(layout.base, 66u);
  EXPECT_EQ(b.size(), 66u + 266u);
  EXPECT_EQ(Hex(b, 0, 8), "3a 00 00 00 53 97 42 86");
  EXPECT_EQ(Hex(b, 8, 46), Hex(tBytes(46, 0), 0, 46));
  EXPECT_EQ(Hex(b, 54, 12), "42 00 00 00 00 00 00 ed 00 00 00 ff");
  // The directory as it stands alone, its offsets from H alike.
  ChartFixtureWriter alone;
  WritePortDirectory(alone, OnePort());
  EXPECT_EQ(tBytes(b.begin() + 66, b.end()), alone.Bytes());
}

TEST(ChartPortWriter, GoldenSecondGenerationHead) {
  PortLayout layout;
  const tBytes b = WriteSecondGenerationPortChart(OnePort(), &layout);
  // The chart header (134 bytes), the tag-6 record, the end of the chain.
  EXPECT_EQ(layout.base, 148u);
  EXPECT_EQ(Hex(b, 0, 8), "50 80 82 00 ab 73 12 08");
  EXPECT_EQ(Hex(b, 134, 14), "06 80 04 94 00 00 00 00 80 04 ff ff ff ff");
  // Text table offsets count from H: the table sits at H + 74.
  EXPECT_EQ(Hex(b, 148 + 52 + 14, 4), "4a 00 00 00");
  EXPECT_EQ(layout.textTables[0], 148u + 74u);
}

TEST(ChartPortWriter, NameAndPositionOrdersAndMainPorts) {
  PortDirectory d;
  for (const auto& [name, x] : {std::pair<std::string, int32_t>{"Zeta", 10}, {"Alpha", 30},
                                {"Mid", 20}}) {
    Port p;
    p.name = name;
    p.x = x;
    d.ports.push_back(p);
  }
  d.ports[2].mainPort = 2;
  ChartFixtureWriter w;
  PortLayout layout;
  WritePortDirectory(w, d, &layout);
  EXPECT_EQ(layout.nameIndex, (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(layout.positionIndex, (std::vector<uint32_t>{0, 2, 1}));
  const tBytes& b = w.Bytes();
  // Name-list record 1 (Mid): its name after "Alpha", main port 2's header
  // at 24, its own header (port 3) at 36.
  const uint32_t names = layout.sections.at(9);
  EXPECT_EQ(Hex(b, names + 12 + 12, 12), "36 00 00 00 18 00 00 00 24 00 00 00");
  EXPECT_EQ(Hex(b, names + 48, 15), "41 6c 70 68 61 00 4d 69 64 00 5a 65 74 61 00");
  // Position record 0 (Zeta, port 1) points at header 12.
  const uint32_t positions = layout.sections.at(8);
  EXPECT_EQ(Hex(b, positions + 12, 12), "0a 00 00 00 00 00 00 00 0c 00 00 00");
  // Port 3's header: its position record and its name record, both the
  // second of their sections, at 24.
  const uint32_t table = layout.sections.at(10);
  EXPECT_EQ(Hex(b, table + 12 + 24 + 4, 8), "18 00 00 00 18 00 00 00");
}

TEST(ChartPortWriter, OmittedAndExtraSections) {
  PortDirectory d = OnePort();
  d.omit = {3, 6};
  d.extra.push_back({13, 0x55, 2, 3, {1, 2, 3, 4, 5, 6}});
  ChartFixtureWriter w;
  PortLayout layout;
  WritePortDirectory(w, d, &layout);
  EXPECT_EQ(layout.sectionCount, 9u);
  EXPECT_EQ(layout.sections.count(3), 0u);
  EXPECT_EQ(layout.sections.count(6), 0u);
  const uint32_t at = layout.sections.at(13);
  EXPECT_EQ(Hex(w.Bytes(), at, 18), "12 00 00 00 0d 00 55 00 02 00 03 00 01 02 03 04 05 06");
  EXPECT_EQ(at + 18, w.At());
}

}  // namespace
