// Trail Properties on the whole unit: opened from the Trails list (a row,
// or "New Trail"), worked with the unit's keys, its effects read from the
// store and the trail recorder; "Navigate" against the scripted DataSearch
// and once against the real reduction.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/tick_duty.h"
#include "positioning/gps_simulator.h"
#include "search/data_search_messages.h"
#include "ui/screens/routes/trails_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace trail_properties_test {
namespace {

using namespace trails_kit;

constexpr int kName = 0, kMaxPoints = 1, kActive = 2, kVisible = 3, kNavigate = 5;
constexpr int kEditRoute = 2006;

// Opens the Trails list and Trail Properties on the list's row (0-based),
// or on "New Trail" for row -1.
bool OpenProperties(tUnitRun& unit, int row) {
  if (!OpenTrails(unit)) return false;
  if (row < 0) {
    ChooseAction(unit, 1);
  } else {
    PressKeys(unit, {tUnitRun::kDown});
    for (int i = 0; i < 3 && ProbeFront(unit).Control(1)->selected > 0; ++i) PressKeys(unit, {tUnitRun::kUp});
    for (int i = 0; i < row; ++i) PressKeys(unit, {tUnitRun::kDown});
    PressKeys(unit, {tUnitRun::kEnter});
  }
  return unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailPropertiesId; });
}

// Moves the focus down from "Name" to the control at index and presses ENT.
void EnterOn(tUnitRun& unit, int index) {
  for (int i = 0; i < 8 && ProbeFront(unit).focusIndex != index; ++i) PressKeys(unit, {tUnitRun::kDown});
  PressKeys(unit, {tUnitRun::kEnter});
}

bool CloseProperties(tUnitRun& unit) {
  PressKeys(unit, {tUnitRun::kExit});
  return unit.RunUntil(5, [&] { return ProbeFront(unit).id != kTrailPropertiesId; });
}

// Reads on a task of the unit, with the store as the screens see it.
template <class tBody>
bool ReadLive(tUnitRun& unit, tBody body) {
  return RunOnUnitTask(unit, [&] { body(userdata::tDataStorageClient()); });
}

struct tRouteSeen {
  std::string name;
  std::vector<userdata::tWaypoint> points;
};

std::vector<tRouteSeen> LiveRoutes(tUnitRun& unit) {
  std::vector<tRouteSeen> routes;
  ReadLive(unit, [&](userdata::tDataStorageClient store) {
    int16_t count = 0;
    store.GetRouteCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = -1, points = 0;
      tString name;
      store.GetRouteSlot(n, slot);
      store.GetRouteName(slot, name);
      tRouteSeen seen;
      seen.name = name.ToUtf8();
      store.GetRoutePointCount(slot, points);
      for (int16_t p = 0; p < points; ++p) {
        int16_t waypoint = -1;
        userdata::tWaypoint w;
        store.GetRoutePoint(slot, p, waypoint);
        store.GetWaypoint(waypoint, w);
        seen.points.push_back(w);
      }
      routes.push_back(seen);
    }
  });
  return routes;
}

// The route-from-trail reply: the points given, in order.
void ScriptRoutePoints(const std::vector<tMercatorPos>& points) {
  Script().SetMaker(search::kTrailToRoutePoints, [points](const tRecordedCommand&, int16_t sequence, bool) {
    auto* reply = new search::tTrailToRoutePointsReply();
    tMessageRef held(reply);
    reply->answer.sequence = sequence;
    if (reply->answer.points.Allocate(static_cast<int32_t>(points.size()))) {
      for (size_t i = 0; i < points.size(); ++i) *reply->answer.points.At(static_cast<int32_t>(i)) = points[i];
    }
    return held;
  });
  Script().Reply(search::kTrailToRoutePoints, tReplyMode::kAtOnce);
}

