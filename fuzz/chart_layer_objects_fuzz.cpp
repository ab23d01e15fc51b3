// A chart cell's area and line layers drawn by the tests' layer walker: the
// object decoder, the presentation rules with their attribute reads, the
// rotation, the stroke and the area fill, on a small surface.
//
// Input: an options byte (bits 0..1: the level shift + 3, so 3..6; bit 2: a
// view rotated by 30 degrees; bit 3: area filling off; bit 4: the dark
// palette; bits 5..6: the depth shading; bit 7: a safety depth of 10), then
// the chart file's bytes (its first cell is drawn).
//
// Checked beyond the sanitizers: the walk ends, with success or an error
// (never a warning), and the dredged areas' second walk does the same.

#include <memory>
#include <vector>

#include "chart_layer_walker.h"
#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

constexpr int32_t kPixels = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto table = std::make_unique<CellCatalogue2>();
  auto layer = std::make_unique<LayerContext>();
  std::vector<uint32_t> raster(static_cast<size_t>(kPixels / 8) * kPixels);
  chart_layer_walker::DrawKit kit(kPixels, kPixels);
  if (options & 4) {
    ChartSetViewRotation(&kit.view, 30);
    ChartSetViewOrigin(&kit.view, kPixels / 2, kPixels / 2);
  }
  kit.settings.palette = (options & 16) ? 2 : 1;
  kit.settings.depthShading = (options >> 5) & 3;
  kit.settings.safetyDepth = (options & 128) ? 10 : 255;
  fuzz::tReadGuard guard(data, size);
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  if (count > 0) {
    MapContext2 map{};
    LoadCellEntry(&map, &table->entries[0]);
    map.window.viewLeft = map.window.viewBottom = -20000000;
    map.window.viewRight = map.window.viewTop = 20000000;
    EnableAllObjectClasses(&map);
    map.view.levelDifference = 3 + (options & 3);
    map.pixelWidth = map.pixelHeight = kPixels;
    ChartSurface surface{};
    ChartInitDrawState(&surface, kPixels, kPixels, raster.data());
    SurfaceObjectPen pen(&surface);
    ClearDrawPassFlag();
    ChartStatus status = chart_layer_walker::WalkChartLayers(pen, kit.settings, map, layer.get(),
                                                             (options & 8) == 0);
    FUZZ_CHECK(status == kChartOk || IsChartError(status));
    if (status == kChartOk && DrawPassFlag()) {
      // The driver's second walk over the area layers.
      for (bool first = true;; first = false) {
        status = ReadNextLayer(&map, layer.get(), first);
        if (status != kChartOk) break;
        if ((layer->layerClass & 3) != 2) continue;
        status = DrawCellObjectFills(&surface, &kit.settings, &map, layer.get());
        FUZZ_CHECK(status == kChart2EndOfObjects || status == kChartOk || IsChartError(status));
        if (IsChartError(status)) break;
      }
    }
  }
  guard.End();
  charts::glue::SetChartFileBuffers({});
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  const auto object = [](uint8_t objectClass, std::vector<PartSpec> parts,
                         const tBytes& attributes) {
    return chart_layer_walker::ObjectRecord(objectClass, std::move(parts), attributes);
  };
  auto part = [](std::vector<StoredPoint> points, bool newRing, bool flag) {
    PartSpec p;
    p.points = std::move(points);
    p.newRing = newRing;
    p.partFlag = flag;
    return p;
  };
  auto layer = [](uint8_t classByte, std::vector<ObjectRecordSpec> objects,
                  std::vector<ClassPair> pairs) {
    chart_layer_walker::LayerObjects l;
    l.layer.layerClass = classByte;
    l.layer.valueA = 2;
    l.layer.valueB = 50;
    l.layer.pairs = std::move(pairs);
    l.objects = std::move(objects);
    return l;
  };
  const EncodedAttributes road = EncodeAttributes(208, {{"catroa", 2}});
  const EncodedAttributes restricted =
      EncodeAttributes(120, {{"CATREA", tBytes{4, 9, 14}}, {"RESTRN", tBytes{1, 3}}});
  const EncodedAttributes contour = EncodeAttributes(42, {{"VALDCO", 200}});
  const PartSpec outer =
      part({{100, 100}, {3900, 100}, {3900, 3900}, {100, 3900}, {100, 100}}, true, false);
  const PartSpec hole = part({{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 1000}}, true, true);
  CellRecordFields cell;
  cell.left = cell.bottom = 1000000;
  cell.right = cell.top = 1100000;
  cell.width = cell.height = 4096;
  const tBytes chart = chart_layer_walker::ChartOfLayers(
      cell, {layer(38, {object(41, {outer, hole}, {})}, {}),
             layer(14, {object(46, {outer}, {}), object(1, {outer, hole}, {})}, {}),
             layer(118, {object(120, {outer}, restricted.block)}, {{120, restricted.presence, 0}}),
             layer(37, {object(42, {part({{100, 200}, {3000, 3100}}, true, false)}, contour.block)},
                   {{42, contour.presence, 0}}),
             layer(121,
                   {object(208, {part({{100, 3000}, {3900, 200}}, true, false)}, road.block),
                    object(26, {part({{100, 2000}, {3900, 2100}}, true, false)}, {})},
                   {{208, road.presence, 0}})});
  for (uint8_t options : {0x00, 0x01, 0x07, 0x0A, 0x93, 0x32, 0x5C}) {
    fuzz::tBytes seed{options};
    seed.insert(seed.end(), chart.begin(), chart.end());
    seeds.emplace_back("cell_" + std::to_string(options), seed);
  }
}
