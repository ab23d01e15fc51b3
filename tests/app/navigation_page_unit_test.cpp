// The navigation page's picture on the whole unit, on the Navigation page
// of the page ring: the course deviation presentation of an aviation unit
// (the card with "N", then "E" at the top as the track turns; going back
// to a short-named waypoint already passed and far off the course line;
// without a fix) and the rose of a land unit (going to "Home" over the
// small map; going nowhere).
//
// What the unit had stored before a start (the operating mode, the
// waypoints, the page shown) is written into its memory file with the unit
// stopped; the simulator is switched on and the go-to made by a task of
// the unit, as their screens do.
//
// Set UNIT_PRINT_GOLDENS=1 to print the pictures a test takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/handle.h"
#include "kernel/interrupt.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/time_settings.h"
#include "kernel/unit_factors.h"
#include "navigation/event_generator.h"
#include "navigation_page_golden.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/navigation_page.h"
#include "unit_fixture.h"
#include "unit_pages.h"
#include "unit_pictures.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace navigation_page_unit_test {

using ui::pages::tNavigationPage;

constexpr int32_t kNavigationLayout = 2;
constexpr double kDegree = M_PI / 180;
// About 0.1 nautical mile of northing at these latitudes.
const tMercatorPos kStart{5000000, -1000000};

// ---- the unit stopped ------------------------------------------------------------

void StoreMode(const tUnitRun& unit, int32_t operatingMode) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  ui::framework::tPageSettings pages;
  pages.easyMode = 0;
  pages.operatingMode = operatingMode;
  kernel::tMemoryStream stream;
  ui::framework::WritePageSettings(stream, pages);
  ASSERT_EQ(kernel::SaveSettingsRecord(ui::framework::kPageSettingsRecord, 0, stream), 0);
}

int16_t StoreWaypoint(const tUnitRun& unit, const char* name, const tMercatorPos& at) {
  tOpenStore store(unit.MemoryFile());
  EXPECT_TRUE(store.started);
  userdata::tWaypoint waypoint;
  waypoint.position = at;
  waypoint.altitude = -10000;
  waypoint.name = tString::FromText(name);
  int16_t slot = -1;
  EXPECT_EQ(userdata::tDataStorageClient().AddWaypoint(waypoint, slot), 0);
  return slot;
}

// No alarm window over the page: the unit stands off course and past its
// destination. The off-course distance stays the CDI scale (2 nm).
void StoreQuietAlarms(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tNavAlarmSettings alarms;
  alarms.anchorOn = false;
  alarms.arrivalOn = false;
  alarms.offCourseOn = false;
  alarms.fourthOn = false;
  userdata::SaveNavAlarmSettings(alarms);
}

// The navigation page shown, in the mode, without alarms.
void Prepare(tUnitRun& unit, int32_t operatingMode) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kNavigationLayout));
  ASSERT_NO_FATAL_FAILURE(StoreMode(unit, operatingMode));
  ASSERT_NO_FATAL_FAILURE(StoreQuietAlarms(unit));
}

// ---- the unit running ----------------------------------------------------------------

// The simulator on at a place, standing, its course given, as its screen
// switches it on.
tGeoPos gSimulatorAt;
double gSimulatorCourse = 0;
void Simulate() {
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings s;
  positioning::LoadSimulatorSettings(gps, s);
  // A running simulator keeps its own position: switched off first, it
  // starts again where it is put.
  if (s.on) {
    s.on = 0;
    positioning::SaveSimulatorSettings(gps, s);
  }
  s.position = gSimulatorAt;
  s.course = gSimulatorCourse;
  s.speed = 0;
  s.on = 1;
  s.selfDriven = 1;
  positioning::SaveSimulatorSettings(gps, s);
}

bool SimulateAt(tUnitRun& unit, const tMercatorPos& at, double courseDegrees) {
  gSimulatorAt = MercatorToGeo(at);
  gSimulatorCourse = courseDegrees * kDegree;
  return unit.RunOnTask(&Simulate);
}

int16_t gGoToSlot = -1;
void GoTo() {
  navigation::gEventGenerator->Navigation().GoToWaypoint(gGoToSlot);
}

// Runs f on the navigation page shown, with the unit's tasks parked; false
// when it is not shown.
template <class F>
bool WithNavigationPage(F f) {
  kernel::tInterruptGuard bracket;
  const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
  for (int16_t i = 0; i < manager.LayoutCount(); ++i) {
    const ui::framework::tWindowEntry& entry = manager.LayoutWindow(i);
    if (entry.id.id != ui::pages::kNavigationPageWindow || !entry.HasWindow()) continue;
    kernel::tHandleTargetPtr object;
    entry.ref.window.GetObject(object);
    auto* page = dynamic_cast<tNavigationPage*>(object.Get());
    if (!page) return false;
    f(*page);
    return true;
  }
  return false;
}

// Until the page shows what done asks of it; what it showed last is kept
// for the failure's message.
std::string gLastSeen;
bool AwaitPage(tUnitRun& unit, bool (*done)(const tNavigationPage&)) {
  return unit.RunUntil(40, [&] {
    bool ok = false;
    WithNavigationPage([&](tNavigationPage& p) {
      ok = done(p);
      gLastSeen = "fix " + std::to_string(p.shown.fixValid) + " navigating " +
                  std::to_string(p.shown.navigating) + " along " +
                  std::to_string(p.shown.alongTrack) + " deviation " +
                  std::to_string(p.shown.deviation) + " map " + std::to_string(p.mapShown);
    });
    return ok;
  });
}

