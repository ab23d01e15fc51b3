/*
 * Checks the map renderer stage by stage, on index entries filled by hand or on libraries written
 * and read back in memory. The stages hand data on through tMapDatabase: SelectMaps fills a slot's
 * draw list, ReadEntryBlocks gives an entry its blocks, ResetBlockCursors sets where reading
 * begins, and DrawLayer reads on from there and moves the cursors. A stage therefore needs the
 * results of those before it, so several fixtures build that state by hand, while the last one
 * lets PrepareView do it. What is drawn is seen through recorders that turn calls into lists to
 * compare.
 */
#include "map/map_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/ky5_stream.h"

namespace map {
namespace map_renderer_test {

// Records the canvas calls as text.
class tCallRecorder : public tMapDrawTarget {
 public:
  std::vector<std::string> calls;
  std::vector<std::vector<tPoint32>> paths;
  void SetColor(int slot, int logical) override {
    calls.push_back("color " + std::to_string(slot) + " " + std::to_string(logical));
  }
  void SelectImageList(int list) override { calls.push_back("list " + std::to_string(list)); }
  void DrawLine(int, int, int, int, int, bool, int) override { calls.push_back("line"); }
  void BeginPath() override { calls.push_back("begin"); }
  void ResetPath(int) override {
    calls.push_back("reset");
    paths.emplace_back();
  }
  // Adds to the path begun by the last ResetPath, so one must have come before: back() needs a
  // list that is not empty.
  void PathLineTo(int x, int y) override { paths.back().push_back({x, y}); }
  void ClosePath() override { calls.push_back("close"); }
  void FillPath() override { calls.push_back("fill"); }
};

// The view itself stands at 1 on this scale: an entry is drawable when 1 lies from drawLower to
// drawUpper and preferred when it lies from preferLower to preferUpper. So 0, 0.5, 2, 10 is both,
// and 2, 3, 4, 10 is neither.
struct tEntrySpec {
  uint8_t overlay;
  uint8_t source;
  tMercatorRect rect;
  // In multiples of the view's ground per pixel.
  float drawLower, preferLower, preferUpper, drawUpper;
};

class MapRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    view.Setup({0, 0}, {100000, 100000}, {100, 100}, 0, {50000, 50000});
    g = view.groundPerPixel;
  }

  // Builds a library straight from index entries, with no file behind it, and puts it at the end
  // of the list. Each entry gets unit 1 and the drawable flag; a test that wants otherwise changes
  // it afterwards through libs.
  void AddLibrary(const std::vector<tEntrySpec>& entries, bool extra = false,
                  tMercatorRect bounds = {{-1000000, -1000000}, {1000000, 1000000}}) {
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    lib->description.corner1 = bounds.first;
    lib->description.corner2 = bounds.second;
    lib->description.extraSectionOffset = extra ? 1000 : 0;
    lib->libraryNumber = static_cast<int16_t>(libs.size());
    if (!entries.empty()) {
      ASSERT_TRUE(lib->mapIndex.Allocate(static_cast<int32_t>(entries.size())));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      tMapIndexEntry& e = lib->mapIndex[static_cast<int32_t>(i)];
      const tEntrySpec& s = entries[i];
      e.flags = kMapDrawable;
      e.overlay = s.overlay;
      e.source = s.source;
      e.corner1 = s.rect.first;
      e.corner2 = s.rect.second;
      e.unit = 1;
      e.drawLower = s.drawLower * g;
      e.preferLower = s.preferLower * g;
      e.preferUpper = s.preferUpper * g;
      e.drawUpper = s.drawUpper * g;
    }
    libs.push_back(lib);
    // The array is made anew for the larger count; libs holds references too, so the earlier
    // libraries live through the Reset.
    db.libraries.Reset();
    ASSERT_TRUE(db.libraries.Allocate(static_cast<int32_t>(libs.size())));
    for (size_t i = 0; i < libs.size(); ++i) db.libraries[static_cast<int32_t>(i)] = libs[i];
    db.libraryCount = static_cast<int16_t>(libs.size());
  }

  std::vector<std::pair<int, int>> Chosen() {
    std::vector<std::pair<int, int>> out;
    for (int16_t i = 0; i < db.drawCount[0]; ++i) {
      out.emplace_back(db.drawList[0][i].library, db.drawList[0][i].mapIndex);
    }
    return out;
  }

  tMapDatabase db;
  tMapView view;
  float g = 0;
  std::vector<tKy5LibraryRef> libs;
  tCallRecorder rec;
};

// The view runs from 0 to 100000 both ways: kCovering reaches past it on all sides, kBeside starts
// at 300000 and misses it.
const tMercatorRect kCovering = {{-500000, -500000}, {500000, 500000}};
const tMercatorRect kBeside = {{300000, 300000}, {400000, 400000}};

using tPairs = std::vector<std::pair<int, int>>;

TEST_F(MapRenderer, TheBestMapsSourceAndTheOverlaysAreChosen) {
  AddLibrary({
      {0, 0, kCovering, 0, 0.5f, 2, 10},  // preferred here: picks source 0
      {0, 5, kCovering, 0, 2, 4, 10},     // drawable, another source
      {1, 9, kCovering, 0, 0, 0, 10},     // overlay
      {0, 0, kCovering, 2, 3, 4, 10},     // source 0, not drawable here
      {0, 0, kBeside, 0, 0.5f, 2, 10},    // not in view
  });
  // Drawable at 1 although its preferred range ends at 0.1: a map of the chosen source 0 is kept
  // even outside its preferred range.
  AddLibrary({{0, 0, kCovering, 0, 0, 0.1f, 10}});
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  EXPECT_EQ(Chosen(), (tPairs{{0, 0}, {0, 2}, {1, 0}}));
  EXPECT_FALSE(db.overzoom[0]);
  EXPECT_FALSE(db.extraSection[0]);
}

