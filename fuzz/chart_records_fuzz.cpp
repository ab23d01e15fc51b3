// A second-generation chart file through the chart kernel's record readers:
// the chain search, the chart header, the cell list into the catalogue, and
// for each cell read the depth scan, the whole layer walk and the cell's
// coordinate conversions.
//
// Input: an options byte (bit 0: a view across the whole world, else the
// cell's own bounds; bit 1: read the cell list twice, so the table fills
// across charts), then the file's bytes.
//
// Checked beyond the sanitizers: every walk ends (no more layers than the
// file could hold records, and only the end or the damaged-chart code after
// them); a cell taken into the catalogue lies inside the world with a grid
// of whole stored units and positive, finite distances; the catalogue never
// holds more than 500 cells.

#include <cmath>
#include <memory>

#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

// Enough cells to reach every kind of layer list; the rest adds only time.
constexpr int32_t kMostWalked = 16;

void CheckCell(const ChartCellEntry2& cell) {
  FUZZ_CHECK(std::abs(int64_t{cell.left}) <= kMaxChartX &&
             std::abs(int64_t{cell.right}) <= kMaxChartX);
  FUZZ_CHECK(std::abs(int64_t{cell.bottom}) <= kMaxCellY &&
             std::abs(int64_t{cell.top}) <= kMaxCellY);
  FUZZ_CHECK(cell.width >= (1 << kCellShift) && cell.width % (1 << kCellShift) == 0);
  FUZZ_CHECK(cell.height >= (1 << kCellShift) && cell.height % (1 << kCellShift) == 0);
  FUZZ_CHECK(cell.fullDistance > 0 && std::isfinite(cell.fullDistance));
  FUZZ_CHECK(cell.baseDistance > 0 && std::isfinite(cell.baseDistance));
}

void WalkCell(const ChartCellEntry2& cell, bool wholeWorld, uint32_t fileSize,
              LayerContext* layer) {
  MapContext2 map{};
  FUZZ_CHECK(LoadCellEntry(&map, &cell) == kChartOk);
  map.window.viewLeft = wholeWorld ? -kMaxChartX : cell.left;
  map.window.viewBottom = wholeWorld ? -kMaxChartY : cell.bottom;
  map.window.viewRight = wholeWorld ? kMaxChartX : cell.right;
  map.window.viewTop = wholeWorld ? kMaxChartY : cell.top;
  EnableAllObjectClasses(&map);
  const ChartStatus scan = ScanChartLayers(&map);
  FUZZ_CHECK(scan == kChartOk || scan == kChart2EndOfLayers || scan == kChart2Damaged);

  uint64_t layers = 0;
  ChartStatus status = kChartOk;
  for (bool first = true; status == kChartOk; first = false) {
    status = ReadNextLayer(&map, layer, first);
    if (status == kChartOk) ++layers;
    FUZZ_CHECK(layers <= fileSize / 3 + 1);
  }
  FUZZ_CHECK(status == kChart2EndOfLayers || status == kChart2Damaged);

  // The conversions over the cell's grid, as the level set-up would give it.
  const double span = cell.right < cell.left ? ChartWrapX(cell.right) - ChartWrapX(cell.left)
                                             : static_cast<double>(cell.right) - cell.left;
  map.level.xMetresPerUnit = span / cell.width;
  map.level.yMetresPerUnit = (static_cast<double>(cell.top) - cell.bottom) / cell.height;
  map.level.level = cell.topLevel;
  const ChartPoint corners[] = {{cell.left, cell.bottom}, {cell.right, cell.top}, {0, 0}};
  for (const ChartPoint& corner : corners) {
    ChartPoint inCell{}, back{}, pixel{};
    MapChartToCell2(&map, &corner, &inCell);
    MapCellToChart2(&map, &inCell, &back);
    MapCellToPixel2(&map, &inCell, &pixel);
    MapPixelToCell2(&map, &pixel, &inCell);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const fuzz::tBytes file = in.Rest();
  charts::glue::SetChartFileBuffers({file});
  auto table = std::make_unique<CellCatalogue2>();
  auto layer = std::make_unique<LayerContext>();
  fuzz::tReadGuard guard(data, size);
  const uint32_t fileSize = charts::glue::ChartFileSize(0);

  for (uint32_t tag : {kCellListTag, kLanguageTableTag, kObjectDataTag, kChartInfoTag}) {
    RecordContext context;
    InitRecordContext(context, 0, 0);
    const uint32_t found = FindRecord(context, tag);
    FUZZ_CHECK(found == 0 || found == tag);
  }
  ChartInfo info{};
  ReadChartInfo(0, &info);

  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  if (options & 2) ReadCellList(0, kNoChartImage, table.get(), &count);
  FUZZ_CHECK(table->count >= 0 && table->count <= kCellCatalogue2Size);
  for (int32_t i = 0; i < table->count; ++i) CheckCell(table->entries[i]);
  for (int32_t i = 0; i < table->count && i < kMostWalked; ++i) {
    WalkCell(table->entries[i], options & 1, fileSize, layer.get());
  }
  guard.End();
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

chart_fixture::LayerRecordFields SeedLayer(uint8_t layerClass, int32_t valueA,
                                           chart_fixture::DepthUnit unit) {
  chart_fixture::LayerRecordFields layer;
  layer.layerClass = layerClass;
  layer.valueA = valueA;
  layer.valueB = valueA + 5;
  layer.unit = unit;
  layer.pairs = {{layerClass, 1, 2}, {7, 3, 4}};
  return layer;
}

fuzz::tBytes Seed(uint8_t options, const fuzz::tBytes& file) {
  fuzz::tBytes seed{options};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  Chart chart;
  chart.info.firstName = "SEED";
  chart.info.lowerLeftX = 1000000;
  chart.info.lowerLeftY = 1000000;
  chart.info.upperRightX = 1200000;
  chart.info.upperRightY = 1100000;
  CellRecordFields cell;
  cell.left = 1000000;
  cell.bottom = 1000000;
  cell.right = 1100000;
  cell.top = 1100000;
  cell.width = 4096;
  cell.height = 8192;
  const Box inside{1010000, 1010000, 1090000, 1090000};
  const Box outside{0, 0, 10, 10};
  chart.cells.push_back(
      {cell,
       {Layer(SeedLayer(38, 10, DepthUnit::kMetres)), Layer(SeedLayer(38, 20, DepthUnit::kFeet)),
        Skip(inside, {Layer(SeedLayer(2, 0, DepthUnit::kMetres))}),
        Skip(outside, {Layer(SeedLayer(112, 30, DepthUnit::kFathoms))}),
        Layer(SeedLayer(5, 0, DepthUnit::kMetres))}});
  CellRecordFields across = cell;
  across.left = 20000000;
  across.right = -20000000;
  across.width = 8192;
  chart.cells.push_back({across, {Layer(SeedLayer(38, 40, DepthUnit::kMetres))}});
  const tBytes file = WriteChart(chart);
  seeds.emplace_back("two_cells", Seed(0, file));
  seeds.emplace_back("two_cells_world_twice", Seed(3, file));

  // A layer list that goes round: a skip outside the view leads back to the
  // layer before it.
  const tBytes cycle = WriteChartWithLayerList(cell, [&](ChartFixtureWriter& w) {
    const uint32_t layer = w.LayerRecord(SeedLayer(38, 10, DepthUnit::kMetres));
    w.SkipRecord(outside, layer);
  });
  seeds.emplace_back("layer_cycle", Seed(0, cycle));
}
