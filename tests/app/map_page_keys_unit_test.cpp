// The map page's keys and modes on the whole unit, its clock steered by the
// test: two EXITs within a second show the speedometer screen; Initialize
// GPS from the menu opens the map in its mode and ENT initialises the
// receiver at the cursor and returns; ENT in the route mode adds the cursor
// target to the route, ends the mode on a full route and leaves no waypoint
// behind; the delete-icon mode's notice; the question about the cursor still
// being up, asked once after five minutes.
//
// What the unit had stored before a start (the page's view, the route, the
// waypoints, metric units) is written into its memory file with the unit
// stopped; the mode is asked for while it runs, as the screens that open
// the map for a purpose do (the start clears any stored mode); a recorder
// takes the place of the route screens' renumbering, which the start binds,
// so that the page's own naming of the points shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/interrupt.h"
#include "kernel/time_settings.h"
#include "navigation/event_generator.h"
#include "platform/clock.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "positioning/gps_simulator.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/map_page.h"
#include "map/map_settings.h"
#include "ui/pages/route_renumbering.h"
#include "unit_boxes.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace map_page_keys_unit_test {

using ui::framework::gGroupManager;
using ui::pages::tMapPage;
using map::tMapPageSettings;

constexpr double kTwoKilometres = 2000.0;
constexpr int32_t kMapLayout = 0;
constexpr int32_t kInitializeGpsItem = 2006;
constexpr int32_t kGpsSetupItem = 2004;
const tMercatorPos kPlace{4500000, 1000000};

// ---- the unit stopped ------------------------------------------------------------

tMapPageSettings ModeView(int32_t mode, bool cursorUp) {
  tMapPageSettings s = map::DefaultMapPageSettings(0, 0);
  s.range = kTwoKilometres;
  s.mode = mode;
  s.cursorUp = cursorUp;
  s.cursorPos = kPlace;
  s.centrePos = kPlace;
  s.returnWindow[0] = ui::framework::kMainLayoutGroup;
  s.returnWindow[1] = kMapLayout;
  s.savedRange = kTwoKilometres;
  s.savedCentrePos = kPlace;
  return s;
}

// The page's record and, so that 2000 m is a range of the table, metric
// units.
void StoreMapPage(const tUnitRun& unit, const tMapPageSettings& settings) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::SaveMapPageSettings(0, settings, false);
  kernel::tUnitsSettings units;
  kernel::LoadUnitsSettings(units);
  units.distance = 2;
  units.distance2 = 2;
  kernel::SaveUnitsSettings(units);
}

userdata::tWaypoint Waypoint(const tMercatorPos& at, const char* name, int32_t kind) {
  userdata::tWaypoint w;
  w.position = at;
  w.altitude = -10000;
  w.name = tString::FromText(name);
  w.symbol = 18;
  w.flags = kind;
  return w;
}

// A route of count points far from the place, each its own waypoint; the
// route's slot.
int16_t StoreRoute(const tUnitRun& unit, int count) {
  tOpenStore store(unit.MemoryFile());
  EXPECT_TRUE(store.started);
  userdata::tDataStorageClient client;
  int16_t route = -1;
  EXPECT_EQ(client.AddRoute(0, route), 0);
  for (int i = 0; i < count; ++i) {
    int16_t slot = -1;
    const std::string name = "P" + std::to_string(i);
    EXPECT_EQ(
        client.AddWaypoint(
            Waypoint({kPlace.northing - 200000, kPlace.easting + 1000 * i}, name.c_str(), 0), slot),
        0);
    EXPECT_EQ(client.InsertRoutePoint(route, static_cast<int16_t>(i), slot), 0);
  }
  EXPECT_EQ(client.CommitRoute(route), 0);
  return route;
}

// ---- the unit running --------------------------------------------------------------

// The route screens' renumbering, recorded: bound in place of the unit's
// own each time the route mode starts (RecordRenumbering).
class tRenumberRecorder;
tRenumberRecorder* gRecorder = nullptr;

class tRenumberRecorder final : public ui::pages::tRouteRenumberingPort {
 public:
  tRenumberRecorder() { gRecorder = this; }
  ~tRenumberRecorder() {
    gRecorder = nullptr;
    ui::pages::SetRouteRenumberingPort(nullptr);
  }
  void RenumberRoutePoints(int16_t route) override { routes.push_back(route); }
  std::vector<int16_t> routes;
};