TEST_F(MapRenderer, ADrawableMapWithACoarserPreferredRangeSetsOverzoom) {
  AddLibrary({{0, 3, kCovering, 0, 2, 4, 10}, {0, 4, kCovering, 0, 5, 8, 10}});
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  // The first wins (nothing yet), the second's preferUpper is higher while
  // S is below it: no change.
  EXPECT_EQ(Chosen(), (tPairs{{0, 0}}));
  // The view at 1 is finer than the chosen map's preferred range, which starts at 2, so the map is
  // shown beyond its best scale. In the test above the range 0.5 to 2 held 1 and the flag stayed
  // false.
  EXPECT_TRUE(db.overzoom[0]);
}

TEST_F(MapRenderer, DetailOffDrawsOnlyLibrariesWithAnExtraSection) {
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}});
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}}, true);
  tMapRenderer r(db, 0, view, rec);
  r.settings.detailLevel = kDetailOff;
  r.SelectMaps();
  EXPECT_EQ(Chosen(), (tPairs{{1, 0}}));
  EXPECT_TRUE(db.extraSection[0]);
  r.settings.detailLevel = 2;
  db.extraSection[0] = false;
  // The same renderer selects again and gets both maps, not three: the list is rebuilt, not added
  // to.
  r.SelectMaps();
  EXPECT_EQ(Chosen(), (tPairs{{0, 0}, {1, 0}}));
}

TEST_F(MapRenderer, NoMapInViewLeavesAnEmptyListAndFiftyOneMapsKeepFifty) {
  AddLibrary({{0, 0, kBeside, 0, 0.5f, 2, 10}});
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  EXPECT_EQ(db.drawCount[0], 0);
  EXPECT_TRUE(db.drawList[0].IsEmpty());
  // 51 overlays, so the choice of a source plays no part and the limit alone decides: indexes 0 to
  // 49 stay, 50 is dropped.
  AddLibrary(std::vector<tEntrySpec>(51, {1, 0, kCovering, 0, 0, 0, 10}));
  r.SelectMaps();
  ASSERT_EQ(db.drawCount[0], 50);
  EXPECT_EQ(db.drawList[0][49].mapIndex, 49);
}

TEST_F(MapRenderer, CoveredBlocksOfALaterLibraryAreDroppedAndAnEmptiedMapRemoved) {
  AddLibrary({{0, 0, {{0, 0}, {50000, 50000}}, 0, 0.5f, 2, 10}});
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}});
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}});
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  ASSERT_EQ(db.drawCount[0], 3);
  // The blocks get dataStart 100, 200, 300 in turn, which tells afterwards which of them survived.
  auto give = [&](int entry, std::vector<tMercatorRect> rects) {
    tMapDrawEntry& d = db.drawList[0][entry];
    ASSERT_TRUE(d.blocks.Allocate(static_cast<int32_t>(rects.size())));
    d.blockCount = static_cast<int16_t>(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      d.blocks[static_cast<int32_t>(i)].rectangle = rects[i];
      d.blocks[static_cast<int32_t>(i)].dataStart = static_cast<int32_t>(100 * (i + 1));
    }
  };
  give(0, {{{0, 0}, {50000, 50000}}});
  // Inside library 0's map: the first and third block go.
  give(1, {{{10, 10}, {20, 20}}, {{60000, 0}, {70000, 10}}, {{30, 30}, {40, 40}}});
  // Library 2: inside library 1's covering map, every block goes.
  give(2, {{{60000, 0}, {70000, 10}}});
  // Entry 0 has no earlier library to hide it. Entry 1 keeps only its second block, at 60000,
  // outside the 0 to 50000 square. Entry 2 loses its one block and with it its place, so the count
  // falls from 3 to 2.
  r.RemoveCoveredBlocks();
  ASSERT_EQ(db.drawCount[0], 2);
  ASSERT_EQ(db.drawList[0][1].blockCount, 1);
  EXPECT_EQ(db.drawList[0][1].blocks[0].dataStart, 200);
  EXPECT_EQ(db.drawList[0][1].library, 1);
}

TEST_F(MapRenderer, CursorsStartAtTheDataOfEveryNode) {
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}});
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  tMapDrawEntry& d = db.drawList[0][0];
  ASSERT_TRUE(d.blocks.Allocate(1));
  d.blockCount = 1;
  tBlockNode& top = d.blocks[0];
  // Values as if left by an earlier walk: the reset must put readPosition at dataStart, here 40,
  // and set the saved position and the layer to -1, meaning none.
  top.dataStart = 40;
  top.savedPosition = 70;
  top.currentLayer = 3;
  ASSERT_TRUE(top.childNodes.Allocate(1));
  top.childCount = 1;
  top.childNodes[0].dataStart = 90;
  top.childNodes[0].readHeader = false;
  r.ResetBlockCursors();
  EXPECT_EQ(top.readPosition, 40);
  EXPECT_EQ(top.savedPosition, -1);
  EXPECT_EQ(top.currentLayer, -1);
  EXPECT_EQ(top.childNodes[0].readPosition, 90);
  EXPECT_TRUE(top.childNodes[0].readHeader);
}

TEST_F(MapRenderer, BaseMapsFillTheirAreaInTheLandColour) {
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}, {1, 0, kCovering, 0, 0, 0, 10}});
  for (bool shading : {false, true}) {
    rec = {};
    tMapRenderer r(db, 0, view, rec);
    r.settings.landShading = shading;
    r.SelectMaps();
    ASSERT_EQ(db.drawCount[0], 2);
    r.FillMapBackgrounds();
    // The base map surrounds the screen: the screen is filled; its copy a
    // world away is out of the margin; the overlay fills nothing.
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0], shading ? "color 5 49" : "color 5 48");
    EXPECT_EQ(rec.calls.back(), "fill");
    int fills = 0;
    for (const std::string& c : rec.calls) fills += c == "fill";
    EXPECT_EQ(fills, 1);
    // Two paths are begun: the one for the copy takes no point and is not filled; the other has
    // five points, the third being (99, 99), the far corner of the 100 x 100 view.
    ASSERT_EQ(rec.paths.size(), 2u);
    EXPECT_TRUE(rec.paths[0].empty());
    ASSERT_EQ(rec.paths[1].size(), 5u);
    EXPECT_EQ(rec.paths[1][2].x, 99);
    EXPECT_EQ(rec.paths[1][2].y, 99);
  }
}

