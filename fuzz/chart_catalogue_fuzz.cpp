// Chart files through the first-generation catalogue reader and the
// second-generation record cursor: the cell tables of several charts into
// one cell list, then records opened at positions of the input and read to
// their ends.
//
// Input: a byte of options (bits 0..1: how many more charts the catalogue
// reads, 1 .. 4, all the same file; bit 2: the list filled by an earlier
// read), a u16 position of the record to open, then the file's bytes.
//
// Checked beyond the sanitizers: the cell list never holds more than 400
// cells, and each cell it holds lies inside the world with a whole grid;
// the total is the list's count; a record opened lies at its header's end,
// and its reads stop at its end or the file's (at most length / 4 of them,
// and no more than the file holds).

#include <cstdlib>
#include <memory>

#include "charts/chart1_writer.h"
#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"
#include "charts/glue/chart_catalogue.h"
#include "fuzz_support.h"

using namespace charts::glue;

namespace {

void CheckCells(const CellCatalogue& list) {
  FUZZ_CHECK(list.count >= 0 && list.count <= kCellCatalogueSize);
  for (int32_t i = 0; i < list.count; ++i) {
    const ChartCellEntry& c = list.entries[i];
    FUZZ_CHECK(std::abs(int64_t{c.left}) <= kMaxChartX && std::abs(int64_t{c.right}) <= kMaxChartX);
    FUZZ_CHECK(c.extent >= (1 << kCellShift) && c.extent % (1 << kCellShift) == 0);
    FUZZ_CHECK(c.cell >= 0 && c.cell <= kCellCatalogueSize);
  }
}

void ReadRecord(uint32_t position, uint32_t fileSize) {
  ChartRecordSpan span{};
  const ChartStatus opened = ChartOpenRecord(ChartContext{0, position}, &span);
  if (opened != kChartOk) {
    FUZZ_CHECK(span.file == kNoChartFile);
    return;
  }
  FUZZ_CHECK(span.start > position && span.start - position <= 6);
  FUZZ_CHECK(span.start <= fileSize);
  uint32_t value = 0;
  uint64_t reads = 0;
  for (bool restart = true; ChartReadRecordLong(&span, &value, restart) == kChartOk; restart = false) {
    ++reads;
    FUZZ_CHECK(span.current <= span.end);
  }
  FUZZ_CHECK(reads <= (uint64_t{span.end} - span.start) / 4);
  FUZZ_CHECK(reads <= fileSize / 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint32_t position = in.Word();
  const fuzz::tBytes file = in.Rest();
  SetChartFileBuffers({file});
  const uint32_t fileSize = ChartFileSize(0);

  auto context = std::make_unique<charts::ChartKernelContext>();
  const int32_t charts = 1 + (options & 3);
  const uint32_t files[] = {0, ChartFileWord(1, 0), ChartFileWord(2, 0), 0};
  int32_t total = 0;
  if (options & 4) ReadChartCatalog(context.get(), files, 1, &total);
  ReadChartCatalog(context.get(), files, charts, &total);
  CheckCells(context->cells1);
  FUZZ_CHECK(total == context->cells1.count);

  ReadRecord(position, fileSize);
  ReadRecord(0, fileSize);
  SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t options, uint16_t position, const fuzz::tBytes& file) {
  fuzz::tBytes seed{options, static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8)};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  seeds.emplace_back("no_cells", Seed(0, 0, Cells1(0)));
  seeds.emplace_back("three_cells_twice", Seed(1, 0, Cells1(3)));
  seeds.emplace_back("full_list", Seed(6, 0, Cells1(401)));
  Chart1 blocks;
  Cell1 cell = PlainCell1();
  Polyline line;
  line.parts = {{{10, 10}, {20, 30}, {400, 30}, {10, 10}}};
  cell.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {line})});
  cell.blocks.push_back({kSeedCode, SeedBlock({{100, 100}})});
  Label label;
  label.text = "3";
  cell.blocks.push_back({kNamesCode, LabelBlock({label})});
  blocks.cells.push_back(cell);
  blocks.title = Title1::kNegative;
  seeds.emplace_back("one_cell_blocks", Seed(0, 0, WriteChart1(blocks)));
  Chart chart;
  CellRecordFields second2;
  second2.left = 1000000;
  second2.bottom = 1000000;
  second2.right = 1100000;
  second2.top = 1100000;
  second2.width = 4096;
  second2.height = 4096;
  chart.cells.push_back({second2, {}});
  // The chart header record at 0 and the cell list after it.
  const tBytes second = WriteTitledChart(chart, 5, {{5, {'T', 'I', 'T', 'L', 'E'}}});
  seeds.emplace_back("second_generation_header", Seed(0, 0, second));
  seeds.emplace_back("second_generation_list", Seed(0, 134, second));
}
