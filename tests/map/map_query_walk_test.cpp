// The query at the cursor over a writer-made library drawn through the
// renderer's walk in query mode: shown items before map points, categorised
// points at half their distance, airspace areas with their limit texts,
// the elevation between contour lines, and nothing under the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "aviation_fixture.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/airport_cache.h"
#include "map/map_features.h"
#include "map/map_query.h"
#include "map/map_search.h"
#include "map/station_symbols.h"

namespace map {
namespace map_query_walk_test {

namespace kf = ky5::features;

constexpr int32_t kPixel = 1024;
constexpr int32_t kWidth = 180, kHeight = 240;
// The cursor: the middle of the screen.
constexpr int32_t kCursorX = 90, kCursorY = 120;

tMapView QueryView() {
  tMapView v;
  v.Setup({0, 0}, {(kHeight - 1) * kPixel, (kWidth - 1) * kPixel}, {kWidth, kHeight}, 0,
          {(kHeight - 1) * kPixel / 2, (kWidth - 1) * kPixel / 2});
  return v;
}

ky5::tPos Pixel(int32_t x, int32_t y) {
  return {(kHeight - 1 - y) * kPixel, x * kPixel};
}

tMercatorPos World(int32_t x, int32_t y) {
  const ky5::tPos p = Pixel(x, y);
  return {p.northing, p.easting};
}

kf::tPointSymbol Symbol() {
  kf::tPointSymbol s;
  s.masks = {0x13B, 0x13B};
  s.fontSize = 12;
  s.textFlags = 0x01;
  s.icon = 1;
  return s;
}

// Definitions: 0 places, 1 navaids (categorised points), 2 contour lines,
// 3 airspaces (areas linked to airport records), 4 tide stations, 5 roads
// (lines without a value), 6 routes named only by their name records
// (instances with 0x400 and 0x800; name records came with version 6, so an
// older library's routes have none), 7 the route names (records of a text
// and a symbol number), 8 current stations.
std::vector<kf::tDefinition> QueryKinds(int32_t version) {
  kf::tDefinition place;
  place.type = 1;
  place.major = "PLACE";
  place.layer = place.startLayer = 10;
  place.upper = 1 << 30;
  kf::tPoint p;
  p.masks = {0x11, 0x14};
  p.styles = {kf::EveryScale(Symbol())};
  p.vertexRecord.masks = {0x1, 0x0};
  place.prototype = p;

  kf::tDefinition navaid = place;
  navaid.major = "NAVAID";
  kf::tPoint n = p;
  n.masks = {0x811, 0x814};
  n.link.masks = {0x7, 0x1};
  n.link.kind = 5;
  navaid.prototype = n;

  kf::tDefinition contour = place;
  contour.type = 2;
  contour.major = "CONTOUR";
  kf::tLine line;
  line.masks = {0x8, 0x410};
  kf::tLineStyle pen;
  pen.masks = {0x13, 0x13};
  pen.width = 1;
  pen.colour = 3;
  line.styles = {kf::EveryScale(pen)};
  // Coordinates in 128 world units: one delta reaches thousands of pixels.
  line.unit = 128;
  contour.prototype = line;
  contour.flagsB = 0x4;  // measured by the nearest-line search

  kf::tDefinition airspace = place;
  airspace.type = 3;
  airspace.major = "AIRSPACE";
  airspace.flagsB = 0x2;
  kf::tArea area;
  area.masks = {0x84, 0x84};
  area.ringRecord.masks = {0x1, 0x0};
  area.link.masks = {0x7, 0x7};
  airspace.prototype = area;
  kf::tDefinition tide = place;
  tide.major = "TIDE";
  std::get<kf::tPoint>(tide.prototype).masks.instance |= 0x2000;
  kf::tDefinition road = contour;
  road.major = "ROAD";
  std::get<kf::tLine>(road.prototype).masks = {0x1, 0x410};
  kf::tDefinition route = contour;
  route.major = "ROUTE";
  kf::tLine& byRecord = std::get<kf::tLine>(route.prototype);
  if (version >= 6) {
    byRecord.masks = {0xC00, 0xC10};
    byRecord.nameDefinitions = {7};
  }
  kf::tDefinition routeNames = place;
  routeNames.major = "ROUTE NAME";
  std::get<kf::tPoint>(routeNames.prototype).masks = {0x3, 0x4};
  kf::tDefinition current = place;
  current.major = "CURRENT";
  std::get<kf::tPoint>(current.prototype).masks.instance |= 0x4000;
  return {place, navaid, contour, airspace, tide, road, route, routeNames, current};
}

kf::tPoint QueryPoint(int32_t x, int32_t y, const std::string& label) {
  kf::tPoint p;
  p.label = label;
  kf::tVertex v;
  v.position = Pixel(x, y);
  p.shape = {v};
  return p;
}

// A horizontal contour at row y, value in metres: one segment from 2500
// pixels west of the screen to 2500 pixels east of it.
kf::tLine Contour(int32_t y, int16_t metres) {
  kf::tLine l;
  l.value = {metres, 0};
  const ky5::tPos a = Pixel(-2500, y);
  l.points = {{a.northing / 128, a.easting / 128},
              {0, 5180 * kPixel / 128 / 2},
              {0, 5180 * kPixel / 128 / 2}};
  return l;
}

// A square airspace round the cursor, linked to airspace 0 of record 0.
kf::tArea Airspace() {
  kf::tArea a;
  a.link.kind = 7;
  a.link.first = 0;
  a.link.second = 0;
  kf::tShape ring;
  kf::tVertex v;
  v.position = Pixel(kCursorX - 20, kCursorY + 20);
  ring.push_back(v);
  for (ky5::tPos d : {ky5::tPos{0, 30}, ky5::tPos{30, 0}, ky5::tPos{0, -30}}) {
    kf::tVertex step;
    step.position = {d.northing * kPixel, d.easting * kPixel};
    ring.push_back(step);
  }
  a.rings = {ring};
  return a;
}

struct tScene {
  std::vector<kf::tPoint> places;
  std::vector<kf::tPoint> navaids;
  std::vector<kf::tLine> contours;
  std::vector<kf::tArea> airspaces;
  std::vector<kf::tPoint> tides;
  std::vector<kf::tPoint> currents;
  // With currents: a tide section of two current stations over 2007.
  bool tideSection = false;
  std::vector<kf::tLine> roads;
  std::vector<kf::tLine> routes;
  uint8_t limitFlags = 0;
  int32_t version = 8;
  uint8_t source = 0;
  // The library's position in the database's list; the positions before
  // it are empty.
  int16_t position = 0;
};

// Every station predicts, at a moment of 2007.
class tPredictingStations : public tStationServices {
 public:
  int32_t LocalSeconds() override { return 7 * 365 * 86400 + 2 * 86400 + 12 * 3600; }
  int32_t DaylightSavingOffset() override { return 0; }
  bool PredictCurrent(const tCurrentStationRecord&, const tCurrentConstants&,
                      const tTideYearFactors&, const tDateTime&, tCurrentValue& out) override {
    out = {1, 1.5f, 40.0f};
    return true;
  }
};

class QueryWalk : public map_test::tLibraryTest {
 protected:
  void SetUp() override {
    map_test::tLibraryTest::SetUp();
    ClearAirportRecordCache();
  }
  void TearDown() override {
    ClearAirportRecordCache();
    map_test::tLibraryTest::TearDown();
  }