TEST_F(MapRenderer, MapsWithoutAUnitOrExtentAreNotFilled) {
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}, {0, 0, {{10, 0}, {10, 100}}, 0, 0.5f, 2, 10}});
  // One map loses its unit, the other has the same first coordinate, 10, at both corners and so no
  // extent. The colour is set whether or not a map is filled, so it is the one call left.
  libs[0]->mapIndex[0].unit = 0;
  tMapRenderer r(db, 0, view, rec);
  r.SelectMaps();
  r.FillMapBackgrounds();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"color 5 48"}));
}

}  // namespace map_renderer_test
}  // namespace map

namespace map {
namespace map_renderer_grid_test {

namespace kf = ky5::features;

// Type 1 is a point and is given its prototype; type 4, used for sub-grids, is encoded without
// one.
ky5::tBytes GridKind(uint16_t type) {
  kf::tDefinition d;
  d.type = type;
  d.major = "M";
  d.minor = "N";
  d.layer = 10;
  if (type == 1) {
    kf::tPoint p;
    p.masks = {0, 0x2};
    d.prototype = p;
  }
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

class MapBlockGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKy5SharedSymbols();
    view.Setup({0, 0}, {100000, 100000}, {100, 100}, 0, {50000, 50000});
  }
  void TearDown() override { ResetKy5SharedSymbols(); }

