// A map redraw of a dense chart view: one cell of area and line layers
// (200,000 vertices: filled land, outlined and hatched anchorages, motorways
// drawn wide and narrow, dashed cables) drawn at 768 x 768 by the tests'
// layer walker. Milliseconds per redraw, and vertices per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "charts/chart_layer_walker.h"
#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"

using namespace charts::kernel;
using namespace chart_fixture;
using namespace chart_layer_walker;

namespace chart_layers_bench {
namespace {

constexpr int kPixels = 768;
// 64 stored units to a pixel.
constexpr int kShift = 6;
constexpr int kObjectsPerLayer = 500;
constexpr int kLayerVertices = 100;
constexpr int kLayerCount = 4;
constexpr int64_t kTotalVertices = int64_t{kLayerCount} * kObjectsPerLayer * kLayerVertices;

constexpr uint8_t kLand = 74;
constexpr uint8_t kAnchorage = 1;
constexpr uint8_t kRoad = 208;
constexpr uint8_t kCableArea = 24;

uint16_t Stored(double pixels) {
  return static_cast<uint16_t>(std::lround(std::clamp(pixels, 0.0, kPixels - 1.0) * 64));
}

// Object i of a layer: a closed star-shaped ring, or a wandering line.
PartSpec Shape(int i, bool ring) {
  // Rings reach 40 pixels from their centre, lines 300 to the right and 20
  // up and down: all of them stay inside the view, so no two vertices
  // coincide.
  const double cx = 45 + (i * 37) % (ring ? kPixels - 90 : kPixels - 350);
  const double cy = 45 + (i * 91) % (kPixels - 90);
  PartSpec part;
  const int n = ring ? kLayerVertices - 1 : kLayerVertices;
  for (int v = 0; v < n; ++v) {
    if (ring) {
      const double a = 2 * M_PI * v / n, r = 15 + 25 * ((v * 7 + i) % 5) / 5.0;
      part.points.push_back({Stored(cx + r * std::cos(a)), Stored(cy + r * std::sin(a))});
    } else {
      part.points.push_back({Stored(cx + 3 * v), Stored(cy + 20 * std::sin(v * 0.3 + i))});
    }
  }
  if (ring) part.points.push_back(part.points.front());
  return part;
}

LayerObjects DenseLayer(uint8_t classByte, uint8_t objectClass, bool rings,
                        const EncodedAttributes& attributes = {}) {
  LayerObjects layer;
  layer.layer.layerClass = classByte;
  layer.layer.pairs = {{objectClass, attributes.presence, 0}};
  for (int i = 0; i < kObjectsPerLayer; ++i)
    layer.objects.push_back(ObjectRecord(objectClass, {Shape(i + classByte, rings)}, attributes.block));
  return layer;
}

const std::vector<uint8_t>& DenseLayerCell() {
  static const std::vector<uint8_t> file = [] {
    CellRecordFields cell;
    cell.left = cell.bottom = 1000000;
    cell.right = cell.top = 1100000;
    cell.width = cell.height = 4096;
    const EncodedAttributes motorway = EncodeAttributes(kRoad, {{"catroa", 1}});
    return ChartOfLayers(cell, {DenseLayer(22, kLand, true), DenseLayer(14, kAnchorage, true),
                                DenseLayer(121, kRoad, false, motorway),
                                DenseLayer(25, kCableArea, false)});
  }();
  return file;
}

void BM_RedrawDenseCell(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({DenseLayerCell()});
  static constexpr uint8_t kDashZero[6] = {0x0F, 0x99, 0x49, 0xCC, 0x0F, 0x00};
  static constexpr uint8_t kHatch[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  ChartRegisterPattern(kDashZero, 0, 8, 1, 1, 6);
  ChartRegisterPattern(kHatch, 3, 8, 8, 1, 8);
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  MapContext2 map{};
  LoadCellEntry(&map, &table->entries[0]);
  map.window.viewLeft = map.window.viewBottom = 1000000;
  map.window.viewRight = map.window.viewTop = 1100000;
  EnableAllObjectClasses(&map);
  map.view.levelDifference = kShift;
  map.pixelWidth = map.pixelHeight = kPixels;
  std::vector<uint32_t> raster(static_cast<size_t>(kPixels / 8) * kPixels);
  ChartSurface surface{};
  ChartInitDrawState(&surface, kPixels, kPixels, raster.data());
  DrawKit kit(kPixels, kPixels);
  // A walk whose objects all fell outside the view would time nothing.
  if (WalkChartLayers(&surface, kit.settings, map) != kChartOk ||
      std::count(raster.begin(), raster.end(), 0u) > static_cast<long>(raster.size() / 2)) {
    state.SkipWithError("the dense cell does not draw");
    return;
  }
  for (auto _ : state) {
    if (WalkChartLayers(&surface, kit.settings, map) != kChartOk) {
      state.SkipWithError("the walk failed");
      break;
    }
    benchmark::DoNotOptimize(raster.data());
  }
  state.counters["vertices_per_s"] = benchmark::Counter(
      static_cast<double>(kTotalVertices) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  ClearChartDrawTables();
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_RedrawDenseCell)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_layers_bench