  void Build(const tScene& scene) {
    renderer.reset();
    database_ = std::make_unique<tMapDatabase>();
    tMapDatabase& db = *database_;
    const std::vector<kf::tDefinition> kinds = QueryKinds(scene.version);
    ky5::tLibrary spec = map_test::AviationLibrary({}, {"R-2508", "SPORT"}, scene.version);
    spec.definitions.clear();
    for (const kf::tDefinition& k : kinds) {
      const kf::tEncoded e = kf::EncodeDefinition(k, scene.version);
      ASSERT_TRUE(e.Ok()) << e.error;
      spec.definitions.push_back({k.major, {e.bytes}});
    }
    ky5::tAirport airport = map_test::AirportRecord(1, Pixel(kCursorX, kCursorY), 0);
    ky5::tAirspacePart part;
    part.type = 1;
    part.nameId = 0;
    part.third = 1;
    part.limitFlags = scene.limitFlags;
    part.upper = 5000;
    part.lower = 1500;
    airport.airspaces = {part};
    spec.records = {airport};
    spec.extra[0].records = {0};
    if (scene.version < 3) {
      // Old libraries have no text tables, hence no aviation records.
      spec.textA.clear();
      spec.records.clear();
      spec.extra.clear();
    }

    ky5::tBlock block;
    auto add = [&](int32_t kind, const ky5::tBytes& bytes) {
      if (!bytes.empty()) block.features.push_back({kind, bytes, nullptr});
    };
    ky5::tBytes bytes[9];
    for (const kf::tPoint& p : scene.places) {
      const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[0].prototype), p);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[0].insert(bytes[0].end(), e.bytes.begin(), e.bytes.end());
    }
    for (kf::tPoint p : scene.navaids) {
      p.link.kind = 5;
      p.link.first = 0;
      const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[1].prototype), p);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[1].insert(bytes[1].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tLine& l : scene.contours) {
      const kf::tEncoded e =
          kf::EncodeLineInstance(std::get<kf::tLine>(kinds[2].prototype), l, kinds);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[2].insert(bytes[2].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tArea& a : scene.airspaces) {
      const kf::tEncoded e = kf::EncodeAreaInstance(std::get<kf::tArea>(kinds[3].prototype), a);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[3].insert(bytes[3].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tPoint& p : scene.tides) {
      const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[4].prototype), p);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[4].insert(bytes[4].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tLine& l : scene.roads) {
      const kf::tEncoded e =
          kf::EncodeLineInstance(std::get<kf::tLine>(kinds[5].prototype), l, kinds);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[5].insert(bytes[5].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tLine& l : scene.routes) {
      const kf::tEncoded e =
          kf::EncodeLineInstance(std::get<kf::tLine>(kinds[6].prototype), l, kinds);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[6].insert(bytes[6].end(), e.bytes.begin(), e.bytes.end());
    }
    for (const kf::tPoint& p : scene.currents) {
      const kf::tEncoded e = kf::EncodePointInstance(std::get<kf::tPoint>(kinds[8].prototype), p);
      ASSERT_TRUE(e.Ok()) << e.error;
      bytes[8].insert(bytes[8].end(), e.bytes.begin(), e.bytes.end());
    }
    for (int32_t k = 0; k < 9; ++k) add(k, bytes[k]);
    if (scene.tideSection) {
      ky5::tTides tides;
      tides.currentStations.resize(2);
      tides.currentConstants.resize(1);
      tides.years.resize(1);
      tides.years[0].year = 2007;
      spec.tides = {tides};
    }
    ky5::tMap& m = spec.maps[0];
    m.corner1 = {-kHeight * kPixel, -kWidth * kPixel};
    m.corner2 = {2 * kHeight * kPixel, 2 * kWidth * kPixel};
    m.scales[0].drawUpper = 1 << 30;
    m.scales[0].layers = {{10, 1}};
    m.grid.origin = m.corner1;
    m.grid.width = 3 * kWidth * kPixel;
    m.grid.height = 3 * kHeight * kPixel;
    m.grid.blocks = {block};
    m.source = scene.source;
    spec.corner1 = m.corner1;
    spec.corner2 = m.corner2;
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    files_.files[0] = w.bytes;

    lib_ = map_test::OpenAviation(w.bytes, 0);
    ASSERT_TRUE(lib_->IsUsable());
    lib_->fileId = 0;
    const int16_t at = scene.position;
    ASSERT_TRUE(db.libraries.Allocate(at + 1));
    db.libraries[at] = tKy5LibraryRef(lib_);
    db.libraryCount = static_cast<int16_t>(at + 1);
    ASSERT_TRUE(db.enableFlags.Allocate(at + 1));
    const int32_t kindCount = static_cast<int32_t>(kinds.size());
    ASSERT_TRUE(db.enableFlags[at].Allocate(kindCount));
    for (int32_t i = 0; i < kindCount; ++i) db.enableFlags[at][i] = kEnableDrawn | kEnableSearchable;
    ASSERT_TRUE(db.drawList[0].Allocate(1));
    db.drawList[0][0].library = at;
    db.drawCount[0] = 1;
    renderer = std::make_unique<tMapRenderer>(db, 0, view, target_);
    renderer->SetLibraryFiles(&files_);
    renderer->SetFeatureDrawing(&features_);
    renderer->EditUnits() = GetDefaultUnits();
    map_test::tFileBytes g(w.bytes, lib_->header.version);
    renderer->ReadEntryBlocks(*g, db.drawList[0][0]);
    ASSERT_EQ(db.drawList[0][0].blockCount, 1);
  }

  tQueryAnswer Query(int16_t pointRadius = 12, int16_t lineRadius = 2) {
    return QueryItemAtLocked(*renderer, World(kCursorX, kCursorY), {0, 0}, pointRadius, lineRadius);
  }

  std::unique_ptr<tMapDatabase> database_;
  tMapView view = QueryView();
  // The query draws nothing: a canvas without a surface.
  tCanvas canvas_;
  tCanvasDrawTarget target_{canvas_};
  map_test::tMemoryLibraryFiles files_;
  tMapFeatures features_;
  kernel::tShared<tKY5Library, &ReleaseKy5Library> lib_;
  std::unique_ptr<tMapRenderer> renderer;
};

TEST_F(QueryWalk, NothingUnderTheCursorGivesNoItem) {
  Build({});
  const tQueryAnswer a = Query();
  EXPECT_FALSE(a.found);
  EXPECT_FALSE(a.item);
  EXPECT_EQ(a.kind, 14);
  EXPECT_EQ(a.subtype, 11);
  EXPECT_TRUE(a.name.IsEmpty());
}

TEST_F(QueryWalk, AShownWaypointBeatsAPlaceUnderTheCursor) {
  tScene scene;
  scene.places = {QueryPoint(kCursorX, kCursorY, "Town")};
  Build(scene);
  auto* waypoint = HeapNew<tPlaceItem>();
  tHandle shown;
  ASSERT_EQ(shown.Reset(waypoint), 0);
  waypoint->name = map_test::Text("WPT001");
  waypoint->unit = 1;
  const tMercatorPos at = World(kCursorX + 3, kCursorY);
  waypoint->north = at.northing;
  waypoint->east = at.easting;
  ASSERT_TRUE(renderer->visibleItems.Allocate(1));
  renderer->visibleItems[0] = shown;
  renderer->visibleCount = 1;
  tQueryAnswer a = Query();
  ASSERT_TRUE(a.found);
  EXPECT_EQ(map_test::Utf8(a.name), "WPT001");
  EXPECT_EQ(a.kind, kMapItemPlace);

  // Without it, the place under the cursor is the answer.
  renderer->visibleCount = 0;
  a = Query();
  ASSERT_TRUE(a.found);
  EXPECT_EQ(map_test::Utf8(a.name), "Town");
  EXPECT_EQ(a.kind, kMapItemPlace);

  // The point-query stop ends the walk before the place; a stop meant for
  // the map searches leaves it alone.
  MapSearchStopFlag() = true;
  a = Query();
  MapSearchStopFlag() = false;
  EXPECT_TRUE(a.found);
  PointQueryStopFlag() = true;
  a = Query();
  PointQueryStopFlag() = false;
  EXPECT_FALSE(a.found);
}

TEST_F(QueryWalk, ACategorisedPointCountsAtHalfItsDistance) {
  struct tCase {
    int32_t navaidDx, placeDx;
    const char* wanted;
  };
  // 10 px: 100 / 2 = 50 < 64 (8 px); 12 px: 144 / 2 = 72 > 64.
  for (const tCase& c : {tCase{10, 8, "VOR"}, tCase{12, 8, "Town"}}) {
    SCOPED_TRACE(c.wanted);
    tScene scene;
    scene.places = {QueryPoint(kCursorX + c.placeDx, kCursorY, "Town")};
    scene.navaids = {QueryPoint(kCursorX - c.navaidDx, kCursorY, "VOR")};
    Build(scene);
    const tQueryAnswer a = Query(20);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(map_test::Utf8(a.name), c.wanted);
    EXPECT_EQ(a.kind, kMapItemPlace);
  }
}

TEST_F(QueryWalk, AStationWithoutAPredictionMakesNoItem) {
  tScene scene;
  // The library has no tide section: the station under the cursor has no
  // prediction, so the place 5 px away is the answer.
  scene.tides = {QueryPoint(kCursorX, kCursorY, "Harbour")};
  scene.places = {QueryPoint(kCursorX + 5, kCursorY, "Town")};
  Build(scene);
  const tQueryAnswer a = Query();
  ASSERT_TRUE(a.found);
  EXPECT_EQ(map_test::Utf8(a.name), "Town");
}

TEST_F(QueryWalk, ACurrentStationItemNamesItsLibraryAndStationForTheCurrentCommand) {
  tPredictingStations predicting;
  tStationServices& bound = StationServices();
  BindStationServices(&predicting);
  tScene scene;
  scene.currents = {QueryPoint(kCursorX, kCursorY, "RACE")};
  scene.currents[0].currentStation = 1;
  scene.tideSection = true;
  scene.position = 2;
  Build(scene);
  const tQueryAnswer a = Query();
  BindStationServices(&bound);
  ASSERT_TRUE(a.found);
  ASSERT_EQ(a.kind, kMapItemChartPoint);
  const auto* item = dynamic_cast<const tChartPointItem*>(MapItemOf(a.item));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->origin, 1);
  EXPECT_EQ(item->chartValue, 2);
  EXPECT_EQ(item->object, 1);
  EXPECT_EQ(item->current.speed, 1.5f);
}