  // One map whose grid is columns x rows blocks of size from origin
  // (-5000, -5000); every block holds one point, block 0 first a sub-grid
  // of 2 x 2 blocks of half the size.
  void Open(int16_t columns, int16_t rows, int32_t size) {
    ky5::tLibrary spec;
    spec.definitions = {{"P", {GridKind(1)}}, {"S", {GridKind(4)}}};
    ky5::tMap m;
    m.corner1 = {-5000, -5000};
    // Rows step along the first coordinate and columns along the second: 8 columns and 10 rows of
    // 20000 end at (195000, 155000).
    m.corner2 = {-5000 + rows * size, -5000 + columns * size};
    m.outline = {{1, 2}, {3, 4}};
    ky5::tGrid sub;
    sub.origin = {-5000, -5000};
    sub.width = sub.height = size / 2;
    sub.columns = sub.rows = 2;
    sub.blocks.assign(4, ky5::tBlock{{{0, {7}, nullptr}}});
    m.grid.origin = {-5000, -5000};
    m.grid.width = m.grid.height = size;
    m.grid.columns = columns;
    m.grid.rows = rows;
    m.grid.blocks.assign(static_cast<size_t>(columns * rows),
                         ky5::tBlock{{{0, {1, 2, 3}, nullptr}}});
    // Put in front, so block 0 has the sub-grid of definition 1 first and its point second; the
    // other blocks hold the point alone.
    m.grid.blocks[0].features.insert(m.grid.blocks[0].features.begin(),
                                     ky5::tFeature{1, {}, std::make_shared<ky5::tGrid>(sub)});
    spec.maps = {m};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    bytes = w.bytes;
    lib = tKy5LibraryRef(HeapNew<tKY5Library>());
    map_test::tFileBytes f(bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_TRUE(lib->IsUsable());
    ASSERT_TRUE(db.libraries.Allocate(1));
    db.libraries[0] = lib;
    db.libraryCount = 1;
    // SelectMaps is left out: the entry is made by hand, and its default fields have to name
    // library 0 and map 0.
    ASSERT_TRUE(db.drawList[0].Allocate(1));
    db.drawCount[0] = 1;
  }

  tMapDatabase db;
  tMapView view;
  ky5::tBytes bytes;
  tKy5LibraryRef lib;
  map_renderer_test::tCallRecorder rec;
};

TEST_F(MapBlockGrid, BlocksInViewAreKeptWithTheirDataAndSubBlocks) {
  Open(8, 10, 20000);
  tMapRenderer r(db, 0, view, rec);
  map_test::tFileBytes f(bytes, lib->header.version);
  tMapDrawEntry& entry = db.drawList[0][0];
  r.ReadEntryBlocks(*f, entry);
  // Columns and rows 0 .. 5 reach into the 100000-unit view.
  ASSERT_EQ(entry.blockCount, 36);
  // Blocks start at -5000 + 20000 k. k = 5 starts at 95000, inside the view, and ends at 115000; k
  // = 6 would start there, outside. So 6 x 6 = 36 blocks stay, and the last one ends at 115000
  // both ways.
  EXPECT_EQ(entry.blocks[0].rectangle.first.northing, -5000);
  EXPECT_EQ(entry.blocks[35].rectangle.second.easting, 115000);
  EXPECT_EQ(entry.blocks[35].rectangle.second.northing, 115000);
  // Each block's data starts with its directory: one point of definition 0.
  for (int32_t i : {1, 7, 35}) {
    const tBlockNode& b = entry.blocks[i];
    ASSERT_TRUE(Ky5Seek(*f, b.dataStart));
    int32_t n = -1, definition = -1;
    f->ReadVarUInt(n).ReadVarUInt(definition);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(definition, 0);
  }
  // Block 0 leads with the sub-grid: its four blocks all reach the view.
  EXPECT_EQ(entry.blocks[0].childCount, 4);
  EXPECT_EQ(entry.blocks[1].childCount, 0);
  r.ResetBlockCursors();
  EXPECT_EQ(entry.blocks[0].childNodes[3].readPosition, entry.blocks[0].childNodes[3].dataStart);
}

TEST_F(MapBlockGrid, TheLimitBoundsTheBlocksTakenAndARotatedViewUsesTheMarginWidth) {
  // 1000-unit blocks: (100 + 2) x (100 + 2) could be in view, 2500 at most.
  Open(120, 120, 1000);
  tMapRenderer r(db, 0, view, rec);
  map_test::tFileBytes f(bytes, lib->header.version);
  r.ReadEntryBlocks(*f, db.drawList[0][0]);
  EXPECT_EQ(db.drawList[0][0].blockCount, 2500);
  // A wide, low view turned by 45 degrees: the straight estimate,
  // (2 + 2) x (10 + 2) = 48 blocks of 10000 units, is short of the blocks
  // the turned view reaches; the margin width serves for both factors.
  tMapView turned;
  turned.Setup({0, 0}, {25000, 100000}, {200, 50}, 45, {12500, 50000});
  Open(20, 20, 10000);
  tMapRenderer t(db, 0, turned, rec);
  // The second Open has rewritten bytes, so a new stream is needed; f was made from the earlier
  // ones.
  map_test::tFileBytes g(bytes, lib->header.version);
  t.ReadEntryBlocks(*g, db.drawList[0][0]);
  EXPECT_GT(db.drawList[0][0].blockCount, 48);
  turned.Setup({0, 0}, {25000, 100000}, {200, 50}, 0, {12500, 50000});
  tMapRenderer straight(db, 0, turned, rec);
  map_test::tFileBytes h(bytes, lib->header.version);
  straight.ReadEntryBlocks(*h, db.drawList[0][0]);
  EXPECT_LE(db.drawList[0][0].blockCount, 48);
}

// Old files nest grids through their block directories, each one further
// on in the file: a chain of grids, each of one block whose directory names
// the next grid, is read down to the nesting bound.
TEST_F(MapBlockGrid, OldFilesNestGridsDownToTheBound) {
  Open(1, 1, 1000);  // for the library's definitions: 1 is a sub-block
  // Set after the library has been read, only so that the grids below are read in the old form;
  // the definitions stay as loaded.
  lib->header.version = 1;
  // The second length lies four past the bound, so there the reading has to stop early; the check
  // at the end expects the smaller of length and bound.
  for (int32_t chain : {5, kMostGridDepth + 4}) {
    ky5::tBytes b;
    // The old form of a small number: shifted left with the low bit set, so 4 becomes the byte 9.
    auto var = [&](uint8_t x) { b.push_back(static_cast<uint8_t>(x << 1 | 1)); };  // below 128
    auto i32 = [&](int32_t x) {
      for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
    };
    for (int32_t level = 0; level < chain; ++level) {
      const bool last = level == chain - 1;
      // From -50000 the one block of 200000 reaches to 150000 and covers the view, so no level is
      // dropped for lying outside it.
      i32(-50000);  // origin
      i32(-50000);
      i32(200000);  // block size
      i32(200000);
      b.insert(b.end(), {1, 0, 1, 0});  // 1 x 1
      var(1);                           // one block: offset 0, its length
      var(0);
      // The length counts the four directory bytes written below. The last grid's block has length
      // 0 and no directory, which ends the chain.
      var(last ? 0 : 4);
      if (last) continue;
      for (uint8_t v : {1, 1, 0, 0}) var(v);  // directory: a sub-block, the grid after it
    }
    map_test::tFileBytes f(b, 1);
    tMapRenderer r(db, 0, view, rec);
    int16_t childCount = 0;
    tKy5Array<tBlockNode> children;
    r.ReadBlockGrid(*f, *lib, childCount, children, true);
    int32_t grids = 0;
    // Each grid has one block, hence one node, so following the first child down counts the grids
    // that were read.
    for (tBlockNode* node = childCount > 0 ? &children[0] : nullptr; node;
         node = node->childCount > 0 ? &node->childNodes[0] : nullptr) {
      ++grids;
    }
    EXPECT_EQ(grids, std::min(chain, kMostGridDepth)) << chain;
  }
}

TEST(MapBlockGridBytes, DegenerateGridsKeepNothingAndStopAtTheirEnd) {
  // count is what the grid claims, pairs how many offset and length pairs are really in the bytes.
  // The third case claims 10000 and has 3; the fourth has all 50 but only one cell to put them in.
  struct tCase {
    const char* what;
    int32_t width, height;
    int16_t columns, rows;
    int32_t count;
    int pairs;
  } cases[] = {
      {"zero width", 0, 100, 2, 2, 4, 4},
      {"negative height", 100, -100, 2, 2, 4, 4},
      {"count past the file", 100, 100, 100, 100, 10000, 3},
      {"count beyond the cells", 100, 100, 1, 1, 50, 50},
  };
  tMapView v;
  v.Setup({0, 0}, {1000, 1000}, {100, 100}, 0, {500, 500});
  tMapDatabase db;
  map_renderer_test::tCallRecorder rec;
  tKY5Library lib;
  lib.header.version = 8;
  for (const tCase& c : cases) {
    ky5::tBytes b;
    auto i32 = [&](int32_t x) {
      for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
    };
    auto var = [&](int32_t x) {  // values below 128 only
      b.push_back(static_cast<uint8_t>(x < 128 ? x : 127));
    };
    i32(0);
    i32(0);
    i32(c.width);
    i32(c.height);
    b.push_back(static_cast<uint8_t>(c.columns));
    b.push_back(static_cast<uint8_t>(c.columns >> 8));
    b.push_back(static_cast<uint8_t>(c.rows));
    b.push_back(static_cast<uint8_t>(c.rows >> 8));
    if (c.count < 128) {
      var(c.count);
    } else {
      // Two bytes, high part first with the top bit set: 10000 is 0x2710, so A7 and then 10.
      b.push_back(static_cast<uint8_t>(0x80 | (c.count >> 8)));
      b.push_back(static_cast<uint8_t>(c.count & 0xFF));
    }
    for (int p = 0; p < c.pairs; ++p) {
      var(0);
      var(0);
    }
    map_test::tFileBytes f(b, 8);
    tMapRenderer r(db, 0, v, rec);
    int16_t childCount = -1;
    tKy5Array<tBlockNode> children;
    r.ReadBlockGrid(*f, lib, childCount, children, true);
    // The file stream reads zeros past its end: records that run past it
    // are not taken as blocks.
    if (c.width <= 0 || c.height <= 0 || c.pairs < c.count) {
      EXPECT_EQ(childCount, 0) << c.what;
    } else {
      EXPECT_LE(childCount, c.columns * c.rows) << c.what;
    }
  }
}

}  // namespace map_renderer_grid_test
}  // namespace map

