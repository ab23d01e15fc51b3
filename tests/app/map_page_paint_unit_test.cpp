// The moving-map page's picture on the whole unit: the page with the cursor
// down (marker, scale, north arrow of a track-up map), with the cursor up
// over a waypoint in the distance mode (cursor lines, the strip of cursor
// texts, the information box), beyond the latitude limit (the banner), and
// a layout of two maps whose active one says so (and, over a card map the
// database over-zooms, that each is over-zoomed), and under way over a
// drawn card map, the map moving under the marker. The cursor the page
// publishes while it is on top takes the Go To of the stored position
// there.
//
// What the unit had stored before a start (the view, the options, a
// waypoint, a layout) is written into its memory file with the unit
// stopped; what another screen does while the unit runs (the distance mode
// asked for, the Go To) is done by a task of the unit.
//
// Set UNIT_PRINT_GOLDENS=1 to print the pictures a test takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/layout_store_binding.h"
#include "kernel/handle.h"
#include "kernel/interrupt.h"
#include "map_page_paint_golden.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "search_maps.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/map_page.h"
#include "map/map_settings.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_pictures.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace map_page_paint_unit_test {

using ui::framework::gGroupManager;
using ui::pages::tMapPage;
using map::tMapPageSettings;

constexpr double kOneMile = 1609.344;
constexpr int32_t kMapLayout = 0;
constexpr int32_t kPositionLayout = 1;
const tMercatorPos kHarbour{5000000, -1000000};

// ---- the unit stopped ------------------------------------------------------------

tMapPageSettings View(const tMercatorPos& centre, bool cursorUp) {
  tMapPageSettings s = map::DefaultMapPageSettings(0, 0);
  s.range = kOneMile;
  s.cursorUp = cursorUp;
  s.cursorPos = centre;
  s.centrePos = centre;
  return s;
}

void StoreView(const tUnitRun& unit, const tMapPageSettings& settings, int32_t orientation) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::SaveMapPageSettings(0, settings, false);
  map::tMapPageOptions options = map::DefaultMapPageOptions(0);
  options.orientation = orientation;
  map::SaveMapPageOptions(0, options);
}

void StoreWaypoint(const tUnitRun& unit, const char* name, const tMercatorPos& at) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tWaypoint waypoint;
  waypoint.position = at;
  waypoint.altitude = -10000;
  waypoint.name = tString::FromText(name);
  int16_t slot = 0;
  ASSERT_EQ(userdata::tDataStorageClient().AddWaypoint(waypoint, slot), 0);
}

// The Position page replaced by two map windows, one above the other.
void StoreTwoMapLayout(const tUnitRun& unit) {
  ReplaceLayout(unit, kPositionLayout,
                {{ui::pages::kMapPageWindow, 0, 120}, {ui::pages::kSecondMapPageWindow, 120, 120}});
}

// A card map round the harbour: filled bands across the way north, of
// uneven widths and gaps so that no stretch of the way looks like another,
// each band a postal area of the library's one map. The map is drawn at
// every range the page offers; below preferLower metres a pixel the
// database over-zooms it.
void StoreBandedCardMap(const tUnitRun& unit, int32_t preferLower = 0) {
  search_test::tLibrarySpec spec;
  spec.file = "bands.ky5";
  spec.name = "BANDS";
  spec.places = {{"HARBOUR", "", "", "USA"}};
  int32_t south = kHarbour.northing - 6000;
  for (int band = 0; south < kHarbour.northing + 20000; ++band) {
    const int32_t north = south + 150 + (band * 97) % 400;
    const int32_t west = kHarbour.easting - 6000 + (band * 53) % 300;
    const int32_t east = kHarbour.easting + 6000 - (band * 71) % 300;
    spec.areas.push_back({{{south, west}, {north, west}, {north, east}, {south, east}},
                          search_test::tNaming{0, "00001"}});
    south = north + 120 + (band * 61) % 350;
  }
  // A map with its own features, not an outline of one. One grid block: a
  // band lies in the block of its first corner, and a view reads only the
  // blocks it overlaps.
  spec.mapSource = 0;
  std::string error;
  search_test::tBuiltLibrary built = search_test::BuildLibrary(spec, error);
  ASSERT_TRUE(error.empty()) << error;
  // The kit's map holds no scale limits (its tests only search it).
  ky5::tScale& scale = built.library.maps[0].scales[0];
  scale.drawUpper = 100000 << 8;
  scale.preferUpper = 5000 << 8;
  scale.preferLower = preferLower << 8;
  const ky5::tWritten written = ky5::WriteLibrary(built.library);
  ASSERT_TRUE(written.Ok()) << written.error;
  std::filesystem::create_directories(unit.Folder() + "/Maps0");
  std::ofstream(unit.Folder() + "/Maps0/" + spec.file, std::ios::binary)
      .write(reinterpret_cast<const char*>(written.bytes.data()),
             static_cast<std::streamsize>(written.bytes.size()));
}