TEST_F(QueryWalk, AnAirspaceGivesItsClassAndLimits) {
  struct tCase {
    uint8_t limitFlags;
    const char* title;
  };
  // The airspace's own name is a library string of the program's map
  // texts, which this test does not load: the title is the class and the
  // limits alone.
  const tCase cases[] = {
      {0x00, "Restricted Area5000/1500 MSL"},
      {0x80, "Restricted Area5000 AGL/1500 MSL"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.title);
    ClearAirportRecordCache();
    tScene scene;
    scene.airspaces = {Airspace()};
    scene.limitFlags = c.limitFlags;
    Build(scene);
    const tQueryAnswer a = Query();
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.kind, kMapItemAirport);
    EXPECT_EQ(a.subtype, 7);
    EXPECT_EQ(map_test::Utf8(a.name), c.title);
    const auto* item = static_cast<const tAirportItem*>(MapItemOf(a.item));
    EXPECT_EQ(item->value, 5000.0f);
    EXPECT_EQ(item->lowerValue, 1500.0f);
    // The item's outline was collected from the map.
    EXPECT_EQ(item->rings.Count(), 1);
  }
}

TEST_F(QueryWalk, ContoursRoundTheCursorGiveTheElevation) {
  tScene scene;
  // 4 px above and 12 px below, a one-pixel pen: 3.5² and 11.5² rounded.
  scene.contours = {Contour(kCursorY - 4, 100), Contour(kCursorY + 12, 200)};
  Build(scene);
  const tQueryAnswer a = Query();
  ASSERT_TRUE(a.found);
  // The answer is the query's own plain item, without a name.
  EXPECT_EQ(MapItemKind(a.item), kMapItemPlain);
  EXPECT_EQ(a.kind, kMapItemPlain);
  EXPECT_TRUE(a.name.IsEmpty());
  const double w1 = 1 / std::sqrt(12.0), w2 = 1 / std::sqrt(132.0);
  const double metres = (100 * w1 + 200 * w2) / (w1 + w2);
  const long feet = std::lround(metres / 0.3048);
  EXPECT_EQ(map_test::Utf8(a.text), std::to_string(feet) + "ft");
}