// After the start, which binds the unit's renumbering.
void RecordRenumbering() {
  if (gRecorder) ui::pages::SetRouteRenumberingPort(gRecorder);
}

struct tSeen {
  bool found = false;
  tMapPageSettings settings;
  uint8_t cursorUp = 0;
  uint8_t speedometer = 0;
  uint8_t drawnAndSearched = 0;
  uint8_t waypointFound = 0;
  uint8_t fixValid = 0;
  uint32_t questionTime = 0;
  uint8_t questionOpen = 0;
};

tSeen SeePage() {
  tSeen seen;
  seen.found = WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
    seen.settings = p.settings;
    seen.cursorUp = p.cursor.Up() ? 1 : 0;
    seen.speedometer = p.speedometer.shown;
    seen.drawnAndSearched = p.drawing.trackReady && !p.drawing.requestPending &&
                            !p.cursorSearchRunning && !p.cursorSearchDue;
    seen.waypointFound = p.waypointFound;
    seen.fixValid = p.fixValid;
    seen.questionTime = p.cursor.QuestionTime();
    seen.questionOpen = p.cursor.QuestionAsked() ? 1 : 0;
  });
  return seen;
}

void PressSettled(tUnitRun& unit, int32_t key) {
  unit.Press(key);
  ASSERT_TRUE(unit.Settle());
}

// The store as a task of the unit reads it: the route's length, the
// waypoints stored, and the route's point 1 (the one the tests insert).
int16_t gRoute = 0;
int16_t gRoutePoints = 0;
int16_t gWaypoints = 0;
userdata::tWaypoint gLastPoint;
int16_t gLastSlot = -1;
void ReadRoute() {
  userdata::tDataStorageClient client;
  client.GetRoutePointCount(gRoute, gRoutePoints);
  client.GetWaypointCount(gWaypoints);
  gLastPoint.Clear();
  int16_t slot = -1;
  if (gRoutePoints > 0 && client.GetRoutePoint(gRoute, 1, slot) == 0) {
    client.GetWaypoint(slot, gLastPoint);
  }
  gLastSlot = slot;
}

// Another screen opens the map in a mode, as the route and icon screens
// do: record 29 written and the screen refreshed, on a task of the unit;
// true once the page is in the mode with its cursor up.
tMapPageSettings gModeRecord;
void WriteModeAndRefresh() {
  map::SaveMapPageSettings(0, gModeRecord, false);
  ui::framework::tGroupManagerClient().Refresh();
}
bool OpenInMode(tUnitRun& unit, const tMapPageSettings& settings) {
  gModeRecord = settings;
  return unit.RunOnTask(&WriteModeAndRefresh) && unit.RunUntil(20, [&] {
    const tSeen seen = SeePage();
    return seen.settings.mode == settings.mode && seen.cursorUp;
  });
}

// The cursor is up and its searches have answered on a finished drawing.
bool AwaitCursorSearched(tUnitRun& unit) {
  return unit.RunUntil(40, [] {
    const tSeen seen = SeePage();
    return seen.found && seen.cursorUp && seen.drawnAndSearched;
  });
}

// The unit started on its stored view, then opened in the route mode on
// route gRoute before its point 1, as the route editing screen does.
void StartInRouteMode(tUnitRun& unit) {
  ASSERT_NO_FATAL_FAILURE(StoreMapPage(unit, ModeView(map::kMapModeNone, false)));
  ASSERT_TRUE(unit.Start());
  RecordRenumbering();
  tMapPageSettings s = ModeView(map::kMapModeRoute, true);
  s.routeIndex = gRoute;
  s.routeInsertIndex = 1;
  ASSERT_TRUE(OpenInMode(unit, s));
}

// ---- the double EXIT -----------------------------------------------------------------

