// Lines, points, labels and single map items drawn into a recording
// target: pens of line styles, the sub-pixel walk of packed lines with its
// breaks, names placed along lines and drawn in the label pass, point
// symbols and labels, and the items a page has drawn at once. The features
// come from libraries our own writer makes, drawn through the renderer's
// layer walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/map_features.h"
#include "map/map_item_drawing.h"
#include "map/map_lines.h"
#include "map/map_points.h"
#include "map/station_symbols.h"

namespace map {
namespace map_features_test {

namespace kf = ky5::features;
using tLog = std::vector<std::string>;

// Every drawing call as text.
class tDrawLog : public tMapDrawTarget {
 public:
  // Tests clear this list between steps, so an expected log covers just the calls made since the
  // last clear.
  tLog calls;
  int scheme = 0;
  void Add(const std::string& s) { calls.push_back(s); }
  static std::string N(int v) { return std::to_string(v); }

  void SetColor(int slot, int logical) override { Add("color " + N(slot) + " " + N(logical)); }
  void SelectImageList(int list) override { Add("list " + N(list)); }
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) override {
    Add("line " + N(x1) + "," + N(y1) + " " + N(x2) + "," + N(y2) + " s" + N(style) +
        (clip ? " clip" : "") + (extra ? " x" + N(extra) : ""));
  }
  void BeginPath() override { Add("begin"); }
  void ResetPath(int) override { Add("reset"); }
  // Path points are dropped from the log, so a test here sees that a path was begun, closed or
  // filled but not its shape.
  void PathLineTo(int, int) override {}
  void ClosePath() override { Add("close"); }
  void FillPath() override { Add("fill"); }
  void SetColorValue(int slot, int value) override { Add("value " + N(slot) + " " + N(value)); }
  void SetLinePattern(uint32_t bits, int length) override {
    Add("pattern " + std::to_string(bits) + " " + N(length));
  }
  void SetLineEndSize(int size) override { Add("end " + N(size)); }
  void SetMarkerPhase(int n) override { Add("phase " + N(n)); }
  void SelectFont(int font) override { Add("font " + N(font)); }
  void DrawText(int x, int y, const tString& text, int flags, int angle) override {
    Add("text " + N(x) + "," + N(y) + " '" + text.ToUtf8() + "' f" + N(flags) + " a" + N(angle));
  }
  // The ring is the one halo that leaves a mark in the text; any other halo value reads like a
  // plain image.
  void DrawImage(int x, int y, int index, tImageHalo halo) override {
    Add("image " + N(x) + "," + N(y) + " #" + N(index) +
        (halo == tImageHalo::kRing ? " ring" : ""));
  }
  void SaveState() override { Add("save"); }
  void RestoreState() override { Add("restore"); }
  int ColorScheme() override { return scheme; }