TEST_F(QueryWalk, LinesWithinTheRadiusGiveAnItemOrTheirValue) {
  tScene scene;
  kf::tLine road = Contour(kCursorY - 4, 0);
  road.label = "Main Street";
  scene.roads = {road};
  Build(scene);
  // 3.5 px from the pen's edge: within a radius of 4 px, not of 3.
  tQueryAnswer a = Query(12, 4);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.kind, kMapItemLine);
  EXPECT_EQ(map_test::Utf8(a.name), "Main Street");
  EXPECT_EQ(Query(12, 3).found, false);

  // A line with a value within the radius gives the value as the text and
  // no item.
  scene.roads.clear();
  scene.contours = {Contour(kCursorY - 4, 100)};
  Build(scene);
  a = Query(12, 4);
  ASSERT_TRUE(a.found);
  EXPECT_FALSE(a.item);
  EXPECT_EQ(a.kind, 14);
  EXPECT_EQ(map_test::Utf8(a.text), "328ft");
}

TEST_F(QueryWalk, ALineNamedOnlyByItsNameRecordIsNamedByTheRecordsText) {
  tScene scene;
  kf::tLine route = Contour(kCursorY - 4, 0);
  route.nameRecords = {{"US 26", 7, 0, {}}};
  scene.routes = {route};
  Build(scene);
  const tQueryAnswer a = Query(12, 4);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.kind, kMapItemLine);
  EXPECT_EQ(map_test::Utf8(a.name), "US 26");
}

