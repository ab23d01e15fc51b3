// The map renderer over a card library: the preparation of a view (map and
// block choice with the block grids read from the file, backgrounds), every
// layer of the library walked over the block cursors, the map outlines and
// the query walk.
//
// Input: the detail level, an options byte (bit 0 land shading, bit 1 a
// turned view), the zoom, the view's centre (north, east), then the library
// file's bytes.
//
// Checked beyond the sanitizers: every block tree stays within the block
// limit; the background path holds only points on or inside the screen;
// every block of the program heap is given back.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"
#include "map/map_database.h"
#include "map/map_renderer.h"

using namespace kernel;
using namespace map;

namespace {

constexpr int16_t kScreenWidth = 180;
constexpr int16_t kScreenHeight = 240;
// Passes of a layer walked here; the stored count may be up to 255.
constexpr uint8_t kMostWalkedPasses = 3;

class tScreenCheck : public tMapDrawTarget {
 public:
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override {}
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int x, int y) override {
    FUZZ_CHECK(x >= 0 && x <= kScreenWidth && y >= 0 && y <= kScreenHeight);
  }
  void ClosePath() override {}
  void FillPath() override {}
};

class tHeldFile : public tMapLibraryFiles {
 public:
  explicit tHeldFile(tMemoryStream& s) : s_(s) {}
  tStream* Open(const tKY5Library&) override {
    s_.ClearReadFailed();
    return &s_;
  }
  void Close(tStream*) override {}

 private:
  tMemoryStream& s_;
};

class tInputSettings : public tMapSettingsSource {
 public:
  tMapSettings settings;
  void LoadMap(int16_t, tMapSettings& s) override { s = settings; }
  void LoadUnits(tUnitsSettings&) override {}
};

int32_t CountNodes(const tBlockNode& node) {
  FUZZ_CHECK(node.childCount >= 0 && node.childCount <= kMostBlocksInView);
  int32_t n = 1;
  for (int16_t i = 0; i < node.childCount; ++i) n += CountNodes(node.childNodes[i]);
  return n;
}