  // The calls that begin with the word.
  tLog Only(const std::string& word) const {
    // The word must be followed by a space, which keeps "line" from matching a longer word. Calls
    // logged without arguments, such as "save" or "fill", are not found this way and have to be
    // looked up in the full list.
    tLog out;
    for (const std::string& c : calls) {
      if (c.rfind(word + " ", 0) == 0) out.push_back(c);
    }
    return out;
  }
};

// 1024 world units a pixel on the unit's 180 x 240 screen, north up.
constexpr int32_t kPixel = 1024;
constexpr int32_t kWidth = 180, kHeight = 240;

tMapView ScreenView() {
  tMapView v;
  // The corners lie on the centres of the first and last pixel, hence the minus one: 179 steps of
  // 1024 units span pixels 0 to 179. With kWidth itself the step would not be exactly 1024 and the
  // whole-pixel coordinates expected below would drift.
  v.Setup({0, 0}, {(kHeight - 1) * kPixel, (kWidth - 1) * kPixel}, {kWidth, kHeight}, 0,
          {(kHeight - 1) * kPixel / 2, (kWidth - 1) * kPixel / 2});
  return v;
}

// World position of a screen pixel (x right, y down).
ky5::tPos At(int32_t x, int32_t y) {
  // Northing grows upwards while y grows downwards, so y is mirrored: At(20, 100) is northing (239
  // - 100) * 1024 = 142336 and easting 20 * 1024 = 20480.
  return {(kHeight - 1 - y) * kPixel, x * kPixel};
}

using map_test::Labelled;
using map_test::PlainPen;

// Definitions of the scene: 0 a road (names by definition 1), 1 the road
// names, 2 a place with symbol 5 and its label.
std::vector<kf::tDefinition> SceneKinds() {
  // This road is the base that the other line kinds are copied from, so a change to its layer,
  // scale limit or name list reaches them too unless they override it.
  kf::tDefinition road;
  road.type = 2;
  road.major = "ROAD";
  road.layer = road.startLayer = 10;
  road.upper = 1 << 30;
  kf::tLine line;
  line.masks = {0x800, 0x810};
  line.styles = {kf::EveryScale(PlainPen())};
  // Name definitions are given as indices into the vector returned at the end, here 1 for the road
  // names.
  line.nameDefinitions = {1};
  road.prototype = line;

  // The copy keeps layer 10 and the scale limit, so the names are drawn with the roads. The
  // prototype still holds a line until it is replaced by a point below.
  kf::tDefinition names = road;
  names.type = 1;
  names.major = "NAME";
  kf::tPoint name;
  name.masks = {0x1, 0x4};
  name.styles = {kf::EveryScale(Labelled(0xFFFF))};
  names.prototype = name;

  kf::tDefinition place = names;
  place.major = "PLACE";
  kf::tPoint p;
  p.masks = {0x11, 0x14};
  p.styles = {kf::EveryScale(Labelled(5))};
  p.vertexRecord.masks = {0x1, 0x0};
  place.prototype = p;
  // 3: a line whose coordinates count in 65535 world units.
  kf::tDefinition wide = road;
  wide.major = "WIDE";
  kf::tLine w;
  w.masks = {0x0, 0x410};
  w.styles = {kf::EveryScale(PlainPen())};
  w.unit = 65535;
  wide.prototype = w;
  // 4: a mark whose symbol sits 3 right and 4 up, its label 8 below it.
  kf::tDefinition mark = place;
  mark.major = "MARK";
  kf::tPointSymbol offset = Labelled(1);
  offset.masks.present |= 0xC0;
  offset.symbolOffset = {3, 4};
  offset.labelOffset = {0, 8};
  // Just the styles are replaced; the masks and the vertex record stay those of the place, so an
  // instance of this kind is encoded like a place.
  std::get<kf::tPoint>(mark.prototype).styles = {kf::EveryScale(offset)};
  // 5: a tide station.
  kf::tDefinition tide = place;
  tide.major = "TIDE";
  std::get<kf::tPoint>(tide.prototype).masks.instance |= 0x2000;
  // 6: a named road whose coordinates count in pixels.
  kf::tDefinition coarse = road;
  coarse.major = "COARSE";
  std::get<kf::tLine>(coarse.prototype).masks.present |= 0x400;
  // One coordinate step is one pixel of the test view, which lets a test give a segment of 400
  // pixels as a delta of 400.
  std::get<kf::tLine>(coarse.prototype).unit = kPixel;
  // 7: a symbol drawn as a line shape of 2 pixels a unit.
  kf::tDefinition shape = road;
  shape.major = "SHAPE";
  kf::tLineStyle scaled = PlainPen();
  scaled.masks = {0x213, 0x213};
  // The scale is fixed point with 16 fraction bits, so 2 << 16 stands for 2.0 and a delta of 5
  // becomes 10 pixels.
  scaled.shapeScale = 2 << 16;
  kf::tLine outline;
  outline.masks = {0x20, 0x30};
  outline.styles = {kf::EveryScale(scaled)};
  outline.vertexRecord.masks = {0x41, 0x0};
  shape.prototype = outline;
  // 8: a route named only by its name records (kind 9), its instances
  // carrying 0x400 (no bytes in an instance) and 0x800.
  kf::tDefinition route = road;
  route.major = "ROUTE";
  kf::tLine& byRecord = std::get<kf::tLine>(route.prototype);
  byRecord.masks = {0xC00, 0xC10};
  byRecord.nameDefinitions = {9};
  // 9: the route names, whose records hold a text and a symbol number.
  kf::tDefinition routeNames = names;
  routeNames.major = "ROUTE NAME";
  std::get<kf::tPoint>(routeNames.prototype).masks = {0x3, 0x4};
  // The order is the contract: an element's position is its kind number, used by the name lists
  // above, by the enable flags and by the tests' (kind, records) pairs. New kinds go at the end.
  return {road, names, place, wide, mark, tide, coarse, shape, route, routeNames};
}

kf::tLine Road(std::vector<ky5::tPos> points, const std::string& name = "Main") {
  kf::tLine l;
  // The first point is an absolute position and each later one a delta from the point before it,
  // in the units of the line's kind.
  l.points = std::move(points);
  l.nameRecords = {{name, -1, 0, {}}};
  return l;
}

kf::tPoint Place(ky5::tPos at, const std::string& label) {
  kf::tPoint p;
  p.label = label;
  kf::tVertex v;
  v.position = at;
  p.shape = {v};
  return p;
}

// A library of the scene's kinds holding the given roads and places in one
// block, opened into a database with everything enabled, and a renderer
// that draws it with tMapFeatures into a log.
class MapFeatures : public ::testing::Test {
 protected:
  // The shared symbols outlive a single fixture, so they are reset both before and after a test to
  // keep one test's symbols from reaching the next.
  void SetUp() override { ResetKy5SharedSymbols(); }
  void TearDown() override { ResetKy5SharedSymbols(); }