namespace map {
namespace map_renderer_layer_test {

namespace kf = ky5::features;

// The type chooses the prototype: 1 point, 2 line, 3 area. upper is the scale limit, which the
// fixtures set very high to have a kind drawn, or to 1 to have it skipped in their view.
ky5::tBytes LayerKind(uint16_t type, uint16_t layer, uint8_t passes, int32_t upper) {
  kf::tDefinition d;
  d.type = type;
  d.major = "M";
  d.minor = "N";
  d.layer = layer;
  d.startLayer = layer;
  d.passes = passes;
  d.upper = upper;
  if (type == 1) d.prototype = kf::tPoint{};
  if (type == 2) d.prototype = kf::tLine{};
  if (type == 3) d.prototype = kf::tArea{};
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

class tMemoryFiles : public tMapLibraryFiles {
 public:
  explicit tMemoryFiles(const ky5::tBytes& bytes) : bytes_(bytes) {}
  // One stream at a time: a second Open replaces the file, and the returned pointer is valid until
  // then or until Close. opens lets a test count how often the walk went to the file.
  tStream* Open(const tKY5Library& library) override {
    ++opens;
    file_ = std::make_unique<map_test::tFileBytes>(bytes_, library.header.version);
    return &**file_;
  }
  void Close(tStream*) override { file_.reset(); }
  int opens = 0;

 private:
  ky5::tBytes bytes_;
  std::unique_ptr<map_test::tFileBytes> file_;
};

class tFeatureLog : public tMapFeatureDrawing {
 public:
  std::vector<std::string> calls;
  bool openPath = false;
  // Makes lines such as P0 L10 p1 n3: a point of definition 0, layer 10, pass 1, with 3 bytes of
  // data. The byte count is the range from start to end, which shows that the walk handed over the
  // right piece.
  void Log(char kind, tMapRenderer& r, int32_t definition, int64_t start, int64_t end) {
    calls.push_back(std::string(1, kind) + std::to_string(definition) + " L" +
                    std::to_string(r.layerNumber) + " p" + std::to_string(r.pass) +
                    (r.secondSweep ? " second" : "") + " n" + std::to_string(end - start));
  }
  void DrawPoints(tMapRenderer& r, tStream&, const tFeatureDefinition&, int32_t d, int64_t s,
                  int64_t e) override {
    Log('P', r, d, s, e);
  }
  void DrawLines(tMapRenderer& r, tStream&, const tFeatureDefinition&, int32_t d, int64_t s,
                 int64_t e) override {
    Log('L', r, d, s, e);
  }
  void DrawAreas(tMapRenderer& r, tStream&, const tFeatureDefinition&, int32_t d, int64_t s,
                 int64_t e) override {
    Log('A', r, d, s, e);
    // Imitates an area drawing that leaves its path open, which is what makes the renderer fill
    // and sweep again. A path already open stays open.
    r.pathOpen = r.pathOpen || openPath;
  }
  void DrawCollectedPoints(tMapRenderer& r) override {
    calls.push_back("collected p" + std::to_string(r.pass));
  }
};

using tCalls = std::vector<std::string>;

class MapLayerWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKy5SharedSymbols();
    view.Setup({0, 0}, {100000, 100000}, {100, 100}, 0, {50000, 50000});
    ky5::tLibrary spec;
    const int32_t high = 1 << 30;
    spec.definitions = {{"P10", {LayerKind(1, 10, 2, high)}},
                        {"A20", {LayerKind(3, 20, 1, high)}},
                        {"L20", {LayerKind(2, 20, 1, high)}},
                        {"TINY", {LayerKind(2, 20, 1, 1)}}};  // scale limit below the view's
    ky5::tMap m;
    m.corner1 = {-5000, -5000};
    m.corner2 = {195000, 195000};
    m.outline = {{1, 2}, {3, 4}};
    m.scales[0].layers = {{10, 2}, {20, 1}};
    m.grid.origin = {-5000, -5000};
    m.grid.width = m.grid.height = 200000;
    // The features have 3, 2, 1 and 4 bytes, so the n in a log line alone tells them apart: n4
    // would be the tiny kind, which no test expects.
    m.grid.blocks = {ky5::tBlock{{{0, {1, 2, 3}, nullptr},
                                  {1, {4, 5}, nullptr},
                                  {2, {6}, nullptr},
                                  {3, {7, 8, 9, 10}, nullptr}}}};
    spec.maps = {m};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    files = std::make_unique<tMemoryFiles>(w.bytes);
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    map_test::tFileBytes f(w.bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_TRUE(lib->IsUsable());
    ASSERT_TRUE(db.libraries.Allocate(1));
    db.libraries[0] = lib;
    db.libraryCount = 1;
    ASSERT_TRUE(db.enableFlags.Allocate(1));
    ASSERT_TRUE(db.enableFlags[0].Allocate(4));
    for (int32_t i = 0; i < 4; ++i) db.enableFlags[0][i] = kEnableDrawn;
    ASSERT_TRUE(db.layers.Allocate(2));
    db.layers[0] = {10, 2};
    db.layers[1] = {20, 1};
    db.layerCount = 2;
    ASSERT_TRUE(db.drawList[0].Allocate(1));
    db.drawCount[0] = 1;
    renderer = std::make_unique<tMapRenderer>(db, 0, view, rec);
    renderer->SetLibraryFiles(files.get());
    renderer->SetFeatureDrawing(&log);
    map_test::tFileBytes g(w.bytes, lib->header.version);
    renderer->ReadEntryBlocks(*g, db.drawList[0][0]);
    ASSERT_EQ(db.drawList[0][0].blockCount, 1);
    // The cursors must be set before the first DrawLayer, which reads from where they stand.
    renderer->ResetBlockCursors();
  }
  void TearDown() override { ResetKy5SharedSymbols(); }

  // Only the log is emptied; the cursors stay in db, so the order in which a test calls this for
  // its layers is part of the test.
  tCalls Layer(int16_t layer) {
    log.calls.clear();
    renderer->layerNumber = layer;
    renderer->DrawLayer();
    return log.calls;
  }

  tMapDatabase db;
  tMapView view;
  map_renderer_test::tCallRecorder rec;
  tFeatureLog log;
  std::unique_ptr<tMemoryFiles> files;
  std::unique_ptr<tMapRenderer> renderer;
};

TEST_F(MapLayerWalk, LayersResumeAtTheCursorAndARepeatedLayerReadsAgain) {
  EXPECT_EQ(Layer(10), (tCalls{"P0 L10 p0 n3", "P0 L10 p1 n3", "collected p255"}));
  const tBlockNode& block = db.drawList[0][0].blocks[0];
  // Looking for the end of layer 10, the walk has met the header of the area in layer 20. It is
  // remembered with its layer, so layer 20 can start there, while layer 10 can still be read again
  // from its own start.
  EXPECT_NE(block.savedPosition, -1);
  EXPECT_EQ(block.savedLayer, 20);
  EXPECT_EQ(Layer(10), (tCalls{"P0 L10 p0 n3", "P0 L10 p1 n3", "collected p255"}));
  // Layer 20 starts at the saved header: no point; the tiny-scale line is
  // not drawn.
  EXPECT_EQ(Layer(20), (tCalls{"A1 L20 p0 n2", "L2 L20 p0 n1", "collected p255"}));
  EXPECT_EQ(block.currentLayer, 20);
  EXPECT_EQ(Layer(20), (tCalls{"A1 L20 p0 n2", "L2 L20 p0 n1", "collected p255"}));
  // A layer below the cursor's is past.
  EXPECT_EQ(Layer(10), (tCalls{"collected p255"}));
}

TEST_F(MapLayerWalk, AnOpenFillPathIsFilledAndTheAreasSweptAgain) {
  log.openPath = true;
  // Brings the cursor up to layer 20; no area lies in layer 10. Its canvas calls are then cleared
  // so that only those of layer 20 are compared.
  Layer(10);
  rec.calls.clear();
  EXPECT_EQ(Layer(20),
            (tCalls{"A1 L20 p0 n2", "L2 L20 p0 n1", "A1 L20 p0 second n2", "collected p255"}));
  // The second sweep opens the path again in this log, yet one fill is all that is expected: a
  // sweep must not start another.
  EXPECT_EQ(rec.calls, (tCalls{"list 7", "fill", "list 7"}));
}

TEST_F(MapLayerWalk, DisabledFeaturesAndLayersNotInTheTableDrawNothing) {
  // Layer 10 is still in the table, so both passes open the file and the collected points follow.
  // Layer 15 is not, so it ends before any of that.
  db.enableFlags[0][0] = 0;
  EXPECT_EQ(Layer(10), (tCalls{"collected p255"}));
  EXPECT_EQ(Layer(15), tCalls{});
  EXPECT_EQ(files->opens, 2);  // the two passes of layer 10
}

TEST_F(MapLayerWalk, ABlockRunningPastTheFilesEndStopsThere) {
  // The file stream reads zeros past the end without moving on.
  tBlockNode& block = db.drawList[0][0].blocks[0];
  // The block's end now lies far past the file, so the end of the stream has to stop the walk. The
  // real features still come first, which is why the first call is the point with its 3 bytes.
  block.dataEnd = INT32_MAX;
  renderer->ResetBlockCursors();
  const tCalls layer10 = Layer(10);
  ASSERT_GE(layer10.size(), 3u);
  EXPECT_EQ(layer10[0], "P0 L10 p0 n3");
  EXPECT_EQ(layer10.back(), "collected p255");
  // The query mode goes through the same block by a direct call; there is no result to compare,
  // the test is that it comes back.
  renderer->queryMode = true;
  renderer->pass = 255;
  renderer->DrawLayerPass();
}

TEST_F(MapLayerWalk, LandShadingSwapsColoursSevenAndFifteen) {
  renderer->settings.landShading = 1;
  Layer(10);
  EXPECT_EQ(renderer->colourMap[7], 15);
  EXPECT_EQ(renderer->colourMap[15], 7);
  EXPECT_EQ(renderer->colourMap[6], 6);
}

}  // namespace map_renderer_layer_test
}  // namespace map