TEST(TrailPropertiesUnit, NewTrailOpensWithTheStoresNameAndIsRecordedWhenClosed) {
  tUnitRun unit;
  const int16_t a = SeedTrailOf(unit, "A", TrailPoints(2));
  ASSERT_TRUE(StoreTrailState(unit, a));
  std::string expected;
  ASSERT_TRUE(StoreSettings(unit, [&expected] {
    tString name;
    userdata::tDataStorageClient().MakeTrailName(0, name);
    expected = name.ToUtf8();
  }));
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenProperties(unit, -1));
  const tWindowProbe p = ProbeFront(unit);
  EXPECT_EQ(p.Control(kName)->text, expected);
  EXPECT_EQ(p.Control(kMaxPoints)->value, 2000);
  EXPECT_TRUE(p.Control(kActive)->checked);
  EXPECT_TRUE(p.Control(kVisible)->checked);
  EXPECT_FALSE(p.Control(kNavigate)->enabled);
  ASSERT_TRUE(CloseProperties(unit));
  const tWindowProbe t = ProbeFront(unit);
  ASSERT_EQ(t.id, kTrailsId);
  EXPECT_EQ(Column(t, 1, 1), (std::vector<std::string>{"A", expected}));
  // The new trail is recorded, and highlighted.
  EXPECT_EQ(t.Control(1)->selected, 1);
  const int16_t recorded = RecorderTrail(unit);
  EXPECT_NE(recorded, a);
  EXPECT_GE(recorded, 0);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadStoreCounts(unit).trails, 2);
  EXPECT_EQ(StoredActiveTrail(unit), recorded);
}

// The kit's full store names its trails as the store does and gives them
// no points: the recorder clears such trails at start. These have a name
// of their own and a point.
TEST(TrailPropertiesUnit, WithAHundredTrailsNewTrailShowsTheErrorAndNoScreen) {
  tUnitRun unit;
  for (int i = 0; i < 100; ++i) ASSERT_GE(SeedTrailOf(unit, "F" + std::to_string(i), TrailPoints(1)), 0);
  ASSERT_TRUE(StoreTrailState(unit, 0));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenTrails(unit));
  ChooseAction(unit, 1);
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(OneLine(box.boxText),
            "No more trails are allowed. You must delete an existing trail before another can be added.");
  EXPECT_EQ(box.picture, 71);
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, kTrailsId);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadStoreCounts(unit).trails, 100);
}

// "Active" moves the recorder: off on the recorded trail leaves none
// (record 33 -1); on for another trail makes that one recorded.
TEST(TrailPropertiesUnit, ActiveChoosesTheRecordedTrail) {
  for (const int row : {0, 1}) {
    SCOPED_TRACE(row);
    tUnitRun unit;
    const int16_t a = SeedTrailOf(unit, "A", TrailPoints(2));
    const int16_t b = SeedTrailOf(unit, "B", TrailPoints(2));
    ASSERT_TRUE(StoreTrailState(unit, a));
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenProperties(unit, row));
    ASSERT_EQ(ProbeFront(unit).Control(kActive)->checked, row == 0);
    EnterOn(unit, kActive);
    ASSERT_EQ(ProbeFront(unit).Control(kActive)->checked, row != 0);
    ASSERT_TRUE(CloseProperties(unit));
    const int16_t expected = row == 0 ? int16_t{-1} : b;
    EXPECT_EQ(RecorderTrail(unit), expected);
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(StoredActiveTrail(unit), expected);
  }
}

TEST(TrailPropertiesUnit, FewerMaximumPointsDropTheOldestPointsAtClose) {
  tUnitRun unit;
  const std::vector<tMercatorPos> points = TrailPoints(10);
  const int16_t a = SeedTrailOf(unit, "A", points);
  ASSERT_TRUE(StoreTrailState(unit, a));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenProperties(unit, 0));
  ASSERT_TRUE(WriteField(unit, kMaxPoints, "0004"));
  ASSERT_TRUE(CloseProperties(unit));
  EXPECT_EQ(Column(ProbeFront(unit), 1, 2), (std::vector<std::string>{"4 Pts"}));
  ASSERT_EQ(unit.Close(), 0);
  userdata::tPointList kept;
  int16_t maximum = 0;
  ASSERT_TRUE(StoreSettings(unit, [&] {
    userdata::tDataStorageClient store;
    store.GetTrailMaxPoints(a, maximum);
    store.GetTrailPoints(a, 0, 4, kept);
  }));
  EXPECT_EQ(maximum, 4);
  ASSERT_EQ(kept.Count(), 4);
  EXPECT_NEAR(kept.At(0).easting, points[6].easting, 1);
  EXPECT_NEAR(kept.At(3).easting, points[9].easting, 1);
}