  // Roads are of kind 0, places of kind 2; more is given as (kind, records).
  void Build(const std::vector<kf::tLine>& roads, const std::vector<kf::tPoint>& places = {},
             const std::vector<std::pair<int32_t, ky5::tBytes>>& more = {}) {
    // Build turns the features into library bytes, opens those bytes as a library, and fills the
    // database by hand before it makes the renderer. It returns void because the ASSERT macros
    // leave the function with a plain return.
    const std::vector<kf::tDefinition> kinds = SceneKinds();
    ky5::tLibrary spec;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const kf::tEncoded e = kf::EncodeDefinition(kinds[i], 8);
      ASSERT_TRUE(e.Ok()) << e.error;
      spec.definitions.push_back({kinds[i].major, {e.bytes}});
    }
    ky5::tBlock block;
    ky5::tBytes roadBytes, placeBytes;
    for (const kf::tLine& r : roads) {
      const kf::tEncoded e =
          kf::EncodeLineInstance(std::get<kf::tLine>(kinds[0].prototype), r, kinds);
      ASSERT_TRUE(e.Ok()) << e.error;
      // Records of one kind are simply joined end to end and stored as one run, in the order the
      // test gave them.
      roadBytes.insert(roadBytes.end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tPoint& p : places) {
      const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[2].prototype), p);
      ASSERT_TRUE(e.Ok()) << e.error;
      placeBytes.insert(placeBytes.end(), e.bytes.begin(), e.bytes.end());
    }
    // Kinds without records get no run at all. Build({}) thus makes an empty block, which is
    // enough for tests that call the drawing functions directly.
    if (!roadBytes.empty()) block.features.push_back({0, roadBytes, nullptr});
    if (!placeBytes.empty()) block.features.push_back({2, placeBytes, nullptr});
    for (const auto& [kind, records] : more) block.features.push_back({kind, records, nullptr});
    ky5::tMap m;
    // The map reaches one screen beyond the view on each side, and the grid of three by three
    // screens holds a single block. Features off the screen are therefore still read and have to
    // be rejected or clipped while drawing.
    m.corner1 = {-kHeight * kPixel, -kWidth * kPixel};
    m.corner2 = {2 * kHeight * kPixel, 2 * kWidth * kPixel};
    m.outline = {{1, 2}, {3, 4}};
    m.scales[0].drawUpper = 1 << 30;
    m.scales[0].layers = {{10, 1}};
    m.grid.origin = m.corner1;
    m.grid.width = 3 * kWidth * kPixel;
    m.grid.height = 3 * kHeight * kPixel;
    m.grid.blocks = {block};
    spec.maps = {m};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    // The bytes are assigned into the existing member because files_ already refers to it. This
    // has to happen before the first Draw, which may open the library again through files_.
    bytes_ = w.bytes;

    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    map_test::tFileBytes f(w.bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_TRUE(lib->IsUsable());
    ASSERT_TRUE(db.libraries.Allocate(1));
    db.libraries[0] = lib;
    db.libraryCount = 1;
    ASSERT_TRUE(db.enableFlags.Allocate(1));
    const int32_t kindCount = static_cast<int32_t>(kinds.size());
    ASSERT_TRUE(db.enableFlags[0].Allocate(kindCount));
    for (int32_t i = 0; i < kindCount; ++i) db.enableFlags[0][i] = kEnableDrawn;
    ASSERT_TRUE(db.layers.Allocate(1));
    // Layer 10 has to agree in three places: the definitions, the map's scale entry above and the
    // layer number set in Draw.
    db.layers[0] = {10, 1};
    db.layerCount = 1;
    ASSERT_TRUE(db.drawList[0].Allocate(1));
    db.drawCount[0] = 1;
    // The renderer works on the fixture's own database and log, so tests can change enable flags
    // or clear the log after Build and see the effect.
    renderer = std::make_unique<tMapRenderer>(db, 0, view, log);
    renderer->SetLibraryFiles(&files_);
    renderer->SetFeatureDrawing(&features_);
    renderer->SetSettingsSource(&settings_);
    // The second stream is made with the version that the opened library found in its header, so
    // this step can't come before OpenStream.
    map_test::tFileBytes g(w.bytes, lib->header.version);
    renderer->ReadEntryBlocks(*g, db.drawList[0][0]);
    ASSERT_EQ(db.drawList[0][0].blockCount, 1);
    renderer->ResetBlockCursors();
    // Symbol k of the point kinds is image 37 + k of the icon list.
    tKy5Array<int16_t> icons;
    ASSERT_TRUE(icons.Allocate(6));
    for (int16_t i = 0; i < 6; ++i) icons[i] = static_cast<int16_t>(37 + i);
    // The place kind (2) and the mark kind (4) share one table: the place's symbol 5 becomes image
    // 42 and the mark's symbol 1 becomes image 38.
    lib->definitionIconMaps[2] = icons;
    lib->definitionIconMaps[4] = icons;
  }

  void Draw() {
    renderer->layerNumber = 10;
    renderer->DrawLayer();
  }

  class tFiles : public tMapLibraryFiles {
   public:
    explicit tFiles(const ky5::tBytes& bytes) : bytes_(bytes) {}
    // One file is held at a time. The returned pointer belongs to this object and ends with Close
    // or with the next Open, so a caller must not keep it.
    tStream* Open(const tKY5Library& library) override {
      file_ = std::make_unique<map_test::tFileBytes>(bytes_, library.header.version);
      return &**file_;
    }
    void Close(tStream*) override { file_.reset(); }

   private:
    // This is a reference, so the object may be built while the bytes are still empty and sees
    // what Build stores later.
    const ky5::tBytes& bytes_;
    std::unique_ptr<map_test::tFileBytes> file_;
  };

  // Default map settings; heights in feet.
  class tSettings : public tMapSettingsSource {
   public:
    void LoadMap(int16_t, tMapSettings& s) override { s = tMapSettings{}; }
    void LoadUnits(tUnitsSettings& u) override { u = GetDefaultUnits(); }
  };

  tMapDatabase db;
  tSettings settings_;
  tMapView view = ScreenView();
  tDrawLog log;
  ky5::tBytes bytes_;
  // Members are initialised in the order they are declared, so bytes_ has to stay above this line.
  tFiles files_{bytes_};
  tMapFeatures features_;
  // Declared last, so it is destroyed first, while the database, settings, files and log it was
  // given still exist.
  std::unique_ptr<tMapRenderer> renderer;
};

// ---- pens --------------------------------------------------------------------------------