// ---- searches ----------------------------------------------------------------------

TEST_F(QueryWalk, AnItemIsFoundAgainByItsNameAtItsPosition) {
  tScene scene;
  scene.places = {QueryPoint(30, 40, "Lake\nView"), QueryPoint(31, 40, "Other")};
  Build(scene);
  tHandle item;
  ASSERT_TRUE(FindItemByNameAt(*renderer, World(30, 40), map_test::Text("Lake View"), item));
  EXPECT_EQ(MapItemKind(item), kMapItemPlace);
  EXPECT_EQ(static_cast<const tPlaceItem*>(MapItemOf(item))->east, World(30, 40).easting);
  // Not at another position, nor by another name.
  EXPECT_FALSE(FindItemByNameAt(*renderer, World(31, 40), map_test::Text("Lake View"), item));
  EXPECT_FALSE(item);
  EXPECT_FALSE(FindItemByNameAt(*renderer, World(30, 40), map_test::Text("Lake"), item));
}

// Each kind of walk looks at its own stop: the name search at the map-search
// stop, never at the point query's.
TEST_F(QueryWalk, TheNameSearchStopsOnTheMapSearchStopOnly) {
  tScene scene;
  scene.places = {QueryPoint(30, 40, "Lake")};
  Build(scene);
  tHandle item;
  PointQueryStopFlag() = true;
  EXPECT_TRUE(FindItemByNameAt(*renderer, World(30, 40), map_test::Text("Lake"), item));
  PointQueryStopFlag() = false;
  MapSearchStopFlag() = true;
  EXPECT_FALSE(FindItemByNameAt(*renderer, World(30, 40), map_test::Text("Lake"), item));
  MapSearchStopFlag() = false;
  EXPECT_FALSE(item);
}

