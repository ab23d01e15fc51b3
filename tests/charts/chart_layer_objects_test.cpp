// The drawing of area and line layers: what reaches the pen, logged by a
// recording pen (styles applied, chunks stroked, fills painted, in order),
// which objects are read at all, the pass flag of dredged areas and their
// second walk, an area too large for the fill's edge table, and one golden
// cell drawn by the test-side layer walker.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "charts/kernel/chart_layer_objects.h"
#include "surface_fixture.h"


namespace chart_layer_objects_test {
using namespace charts::kernel;
using namespace chart_fixture;
using namespace chart_layer_walker;
using chart_files::InstalledCharts;

// Object classes as the records store them. A layer's class byte is a separate number: an object
// of kAnchorage (1) is put in a layer of class byte 14, and the layer's byte has a say in which
// outlines and fills the object gets.
constexpr uint8_t kAnchorage = 1;
constexpr uint8_t kCableArea = 24;
constexpr uint8_t kCableSubmarine = 26;
constexpr uint8_t kDepthArea = 41;
constexpr uint8_t kDredged = 46;
constexpr uint8_t kLand = 74;
constexpr uint8_t kLandRegion = 77;
constexpr uint8_t kRoad = 208;

// Logs every step; forwards to a surface pen when given a surface; fails
// the step named by failOn with kDrawBadColour.
class RecordingPen final : public ObjectPen {
 public:
  // Without a surface the pen only keeps the log and every step but the failing one succeeds, so a
  // test can check the order of steps without any pixels.
  explicit RecordingPen(ChartSurface* surface = nullptr) : surface_(surface) {}
  std::vector<std::string> log;
  // Compared with the whole log entry, values included: "paint 15" fails that paint alone, while
  // "paint" would match nothing. Empty means no step fails, since every entry has text.
  std::string failOn;

  ChartStatus ApplyLine(const LineData& l) override {
    return Step("line " + std::to_string(l.colour) + "/" + std::to_string(l.subPattern) + "/" +
                    std::to_string(l.width) + "/" + std::to_string(l.rasterOp),
                [&](ObjectPen& p) { return p.ApplyLine(l); });
  }
  // The entry is colour, pattern and sub-pattern: "area 7/3/5" is colour 7, pattern 3, sub-pattern
  // 5.
  ChartStatus ApplyArea(const AreaData& a) override {
    return Step("area " + std::to_string(a.colour) + "/" + std::to_string(a.pattern) + "/" +
                    std::to_string(a.subPattern),
                [&](ObjectPen& p) { return p.ApplyArea(a); });
  }
  ChartStatus Stroke(const MapData& data, const ChartDrawSettings& settings) override {
    // The count holds two values for each point, so halving it logs points: a square is four
    // corners and the repeated first one, ten values, and reads "stroke 5".
    return Step("stroke " + std::to_string(data.count / 2),
                [&](ObjectPen& p) { return p.Stroke(data, settings); });
  }
  ChartStatus Reset() override {
    return Step("reset", [&](ObjectPen& p) { return p.Reset(); });
  }
  ChartStatus Paint(AreaFillMask* mask, int32_t colour) override {
    return Step("paint " + std::to_string(colour),
                [&](ObjectPen& p) { return p.Paint(mask, colour); });
  }
  // Matches the start of an entry, so "stroke" counts the strokes of any length and "paint" the
  // paints of any colour.
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& s) {
      return s.compare(0, prefix.size(), prefix) == 0;
    }));
  }

 private:
  // Takes the entry by value and the real call as a lambda, so the five overrides share the order
  // of log, failure and forwarding. A step that fails is logged but never reaches the surface.
  template <class F>
  ChartStatus Step(std::string entry, F forward) {
    // Compared before the entry is moved into the log, because its text can't be relied on
    // afterwards.
    const bool fail = entry == failOn;
    log.push_back(std::move(entry));
    if (fail) return kDrawBadColour;
    if (!surface_) return kChartOk;
    // This pen lives for one step only, so nothing carries over in its members: a style applied in
    // one step can act on a later stroke or paint only through state kept outside the pen.
    SurfaceObjectPen pen(surface_);
    return forward(pen);
  }
  ChartSurface* surface_;
};