TEST_F(MapFeatures, LineStylesGiveTheirPenOrHideTheLine) {
  Build({});
  const float g = view.groundPerPixel;
  // Converts a width in pixels to ground units, rounded to the nearest whole unit, for the cases
  // whose width is measured on the ground and not on the screen.
  auto ground = [&](float pixels) { return static_cast<uint16_t>(pixels * g + 0.5f); };
  struct tCase {
    const char* what;
    uint8_t mode;
    uint16_t width;
    uint8_t kind;
    int16_t readMask;
    bool drawn;
    tLog calls;
  };
  const tCase cases[] = {
      {"no width at this scale", 1, 0, 0, 0, false, {}},
      {"450 pixels are capped", 0, 450, 0, 0, true, {"end 400", "value 0 3"}},
      {"mode 3 of one pixel", 3, ground(1), 0, 0, false, {}},
      {"mode 3 of seven pixels", 3, ground(7), 0, 0, true, {"value 0 3"}},
      {"thin plain", 0, 3, 0, 0, true, {"value 0 3"}},
      {"crossed 1", 0, 1, 2, 0, true, {"phase 1", "end 1", "value 0 3"}},
      {"crossed 2", 0, 2, 2, 0, true, {"phase 2", "end 2", "value 0 3"}},
      {"crossed 3", 0, 3, 2, 0, true, {"phase 3", "end 3", "value 0 3"}},
      {"crossed 6", 0, 6, 2, 0, true, {"phase 6", "end 6", "value 0 3"}},
      {"kind 4", 0, 7, 4, 0, true, {"end 7", "value 0 3"}},
      {"thin pattern", 0, 2, 0, 0x20, true, {"pattern 61680 12", "value 17 9", "value 0 3"}},
      {"wide pattern halves",
       0,
       10,
       0,
       0x20,
       true,
       {"end 5", "pattern 61680 12", "value 17 9", "value 0 3"}},
  };
  // These two arrays run parallel to the cases, so a new case needs an entry in each at the same
  // index. Cases that are not drawn hold 0 here as a filler and are not compared.
  const int32_t kinds[] = {0, kLineKindWide, 0, 2, 2, 9, 10, 11, 11, 13, 5, 12};
  const uint16_t widths[] = {0, 400, 0, 3, 3, 1, 2, 3, 6, 7, 2, 5};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const tCase& c = cases[i];
    tLineStyle s;
    s.widthMode = c.mode;
    s.width = c.width;
    s.kind = c.kind;
    s.colour = 3;
    // Pattern fields are filled in for every case, yet just the cases with read mask 0x20 expect a
    // pattern call: the mask decides, not the fields. 0xF0F0 appears in the log in decimal as
    // 61680.
    s.patternBits = 0xF0F0;
    s.patternLength = 12;
    s.patternColour = 9;
    s.readMask = c.readMask;
    log.calls.clear();
    tLinePen pen;
    EXPECT_EQ(SetLineStyle(*renderer, s, pen), c.drawn) << c.what;
    EXPECT_EQ(log.calls, c.calls) << c.what;
    if (c.drawn) {
      EXPECT_EQ(pen.kind, kinds[i]) << c.what;
      EXPECT_EQ(pen.width, widths[i]) << c.what;
    }
  }
  // Colours below 22 go through the renderer's colour map.
  renderer->colourMap[3] = 17;
  tLineStyle s;
  s.width = 1;
  s.colour = 3;
  tLinePen pen;
  log.calls.clear();
  ASSERT_TRUE(SetLineStyle(*renderer, s, pen));
  EXPECT_EQ(log.calls, tLog{"value 0 17"});
}

TEST(MapStyleChoice, VariantsShareTheirBandAndTheNextBandStartsBelowThem) {
  tKy5Array<tLineStyleEntry> styles;
  ASSERT_TRUE(styles.Allocate(4));
  // Band 100 .. 50 in passes 0 and 1, then 50 .. 10 in every pass.
  const float limits[4][2] = {{100, 60}, {0, 50}, {0, 10}, {0, 0}};
  // A level names the one pass an entry serves, and 255 serves any pass, which is why both {40, 0}
  // and {40, 7} pick entry 2. Entry 3, with level 0, is found in pass 0 but not in pass 1.
  const uint8_t levels[4] = {0, 1, 255, 0};
  for (int32_t i = 0; i < 4; ++i) {
    styles[i].upper = limits[i][0];
    styles[i].lower = limits[i][1];
    styles[i].level = levels[i];
  }
  struct tCase {
    float scale;
    int32_t pass;
    int32_t chosen;  // -1 none
  };
  // Entry 1 shares entry 0's upper limit; entry 3 starts below entry 2.
  const tCase cases[] = {{80, 0, 0},   {80, 1, 1},     {55, 1, 1}, {55, 0, 2},
                         {55, 255, 1}, {40, 0, 2},     {40, 7, 2}, {5, 0, 3},
                         {5, 1, -1},   {120, 255, -1}, {50, 1, 2}, {10, 0, 3}};
  // The lower limit is not part of a band: scale 50 in pass 1 falls through entry 1 to entry 2,
  // and scale 10 in pass 0 goes on to entry 3. A pass of 255 accepts any level, so scale 55 gives
  // entry 1, while 120 lies above all bands and gives none.
  for (const tCase& c : cases) {
    const tLineStyleEntry* e = ChooseStyleEntry(styles, c.scale, c.pass);
    EXPECT_EQ(e ? static_cast<int32_t>(e - styles.At(0)) : -1, c.chosen)
        << c.scale << " pass " << c.pass;
  }
  tKy5Array<tLineStyleEntry> none;
  // An empty style list yields null, so callers have to test the result before using it.
  EXPECT_EQ(ChooseStyleEntry(none, 1.0f, 0), nullptr);
}

// ---- line walks ---------------------------------------------------------------------------

TEST_F(MapFeatures, LinesDrawTheirPixelSegmentsAndZeroDeltasBreakThem) {
  const ky5::tPos start = At(20, 100);
  Build({Road({start}),           // one point: nothing
         Road({start, {0, 10}}),  // under a pixel: one segment
         Road({start, {0, 2 * kPixel}, {0, 0}, {0, 4 * kPixel}, {0, 2 * kPixel}}),
         Road({start, {0, 300}, {0, 300}, {0, 300}, {0, 300}, {0, 300}})});
  Draw();
  const tLog lines = log.Only("line");
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(log.calls);
  // A line that never covers a full pixel is still drawn as a single dot, so short features don't
  // vanish. The one-point road before it leaves no call, which makes four segments from four
  // roads.
  EXPECT_EQ(lines[0], "line 20,100 20,100 s0 clip");
  // The break: 2 pixels drawn, 4 moved, 2 drawn, no joining segment.
  EXPECT_EQ(lines[1], "line 20,100 22,100 s0 clip");
  // The zero delta at x = 22 lifts the pen: the following delta of 4 moves to 26 unseen, and the
  // next one draws from 26 to 28.
  EXPECT_EQ(lines[2], "line 26,100 28,100 s0 clip");
  // Sub-pixel deltas are summed until a pixel is reached; what is left
  // under a pixel at the end is not drawn.
  EXPECT_EQ(lines[3], "line 20,100 21,100 s0 clip");
}