void Walk(tMapDatabase& db, tMapRenderer& r) {
  for (int16_t i = 0; i < db.drawCount[0]; ++i) {
    const tMapDrawEntry& entry = db.drawList[0][i];
    FUZZ_CHECK(entry.blockCount >= 0 && entry.blockCount <= kMostBlocksInView);
    for (int16_t b = 0; b < entry.blockCount; ++b) CountNodes(entry.blocks[b]);
  }
  for (int16_t i = 0; i < db.layerCount; ++i) {
    r.layerNumber = static_cast<int16_t>(db.layers[i].layer);
    r.DrawLayer();
  }
  r.DrawMapOutlines();
  r.queryMode = true;
  r.pass = 255;
  r.DrawLayerPass();
  r.queryMode = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  tInputSettings source;
  source.settings.detailLevel = in.Byte() % 4;
  const uint8_t options = in.Byte();
  source.settings.landShading = options & 1;
  const int32_t half = 128 << (in.Byte() % 20);
  const int32_t north = in.Int() >> 3, east = in.Int() >> 3;
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    FUZZ_CHECK(lib);
    lib->OpenStream(s, false, false, 0, {});
    s.SetVersion(lib->header.version);
    tMapDatabase db;
    if (lib->IsUsable() && db.libraries.Allocate(1) && db.enableFlags.Allocate(1) &&
        db.enableFlags[0].Allocate(lib->definitionCount)) {
      db.libraries[0] = lib;
      db.libraryCount = 1;
      for (int32_t d = 0; d < lib->definitionCount; ++d) {
        db.enableFlags[0][d] = static_cast<uint8_t>(d % 5 == 4 ? 0 : kEnableDrawn);
      }
      tLayerEntry table[kMostMergedLayers];
      int16_t layers = 0;
      for (int32_t m = 0; m < lib->mapIndex.Count(); ++m) {
        const tMapIndexEntry& e = lib->mapIndex[m];
        for (int32_t k = 0; k < e.layers.Count(); ++k) {
          tLayerEntry walked = e.layers[k];
          walked.passes = std::min(walked.passes, kMostWalkedPasses);
          MergeLayerEntry(table, layers, kMostMergedLayers, walked);
        }
      }
      if (layers > 0 && db.layers.Allocate(layers)) {
        for (int16_t i = 0; i < layers; ++i) db.layers[i] = table[i];
        db.layerCount = layers;
      }
    }
    tMapView view;
    view.Setup({north - half, east - half}, {north + half, east + half},
               {kScreenWidth, kScreenHeight}, static_cast<int16_t>(options & 2 ? 30 : 0),
               {north, east});
    tScreenCheck screen;
    tHeldFile files(s);
    for (int run = 0; run < 2; ++run) {
      tMapRenderer r(db, 0, view, screen);
      r.SetLibraryFiles(&files);
      r.SetSettingsSource(&source);
      r.PrepareView();
      Walk(db, r);
    }
    db.libraries.Reset();
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

namespace {

ky5::tBytes SeedKind(uint16_t type, uint16_t layer, uint8_t passes, int32_t version) {
  ky5::features::tDefinition d;
  d.type = type;
  d.major = "M";
  d.minor = "N";
  d.layer = layer;
  d.startLayer = layer;
  d.passes = passes;
  d.upper = 1 << 30;
  if (type == 1) d.prototype = ky5::features::tPoint{};
  if (type == 2) d.prototype = ky5::features::tLine{};
  if (type == 3) d.prototype = ky5::features::tArea{};
  const ky5::features::tEncoded e = ky5::features::EncodeDefinition(d, version);
  FUZZ_CHECK(e.Ok());
  return e.bytes;
}

// A 4 x 4 grid of 1000-unit blocks from (0, 0) with points in layer 10,
// lines and areas in layer 20, and a sub-grid in the first block.
ky5::tLibrary SeedLibrary(int32_t version) {
  ky5::tLibrary lib;
  lib.version = version;
  lib.name = "SEED";
  lib.corner1 = {0, 0};
  lib.corner2 = {4000, 4000};
  lib.definitions = {{"P", {SeedKind(1, 10, 2, version)}},
                     {"L", {SeedKind(2, 20, 1, version)}},
                     {"A", {SeedKind(3, 20, 1, version)}},
                     {"S", {SeedKind(4, 10, 1, version)}}};
  ky5::tMap m;
  m.corner1 = {0, 0};
  m.corner2 = {4000, 4000};
  m.outline = {{0, 0}, {0, 4000}, {4000, 4000}, {4000, 4000}, {0, 0}};
  m.scales[0] = {1 << 30, 1 << 30, 0, 0, {{10, 2}, {20, 1}}};
  ky5::tGrid sub;
  sub.width = sub.height = 500;
  sub.columns = sub.rows = 2;
  sub.blocks.assign(4, ky5::tBlock{{{0, {7}, nullptr}}});
  m.grid.width = m.grid.height = 1000;
  m.grid.columns = m.grid.rows = 4;
  m.grid.blocks.assign(
      16, ky5::tBlock{{{0, {1, 2}, nullptr}, {1, {3, 4, 5}, nullptr}, {2, {6, 7, 8, 9}, nullptr}}});
  m.grid.blocks[0].features.insert(m.grid.blocks[0].features.begin(),
                                   ky5::tFeature{3, {}, std::make_shared<ky5::tGrid>(sub)});
  m.grid.blocks[5].features.clear();
  lib.maps = {m};
  return lib;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto add = [&](const std::string& name, const ky5::tLibrary& lib, uint8_t options) {
    const ky5::tWritten written = ky5::WriteLibrary(lib);
    FUZZ_CHECK(written.Ok());
    // Detail Medium, zoomed to show the whole grid, centred on it.
    fuzz::tBytes seed{2, options, 4, 0x80, 0x3E, 0, 0, 0x80, 0x3E, 0, 0};
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back(name, seed);
  };
  const ky5::tLibrary plain = SeedLibrary(8);
  add("plain", plain, 0);
  add("plain_turned_shaded", plain, 3);
  add("version_2", SeedLibrary(2), 0);
  ky5::tLibrary noUnit = plain;
  noUnit.maps[0].unit = 0;
  add("unit_0", noUnit, 0);
  ky5::tLibrary inverted = plain;
  std::swap(inverted.maps[0].corner1, inverted.maps[0].corner2);
  add("map_extent_inverted", inverted, 0);
  ky5::tLibrary flat = plain;
  flat.maps[0].grid.width = 0;
  flat.maps[0].grid.height = -1000;
  add("block_size_not_positive", flat, 0);
  ky5::tLibrary wide = plain;
  wide.maps[0].grid.width = wide.maps[0].grid.height = 1;
  add("tiny_blocks", wide, 0);
}
