// The moving-map page's picture on the whole unit: the page with the cursor
// down (marker, scale, north arrow of a track-up map), with the cursor up
// over a waypoint in the distance mode (cursor lines, the strip of cursor
// texts, the information box), beyond the latitude limit (the banner), and
// a layout of two maps whose active one says so. The cursor the page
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

#include <chrono>
#include <cmath>
#include <cstdlib>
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
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_settings.h"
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
using ui::pages::tMapPageSettings;

constexpr double kOneMile = 1609.344;
constexpr int32_t kMapLayout = 0;
constexpr int32_t kPositionLayout = 1;
const tMercatorPos kHarbour{5000000, -1000000};

// ---- the unit stopped ------------------------------------------------------------

tMapPageSettings View(const tMercatorPos& centre, bool cursorUp) {
  tMapPageSettings s = ui::pages::DefaultMapPageSettings(0, 0);
  s.range = kOneMile;
  s.cursorUp = cursorUp;
  s.cursorPos = centre;
  s.centrePos = centre;
  return s;
}

void StoreView(const tUnitRun& unit, const tMapPageSettings& settings, int32_t orientation) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  ui::pages::SaveMapPageSettings(0, settings, false);
  ui::pages::tMapPageOptions options = ui::pages::DefaultMapPageOptions(0);
  options.orientation = orientation;
  ui::pages::SaveMapPageOptions(0, options);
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

// ---- the unit running ----------------------------------------------------------------

// Another screen asks for the distance mode, as the menu's "Find Distance"
// does: record 29 written, the screen refreshed.
tMapPageSettings gDistanceMode;
void AskForTheDistanceMode() {
  ui::pages::SaveMapPageSettings(0, gDistanceMode, false);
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
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(kHarbour, false), ui::pages::kTrackUp));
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
      shown = p.mapShown && p.northShown && p.fixValid && p.titleShown;
      seen = "drawn " + std::to_string(p.mapShown) + " north " + std::to_string(p.northShown) +
             " fix " + std::to_string(p.fixValid) + " title " + std::to_string(p.titleShown);
    });
    return shown;
  })) << seen;
  ExpectPicture("kCursorDown", SteadyScreen(unit).Coarse(3), kCursorDown);
  ASSERT_EQ(unit.Close(), 0);
}

// Under way the map follows the simulated position: the drawn view moves
// north with it while the marker keeps its place in the map area.
TEST(MapPagePaintUnit, UnderWayTheMapFollowsTheMarker) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(kHarbour, false), ui::pages::kNorthUp));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  gSimulatorKnots = 200;
  ASSERT_TRUE(unit.RunOnTask(&SimulateAtTheHarbour));
  struct tSeen {
    int32_t northing = 0;
    int16_t x = 0, y = 0;
  };
  auto seen = [] {
    tSeen s;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
      if (!p.mapShown || !p.fixValid) return;
      s.northing = p.shownView.viewCentre.northing;
      s.x = p.shownView.referenceX;
      s.y = p.shownView.referenceY;
    });
    return s;
  };
  tSeen first;
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    first = seen();
    return first.northing != 0;
  }));
  tSeen later;
  EXPECT_TRUE(unit.RunUntil(30, [&] {
    later = seen();
    return later.northing > first.northing + 50;
  })) << first.northing << " " << later.northing;
  EXPECT_EQ(later.x, first.x);
  EXPECT_EQ(later.y, first.y);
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
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, view, ui::pages::kNorthUp));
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
  gDistanceMode.mode = ui::pages::kMapModeFindDistance;
  ASSERT_TRUE(unit.RunOnTask(&AskForTheDistanceMode));
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool found = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
      found = p.settings.mode == ui::pages::kMapModeFindDistance && p.waypointFound && p.mapShown;
    });
    return found;
  }));
  ExpectPicture("kCursorUp", SteadyScreen(unit).Coarse(3), kCursorUp);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPagePaintUnit, BeyondTheLatitudeLimitTheBannerStandsInsteadOfTheMap) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreView(unit, View(tMercatorPos{71000000, 0}, true), ui::pages::kNorthUp));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool banner = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) { banner = p.tooFarNorth != 0; });
    return banner;
  }));
  ExpectPicture("kLatitudeBanner", SteadyScreen(unit).Coarse(3), kLatitudeBanner);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPagePaintUnit, OfTwoMapsTheActiveOneSaysSo) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kPositionLayout));
  ASSERT_NO_FATAL_FAILURE(StoreTwoMapLayout(unit));
  // Both cursors up, far from the unknown present position: no marker (and
  // no "?" blinking beside it without a fix).
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    ui::pages::SaveMapPageSettings(0, View(kHarbour, true), false);
    ui::pages::SaveMapPageSettings(1, View(kHarbour, true), false);
  }
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(gGroupManager->CurrentLayout(), kPositionLayout);
  ASSERT_TRUE(unit.RunUntil(20, [] {
    bool both = true;
    for (int32_t window : {ui::pages::kMapPageWindow, ui::pages::kSecondMapPageWindow}) {
      bool shown = false;
      both = WithMapPage(window, [&](tMapPage& p) { shown = p.mapShown && p.mapWindowCount == 2; }) &&
             shown && both;
    }
    return both;
  }));
  ExpectPicture("kTwoMaps", SteadyScreen(unit).Coarse(3), kTwoMaps);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace map_page_paint_unit_test
}  // namespace app::testing