TEST_F(MapFeatures, LineNamesAreDueAfterTwoThirdsOfHalfTheWidthThenEveryHalfWidth) {
  std::vector<ky5::tPos> points{At(0, 50)};
  for (int i = 0; i < 100; ++i) points.push_back({0, 2 * kPixel});  // 2 pixels east
  Build({Road(points)});
  Draw();
  // Half the width is 90: the counter starts at 30, so the first name is
  // due in the segment that runs past 60 pixels (60 .. 62), the next past
  // another 90 (150 .. 152), each at its segment's middle.
  EXPECT_EQ(log.Only("text"), (tLog{"text 61,50 'Main' f3080 a0", "text 151,50 'Main' f3080 a0"}));
  // One font call serves both names. No third name follows, as it would fall due at 240 pixels and
  // the line ends at 200.
  EXPECT_EQ(log.Only("font"), tLog{"font 9"});
  EXPECT_EQ(renderer->pointList.Count(), 0);  // the label pass empties the list
}

TEST_F(MapFeatures, ALongSegmentSharesItsNamesAlongItsLength) {
  // 400 pixels in one segment: 430 on the counter give two names, at a
  // third and two thirds of it.
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  // The start is given in this kind's own unit of one pixel, so it is not built with At: northing
  // 209 is y = 239 - 209 = 30, and easting -50 begins left of the screen.
  const kf::tEncoded e = kf::EncodeLineInstance(std::get<kf::tLine>(kinds[6].prototype),
                                                Road({{kHeight - 1 - 30, -50}, {0, 400}}), kinds);
  ASSERT_TRUE(e.Ok()) << e.error;
  Build({}, {}, {{6, e.bytes}});
  Draw();
  // A third of 400 is 133, so the first name stands at -50 + 133 = 83 and the second at -50 + 266
  // = 216. The second lies beyond the 180 pixel wide screen and is still handed to the canvas.
  EXPECT_EQ(log.Only("text"), (tLog{"text 83,30 'Main' f3080 a0", "text 216,30 'Main' f3080 a0"}));
}

TEST_F(MapFeatures, ALineNamedOnlyByItsNameRecordIsLabelledWithTheRecordsText) {
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  kf::tLine route = Road({At(0, 50)});
  for (int i = 0; i < 100; ++i) route.points.push_back({0, 2 * kPixel});
  route.nameRecords = {{"US 26", 7, 0, {}}};
  const kf::tEncoded e =
      kf::EncodeLineInstance(std::get<kf::tLine>(kinds[8].prototype), route, kinds);
  ASSERT_TRUE(e.Ok()) << e.error;
  // After the points the record alone: its text, then symbol 7 as a varuint.
  const ky5::tBytes record = map_test::Hex("05 55 53 20 32 36 0f");
  // The size is checked first, since otherwise stepping back from the end by the record's length
  // could leave the buffer.
  ASSERT_GT(e.bytes.size(), record.size());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), e.bytes.end() - record.size()));
  Build({}, {}, {{8, e.bytes}});
  Draw();
  EXPECT_EQ(log.Only("text"),
            (tLog{"text 61,50 'US 26' f3080 a0", "text 151,50 'US 26' f3080 a0"}));
}

TEST_F(MapFeatures, AtMostThirtyNamesAreKeptOnOneLine) {
  std::vector<ky5::tPos> points{At(10, 50)};
  // Forty runs of 100 pixels go back and forth between x = 10 and x = 110. With the counter
  // starting at 30, 4030 / 90 would make 44 names due, well above the limit of 30.
  for (int run = 0; run < 40; ++run) {
    for (int i = 0; i < 50; ++i) points.push_back({0, (run % 2 ? -2 : 2) * kPixel});
  }
  Build({Road(points)});
  Draw();
  EXPECT_EQ(log.Only("text").size(), 30u);
}

TEST_F(MapFeatures, SteepNamesTakeTheSegmentsFoldedAngle) {
  // A line running up to the left: 135 degrees is drawn at -45.
  std::vector<ky5::tPos> points{At(150, 200)};
  for (int i = 0; i < 40; ++i) points.push_back({3 * kPixel, -3 * kPixel});
  Build({Road(points)});
  Draw();
  const tLog texts = log.Only("text");
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts) EXPECT_NE(t.find(" a-45"), std::string::npos) << t;
}

TEST_F(MapFeatures, CoarseUnitsAndHugeDeltasReachTheCanvasClippedNotWrapped) {
  // 65535 units a coordinate: each delta of 32767 is shifted by 16 doublings,
  // far beyond 32 bits in sub-pixels.
  kf::tLine line;
  line.points = {{0, 0}, {0, 32767}, {0, -32767}, {32767, 0}};
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  const kf::tEncoded e =
      kf::EncodeLineInstance(std::get<kf::tLine>(kinds[3].prototype), line, kinds);
  ASSERT_TRUE(e.Ok()) << e.error;
  Build({}, {}, {{3, e.bytes}});
  Draw();
  // The end points are held half a screen beyond the edge: 269 is 179 + 90, and -120 is half of
  // 240 above the top. The second segment comes back to exactly 0, so the walk keeps the true
  // position and limits just what it hands to the canvas.
  EXPECT_EQ(log.Only("line"), (tLog{"line 0,239 269,239 s0 clip", "line 269,239 0,239 s0 clip",
                                    "line 0,239 0,-120 s0 clip"}));
}

TEST_F(MapFeatures, ScreenScaledShapesKeepTheirPixelSizeAndTheirFirstDeltaOnlyMoves) {
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  kf::tLine line;
  // The first position is a world position; the later ones are deltas in shape units, each drawn
  // as 2 pixels whatever the map scale is.
  for (ky5::tPos p : {At(20, 100), ky5::tPos{0, 10}, ky5::tPos{0, 5}, ky5::tPos{5, 0}}) {
    kf::tVertex v;
    v.position = p;
    v.shapeByte = 1;
    line.shape.push_back(v);
  }
  const kf::tEncoded e =
      kf::EncodeLineInstance(std::get<kf::tLine>(kinds[7].prototype), line, kinds);
  ASSERT_TRUE(e.Ok()) << e.error;
  Build({}, {}, {{7, e.bytes}});
  Draw();
  // The first delta of 10 moves 20 pixels from x = 20 to 40 without drawing. Then 5 east draws 10
  // pixels to x = 50, and 5 north draws 10 pixels up to y = 90.
  EXPECT_EQ(log.Only("line"), (tLog{"line 40,100 50,100 s0 clip", "line 50,100 50,90 s0 clip"}));
}

