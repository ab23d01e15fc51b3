// The cell catalogue: cell lists read into the second-generation table,
// second-generation cell records, first-generation entries built from
// catalogue records, and the copies and clears of entries and tables.

#include <gtest/gtest.h>

#include <cmath>

#include "chart_files.h"

using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::EndsWithin;
using chart_files::InstalledCharts;
using chart_files::kWalkDeadline;
using chart_files::PlainCell;

namespace cell_catalogue_test {

using chart_fixture::kEndOfChain;

// ReadCellList appends at the table's count, so a test has to start from a cleared table. With
// room for 500 entries the table is kept on the heap.
std::unique_ptr<CellCatalogue2> EmptyTable() {
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  return table;
}

tBytes ChartOfCells(const std::vector<CellRecordFields>& cells) {
  Chart chart;
  for (const CellRecordFields& c : cells) chart.cells.push_back({c, {}});
  return WriteChart(chart);
}

// The expected distance comes from the engine's own function. The tests that use it therefore
// check which stretch of the cell an entry measures and how it is scaled, not the distance formula
// itself.
double Distance(int32_t y1, int32_t y2) {
  double metres = 0;
  EXPECT_EQ(ChartMeridianDistance(ChartGeneration::kSecond, y1, y2, 0, 0, &metres), kChartOk);
  return metres;
}

TEST(ChartCellList, ReadsEveryCellOfTheList) {
  CellRecordFields a = PlainCell();
  a.word1 = 11;
  a.word6 = 66;
  a.position1 = 101;
  a.position3 = 303;
  CellRecordFields b = PlainCell();
  b.left = -2000000;
  b.right = -1000000;
  Chart chart;
  chart.cells = {{a, {chart_files::LayerOf(2)}}, {b, {}}};
  ChartLayout layout;
  const tBytes file = WriteChart(chart, &layout);
  // The chart is the second file behind a short dummy, so reading it depends on the file word
  // passed in and cannot succeed by falling back on file 0.
  InstalledCharts charts({tBytes(8, 0), file});
  auto table = EmptyTable();
  int32_t count = -1;
  const uint32_t fileWord = charts::glue::ChartFileWord(2, 1);
  ASSERT_EQ(ReadCellList(fileWord, kNoChartImage, table.get(), &count), kChartOk);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(table->count, 2);
  const ChartCellEntry2& first = table->entries[0];
  EXPECT_EQ(first.file, fileWord);
  EXPECT_EQ(first.cell, 0);
  EXPECT_EQ(first.word1, 11);
  EXPECT_EQ(first.word6, 66);
  EXPECT_EQ(first.position1, 101u);
  EXPECT_EQ(first.position3, 303u);
  // Position 4 is where the writer put this cell's layer list, which ties the entry to its layers.
  EXPECT_EQ(first.position4, layout.layerLists[0]);
  // The stored size is shifted up by the cell's shift: 4096 << 12 is 2^24.
  EXPECT_EQ(first.width, 4096 << 12);
  EXPECT_EQ(first.height, 4096 << 12);
  EXPECT_EQ(first.topLevel, 15);
  EXPECT_EQ(first.levelSpan, 6);
  EXPECT_EQ(first.shift, 12);
  EXPECT_DOUBLE_EQ(first.fullDistance, Distance(1000000, 1100000));
  // The divisor is 2 to the power of the top level, here 2^15 = 32768.
  EXPECT_DOUBLE_EQ(first.baseDistance, first.fullDistance / 32768);
  EXPECT_EQ(table->entries[1].cell, 1);
  EXPECT_EQ(table->entries[1].left, -2000000);
}

// Reading several charts into one table appends their cells, and `count` reports the table's
// total, not the cells of the chart just read.
TEST(ChartCellList, AnEmptyListAndATableFilledAcrossCharts) {
  const tBytes none = ChartOfCells({});
  const tBytes many = ChartOfCells(std::vector<CellRecordFields>(501, PlainCell()));
  const tBytes one = ChartOfCells({PlainCell()});
  InstalledCharts charts({none, many, one});
  auto table = EmptyTable();
  int32_t count = -1;
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChartOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadCellList(2, kNoChartImage, table.get(), &count), kChartOk);
  EXPECT_EQ(count, 1);
  // 501 cells on top of one: the table is full at 500.
  EXPECT_EQ(ReadCellList(1, kNoChartImage, table.get(), &count), kChart2CatalogueFull);
  EXPECT_EQ(count, 500);
  // Slot 0 holds the single cell read before, so the big chart's cells sit one slot higher and
  // slot 499 holds cell 498.
  EXPECT_EQ(table->entries[499].cell, 498);
  // A full table takes nothing more: a further chart is not read into the
  // slot past its end.
  EXPECT_EQ(ReadCellList(2, kNoChartImage, table.get(), &count), kChart2CatalogueFull);
  EXPECT_EQ(count, 500);
  // An empty list needs no slot, so it succeeds even on a full table.
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChartOk);
  EXPECT_EQ(count, 500);

  auto fresh = EmptyTable();
  EXPECT_EQ(ReadCellList(1, kNoChartImage, fresh.get(), &count), kChart2CatalogueFull);
  EXPECT_EQ(count, 500);
  // In a fresh table slot and cell number agree. Cells 0 to 499 fit, and cell 500 is the one that
  // makes the read report a full table.
  EXPECT_EQ(fresh->entries[499].cell, 499);
}

