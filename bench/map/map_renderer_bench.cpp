// A dense view of a writer-made library: one map whose 50 x 50 grid of
// blocks all lie in the view (the most a view takes), each block holding a
// point feature in layer 10 and a line and an area in layer 20. Measured:
// the preparation of the view (map and block choice, backgrounds) and the
// walk of every layer over the block cursors, the features handed to
// drawing routines that do nothing, so the walk itself is what is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "held_library.h"
#include "ky5/ky5_writer.h"
#include "map/map_renderer.h"

using namespace map;

namespace {

namespace kf = ky5::features;

constexpr int16_t kGridSide = 50;
constexpr int32_t kBlockSize = 2000;

class tQuietTarget : public tMapDrawTarget {
 public:
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override {}
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
};

// The library file held in memory, opened once for every reader.
class tDefaultSettings : public tMapSettingsSource {
 public:
  void LoadMap(int16_t, tMapSettings& s) override { s = tMapSettings{}; }
  void LoadUnits(tUnitsSettings&) override {}
};

ky5::tBytes Kind(uint16_t type, uint16_t layer) {
  kf::tDefinition d;
  d.type = type;
  d.major = "M";
  d.minor = "N";
  d.layer = layer;
  d.startLayer = layer;
  d.passes = 1;
  d.upper = 1 << 30;
  if (type == 1) d.prototype = kf::tPoint{};
  if (type == 2) d.prototype = kf::tLine{};
  if (type == 3) d.prototype = kf::tArea{};
  return kf::EncodeDefinition(d, 8).bytes;
}

class tDenseView {
 public:
  tDenseView() {
    view.Setup({0, 0}, {kGridSide * kBlockSize, kGridSide * kBlockSize}, {180, 240}, 0,
               {kGridSide * kBlockSize / 2, kGridSide * kBlockSize / 2});
    const int32_t high = 1 << 30;
    ky5::tLibrary spec;
    spec.corner1 = {0, 0};
    spec.corner2 = {kGridSide * kBlockSize, kGridSide * kBlockSize};
    spec.definitions = {{"P", {Kind(1, 10)}}, {"L", {Kind(2, 20)}}, {"A", {Kind(3, 20)}}};
    ky5::tMap m;
    m.corner1 = spec.corner1;
    m.corner2 = spec.corner2;
    m.outline = {{0, 0}, {1, 1}};
    m.scales[0] = {high, high, 0, 0, {{10, 1}, {20, 1}}};
    m.grid.width = m.grid.height = kBlockSize;
    m.grid.columns = m.grid.rows = kGridSide;
    m.grid.blocks.assign(kGridSide * kGridSide, ky5::tBlock{{{0, {1, 2, 3, 4}, nullptr},
                                                             {1, {5, 6, 7, 8, 9, 10}, nullptr},
                                                             {2, {11, 12, 13, 14}, nullptr}}});
    spec.maps = {m};
    const ky5::tBytes bytes = ky5::WriteLibrary(spec).bytes;
    bench_support::HoldLibrary(db, file, bytes, 3, kEnableDrawn);
    db.layers.Allocate(2);
    db.layers[0] = {10, 1};
    db.layers[1] = {20, 1};
    db.layerCount = 2;
  }
  ~tDenseView() {
    db.libraries.Reset();
    ResetKy5SharedSymbols();
  }

  std::unique_ptr<tMapRenderer> Job() {
    auto r = std::make_unique<tMapRenderer>(db, 0, view, target);
    r->SetLibraryFiles(&file);
    r->SetSettingsSource(&settings);
    return r;
  }

  tMapDatabase db;
  tMapView view;
  tQuietTarget target;
  bench_support::tHeldFile file;
  tDefaultSettings settings;
};

void BM_PrepareDenseView(benchmark::State& state) {
  tDenseView dense;
  for (auto _ : state) {
    dense.Job()->PrepareView();
    benchmark::DoNotOptimize(dense.db.drawList[0][0].blockCount);
  }
  if (dense.db.drawCount[0] != 1 || dense.db.drawList[0][0].blockCount != 2500) {
    state.SkipWithError("the view does not hold the 2500 blocks");
  }
}
BENCHMARK(BM_PrepareDenseView)->Unit(benchmark::kMillisecond);

// Every layer of the prepared view, as the draw jobs of one view run them.
void BM_WalkDenseLayers(benchmark::State& state) {
  tDenseView dense;
  dense.Job()->PrepareView();
  for (auto _ : state) {
    auto job = dense.Job();
    job->ResetBlockCursors();
    for (int16_t layer : {10, 20}) {
      job->layerNumber = layer;
      job->DrawLayer();
    }
  }
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_WalkDenseLayers)->Unit(benchmark::kMillisecond);

}  // namespace