// ---- points and labels ------------------------------------------------------------------------

TEST_F(MapFeatures, PlacesDrawTheirSymbolAndLabelUnlessAShownItemStandsThere) {
  // "Far" lies at x = 500, right of the 180 pixel wide screen, so it must leave no call. "Home" is
  // on the screen and is left out just because of the shown item below.
  Build({}, {Place(At(40, 60), "Town"), Place(At(90, 120), "Home"), Place(At(500, 10), "Far")});
  auto* home = new tPlaceItem;
  home->name = map_test::Text("Home");
  home->unit = 1;
  home->north = At(90, 120).northing;
  home->east = At(90, 120).easting;
  // The list and its count are kept separately, so both have to be set for the renderer to see the
  // item.
  renderer->visibleItems.Reset();
  ASSERT_TRUE(renderer->visibleItems.Allocate(1));
  renderer->visibleItems[0].Reset(home);
  renderer->visibleCount = 1;
  Draw();
  EXPECT_EQ(log.Only("image"), tLog{"image 40,60 #42"});
  EXPECT_EQ(log.Only("text"), tLog{"text 40,60 'Town' f3080 a0"});
  // The shown item draws itself in its own layer.
  home->symbol = 8;
  log.calls.clear();
  renderer->DrawShownItems();
  EXPECT_EQ(log.Only("image"), tLog{"image 90,120 #8"});
}

TEST_F(MapFeatures, SymbolOffsetsMoveThePointAndLabelOffsetsTheText) {
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  const kf::tEncoded e =
      kf::EncodePointInstance(std::get<kf::tPoint>(kinds[4].prototype), Place(At(40, 60), "Mark"));
  ASSERT_TRUE(e.Ok()) << e.error;
  Build({}, {}, {{4, e.bytes}});
  Draw();
  // The symbol offset counts upwards, so y becomes 60 - 4 = 56 while x becomes 40 + 3 = 43. The
  // label starts from that moved point and its offset counts downwards: 56 + 8 = 64.
  EXPECT_EQ(log.Only("image"), tLog{"image 43,56 #38"});
  EXPECT_EQ(log.Only("text"), tLog{"text 43,64 'Mark' f3080 a0"});
}

TEST_F(MapFeatures, StationPointsAreDrawnAsStationSymbols) {
  const std::vector<kf::tDefinition> kinds = SceneKinds();
  kf::tPoint station = Place(At(70, 80), "Harbour");
  station.tideStation = 7;
  const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[5].prototype), station);
  ASSERT_TRUE(e.Ok()) << e.error;
  Build({}, {}, {{5, e.bytes}});
  Draw();
  // At this scale a station is its plain image.
  EXPECT_EQ(log.Only("image"), tLog{"image 70,80 #" + std::to_string(kTideStationImage)});
  // The point carries the label "Harbour", which must not be written by the ordinary label
  // drawing.
  EXPECT_TRUE(log.Only("text").empty());
}

TEST_F(MapFeatures, DefinitionsDecodedAgainKeepTheNumbersThatEndTheirBytes) {
  Build({});
  // The road's one name definition is a one-byte number in its last bytes.
  const tKy5DefinitionRef road = db.libraries[0]->GetFeatureDefinition(0);
  ASSERT_NE(road->Line(), nullptr);
  ASSERT_EQ(road->Line()->nameDefinitions.Count(), 1);
  EXPECT_EQ(road->Line()->nameDefinitions[0], 1);
}

TEST(MapLabels, FontsAnglesAndExitTexts) {
  // The sizes sit on both sides of each step, for example 12 and 13 or 14 and 15, so a shifted
  // limit between two fonts is noticed.
  const std::pair<uint16_t, int32_t> fonts[] = {{0, 31},  {6, 31},  {7, 1},  {8, 1},
                                                {9, 2},   {10, 9},  {12, 9}, {13, 10},
                                                {14, 10}, {15, 11}, {20, 11}};
  for (auto [size, font] : fonts) EXPECT_EQ(LabelFont(size), font) << size;
  // The fold keeps text from standing on its head. Both 90 and -90 stay as they are, and 270
  // becomes -90 by a full turn, not 90; 540 loses a full turn to become 180 and then folds to 0.
  const std::pair<int32_t, int32_t> angles[] = {{120, -60}, {-100, 80}, {90, 90}, {-90, -90},
                                                {270, -90}, {540, 0},   {45, 45}, {-181, -1}};
  for (auto [angle, folded] : angles) EXPECT_EQ(FoldLabelAngle(angle), folded) << angle;
  // A text wins over the mile number, so 7 is ignored here; the number is used when the text is
  // empty. The last argument chooses the language.
  EXPECT_EQ(ExitLabel(map_test::Text("12B"), 7, 0).ToUtf8(), "Exit 12B");
  EXPECT_EQ(ExitLabel(tString(), 34, 0).ToUtf8(), "Mile 34");
  EXPECT_EQ(ExitLabel(tString(), 34, 7).ToUtf8(), "Миля 34");
  EXPECT_EQ(ExitLabel(map_test::Text("3"), 0, 2).ToUtf8(), "Ausfahrt 3");
  // A language number outside the table falls back to the English text.
  EXPECT_EQ(MapText(tMapText::kExit, 99).ToUtf8(), "Exit");
}