TEST(ChartCellList, AWrongTagEndsTheListWithEarlierCellsCounted) {
  ChartFixtureWriter w;
  w.ChartInfo({});
  // The four places are written as zeros because the records follow the list and their positions
  // are not known yet.
  const uint32_t list = w.CellList({0, 0, 0, 0});
  w.Jump(kEndOfChain);
  std::vector<uint32_t> records;
  for (int i = 0; i < 3; ++i) records.push_back(w.CellRecord(PlainCell()));
  LayerRecordFields layer;
  // The fourth record is a layer record, so its tag is the wrong one for a cell list.
  records.push_back(w.LayerRecord(layer));
  // The places are 4 bytes each and start 3 bytes into the list.
  for (int i = 0; i < 4; ++i) w.PatchU32(list + 3 + 4 * i, records[i]);
  InstalledCharts charts({w.Bytes()});
  auto table = EmptyTable();
  int32_t count = -1;
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChart2NotACellRecord);
  EXPECT_EQ(table->count, 3);
  // Unlike a full table, which still reports its total, a bad record leaves the caller's count
  // unwritten. Only the table tells that three cells were taken.
  EXPECT_EQ(count, -1);
}

// Each case changes one plain cell and expects the status for it. A cell is checked before it is
// counted, so a refused one never becomes part of the table.
TEST(ChartCellList, RefusedCells) {
  struct Case {
    const char* what;
    void (*change)(CellRecordFields&);
    ChartStatus status;
  };
  // The size limit follows from the shift of 12: 2^19 << 12 would be 2^31, one more than a signed
  // 32-bit value holds, while (2^19 - 1) << 12 still fits. INT32_MIN has no positive counterpart
  // in 32 bits, so a range check must not rely on negating it.
  const Case cases[] = {
      {"left beyond the world", [](CellRecordFields& c) { c.left = 20038301; },
       kChart2EastingOutOfRange},
      {"right beyond the world", [](CellRecordFields& c) { c.right = -20038301; },
       kChart2EastingOutOfRange},
      {"bottom beyond the world", [](CellRecordFields& c) { c.bottom = -15433200; },
       kChart2NorthingOutOfRange},
      {"top beyond the world", [](CellRecordFields& c) { c.top = INT32_MIN; },
       kChart2NorthingOutOfRange},
      {"x is checked first",
       [](CellRecordFields& c) {
         c.top = 15433200;
         c.left = 20038301;
       },
       kChart2EastingOutOfRange},
      {"width 0", [](CellRecordFields& c) { c.width = 0; }, kChart2CellUnusable},
      {"height 0", [](CellRecordFields& c) { c.height = 0; }, kChart2CellUnusable},
      {"a negative width", [](CellRecordFields& c) { c.width = -4096; }, kChart2CellUnusable},
      {"width 2^19", [](CellRecordFields& c) { c.width = 1 << 19; }, kChart2CellUnusable},
      {"height 2^19", [](CellRecordFields& c) { c.height = 1 << 19; }, kChart2CellUnusable},
      {"no height on the ground", [](CellRecordFields& c) { c.top = c.bottom; },
       kChart2CellUnusable},
      {"width 2^19 - 1", [](CellRecordFields& c) { c.width = c.height = (1 << 19) - 1; }, kChartOk},
      {"a distance the world cannot hold",
       [](CellRecordFields& c) {
         // The distance is measured over the cell's height divided by the ratio of height to
         // width. With 1 to 524287 the 100000 units of height stretch to about 5.2 * 10^10, far
         // outside the world, although both sizes are allowed on their own.
         c.width = (1 << 19) - 1;
         c.height = 1;
       },
       kChart2NorthingOutOfRange},
  };
  for (const Case& c : cases) {
    CellRecordFields bad = PlainCell();
    c.change(bad);
    // The changed cell stands between two plain ones: on a refusal the first stays in the table
    // and the third is never reached, which leaves a count of 1.
    InstalledCharts charts({ChartOfCells({PlainCell(), bad, PlainCell()})});
    auto table = EmptyTable();
    int32_t count = -1;
    EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), c.status) << c.what;
    EXPECT_EQ(table->count, c.status == kChartOk ? 3 : 1) << c.what;
    if (c.status != kChartOk) continue;
    EXPECT_GT(table->entries[1].fullDistance, 0) << c.what;
    // The base distance comes out of divisions, so an accepted cell at the size limit must still
    // give a finite number.
    EXPECT_TRUE(std::isfinite(table->entries[1].baseDistance)) << c.what;
  }
}