// "Trail Style" opens the style dialog on the screen's values; the dash
// pattern chosen there is stored with the trail when the screen closes.
TEST(TrailPropertiesUnit, TrailStyleChangesThePatternKeptAtClose) {
  constexpr int kStyleButton = 7, kStyleWindow = 2062, kPatternField = 1;
  tUnitRun unit;
  const int16_t a = SeedTrailOf(unit, "A", TrailPoints(2));
  ASSERT_TRUE(StoreTrailState(unit, a));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenProperties(unit, 0));
  EnterOn(unit, kStyleButton);
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kStyleWindow; }));
  ASSERT_TRUE(WriteField(unit, kPatternField, "********--------"));
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailPropertiesId; }));
  ASSERT_TRUE(CloseProperties(unit));
  ASSERT_EQ(unit.Close(), 0);
  uint16_t pattern = 0;
  uint8_t colour = 0;
  ASSERT_TRUE(StoreSettings(unit, [&] { userdata::tDataStorageClient().GetTrailStyle(a, pattern, colour); }));
  EXPECT_NE(pattern, 0xFFFF);
  EXPECT_NE(pattern, 0);
}

// "Delete this trail?": No keeps the screen and the trail; Yes deletes it
// and, as it was recorded, leaves no trail recorded.
TEST(TrailPropertiesUnit, DeleteThisTrailAnsweredNoOrYes) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    tUnitRun unit;
    const int16_t a = SeedTrailOf(unit, "A", TrailPoints(2));
    ASSERT_GE(SeedTrailOf(unit, "B", TrailPoints(2)), 0);
    ASSERT_TRUE(StoreTrailState(unit, a));
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenProperties(unit, 0));
    EnterOn(unit, 4);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.boxText, "Delete this trail?");
    EXPECT_EQ(box.focusedButton, 2);
    if (yes) PressKeys(unit, {tUnitRun::kLeft});
    PressKeys(unit, {tUnitRun::kEnter});
    ASSERT_TRUE(unit.RunUntil(5, [&] { return !ProbeFront(unit).messageBox; }));
    if (yes) {
      ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; }));
      EXPECT_EQ(Column(ProbeFront(unit), 1, 1), (std::vector<std::string>{"B"}));
      EXPECT_EQ(RecorderTrail(unit), -1);
    } else {
      EXPECT_EQ(ProbeFront(unit).id, kTrailPropertiesId);
      EXPECT_EQ(RecorderTrail(unit), a);
    }
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).trails, yes ? 1 : 2);
    EXPECT_EQ(StoredActiveTrail(unit), yes ? -1 : a);
  }
}

// "Navigate" with the real reduction: a trail of six sharp turns keeps
// them all; the route "(T)" has unnamed points "(1)" to "(6)" of the
// route-from-trail kind and opens in Edit Route.
TEST(TrailPropertiesUnit, NavigateMakesARouteOfTheReducedTrailAndOpensIt) {
  tUnitRun unit;
  std::vector<tMercatorPos> zigzag;
  for (int i = 0; i < 6; ++i) zigzag.push_back(At(10.0 + (i % 2) * 0.2, 20.0 + i * 0.2));
  const int16_t t = SeedTrailOf(unit, "T", zigzag);
  ASSERT_TRUE(StoreTrailState(unit, t));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenProperties(unit, 0));
  EnterOn(unit, kNavigate);
  ASSERT_TRUE(unit.RunUntil(10, [&] { return ProbeFront(unit).id == kEditRoute; })) << ProbeFront(unit).id;
  const std::vector<tRouteSeen> routes = LiveRoutes(unit);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].name, "(T)");
  ASSERT_EQ(routes[0].points.size(), 6u);
  for (size_t i = 0; i < routes[0].points.size(); ++i) {
    const userdata::tWaypoint& w = routes[0].points[i];
    EXPECT_EQ(w.name.ToUtf8(), "(" + std::to_string(i + 1) + ")");
    EXPECT_EQ(w.symbol, 10043);
    EXPECT_EQ(w.altitude, -10000);
    EXPECT_EQ(w.flags, 1);
    EXPECT_TRUE(w.position.Equals(zigzag[i]));
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(TrailPropertiesUnit, NavigateWithAHundredRoutesShowsTheRouteError) {
  tUnitRun unit;
  UseScriptedSearch(unit);
  FillRoutes(unit);
  const int16_t t = SeedTrailOf(unit, "T", TrailPoints(3));
  ASSERT_TRUE(StoreTrailState(unit, t));
  ASSERT_TRUE(StartUnit(unit));
  ScriptRoutePoints(TrailPoints(3));
  ASSERT_TRUE(OpenProperties(unit, 0));
  EnterOn(unit, kNavigate);
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    const tWindowProbe w = ProbeFront(unit);
    return w.messageBox && w.title == "Error";
  }));
  EXPECT_EQ(OneLine(ProbeFront(unit).boxText),
            "No more routes are allowed. You must delete an existing route before another can be added.");
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadStoreCounts(unit).routes, 100);
}

