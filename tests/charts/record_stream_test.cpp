// The record stream: headers of every width, the search along the chain with
// its jumps, walks over hostile chains that must end, and the chart header.

#include <gtest/gtest.h>

#include "chart_files.h"

using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::EndsWithin;
using chart_files::InstalledCharts;
using chart_files::kWalkDeadline;

namespace record_stream_test {

using chart_fixture::kEndOfChain;

// A context on one chart, chart 0 unless told otherwise. It holds the chart's index and a
// position, not the bytes, so an InstalledCharts must be alive while the context is read from.
RecordContext At(uint32_t position, uint32_t file = 0) {
  RecordContext c;
  InitRecordContext(c, file, position);
  return c;
}

// A body that starts with the second-generation signature, so that a record
// at position 0 makes the file a second-generation one.
tBytes SignedBody(size_t size) {
  tBytes body(size, 0);
  // These four bytes must land at file positions 4 to 7, where the generation check looks. That
  // holds when the record comes first in the file with a two-byte length (2 bytes of tag word + 2
  // of length = 4), so callers use LengthWidth::kWord. The size must be at least 4.
  body[0] = 0xAB;
  body[1] = 0x73;
  body[2] = 0x12;
  body[3] = 0x08;
  return body;
}

// Each record starts at position 5 rather than 0, so a body start counted from the file's
// beginning instead of the record's would show. With a one-byte length the body runs from 5 + 2 +
// 1 = 8 to 15, with a four-byte length from 11 to 18.
TEST(ChartRecordHeader, EveryLengthWidth) {
  struct Case {
    LengthWidth width;
    uint8_t expectedWidth;
  };
  // Two of the width codes stand for four bytes. They differ in the tag word, which must come back
  // as written, but not in the width read.
  const Case cases[] = {{LengthWidth::kByte, 1},
                        {LengthWidth::kWord, 2},
                        {LengthWidth::kLong, 4},
                        {LengthWidth::kLongAlso, 4}};
  for (const Case& c : cases) {
    ChartFixtureWriter w;
    w.Zeros(5);
    w.Record(TagWord(33, c.width, kPrimary | kObjectFlag | 0x0300), tBytes(7, 0xEE));
    InstalledCharts charts({w.Bytes()});
    RecordContext context = At(5);
    EXPECT_EQ(ReadRecordHeader(context), 33u);
    // The tag fills the low six bits, the width code the two above them, and the flags the high
    // byte.
    EXPECT_EQ(context.tagWord, 0xC300 | (static_cast<int>(c.width) << 6) | 33);
    EXPECT_EQ(context.length, 7u);
    EXPECT_EQ(context.lengthWidth, c.expectedWidth);
    EXPECT_EQ(context.bodyStart, 5u + 2 + c.expectedWidth);
    EXPECT_EQ(context.bodyEnd, context.bodyStart + 7);
    EXPECT_EQ(context.position, context.bodyStart);
    EXPECT_FALSE(IsContinuationRecord(context));
    // Reading a header leaves the position at the body's first byte; skipping the body moves it to
    // the end, where the two predicates swap their answers.
    EXPECT_TRUE(InRecordBody(context));
    SkipRecordBody(context);
    EXPECT_TRUE(RecordBodyEnded(context));
    EXPECT_FALSE(InRecordBody(context));
  }
}

TEST(ChartRecordContext, Operations) {
  // A two-byte count of 3 and its three bytes, so SkipCountedBytes must move 2 + 3 = 5 bytes, to
  // the first record.
  ChartFixtureWriter w;
  w.U16(3);
  w.Append({1, 2, 3});
  w.Record(TagWord(5, LengthWidth::kByte, 0), {9});
  w.Record(TagWord(6, LengthWidth::kByte), {});
  InstalledCharts charts({w.Bytes()});
  // The context keeps the whole number 0x20000, yet the records read through it below are those of
  // chart 0.
  RecordContext c = At(0, 0x20000);
  EXPECT_EQ(c.file, 0x20000u);
  EXPECT_EQ(c.source, static_cast<uint32_t>(kSourceNew));
  SkipCountedBytes(c);
  EXPECT_EQ(c.position, 5u);
  EXPECT_EQ(ReadRecordHeader(c), 5u);
  EXPECT_TRUE(IsContinuationRecord(c));
  // NextRecord passes what is left of the current body, the single byte at 8, and reads the header
  // at 9. That record is empty, so its body has ended as soon as its header is read.
  EXPECT_EQ(NextRecord(c), 6u);
  EXPECT_EQ(c.length, 0u);
  EXPECT_TRUE(RecordBodyEnded(c));
  SetRecordPosition(c, 1);
  AdvanceRecord(c, 3);
  EXPECT_EQ(c.position, 4u);
  SetRecordSource(c, kSourceObjects);
  EXPECT_EQ(c.source, static_cast<uint32_t>(kSourceObjects));
}

TEST(ChartFindRecord, PassesContinuationsAndFollowsJumpsToTheEnd) {
  ChartFixtureWriter w;
  w.Record(TagWord(16, LengthWidth::kByte, 0), tBytes(4, 0));  // a continuation of tag 16
  // A jump takes 7 bytes: tag word, one length byte, then the four-byte target. The target is
  // therefore patched at jump + 3 once the later position is known.
  const uint32_t jump = w.Jump(0);
  w.Record(TagWord(9, LengthWidth::kByte), tBytes(30, 0xFF));  // jumped over
  const uint32_t target = w.Record(TagWord(3, LengthWidth::kWord), tBytes(2, 0));
  const uint32_t primary = w.Record(TagWord(16, LengthWidth::kByte), tBytes(4, 0));
  w.Jump(kEndOfChain);
  w.PatchU32(jump + 3, target);
  InstalledCharts charts({w.Bytes()});

  RecordContext c = At(0);
  // The record at position 0 has tag 16 too, but lacks kPrimary, so the search goes on through the
  // jump to the primary one.
  EXPECT_EQ(FindRecord(c, 16), 16u);
  EXPECT_EQ(c.bodyStart, primary + 3);
  EXPECT_EQ(c.position, c.bodyStart);
  // Nothing more of tag 16: the walk ends at the jump to 0xFFFFFFFF.
  SkipRecordBody(c);
  EXPECT_EQ(FindRecord(c, 16), 0u);
  RecordContext fromStart = At(0);
  // Tag 9 lies directly behind the jump, so a walk that ignored the target would find it.
  EXPECT_EQ(FindRecord(fromStart, 9), 0u);
}

TEST(ChartFindRecord, AChainWhoseJumpsGoBackwardsIsWalkedWhole) {
  // The chain runs from the last of 60 jumps back to the first, then to a
  // record of tag 7 at the end.
  constexpr int kJumps = 60;
  // The walk reads 62 headers: the head, 60 jumps and the final record. The file has 61 * 7 + 4 =
  // 431 bytes, which gives a walk limit of 431 / 3 + 1 = 144, so an honest chain is not cut short
  // for running backwards.
  ChartFixtureWriter w;
  const uint32_t head = w.Jump(0);
  std::vector<uint32_t> jumps;
  for (int i = 0; i < kJumps; ++i) jumps.push_back(w.Jump(0));
  const uint32_t found = w.Record(TagWord(7, LengthWidth::kByte), {1});
  w.PatchU32(head + 3, jumps.back());
  for (int i = kJumps - 1; i > 0; --i) w.PatchU32(jumps[i] + 3, jumps[i - 1]);
  w.PatchU32(jumps[0] + 3, found);
  InstalledCharts charts({w.Bytes()});
  RecordContext c = At(0);
  EXPECT_EQ(FindRecord(c, 7), 7u);
  EXPECT_EQ(c.bodyStart, found + 3);
}

// Chains that never reach 0xFFFFFFFF.
struct HostileChain {
  const char* name;
  tBytes bytes;
};

std::vector<HostileChain> HostileChains() {
  std::vector<HostileChain> chains;
  {
    ChartFixtureWriter w;
    w.Jump(7);
    w.Jump(0);
    chains.push_back({"two jumps in a cycle", w.Bytes()});
  }
  {
    ChartFixtureWriter w;
    // The zeros lengthen the file to 107 bytes and so raise the walk limit to 107 / 3 + 1 = 36.
    w.Jump(0);
    w.Zeros(100);
    chains.push_back({"a jump to itself", w.Bytes()});
  }
  chains.push_back({"a file of zeros", tBytes(4096, 0)});
  {
    // A length whose end wraps round to the record's own start.
    ChartFixtureWriter w;
    // The header takes 6 bytes, and 6 + 0xFFFFFFFA is 0 in 32 bits, so the next record would be
    // this one again.
    w.Header(TagWord(5, LengthWidth::kLong), 0xFFFFFFFAu);
    w.Zeros(20);
    chains.push_back({"a length that wraps", w.Bytes()});
  }
  chains.push_back({"an empty file", tBytes()});
  return chains;
}

TEST(ChartFindRecord, HostileChainsEnd) {
  for (const HostileChain& chain : HostileChains()) {
    // Each chain is installed as chart 0 in its turn. The lambda captures nothing and reaches the
    // bytes through the installed table, so this object must outlive the call.
    InstalledCharts charts({chain.bytes});
    const uint32_t tag = EndsWithin(kWalkDeadline, [] {
      RecordContext c = At(0);
      return FindRecord(c, 16);
    });
    EXPECT_EQ(tag, 0u) << chain.name;
  }
  // A chart index outside the table reads zeros without moving.
  InstalledCharts none({});
  const uint32_t tag = EndsWithin(kWalkDeadline, [] {
    RecordContext c = At(0, 5);
    return FindRecord(c, 16);
  });
  EXPECT_EQ(tag, 0u);
}

TEST(ChartFindRecord, TheWalkLimitIsTheChartsRecordCapacity) {
  // The shortest record is 3 bytes, a tag word and a one-byte length of 0. The limit is size / 3 +
  // 1: 299 gives 99 + 1, 300 gives 100 + 1, and an index outside the table counts as size 0.
  InstalledCharts charts({tBytes(299, 0), tBytes(300, 0)});
  EXPECT_EQ(RecordWalkLimit(0), 100u);
  EXPECT_EQ(RecordWalkLimit(1), 101u);
  EXPECT_EQ(RecordWalkLimit(2), 1u);
}

TEST(ChartGeneration, SecondGenerationSignatureAtPositionFour) {
  tBytes second = {0, 0, 0, 0, 0xAB, 0x73, 0x12, 0x08};
  tBytes first = {0, 0, 0, 0, 0x53, 0x97, 0x42, 0x86};
  // The third chart ends before position 4 and index 3 is not installed; both get the same status
  // as a chart with another signature.
  InstalledCharts charts({second, first, tBytes(4, 0)});
  EXPECT_EQ(CheckChartGeneration(0), kChartOk);
  EXPECT_EQ(CheckChartGeneration(1), kChart2NotSecondGeneration);
  EXPECT_EQ(CheckChartGeneration(2), kChart2NotSecondGeneration);
  EXPECT_EQ(CheckChartGeneration(3), kChart2NotSecondGeneration);
}

// Fields of the same width get different values, and array elements carry their index, so a field
// read from the wrong offset shows. The negative corner checks that the sign survives.
ChartInfoFields DistinctFields() {
  ChartInfoFields f;
  f.byte1 = 0xB1;
  f.word1 = 0x0101;
  f.value1 = 0x01010101;
  for (int i = 0; i < 7; ++i) f.words2to8[i] = static_cast<uint16_t>(0x0200 + i);
  f.firstName = "ABCDEFGH";
  f.secondName = "XY";
  f.lowerLeftX = -1000;
  f.lowerLeftY = -2000;
  f.upperRightX = 3000;
  f.upperRightY = 4000;
  f.word9 = 0x0909;
  for (int i = 0; i < 10; ++i) f.words10to19[i] = static_cast<uint16_t>(0x1000 + i);
  f.byte2 = 0xB2;
  f.word20 = 0x2020;
  f.word21 = 0x2121;
  f.byte3 = 0xB3;
  f.byte4 = 0xB4;
  f.word22 = 0x2222;
  for (int i = 0; i < 7; ++i) f.values2to8[i] = 0x02000000u + static_cast<uint32_t>(i);
  f.word23 = 0x2323;
  f.value9 = 0x09090909;
  f.word24 = 0x2424;
  return f;
}

TEST(ChartReadChartInfo, EveryFieldOfA130ByteBody) {
  ChartFixtureWriter w;
  w.ChartInfo(DistinctFields());
  w.Jump(kEndOfChain);
  InstalledCharts charts({w.Bytes()});
  ChartInfo info{};
  ASSERT_EQ(ReadChartInfo(0, &info), kChartOk);
  EXPECT_EQ(info.byte1, 0xB1);
  EXPECT_EQ(info.word1, 0x0101);
  EXPECT_EQ(info.value1, 0x01010101u);
  EXPECT_EQ(info.words2to8[0], 0x0200);
  EXPECT_EQ(info.words2to8[6], 0x0206);
  EXPECT_STREQ(info.firstName, "ABCDEFGH");
  EXPECT_STREQ(info.secondName, "XY");
  EXPECT_EQ(info.lowerLeftX, -1000);
  EXPECT_EQ(info.lowerLeftY, -2000);
  EXPECT_EQ(info.upperRightX, 3000);
  EXPECT_EQ(info.upperRightY, 4000);
  EXPECT_EQ(info.word9, 0x0909);
  EXPECT_EQ(info.words10to19[0], 0x1000);
  EXPECT_EQ(info.words10to19[9], 0x1009);
  EXPECT_EQ(info.byte2, 0xB2);
  EXPECT_EQ(info.word20, 0x2020);
  EXPECT_EQ(info.word21, 0x2121);
  EXPECT_EQ(info.byte3, 0xB3);
  EXPECT_EQ(info.byte4, 0xB4);
  EXPECT_EQ(info.word22, 0x2222);
  EXPECT_EQ(info.values2to8[0], 0x02000000u);
  EXPECT_EQ(info.values2to8[6], 0x02000006u);
  EXPECT_EQ(info.word23, 0x2323);
  EXPECT_EQ(info.value9, 0x09090909u);
  EXPECT_EQ(info.word24, 0x2424);
}

TEST(ChartReadChartInfo, AContinuationAtTheHeadIsPassedOver) {
  ChartFixtureWriter w;
  // The head record carries the signature but is a continuation; the walk
  // finds the primary header after a jump.
  w.Record(TagWord(16, LengthWidth::kWord, 0), SignedBody(130));
  const uint32_t jump = w.Jump(0);
  w.Zeros(9);
  const uint32_t header = w.ChartInfo(DistinctFields());
  w.PatchU32(jump + 3, header);
  InstalledCharts charts({w.Bytes()});
  ChartInfo info{};
  ASSERT_EQ(ReadChartInfo(0, &info), kChartOk);
  EXPECT_EQ(info.upperRightY, 4000);
}

TEST(ChartReadChartInfo, Refusals) {
  ChartFixtureWriter shortBody;
  // One byte short of the full body of 130.
  shortBody.ChartInfo(DistinctFields(), 129);
  ChartFixtureWriter otherTag;
  // This chart and the next carry the signature, so they pass the generation check and are refused
  // by the search for a primary record of tag 16.
  otherTag.Record(TagWord(5, LengthWidth::kWord), SignedBody(130));
  ChartFixtureWriter onlyContinuations;
  onlyContinuations.Record(TagWord(16, LengthWidth::kWord, 0), SignedBody(130));
  onlyContinuations.Jump(kEndOfChain);
  tBytes firstGeneration(200, 0);
  firstGeneration[4] = 0x53;
  firstGeneration[5] = 0x97;
  firstGeneration[6] = 0x42;
  firstGeneration[7] = 0x86;
  // Zeros but for the signature: every jump leads back to position 0.
  tBytes signedZeros(4096, 0);
  signedZeros[4] = 0xAB;
  signedZeros[5] = 0x73;
  signedZeros[6] = 0x12;
  signedZeros[7] = 0x08;
  InstalledCharts charts({shortBody.Bytes(), otherTag.Bytes(), onlyContinuations.Bytes(),
                          firstGeneration, tBytes(4096, 0), signedZeros});
  struct Case {
    uint32_t file;
    ChartStatus status;
  };
  // The file numbers follow the order of the InstalledCharts list above; 6 is one past its end.
  const Case cases[] = {
      {0, kChart2ShortChartInfo},      {1, kChart2NoChartInfo},         {2, kChart2NoChartInfo},
      {3, kChart2NotSecondGeneration}, {4, kChart2NotSecondGeneration}, {5, kChart2NoChartInfo},
      {6, kChart2NotSecondGeneration},
  };
  for (const Case& c : cases) {
    ChartInfo info{};
    // A marker that must survive, as a refused read leaves the caller's structure alone.
    info.word24 = 0x5A5A;
    const ChartStatus status =
        EndsWithin(kWalkDeadline, [&] { return ReadChartInfo(c.file, &info); });
    EXPECT_EQ(status, c.status) << "file " << c.file;
    EXPECT_EQ(info.word24, 0x5A5A) << "file " << c.file;
  }
  // Chart 0 has the short body, so this status also shows that the null argument is refused before
  // the body's length is.
  EXPECT_EQ(ReadChartInfo(0, nullptr), kChart2MissingArgument);
}

}  // namespace record_stream_test