// ---- the course deviation presentation ---------------------------------------------------

TEST(NavigationPageUnit, TheCardTurnsWithTheTrackNorthThenEastAtTheTop) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kAviationMode));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(SimulateAt(unit, kStart, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return p.shown.fixValid && p.shown.trackDegrees == 0 && p.DeviationPresentation();
  }));
  ExpectPicture("kDeviationNorth", SteadyScreen(unit).Coarse(3), kDeviationNorth);
  ASSERT_TRUE(SimulateAt(unit, kStart, 90));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return p.shown.fixValid && p.shown.trackDegrees == 90;
  }));
  ExpectPicture("kDeviationEast", SteadyScreen(unit).Coarse(3), kDeviationEast);
  ASSERT_EQ(unit.Close(), 0);
}

// No data boxes on the navigation page: without a fix their values blink.
void StoreNoDataBoxes(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  for (int32_t entry : {6, 7}) ui::pages::SaveDataLayout(entry, ui::pages::tDataLayout());
}

TEST(NavigationPageUnit, WithoutAFixAQuestionMarkStandsAtTheCentre) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kAviationMode));
  ASSERT_NO_FATAL_FAILURE(StoreNoDataBoxes(unit));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return !p.shown.fixValid && p.DeviationPresentation();
  }));
  ExpectPicture("kDeviationNoFix", SteadyScreen(unit).Coarse(3), kDeviationNoFix);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(NavigationPageUnit, PastAShortNamedWaypointFarOffCourseTheBarIsPinnedAndTheMarkSaysFrom) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kAviationMode));
  // Due north of the start; the unit then stands north of it and east of
  // the course line, beyond the 2 nm of full scale.
  const tMercatorPos dock{kStart.northing + 3000, kStart.easting};
  gGoToSlot = StoreWaypoint(unit, "DOCK", dock);
  ASSERT_GE(gGoToSlot, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(SimulateAt(unit, kStart, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) { return p.shown.fixValid != 0; }));
  ASSERT_TRUE(unit.RunOnTask(&GoTo));
  ASSERT_TRUE(SimulateAt(unit, tMercatorPos{dock.northing + 2000, dock.easting + 9000}, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return p.shown.navigating && p.shown.alongTrack < 0 && p.shown.deviation < -1;
  })) << gLastSeen;
  ExpectPicture("kDeviationFromPinned", SteadyScreen(unit).Coarse(3), kDeviationFromPinned);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the rose ------------------------------------------------------------------------------

TEST(NavigationPageUnit, GoingHomeTheRoseShowsTheCourseLinesOverTheSmallMap) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kLandMode));
  const tMercatorPos home{kStart.northing + 1500, kStart.easting + 600};
  gGoToSlot = StoreWaypoint(unit, "Home", home);
  ASSERT_GE(gGoToSlot, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(SimulateAt(unit, kStart, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) { return p.shown.fixValid != 0; }));
  ASSERT_TRUE(unit.RunOnTask(&GoTo));
  ASSERT_TRUE(SimulateAt(unit, tMercatorPos{kStart.northing + 300, kStart.easting - 300}, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return p.shown.navigating && p.mapReady && p.mapShown && !p.DeviationPresentation();
  }));
  ExpectPicture("kRoseGoingHome", SteadyScreen(unit).Coarse(3), kRoseGoingHome);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(NavigationPageUnit, GoingNowhereTheRoseHasNoBearing) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kLandMode));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(SimulateAt(unit, kStart, 0));
  ASSERT_TRUE(AwaitPage(unit, [](const tNavigationPage& p) {
    return p.shown.fixValid && !p.shown.navigating && p.mapShown;
  }));
  ExpectPicture("kRoseNowhere", SteadyScreen(unit).Coarse(3), kRoseNowhere);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the zoom keys --------------------------------------------------------------------------

// The off-course alarm distance in the user's distance unit.
double gStoredScale = 0;
void ReadStoredScale() {
  userdata::tNavAlarmSettings alarms;
  userdata::LoadNavAlarmSettings(alarms);
  tUnitsSettings units;
  LoadUnitsSettings(units);
  gStoredScale = alarms.offCourseDistance * kernel::UnitFactor(units.distance);
}

TEST(NavigationPageUnit, TheZoomKeysChangeTheOffCourseAlarmDistance) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(Prepare(unit, ui::framework::kLandMode));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(unit.RunOnTask(&ReadStoredScale));
  const double before = gStoredScale;
  unit.Press(tUnitRun::kZoomIn);
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(unit.RunOnTask(&ReadStoredScale));
  const ui::pages::tCdiScaleStep in = ui::pages::StepCdiScale(before, true);
  ASSERT_TRUE(in.changed);
  EXPECT_NEAR(gStoredScale, in.value, 1e-9);
  unit.Press(tUnitRun::kZoomOut);
  ASSERT_TRUE(unit.Settle());
  ASSERT_TRUE(unit.RunOnTask(&ReadStoredScale));
  EXPECT_NEAR(gStoredScale, ui::pages::StepCdiScale(in.value, false).value, 1e-9);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace navigation_page_unit_test
}  // namespace app::testing
