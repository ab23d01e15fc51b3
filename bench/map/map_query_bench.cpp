// The query at the cursor and the category search over a dense writer-made
// map on the unit's 180 x 240 screen: every block of a 12 x 16 grid holds
// queried roads (packed points) and places. Measured: one QueryItemAt at
// the middle of the screen (every block's features tested), and a
// SearchAround of the places out to 50 nm (9 sweeps). Goals, in a release
// build: under 5 ms and under 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "held_library.h"
#include "ky5/ky5_writer.h"
#include "map/map_features.h"
#include "map/map_query.h"
#include "map/map_search.h"

using namespace map;

namespace {

namespace kf = ky5::features;

using bench_support::kColumns;
using bench_support::kPixel;
using bench_support::kRows;

// The order matters here too: road is 0 and place is 1, the indexes passed to DenseGridLibrary
// below.
std::vector<kf::tDefinition> QueryBenchKinds() {
  kf::tDefinition road;
  road.type = 2;
  road.major = "ROAD";
  road.layer = road.startLayer = 10;
  road.upper = 1 << 30;
  road.flagsB = 0x2;
  kf::tLineStyle pen;
  pen.masks = {0x13, 0x13};
  pen.width = 2;
  pen.colour = 3;
  kf::tLine line;
  line.masks = {0x1, 0x10};
  line.styles = {kf::EveryScale(pen)};
  road.prototype = line;

  kf::tPointSymbol text;
  text.masks = {0x13B, 0x13B};
  text.fontSize = 10;
  text.textFlags = 1;
  // Copying the road gives the place the same layer 10, upper limit and flagsB.
  kf::tDefinition place = road;
  place.type = 1;
  place.major = "PLACE";
  kf::tPoint p;
  p.masks = {0x11, 0x14};
  p.styles = {kf::EveryScale(text)};
  p.vertexRecord.masks = {0x1, 0x0};
  place.prototype = p;
  return {road, place};
}

// Holds one renderer for the whole benchmark, with its draw list set up by hand: one entry, whose
// blocks are read in the constructor. PrepareView is not called.
class tDenseQueryMap {
 public:
  tDenseQueryMap() {
    view.Setup({0, 0}, {239 * kPixel, 179 * kPixel}, {180, 240}, 0,
               {239 * kPixel / 2, 179 * kPixel / 2});
    const ky5::tBytes bytes =
        bench_support::DenseGridLibrary(QueryBenchKinds(), 1, 0, {1 << 30, 1 << 30, 0, 0, {{10, 1}}},
                                        [](kf::tLine& l) { l.label = "Main Street"; });
    // The searchable flag is added to the drawn one because the same map serves both the query and
    // the category search.
    bench_support::HoldLibrary(db, file, bytes, 2, kEnableDrawn | kEnableSearchable);
    db.drawList[0].Allocate(1);
    db.drawCount[0] = 1;
    renderer = std::make_unique<tMapRenderer>(db, 0, view, target);
    renderer->SetLibraryFiles(&file);
    renderer->SetFeatureDrawing(&features);
    // No settings source is attached to this renderer, so the units are set directly.
    renderer->EditUnits() = GetDefaultUnits();
    renderer->ReadEntryBlocks(file.stream, db.drawList[0][0]);
  }
  // The renderer goes first because it refers to the database, the target, the file and the
  // feature drawing. The libraries follow while the file they were opened from is still there.
  ~tDenseQueryMap() {
    renderer.reset();
    db.libraries.Reset();
    ResetKy5SharedSymbols();
  }

  tMapDatabase db;
  tMapView view;
  tCanvas canvas;
  // The target is built on canvas, so canvas has to stay declared before it.
  tCanvasDrawTarget target{canvas};
  bench_support::tHeldFile file;
  tMapFeatures features;
  std::unique_ptr<tMapRenderer> renderer;
};

void BM_QueryItemAtDenseView(benchmark::State& state) {
  tDenseQueryMap dense;
  // Northing first: pixel 120 of 240 up and 90 of 180 across, in map units.
  const tMercatorPos middle{120 * kPixel, 90 * kPixel};
  bool found = false;
  for (auto _ : state) {
    const tQueryAnswer a = QueryItemAt(*dense.renderer, middle, {0, 0}, 12, 4);
    found = a.found;
    benchmark::DoNotOptimize(a.item.Get());
  }
  if (!found) state.SkipWithError("nothing was found");
}
BENCHMARK(BM_QueryItemAtDenseView)->Unit(benchmark::kMillisecond);

// The context is the caller's int64_t counter. The same largest radius is returned for every
// place, so the answer does not depend on what was counted; the exact total checked by the
// benchmark needs every place reported.
double CountPlace(void* context, const tHandle&) {
  ++*static_cast<int64_t*>(context);
  return kMostSearchRadius;
}

void BM_SearchAroundTo50Nm(benchmark::State& state) {
  tDenseQueryMap dense;
  const tMercatorPos middle{120 * kPixel, 90 * kPixel};
  // The search takes its centre both as a geographic and as a Mercator position, so one is derived
  // from the other to keep them the same point.
  const tGeoPos position = MercatorToGeo(middle);
  int64_t places = 0;
  for (auto _ : state) {
    SearchAround(*dense.renderer, position, middle, tString::FromText("PLACE"), tString(),
                 tString(), 0, &CountPlace, &places, 50);
  }
  // Each block holds three places, so on a 12 x 16 grid one search must count 3 * 192 = 576. The
  // counter is never cleared between searches, hence the factor of the iterations. Starting with
  // int64_t keeps the whole product in 64 bits.
  if (places != int64_t{3} * kColumns * kRows * state.iterations()) {
    state.SkipWithError("a place was missed or counted twice");
  }
}
BENCHMARK(BM_SearchAroundTo50Nm)->Unit(benchmark::kMillisecond);

}  // namespace