// A closed ring through the points (the first repeated at the end).
PartSpec Ring(std::vector<StoredPoint> points, bool newRing = true, bool partFlag = false) {
  PartSpec part;
  // Needs at least one point, as front() of an empty vector is undefined. The added point counts
  // in the logs: a ring given three points is stroked as four.
  points.push_back(points.front());
  part.points = std::move(points);
  // False makes the part go on with the ring of the part before it. A set partFlag keeps the part
  // out of the outline in DrawCellObjects but leaves it in the fill.
  part.newRing = newRing;
  part.partFlag = partFlag;
  return part;
}

// The bounds are stored units and both ends belong to the square: at shift 0, 10 to 50 covers
// about 41 pixels a side.
PartSpec Square(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
  return Ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

PartSpec Polyline(std::vector<StoredPoint> points, bool newRing = true, bool partFlag = false) {
  PartSpec part;
  part.points = std::move(points);
  part.newRing = newRing;
  part.partFlag = partFlag;
  return part;
}

ObjectRecordSpec Object(uint8_t objectClass, std::vector<PartSpec> parts,
                        const tBytes& attributes = {}) {
  return ObjectRecord(objectClass, std::move(parts), attributes);
}

// Leaves the layer's valueA and valueB at their defaults; a depth layer has to set them on the
// result. The pairs are needed when objects carry an attribute block, to give the presence that
// goes with the block for that class.
LayerObjects LayerOf(uint8_t classByte, std::vector<ObjectRecordSpec> objects,
                     std::vector<ClassPair> pairs = {}) {
  LayerObjects l;
  l.layer.layerClass = classByte;
  l.layer.pairs = std::move(pairs);
  l.objects = std::move(objects);
  return l;
}

// A map on the plain cell's whole extent at a level shift, square.
MapContext2 MapAtShift(int32_t shift, int32_t pixels) {
  MapContext2 map = chart_files::MapOnCell(0, 1000000, 1000000, 1100000, 1100000);
  // Each shift step doubles the stored units per pixel: shift 0 draws one unit per pixel, shift 5
  // draws 32.
  map.view.levelDifference = shift;
  map.pixelWidth = map.pixelHeight = pixels;
  return map;
}

// One layer on a 256-pixel view at shift 0, read and ready to draw.
class OneLayer {
 public:
  // Members are built in the order they are declared, so the chart is installed and the map, layer
  // context and kit exist before the body reads the layer. Moving charts_ below the others would
  // also end the installation before they are destroyed.
  explicit OneLayer(const LayerObjects& layer) : charts_({ChartOfLayers(chart_files::PlainCell(), {layer})}) {
    Reread();
  }
  // A walk runs the layer to kChart2EndOfObjects, so a test that walks the same layer twice calls
  // this in between to be back at its first object.
  void Reread() { EXPECT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk); }
  uint64_t BytesRead() const { return charts::glue::ChartFileReadCounts(0).bytes; }

  InstalledCharts charts_;
  MapContext2 map = MapAtShift(0, 256);
  std::unique_ptr<LayerContext> layer = std::make_unique<LayerContext>();
  DrawKit kit{256, 256};
};

using Log = std::vector<std::string>;

