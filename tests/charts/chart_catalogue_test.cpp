// The first-generation catalogue, the context's look-ups and the record
// cursor, on chart files assembled byte by byte here (not by the writer).

#include "charts/glue/chart_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart_files.h"

namespace chart_catalogue_test {

using namespace charts::glue;
using chart_files::InstalledCharts;

using tBytes = std::vector<uint8_t>;

// Stores the low 16 bits of v, low byte first. The buffer grows with zero bytes when the field
// ends past it and never shrinks, so fields can be written in any order.
void Put16(tBytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Put16 may leave the buffer one byte short of a 24-bit field, hence the second growth check
// before the top byte goes in.
void Put24(tBytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  if (b.size() < at + 3) b.resize(at + 3);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}
void Put32(tBytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Added to a coordinate before it is stored, so negative values fit an unsigned field: -30000000
// is stored as 3554432, and a stored 0 reads back as -33554432.
constexpr uint32_t kBias = 0x2000000;
constexpr size_t kLead = 58;
// The table starts at 58 + 4 = 62, right after the tag byte at 61.
constexpr size_t kTable = kLead + 4;

// A first-generation chart: N = 58, the signature, the tag 0xED at 61, then
// `cells` table entries pointing at one cell record each (at `records` + 29
// per cell), and the entry ending the table.
tBytes Chart1(int cells, uint16_t second = 0x8642, uint8_t tag = 0xED, int32_t left = 100000) {
  // The extra 4 bytes are the entry that ends the table. With one cell the table takes 62 to 69
  // and the record starts at 70.
  const size_t records = kTable + 4 * static_cast<size_t>(cells) + 4;
  // Only the part before the cell records is allocated here. Each record is added by the Put calls
  // below; its last field, 3 bytes at 26, ends at 29, so records follow each other without a gap.
  tBytes b(records, 0);
  Put16(b, 0, kLead);
  Put16(b, 4, 0x9753);
  Put16(b, 6, second);
  Put32(b, 54, 58);
  b[kLead + 3] = tag;
  for (int i = 0; i < cells; ++i) {
    const size_t record = records + 29 * static_cast<size_t>(i);
    // An entry is a 3-byte file offset and a fourth byte: 0 for a cell, 0xFF for the end of the
    // table.
    Put24(b, kTable + 4 * static_cast<size_t>(i), static_cast<uint32_t>(record));
    b[kTable + 4 * static_cast<size_t>(i) + 3] = 0;
    // Each cell is shifted by its index, so a test can tell from the left bound which cell it got:
    // cell 1 has left 100001.
    Put32(b, record + 6, static_cast<uint32_t>(left + i) + kBias);
    Put32(b, record + 10, 200000 + kBias);
    Put32(b, record + 14, static_cast<uint32_t>(left + i + 50000) + kBias);
    Put32(b, record + 18, 250000 + kBias);
    Put16(b, record + 24, 4096);
    Put24(b, record + 26, 0x123456);
  }
  Put24(b, kTable + 4 * static_cast<size_t>(cells), 0);
  b[kTable + 4 * static_cast<size_t>(cells) + 3] = 0xFF;
  return b;
}

// A context with empty cell lists, no map of either generation and no open chart. The look-up
// tests start from these "nothing there" answers.
std::unique_ptr<charts::ChartKernelContext> Context() {
  auto c = std::make_unique<charts::ChartKernelContext>();
  ClearCellCatalogue(&c->cells1);
  ClearCellCatalogue(&c->cells2);
  ResetMapCell(&c->map1);
  ResetMapCell(&c->map2);
  // Chart index 0 is a valid file, so a zeroed field would pass for an open chart.
  c->text.file = kNoChartFile;
  return c;
}

TEST(ChartFileSignature, BothWordsMustMatch) {
  // File 1 has a wrong second word. File 2 has the right first word at offset 4 but ends after six
  // bytes, before the second. Index 3 is one past the three installed charts.
  InstalledCharts charts({Chart1(0), Chart1(0, 0x8643), tBytes{0, 0, 0, 0, 0x53, 0x97}});
  EXPECT_EQ(CheckChartFileSignature(0), kChartOk);
  EXPECT_EQ(CheckChartFileSignature(1), kChart1BadSignature);
  EXPECT_EQ(CheckChartFileSignature(2), kChart1BadSignature);
  EXPECT_EQ(CheckChartFileSignature(3), kChart1BadSignature);
}

TEST(ReadCatalogEntry, DecodesTheCellRecordAndTheBias) {
  tBytes b = Chart1(1);
  // One table entry and the end entry take 8 bytes, so this is the same offset, 70, at which
  // Chart1(1) puts its record.
  const size_t record = kTable + 8;
  // Two edge values of the bias: a stored 0 must decode to the lowest coordinate, -33554432, and a
  // stored kBias to exactly 0.
  Put32(b, record + 6, 0);
  Put32(b, record + 10, kBias);
  InstalledCharts charts({b});
  auto c = Context();
  ChartContext cursor{0, 0};
  CatalogueCellRecord h{};
  EXPECT_EQ(ReadCatalogEntry(c.get(), &cursor, 0, &h), kChartOk);
  EXPECT_EQ(h.left, -33554432);
  EXPECT_EQ(h.bottom, 0);
  EXPECT_EQ(h.right, 150000);
  EXPECT_EQ(h.top, 250000);
  // Chart1 writes a single size word at record + 24, yet width and height both come back as 4096.
  EXPECT_EQ(h.width, 4096);
  EXPECT_EQ(h.height, 4096);
  EXPECT_EQ(h.dataOffset, 0x123456);
  EXPECT_EQ(h.levelSpan, 6);
  EXPECT_EQ(h.negativeShift, -12);
  // Entry 1 is the one with 0xFF in its fourth byte. Reaching it has a status of its own, which
  // differs from a damaged entry.
  EXPECT_EQ(ReadCatalogEntry(c.get(), &cursor, 1, &h), kChart1EndOfCatalogue);
}

// Each row installs one file and reads it into a fresh context. A failing file must leave the
// reported total and the list's own count at 0, not just return an error.
TEST(ReadChartCatalog, EndsOnTheTablesEndAndReportsTheCount) {
  struct Case {
    const char* what;
    tBytes file;
    ChartStatus result;
    int32_t total;
  } cases[] = {
      {"first entry ends the table", Chart1(0), kChartOk, 0},
      {"three cells", Chart1(3), kChartOk, 3},
      {"tag 0xEC", Chart1(2, 0x8642, 0xEC), kChart1BadCatalogueTag, 0},
      {"second word wrong", Chart1(2, 0x1234), kChart1BadSignature, 0},
      {"left bound outside the world", Chart1(1, 0x8642, 0xED, -30000000), kChart1EastingOutOfRange, 0},
  };
  for (const Case& k : cases) {
    InstalledCharts charts({k.file});
    auto c = Context();
    const uint32_t files[] = {0};
    // Starts at -1 so that a total left unwritten on a failing path shows up.
    int32_t total = -1;
    EXPECT_EQ(ReadChartCatalog(c.get(), files, 1, &total), k.result) << k.what;
    EXPECT_EQ(total, k.total) << k.what;
    EXPECT_EQ(c->cells1.count, k.total) << k.what;
  }
}

TEST(ReadChartCatalog, CellEntriesCarryTheFileWordAndTheirPlace) {
  InstalledCharts charts({Chart1(1), Chart1(2)});
  auto c = Context();
  // The number 1 goes into the upper half of the word and the chart's index into the lower. The
  // reader must copy the whole word into each entry, not only the index.
  const uint32_t files[] = {ChartFileWord(1, 0), ChartFileWord(1, 1)};
  int32_t total = 0;
  EXPECT_EQ(ReadChartCatalog(c.get(), files, 2, &total), kChartOk);
  ASSERT_EQ(total, 3);
  EXPECT_EQ(c->cells1.entries[0].file, files[0]);
  EXPECT_EQ(c->cells1.entries[0].cell, 0);
  // Entry 2 is the second chart's second cell. The cell number restarts at 0 in each file, so file
  // word and cell number together identify a cell.
  EXPECT_EQ(c->cells1.entries[2].file, files[1]);
  EXPECT_EQ(c->cells1.entries[2].cell, 1);
  EXPECT_EQ(c->cells1.entries[2].left, 100001);
  EXPECT_EQ(c->cells1.entries[2].dataOffset, 0x123456u);
  // The extent is the stored size shifted left by 12 bits: 4096 becomes 16777216, or 2^24.
  EXPECT_EQ(c->cells1.entries[2].extent, 4096 << 12);
}

// The list holds 400 cells. The 401st is refused with a status, while the 400 already read stay
// usable and counted.
TEST(ReadChartCatalog, FourHundredAndOneCellsKeepFourHundred) {
  InstalledCharts charts({Chart1(401), Chart1(1), Chart1(0)});
  auto c = Context();
  int32_t total = 0;
  const uint32_t one[] = {0};
  EXPECT_EQ(ReadChartCatalog(c.get(), one, 1, &total), kChart1CatalogueFull);
  EXPECT_EQ(total, 400);
  // A further file adds nothing: full when its first entry is a cell,
  // success when its table is empty.
  const uint32_t three[] = {0, 1, 2};
  EXPECT_EQ(ReadChartCatalog(c.get(), three, 3, &total), kChart1CatalogueFull);
  EXPECT_EQ(total, 400);
  // Called directly, the per-file reader adds to the list as it stands. Chart 1 offers a cell that
  // no longer fits, while chart 2 has nothing to add and so succeeds even though the list is full.
  EXPECT_EQ(ReadChartFileCells(c.get(), 1, &c->cells1, &total), kChart1CatalogueFull);
  EXPECT_EQ(ReadChartFileCells(c.get(), 2, &c->cells1, &total), kChartOk);
  EXPECT_EQ(c->cells1.count, 400);
}

// Errors do not stop the loop over the files, and a later good file does not clear an earlier
// error. Callers therefore have to look at the total as well as the status.
TEST(ReadChartCatalog, AFailedFileDoesNotStopTheNextAndItsErrorIsReturned) {
  InstalledCharts charts({Chart1(2, 0x1234), Chart1(2), Chart1(0, 0x8642, 0xEC), Chart1(1)});
  auto c = Context();
  int32_t total = 0;
  const uint32_t signatureFirst[] = {0, 1};
  EXPECT_EQ(ReadChartCatalog(c.get(), signatureFirst, 2, &total), kChart1BadSignature);
  EXPECT_EQ(total, 2);
  const uint32_t lastError[] = {0, 2, 3};
  // Files 0 and 2 fail in different ways and the later error wins. The total is 1, not 3, because
  // each call starts the list afresh.
  EXPECT_EQ(ReadChartCatalog(c.get(), lastError, 3, &total), kChart1BadCatalogueTag);
  EXPECT_EQ(total, 1);
}

TEST(ReadChartCatalog, RefusesMissingArgumentsAndAnEmptyList) {
  auto c = Context();
  const uint32_t files[] = {0};
  int32_t total = 7;
  EXPECT_EQ(ReadChartCatalog(c.get(), nullptr, 1, &total), kChart1MissingArgument);
  // The total was 7 before the call: it is cleared even when the file list is missing.
  EXPECT_EQ(total, 0);
  EXPECT_EQ(ReadChartCatalog(c.get(), files, 1, nullptr), kChart1MissingArgument);
  EXPECT_EQ(ReadChartCatalog(c.get(), files, 0, &total), kChart1NoChartFiles);
  EXPECT_EQ(ReadChartFileCells(c.get(), 0, nullptr, &total), kChart1MissingArgument);
}

TEST(ReadChartCatalog, RecordsTheFirstCellsBoundsWithEachChart) {
  InstalledCharts charts({Chart1(0), Chart1(2)});
  auto c = Context();
  // A marker value. Chart 0 has no cells, so the catalogue read must leave it alone.
  ChartFileEntryOf(0)->firstCellLeft = 77;
  int32_t total = 0;
  const uint32_t files[] = {0, 1};
  EXPECT_EQ(ReadChartCatalog(c.get(), files, 2, &total), kChartOk);
  const ChartFileEntry& second = *ChartFileEntryOf(1);
  // The first cell's bounds are kept, not the last one's: the second cell would give a left bound
  // of 100001.
  EXPECT_EQ(second.firstCellLeft, 100000);
  EXPECT_EQ(second.firstCellBottom, 200000);
  EXPECT_EQ(second.firstCellRight, 150000);
  EXPECT_EQ(second.firstCellTop, 250000);
  // Chart 0 has no cell; the list's unused entries (file word 0) are not
  // its cells.
  EXPECT_EQ(ChartFileEntryOf(0)->firstCellLeft, 77);
  EXPECT_EQ(ChartFileEntryOf(0)->firstCellTop, 0);
  EXPECT_EQ(FindFirstCellBound(nullptr, &c->cells1, 0, CellBound::kTop), kChart1MissingArgument);
}

// Damaged files must end in an error with at most 400 cells counted, and within the deadline. Each
// file is read on its own so that one result cannot hide another.
TEST(ReadChartCatalog, TruncatedAndForgedFilesEndWithoutReadingOutOfBounds) {
  tBytes hugeLead = Chart1(2);
  // A lead of 65535 puts the tag and the table far beyond the end of the file.
  Put16(hugeLead, 0, 0xFFFF);
  tBytes cut = Chart1(3);
  // Cuts the file at 68: the first table entry is whole, the second is half there, and no cell
  // record is left.
  cut.resize(kTable + 6);
  tBytes farCell = Chart1(1);
  // The table itself is sound, but its entry points at offset 16777215, far past the file.
  Put24(farCell, kTable, 0xFFFFFF);
  tBytes noEnd = Chart1(0);
  noEnd.resize(kTable);  // the tag is the last byte: entries read as zeros
  InstalledCharts charts({hugeLead, cut, farCell, noEnd});
  auto c = Context();
  int32_t total = 0;
  for (uint32_t file = 0; file < 4; ++file) {
    const uint32_t files[] = {file};
    // In the last file no entry can carry the 0xFF end byte, so the walk has to stop for a reason
    // other than the table's end.
    const ChartStatus s = chart_files::EndsWithin(chart_files::kWalkDeadline, [&] {
      return ReadChartCatalog(c.get(), files, 1, &total);
    });
    EXPECT_NE(s, kChartOk) << file;
    EXPECT_LE(total, 400) << file;
  }
}

// For each look-up a null output is reported as a missing argument, and a valid one with nothing
// to hand out as a different code. Both checks run on the same empty context.
TEST(ChartKernelContextLookups, AnswerTheirCodesWithoutAMapOrCells) {
  auto c = Context();
  CellCatalogue* cells = nullptr;
  CellCatalogue2* cells2 = nullptr;
  MapContext* map = nullptr;
  MapContext2* map2 = nullptr;
  TextContext* text = nullptr;
  double value = 0;
  EXPECT_EQ(GetCellList(c.get(), nullptr), kChart1MissingArgument);
  EXPECT_EQ(GetCellList(c.get(), &cells), kChart1NoCells);
  EXPECT_EQ(GetCellList2(c.get(), nullptr), kChart2MissingArgument);
  EXPECT_EQ(GetCellList2(c.get(), &cells2), kChart2EmptyCellList);
  EXPECT_EQ(GetMapContext(c.get(), nullptr), kChart1MissingArgument);
  EXPECT_EQ(GetMapContext(c.get(), &map), kChart1NoMap);
  EXPECT_EQ(GetMapContext2(c.get(), nullptr), kChart2MissingArgument);
  EXPECT_EQ(GetMapContext2(c.get(), &map2), kChart2NoMap);
  EXPECT_EQ(GetOpenChart(c.get(), nullptr), kChart2MissingArgument);
  EXPECT_EQ(GetOpenChart(c.get(), &text), kChart2NoMap);
  EXPECT_EQ(GetMapRange(c.get(), nullptr), kChart1MissingArgument);
  EXPECT_EQ(GetMapRange(c.get(), &value), kChart1NoMap);
  EXPECT_EQ(GetMapScale(c.get(), nullptr), kChart2MissingArgument);
  EXPECT_EQ(GetMapScale(c.get(), &value), 0x810Fu);
  EXPECT_EQ(cells, nullptr);
  EXPECT_EQ(map, nullptr);
}

TEST(ChartKernelContextLookups, HandOutTheContextsOwnRecords) {
  auto c = Context();
  // Only the counts are set and the entries stay empty: the list look-ups decide by the count
  // alone.
  c->cells1.count = 2;
  c->cells2.count = 1;
  // 0 is a valid cell number, so a map showing cell 0 has to count as a map.
  c->map1.cell.cell = 0;
  c->map1.window.displayScale = 2.5;
  // Cell 3 lies beyond the single entry of the second list. The look-up still answers, as it does
  // not compare the map's cell with the list.
  c->map2.cell.cell = 3;
  c->text.file = 0;
  CellCatalogue* cells = nullptr;
  CellCatalogue2* cells2 = nullptr;
  MapContext* map = nullptr;
  MapContext2* map2 = nullptr;
  TextContext* text = nullptr;
  EXPECT_EQ(GetCellList(c.get(), &cells), kChartOk);
  EXPECT_EQ(cells, &c->cells1);
  EXPECT_EQ(GetCellList2(c.get(), &cells2), kChartOk);
  EXPECT_EQ(cells2, &c->cells2);
  EXPECT_EQ(GetMapContext(c.get(), &map), kChartOk);
  EXPECT_EQ(map, &c->map1);
  EXPECT_EQ(GetMapContext2(c.get(), &map2), kChartOk);
  EXPECT_EQ(map2, &c->map2);
  EXPECT_EQ(GetOpenChart(c.get(), &text), kChartOk);
  EXPECT_EQ(text, &c->text);
  double range = 0;
  EXPECT_EQ(GetMapRange(c.get(), &range), kChartOk);
  EXPECT_EQ(range, 2.5);
  // GetMapScale rounds to three decimals, with halves going up (0.0005 gives 0.001), whereas
  // GetMapRange above returns the stored scale unchanged.
  struct {
    double scale, shown;
  } scales[] = {{1.23456, 1.235}, {1.2344, 1.234}, {0.0005, 0.001}, {300.0, 300.0}};
  for (const auto& s : scales) {
    c->map2.window.displayScale = s.scale;
    double shown = 0;
    EXPECT_EQ(GetMapScale(c.get(), &shown), kChartOk);
    EXPECT_DOUBLE_EQ(shown, s.shown) << s.scale;
  }
}

// ---- second-generation record cursor ------------------------------------------------------

// The signature at 4, then records: at 8 a 3-byte header (tag 7, 5 body
// bytes), at 16 a 4-byte header (tag 7, 6 bytes), at 26 a 6-byte header
// (tag 7, 8 bytes).
tBytes Chart2Records() {
  // The records are laid end to end, and the push_back calls rely on that: after Put16 at 8 the
  // buffer is 10 bytes long, so the length byte lands at 10 and the body at 11 to 15.
  tBytes b(8, 0);
  Put32(b, 4, 0x081273AB);
  Put16(b, 8, 0x8007);
  b.push_back(5);
  for (uint8_t v : {1, 2, 3, 4, 5}) b.push_back(v);
  // The three tag words differ only in bits 0x40 and 0x80. With neither, the length is one byte;
  // 0x40 gives a 2-byte length and 0x80 a 4-byte one, which makes headers of 3, 4 and 6 bytes.
  Put16(b, 16, 0x8047);
  Put16(b, 18, 6);
  Put32(b, 20, 0x44332211);
  Put16(b, 24, 0x6655);
  Put16(b, 26, 0x8087);
  Put32(b, 28, 8);
  Put32(b, 32, 0xDDCCBBAA);
  Put32(b, 36, 0x11223344);
  return b;
}

TEST(ChartOpenRecord, SpansTheBodyAfterAHeaderOfThreeFourOrSixBytes) {
  InstalledCharts charts({Chart2Records()});
  struct {
    // The end is exclusive. For the record at 16 the body starts at 16 + 4 = 20 and ends at 20 + 6
    // = 26, where the next header begins.
    uint32_t at, start, end;
  } cases[] = {{8, 11, 16}, {16, 20, 26}, {26, 32, 40}};
  for (const auto& k : cases) {
    ChartRecordSpan span{};
    EXPECT_EQ(ChartOpenRecord(ChartContext{ChartFileWord(1, 0), k.at}, &span), kChartOk) << k.at;
    EXPECT_EQ(span.file, ChartFileWord(1, 0));
    EXPECT_EQ(span.start, k.start) << k.at;
    EXPECT_EQ(span.end, k.end) << k.at;
    // Opening a record does not place the cursor; the first read has to ask for a restart.
    EXPECT_EQ(span.current, kNoRecordPosition);
  }
}

TEST(ChartOpenRecord, RefusesAHeaderPastTheEndABadIndexAndAFirstGenerationChart) {
  tBytes cut = Chart2Records();
  cut.resize(30);  // the 6-byte header at 26 ends at 32
  InstalledCharts charts({Chart2Records(), cut, Chart1(1)});
  struct {
    const char* what;
    ChartContext at;
    ChartStatus result;
  } cases[] = {
      {"header ends past the file", {1, 26}, kChart2NoRecord},
      {"header starts past the file", {0, 4000}, kChart2NoRecord},
      {"index 3 of 3", {3, 8}, kChart2NoRecord},
      {"first generation", {2, 8}, kChart2NotSecondGeneration},
  };
  for (const auto& k : cases) {
    // Filled with arbitrary numbers so that the reset to "no record" can be seen on failure.
    ChartRecordSpan span{1, 2, 3, 4};
    EXPECT_EQ(ChartOpenRecord(k.at, &span), k.result) << k.what;
    if (k.result == kChart2NoRecord) {
      EXPECT_EQ(span.file, kNoChartFile) << k.what;
      EXPECT_EQ(span.start, kNoRecordPosition) << k.what;
      EXPECT_EQ(span.end, kNoRecordPosition) << k.what;
    }
  }
  EXPECT_EQ(ChartOpenRecord(ChartContext{0, 8}, nullptr), kChart2MissingArgument);
}

// The cursor moves in steps of 4 bytes and refuses a value that would cross the end of the body or
// of the file. A refused read sets the value to all ones, so callers must go by the status.
TEST(ChartReadRecordLong, ReadsWholeValuesOfTheBodyOnly) {
  InstalledCharts charts({Chart2Records()});
  ChartRecordSpan eight{};
  ASSERT_EQ(ChartOpenRecord(ChartContext{0, 26}, &eight), kChartOk);
  uint32_t v = 0;
  // Not started: only a restart reads.
  EXPECT_EQ(ChartReadRecordLong(&eight, &v, false), kChart2RecordEnded);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(ChartReadRecordLong(&eight, &v, true), kChartOk);
  EXPECT_EQ(v, 0xDDCCBBAAu);
  EXPECT_EQ(ChartReadRecordLong(&eight, &v, false), kChartOk);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_EQ(ChartReadRecordLong(&eight, &v, false), kChart2RecordEnded);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(ChartReadRecordLong(&eight, &v, true), kChartOk);
  EXPECT_EQ(v, 0xDDCCBBAAu);

  // A 6-byte body holds one whole value: the second would reach past it.
  ChartRecordSpan six{};
  ASSERT_EQ(ChartOpenRecord(ChartContext{0, 16}, &six), kChartOk);
  EXPECT_EQ(ChartReadRecordLong(&six, &v, true), kChartOk);
  EXPECT_EQ(v, 0x44332211u);
  EXPECT_EQ(ChartReadRecordLong(&six, &v, false), kChart2RecordEnded);
  // The refused read leaves the cursor at 24, the end of the one value that was read.
  EXPECT_EQ(six.current, 24u);

  // A body that claims 2 GB ends with the file: one whole value is left.
  tBytes huge = Chart2Records();
  // Replaces the length field of the record at 26. The claimed end, 0x80000010, no longer fits a
  // signed 32-bit number, so offsets have to be compared as unsigned.
  Put32(huge, 28, 0x7FFFFFF0u);
  chart_files::InstalledCharts hugeBody({huge});
  ChartRecordSpan claimed{};
  ASSERT_EQ(ChartOpenRecord(ChartContext{0, 26}, &claimed), kChartOk);
  EXPECT_EQ(claimed.end, 32u + 0x7FFFFFF0u);
  // The file is 40 bytes long, so the values at 32 and 36 are read and the third read is refused,
  // although the claimed end is still far away.
  EXPECT_EQ(ChartReadRecordLong(&claimed, &v, true), kChartOk);
  EXPECT_EQ(ChartReadRecordLong(&claimed, &v, false), kChartOk);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_EQ(ChartReadRecordLong(&claimed, &v, false), kChart2RecordEnded);

  // A span that was never opened reports "no record", which differs from the "ended" of a span
  // that has run out.
  ChartRecordSpan none{kNoChartFile, kNoRecordPosition, kNoRecordPosition, kNoRecordPosition};
  EXPECT_EQ(ChartReadRecordLong(&none, &v, true), kChart2NoRecord);
  EXPECT_EQ(ChartReadRecordLong(&six, nullptr, true), kChart2MissingArgument);
}

}  // namespace chart_catalogue_test