TEST(MapPageKeysUnit, TwoExitsWithinASecondShowTheSpeedometerAndTheThirdLeavesIt) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  ASSERT_EQ(SeePage().cursorUp, 0);

  // 1.1 s apart (the steered clock, and whatever the machine takes): no.
  PressSettled(unit, tUnitRun::kExit);
  ASSERT_TRUE(unit.AdvanceClock(1100));
  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().speedometer, 0);

  // An arrow between two EXITs breaks the count: it raises the cursor,
  // which the next EXIT takes down without counting.
  ASSERT_TRUE(unit.AdvanceClock(1100));
  PressSettled(unit, tUnitRun::kExit);
  PressSettled(unit, tUnitRun::kLeft);
  EXPECT_EQ(SeePage().cursorUp, 1);
  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().cursorUp, 0);
  EXPECT_EQ(SeePage().speedometer, 0);

  // Now a cursor is stored: EXIT raises it and counts, the next takes it
  // down, the third within a second of the first shows the speedometer.
  ASSERT_TRUE(unit.AdvanceClock(1100));
  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().cursorUp, 1);
  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().cursorUp, 0);
  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().speedometer, 1);

  // ZIN steps its full scale (120 by default) and keeps it.
  PressSettled(unit, tUnitRun::kZoomIn);
  int32_t scale = 0;
  WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) { scale = p.speedometer.scale; });
  EXPECT_EQ(scale, 110);

  PressSettled(unit, tUnitRun::kExit);
  EXPECT_EQ(SeePage().speedometer, 0);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Initialize GPS ---------------------------------------------------------------------

// The GPS service's fix, read on a task of the unit.
positioning::tGpsFix gFix;
void ReadFix() {
  gFix = positioning::gGps->CurrentFix();
}

// MENU until the Main Menu shows.
void OpenMainMenu(tUnitRun& unit) {
  for (int i = 0; i < 2 && MenuTitle() != "Main Menu"; ++i) PressSettled(unit, tUnitRun::kMenu);
  ASSERT_EQ(MenuTitle(), "Main Menu") << ::testing::PrintToString(MenuRows());
}

TEST(MapPageKeysUnit, InitializeGpsOpensTheMapWhoseEnterInitialisesTheReceiverAtTheCursor) {
  tUnitRun unit;
  StoreAdvancedMode(unit);
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreMapPage(unit, ModeView(map::kMapModeNone, false)));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  const int32_t layout = gGroupManager->CurrentLayout();

  ASSERT_NO_FATAL_FAILURE(OpenMainMenu(unit));
  ASSERT_TRUE(ChooseMenuItem(unit, kGpsSetupItem));
  ASSERT_TRUE(ChooseMenuItem(unit, kInitializeGpsItem));
  EXPECT_EQ(TopBoxText(unit),
            "Instructions: Move the cursor near your location and press the ENT key.");
  PressSettled(unit, tUnitRun::kExit);
  ASSERT_TRUE(unit.RunUntil(20, [] {
    const tSeen seen = SeePage();
    return seen.settings.mode == map::kMapModeGpsInit && seen.cursorUp;
  }));
  PressSettled(unit, tUnitRun::kRight);
  PressSettled(unit, tUnitRun::kUp);
  const tMercatorPos cursor = SeePage().settings.cursorPos;

  PressSettled(unit, tUnitRun::kEnter);
  ASSERT_TRUE(unit.RunUntil(20, [] { return SeePage().settings.mode == map::kMapModeNone; }));
  // The receiver was told the cursor: without a fix the unit's position is
  // now there.
  ASSERT_TRUE(unit.RunOnTask(&ReadFix));
  const tMercatorPos told = GeoToMercator(gFix.position);
  EXPECT_NEAR(told.northing, cursor.northing, 2);
  EXPECT_NEAR(told.easting, cursor.easting, 2);
  EXPECT_EQ(gGroupManager->CurrentLayout(), layout);
  // The view before the mode is back: the cursor down.
  EXPECT_EQ(SeePage().cursorUp, 0);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the route mode -------------------------------------------------------------------------