namespace map {
namespace map_renderer_test {

TEST_F(MapRenderer, OutlinesDrawEachPairAndADoubledPointLiftsThePen) {
  AddLibrary({{0, 0, kCovering, 0, 0.5f, 2, 10}, {0, 2, kCovering, 0, 0.5f, 2, 10}});
  const tMercatorPos ring[] = {{10000, 10000}, {10000, 90000}, {90000, 90000}, {90000, 90000},
                               {90000, 10000}, {50000, 10000}, {50000, 50000}};
  for (int32_t k : {0, 1}) {
    ASSERT_TRUE(libs[0]->mapIndex[k].outline.Allocate(7));
    for (int32_t i = 0; i < 7; ++i) libs[0]->mapIndex[k].outline[i] = ring[i];
  }
  // No SelectMaps here: the outlines come from the library's map index, not from the draw list,
  // which is still empty.
  tMapRenderer r(db, 0, view, rec);
  r.DrawMapOutlines();
  // Pairs 0-1, 1-2 draw; 2-3 (doubled) and 3-4 do not; 4-5, 5-6 draw. The
  // map of source 2 draws nothing.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"color 0 69", "line", "line", "line", "line"}));
  // Detail 0 with outlines on, then detail 2 with outlines off: either setting alone is enough to
  // stop the drawing, the colour call included.
  for (int32_t detail : {0, 2}) {
    rec = {};
    r.settings.detailLevel = detail;
    r.settings.outlines = detail == 2 ? 0 : 1;
    r.DrawMapOutlines();
    EXPECT_TRUE(rec.calls.empty());
  }
}

}  // namespace map_renderer_test
}  // namespace map