TEST_F(MapFeatures, LabelsTurnTheirOffsetWithTheAngleAndBreakLinesAtReturns) {
  Build({});
  tPointSymbol style;
  // This bit makes the label offset count. The last call of the test clears the mask but leaves
  // the offset of 10 in place, and the text stays at 5,6.
  style.readMask = 0x80;
  style.labelOffset[0] = 10;
  style.labelOffset[1] = 0;
  const tString text = map_test::Text("A\rB");
  DrawLabel(*renderer, text, style, 50, 60, 0x408, false, 90);
  DrawLabel(*renderer, text, style, 50, 60, 0x408, false, 0);
  // 120 folds to -60 first; with bit 0 the offset turns by 120 and folds after.
  DrawLabel(*renderer, text, style, 50, 60, 0x408, false, 120);
  style.angleFlags = 1;
  DrawLabel(*renderer, text, style, 50, 60, 0x408, false, 120);
  // The offset of 10 turns against the clock on a screen whose y grows downwards: at 90 degrees it
  // moves y from 60 to 50. At -60 it adds 5 to x and 8.66 to y, giving 55,68; at 120 it gives
  // 45,51. Fractions are cut off.
  EXPECT_EQ(log.Only("text"),
            (tLog{"text 50,50 'A\nB' f1032 a90", "text 60,60 'A\nB' f1032 a0",
                  "text 55,68 'A\nB' f1032 a-60", "text 45,51 'A\nB' f1032 a-60"}));
  // The view's rotation is added when asked.
  log.calls.clear();
  renderer->view.rotation = 30;
  style.angleFlags = 0;
  style.readMask = 0;
  DrawLabel(*renderer, text, style, 5, 6, 1, true, 10);
  EXPECT_EQ(log.Only("text"), tLog{"text 5,6 'A\nB' f1 a40"});
}

TEST_F(MapFeatures, PerspectiveLabelsAreQueuedAndTextJoinsItsSymbol) {
  Build({});
  renderer->collectLabels = true;
  tPointSymbol style;
  DrawMapSymbol(*renderer, 10, 20, 7);
  DrawLabel(*renderer, map_test::Text("Lake"), style, 10, 20, 0x408, false, 0);
  // Clearing the flag closes the entry that holds symbol 7 and "Lake", so that "Hill" starts one
  // of its own with no icon.
  renderer->labelContinued = false;
  DrawLabel(*renderer, map_test::Text("Hill"), style, 30, 40, 0x409, false, 0);
  // An empty text queues nothing, so the count stays at two.
  DrawLabel(*renderer, tString(), style, 30, 40, 0x409, false, 0);
  EXPECT_TRUE(log.calls.empty());
  ASSERT_EQ(db.labelCount, 2);
  EXPECT_EQ(db.labels[0].icon, 7);
  EXPECT_EQ(db.labels[0].imageList, kMapIconList);
  EXPECT_EQ(db.labels[0].text.ToUtf8(), "Lake");
  EXPECT_EQ(db.labels[1].icon, kNoMapSymbol);
  EXPECT_EQ(db.labels[1].text.ToUtf8(), "Hill");
  EXPECT_EQ(db.labels[1].drawFlags, 0x409);
}

TEST_F(MapFeatures, TheLayersPointListDropsThe301stEntry) {
  Build({});
  // Entries without a name or symbol count towards the limit as well, since the list does not look
  // at what they hold.
  for (int i = 0; i < kMostPointEntries; ++i) {
    EXPECT_TRUE(AddPointEntry(*renderer, tString(), -1, 0, 1, 1, 1, 0));
  }
  EXPECT_FALSE(AddPointEntry(*renderer, tString(), -1, 0, 1, 1, 1, 0));
  EXPECT_EQ(renderer->pointList.Count(), kMostPointEntries);
}