TEST(DrawCellObjects, ALayerOfAClassThatDrawsNothingIsNotRead) {
  struct Case {
    uint8_t classByte;
    bool areaDrawing;
    bool reads;
  };
  // Area class index 0 and line class index 1 draw nothing; class 22 and
  // line class 9 do.
  for (const Case& c : {Case{2, true, false}, Case{6, false, false}, Case{22, true, true},
                        Case{9, false, true}}) {
    SCOPED_TRACE(int{c.classByte});
    OneLayer one(LayerOf(c.classByte, {Object(kCableArea, {Square(10, 10, 50, 50)})}));
    // Taken after the constructor has read the layer itself, so any growth from here on comes from
    // the drawing call alone.
    const uint64_t before = one.BytesRead();
    RecordingPen pen;
    const ChartStatus s = c.areaDrawing
                              ? DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get())
                              : DrawLineObjects(pen, &one.kit.settings, &one.map, one.layer.get());
    // The status tells the two outcomes apart as well: a layer that is walked ends with
    // kChart2EndOfObjects, one that is passed over answers plain kChartOk. The object is the same
    // in all four cases, so only the class byte and the drawing function decide.
    if (c.reads) {
      EXPECT_EQ(s, kChart2EndOfObjects);
      EXPECT_GT(one.BytesRead(), before);
      EXPECT_FALSE(pen.log.empty());
    } else {
      EXPECT_EQ(s, kChartOk);
      EXPECT_EQ(one.BytesRead(), before);
      EXPECT_TRUE(pen.log.empty());
    }
  }
}

