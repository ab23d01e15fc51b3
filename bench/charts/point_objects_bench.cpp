// A redraw of a dense chart view's point layers: 20,000 spot soundings and
// 2,000 aids (1,000 lateral buoys, each with its light) drawn at 768 x 768
// by the tests' layer walker, with the chart engine's own fonts and symbol
// sets. Milliseconds per redraw, and objects per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/chart_layer_walker.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_symbols.h"

using namespace charts::kernel;
using namespace chart_fixture;
using namespace chart_layer_walker;

namespace point_objects_bench {
namespace {

// Two point layers are encoded into one in-memory chart cell, which is then drawn repeatedly into
// a raster. DensePoints places the objects through PointRecord and ChartAt; the benchmark
// registers fonts and symbols, loads the cell through the catalogue and sets a map window over the
// cell's first 768 units. One untimed walk checks that the setup draws before the timed walks
// begin. The view and the object positions both come from ChartAt, so they stay aligned if the
// scale or origin changes.
constexpr int kPointPixels = 768;
constexpr int kSoundings = 20000;
constexpr int kAidGroups = 1000;
// Each aid group adds a buoy and a light, so a redraw counts 20,000 + 2 * 1,000 = 22,000 objects.
constexpr int64_t kObjects = kSoundings + 2 * kAidGroups;
// Chart metres per cell unit; one cell unit is one pixel at level 0.
constexpr int32_t kPointMetresPerUnit = 10;
constexpr int32_t kCellLeft = 1000000;

constexpr uint8_t kSounding = 136;
constexpr uint8_t kLateralBuoy = 14;
constexpr uint8_t kLight = 71;

int32_t ChartAt(int pixel) {
  return kCellLeft + kPointMetresPerUnit * pixel;
}

// Each record holds exactly one object. With more set, the record also carries kObjectFlag; the
// buoy uses this and is followed at the same position by its light, which leaves the flag off. The
// pair must therefore stay adjacent and in that order.
ObjectRecordSpec PointRecord(uint8_t tag, uint8_t objectClass, int px, int py,
                             const tBytes& attributes, bool more, uint16_t coded = 0) {
  ObjectRecordSpec r;
  r.tag = tag;
  r.flags = more ? kPrimary | kObjectFlag : kPrimary;
  ObjectSpec o;
  o.objectClass = objectClass;
  o.attributes = attributes;
  o.x = ChartAt(px);
  o.y = ChartAt(py);
  o.coded = coded;
  r.objects = {o};
  return r;
}

const std::vector<uint8_t>& DensePoints() {
  static const std::vector<uint8_t> file = [] {
    CellRecordFields cell;
    cell.left = cell.bottom = kCellLeft;
    // The cell reaches 4096 * 10 = 40,960 m from its left edge, far more than the 768 units in
    // view.
    cell.right = cell.top = kCellLeft + 4096 * kPointMetresPerUnit;
    cell.width = cell.height = 4096;
    LayerObjects soundings;
    soundings.layer.layerClass = 140;
    soundings.layer.pairs = {{kSounding, 0, 0}};
    // Positions run from 8 to 735 across and 8 to 759 up, inside the view. The two remainders
    // repeat together only after 68,432 steps, so the 20,000 soundings all have different
    // positions.
    for (int i = 0; i < kSoundings; ++i)
      // Depths of 0.1 to 409.5 m, tenths shown below 30 m.
      soundings.objects.push_back(PointRecord(44, kSounding, 8 + (i * 37) % (kPointPixels - 40),
                                              8 + (i * 91) % (kPointPixels - 16), {}, false,
                                              static_cast<uint16_t>(1 + i % 4095)));
    // The presence value goes into the layer's pair for the class and the block into each record.
    // Both must come from the same encoding, or the records would not match what their layer
    // declares.
    const EncodedAttributes buoy =
        EncodeAttributes(kLateralBuoy, {{"COLOUR", tBytes{4}}, {"BOYSHP", 2}});
    const EncodedAttributes light =
        EncodeAttributes(kLight, {{"COLOUR", tBytes{4}}, {"CATLIT", tBytes{1}}});
    LayerObjects aids;
    aids.layer.layerClass = 88;
    aids.layer.pairs = {{kLateralBuoy, buoy.presence, 0}, {kLight, light.presence, 0}};
    for (int i = 0; i < kAidGroups; ++i) {
      // Both remainders have a period of 728, so group 728 falls on group 0 again: the 1,000
      // groups cover 728 positions, and 272 of them are drawn over earlier ones.
      const int px = 20 + (i * 53) % (kPointPixels - 40), py = 20 + (i * 29) % (kPointPixels - 40);
      aids.objects.push_back(PointRecord(40, kLateralBuoy, px, py, buoy.block, true));
      aids.objects.push_back(PointRecord(40, kLight, px, py, light.block, false));
    }
    return ChartOfLayers(cell, {soundings, aids});
  }();
  return file;
}

void BM_RedrawDensePoints(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({DensePoints()});
  // Eight pixels share a word, giving 96 words a row. The vector starts at zero, and the check
  // after the first walk relies on that: a raster with nothing but zero words means that nothing
  // was drawn.
  std::vector<uint32_t> raster(static_cast<size_t>(kPointPixels / 8) * kPointPixels);
  ChartSurface surface{};
  ChartInitDrawState(&surface, kPointPixels, kPointPixels, raster.data());
  if (!charts::glue::LoadChartFonts() ||
      charts::glue::RegisterChartViewData(&surface, 0) != kChartOk) {
    state.SkipWithError("the chart fonts and symbols do not register");
    return;
  }
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  auto chart = std::make_unique<charts::ChartKernelContext>();
  MapContext2& map = chart->map2;
  LoadCellEntry(&map, &table->entries[0]);
  // The window runs from 1,000,000 to 1,007,670 m, the positions of pixels 0 and 767.
  map.window.viewLeft = map.window.viewBottom = ChartAt(0);
  map.window.viewRight = map.window.viewTop = ChartAt(kPointPixels - 1);
  EnableAllObjectClasses(&map);
  map.level.level = 0;
  map.level.xMetresPerUnit = map.level.yMetresPerUnit = kPointMetresPerUnit;
  map.window.displayScale = 1.0;
  map.pixelWidth = map.pixelHeight = kPointPixels;
  // No language table: the objects have no texts to look up.
  chart->text.file = 0xFFFFFFFFu;
  DrawKit kit(kPointPixels, kPointPixels);
  kit.settings.aidSwitch = kit.settings.symbolSetSwitch = kPointSwitchOn;
  kit.settings.soundingSwitch = kit.settings.nameSwitch = kPointSwitchOn;
  // A walk whose objects all fell outside the view would time nothing.
  if (WalkChartLayers(&surface, kit.settings, map, true, chart.get()) != kChartOk ||
      std::count(raster.begin(), raster.end(), 0u) == static_cast<long>(raster.size())) {
    state.SkipWithError("the dense points do not draw");
    return;
  }
  for (auto _ : state) {
    if (WalkChartLayers(&surface, kit.settings, map, true, chart.get()) != kChartOk) {
      // SkipWithError does not leave the loop by itself, so the break is needed; the clean-up
      // below still runs.
      state.SkipWithError("the walk failed");
      break;
    }
    benchmark::DoNotOptimize(raster.data());
  }
  state.counters["objects_per_s"] =
      benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  ClearChartDrawTables();
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_RedrawDensePoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace point_objects_bench