TEST(ChartCellList, FilesItCannotRead) {
  ChartFixtureWriter noList;
  noList.ChartInfo({});
  noList.Jump(kEndOfChain);
  tBytes firstGeneration = ChartOfCells({PlainCell()});
  // Byte 4 belongs to the signature, so this one change makes a file that is otherwise whole fail
  // the generation check.
  firstGeneration[4] = 0x53;
  InstalledCharts charts({noList.Bytes(), firstGeneration, tBytes(3000, 0)});
  auto table = EmptyTable();
  int32_t count = -1;
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), &count), kChart2NoCellList);
  EXPECT_EQ(ReadCellList(1, kNoChartImage, table.get(), &count), kChart2NotSecondGeneration);
  EXPECT_EQ(ReadCellList(2, kNoChartImage, table.get(), &count), kChart2NotSecondGeneration);
  EXPECT_EQ(ReadCellList(0, kNoChartImage, nullptr, &count), kChart2MissingArgument);
  EXPECT_EQ(ReadCellList(0, kNoChartImage, table.get(), nullptr), kChart2MissingArgument);
  // None of the failed reads above touched the count or the table.
  EXPECT_EQ(count, -1);
  EXPECT_EQ(table->count, 0);

  // Zeros but for the signature: the search for the cell list gives up.
  tBytes signedZeros(2048, 0);
  signedZeros[4] = 0xAB;
  signedZeros[5] = 0x73;
  signedZeros[6] = 0x12;
  signedZeros[7] = 0x08;
  // This replaces the installed files, so file 0 is now the buffer of zeros.
  charts::glue::SetChartFileBuffers({signedZeros});
  const ChartStatus status = EndsWithin(
      kWalkDeadline, [&] { return ReadCellList(0, kNoChartImage, table.get(), &count); });
  EXPECT_EQ(status, kChart2NoCellList);
}

// The records stand alone, without a chart header or a cell list: ReadCellRecord needs only a
// context set to the record's position. The cell number is not read from the record but is the one
// passed in, here 7.
TEST(ChartCellRecord, TheCellExamples) {
  CellRecordFields tall = PlainCell();
  tall.width = 4096;
  tall.height = 8192;
  CellRecordFields across = PlainCell();
  across.left = 20000000;
  across.right = -20000000;
  ChartFixtureWriter w;
  const uint32_t tallAt = w.CellRecord(tall);
  const uint32_t acrossAt = w.CellRecord(across);
  InstalledCharts charts({w.Bytes()});

  RecordContext c;
  InitRecordContext(c, 0, tallAt);
  ChartCellEntry2 entry{};
  ASSERT_EQ(ReadCellRecord(&c, 7, kNoChartImage, &entry), kChartOk);
  EXPECT_EQ(c.source, static_cast<uint32_t>(kSourceNew));
  EXPECT_EQ(entry.cell, 7);
  // The larger side sets the top level: 2^25 gives 16, where the plain cell's 2^24 gives 15.
  EXPECT_EQ(entry.topLevel, 16);
  EXPECT_EQ(entry.width, 1 << 24);
  EXPECT_EQ(entry.height, 1 << 25);
  // The ratio 2: the full distance covers half the cell's height.
  EXPECT_DOUBLE_EQ(entry.fullDistance, Distance(1000000, 1050000));
  EXPECT_DOUBLE_EQ(entry.baseDistance, entry.fullDistance / 65536);

  // The context is set up afresh, since it has to point at the second record before the next read.
  InitRecordContext(c, 0, acrossAt);
  ASSERT_EQ(ReadCellRecord(&c, 0, kNoChartImage, &entry), kChartOk);
  // A left edge greater than the right one means a cell across 180°. It is accepted, and the edges
  // are kept as stored, not swapped.
  EXPECT_EQ(entry.left, 20000000);
  EXPECT_EQ(entry.right, -20000000);
}