struct tSearchCollector {
  std::vector<std::string> names;
  double limit = kMostSearchRadius;
  static double Collect(void* context, const tHandle& item) {
    auto* self = static_cast<tSearchCollector*>(context);
    self->names.push_back(map_test::Utf8(MapItemOf(item)->name));
    return self->limit;
  }
};

TEST_F(QueryWalk, SearchAroundWidensUntilTheCollectorLowersTheLimit) {
  tScene scene;
  scene.places = {QueryPoint(90, 120, "Near"), QueryPoint(150, 30, "Far")};
  scene.navaids = {QueryPoint(91, 120, "VOR")};
  Build(scene);
  const tMercatorPos at = World(90, 120);
  struct tCase {
    double limit, upper;
    int sweeps;  // 0.3, 0.6, 1.2 ... nm, each opening the library's file once
  };
  for (const tCase& c : {tCase{1.0, 50, 3}, tCase{kMostSearchRadius, 50, 9}}) {
    SCOPED_TRACE(c.sweeps);
    tSearchCollector collector;
    collector.limit = c.limit;
    files_.opened = 0;
    SearchAround(*renderer, MercatorToGeo(at), at, map_test::Text("PLACE"), tString(), tString(), 0,
                 &tSearchCollector::Collect, &collector, c.upper);
    EXPECT_EQ(files_.opened, c.sweeps);
    // The one block was met in the first sweep and never again; the navaid
    // is of another category.
    EXPECT_EQ(collector.names, (std::vector<std::string>{"Near", "Far"}));
  }
  // A wanted name filters the points.
  tSearchCollector named;
  SearchAround(*renderer, MercatorToGeo(at), at, map_test::Text("PLACE"), tString(),
               map_test::Text("Far"), 1, &tSearchCollector::Collect, &named, 1);
  EXPECT_EQ(named.names, std::vector<std::string>{"Far"});

  // A point query's stop leaves the search running; the map-search stop ends
  // it after its first sweep, before any point.
  struct tStopCase {
    bool pointQuery, mapSearch;
    int sweeps;
    size_t names;
  };
  for (const tStopCase& c : {tStopCase{true, false, 9, 2}, tStopCase{false, true, 1, 0}}) {
    SCOPED_TRACE(c.sweeps);
    tSearchCollector collector;
    files_.opened = 0;
    PointQueryStopFlag() = c.pointQuery;
    MapSearchStopFlag() = c.mapSearch;
    SearchAround(*renderer, MercatorToGeo(at), at, map_test::Text("PLACE"), tString(), tString(), 0,
                 &tSearchCollector::Collect, &collector, 50);
    PointQueryStopFlag() = false;
    MapSearchStopFlag() = false;
    EXPECT_EQ(files_.opened, c.sweeps);
    EXPECT_EQ(collector.names.size(), c.names);
  }
}

TEST_F(QueryWalk, TheNearestLineIsMeasuredOnStreetMapsOfVersionThreeOn) {
  struct tCase {
    int32_t version;
    uint8_t source;
    int32_t radius;
    bool found;
  };
  // The contour 4 px (4096 units) north of the point.
  const tCase cases[] = {
      {8, 2, 5000, true}, {8, 2, 3000, false}, {8, 0, 5000, false}, {2, 2, 5000, false}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << int{c.source} << " " << c.radius);
    tScene scene;
    scene.contours = {Contour(kCursorY - 4, 100)};
    scene.version = c.version;
    scene.source = c.source;
    Build(scene);
    int16_t library = -1;
    tKy5Array<int32_t> ids;
    EXPECT_EQ(FindNearestLine(*renderer, World(kCursorX, kCursorY), c.radius, library, ids),
              c.found);
    EXPECT_EQ(library, c.found ? 0 : -1);
    EXPECT_EQ(ids.Count(), 0);
  }
}

}  // namespace map_query_walk_test
}  // namespace map