// ---- the unit running ----------------------------------------------------------------

// Another screen asks for the distance mode, as the menu's "Find Distance"
// does: record 29 written, the screen refreshed.
tMapPageSettings gDistanceMode;
void AskForTheDistanceMode() {
  map::SaveMapPageSettings(0, gDistanceMode, false);
  ui::framework::tGroupManagerClient().Refresh();
}

// The simulator switched on at the harbour, as its screen does, at a
// speed: the page then has a fix and a title.
double gSimulatorKnots = 0;
void SimulateAtTheHarbour() {
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings s;
  positioning::LoadSimulatorSettings(gps, s);
  s.position = MercatorToGeo(kHarbour);
  s.course = 0;
  s.speed = gSimulatorKnots;
  s.on = 1;
  s.selfDriven = 1;
  positioning::SaveSimulatorSettings(gps, s);
}

navigation::tStoredPosition gStored;
navigation::tNavTarget gTarget;
void GoToTheStoredPosition() {
  gStored = navigation::gEventGenerator->StoredPosition();
  navigation::gEventGenerator->GoToStoredPosition();
  navigation::LoadNavigationTarget(gTarget);
}

// ---- the tests ------------------------------------------------------------------------

TEST(MapPagePaintUnit, WithTheCursorDownTheMarkerScaleAndNorthArrowShow) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(kHarbour, false), map::kTrackUp));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  // With a fix no "?" blinks beside the marker.
  gSimulatorKnots = 0;
  ASSERT_TRUE(unit.RunOnTask(&SimulateAtTheHarbour));
  // The simulator's first fix and the drawing after it may take long on a
  // loaded machine.
  std::string seen;
  ASSERT_TRUE(unit.RunUntil(40, [&] {
    bool shown = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
      shown = p.drawing.mapShown && p.northIndicator.Shown() && p.fixValid && p.titleShown;
      seen = "drawn " + std::to_string(p.drawing.mapShown) + " north " +
             std::to_string(p.northIndicator.Shown()) + " fix " + std::to_string(p.fixValid) +
             " title " + std::to_string(p.titleShown);
    });
    return shown;
  })) << seen;
  ExpectPicture("kCursorDown", SteadyScreen(unit).Coarse(3), kCursorDown);
  ASSERT_EQ(unit.Close(), 0);
}

// The map page north up at the harbour, the simulator switched on there at
// 200 knots due north.
void StartUnderWay(tUnitRun& unit) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(kHarbour, false), map::kNorthUp));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  gSimulatorKnots = 200;
  ASSERT_TRUE(unit.RunOnTask(&SimulateAtTheHarbour));
}

// The drawn view's centre and the marker's screen pixel; a northing of 0
// while no map with a fix is shown.
struct tUnderWay {
  int32_t northing = 0;
  int x = 0, y = 0;
};
tUnderWay SeenUnderWay() {
  tUnderWay s;
  WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
    if (!p.drawing.mapShown || !p.fixValid) return;
    s.northing = p.shownView.viewCentre.northing;
    s.x = p.areaRect.left + p.shownView.referenceX;
    s.y = p.areaRect.top + p.shownView.referenceY;
  });
  return s;
}

