// The Edit Route Waypoints popup (1, 2009) and the numbering of a route's
// unnamed points, on the whole unit. The popup is opened on one row of a
// route over a recording parent, as Edit Route opens it: which buttons it
// enables, the points it adds through Select Point and from the map, the
// insertions the store refuses, removing a point, and following the route
// from a point.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/routes/route_waypoints.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"

namespace screens_kit {
namespace route_waypoints_test {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialogRef;
using ui::screens::routes::tRouteWaypointsDialog;

// Seeds waypoints and a route into the unit's store, brings the unit up with a recording window as
// parent, and works the popup over it with key presses. Seeding comes before StartUnit, and the
// slots it returns are what the tests later pass as waypoints. Work on the windows, the store or
// the navigation state runs through RunOnUnitTask, and the outcome is read back through
// ProbeFront, RouteNames and Stored. The numbering tests leave the popup out and call
// RenumberRoutePoints directly on the seeded route.
constexpr int32_t kPopupId = 2009;
constexpr int32_t kFindById = 2037;
constexpr int32_t kPointInfoId = 2040;
constexpr int32_t kMessageBoxId = 2;
// The point value for the row after the last point. Adding there appends: on a route of three
// points it stands for insertion index 3.
constexpr int16_t kEndRow = -1;

// Offsets along one axis from a fixed base, in whole map units, so that positions can be compared
// for exact equality.
tMercatorPos At(int32_t east) {
  return {5000000, -13500000 + east};
}

// Route points without names of their own, "(1)" .. "(n)".
std::vector<tSeedWaypoint> RoutePoints(int n, int32_t flags = 1) {
  std::vector<tSeedWaypoint> points;
  for (int i = 0; i < n; ++i) {
    // RoutePoints(3) gives "(1)", "(2)" and "(3)" at offsets 0, 1000 and 2000. Points with flags 1
    // take their name from their place when the route is renumbered and are deleted from the store
    // when removed from the route; flags 0 marks an ordinary waypoint.
    points.push_back({"(" + std::to_string(i + 1) + ")", At(1000 * i), flags});
  }
  return points;
}

// Stores the page settings before Start, so that the unit comes up in the wanted mode, then opens
// the parent on the unit task. The result is null when the unit does not start, so callers assert
// on it before using it. The lambda writes to a local that is read right afterwards, which relies
// on RunOnUnitTask returning only once the lambda has run.
tRecordingOpener* StartUnit(tUnitRun& unit, int32_t mode = 0) {
  StorePageSettings(unit, false, mode);
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// True only when the unit settled, the open call succeeded and the popup is the front window.
// Settle comes first in the condition so that the probe sees the window after the opening is done.
// The waypoint is the row's slot, or -1 for a row without one.
bool OpenPopup(tUnitRun& unit, tRecordingOpener* opener, int16_t route, int16_t point,
               int16_t waypoint) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    // The parent's lock is held just for the opening call. It is released when the lambda ends,
    // before Settle lets the unit go on.
    kernel::tMutexGuard guard(*opener->Lock());
    opened =
        ui::screens::routes::OpenRouteWaypoints(*opener, route, point, waypoint, false, tHandle());
  });
  return unit.Settle() && opened && ProbeFront(unit).id == kPopupId;
}

// The route's point names in order.
std::vector<std::string> RouteNames(tUnitRun& unit, int16_t route) {
  std::vector<std::string> names;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    int16_t count = 0;
    store.GetRoutePointCount(route, count);
    // Goes from the place in the route to the waypoint's slot and from there to its name, so one
    // comparison covers the number of points, their order and their numbering.
    for (int16_t i = 0; i < count; ++i) {
      int16_t slot = -1;
      userdata::tWaypoint waypoint;
      store.GetRoutePoint(route, i, slot);
      store.GetWaypoint(slot, waypoint);
      names.push_back(waypoint.name.ToUtf8());
    }
  });
  return names;
}

bool Stored(tUnitRun& unit, int16_t slot) {
  // Starts as a failure, so the slot counts as stored only if the call below returns 0.
  int32_t result = -1;
  RunOnUnitTask(unit, [&] {
    userdata::tWaypoint waypoint;
    result = userdata::tDataStorageClient().GetWaypoint(slot, waypoint);
  });
  return result == 0;
}

