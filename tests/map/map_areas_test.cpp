#include "map/map_areas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"

namespace map {
namespace map_areas_test {

namespace kf = ky5::features;

// Records the fills, paths and lines.
class tAreaRecorder : public tMapDrawTarget {
 public:
  std::vector<std::string> calls;
  std::vector<std::vector<tPoint32>> paths;
  std::vector<std::string> lines;
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) override {
    lines.push_back(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " k" + std::to_string(style) + (clip ? " clip" : "") +
                    (extra ? " extra" : ""));
  }
  void BeginPath() override { calls.push_back("begin"); }
  void ResetPath(int mode) override {
    calls.push_back("reset " + std::to_string(mode));
    paths.emplace_back();
  }
  void PathLineTo(int x, int y) override { paths.back().push_back({x, y}); }
  void ClosePath() override { calls.push_back("close"); }
  void FillPath() override { calls.push_back("fill"); }
  void SetColorValue(int slot, int value) override {
    calls.push_back("value " + std::to_string(slot) + " " + std::to_string(value));
  }
  void SelectFillPattern(int image) override {
    calls.push_back("pattern " + std::to_string(image));
  }
};

using tCalls = std::vector<std::string>;
using tRing = std::vector<ky5::tPos>;  // the first absolute, then deltas

// The view: 100 x 100 pixels of 1024 world units; the map's unit is a
// quarter pixel.
constexpr int32_t kExtent = 99 * 1024;
constexpr uint16_t kUnit = 256;

struct tAreaLook {
  uint8_t fill = 255;
  int32_t pattern = -1;
  uint16_t borderWidth = 0;
  uint8_t shapeByte = 0;
  int32_t shapeScale = 0;
  uint16_t ringUnit = kUnit;
};

// A pen that draws a border of width w as line kind w, and none of width 0.
bool WidthPen(tMapRenderer&, const tLineStyle& style, int32_t& kind) {
  kind = style.width;
  return style.width != 0;
}

class MapAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    view.Setup({0, 0}, {kExtent, kExtent}, {100, 100}, 0, {kExtent / 2, kExtent / 2});
    r = std::make_unique<tMapRenderer>(db, 0, view, rec);
    ASSERT_TRUE(r->transform.Set(r->view, kExtent, kUnit));
    r->borderPen = WidthPen;
  }

  static kf::tArea Prototype(const tAreaLook& look) {
    kf::tArea a;
    a.masks = {0x4 | 0x80, 0x2 | 0x4};
    kf::tStyle<kf::tAreaStyle> e;
    e.masks = {0xF, 0xF};
    e.upper = 1 << 30;
    e.lower = 0;
    e.level = 255;
    e.style.masks = {0x3 | (look.pattern >= 0 ? 0x4 : 0) | (look.shapeScale ? 0x8 : 0), 0};
    e.style.masks.present = e.style.masks.instance;
    e.style.fill = look.fill;
    e.style.pattern = look.pattern;
    e.style.shapeScale = look.shapeScale;
    e.style.border.masks = {0x13, 0x13};
    e.style.border.width = look.borderWidth;
    e.style.border.colour = 4;
    a.styles = {e};
    a.ringRecord.masks = {0x1, 0x10 | (look.shapeByte ? 0x40 : 0)};
    a.ringRecord.unit = look.ringUnit;
    a.ringRecord.shapeByte = look.shapeByte;
    a.link.masks = {0x1, 0x1};
    return a;
  }

  static kf::tDefinition Definition(const kf::tArea& proto) {
    kf::tDefinition d;
    d.type = 3;
    d.major = "A";
    d.minor = "B";
    d.layer = d.startLayer = 20;
    d.upper = 1 << 30;
    d.prototype = proto;
    return d;
  }

  // The instance records of areas of the prototype, each a list of rings;
  // link kinds per area (0 none).
  static ky5::tBytes Instances(const kf::tArea& proto, const std::vector<std::vector<tRing>>& areas,
                               const std::vector<uint8_t>& links = {}) {
    ky5::tBytes bytes;
    for (size_t i = 0; i < areas.size(); ++i) {
      kf::tArea inst = proto;
      inst.link.kind = i < links.size() ? links[i] : 0;
      for (const tRing& ring : areas[i]) {
        kf::tShape shape;
        for (const ky5::tPos& p : ring) {
          kf::tVertex v;
          v.position = p;
          shape.push_back(v);
        }
        inst.rings.push_back(shape);
      }
      const kf::tEncoded e = kf::EncodeAreaInstance(proto, inst);
      EXPECT_TRUE(e.Ok()) << e.error;
      bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    }
    return bytes;
  }

  // One feature header of areas of the look.
  void Draw(int32_t definition, const tAreaLook& look, const std::vector<std::vector<tRing>>& areas,
            const std::vector<uint8_t>& links = {}) {
    const kf::tArea proto = Prototype(look);
    const kf::tEncoded encoded = kf::EncodeDefinition(Definition(proto), 8);
    ASSERT_TRUE(encoded.Ok()) << encoded.error;
    map_test::tFileBytes df(encoded.bytes, 8);
    tFeatureDefinition def;
    ASSERT_TRUE(ReadFeatureDefinitionItem(*df, def, static_cast<int64_t>(encoded.bytes.size())));
    ky5::tBytes bytes(3, 0xEE);  // what lies before the feature data
    const ky5::tBytes data = Instances(proto, areas, links);
    bytes.insert(bytes.end(), data.begin(), data.end());
    map_test::tFileBytes f(bytes, 8);
    DrawAreaFeatures(*r, *f, def, definition, 3, static_cast<int64_t>(bytes.size()));
  }

  tMapDatabase db;
  tMapView view;
  tAreaRecorder rec;
  std::unique_ptr<tMapRenderer> r;
};

