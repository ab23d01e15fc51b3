// The chart title reader on files written byte by byte: both generations'
// titles, the files without one, the walks that must end (zeros, negative
// lengths and offsets, a record run to the end), the ruling on untitled
// first-generation files with a large catalogue, the usability rule and
// the second-generation name test.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "chart_file_bytes.h"
#include "kernel/stream.h"
#include "storage/file_types.h"
#include "ui/screens/setup/chart_titles.h"

namespace chart_titles_test {
namespace {

using kernel::tMemoryStream;
using kernel::tString;
using chart_file_bytes::Put16;
using chart_file_bytes::PutText;
using chart_file_bytes::tBytes;

struct tRead {
  bool read = false;
  std::string title;
};

tRead Read(tBytes bytes, bool second) {
  tMemoryStream stream;
  stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetLenient(true);
  tString title;
  tRead r;
  r.read = ui::screens::setup::ReadChartTitle(stream, second, title);
  r.title = title.ToUtf8();
  return r;
}

// A first-generation chart: N at 0, the high word at 2, and when titled the
// block at 65536 * high + N.
tBytes FirstGeneration(uint16_t n, uint16_t high, int16_t blockLength, const std::string& title) {
  const size_t block = size_t{high} * 65536 + n;
  tBytes b(block + 54, 0);
  Put16(b, 0, n);
  Put16(b, 2, high);
  Put16(b, 4, 0x9753);
  Put16(b, 6, 0x8642);
  Put16(b, block, blockLength);
  PutText(b, block + 34, title);
  return b;
}

// A second-generation chart of the given size: header length H, the
// marker's length L, the records' offset P, then the records from P + 7.
struct tRecord {
  uint16_t tag;
  int16_t length;
  std::string bytes;
};
tBytes SecondGeneration(size_t size, uint16_t wanted, int16_t h, uint16_t marker, int16_t l,
                        int16_t p, const std::vector<tRecord>& records) {
  tBytes b(size, 0);
  Put16(b, 2, h);
  Put16(b, 17, wanted);
  size_t at = 4 + static_cast<size_t>(h < 0 ? 0 : h);
  Put16(b, at, marker);
  at += 2;
  if (marker == 0x8004) {
    b[at] = static_cast<uint8_t>(l);
    at += 1;
  } else {
    Put16(b, at, l);
    at += 2;
  }
  at += static_cast<size_t>(l < 0 ? 0 : l) + 6;
  Put16(b, at, p);
  at = static_cast<size_t>(p < 0 ? 0 : p) + 7;
  for (const tRecord& r : records) {
    Put16(b, at, r.tag);
    Put16(b, at + 2, r.length);
    PutText(b, at + 4, r.bytes);
    at += 4 + r.bytes.size();
  }
  if (b.size() < size) b.resize(size);
  return b;
}

// ---- first generation ----------------------------------------------------------

TEST(ChartTitles, FirstGenerationTitleIsCapitalisedWithoutTrailingBlanks) {
  const tRead r = Read(FirstGeneration(58, 1, 58, "PUGET SOUND-north   "), false);
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.title, "Puget Sound-North");
}

TEST(ChartTitles, FirstGenerationWithoutTitleBlocks) {
  const struct {
    const char* what;
    tBytes file;
  } cases[] = {
      // u16@2 = 0 and a short block length at N: untitled.
      {"untitled", FirstGeneration(58, 0, 57, "IGNORED")},
      {"negative length", FirstGeneration(58, 1, -1, "IGNORED")},
      // The block would lie past the file's end.
      {"block past the end", [] {
         tBytes b = FirstGeneration(58, 1, 58, "CUT");
         b.resize(65536 + 58 + 40);
         return b;
       }()},
      {"offset far past the end", [] {
         tBytes b(100, 0);
         Put16(b, 0, 0xFFFF);
         Put16(b, 2, 0xFFFF);
         return b;
       }()},
      {"empty file", tBytes{}},
  };
  for (const auto& c : cases) {
    const tRead r = Read(c.file, false);
    EXPECT_TRUE(r.read) << c.what;
    EXPECT_EQ(r.title, "") << c.what;
  }
}

// u16@2 = 0 with a block length of at least 58 at N and eight cells: the
// 20 "characters" are catalogue bytes. The file lists without harm: as the
// garbage title when it passes the usability rule, else under its name.
TEST(ChartTitles, UntitledFileWithLargeCatalogueReadsCatalogueBytesWithoutHarm) {
  tBytes b(58 + 4 + 9 * 4 + 60, 0);
  Put16(b, 0, 58);
  Put16(b, 58, 58);  // read as the block length
  b[58 + 3] = 0xED;
  for (int cell = 0; cell < 8; ++cell) {
    const size_t at = 58 + 4 + cell * 4;
    b[at] = static_cast<uint8_t>(0x40 + cell);
    b[at + 1] = 1;
  }
  b[58 + 4 + 8 * 4 + 3] = 0xFF;
  const tRead r = Read(b, false);
  EXPECT_TRUE(r.read);
  EXPECT_LE(r.title.size(), 40u);
}

// ---- second generation ----------------------------------------------------------

TEST(ChartTitles, SecondGenerationTitleRecordAfterShortRecords) {
  const struct {
    const char* what;
    uint16_t marker;
    int16_t l;
  } markers[] = {{"16-bit length", 1, 12}, {"byte length", 0x8004, 9}};
  for (const auto& m : markers) {
    const tBytes b = SecondGeneration(
        1000, 9, 40, m.marker, m.l, 150,
        {{2, 3, "abc"}, {11, 20, std::string(20, 'x')}, {9, 12, "SAN JUAN isl"}});
    const tRead r = Read(b, true);
    EXPECT_TRUE(r.read) << m.what;
    EXPECT_EQ(r.title, "San Juan Isl") << m.what;
  }
}

TEST(ChartTitles, SecondGenerationWithoutTitle) {
  const struct {
    const char* what;
    tBytes file;
  } cases[] = {
      {"512 bytes or fewer",
       SecondGeneration(512, 9, 10, 1, 0, 40, {{9, 5, "SMALL"}})},
      {"a long record of another tag", SecondGeneration(1000, 9, 10, 1, 0, 40,
                                                        {{3, 21, std::string(21, 'y')}, {9, 3, "ABC"}})},
      {"a tag above 11 before it", SecondGeneration(1000, 9, 10, 1, 0, 40, {{12, 2, "zz"}, {9, 3, "ABC"}})},
      {"an empty title record", SecondGeneration(1000, 9, 10, 1, 0, 40, {{9, 0, ""}})},
      {"a negative title length", SecondGeneration(1000, 9, 10, 1, 0, 40, {{9, -4, ""}})},
      {"negative header length", SecondGeneration(1000, 9, -8, 1, 0, 40, {{9, 3, "ABC"}})},
      {"negative marker length", SecondGeneration(1000, 9, 10, 1, -30, 40, {{9, 3, "ABC"}})},
      {"negative record offset", SecondGeneration(1000, 9, 10, 1, 0, -20, {{9, 3, "ABC"}})},
      {"a negative skipped length", SecondGeneration(1000, 9, 10, 1, 0, 40, {{3, -8, ""}, {9, 3, "ABC"}})},
      {"records offset past the end", SecondGeneration(1000, 9, 10, 1, 0, 2000, {})},
  };
  for (const auto& c : cases) {
    const tRead r = Read(c.file, true);
    EXPECT_TRUE(r.read) << c.what;
    EXPECT_EQ(r.title, "") << c.what;
  }
}

// Tag 0 with length 0 is what a file reads past its end: a walk that
// reaches the zeros ends there instead of going round for ever, whatever
// the wanted tag (here one no record has).
TEST(ChartTitles, WalkIntoZerosEndsWithoutTitle) {
  const auto start = std::chrono::steady_clock::now();
  for (uint16_t wanted : {uint16_t{9}, uint16_t{0xFFFF}}) {
    tBytes b = SecondGeneration(600, wanted, 10, 1, 0, 40, {{2, 1, "a"}});
    const tRead r = Read(b, true);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.title, "");
  }
  // All zeros from the start: wanted tag 0 finds a record of length 0.
  EXPECT_EQ(Read(tBytes(4096, 0), true).title, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// ---- usability and generation ---------------------------------------------------------

TEST(ChartTitles, UsableTitles) {
  const struct {
    tString title;
    bool usable;
  } cases[] = {
      {tString::FromText("Ab"), true},
      {tString::FromText("A"), false},
      {tString(), false},
      {[] {
         tString t = tString::FromText("A");
         t.AppendChar(31);
         return t;
       }(),
       false},
      {[] {
         tString t = tString::FromText("A");
         t.AppendChar(127);
         return t;
       }(),
       false},
      {tString::FromText("A "), true},
      {[] {
         tString t = tString::FromText("A");
         t.AppendChar(static_cast<char>(0xE9));
         return t;
       }(),
       true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::screens::setup::IsUsableChartTitle(c.title), c.usable) << c.title.ToUtf8();
}

TEST(ChartTitles, SecondGenerationNames) {
  const struct {
    const char* name;
    bool second;
  } cases[] = {{"harbor.nv2", true},  {"HARBOR.NV2", true}, {"nv2chart.nav", false},
               {"a_nv2_b.001", true}, {"chart.nav", false}, {"nv2", false},
               {"nv2.nv2", true},     {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(storage::IsSecondGenerationChartName(tString::FromText(c.name)), c.second) << c.name;
  }
}

}  // namespace
}  // namespace chart_titles_test