// With room for three more waypoints: three points go in, one box says why
// the rest did not, the route has no gap and no waypoint is left outside it.
TEST(TrailPropertiesUnit, NavigateStopsAtTheFirstRefusedPoint) {
  tUnitRun unit;
  UseScriptedSearch(unit);
  std::vector<tSeedWaypoint> seeds;
  for (int i = 0; i < 997; ++i) seeds.push_back({"W" + std::to_string(i), At(-10.0, i * 0.001)});
  ASSERT_EQ(SeedWaypoints(unit, seeds).size(), 997u);
  const int16_t t = SeedTrailOf(unit, "T", TrailPoints(6));
  ASSERT_TRUE(StoreTrailState(unit, t));
  ASSERT_TRUE(StartUnit(unit));
  ScriptRoutePoints(TrailPoints(6));
  ASSERT_TRUE(OpenProperties(unit, 0));
  EnterOn(unit, kNavigate);
  ASSERT_TRUE(unit.RunUntil(10, [&] { return ProbeFront(unit).id == kEditRoute || ProbeFront(unit).messageBox; }));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(OneLine(box.boxText),
            "No more waypoints are allowed. You must delete an existing waypoint before another can be added.");
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  const std::vector<tRouteSeen> routes = LiveRoutes(unit);
  ASSERT_EQ(routes.size(), 1u);
  ASSERT_EQ(routes[0].points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(routes[0].points[i].name.ToUtf8(), "(" + std::to_string(i + 1) + ")");
  int16_t waypoints = 0;
  ReadLive(unit, [&](userdata::tDataStorageClient store) { store.GetWaypointCount(waypoints); });
  EXPECT_EQ(waypoints, 1000);
  ASSERT_EQ(unit.Close(), 0);
}

// Zoom-in presses (not releases) count; the fifth turns the simulator on,
// driven by the trail's points, plays the trail and closes the screen.
TEST(TrailPropertiesUnit, TheFifthZoomInPressPlaysTheTrailIntoTheSimulator) {
  tUnitRun unit;
  const int16_t a = SeedTrailOf(unit, "A", TrailPoints(5));
  ASSERT_TRUE(StoreTrailState(unit, a));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenProperties(unit, 0));
  const tWindowProbe before = ProbeFront(unit);
  PressKeys(unit, {tUnitRun::kZoomIn, tUnitRun::kZoomIn, tUnitRun::kZoomIn, tUnitRun::kZoomIn});
  tWindowProbe after = ProbeFront(unit);
  EXPECT_EQ(after.id, kTrailPropertiesId);
  EXPECT_FALSE(after.messageBox);
  EXPECT_EQ(after.focusIndex, before.focusIndex);
  int32_t playing = -2;
  RunOnUnitTask(unit, [&playing] { playing = navigation::gEventGenerator->Duty().PlaybackTrail(); });
  EXPECT_NE(playing, a);
  PressKeys(unit, {tUnitRun::kZoomIn});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id != kTrailPropertiesId; }));
  RunOnUnitTask(unit, [&playing] { playing = navigation::gEventGenerator->Duty().PlaybackTrail(); });
  EXPECT_EQ(playing, a);
  ASSERT_EQ(unit.Close(), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, positioning::kSimulatorSettingsRecord, 0, bytes));
  // Five doubles, then the on flag and the self-driven flag.
  ASSERT_GE(bytes.size(), 42u);
  EXPECT_EQ(bytes[40], 1);
  EXPECT_EQ(bytes[41], 0);
}

}  // namespace
}  // namespace trail_properties_test
}  // namespace screens_kit