// Under way the map follows the simulated position: the drawn view moves
// north with it while the marker keeps its place in the map area.
TEST(MapPagePaintUnit, UnderWayTheMapFollowsTheMarker) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(StartUnderWay(unit));
  tUnderWay first;
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    first = SeenUnderWay();
    return first.northing != 0;
  }));
  tUnderWay later;
  EXPECT_TRUE(unit.RunUntil(30, [&] {
    later = SeenUnderWay();
    return later.northing > first.northing + 50;
  })) << first.northing << " " << later.northing;
  EXPECT_EQ(later.x, first.x);
  EXPECT_EQ(later.y, first.y);
  ASSERT_EQ(unit.Close(), 0);
}

// The screen round a pixel: 40 columns either side and 50 rows above and
// below, less the 25 x 25 square the marker stands in. On the page's white
// the map's bands are the only large dark shapes there (the trail is a
// thin line).
template <class tEach>
void AroundTheMarker(int x, int y, tEach each) {
  for (int row = std::max(y - 50, 0); row <= std::min(y + 50, tUnitScreen::kHeight - 1); ++row) {
    for (int column = std::max(x - 40, 0); column <= std::min(x + 40, tUnitScreen::kWidth - 1);
         ++column) {
      if (std::abs(row - y) > 12 || std::abs(column - x) > 12) each(column, row);
    }
  }
}

int DarkAround(const tUnitScreen& s, int x, int y) {
  int dark = 0;
  AroundTheMarker(x, y, [&](int column, int row) { dark += s.At(column, row) < 8; });
  return dark;
}

int ChangedAround(const tUnitScreen& a, const tUnitScreen& b, int x, int y) {
  int changed = 0;
  AroundTheMarker(x, y, [&](int column, int row) {
    changed += (a.At(column, row) < 8) != (b.At(column, row) < 8);
  });
  return changed;
}

