// A chart file's bytes through the kernel start-up of the card mount, the
// second-generation view set-up, the map choice of both generations and the
// chart scale answer.
//
// Input: a byte of options (bit 0: the chart is of the second generation;
// bit 1: the choice is for two points, the second 50 km north-east of the
// first; bits 2..3: the kind), the point's x and y (int32 each), the choice's
// scale as a u16 in eighths, then the file's bytes.
//
// Checked beyond the sanitizers: contexts 1 and 2 hold their stream slots in
// every stored handle, every catalogue within its capacity; a choice that
// makes a map leaves a cell current; the scale answer is
// found with a number, or not found with 0; and every call ends (the
// fuzzer's time-out).

#include <cmath>

#include "charts/chart_engine.h"
#include "charts/chart_fixture_writer.h"
#include "charts/chart1_writer.h"
#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_view_setup.h"
#include "charts/glue/chart_workspace.h"
#include "fuzz_support.h"
#include "kernel/position.h"

using namespace charts::glue;
using charts::ChartKernelContext;

namespace {

void CheckSlots(const ChartKernelContext& c, uint32_t slot) {
  FUZZ_CHECK(c.cells1.count >= 0 && c.cells1.count <= kCellCatalogueSize);
  FUZZ_CHECK(c.cells2.count >= 0 && c.cells2.count <= kCellCatalogue2Size);
  if (c.generation == charts::kChartGeneration2) {
    for (int32_t i = 0; i < c.cells2.count; ++i) FUZZ_CHECK(c.cells2.entries[i].file >> 16 == slot);
    FUZZ_CHECK(c.text.file == kNoChartFile || c.text.file >> 16 == slot);
  } else {
    for (int32_t i = 0; i < c.cells1.count; ++i) FUZZ_CHECK(c.cells1.entries[i].file >> 16 == slot);
    FUZZ_CHECK(c.map1.cell.file >> 16 == slot);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t x = in.Int();
  const int32_t y = in.Int();
  const double scale = in.Word() / 8.0;
  SetChartFileBuffers({in.Rest()});
  const bool second = options & 1;
  ChartFileEntryOf(0)->generation = second ? kSecondGenerationChart : kFirstGenerationChart;
  StartChartKernel();
  ChartWorkspace* w = ChartWorkspaceIfMade();
  if (w == nullptr) {
    SetChartFileBuffers({});
    return 0;
  }
  for (uint32_t n = 1; n < kChartContextCount; ++n) CheckSlots(w->contexts[n], n);

  ChartKernelContext* c = &w->contexts[2];
  const ChartPoint points[2] = {{x, y}, {x + 50000, y + 50000}};
  const int32_t count = (options & 2) ? 2 : 1;
  const int32_t kind = (options >> 2) & 3;
  int32_t out = 0;
  const ChartStatus chosen = second ? ChartChooseMap2(c, points, count, scale, 2, kind, &out)
                                    : ChartChooseMap(c, points, count, scale, 2, kind, &out);
  if (!IsChartError(chosen) && chosen != kChart1NoCell && chosen != kChart2NoCell) {
    FUZZ_CHECK((second ? c->map2.cell.cell : c->map1.cell.cell) >= 0);
  }
  if (second) ChartViewInit(c);

  uint8_t found = 9;
  double metres = -1;
  ChartFindScale(::kernel::tMercatorPos{y, x}, scale, 0.0, options >> 4 & 3, &found, &metres);
  FUZZ_CHECK(found == 0 || found == 1);
  FUZZ_CHECK(found == 1 ? !std::isnan(metres) : metres == 0);
  ReleaseChartMemory();
  SetChartFiles(nullptr, 0);
  SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t options, ChartPoint p, uint16_t eighths, const fuzz::tBytes& file) {
  fuzz::tBytes seed{options};
  for (const int32_t v : {p.x, p.y}) {
    for (int k = 0; k < 4; ++k) seed.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  }
  seed.push_back(static_cast<uint8_t>(eighths));
  seed.push_back(static_cast<uint8_t>(eighths >> 8));
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  Chart chart;
  CellRecordFields outer;
  outer.left = 900000;
  outer.bottom = 900000;
  outer.right = 1300000;
  outer.top = 1300000;
  outer.width = 4096;
  outer.height = 4096;
  CellRecordFields inner = outer;
  inner.left = inner.bottom = 1000000;
  inner.right = inner.top = 1100000;
  LayerRecordFields layer;
  layer.layerClass = 38;
  layer.valueA = 55;
  chart.cells.push_back({outer, {Layer(layer)}});
  chart.cells.push_back({inner, {Layer(layer)}});
  chart.info.lowerLeftX = outer.left;
  chart.info.lowerLeftY = outer.bottom;
  chart.info.upperRightX = outer.right;
  chart.info.upperRightY = outer.top;
  const tBytes two = WriteChart(chart);
  seeds.emplace_back("second_exact", Seed(1, {1050000, 1050000}, 64, two));
  seeds.emplace_back("second_nested_zoom_out", Seed(3, {1050000, 1050000}, 4, two));
  seeds.emplace_back("second_kind_2", Seed(1 | 2 << 2, {1050000, 1050000}, 2, two));
  seeds.emplace_back("second_finer", Seed(1 | 1 << 4, {1050000, 1050000}, 64, two));
  seeds.emplace_back("first_three_cells", Seed(0, {0, 0}, 64, Cells1(3)));
  seeds.emplace_back("first_nested", Seed(2, {1000000, 1000000}, 16, NestedCells1()));
  seeds.emplace_back("first_across_meridian", Seed(0, {20000000, 0}, 64, AcrossMeridian1()));
}