// Every style is closed by its own reset before the next is applied. The attributes matter: with
// RESTRN the anchorage gets a second fill, "area 7/3/5", while the anchorages without attributes
// in later tests get only "area 7/3/0".
TEST(DrawCellObjects, OutlinesFirstThenEachFillPaintedInSevenForZeroAndEight) {
  const EncodedAttributes anchorage = EncodeAttributes(kAnchorage, {{"RESTRN", tBytes{7}}});
  const EncodedAttributes marsh = EncodeAttributes(kLandRegion, {{"CATLND", tBytes{11}}});
  struct Case {
    const char* name;
    LayerObjects layer;
    Log log;
  };
  const std::vector<Case> cases = {
      {"outline and two fills",
       LayerOf(14, {Object(kAnchorage, {Square(10, 10, 50, 50)}, anchorage.block)},
               {{kAnchorage, anchorage.presence, 0}}),
       {"line 0/4/1/0", "stroke 5", "reset", "area 7/3/0", "paint 7", "reset", "area 7/3/5",
        "paint 7", "reset"}},
      {"marsh: colour 8 paints 7",
       LayerOf(162, {Object(kLandRegion, {Square(10, 10, 50, 50)}, marsh.block)},
               {{kLandRegion, marsh.presence, 0}}),
       {"area 7/1/99", "paint 7", "reset"}},
      {"land: colour 15 stays", LayerOf(22, {Object(kLand, {Square(10, 10, 50, 50)})}),
       {"area 15/1/99", "paint 15", "reset"}},
      {"an outline only", LayerOf(26, {Object(kLand, {Square(10, 10, 50, 50)})}),
       {"line 0/15/1/0", "stroke 5", "reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneLayer one(c.layer);
    RecordingPen pen;
    EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(pen.log, c.log);
  }
}

// The object is identical in all cases; the colour follows from the layer's two depths and the
// palette. 2 to 5 gives 14 and -10 to 0 gives 2, while 2000 to 3000 draws nothing in palette 1 but
// 7 in palette 2. Even then the walk reaches the end of the objects.
TEST(DrawCellObjects, DepthAreasAreShadedByTheLayersDepths) {
  struct Case {
    int32_t valueA, valueB;
    int32_t palette;
    Log log;
  };
  const std::vector<Case> cases = {
      {2, 5, 1, {"area 14/1/99", "paint 14", "reset"}},
      {-10, 0, 1, {"area 2/1/99", "paint 2", "reset"}},
      {2000, 3000, 1, {}},
      {2000, 3000, 2, {"area 7/1/99", "paint 7", "reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valueA);
    LayerObjects layer = LayerOf(38, {Object(kDepthArea, {Square(10, 10, 50, 50)})});
    layer.layer.valueA = c.valueA;
    layer.layer.valueB = c.valueB;
    OneLayer one(layer);
    one.kit.settings.palette = c.palette;
    RecordingPen pen;
    EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(pen.log, c.log);
  }
}

TEST(DrawCellObjects, APartFlaggedNotToBeStrokedIsFilledOnly) {
  // Two rings: the second is flagged. And one ring split over two parts,
  // the second part flagged: the ring is filled whole.
  struct Case {
    const char* name;
    std::vector<PartSpec> parts;
    Log log;
    int filled;
  };
  // The expected areas count both end pixels: 10 to 50 is 41 a side, 1681 pixels, and the hole
  // from 20 to 40 is 21 a side, 441, which leaves 1240. In the second case only the first part's
  // three points are stroked, yet all 1681 pixels are filled.
  const std::vector<Case> cases = {
      {"a flagged hole",
       {Square(10, 10, 50, 50), Ring({{20, 20}, {40, 20}, {40, 40}, {20, 40}}, true, true)},
       {"line 0/4/1/0", "stroke 5", "reset", "area 7/3/0", "paint 7", "reset"},
       41 * 41 - 21 * 21},
      {"a ring over two parts, the second flagged",
       {Polyline({{10, 10}, {50, 10}, {50, 50}}), Polyline({{50, 50}, {10, 50}, {10, 10}}, false, true)},
       {"line 0/4/1/0", "stroke 3", "reset", "area 7/3/0", "paint 7", "reset"},
       41 * 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneLayer one(LayerOf(14, {Object(kAnchorage, c.parts)}));
    chart_surface_fixture::TestSurface surface(256, 256);
    // The hatch pattern is not registered: the fill paints solid.
    RecordingPen pen(surface.get());
    EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(pen.log, c.log);
    // The fill covers the ring's inside (the outline lies under it).
    int sevens = 0;
    for (int32_t row = 0; row < 256; ++row)
      for (int32_t x = 0; x < 256; ++x) sevens += surface.At(x, row) == 7;
    // The tolerance of 82 pixels, two sides of the square, leaves room for how edge pixels are
    // assigned. It is far below the 441 pixels of the hole, so a hole filled by mistake still
    // fails the test.
    EXPECT_NEAR(sevens, c.filled, 2 * 41);
  }
}

TEST(DrawCellObjects, DredgedAreasAreFilledNeverOutlinedAndRaiseThePassFlag) {
  // Class byte 14 outlines and fills; class byte 26 only outlines.
  const LayerObjects both = LayerOf(14, {Object(kDredged, {Square(10, 10, 50, 50)}),
                                         Object(kAnchorage, {Square(60, 60, 90, 90)})});
  {
    OneLayer one(both);
    // The flag belongs to no context or layer, so it keeps its value from one walk to the next and
    // must be cleared before each walk that is checked.
    ClearDrawPassFlag();
    EXPECT_FALSE(DrawPassFlag());
    RecordingPen pen;
    EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(pen.log, (Log{"area 7/3/0", "paint 7", "reset", "line 0/4/1/0", "stroke 5", "reset",
                            "area 7/3/0", "paint 7", "reset"}));
    EXPECT_TRUE(DrawPassFlag());

    // The second walk repaints the dredged fill alone.
    one.Reread();
    ClearDrawPassFlag();
    RecordingPen second;
    EXPECT_EQ(DrawCellObjectFills(second, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(second.log, (Log{"area 7/3/0", "paint 7", "reset"}));
  }
  {
    // The layer only outlines and a dredged area is never outlined, so nothing reaches the pen.
    // The flag is raised all the same: it reports that a dredged area was met, not that one was
    // painted.
    OneLayer one(LayerOf(26, {Object(kDredged, {Square(10, 10, 50, 50)})}));
    ClearDrawPassFlag();
    RecordingPen pen;
    EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_TRUE(pen.log.empty());
    EXPECT_TRUE(DrawPassFlag());
  }
  {
    OneLayer one(LayerOf(14, {Object(kAnchorage, {Square(10, 10, 50, 50)})}));
    ClearDrawPassFlag();
    RecordingPen pen;
    DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get());
    EXPECT_FALSE(DrawPassFlag());
    one.Reread();
    RecordingPen second;
    // With no dredged area in the layer the fill walk still goes through the objects to the end,
    // but leaves the anchorage's fill out.
    EXPECT_EQ(DrawCellObjectFills(second, &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_TRUE(second.log.empty());
  }
}

// A ring of `points` vertices inside 10..210 x 10..111: a triangle wave
// that climbs two units each sweep, every edge slanted.
PartSpec LongRing(int points) {
  std::vector<StoredPoint> ring;
  // Makes one vertex fewer than asked for, because Ring adds the closing one. Even sweeps run
  // right and odd ones left: i = 250 is sweep 1, along 50, so x = 10 + 149 = 159 and y = 10 + 2 +
  // 0 = 12. Neighbouring vertices never share a y.
  for (int i = 0; i + 1 < points; ++i) {
    const int sweep = i / 200, along = i % 200;
    const int x = 10 + (sweep % 2 == 0 ? along : 199 - along);
    const int y = 10 + 2 * sweep + (i % 2);
    ring.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
  }
  return Ring(std::move(ring));
}

TEST(DrawCellObjects, AnAreaTooLargeToFillKeepsItsOutlineAndTheLayerGoesOn) {
  OneLayer one(LayerOf(14, {Object(kAnchorage, {LongRing(10001)}),
                            Object(kDredged, {Square(220, 220, 250, 250)})}));
  chart_surface_fixture::TestSurface surface(256, 256);
  RecordingPen pen(surface.get());
  EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
            kChart2EndOfObjects);
  // 10,001 points come in chunks of 64 (each repeating the last point of the
  // one before): all of them stroked, none of them filled.
  EXPECT_EQ(pen.Count("stroke"), 159);
  EXPECT_EQ(pen.log.back(), "reset");
  // The one paint is the dredged square's. The large ring's fill is dropped before it gets to the
  // pen, and the drop is not an error: the walk goes on to the next object and ends as usual.
  EXPECT_EQ(pen.Count("paint"), 1);
  // Only the dredged square is filled (31 x 31 pixels, give or take its
  // edges).
  int sevens = 0;
  for (int32_t row = 0; row < 256; ++row)
    for (int32_t x = 0; x < 256; ++x) sevens += surface.At(x, row) == 7;
  // Chart y grows upwards while surface rows count from the top, so the square's middle at y 235
  // is in row 20.
  EXPECT_EQ(surface.At(235, 255 - 235), 7);
  EXPECT_LE(sevens, 32 * 32);

  // A smaller ring of the same shape is filled.
  OneLayer small(LayerOf(14, {Object(kAnchorage, {LongRing(9000)})}));
  RecordingPen smallPen;
  EXPECT_EQ(DrawCellObjects(smallPen, &small.kit.settings, &small.map, small.layer.get()),
            kChart2EndOfObjects);
  EXPECT_EQ(smallPen.Count("paint"), 1);
}

TEST(DrawCellObjects, AnErrorOfThePenEndsTheLayer) {
  OneLayer one(LayerOf(22, {Object(kLand, {Square(10, 10, 50, 50)}),
                            Object(kLand, {Square(60, 60, 90, 90)})}));
  RecordingPen pen;
  // The failing paint is the first object's last logged step. Neither its reset nor anything of
  // the second land area follows, and the pen's own status comes back unchanged.
  pen.failOn = "paint 15";
  EXPECT_EQ(DrawCellObjects(pen, &one.kit.settings, &one.map, one.layer.get()), kDrawBadColour);
  EXPECT_EQ(pen.log, (Log{"area 15/1/99", "paint 15"}));
}

TEST(DrawCellObjects, TheFillIsCutToTheObjectsBoxOnlyWithoutRotation) {
  struct Case {
    double degrees;
    AreaClipState state;
  };
  // Half a degree still counts as unrotated and 0.6 does not; -30 shows that a turn the other way
  // drops the box too.
  for (const Case& c : {Case{0, kAreaBoxInside}, Case{0.5, kAreaBoxInside}, Case{0.6, kAreaNoBox},
                        Case{-30, kAreaNoBox}}) {
    SCOPED_TRACE(c.degrees);
    OneLayer one(LayerOf(22, {Object(kLand, {Square(100, 100, 150, 150)})}));
    ChartSetViewRotation(&one.kit.view, c.degrees);
    ChartSetViewOrigin(&one.kit.view, 128, 128);
    chart_surface_fixture::TestSurface surface(256, 256);
    EXPECT_EQ(DrawCellObjects(surface.get(), &one.kit.settings, &one.map, one.layer.get()),
              kChart2EndOfObjects);
    EXPECT_EQ(one.kit.mask->clipState, c.state);
    // The whole square is about 51 x 51 pixels, 2601. Asking for more than 1600 proves that it was
    // filled with and without the box, without depending on edge pixels.
    EXPECT_GT(surface.CountSet(), 40 * 40);
  }
}

TEST(DrawCellObjects, MissingArguments) {
  OneLayer one(LayerOf(22, {Object(kLand, {Square(10, 10, 50, 50)})}));
  chart_surface_fixture::TestSurface surface(256, 256);
  // A copy, so that the kit's own settings keep their mask for the other calls.
  ChartDrawSettings noMask = one.kit.settings;
  noMask.areaMask = nullptr;
  // A null surface answers with the drawing status kDrawMissingArgument; the other arguments, and
  // settings without an area mask, answer kChart2MissingArgument.
  EXPECT_EQ(DrawCellObjects(nullptr, &one.kit.settings, &one.map, one.layer.get()),
            kDrawMissingArgument);
  EXPECT_EQ(DrawCellObjects(surface.get(), nullptr, &one.map, one.layer.get()),
            kChart2MissingArgument);
  EXPECT_EQ(DrawCellObjects(surface.get(), &noMask, &one.map, one.layer.get()),
            kChart2MissingArgument);
  EXPECT_EQ(DrawCellObjectFills(surface.get(), &one.kit.settings, nullptr, one.layer.get()),
            kChart2MissingArgument);
  EXPECT_EQ(DrawLineObjects(surface.get(), &one.kit.settings, &one.map, nullptr),
            kChart2MissingArgument);
  EXPECT_EQ(DrawLineObjects(nullptr, &one.kit.settings, &one.map, one.layer.get()),
            kDrawMissingArgument);
}

TEST(DrawLineObjects, EveryChunkIsStrokedOncePerStyle) {
  const EncodedAttributes motorway = EncodeAttributes(kRoad, {{"catroa", 1}});
  std::vector<StoredPoint> points;
  for (int i = 0; i < 100; ++i)
    points.push_back({static_cast<uint16_t>(10 + 2 * i), static_cast<uint16_t>(20 + i % 2)});
  OneLayer one(LayerOf(121, {Object(kRoad, {Polyline(points)}, motorway.block),
                             Object(kCableSubmarine, {Polyline({{10, 100}, {200, 100}})})},
                       {{kRoad, motorway.presence, 0}}));
  RecordingPen pen;
  EXPECT_EQ(DrawLineObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
            kChart2EndOfObjects);
  // The 100 points come as chunks of 64 and 37, the second starting with the last point of the
  // first: 64 + 36 new ones + 1. Both road styles, the wide 15 and the narrow 7 over it, are drawn
  // for a chunk before the next one is taken.
  EXPECT_EQ(pen.log, (Log{"line 15/0/4/0", "stroke 64", "reset", "line 7/0/1/0", "stroke 64",
                          "reset", "line 15/0/4/0", "stroke 37", "reset", "line 7/0/1/0",
                          "stroke 37", "reset", "line 7/15/1/0", "stroke 2", "reset"}));
}

TEST(DrawLineObjects, AreaLayersDrawnAsLinesStrokeEveryPart) {
  // The second ring carries the flag that keeps it out of the outline in DrawCellObjects. Drawn as
  // lines it is stroked as well, with its three points and the closing one.
  OneLayer one(LayerOf(14, {Object(kAnchorage, {Square(10, 10, 50, 50),
                                                Ring({{20, 20}, {40, 20}, {40, 40}}, true, true)})}));
  RecordingPen pen;
  EXPECT_EQ(DrawLineObjects(pen, &one.kit.settings, &one.map, one.layer.get()),
            kChart2EndOfObjects);
  // Class index 3 of the line table: solid, colour 0.
  EXPECT_EQ(pen.log, (Log{"line 0/0/1/0", "stroke 5", "reset", "line 0/0/1/0", "stroke 4", "reset"}));
}

// ---- the golden cell ----

// Pixel units of a view at level shift 5: 32 stored units each.
StoredPoint P(int x, int y) {
  // 32 units per pixel matches MapAtShift(5, ...). The result must fit 16 bits, so a coordinate
  // may be at most 2047, which is 65504 units.
  return {static_cast<uint16_t>(x * 32), static_cast<uint16_t>(y * 32)};
}

tBytes GoldenChart() {
  const EncodedAttributes motorway = EncodeAttributes(kRoad, {{"catroa", 1}});
  // The second ring lies inside the first and cuts a hole from 40 to 80. The depths 2 and 5 set
  // below shade the area in colour 14.
  LayerObjects depth = LayerOf(38, {Object(kDepthArea, {Ring({P(8, 8), P(120, 8), P(120, 120), P(8, 120)}),
                                                       Ring({P(40, 40), P(80, 40), P(80, 80), P(40, 80)})})});
  depth.layer.valueA = 2;
  depth.layer.valueB = 5;
  // Layers are drawn in this order, so a later one covers an earlier one: the land triangle has to
  // follow the depth area to show over it at (120, 95).
  return ChartOfLayers(
      chart_files::PlainCell(),
      {depth,
       LayerOf(22, {Object(kLand, {Ring({P(90, 90), P(124, 90), P(124, 124)})})}),
       LayerOf(14, {Object(kAnchorage, {Polyline({P(12, 50), P(35, 50), P(35, 100)}),
                                        Polyline({P(35, 100), P(12, 100), P(12, 50)}, false, true)})}),
       LayerOf(25, {Object(kCableArea, {Polyline({P(4, 20), P(124, 24)})}),
                    Object(kCableSubmarine, {Polyline({P(4, 30), P(124, 36)})})}),
       LayerOf(121, {Object(kRoad, {Polyline({P(4, 110), P(60, 126), P(80, 126)})}, motorway.block)},
               {{kRoad, motorway.presence, 0}})});
}

TEST(ChartLayerWalker, GoldenCell) {
  using chart_surface_fixture::TestSurface;
  InstalledCharts charts({GoldenChart()});
  chart_surface_fixture::RegisterDashZero();
  // A diagonal hatch as pattern 3.
  static constexpr uint8_t kHatch[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  ChartRegisterPattern(kHatch, 3, 8, 8, 1, 8);
  TestSurface surface(128, 128);
  // The background is filled with 3, a colour the checks below can tell from the depth area's 14
  // and the land's 15. The hole and the margin must still show it.
  ChartSetColor(surface.get(), 3);
  ChartSetRasterOp(surface.get(), kRasterCopy);
  FillChartRect(surface.get(), 0, 0, 128, 128);
  DrawKit kit(128, 128);
  MapContext2 map = MapAtShift(5, 128);
  const ChartStatus s = WalkChartLayers(surface.get(), kit.settings, map);
  // Comes before the assertion, because a failed ASSERT_EQ leaves the test at once. The registered
  // dash and hatch would then stay for other tests, and one above relies on the hatch not being
  // registered so that its fills are solid.
  ClearChartDrawTables();
  ASSERT_EQ(s, kChartOk);

  // Checks that need no golden: rows are counted from the top.
  const auto at = [&](int x, int y) { return surface.At(x, 127 - y); };
  EXPECT_EQ(at(100, 50), 14);  // depth area
  EXPECT_EQ(at(60, 60), 3);    // its hole
  EXPECT_EQ(at(4, 4), 3);      // outside it
  EXPECT_EQ(at(120, 95), 15);  // land over the depth area

  const std::string picture = surface.Picture();
  // When a new golden is written the test is reported as skipped, not passed, since nothing was
  // compared.
  if (chart_surface_fixture::WriteGoldenIfAsked("area_line_cell.txt", picture)) GTEST_SKIP() << "golden written";
  EXPECT_EQ(picture, chart_surface_fixture::ReadGolden("area_line_cell.txt"));
}

}  // namespace chart_layer_objects_test