TEST_F(MapFeatures, TheLabelPassSkipsNamelessEntriesAndDisabledKinds) {
  Build({});
  renderer->pass = 255;
  AddPointEntry(*renderer, map_test::Text("A"), -1, 0, 1, 5, 6, 30);
  AddPointEntry(*renderer, tString(), -1, 0, 1, 7, 8, 0);
  AddPointEntry(*renderer, map_test::Text("B"), -1, 0, 2, 9, 10, 0);
  AddPointEntry(*renderer, map_test::Text("C"), -1, 0, 0, 9, 10, 0);  // a line kind
  DrawCollectedPoints(*renderer);
  // The kind's own style decides about the symbol: "B" gets image 42 from the place kind although
  // its entry was added with -1. "A" belongs to the name kind and has text alone, and "C" is
  // dropped because its kind is a line.
  EXPECT_EQ(log.Only("text"), (tLog{"text 5,6 'A' f3080 a30", "text 9,10 'B' f3080 a0"}));
  EXPECT_EQ(log.Only("image"), tLog{"image 9,10 #42"});
  db.enableFlags[0][2] = 0;
  log.calls.clear();
  // The first pass emptied the list, so the entry is added again. An empty log afterwards also
  // shows that "A", whose kind is still enabled, was not left over.
  AddPointEntry(*renderer, map_test::Text("B"), -1, 0, 2, 9, 10, 0);
  DrawCollectedPoints(*renderer);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(MapFeatures, TheDarkSchemeWritesBlackLabelsWhite) {
  Build({});
  tPointSymbol style;
  style.textFlags = 0x40;
  style.fontSize = 20;
  log.scheme = 2;
  // The scheme is asked from the target, not stored in the style. Slot 1 takes the text colour and
  // gets 15 here, where the point item test below gets 0 under scheme 0.
  const tTextStyle ts = SetTextStyle(*renderer, nullptr, 0, style);
  EXPECT_TRUE(ts.hasText);
  EXPECT_EQ(ts.flags, 0x409);
  EXPECT_FALSE(ts.hasIcon);
  EXPECT_EQ(log.calls, (tLog{"font 11", "value 1 15", "value 2 0"}));
}

// ---- single items ----------------------------------------------------------------------------

tHandle HoldItem(tMapItem* item) {
  tHandle h;
  // The handle is given an item fresh from new. Tests that go on using the raw pointer keep the
  // handle in a local so the item stays alive.
  h.Reset(item);
  return h;
}

TEST_F(MapFeatures, PointItemsDrawInsideTheMarginOnlyAndAirspacesOfLowClassesArePoints) {
  Build({});
  auto* inside = new tPlaceItem;
  inside->imageList = 7;
  inside->symbol = 33;
  inside->unit = 1;
  inside->north = At(30, 40).northing;
  inside->east = At(30, 40).easting;
  inside->name = map_test::Text("Here");
  inside->pointSymbol.textFlags = 1;
  inside->pointSymbol.fontSize = 9;
  DrawMapItem(*renderer, 2, 3, HoldItem(inside), tImageHalo::kRing);
  // The item is drawn at its position plus the given shift, 30 + 2 and 40 + 3. Image list, font
  // and colours are set between save and restore, so they don't leak into the next drawing.
  EXPECT_EQ(log.calls, (tLog{"save", "list 7", "font 2", "value 1 0", "value 2 0", "color 16 70",
                             "image 32,43 #33 ring", "text 32,43 'Here' f3080 a0", "restore"}));

  log.calls.clear();
  auto* outside = new tPlaceItem;
  outside->unit = 1;
  outside->east = 3 * kWidth * kPixel;  // beyond the margin
  // The item lies at x = 540, and the shift of -360 would bring it to 180, right beside the
  // screen. It is still not drawn, so the shift does not bring an item into range.
  DrawMapItem(*renderer, -static_cast<int16_t>(2 * kWidth), 0, HoldItem(outside));
  // An empty handle is accepted and draws nothing, not even the save and restore pair.
  DrawMapItem(*renderer, 0, 0, tHandle());
  EXPECT_TRUE(log.calls.empty());

  auto* airspace = new tAirportItem;
  // With class 3 this airport item is drawn as an image at its position; with class 6, in the
  // runway test below, it is drawn from its rings.
  airspace->aviationClass = 3;
  airspace->imageList = 7;
  airspace->symbol = 12;
  airspace->unit = 1;
  airspace->north = At(10, 10).northing;
  airspace->east = At(10, 10).easting;
  DrawMapItem(*renderer, 0, 0, HoldItem(airspace));
  EXPECT_EQ(log.Only("image"), tLog{"image 10,10 #12"});
}

TEST_F(MapFeatures, ChartImagesAndStationItemsDrawAtTheirScreenPosition) {
  Build({});
  auto* chart = new tChartObjectItem;
  chart->imageList = 2;
  chart->image = 9;
  chart->x = 100;
  chart->y = 120;
  // A chart object's x and y are screen pixels already, so just the shift is applied: 100 - 5 and
  // 120 + 5.
  DrawMapItem(*renderer, -5, 5, HoldItem(chart));
  EXPECT_EQ(log.calls, (tLog{"save", "list 2", "color 16 70", "image 95,125 #9", "restore"}));
  log.calls.clear();
  DrawMapItem(*renderer, 0, 0, HoldItem(new tChartSharedItem));
  DrawMapItem(*renderer, 0, 0, HoldItem(new tLineItem));
  EXPECT_TRUE(log.calls.empty());
  // A current station item draws its arrow in a saved state.
  auto* current = new tChartPointItem(1);
  current->position = {60, 70};
  current->current = {1, 2.5f, 45.0f};
  DrawMapItem(*renderer, 0, 0, HoldItem(current));
  // More than two calls means something was drawn between save and restore. The check also has to
  // come before front and back, which must not be called on an empty vector.
  ASSERT_GT(log.calls.size(), 2u);
  EXPECT_EQ(log.calls.front(), "save");
  EXPECT_EQ(log.calls.back(), "restore");
}

TEST_F(MapFeatures, RunwaysPulseTheirEndSizeAndBreakAtZeroDeltas) {
  Build({});
  // The pulse carries on from one drawing to the next and outlives a test, so it is reset to make
  // the sequence below start at a known step.
  ResetRunwayPulse();
  auto* airport = new tAirportItem;
  airport->aviationClass = 6;
  airport->areaStyle.border.width = 3;
  airport->ringUnit = 1;
  tRingList list;
  ASSERT_TRUE(list.rings.Allocate(1));
  tFeatureShape& ring = list.rings[0];
  ASSERT_TRUE(ring.positions.Allocate(5));
  ring.count = 5;
  const ky5::tPos first = At(50, 50);
  // As in a line, the first position is absolute and the rest are deltas, with a zero delta as the
  // break.
  ring.positions[0] = {first.northing, first.easting};
  ring.positions[1] = {0, 10 * kPixel};
  ring.positions[2] = {0, 0};
  ring.positions[3] = {-10 * kPixel, 0};
  ring.positions[4] = {0, -10 * kPixel};
  ASSERT_TRUE(airport->rings.Append(list));
  const tHandle h = HoldItem(airport);
  tLog ends;
  for (int i = 0; i < 6; ++i) {
    log.calls.clear();
    DrawMapItem(*renderer, 1, 0, h);
    ends.push_back(log.Only("end").at(0));
  }
  // With a width of 3 the end size climbs to 6, three above the width, and then falls back to 3,
  // one step for each drawing.
  EXPECT_EQ(ends, (tLog{"end 4", "end 5", "end 6", "end 5", "end 4", "end 3"}));
  // The segment after the break only moves.
  EXPECT_EQ(log.Only("line"), (tLog{"line 51,50 61,50 s8 clip", "line 61,60 51,60 s8 clip"}));
  // A border of no width hides the runways altogether, so not even the state is saved.
  airport->areaStyle.border.width = 0;
  log.calls.clear();
  DrawMapItem(*renderer, 0, 0, h);
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace map_features_test
}  // namespace map