// The image covers positions 1000 to 2000. Position 1050 falls inside and is found 50 bytes into
// the file, just behind the zeros.
TEST(ChartCellRecord, ARecordInsideTheMemoryImageIsReadFromIt) {
  ChartFixtureWriter w;
  w.Zeros(50);
  w.CellRecord(PlainCell());
  InstalledCharts charts({w.Bytes()});
  RecordContext c;
  InitRecordContext(c, 0, 1050);
  ChartCellEntry2 entry{};
  ASSERT_EQ(ReadCellRecord(&c, 0, ChartImageRange{1000, 2000}, &entry), kChartOk);
  EXPECT_EQ(c.source, static_cast<uint32_t>(kSourceMemoryImage));
  EXPECT_EQ(entry.left, 1000000);

  // Position 50 is the same record by its plain file position. It lies outside the image's range,
  // so the context reports the other source.
  InitRecordContext(c, 0, 50);
  EXPECT_EQ(ReadCellRecord(&c, 0, ChartImageRange{1000, 2000}, &entry), kChartOk);
  EXPECT_EQ(c.source, static_cast<uint32_t>(kSourceNew));
  EXPECT_EQ(ReadCellRecord(nullptr, 0, kNoChartImage, &entry), kChart2MissingArgument);
  EXPECT_EQ(ReadCellRecord(&c, 0, kNoChartImage, nullptr), kChart2MissingArgument);
}

// The fields are left, bottom, right, top, the two sizes, the data offset, the level span and the
// shift. The shift is stored negative: -12 here becomes 12 in the entry.
CatalogueCellRecord CatalogueRecord(int32_t size) {
  return {1000000, 2000000, 1100000, 2100000, size, size, 0x123456, 6, -12};
}

TEST(ChartBuildCellEntry, ASizeOf4096) {
  const CatalogueCellRecord record = CatalogueRecord(4096);
  ChartCellEntry entry{};
  ASSERT_EQ(BuildCellEntry(&entry, 3, 2, &record), kChartOk);
  EXPECT_EQ(entry.cell, 3);
  EXPECT_EQ(entry.file, 2u);
  // The size is shifted up as in the second generation: 4096 << 12 = 16777216.
  EXPECT_EQ(entry.extent, 16777216);
  EXPECT_EQ(entry.topLevel, 15);
  EXPECT_EQ(entry.dataOffset, 0x123456u);
  EXPECT_EQ(entry.levelSpan, 6);
  EXPECT_EQ(entry.shift, 12);
  EXPECT_EQ(entry.bottom, 2000000);
  // The ratio 1: the full distance covers the whole height.
  double whole = 0;
  ChartMeridianDistance(ChartGeneration::kFirst, 2000000, 2100000, 0, 0, &whole);
  EXPECT_DOUBLE_EQ(entry.fullDistance, whole);
  EXPECT_DOUBLE_EQ(entry.baseDistance, whole / 32768);
}

TEST(ChartBuildCellEntry, Refusals) {
  struct Case {
    const char* what;
    CatalogueCellRecord record;
    ChartStatus status;
  };
  // A shift of 40 is more than a 32-bit value can take, and INT32_MIN cannot be negated in 32
  // bits, so both are refused before any shifting. The record beyond the world in x has a top of
  // 15433200 as well, which shows that x is checked before y.
  const Case cases[] = {
      {"size 0", {0, 0, 10, 10, 0, 0, 0, 6, -12}, kChart1CellUnusable},
      {"a shift past the grid", {0, 0, 10, 10, 1, 1, 0, 6, -40}, kChart1CellUnusable},
      {"the least negative shift", {0, 0, 10, 10, 1, 1, 0, 6, INT32_MIN}, kChart1CellUnusable},
      {"no height", {0, 5, 10, 5, 4096, 4096, 0, 6, -12}, kChart1CellUnusable},
      {"x beyond the world",
       {20038301, 0, 10, 15433200, 4096, 4096, 0, 6, -12},
       kChart1EastingOutOfRange},
      {"y beyond the world",
       {0, -15433200, 10, 10, 4096, 4096, 0, 6, -12},
       kChart1NorthingOutOfRange},
      {"a cell across 180°", {20000000, 0, -20000000, 10000, 4096, 4096, 0, 6, -12}, kChartOk},
  };
  for (const Case& c : cases) {
    ChartCellEntry entry{};
    EXPECT_EQ(BuildCellEntry(&entry, 0, 0, &c.record), c.status) << c.what;
  }
  const CatalogueCellRecord record = CatalogueRecord(1);
  ChartCellEntry entry{};
  EXPECT_EQ(BuildCellEntry(nullptr, 0, 0, &record), kChart1MissingArgument);
  EXPECT_EQ(BuildCellEntry(&entry, 0, 0, nullptr), kChart1MissingArgument);
}