std::string BoxText(const tWindowProbe& w) {
  std::string text = w.boxText;
  // Line breaks become spaces, so the expected texts need not know where the box breaks its lines.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Focus on the button (the popup's buttons are a column), then ENT.
void PressButton(tUnitRun& unit, int16_t button) {
  // Button numbers are not step counts, because there is no 5 in the column: button 3 takes three
  // DOWN presses, button 6 takes five. Disabled buttons take a step like the others. The count
  // starts from button 0, so call this on a freshly opened popup, before other keys have moved the
  // focus.
  const std::vector<int16_t> column = {0, 1, 2, 3, 4, 6};
  const auto at = std::find(column.begin(), column.end(), button);
  for (auto i = column.begin(); i != at; ++i) PressKeys(unit, {tUnitRun::kDown});
  PressKeys(unit, {tUnitRun::kEnter});
}

// ---- the enable rules ------------------------------------------------------------------------

struct tButtons {
  // The order of the fields is that of controls 0, 1, 2, 3, 4 and 6. EnabledButtons and the case
  // tables fill them by position, so a field moved here has to be moved there too.
  bool directTo, addFromMap, addWaypoint, remove, view, intersection;
};

tButtons EnabledButtons(const tWindowProbe& w) {
  // A control the window does not have counts as disabled.
  auto on = [&](int i) { return w.Control(i) && w.Control(i)->enabled; };
  return {on(0), on(1), on(2), on(3), on(4), on(6)};
}

void ExpectButtons(const tButtons& got, const tButtons& want) {
  EXPECT_EQ(got.directTo, want.directTo);
  EXPECT_EQ(got.addFromMap, want.addFromMap);
  EXPECT_EQ(got.addWaypoint, want.addWaypoint);
  EXPECT_EQ(got.remove, want.remove);
  EXPECT_EQ(got.view, want.view);
  EXPECT_EQ(got.intersection, want.intersection);
}

TEST(RouteWaypointsUnit, LandModeEnablesByThePlaceInTheRoute) {
  tUnitRun unit;
  // 100 points make a full route, on which both adding buttons are off. The short route reuses the
  // first three of the same waypoints.
  const std::vector<int16_t> full = SeedWaypoints(unit, RoutePoints(100));
  ASSERT_EQ(full.size(), 100u);
  const int16_t fullRoute = SeedRoute(unit, "FULL", full);
  const int16_t shortRoute = SeedRoute(unit, "SHORT", {full[0], full[1], full[2]});
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_NE(opener, nullptr);
  struct tCase {
    const char* what;
    int16_t route, point, waypoint;
    tButtons enabled;
  };
  // The end row has no point to follow, remove or view, so just the adding buttons stay on there.
  // A row whose waypoint is -1 loses only "View Waypoint". The last flag is true throughout
  // although the button is hidden in this mode: enabled and visible are separate states.
  const tCase cases[] = {
      {"a point of a full route", fullRoute, 5, full[5], {true, false, false, true, true, true}},
      {"the end row", shortRoute, kEndRow, -1, {false, true, true, false, false, true}},
      {"a row without a waypoint", shortRoute, 1, -1, {true, true, true, true, false, true}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenPopup(unit, opener, c.route, c.point, c.waypoint));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.title, "Edit Route Waypoints");
    EXPECT_EQ(w.Control(0)->label, "Direct To Waypnt");
    EXPECT_FALSE(w.Control(6)->visible) << "no intersections outside aviation mode";
    ExpectButtons(EnabledButtons(w), c.enabled);
    // Back to the parent after each case, since the next OpenPopup opens over it.
    PressKeys(unit, {tUnitRun::kExit});
    ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  }
  // What cannot be done here only clicks: the popup stays.
  ASSERT_TRUE(OpenPopup(unit, opener, fullRoute, 5, full[5]));
  PressButton(unit, 2);
  EXPECT_EQ(ProbeFront(unit).id, kPopupId);
  EXPECT_EQ(RouteNames(unit, fullRoute).size(), 100u);
  PressKeys(unit, {tUnitRun::kExit});
  // "View Waypoint" shows the row's waypoint.
  ASSERT_TRUE(OpenPopup(unit, opener, shortRoute, 1, full[1]));
  PressButton(unit, 4);
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_EQ(info.id, kPointInfoId);
  ASSERT_NE(info.Control(1), nullptr);
  ASSERT_FALSE(info.Control(1)->lines.empty());
  // Rows count from 0 and names from 1, so row 1 shows "(2)".
  EXPECT_EQ(info.Control(1)->lines[0], "(2)");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RouteWaypointsUnit, AviationModeOffersTheAviationPointsOnlyWithAviationData) {
  for (const bool data : {false, true}) {
    SCOPED_TRACE(data);
    // Each pass needs a unit of its own, because the card is filled before the unit starts.
    tUnitRun unit;
    const std::vector<int16_t> points = SeedWaypoints(unit, RoutePoints(3));
    const int16_t route = SeedRoute(unit, "R", points);
    // Maps either way: without aviation data they are the nearest finds'.
    ASSERT_GT(PutScenariosOnCard(unit, {data ? search_test::AviationScenario()
                                             : search_test::NearestScenario()}),
              0);
    tRecordingOpener* opener = StartUnit(unit, 2);
    ASSERT_NE(opener, nullptr);
    // The map libraries appear some time after the start. The popup is opened only once there is
    // at least one, so that the enabled states are not read before the data has arrived.
    ASSERT_TRUE(unit.RunUntil(20, [&] {
      int16_t libraries = 0;
      RunOnUnitTask(unit, [&] { libraries = map::gMapDatabase->GetLibraryCount(); });
      return libraries > 0;
    }));
    ASSERT_TRUE(OpenPopup(unit, opener, route, kEndRow, -1));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.Control(0)->label, "Add Aviation Wpt");
    EXPECT_TRUE(w.Control(6)->visible);
    // In this mode button 0 adds a point instead of following the route, so it can be enabled even
    // on the end row. It and button 6 depend on the aviation data; the two ordinary adding buttons
    // do not.
    ExpectButtons(EnabledButtons(w), {data, true, true, false, false, data});
    if (data) {
      // "Add Intersection" looks among the aviation intersections.
      PressButton(unit, 6);
      EXPECT_EQ(ProbeFront(unit).id, kFindById);
      EXPECT_EQ(ProbeFront(unit).Control(1)->label, "Identifier");
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// ---- adding points ---------------------------------------------------------------------------

// "Add Waypoint", Select Point's "My Waypoints", "Nearest", the only
// ordinary waypoint and "Add To Route" on its information screen.
void AddThroughSelectPoint(tUnitRun& unit) {
  PressButton(unit, 2);
  // A failed assertion here ends only this helper. The calling test goes on and then fails on the
  // route's names.
  ASSERT_TRUE(ShowNearestWaypointFromSelectPoint(unit, "NEW"));
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  ASSERT_EQ(info.Control(0)->entries[0], "Add To Route");
  PressKeys(unit, {tUnitRun::kEnter});
}

TEST(RouteWaypointsUnit, AddWaypointAppendsOnTheEndRowAndInsertsBeforeAPoint) {
  struct tCase {
    int16_t point;
    std::vector<std::string> names;
  };
  // Inserting at place 1 pushes the old "(2)" and "(3)" to places 2 and 3, where they become "(3)"
  // and "(4)". NEW keeps its own name but still uses up number 2. Appending leaves the existing
  // numbers as they are.
  for (const tCase& c : {tCase{kEndRow, {"(1)", "(2)", "(3)", "NEW"}},
                         tCase{1, {"(1)", "NEW", "(3)", "(4)"}}}) {
    SCOPED_TRACE(c.point);
    tUnitRun unit;
    std::vector<tSeedWaypoint> seeds = RoutePoints(3);
    // Seeded with the others but left out of the route below, so that Select Point has an ordinary
    // waypoint to offer.
    seeds.push_back({"NEW", At(500)});
    const std::vector<int16_t> slots = SeedWaypoints(unit, seeds);
    ASSERT_EQ(slots.size(), 4u);
    const int16_t route = SeedRoute(unit, "R", {slots[0], slots[1], slots[2]});
    tRecordingOpener* opener = StartUnit(unit);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(OpenPopup(unit, opener, route, c.point, c.point < 0 ? -1 : slots[1]));
    AddThroughSelectPoint(unit);
    EXPECT_EQ(RouteNames(unit, route), c.names);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// A point delivered after the route filled or changed: nothing inserted,
// the reason told, and a waypoint stored for the point alone not left
// behind; an ordinary one is kept.
TEST(RouteWaypointsUnit, RefusedInsertionsTellWhyAndLeaveNoOrphan) {
  struct tCase {
    const char* what;
    int routeSize;
    int16_t point;
    int32_t flags;
    std::string text;
    bool kept;
  };
  const std::string full =
      "This route is full. You must remove a waypoint from the route before another can be "
      "added.";
  const std::string stale = "The waypoint could not be added to the route.";
  // Flags decide what becomes of the refused waypoint: with 2 it is deleted again, with 0 it
  // stays. In the last case place 5 lies beyond a route of three points, so the refusal comes from
  // the place and not from the size.
  const tCase cases[] = {
      {"a full route, a found place", 100, kEndRow, 2, full, false},
      {"a full route, a user waypoint", 100, kEndRow, 0, full, true},
      {"a point row gone, a found place", 3, 5, 2, stale, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tUnitRun unit;
    std::vector<tSeedWaypoint> seeds = RoutePoints(c.routeSize);
    seeds.push_back({"Old Mill", At(700), c.flags});
    std::vector<int16_t> slots = SeedWaypoints(unit, seeds);
    ASSERT_EQ(slots.size(), seeds.size());
    // The waypoint to deliver was seeded last. Taking it off the list keeps it out of the route,
    // which then has exactly routeSize points.
    const int16_t delivered = slots.back();
    slots.pop_back();
    const int16_t route = SeedRoute(unit, "R", slots);
    tRecordingOpener* opener = StartUnit(unit);
    ASSERT_NE(opener, nullptr);
    tDialogRef popup;
    RunOnUnitTask(unit, [&] {
      kernel::tMutexGuard guard(*opener->Lock());
      // The dialog is built directly and handed the waypoint through InsertDelivered, because the
      // button that leads there is disabled on a full route. The reference kept in popup provides
      // the target for that later call.
      popup = tDialogRef(new tRouteWaypointsDialog(tDialogRef(opener), route, c.point, -1, false,
                                                   tHandle()));
    });
    unit.Settle();
    RunOnUnitTask(unit, [&] {
      tRouteWaypointsDialog::InsertDelivered(tHandleTargetPtr(popup.Get()),
                                             static_cast<uint16_t>(delivered));
    });
    unit.Settle();
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_EQ(box.id, kMessageBoxId);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(BoxText(box), c.text);
    EXPECT_EQ(RouteNames(unit, route).size(), static_cast<size_t>(c.routeSize));
    EXPECT_EQ(Stored(unit, delivered), c.kept);
    // Gives up the test's own reference before the unit closes, so that it does not hold the
    // dialog beyond that.
    popup.Reset();
    ASSERT_EQ(unit.Close(), 0);
  }
}

// "Add From Map": the map page's route mode at the insertion place, the
// view kept to return to, the map centred on the point before that place.
TEST(RouteWaypointsUnit, AddFromMapOpensTheMapInRouteModeAtThePlace) {
  struct tCase {
    int16_t point;
    int16_t index;
    int centre;  // the route point the map is centred on
  };
  // Place 2 is centred on point 1, at offset 1000, and the end row becomes index 3, centred on
  // point 2. Place 0 has no point before it, so the map is centred on point 0 itself.
  for (const tCase& c : {tCase{0, 0, 0}, tCase{2, 2, 1}, tCase{kEndRow, 3, 2}}) {
    SCOPED_TRACE(c.point);
    tUnitRun unit;
    const std::vector<int16_t> slots = SeedWaypoints(unit, RoutePoints(3));
    const int16_t route = SeedRoute(unit, "R", slots);
    tRecordingOpener* opener = StartUnit(unit);
    ASSERT_NE(opener, nullptr);
    map::tMapPageSettings before;
    // Read before the popup opens, because "Add From Map" overwrites the page's centre and cursor.
    // The saved fields are compared with this copy.
    RunOnUnitTask(unit, [&] { map::LoadMapPageSettings(0, before); });
    ASSERT_TRUE(OpenPopup(unit, opener, route, c.point, c.point < 0 ? -1 : slots[c.point]));
    PressButton(unit, 1);
    map::tMapPageSettings after;
    RunOnUnitTask(unit, [&] { map::LoadMapPageSettings(0, after); });
    EXPECT_EQ(after.mode, map::kMapModeRoute);
    EXPECT_EQ(after.routeIndex, route);
    EXPECT_EQ(after.routeInsertIndex, c.index);
    EXPECT_EQ(after.savedRange, before.range);
    EXPECT_EQ(after.savedCentrePos, before.centrePos);
    EXPECT_EQ(after.savedCursorPos, before.cursorPos);
    EXPECT_TRUE(after.cursorUp);
    EXPECT_EQ(after.cursorPos, At(1000 * c.centre));
    EXPECT_EQ(after.centrePos, At(1000 * c.centre));
    EXPECT_EQ(after.range, before.range);
    if (c.point == 2) {
      // The map page's route mode then puts the cursor's point there.
      PressKeys(unit, {tUnitRun::kEnter});
      const std::vector<std::string> names = RouteNames(unit, route);
      ASSERT_EQ(names.size(), 4u);
      // The new point went in at index 2, so the old "(3)" now stands at index 3 and is numbered
      // 4.
      EXPECT_EQ(names[3], "(4)") << "the point that was third moved on";
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// ---- removing and following ------------------------------------------------------------------

TEST(RouteWaypointsUnit, RemovingAPointDeletesItsOwnWaypointAndRenumbersTheRest) {
  tUnitRun unit;
  const std::vector<int16_t> slots = SeedWaypoints(
      unit, {{"(1)", At(0), 1}, {"CAMP", At(1000), 0}, {"(3)", At(2000), 1}, {"(4)", At(3000), 1}});
  ASSERT_EQ(slots.size(), 4u);
  const int16_t route = SeedRoute(unit, "R", slots);
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenPopup(unit, opener, route, 0, slots[0]));
  PressButton(unit, 3);
  // CAMP moves up to the first place and keeps its name, yet it still counts: the points after it
  // become "(2)" and "(3)".
  EXPECT_EQ(RouteNames(unit, route), (std::vector<std::string>{"CAMP", "(2)", "(3)"}));
  EXPECT_FALSE(Stored(unit, slots[0]));
  // An ordinary waypoint leaves the route but stays.
  ASSERT_TRUE(OpenPopup(unit, opener, route, 0, slots[1]));
  PressButton(unit, 3);
  // With CAMP gone as well, the two remaining points move up once more and are numbered from 1.
  EXPECT_EQ(RouteNames(unit, route), (std::vector<std::string>{"(1)", "(2)"}));
  EXPECT_TRUE(Stored(unit, slots[1]));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RouteWaypointsUnit, DirectToFollowsTheRouteFromThePointAndClosesTheScreens) {
  tUnitRun unit;
  const std::vector<int16_t> slots = SeedWaypoints(unit, RoutePoints(3));
  const int16_t route = SeedRoute(unit, "R", slots);
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  // On the end row the key only clicks.
  ASSERT_TRUE(OpenPopup(unit, opener, route, kEndRow, -1));
  // "Direct To Waypnt" is button 0, which has the focus when the popup opens, so ENT alone reaches
  // it.
  PressKeys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kPopupId);
  PressKeys(unit, {tUnitRun::kExit});

  ASSERT_TRUE(OpenPopup(unit, opener, route, 1, slots[1]));
  PressKeys(unit, {tUnitRun::kEnter});
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_NE(w.id, kPopupId);
  EXPECT_NE(w.id, tRecordingOpener::kRecordingOpenerId) << "the parent closed too";
  navigation::tNavTarget target;
  // The navigation state takes up the route some time after the key press, so the target is polled
  // for up to 10 seconds.
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
    return target.following != 0;
  }));
  EXPECT_EQ(target.route, route);
  // The leg counts from 0 like the rows: row 1 gives leg 1, the route's second point.
  EXPECT_EQ(target.leg, 1);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the numbering -----------------------------------------------------------------------------

TEST(RenumberRoutePoints, OnlyUnnamedPointsAreNamedByTheirPlace) {
  tUnitRun unit;
  // Flags 1 points get their place as name, while flags 0 and 2 keep theirs but still take up a
  // number. So "x" becomes "(1)", "(4)" is right already, and "y" in the fifth place becomes
  // "(5)".
  const std::vector<int16_t> slots =
      SeedWaypoints(unit, {{"x", At(0), 1}, {"CAMP", At(1000), 0}, {"Old Mill", At(2000), 2},
                           {"(4)", At(3000), 1}, {"y", At(4000), 1}});
  ASSERT_EQ(slots.size(), 5u);
  const int16_t route = SeedRoute(unit, "R", slots);
  ASSERT_NE(StartUnit(unit), nullptr);
  RunOnUnitTask(unit, [&] { ui::screens::routes::RenumberRoutePoints(route); });
  EXPECT_EQ(RouteNames(unit, route),
            (std::vector<std::string>{"(1)", "CAMP", "Old Mill", "(4)", "(5)"}));

  // Numbered already: nothing is written to the store.
  int32_t before = 0, after = 0;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorage& store = userdata::gUserData->store;
    // Held from the first reading to the second, so that another task's write cannot move the
    // offset in between and be taken for one made by the renumbering.
    kernel::tMutexGuard guard(store.Mutex());
    before = userdata::gUserData->records.WriteOffset();
    ui::screens::routes::RenumberRoutePoints(route);
    after = userdata::gUserData->records.WriteOffset();
  });
  EXPECT_EQ(after, before);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RenumberRoutePoints, AReversedRouteCountsFromItsEnd) {
  tUnitRun unit;
  const std::vector<int16_t> slots = SeedWaypoints(unit, RoutePoints(5));
  const int16_t route = SeedRoute(unit, "R", slots);
  ASSERT_NE(StartUnit(unit), nullptr);
  RunOnUnitTask(unit, [&] {
    // Reversed, the point at index i of n is named n - i: with five points index 0 becomes "(5)"
    // and index 4 becomes "(1)". The points themselves keep their order in the route.
    userdata::tDataStorageClient().SetRouteReversed(route, 1);
    ui::screens::routes::RenumberRoutePoints(route);
  });
  EXPECT_EQ(RouteNames(unit, route), (std::vector<std::string>{"(5)", "(4)", "(3)", "(2)", "(1)"}));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RenumberRoutePoints, TheNavigatedDestinationTakesTheNewName) {
  tUnitRun unit;
  const std::vector<int16_t> slots =
      SeedWaypoints(unit, {{"a", At(0), 1}, {"b", At(1000), 1}, {"c", At(2000), 1}});
  const int16_t route = SeedRoute(unit, "R", slots);
  ASSERT_NE(StartUnit(unit), nullptr);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(FollowRouteSlot(unit, route));
  navigation::tNavTarget target;
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
    return target.following != 0;
  }));
  const std::string old = target.name.ToUtf8();
  // Any of the three points may be the destination, so the test accepts each and works out the
  // expected name from the one it finds.
  ASSERT_TRUE(old == "a" || old == "b" || old == "c") << old;
  RunOnUnitTask(unit, [&] { ui::screens::routes::RenumberRoutePoints(route); });
  // Read once, without polling: the target must already carry the new name when the renumbering
  // has returned.
  RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  // The letters follow the places, so the number comes from the old name: "b" gives 1 + 1, hence
  // "(2)".
  const std::string expected = "(" + std::to_string(1 + (old[0] - 'a')) + ")";
  EXPECT_EQ(target.name.ToUtf8(), expected);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace route_waypoints_test
}  // namespace screens_kit