// The map position of pixel (x, y).
ky5::tPos At(int32_t x, int32_t y) {
  return {(kExtent - 1024 * y) / kUnit, 4 * x};
}

// A square of side s pixels with its top-left corner at pixel (x, y).
tRing Square(int32_t x, int32_t y, int32_t s) {
  const int32_t u = 4 * s;
  return {At(x, y), {0, u}, {-u, 0}, {0, -u}, {u, 0}};
}

int Count(const tCalls& calls, const std::string& what) {
  int n = 0;
  for (const std::string& c : calls) n += c == what;
  return n;
}

TEST_F(MapAreas, LakesOfOneLookShareAPathAndAParkBetweenClosesIt) {
  const tAreaLook lake{7}, park{3};
  r->colourMap[7] = 15;  // land shading's exchange
  Draw(0, lake, {{Square(10, 10, 20)}, {Square(40, 10, 20)}});
  Draw(0, lake, {{Square(10, 50, 20)}});
  EXPECT_EQ(Count(rec.calls, "begin"), 1);
  EXPECT_EQ(Count(rec.calls, "fill"), 0);
  EXPECT_EQ(rec.paths.size(), 3u);
  Draw(1, park, {{Square(70, 70, 10)}});
  Draw(0, lake, {{Square(70, 10, 10)}});
  EXPECT_EQ(rec.calls,
            (tCalls{"begin", "value 5 15", "reset 0", "close", "reset 0", "close", "value 5 15",
                    "reset 0", "close", "fill", "begin", "value 5 3", "reset 0", "close", "fill",
                    "begin", "value 5 15", "reset 0", "close"}));
  EXPECT_TRUE(r->pathOpen);
  EXPECT_EQ(r->pathDefinition, 0);
  EXPECT_EQ(r->pathColour, 15);
  // The square's corners, closed at the first.
  EXPECT_EQ(rec.paths[0].size(), 5u);
  EXPECT_EQ(rec.paths[0][0].x, 10);
  EXPECT_EQ(rec.paths[0][0].y, 10);
  EXPECT_EQ(rec.paths[0][2].x, 30);
  EXPECT_EQ(rec.paths[0][2].y, 30);
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(MapAreas, APatternFillsInPolygonModeOne) {
  Draw(0, {255, 40}, {{Square(10, 10, 20)}});
  // No library: the pattern number as it stands.
  EXPECT_EQ(rec.calls, (tCalls{"begin", "value 5 255", "pattern 40", "reset 1", "close"}));
}

TEST_F(MapAreas, BordersWaitForTheSecondSweepWhileAFillPathIsOpen) {
  const tAreaLook borderOnly{255, -1, 3}, lake{7, -1, 2};
  Draw(2, borderOnly, {{Square(10, 10, 20)}});
  EXPECT_EQ(rec.lines, (tCalls{"10,10-30,10 k3 clip", "30,10-30,30 k3 clip", "30,30-10,30 k3 clip",
                               "10,30-10,10 k3 clip"}));
  rec.lines.clear();
  Draw(0, lake, {{Square(40, 40, 10)}});
  Draw(2, borderOnly, {{Square(10, 10, 20)}});
  EXPECT_TRUE(rec.lines.empty());
  // The second sweep: every border over the fills, the lake's too, and no
  // fill.
  rec.calls.clear();
  r->secondSweep = true;
  Draw(0, lake, {{Square(40, 40, 10)}});
  Draw(2, borderOnly, {{Square(10, 10, 20)}});
  EXPECT_EQ(rec.lines.size(), 8u);
  EXPECT_EQ(rec.lines[0], "40,40-50,40 k2 clip");
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(MapAreas, ABorderThatRoundsToNoWidthIsNotDrawn) {
  Draw(2, {255, -1, 0}, {{Square(10, 10, 20)}});
  r->secondSweep = true;
  Draw(2, {7, -1, 0}, {{Square(10, 10, 20)}});
  EXPECT_TRUE(rec.lines.empty());
  r->borderPen = nullptr;
  Draw(2, {255, -1, 3}, {{Square(10, 10, 20)}});
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(MapAreas, ARingAroundTheScreenFillsItAndAOnePointRingAddsNothing) {
  Draw(0, {7}, {{{At(-50, -50), {0, 800}, {-800, 0}, {0, -800}, {800, 0}}}});
  ASSERT_EQ(rec.paths.size(), 2u);  // the ring's own, empty; then the screen
  EXPECT_TRUE(rec.paths[0].empty());
  EXPECT_EQ(rec.paths[1].size(), 5u);
  EXPECT_EQ(rec.paths[1][2].x, 99);
  EXPECT_EQ(rec.paths[1][2].y, 99);
  rec = {};
  r->pathOpen = false;
  Draw(0, {7}, {{{At(50, 50)}}});
  EXPECT_EQ(rec.calls, (tCalls{"begin", "value 5 7"}));
}

TEST_F(MapAreas, DeltasUnderAPixelAreSummedAndABreakEmitsWhatIsPending) {
  // Ten steps of a quarter pixel east: a vertex each time a pixel is
  // reached, and at the last point.
  tRing ring{At(10, 50)};
  for (int i = 0; i < 10; ++i) ring.push_back({0, 1});
  Draw(0, {7}, {{ring}});
  ASSERT_EQ(rec.paths.size(), 1u);
  std::vector<int32_t> xs;
  for (const tPoint32& p : rec.paths[0]) xs.push_back(p.x);
  // 11 at the 4th, 12 at the 8th, 12.5 at the last (no new pixel); the
  // first point again closes the ring.
  EXPECT_EQ(xs, (std::vector<int32_t>{10, 11, 12, 10}));
  // A border with a zero delta: the step after it moves the pen.
  rec = {};
  r->secondSweep = true;
  Draw(2, {255, -1, 1}, {{{At(10, 50), {0, 20}, {0, 0}, {0, 20}, {0, 20}, {20, 0}}}});
  EXPECT_EQ(rec.lines,
            (tCalls{"10,50-15,50 k1 clip", "20,50-25,50 k1 clip", "25,50-25,45 k1 clip"}));
}

TEST_F(MapAreas, AreasOfTheLinkedTableAreNotDrawnAndQueriesDrawNothing) {
  Draw(0, {7}, {{Square(10, 10, 20)}, {Square(40, 40, 20)}}, {kLinkedTableArea, 7});
  ASSERT_EQ(rec.paths.size(), 1u);
  EXPECT_EQ(rec.paths[0][0].x, 40);
  rec = {};
  r->pathOpen = false;
  r->queryMode = true;
  Draw(0, {7}, {{Square(10, 10, 20)}});
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(MapAreas, AScreenScaledShapeKeepsItsPixelSizeAndStartsAfterItsFirstDelta) {
  // Two pixels a unit, unrotated: the first delta moves the start 5 px east.
  const tAreaLook shape{7, -1, 0, 1, 2 * 65536};
  Draw(0, shape, {{{At(10, 50), {0, 5}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}}}});
  ASSERT_EQ(rec.paths.size(), 1u);
  ASSERT_EQ(rec.paths[0].size(), 5u);
  EXPECT_EQ(rec.paths[0][0].x, 20);
  EXPECT_EQ(rec.paths[0][0].y, 50);
  EXPECT_EQ(rec.paths[0][1].x, 40);
  EXPECT_EQ(rec.paths[0][2].y, 70);
}

TEST_F(MapAreas, HugeDeltasOfACoarseRingSaturateInsteadOfOverflowing) {
  // A map unit of 1 and a ring unit of 65535: every delta is shifted by 16
  // doublings, and with the largest coefficients the products and their
  // sums go beyond 64 bits. Whatever reaches the path is on the screen.
  r->transform = tMapTransform{};
  ASSERT_TRUE(r->transform.Set(r->view, kExtent, 1));
  r->transform.eastToX = r->transform.northToY = INT32_MAX;
  r->transform.northToX = r->transform.eastToY = INT32_MIN;
  tAreaLook coarse{7};
  coarse.ringUnit = 65535;
  tRing ring{{30000, -30000}};  // beyond the world's edge at this unit
  for (int i = 0; i < 6; ++i) ring.push_back({i % 2 ? -32768 : 32767, 32767});
  Draw(0, coarse, {{ring}});
  for (const std::vector<tPoint32>& path : rec.paths) {
    for (const tPoint32& p : path) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 99);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 99);
    }
  }
}