TEST(ChartCellEntries, CopiesAndClears) {
  const CatalogueCellRecord record = CatalogueRecord(4096);
  ChartCellEntry built{};
  ASSERT_EQ(BuildCellEntry(&built, 1, 1, &record), kChartOk);
  ChartCellEntry copy{};
  // Between two entries the source comes first and the destination second.
  EXPECT_EQ(CopyCellEntry(&built, &copy), kChartOk);
  EXPECT_EQ(copy.extent, built.extent);
  EXPECT_DOUBLE_EQ(copy.baseDistance, built.baseDistance);
  MapContext map{};
  // Into a map the order is the other way round, with the destination first. Both arguments are
  // plain pointers, so take care which overload a call picks.
  EXPECT_EQ(CopyCellEntry(&map, &built), kChartOk);
  EXPECT_EQ(map.cell.topLevel, 15);
  EXPECT_EQ(CopyCellEntry(nullptr, &copy), kChart1MissingArgument);
  EXPECT_EQ(CopyCellEntry(&built, static_cast<ChartCellEntry*>(nullptr)), kChart1MissingArgument);
  // The cast names the overload that copies into a map, as a bare nullptr would fit the entry
  // overload too.
  EXPECT_EQ(CopyCellEntry(static_cast<MapContext*>(nullptr), &built), kChart1MissingArgument);

  ChartCellEntry2 entry2{};
  entry2.cell = 4;
  entry2.position4 = 77;
  MapContext2 map2{};
  EXPECT_EQ(LoadCellEntry(&map2, &entry2), kChartOk);
  EXPECT_EQ(map2.cell.position4, 77u);
  EXPECT_EQ(LoadCellEntry(nullptr, &entry2), kChart2MissingArgument);
  EXPECT_EQ(LoadCellEntry(&map2, nullptr), kChart2MissingArgument);

  auto table1 = std::make_unique<CellCatalogue>();
  table1->count = 9;
  // Slot 399 lies far beyond the count of 9, so this checks that a clear reaches slots outside the
  // counted ones.
  table1->entries[399] = built;
  EXPECT_EQ(ClearCellCatalogue(table1.get()), kChartOk);
  EXPECT_EQ(table1->count, 0);
  EXPECT_EQ(table1->entries[399].extent, 0);
  EXPECT_EQ(table1->entries[399].fullDistance, 0);

  auto table2 = std::make_unique<CellCatalogue2>();
  table2->count = 3;
  table2->entries[499].word3 = 33;
  table2->entries[499].word6 = 66;
  table2->entries[499].position4 = 44;
  table2->entries[499].fullDistance = 5;
  EXPECT_EQ(ClearCellCatalogue(table2.get()), kChartOk);
  EXPECT_EQ(table2->count, 0);
  EXPECT_EQ(table2->entries[499].position4, 0u);
  EXPECT_EQ(table2->entries[499].fullDistance, 0);
  // Clearing a second-generation table is not a plain zero fill: words 3 and 6 keep their old
  // values. Code that reuses a cleared table must not take them for 0.
  EXPECT_EQ(table2->entries[499].word3, 33);
  EXPECT_EQ(table2->entries[499].word6, 66);
  // A bare nullptr would fit both overloads, so the casts choose one, and each generation answers
  // with its own status.
  EXPECT_EQ(ClearCellCatalogue(static_cast<CellCatalogue*>(nullptr)), kChart1MissingArgument);
  EXPECT_EQ(ClearCellCatalogue(static_cast<CellCatalogue2*>(nullptr)), kChart2MissingArgument);
}

}  // namespace cell_catalogue_test