namespace map {
namespace map_renderer_view_test {

using map_renderer_layer_test::LayerKind;
using map_renderer_layer_test::tCalls;
using map_renderer_layer_test::tFeatureLog;
using map_renderer_layer_test::tMemoryFiles;

// Settings records without a store: each slot's map settings and the units,
// with the loads counted.
class tSlotSettings : public tMapSettingsSource {
 public:
  tMapSettings perSlot[kMapSlotCount];
  tUnitsSettings units;
  std::vector<int> mapLoads;
  int unitLoads = 0;
  void LoadMap(int16_t slot, tMapSettings& s) override {
    mapLoads.push_back(slot);
    s = perSlot[slot];
  }
  void LoadUnits(tUnitsSettings& u) override {
    ++unitLoads;
    u = units;
  }
};

// The chart drawing as seen by the renderer.
class tChartLog : public tMapDatabasePorts {
 public:
  bool covers = false;
  int asked = 0;
  std::vector<int32_t> passes;
  bool ModelMapFlag() override { return false; }
  bool ChartCoversView(tMapRenderer&) override {
    ++asked;
    return covers;
  }
  void RunChartPass(tMapRenderer&, int32_t pass) override { passes.push_back(pass); }
};

class tItemLog : public tFeatureLog {
 public:
  std::vector<const void*> items;
  void DrawItem(tMapRenderer&, int16_t x, int16_t y, const tHandle& item, tImageHalo) override {
    // Positions are not the subject here: x and y must come as 0, and the item's address is kept
    // to tell the objects apart.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    items.push_back(item.Get());
  }
};

// One writer-made library with one map of one block over the view, at
// every scale; points in layer 10, an area and a line in layer 20.
class MapPrepareView : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKy5SharedSymbols();
    view.Setup({0, 0}, {100000, 100000}, {100, 100}, 0, {50000, 50000});
    const int32_t high = 1 << 30;
    ky5::tLibrary spec;
    // Unlike the fixture of the layer walk this one makes no draw list: PrepareView has to find
    // the map, so the library needs its own corners and the map its scale limits.
    spec.corner1 = {-5000, -5000};
    spec.corner2 = {195000, 195000};
    spec.definitions = {{"P10", {LayerKind(1, 10, 2, high)}},
                        {"A20", {LayerKind(3, 20, 1, high)}},
                        {"L20", {LayerKind(2, 20, 1, high)}}};
    ky5::tMap m;
    m.corner1 = {-5000, -5000};
    m.corner2 = {195000, 195000};
    m.outline = {{1, 2}, {3, 4}};
    m.scales[0] = {high, high, 0, 0, {{10, 2}, {20, 1}}};
    m.grid.origin = {-5000, -5000};
    m.grid.width = m.grid.height = 200000;
    m.grid.blocks = {
        ky5::tBlock{{{0, {1, 2, 3}, nullptr}, {1, {4, 5}, nullptr}, {2, {6}, nullptr}}}};
    spec.maps = {m};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    files = std::make_unique<tMemoryFiles>(w.bytes);
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    map_test::tFileBytes f(w.bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_TRUE(lib->IsUsable());
    ASSERT_TRUE(db.libraries.Allocate(1));
    db.libraries[0] = lib;
    db.libraryCount = 1;
    ASSERT_TRUE(db.enableFlags.Allocate(1));
    ASSERT_TRUE(db.enableFlags[0].Allocate(3));
    for (int32_t i = 0; i < 3; ++i) db.enableFlags[0][i] = kEnableDrawn;
    ASSERT_TRUE(db.layers.Allocate(2));
    db.layers[0] = {10, 2};
    db.layers[1] = {20, 1};
    db.layerCount = 2;
    db.SetPorts(&chart);
  }
  void TearDown() override {
    // chart is declared after db and so destroyed before it; the port is taken out first, so db
    // keeps no pointer to it.
    db.SetPorts(nullptr);
    ResetKy5SharedSymbols();
  }

  // A draw job's renderer on the slot.
  std::unique_ptr<tMapRenderer> Job(int16_t slot) {
    // A new renderer has nothing of the earlier jobs; settings, draw list and cursors reach it
    // through db and the slot.
    auto r = std::make_unique<tMapRenderer>(db, slot, view, rec);
    r->SetLibraryFiles(files.get());
    r->SetSettingsSource(&store);
    r->SetFeatureDrawing(&log);
    return r;
  }