// The areas of a writer-made library drawn through the renderer's layer
// walk: one block holding, in this order, two lakes, a border-only edge, a
// park and a third lake, all of layer 20.
class tAreaFiles : public tMapLibraryFiles {
 public:
  explicit tAreaFiles(const ky5::tBytes& bytes) : bytes_(bytes) {}
  tStream* Open(const tKY5Library& library) override {
    file_ = std::make_unique<map_test::tFileBytes>(bytes_, library.header.version);
    return &**file_;
  }
  void Close(tStream*) override { file_.reset(); }

 private:
  ky5::tBytes bytes_;
  std::unique_ptr<map_test::tFileBytes> file_;
};

class tAreasOnly : public tMapFeatureDrawing {
 public:
  void DrawAreas(tMapRenderer& r, tStream& s, const tFeatureDefinition& def, int32_t definition,
                 int64_t start, int64_t end) override {
    DrawAreaFeatures(r, s, def, definition, start, end);
  }
};

TEST_F(MapAreas, ALayerFillsItsPathsThenDrawsTheBordersOverThem) {
  ResetKy5SharedSymbols();
  const tAreaLook lakeLook{7, -1, 2}, edgeLook{255, -1, 3}, parkLook{3, -1, 0};
  const kf::tArea lake = Prototype(lakeLook), edge = Prototype(edgeLook),
                  park = Prototype(parkLook);
  auto encode = [](const kf::tArea& proto) {
    const kf::tEncoded e = kf::EncodeDefinition(Definition(proto), 8);
    EXPECT_TRUE(e.Ok()) << e.error;
    return e.bytes;
  };
  ky5::tLibrary spec;
  spec.definitions = {{"LAKE", {encode(lake)}}, {"EDGE", {encode(edge)}}, {"PARK", {encode(park)}}};
  ky5::tMap m;
  m.corner1 = {0, 0};
  m.corner2 = {kExtent, kExtent};
  m.unit = kUnit;
  m.outline = {{0, 0}, {1, 1}};
  m.scales[0].layers = {{20, 1}};
  m.grid.width = m.grid.height = kExtent;
  m.grid.blocks = {
      ky5::tBlock{{{0, Instances(lake, {{Square(10, 10, 20)}, {Square(40, 10, 20)}}), nullptr},
                   {1, Instances(edge, {{Square(10, 60, 20)}}), nullptr},
                   {2, Instances(park, {{Square(70, 70, 10)}}), nullptr},
                   {0, Instances(lake, {{Square(70, 40, 10)}}), nullptr}}}};
  spec.maps = {m};
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok()) << w.error;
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
  ASSERT_TRUE(db.layers.Allocate(1));
  db.layers[0] = {20, 1};
  db.layerCount = 1;
  ASSERT_TRUE(db.drawList[0].Allocate(1));
  db.drawCount[0] = 1;
  tAreaFiles files(w.bytes);
  tAreasOnly areas;
  tMapRenderer walk(db, 0, view, rec);
  walk.SetLibraryFiles(&files);
  walk.SetFeatureDrawing(&areas);
  walk.borderPen = WidthPen;
  map_test::tFileBytes g(w.bytes, lib->header.version);
  walk.ReadEntryBlocks(*g, db.drawList[0][0]);
  ASSERT_EQ(db.drawList[0][0].blockCount, 1);
  walk.ResetBlockCursors();
  walk.layerNumber = 20;
  walk.DrawLayer();
  // Lakes share a path; the park closes it and the last lake closes the
  // park's; the layer fills the last one before the borders.
  tCalls fills;
  for (const std::string& c : rec.calls) {
    if (c == "begin" || c == "fill") fills.push_back(c);
  }
  EXPECT_EQ(fills, (tCalls{"begin", "fill", "begin", "fill", "begin", "fill"}));
  EXPECT_EQ(rec.paths.size(), 4u);
  // Every border after every fill: the two lakes', the edge's and the last
  // lake's (the park has none).
  ASSERT_EQ(rec.lines.size(), 16u);
  EXPECT_EQ(rec.lines[0], "10,10-30,10 k2 clip");
  EXPECT_EQ(rec.lines[8], "10,60-30,60 k3 clip");
  EXPECT_EQ(rec.lines[12], "70,40-80,40 k2 clip");
  ResetKy5SharedSymbols();
}

}  // namespace map_areas_test
}  // namespace map