TEST(MapPageKeysUnit, EnterInTheRouteModeAddsTheCursorPointAndMapsItsRange) {
  tRenumberRecorder renumbered;
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  gRoute = StoreRoute(unit, 2);
  ASSERT_NO_FATAL_FAILURE(StartInRouteMode(unit));
  ASSERT_TRUE(AwaitCursorSearched(unit));
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  const int16_t waypointsBefore = gWaypoints;

  PressSettled(unit, tUnitRun::kEnter);
  EXPECT_EQ(TopBoxText(unit), "Notice: Waypoint Added");
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  EXPECT_EQ(gRoutePoints, 3);
  EXPECT_EQ(gWaypoints, waypointsBefore + 1);
  // A point at the cursor: its kind, symbol and the range note of 2000 m.
  EXPECT_EQ(gLastPoint.flags & 0xFF, 1);
  EXPECT_EQ(gLastPoint.symbol, 10043);
  EXPECT_EQ(gLastPoint.altitude, -10000);
  EXPECT_EQ(gLastPoint.comment.ToUtf8(), "100");
  EXPECT_EQ(renumbered.routes, std::vector<int16_t>{gRoute});
  EXPECT_EQ(SeePage().settings.routeInsertIndex, 2);
  EXPECT_EQ(SeePage().settings.mode, map::kMapModeRoute);
  ASSERT_EQ(unit.Close(), 0);
}

// A waypoint under the cursor: a user's own is inserted itself, a point the
// action made earlier (kind 1) is copied first.
TEST(MapPageKeysUnit, EnterOnAWaypointInsertsAUsersOwnAndCopiesAnEarlierPoint) {
  for (const int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    tRenumberRecorder renumbered;
    tUnitRun unit;
    // Easy Mode's cursor finds the Home waypoint alone.
    StoreAdvancedMode(unit);
    ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
    gRoute = StoreRoute(unit, 2);
    int16_t under = -1;
    {
      tOpenStore store(unit.MemoryFile());
      ASSERT_TRUE(store.started);
      ASSERT_EQ(userdata::tDataStorageClient().AddWaypoint(Waypoint(kPlace, "HERE", kind), under),
                0);
    }
    ASSERT_NO_FATAL_FAILURE(StartInRouteMode(unit));
    if (kind == 0) {
      ASSERT_TRUE(unit.RunUntil(40, [] { return SeePage().waypointFound != 0; }));
    } else {
      // The search at the cursor passes over flagged waypoints: the page is
      // handed the answer it would give for one.
      ASSERT_TRUE(AwaitCursorSearched(unit));
      ASSERT_TRUE(WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
        p.waypointFound = 1;
        p.waypointIndex = under;
        p.foundWaypoint = Waypoint(kPlace, "HERE", kind);
      }));
    }
    ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
    const int16_t waypointsBefore = gWaypoints;

    PressSettled(unit, tUnitRun::kEnter);
    EXPECT_EQ(TopBoxText(unit), "Notice: Waypoint Added");
    ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
    EXPECT_EQ(gRoutePoints, 3);
    EXPECT_EQ(gLastPoint.name.ToUtf8(), "HERE");
    EXPECT_EQ(gLastPoint.position, kPlace);
    EXPECT_EQ(gWaypoints, waypointsBefore + (kind == 0 ? 0 : 1));
    // The user's own is the route's point itself; the copy is a waypoint of
    // its own (the start may have dropped the unused flagged original).
    if (kind == 0) {
      EXPECT_EQ(gLastSlot, under);
    }
    EXPECT_EQ(renumbered.routes, std::vector<int16_t>{gRoute});
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(MapPageKeysUnit, TheHundredAndFirstPointEndsTheRouteModeAndLeavesNoWaypoint) {
  tRenumberRecorder renumbered;
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  gRoute = StoreRoute(unit, 100);
  ASSERT_NO_FATAL_FAILURE(StartInRouteMode(unit));
  ASSERT_TRUE(AwaitCursorSearched(unit));
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  const int16_t waypointsBefore = gWaypoints;

  PressSettled(unit, tUnitRun::kEnter);
  EXPECT_EQ(TopBoxText(unit),
            "Error: This route is full. You must remove a waypoint from the route before another "
            "can be added.");
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  EXPECT_EQ(gRoutePoints, 100);
  EXPECT_EQ(gWaypoints, waypointsBefore);
  EXPECT_EQ(SeePage().settings.mode, map::kMapModeNone);
  EXPECT_TRUE(renumbered.routes.empty());
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPageKeysUnit, AFullWaypointStoreRefusesThePointAndChangesNothing) {
  tRenumberRecorder renumbered;
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  gRoute = StoreRoute(unit, 2);
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::tDataStorageClient client;
    int16_t slot = 0;
    // Far from the cursor: nothing of them is found there.
    while (client.AddWaypoint(Waypoint({-4000000, -4000000}, "", 0), slot) == 0) {
    }
  }
  ASSERT_NO_FATAL_FAILURE(StartInRouteMode(unit));
  ASSERT_TRUE(AwaitCursorSearched(unit));
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  const int16_t waypointsBefore = gWaypoints;

  PressSettled(unit, tUnitRun::kEnter);
  EXPECT_EQ(TopBoxText(unit),
            "Error: No more waypoints are allowed. You must delete an existing waypoint before "
            "another can be added.");
  ASSERT_TRUE(unit.RunOnTask(&ReadRoute));
  EXPECT_EQ(gRoutePoints, 2);
  EXPECT_EQ(gWaypoints, waypointsBefore);
  EXPECT_EQ(SeePage().settings.mode, map::kMapModeRoute);
  EXPECT_EQ(SeePage().settings.routeInsertIndex, 1);
  EXPECT_TRUE(renumbered.routes.empty());
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the delete-icon mode -----------------------------------------------------------------------