// Under way over a card map: the bands are drawn round the marker on two
// screens some seconds apart, and what lies round the marker has moved
// while the marker kept its pixel.
TEST(MapPagePaintUnit, UnderWayTheDrawnMapMovesUnderTheMarker) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(StoreBandedCardMap(unit));
  ASSERT_NO_FATAL_FAILURE(StartUnderWay(unit));
  // A tenth of the pixels round the marker: far more than the trail and
  // the marker's outline could make.
  constexpr int kMapPixels = 750;
  // The first fix, the drawing and each redraw under way may take long on
  // a loaded machine.
  tUnderWay first;
  tUnitScreen before;
  int dark = -1;
  ASSERT_TRUE(unit.RunUntil(60, [&] {
    first = SeenUnderWay();
    if (first.northing == 0) return false;
    before = unit.Screen();
    dark = DarkAround(before, first.x, first.y);
    return dark >= kMapPixels;
  })) << "dark pixels round the marker: " << dark;
  // Some 300 world units north: about two seconds at 200 knots, a dozen
  // rows of the picture.
  tUnderWay later;
  tUnitScreen after;
  dark = -1;
  ASSERT_TRUE(unit.RunUntil(60, [&] {
    later = SeenUnderWay();
    if (later.northing <= first.northing + 300) return false;
    after = unit.Screen();
    dark = DarkAround(after, later.x, later.y);
    return dark >= kMapPixels;
  })) << first.northing << " " << later.northing << " dark " << dark;
  EXPECT_EQ(later.x, first.x);
  EXPECT_EQ(later.y, first.y);
  EXPECT_GE(ChangedAround(before, after, first.x, first.y), kMapPixels);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPagePaintUnit, TheRaisedCursorShowsItsLinesTextsAndTheInformationBox) {
  tUnitRun unit;
  // Easy Mode's cursor finds the Home waypoint alone.
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  const tMercatorPos dock{kHarbour.northing + 300, kHarbour.easting + 200};
  ASSERT_NO_FATAL_FAILURE(StoreWaypoint(unit, "DOCK", dock));
  tMapPageSettings view = View(kHarbour, true);
  view.cursorPos = dock;
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, view, map::kNorthUp));
  ASSERT_TRUE(unit.Start());

  // The page on top publishes its cursor; the Go To of the stored position
  // goes there.
  ASSERT_TRUE(unit.RunOnTask(&GoToTheStoredPosition));
  EXPECT_EQ(gStored.flag, 1);
  EXPECT_EQ(gStored.value, 0);
  EXPECT_EQ(gStored.position.northing, dock.northing);
  EXPECT_EQ(gStored.position.easting, dock.easting);
  EXPECT_EQ(gTarget.navigating, 1);
  const tGeoPos want = MercatorToGeo(dock);
  EXPECT_NEAR(gTarget.to.latitude, want.latitude, 1e-9);
  EXPECT_NEAR(gTarget.to.longitude, want.longitude, 1e-9);

  // In the distance mode the box stays; the cursor search finds the
  // waypoint.
  gDistanceMode = view;
  gDistanceMode.mode = map::kMapModeFindDistance;
  ASSERT_TRUE(unit.RunOnTask(&AskForTheDistanceMode));
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool found = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
      found = p.settings.mode == map::kMapModeFindDistance && p.waypointFound && p.drawing.mapShown;
    });
    return found;
  }));
  ExpectPicture("kCursorUp", SteadyScreen(unit).Coarse(3), kCursorUp);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPagePaintUnit, BeyondTheLatitudeLimitTheBannerStandsInsteadOfTheMap) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(tMercatorPos{71000000, 0}, true), map::kNorthUp));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool banner = false;
    WithMapPage(ui::pages::kMapPageWindow,
                [&](tMapPage& p) { banner = p.viewState.tooFarNorth != 0; });
    return banner;
  }));
  ExpectPicture("kLatitudeBanner", SteadyScreen(unit).Coarse(3), kLatitudeBanner);
  ASSERT_EQ(unit.Close(), 0);
}

// The two-map layout shown, both cursors up at the harbour, far from the
// unknown present position: no marker (and no "?" blinking beside it
// without a fix).
void ShowTwoMaps(tUnitRun& unit) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kPositionLayout));
  ASSERT_NO_FATAL_FAILURE(StoreTwoMapLayout(unit));
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    map::SaveMapPageSettings(0, View(kHarbour, true), false);
    map::SaveMapPageSettings(1, View(kHarbour, true), false);
  }
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(gGroupManager->CurrentLayout(), kPositionLayout);
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool both = true;
    for (int32_t window : {ui::pages::kMapPageWindow, ui::pages::kSecondMapPageWindow}) {
      bool shown = false;
      both =
          WithMapPage(window,
                      [&](tMapPage& p) { shown = p.drawing.mapShown && p.mapWindowCount == 2; }) &&
          shown && both;
    }
    return both;
  }));
}

TEST(MapPagePaintUnit, OfTwoMapsTheActiveOneSaysSo) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(ShowTwoMaps(unit));
  ExpectPicture("kTwoMaps", SteadyScreen(unit).Coarse(3), kTwoMaps);
  ASSERT_EQ(unit.Close(), 0);
}

// A card map the database over-zooms at the mile range shown (it prefers
// 1 km a pixel and coarser): each map says so, the active one below its
// "Active Map".
TEST(MapPagePaintUnit, OfTwoMapsAnOverZoomedOneSaysSo) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(StoreBandedCardMap(unit, 1000));
  ASSERT_NO_FATAL_FAILURE(ShowTwoMaps(unit));
  ExpectPicture("kTwoMapsOverZoomed", SteadyScreen(unit).Coarse(3), kTwoMapsOverZoomed);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace map_page_paint_unit_test
}  // namespace app::testing