  tMapDatabase db;
  tMapView view;
  map_renderer_test::tCallRecorder rec;
  tItemLog log;
  tSlotSettings store;
  tChartLog chart;
  std::unique_ptr<tMemoryFiles> files;
};

TEST_F(MapPrepareView, LayerZeroChoosesMapsAndBlocksAndLaterJobsDrawWithTheSlotsSettings) {
  // Only slot 1 has shading on, so a 49 in the colour call shows that its settings were used, not
  // those of entry 0, which was loaded as well.
  store.perSlot[1].landShading = 1;
  // Set to true beforehand, so the checks below see that PrepareView clears them.
  db.overzoom[1] = db.extraSection[1] = db.chartTakesOver[1] = true;
  Job(1)->PrepareView();
  // The slot's own entry, then entry 0 for the covered-block rule.
  EXPECT_EQ(store.mapLoads, (std::vector<int>{1, 0}));
  EXPECT_EQ(chart.asked, 0);
  EXPECT_FALSE(db.overzoom[1]);
  EXPECT_FALSE(db.extraSection[1]);
  EXPECT_FALSE(db.chartTakesOver[1]);
  EXPECT_TRUE(db.prepared[1]);
  EXPECT_EQ(db.slotSettings[1].landShading, 1);
  ASSERT_EQ(db.drawCount[1], 1);
  ASSERT_EQ(db.drawList[1][0].blockCount, 1);
  const tBlockNode& block = db.drawList[1][0].blocks[0];
  EXPECT_EQ(block.readPosition, block.dataStart);
  EXPECT_EQ(block.currentLayer, -1);
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(rec.calls.front(), "color 5 49");
  EXPECT_EQ(rec.calls.back(), "fill");

  // The jobs of the following layers load nothing and resume the cursors.
  auto job = Job(1);
  EXPECT_EQ(job->settings.landShading, 1);
  job->layerNumber = 10;
  job->DrawLayer();
  job->layerNumber = 20;
  job->DrawLayer();
  EXPECT_EQ(log.calls, (tCalls{"P0 L10 p0 n3", "P0 L10 p1 n3", "collected p255", "A1 L20 p0 n2",
                               "L2 L20 p0 n1", "collected p255"}));
  EXPECT_EQ(job->colourMap[7], 15);
  EXPECT_EQ(store.mapLoads.size(), 2u);
}

TEST_F(MapPrepareView, ACoveringChartTakesOverFromTheMaps) {
  // The chart takes over only when chartChoice is 4, detail is not Off and the chart covers the
  // view. The first two are settled before it is asked, so asked stays 0 in the second and third
  // case.
  struct tCase {
    int32_t chartChoice, detail;
    bool covers;
    int asked;
    bool takesOver;
  } cases[] = {
      {4, 2, true, 1, true},
      {4, 0, true, 0, false},  // detail Off never asks
      {3, 2, true, 0, false},
      {4, 2, false, 1, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chartChoice << " " << c.detail << " " << c.covers);
    store.perSlot[0].chartChoice = c.chartChoice;
    store.perSlot[0].detailLevel = c.detail;
    chart.covers = c.covers;
    chart.asked = 0;
    chart.passes.clear();
    rec = {};
    // Set to the opposite of what is expected, so PrepareView has to write the flag in either
    // case.
    db.chartTakesOver[0] = !c.takesOver;
    auto r = Job(0);
    r->PrepareView();
    EXPECT_EQ(chart.asked, c.asked);
    EXPECT_EQ(db.chartTakesOver[0], c.takesOver);
    // Taken over: no map, no background. Detail Off keeps only libraries
    // with an extra section, which this one lacks.
    const bool maps = !c.takesOver && c.detail != 0;
    EXPECT_EQ(db.drawCount[0], maps ? 1 : 0);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "fill"), maps ? 1 : 0);
    for (int32_t pass : {kChartFirstBasePass, kChartSecondBasePass, kChartPass398, kChartPass900,
                         kChartPass902, kChartObjectPass}) {
      r->RunChartPass(pass);
    }
    std::vector<int32_t> expected;
    // The first five passes reach the port as 0 to 4, and only after a takeover. The object pass
    // depends on chartChoice alone: the second and fourth case get just that one, the third gets
    // none.
    if (c.takesOver) expected = {0, 1, 2, 3, 4};
    if (c.chartChoice == 4) expected.push_back(kChartObjectPass);
    EXPECT_EQ(chart.passes, expected);
  }
}

TEST_F(MapPrepareView, ShownItemsInTheMarginAreCollectedAndDrawnUnlessTheChartTakesOver) {
  const tViewRect& m = view.marginRect;
  auto place = [&](int32_t north, int32_t east) {
    auto* item = HeapNew<tPlaceItem>();
    item->north = view.origin.northing + north;
    item->east = view.origin.easting + east;
    return item;
  };
  // The limits belong to the margin: northMax is kept, northMax + 1 is not. With the line item,
  // which has no position, three of the six fall out and numbers 0, 1 and 5 stay.
  tMapItem* made[] = {place(0, 0),
                      place(m.northMax, m.eastMin),  // on the margin: kept
                      place(m.northMax + 1, 0),      // beyond it
                      place(0, m.eastMax + 1),
                      HeapNew<tLineItem>(),  // no position
                      place(m.northMin, m.eastMax)};
  tHandleArray items;
  ASSERT_TRUE(items.Allocate(6));
  for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(items[i].Reset(made[i]), 0);
  db.SetShownItems(6, items);
  auto r = Job(0);
  r->CollectVisibleItems();
  ASSERT_EQ(r->visibleCount, 3);
  r->DrawShownItems();
  EXPECT_EQ(log.items, (std::vector<const void*>{made[0], made[1], made[5]}));
  log.items.clear();
  // Set after collecting: the three items are still in the renderer's list, but the flag alone
  // keeps them from being drawn.
  db.chartTakesOver[0] = true;
  r->DrawShownItems();
  EXPECT_TRUE(log.items.empty());
  db.SetShownItems(0, {});
  r->CollectVisibleItems();
  EXPECT_EQ(r->visibleCount, 0);
}

TEST_F(MapPrepareView, UnitsAreLoadedOnceOnFirstUse) {
  store.units.distance = 2;
  auto r = Job(0);
  EXPECT_EQ(store.unitLoads, 0);
  EXPECT_EQ(r->Units().distance, 2);
  // The store changes after the first use, but the renderer keeps the loaded copy until LoadUnits
  // is called.
  store.units.distance = 1;
  EXPECT_EQ(r->Units().distance, 2);
  EXPECT_EQ(store.unitLoads, 1);
  r->LoadUnits();
  EXPECT_EQ(r->Units().distance, 1);
}

}  // namespace map_renderer_view_test
}  // namespace map
