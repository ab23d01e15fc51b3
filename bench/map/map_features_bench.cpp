// A full redraw of a dense writer-made view on the unit's 180 x 240 screen:
// every block of a 12 x 16 grid in view holds named roads (packed points,
// labels placed along them) and labelled places with symbols. Measured:
// every layer drawn through the feature drawing into a target that only
// counts, from the block cursors to the label pass. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "held_library.h"
#include "ky5/ky5_writer.h"
#include "map/map_features.h"
#include "map/map_renderer.h"

using namespace map;

namespace {

namespace kf = ky5::features;

using bench_support::kPixel;

// Counts finished drawing calls: lines, texts and images. Path calls are left out, so a kind drawn
// only as a filled path would add nothing to calls/redraw.
class tFeatureCountingTarget : public tMapDrawTarget {
 public:
  int64_t calls = 0;
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override { ++calls; }
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
  void DrawText(int, int, const tString&, int, int) override { ++calls; }
  void DrawImage(int, int, int, tImageHalo) override { ++calls; }
};

// Gives the renderer default settings and units without any stored ones, so each run draws under
// the same settings.
class tFeetSettings : public tMapSettingsSource {
 public:
  void LoadMap(int16_t, tMapSettings& s) override { s = tMapSettings{}; }
  void LoadUnits(tUnitsSettings& u) override { u = GetDefaultUnits(); }
};

// The order of the returned list matters: road is 0, names is 1 and place is 2. The road's
// nameDefinitions and the indexes given to DenseGridLibrary count on it.
std::vector<kf::tDefinition> Kinds() {
  kf::tDefinition road;
  road.type = 2;
  road.major = "ROAD";
  road.layer = road.startLayer = 20;
  road.upper = 1 << 30;
  kf::tLineStyle pen;
  pen.masks = {0x13, 0x13};
  pen.width = 2;
  pen.colour = 3;
  kf::tLine line;
  line.masks = {0x800, 0x810};
  line.styles = {kf::EveryScale(pen)};
  // Index 1 is the names definition in the returned list.
  line.nameDefinitions = {1};
  road.prototype = line;

  kf::tPointSymbol text;
  text.masks = {0x13B, 0x13B};
  text.fontSize = 10;
  text.textFlags = 1;
  text.icon = 0xFFFF;
  // Starts as a copy of the road, so it keeps layer 20 and the upper limit; only the type, the
  // major name and the prototype differ.
  kf::tDefinition names = road;
  names.type = 1;
  names.major = "NAME";
  kf::tPoint name;
  name.masks = {0x1, 0x4};
  name.styles = {kf::EveryScale(text)};
  names.prototype = name;

  kf::tDefinition place = names;
  place.major = "PLACE";
  place.layer = place.startLayer = 10;
  kf::tPoint p;
  p.masks = {0x11, 0x14};
  // The names prototype was filled before this line and keeps icon 0xFFFF; only the place gets
  // icon 0.
  text.icon = 0;
  p.styles = {kf::EveryScale(text)};
  p.vertexRecord.masks = {0x1, 0x0};
  place.prototype = p;
  return {road, names, place};
}

class tDenseMap {
 public:
  tDenseMap() {
    // The corners are 239 and 179 pixel steps apart, the distance from the first pixel to the last
    // on a side of 240 or 180.
    view.Setup({0, 0}, {239 * kPixel, 179 * kPixel}, {180, 240}, 0,
               {239 * kPixel / 2, 179 * kPixel / 2});
    // 2 and 0 are the places of the place and road kinds in the list from Kinds. Layers 10 and 20
    // here must agree with db.layers below and with the layers set in the kinds.
    const ky5::tBytes bytes = bench_support::DenseGridLibrary(
        Kinds(), 2, 0, {1 << 30, 1 << 30, 0, 0, {{10, 1}, {20, 1}}},
        [](kf::tLine& l) { l.nameRecords = {{"Main Street", -1, 0, {}}}; });
    bench_support::HoldLibrary(db, file, bytes, 3, kEnableDrawn);
    db.layers.Allocate(2);
    db.layers[0] = {10, 1};
    db.layers[1] = {20, 1};
    db.layerCount = 2;
  }
  // The libraries are let go here, while the held file still exists. Left to the members' own
  // destruction, file would go before db, as it is declared after it.
  ~tDenseMap() {
    db.libraries.Reset();
    ResetKy5SharedSymbols();
  }

  // Makes a fresh renderer over the shared database, view and target. It is handed references and
  // pointers to members of this object, so it must not outlive it.
  std::unique_ptr<tMapRenderer> Job() {
    auto r = std::make_unique<tMapRenderer>(db, 0, view, target);
    r->SetLibraryFiles(&file);
    r->SetSettingsSource(&settings);
    r->SetFeatureDrawing(&features);
    return r;
  }

  tMapDatabase db;
  tMapView view;
  tFeatureCountingTarget target;
  bench_support::tHeldFile file;
  tFeetSettings settings;
  tMapFeatures features;
};

void BM_RedrawDenseView(benchmark::State& state) {
  tDenseMap dense;
  // Prepares the view once, outside the timing. This renderer is gone at the end of the statement;
  // the later jobs work from what it left in the shared database.
  dense.Job()->PrepareView();
  for (auto _ : state) {
    auto job = dense.Job();
    // Each redraw has a new job and rewound cursors, so it walks the blocks from the start again.
    job->ResetBlockCursors();
    for (int16_t layer : {10, 20}) {
      job->layerNumber = layer;
      job->DrawLayer();
    }
  }
  if (dense.target.calls == 0) state.SkipWithError("nothing was drawn");
  // The target's count runs over all iterations, so dividing by them gives the calls of one
  // redraw.
  state.counters["calls/redraw"] = benchmark::Counter(static_cast<double>(dense.target.calls) /
                                                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RedrawDenseView)->Unit(benchmark::kMillisecond);

}  // namespace