TEST(MapPageKeysUnit, EnterWithNoIconUnderTheCursorSaysSoForFiveSecondsAndKeepsTheMode) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreMapPage(unit, ModeView(map::kMapModeNone, false)));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenInMode(unit, ModeView(map::kMapModeDeleteIcon, true)));
  ASSERT_TRUE(AwaitCursorSearched(unit));
  PressSettled(unit, tUnitRun::kEnter);
  EXPECT_EQ(TopBoxText(unit), "Notice: No icon found to delete.");
  const tTopBox box = TopBox(unit);
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.timeoutMs, 5000);
  EXPECT_EQ(SeePage().settings.mode, map::kMapModeDeleteIcon);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the question about the cursor still being up --------------------------------------------

void SimulateAtThePlace() {
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings s;
  positioning::LoadSimulatorSettings(gps, s);
  s.position = MercatorToGeo(kPlace);
  s.course = 0;
  s.speed = 0;
  s.on = 1;
  s.selfDriven = 1;
  positioning::SaveSimulatorSettings(gps, s);
}

TEST(MapPageKeysUnit, TheCursorLeftUpFiveMinutesWithAFixIsQuestionedOnce) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  ASSERT_NO_FATAL_FAILURE(StoreMapPage(unit, ModeView(map::kMapModeNone, true)));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.RunOnTask(&SimulateAtThePlace));
  ASSERT_TRUE(unit.RunUntil(40, [] { return SeePage().fixValid != 0; }));
  ASSERT_TRUE(unit.Settle());

  // Half the time left before the question is due: nothing. (The clock
  // also runs while the unit takes the advance's ticks and settles, which on
  // a loaded machine has taken more than a minute.)
  const uint32_t due = SeePage().questionTime;
  const int32_t left = platform::TickDiff(due, platform::TickCount());
  ASSERT_GT(left, 120000);
  const uint32_t margin = static_cast<uint32_t>(left / 2);
  ASSERT_TRUE(unit.AdvanceClock(static_cast<uint32_t>(left) - margin));
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(TopBoxText(unit), "");
  EXPECT_EQ(SeePage().questionOpen, 0);

  ASSERT_TRUE(unit.AdvanceClock(margin + 1000));
  ASSERT_TRUE(unit.RunUntil(20, [&] { return !TopBoxText(unit).empty(); }));
  EXPECT_EQ(TopBoxText(unit),
            "Question: The cursor is still up so you are not seeing your present position. Would "
            "you like to see your present position?");
  // "No": the cursor stays up, and the page does not ask again.
  PressSettled(unit, tUnitRun::kRight);
  PressSettled(unit, tUnitRun::kEnter);
  EXPECT_EQ(TopBoxText(unit), "");
  EXPECT_EQ(SeePage().cursorUp, 1);
  ASSERT_TRUE(unit.AdvanceClock(400000));
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(TopBoxText(unit), "");
  EXPECT_EQ(SeePage().cursorUp, 1);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace map_page_keys_unit_test
}  // namespace app::testing
