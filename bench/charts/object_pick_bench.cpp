// The object pick at the centre of a dense second-generation view: one cell
// of 768 x 768 pixels at level 2 holding 3,000 point objects, 500 lines of
// 50 vertices and 500 star-shaped areas of 60 vertices, picked for points,
// soundings, lines and areas as the glue asks. Picks per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"

using namespace charts::kernel;
using namespace chart_fixture;
using namespace chart_layer_walker;

namespace object_pick_bench {
namespace {

// A synthetic chart cell is encoded in memory, opened through the same catalogue calls as a chart
// file, and picked at its middle. Points, Lines and Areas build the layers, DenseCell joins them
// into one file image, and the benchmark sets up a map context by hand to match that cell. Stored
// gives part vertices in cell units while ChartOf gives point positions and the pick position in
// chart metres, so the two must keep the same origin and scale.
constexpr int kPixels = 768;
constexpr int kLevel = 2;
// The cell unit at pixel 0.
constexpr int kOrigin = 512;
constexpr int kPoints = 3000;
constexpr int kPickLines = 500;
constexpr int kAreas = 500;
// The cell spans 100,000 m in 4096 units, about 24.41 m a unit. DenseCell's edges and sizes have
// to agree with this.
constexpr double kMetresPerUnit = 100000.0 / 4096;

// Four cell units make a pixel: pixel 100 is stored as 512 + 400 = 912. Values outside the view
// are folded back into it, so -10 becomes 10 (552) and 770 becomes 2 (520), which keeps the result
// between 512 and 3584.
uint16_t Stored(double pixel) {
  return static_cast<uint16_t>(std::lround(kOrigin + std::fmod(std::fabs(pixel), kPixels) * 4));
}

// Unlike Stored, this does not fold. Pixel 384 gives 512 + 1536 = 2048 units, which is 50,000 m,
// so the result is 1,050,000, the middle of the cell.
int32_t ChartOf(double pixel) {
  return static_cast<int32_t>(std::lround(1000000 + (kOrigin + pixel * 4) * kMetresPerUnit));
}

LayerObjects Points() {
  LayerObjects layer;
  layer.layer.layerClass = 40;
  for (int i = 0; i < kPoints; ++i) {
    ObjectRecordSpec r;
    r.tag = i % 5 == 0 ? 44 : 40;
    ObjectSpec o;
    o.objectClass = static_cast<uint8_t>(1 + i % 150);
    // A few near the centre, the rest all over the view.
    const double x = i < 8 ? 380 + i : (i * 37) % kPixels;
    const double y = i < 8 ? 386 : (i * 91) % kPixels;
    o.x = ChartOf(x);
    o.y = ChartOf(y);
    o.coded = 57;
    r.objects.push_back(o);
    layer.objects.push_back(r);
  }
  return layer;
}

LayerObjects Lines() {
  LayerObjects layer;
  layer.layer.layerClass = 41;
  for (int i = 0; i < kPickLines; ++i) {
    PartSpec part;
    // The last x is at most 567 + 4 * 49 = 763, so lines do not fold sideways. Near the top or
    // bottom the sine can pass the edge, and Stored then folds those vertices: y 780 lands at 12.
    const double cx = (i * 53) % (kPixels - 200), cy = (i * 29) % kPixels;
    for (int v = 0; v < 50; ++v) part.points.push_back({Stored(cx + 4 * v), Stored(cy + 30 * std::sin(v * 0.2 + i))});
    layer.objects.push_back(ObjectRecord(static_cast<uint8_t>(1 + i % 150), {part}));
  }
  return layer;
}

LayerObjects Areas() {
  LayerObjects layer;
  layer.layer.layerClass = 42;
  for (int i = 0; i < kAreas; ++i) {
    PartSpec part;
    const double cx = 60 + (i * 37) % (kPixels - 120), cy = 60 + (i * 91) % (kPixels - 120);
    for (int v = 0; v < 59; ++v) {
      // The radius steps through 20, 26, 32, 38 and 44 pixels, which makes the spikes. With
      // centres from 60 to 707, vertices stay within 16 to 751 and are not folded.
      const double a = 2 * M_PI * v / 59, r = 20 + 30 * ((v * 7 + i) % 5) / 5.0;
      part.points.push_back({Stored(cx + r * std::cos(a)), Stored(cy + r * std::sin(a))});
    }
    // Repeating the first vertex closes the ring and brings the 59 computed vertices to 60.
    part.points.push_back(part.points.front());
    layer.objects.push_back(ObjectRecord(static_cast<uint8_t>(1 + i % 150), {part}));
  }
  return layer;
}

const std::vector<uint8_t>& DenseCell() {
  // The static keeps the encoding to one run, although the benchmark library may call the
  // benchmark function several times while it settles the iteration count.
  static const std::vector<uint8_t> file = [] {
    CellRecordFields cell;
    cell.left = cell.bottom = 1000000;
    cell.right = cell.top = 1100000;
    cell.width = cell.height = 4096;
    return ChartOfLayers(cell, {Areas(), Lines(), Points()});
  }();
  return file;
}

void BM_PickAtTheViewCentre(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({DenseCell()});
  auto table = std::make_unique<CellCatalogue2>();
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  ReadCellList(0, kNoChartImage, table.get(), &count);
  auto context = std::make_unique<charts::ChartKernelContext>();
  MapContext2& map = context->map2;
  LoadCellEntry(&map, &table->entries[0]);
  map.window.viewLeft = map.window.viewBottom = 1000000;
  map.window.viewRight = map.window.viewTop = 1100000;
  map.window.originX = map.window.originY = kOrigin;
  map.level.level = kLevel;
  map.level.xMetresPerUnit = map.level.yMetresPerUnit = kMetresPerUnit;
  map.view.levelDifference = kLevel;
  map.view.x = map.view.y = kOrigin;
  map.pixelWidth = map.pixelHeight = kPixels;
  EnableAllObjectClasses(&map);
  context->text.file = charts::glue::kNoChartFile;
  context->depthUnit = charts::kDepthUnitMetres;
  // The result is kept on the heap, as its owners keep it.
  auto result = std::make_unique<PickResult>();
  const int32_t x = ChartOf(384), y = ChartOf(384);
  // An untimed pick proves that the setup finds something. A full result is accepted too, since a
  // view this dense may hold more than the result can take, but at least one line must be in it.
  const ChartStatus first = PickChartObjects(*context, result.get(), x, y, kPickKindAll);
  if ((first != kChartOk && first != kPickEntriesFull) || result->lines.count == 0) {
    state.SkipWithError("nothing picked at the centre");
    charts::glue::SetChartFileBuffers({});
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PickChartObjects(*context, result.get(), x, y, kPickKindAll));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["lines"] = result->lines.count;
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_PickAtTheViewCentre)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace object_pick_bench
