// The section directory of a chart's port tables: the signature of each
// generation, the look-up of a section, the port query context that the
// directory fills, and the generation pair.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "charts/chart_engine.h"
#include "charts/port_charts.h"

namespace {

using namespace charts::kernel;
using namespace charts::glue;
using chart_fixture::PortDirectory;
using chart_fixture::tBytes;
using chart_fixture::RawSection;
using port_charts::PatchU16;
using port_charts::PatchU32;
using port_charts::PortChart;

// The complete directory has ten sections, types 2 to 11, one entry in each of the lists filled
// here. Tests that drop or add sections count from that ten: leaving out two gives 8, leaving out
// one gives 9.
PortDirectory SmallDirectory() {
  PortDirectory d;
  d.textTables.push_back({1, 0, 2, {"Fuel"}});
  d.categories.push_back({1, 0});
  d.services.push_back({1, 1});
  chart_fixture::Port harbour;
  harbour.name = "Harbour";
  harbour.x = 100;
  harbour.y = 200;
  harbour.services = {{1, 0}};
  d.ports.push_back(harbour);
  d.dataClasses.push_back({13, 1});
  return d;
}

TEST(ChartSignature, EachGenerationsFileFailsUnderTheOther) {
  const PortDirectory d = SmallDirectory();
  struct Case {
    int32_t written;
    int32_t checked;
    ChartStatus expected;
  };
  const Case cases[] = {
      {1, 1, kChartOk},
      {2, 2, kChartOk},
      {1, 2, kPortBadSignature},
      {2, 1, kPortBadSignature},
  };
  // The chart is written under one generation and then read under another. The base stays the one
  // from the chart's own layout, so a mismatch can come only from the generation. Opening the
  // tables has to give the same status as the bare signature check.
  for (const Case& c : cases) {
    PortChart chart(d, c.written);
    port_charts::PortGeneration checked(c.checked, chart.Layout().base);
    EXPECT_EQ(CheckChartSignature(0), c.expected) << c.written << " under " << c.checked;
    ChartPortContext context;
    ChartInitPortContext(context);
    EXPECT_EQ(ChartOpenPortTables(&context, 0), c.expected);
  }
}

TEST(ChartSignature, TheFirstGenerationNeedsBothWords) {
  tBytes bytes = chart_fixture::WriteFirstGenerationPortChart(SmallDirectory());
  // Only the 16-bit word at offset 6 changes and the rest of the file stays as written, so a check
  // that stopped after the other signature word would still pass here.
  PatchU16(bytes, 6, 0x8643);
  PortChart chart(bytes, 1, 0);
  EXPECT_EQ(CheckChartSignature(0), kPortBadSignature);
  // A chart index the table does not have reads zeros.
  EXPECT_EQ(CheckChartSignature(5), kPortBadSignature);
}

// Bytes are low first within each word, and the low word comes first: 34 12 gives 0x1234, 78 56
// gives 0x5678, together 0x56781234. The cursor moves on by the 4 bytes read. ChartLongAt takes an
// odd offset as well: from offset 1 the bytes 12 78 56 FF give 0xFF567812.
TEST(ChartStreamReadLong, TheFirstWordGivesTheLowBits) {
  chart_files::InstalledCharts charts({{0x34, 0x12, 0x78, 0x56, 0xFF}});
  ChartContext cursor{0, 0};
  EXPECT_EQ(ChartStreamReadLong(cursor), 0x56781234u);
  EXPECT_EQ(cursor.offset, 4u);
  EXPECT_EQ(ChartLongAt(0, 1), 0xFF567812u);
}

TEST(ChartFindSection, FindsTheFirstSectionOfAType) {
  PortDirectory d = SmallDirectory();
  d.extra.push_back(RawSection{13, 0, 4, 0, {}});
  d.extra.push_back(RawSection{13, 0, 4, 0, {}});
  for (int32_t generation : {1, 2}) {
    PortChart chart(d, generation);
    // A non-zero start shows that the look-up really writes it. Later in the loop a missing type
    // has to set it back to 0, so a caller never keeps the offset of the previous search.
    uint32_t start = 1;
    EXPECT_EQ(ChartFindSection(10, &start, 0), kChartOk);
    EXPECT_EQ(start, chart.Layout().sections.at(10));
    EXPECT_EQ(ChartFindSection(13, &start, 0), kChartOk);
    EXPECT_EQ(start, chart.Layout().sections.at(13));
    EXPECT_EQ(ChartFindSection(14, &start, 0), kPortSectionMissing);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(ChartFindSection(10, nullptr, 0), kChart1MissingArgument);
  }
}

TEST(ChartFindSection, EightSectionsOrFewerAreNoDirectory) {
  PortDirectory d = SmallDirectory();
  // Type 10 is still in the file, yet it is not found: with 8 sections the count alone rejects the
  // directory, before the type matters.
  d.omit = {3, 11};
  PortChart chart(d);
  ASSERT_EQ(chart.Layout().sectionCount, 8u);
  uint32_t start = 1;
  EXPECT_EQ(ChartFindSection(10, &start, 0), kPortSectionMissing);
  EXPECT_EQ(start, 0u);
}

TEST(ChartFindSection, AFirstGenerationFileWithoutPortTables) {
  struct Case {
    uint32_t lead;
    uint32_t base;
  };
  // Each case puts 57 in one of the two fields, the word at offset 0 or the long at offset 54, and
  // a larger value in the other. 57 is one short of 58, where the long at 54 ends. Either field
  // alone is enough for the bad header status, and the failed open leaves the context without a
  // file.
  for (const Case c : {Case{57, 66}, Case{58, 57}}) {
    tBytes bytes = chart_fixture::WriteFirstGenerationPortChart(SmallDirectory());
    PatchU16(bytes, 0, c.lead);
    PatchU32(bytes, 54, c.base);
    PortChart chart(bytes, 1, 0);
    uint32_t start = 1;
    EXPECT_EQ(ChartFindSection(10, &start, 0), kPortBadHeader) << c.lead << " " << c.base;
    ChartPortContext context;
    ChartInitPortContext(context);
    EXPECT_EQ(ChartOpenPortTables(&context, 0), kPortBadHeader);
    EXPECT_EQ(context.file, kNoChartFile);
  }
}

TEST(ChartPortContext, InitialisedWithoutAChart) {
  ChartPortContext context;
  // Filling the context with a pattern first makes a field that the initialiser skips show up as
  // 0x5A bytes instead of passing as a lucky zero.
  std::memset(&context, 0x5A, sizeof context);
  ChartInitPortContext(context);
  EXPECT_EQ(context.file, kNoChartFile);
  EXPECT_EQ(context.kind, 0);
  EXPECT_EQ(context.mode, 3);
  EXPECT_EQ(context.walk.first + context.walk.last + context.walk.previous + context.walk.next, 0u);
  EXPECT_EQ(context.base, 0u);
  for (const ChartSectionRecord& s : context.sections) EXPECT_EQ(s.start, 0u);
  EXPECT_EQ(context.textTable.position, 0u);
}

TEST(ChartOpenPortTables, KeepsEachSectionsStartEndCountAndSize) {
  PortDirectory d = SmallDirectory();
  d.extra.push_back(RawSection{12, 0x77, 8, 3, tBytes(24, 0)});
  d.extra.push_back(RawSection{15, 0, 2, 1, tBytes(2, 0)});
  for (int32_t generation : {1, 2}) {
    PortChart chart(d, generation);
    ChartPortContext context;
    ChartInitPortContext(context);
    // The mode is set after the initialiser, which would put it back to 3. Opening keeps this
    // choice but clears the walk, so the walk gets non-zero values here to make the reset visible.
    context.mode = 2;
    context.walk = {1, 2, 3, 4};
    ASSERT_EQ(ChartOpenPortTables(&context, 0), kChartOk);
    EXPECT_EQ(context.file, 0u);
    EXPECT_EQ(context.kind, 1);
    EXPECT_EQ(context.mode, 2);
    EXPECT_EQ(context.walk.first + context.walk.last + context.walk.previous + context.walk.next,
              0u);
    EXPECT_EQ(context.base, chart.Layout().base);
    // Section 12: a 12-byte header and 24 bytes, record size 8, count 3.
    const ChartSectionRecord& twelve = context.sections[12];
    EXPECT_EQ(twelve.start, chart.Layout().sections.at(12));
    EXPECT_EQ(twelve.end, twelve.start + 36);
    EXPECT_EQ(twelve.recordCount, 3u);
    EXPECT_EQ(twelve.recordSize, 8u);
    EXPECT_EQ(context.sections[10].recordCount, 1u);
    EXPECT_EQ(context.sections[10].recordSize, 12u);
    EXPECT_EQ(context.sections[11].start, chart.Layout().sections.at(11));
    // Types 3 and 5 are only required, not kept; types past 14 are not kept.
    EXPECT_EQ(context.sections[3].start, 0u);
    EXPECT_EQ(context.sections[5].start, 0u);
    EXPECT_NE(context.sections[4].start, 0u);
  }
}

TEST(ChartOpenPortTables, TooFewSectionsOrAMissingRequiredType) {
  struct Case {
    std::vector<uint16_t> omit;
    std::vector<uint16_t> extra;
    ChartStatus expected;
  };
  // Two conditions are tested apart: more than 8 sections, and the required types present. Leaving
  // out 6 and 11 and adding 12 and 13 gives 8 + 2 = 10 sections, enough by count, but extra types
  // do not make up for the missing type 6. Type 11 is optional.
  const Case cases[] = {
      {{}, {}, kChartOk},
      {{3, 11}, {}, kPortSectionsMissing},  // 8 sections
      {{6}, {}, kPortSectionsMissing},      // 9 sections, type 6 missing
      {{6, 11}, {12, 13}, kPortSectionsMissing},
      {{11}, {}, kChartOk},  // 9 sections: 2 .. 10
  };
  for (const Case& c : cases) {
    PortDirectory d = SmallDirectory();
    d.omit = c.omit;
    for (uint16_t type : c.extra) d.extra.push_back(RawSection{type, 0, 4, 0, {}});
    PortChart chart(d);
    ChartPortContext context;
    ChartInitPortContext(context);
    EXPECT_EQ(ChartOpenPortTables(&context, 0), c.expected) << chart.Layout().sectionCount;
  }
  EXPECT_EQ(ChartOpenPortTables(nullptr, 0), kPortNoContext);
}

TEST(ChartOpenPortTables, ASectionWhoseEndWouldWrapIsMissing) {
  PortChart good(SmallDirectory());
  tBytes bytes = good.Bytes();
  const uint32_t names = good.Layout().sections.at(9);
  // The long at the start of the section takes part in its end. With a start of 0x100, for
  // example, adding 0xFFFFFFF0 wraps in 32 bits to 0xF0, an end before the start. The section is
  // then not kept, and the open fails as if it were absent.
  PatchU32(bytes, names, 0xFFFFFFF0u);
  PortChart chart(bytes, 1, 0);
  ChartPortContext context;
  ChartInitPortContext(context);
  EXPECT_EQ(ChartOpenPortTables(&context, 0), kPortSectionsMissing);
  EXPECT_EQ(context.sections[9].start, 0u);
}

TEST(ChartOpenPortTables, ASectionTooNarrowForItsFieldsCountsAsMissing) {
  PortChart good(SmallDirectory());
  const uint32_t table = good.Layout().sections.at(10);
  for (uint32_t size : {0u, 11u, 12u}) {
    tBytes bytes = good.Bytes();
    // The record size is the word 8 bytes into the section header. Opening keeps it unchanged,
    // even 0 or 11; it is ChartPortSection that returns null when a record is narrower than the 12
    // bytes this section's fields need. Readers therefore have to go through that call and not use
    // the section record directly.
    PatchU16(bytes, table + 8, size);
    PortChart chart(bytes, 1, 0);
    const ChartPortContext context = port_charts::OpenedContext();
    EXPECT_EQ(context.sections[10].recordSize, size);
    EXPECT_EQ(ChartPortSection(context, 10) != nullptr, size >= 12) << size;
  }
}

TEST(ChartOpenPortTables, AConstituentSectionFillsTheSineTable) {
  PortDirectory d = SmallDirectory();
  // The section has no records, so its presence alone is enough to have the table filled. Entry
  // 10000 is the sine of 1 radian.
  d.extra.push_back(RawSection{12, 0, 4, 0, {}});
  PortChart chart(d);
  const ChartPortContext context = port_charts::OpenedContext();
  EXPECT_NE(context.sections[12].start, 0u);
  EXPECT_NEAR(ChartSineTable()[10000], std::sin(1.0), 1e-12);
}

TEST(ChartHasDataClassTable, AnswersWhetherSectionElevenIsThere) {
  PortDirectory d = SmallDirectory();
  {
    PortChart chart(d);
    EXPECT_EQ(ChartHasDataClassTable(port_charts::OpenedContext()), kChartOk);
  }
  // A directory without type 11 still opens, with nine sections, so its absence has to be asked
  // for separately and does not show in the open status.
  d.omit = {11};
  PortChart chart(d);
  EXPECT_EQ(ChartHasDataClassTable(port_charts::OpenedContext()), kPortNoDataClassTable);
}

TEST(ChartPortGeneration, OnlyGenerationsOneAndTwo) {
  port_charts::PortGeneration pair(2, 1234);
  EXPECT_EQ(ChartGetPortGeneration(), 2);
  EXPECT_EQ(ChartGetPortBase(), 1234u);
  // A rejected generation leaves both halves of the pair alone: the base stays 1234 and does not
  // become 99.
  EXPECT_EQ(ChartSetPortGeneration(3, 99), kPortBadGeneration);
  EXPECT_EQ(ChartSetPortGeneration(0, 99), kPortBadGeneration);
  EXPECT_EQ(ChartGetPortGeneration(), 2);
  EXPECT_EQ(ChartGetPortBase(), 1234u);
}

TEST(ChartKernelContext, CarriesThePortContext) {
  auto context = std::make_unique<charts::ChartKernelContext>();
  // The port context is a member of the kernel context, so it is initialised in place through a
  // reference.
  ChartInitPortContext(context->port);
  EXPECT_EQ(context->port.file, kNoChartFile);
}

}  // namespace
