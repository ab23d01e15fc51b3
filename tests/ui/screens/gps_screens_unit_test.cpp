// The GPS engine's screens on the whole unit, keys in and the front window
// read back: the Simulator (what it shows, and what closing it stores, hands
// the Navigation service and does to the steering pop-up), the steering
// pop-up's steps, "Use Indoors?" and Power Save.
//
// "Select Start" goes through the screen opener's Select Point entry, which
// the tests bind to a recorder: the recorded request's own action then
// delivers the chosen start, as the finder screens do.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/time_settings.h"
#include "navigation/event_generator.h"
#include "navigation/navigation_client.h"
#include "navigation/navigation_service.h"
#include "positioning/gps_client.h"
#include "positioning/gps_settings.h"
#include "positioning/gps_simulator.h"
#include "support/geo_oracle.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/window_id.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/magnetic_oracle.h"
#include "ui/screens/select_point_recorder.h"
#include "ui/screens/tools/gps_screens.h"

namespace gps_screens_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;
using positioning::tSimulatorSettings;
using S = ui::screens::tools::tSimulatorDialog;
using P = ui::screens::tools::tSimulatorSteerDialog;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLatitude = 47.6;
constexpr double kLongitude = -122.3;
// Simulator speeds are stored in knots while the steering tests think in mph, so this factor
// converts both ways: 100 mph is stored as about 86.9.
constexpr double kMphPerKnot = 1.15077944802;

double Rad(double degrees) {
  return degrees * kPi / 180.0;
}

// ---- the unit ------------------------------------------------------------------------------

bool StartAt(tUnitRun& unit) {
  // The position is seeded before the unit starts, and the chain stops at the first step that
  // fails, so a true result means navigation is running at the seeded place.
  return SeedLastPosition(unit, {Rad(kLatitude), Rad(kLongitude)}) && unit.Start() &&
         app::testing::AwaitNavigationStart(unit);
}

// Settles after each key, so a probe that follows sees the finished reaction. A failed settle
// returns from this helper but not from the calling test, which carries on already marked as
// failed.
void Press(tUnitRun& unit, int32_t key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    unit.Press(key);
    ASSERT_TRUE(unit.Settle());
  }
}

// Reads back what is stored rather than what a window shows. The load runs on a unit task and its
// outcome is not checked here, so if the task does not run the caller gets default settings.
tSimulatorSettings Simulator(tUnitRun& unit) {
  tSimulatorSettings s;
  RunOnUnitTask(unit, [&s] {
    positioning::tGpsClient gps;
    positioning::LoadSimulatorSettings(gps, s);
  });
  return s;
}

// The settings are captured by value, so the task works on its own copy and callers may pass a
// temporary.
bool SaveSimulator(tUnitRun& unit, const tSimulatorSettings& s) {
  return RunOnUnitTask(unit, [s] {
    positioning::tGpsClient gps;
    positioning::SaveSimulatorSettings(gps, s);
  });
}

// Loads before saving, so the unit settings not named here keep their stored values. As the tests
// use them, distance 0 gives mph and feet and 1 gives knots; heading 0 is true and 1 magnetic.
bool SetUnits(tUnitRun& unit, int32_t distance, int32_t heading) {
  return RunOnUnitTask(unit, [=] {
    kernel::tUnitsSettings units;
    kernel::LoadUnitsSettings(units);
    units.distance = distance;
    units.distance2 = distance;
    units.heading = heading;
    kernel::SaveUnitsSettings(units);
  });
}

uint8_t AutoSteer(tUnitRun& unit) {
  // Stays 255 when the Navigation service is not built, which matches neither 0 nor 1, so a
  // comparison in a test then fails instead of passing by luck.
  uint8_t on = 255;
  RunOnUnitTask(unit, [&on] {
    if (navigation::gNavigation.Built()) on = navigation::gNavigation->Steering().autoSteer;
  });
  return on;
}

// Looks at the kind of the front window, not its id: a pop-up covered by another window counts as
// not shown.
bool SteeringShown(tUnitRun& unit) {
  return ProbeFront(unit).kind == ui::framework::kSteeringWindowKind;
}

// Gives -1 for a control that is not there. The fields tested are expected to hold 0 or more, so a
// missing control fails its comparison without a null access.
int32_t Value(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->value : -1;
}

// A text control's text.
std::string Label(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->label : "(none)";
}

using select_point_recorder::tRecordedSelectPoint;

tGeoPos CurrentPosition(tUnitRun& unit) {
  tGeoPos p;
  RunOnUnitTask(unit, [&p] {
    // Before the event generator is built, the caller gets a default position back.
    if (!navigation::gEventGenerator.Built()) return;
    p = navigation::gEventGenerator->Navigation().CurrentPosition();
  });
  return p;
}

// ---- Simulator ------------------------------------------------------------------------------

TEST(SimulatorUnit, AFreshStatuteUnitShowsOneHundredMphAtZeroFeetAndTheSimulatorOff) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 0, 0));
  // No simulator settings are stored beforehand, so the speed, altitude and switch read below are
  // the unit's own defaults.
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::tools::kSimulatorWindow);
  EXPECT_EQ(w.title, "Simulator");
  EXPECT_FALSE(w.Control(S::kOn)->checked);
  EXPECT_EQ(Value(w, S::kSpeed), 100);
  EXPECT_EQ(Label(w, S::kSpeedUnit), "mph");
  EXPECT_EQ(Value(w, S::kAltitude), 0);
  EXPECT_EQ(Label(w, S::kAltitudeUnit), "ft");
  EXPECT_EQ(Label(w, S::kHeadingUnit), "true");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SimulatorUnit, SpeedsAboveTheFieldShowAs999AndATyped90TrueStoresExactlyHalfPi) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 1, 0));
  tSimulatorSettings s;
  // The speed field ends at 999. Opening shows the capped value, and closing stores what the field
  // holds, so the 2500 knots put here come back as 999 although the speed is never edited.
  s.speed = 2500;
  ASSERT_TRUE(SaveSimulator(unit, s));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  EXPECT_EQ(Value(ProbeFront(unit), S::kSpeed), 999);
  EXPECT_EQ(Label(ProbeFront(unit), S::kSpeedUnit), "kt");
  // Focus starts on the switch: one Down reaches the steering button, two reach the track. The
  // first ENT opens the field for editing and the second accepts what was written.
  Press(unit, tUnitRun::kDown, 2);
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, S::kTrack, "090"));
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kExit);
  ASSERT_NE(ProbeFront(unit).id, ui::screens::tools::kSimulatorWindow);
  const tSimulatorSettings stored = Simulator(unit);
  // Compared exactly, where the other course checks allow 1e-12: a typed 090 has to store the very
  // double that kPi / 2 gives.
  EXPECT_EQ(stored.course, kPi / 2);
  EXPECT_EQ(stored.speed, 999.0);
  // Typing a track makes the simulator self-driven and ends auto-steer, which is why these two are
  // checked although neither was set directly.
  EXPECT_EQ(stored.selfDriven, 1);
  EXPECT_EQ(AutoSteer(unit), 0);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SimulatorUnit, SteerWithArrowsSwitchesTheSimulatorOnClosesTheMenusAndShowsThePopUp) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  // A menu is opened first and seen to have rows; without that, the later check that no menu rows
  // remain would prove nothing.
  Press(unit, tUnitRun::kMenu);
  ASSERT_FALSE(app::testing::MenuRows().empty());
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  ASSERT_FALSE(ProbeFront(unit).Control(S::kOn)->checked);
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.kind, ui::framework::kSteeringWindowKind);
  EXPECT_EQ(w.id, ui::screens::tools::kSimulatorSteerWindow);
  EXPECT_EQ(w.width, P::kWidth);
  EXPECT_EQ(w.height, P::kHeight);
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  EXPECT_TRUE(app::testing::MenuRows().empty());
  EXPECT_EQ(Simulator(unit).on, 1);
  // Unchecking the switch and closing switches it off and takes the pop-up
  // down.
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  // The switch was never pressed in this test: it is checked now because leaving by the steering
  // button stored the simulator as on. ENT therefore unchecks it.
  ASSERT_TRUE(ProbeFront(unit).Control(S::kOn)->checked);
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kExit);
  EXPECT_EQ(Simulator(unit).on, 0);
  EXPECT_FALSE(SteeringShown(unit));
  ASSERT_EQ(unit.Close(), 0);
}

// Closing the screen, as one table. The second flag starts as the opposite
// of what each row expects, and so do auto-steer and the pop-up where the
// row changes them; where it keeps them they start as the row expects, so
// that a change shows.
struct tCloseCase {
  const char* name;
  // The first flag is the stored state before opening and the second is the switch when the screen
  // is left. The third leaves by the steering button instead of EXIT, and the last is the arrival
  // flag put into navigation before the screen opens.
  bool wasOn, checked, steer, startChosen, trackTyped, arrived;
  // Expected.
  uint8_t on, selfDriven;  // 2: as it was (stored 0)
  int autoSteer;  // -1: as it was
  bool popUp;
  // Checked by waiting for the fixes to reach the chosen start; rows with false make no check of
  // the position.
  bool movesToStart;
};

// In these rows a typed track sets auto-steer to 0 and outranks the rest. Otherwise it becomes 1,
// unless the simulator was already on or the unit had arrived, when it is kept. The self-driven
// flag ends as 1 after a typed track or when the simulator was on and stays on, is kept when it is
// switched off, and is 0 in the other rows.
const tCloseCase kCloseCases[] = {
    // name                        wasOn  chk    steer  start  typed  arrv   on sd  auto   pop    moves
    {"off, left off", false, false, false, false, false, false, 0, 0, 1, false, false},
    {"off, switched on", false, true, false, false, false, false, 1, 0, 1, true, false},
    {"off, on, arrived", false, true, false, false, false, true, 1, 0, -1, true, false},
    {"off, on, track typed", false, true, false, false, true, false, 1, 1, 0, true, false},
    {"off, on at a new start", false, true, false, true, false, false, 1, 0, 1, true, true},
    {"off, steered", false, false, true, false, false, false, 1, 0, 1, true, false},
    {"on, kept on", true, true, false, false, false, false, 1, 1, -1, true, false},
    {"on, new start", true, true, false, true, false, false, 1, 1, -1, true, true},
    {"on, switched off", true, false, false, false, false, false, 0, 2, -1, false, false},
    {"on, steered, typed", true, false, true, false, true, true, 1, 1, 0, true, false},
};

TEST(SimulatorUnit, ClosingStoresTheFlagsSteersAndOpensOrClosesThePopUpAsTheTableSays) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 0, 0));
  // The recorder stands in for Select Point through the whole loop, and its count of calls runs on
  // from row to row.
  tRecordedSelectPoint select;
  int chosen = 0;
  for (const tCloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    // The row's starting state: the simulator stopped where the unit is,
    // then switched on (or not) there, standing still.
    tSimulatorSettings s;
    s.position = CurrentPosition(unit);
    // With no speed the position holds still, so the later check of the new start cannot be met by
    // the simulator drifting there.
    s.speed = 0;
    // An expected 0 starts from 1, while an expected 1 or "as it was" starts from 0. That is why
    // the value 2 is checked as 0 after closing.
    s.selfDriven = c.selfDriven == 0 ? 1 : 0;
    ASSERT_TRUE(SaveSimulator(unit, s));
    s.on = c.wasOn ? 1 : 0;
    ASSERT_TRUE(SaveSimulator(unit, s));
    // A row expecting 1 starts at 0, and one expecting 0 starts at 1. A row that keeps the value
    // starts at 0 if the simulator was on and at 1 if it was off, and is later compared with this
    // same number.
    const int autoBefore = c.autoSteer == 1 ? 0 : c.autoSteer == 0 ? 1 : (c.wasOn ? 0 : 1);
    ASSERT_TRUE(RunOnUnitTask(unit, [&] {
      navigation::tNavigationClient().SetSimulatorAutoSteer(static_cast<uint8_t>(autoBefore));
      navigation::tEventGenerator& events = *navigation::gEventGenerator;
      // The arrival flag belongs to the running navigation, so the generator's lock is held while
      // it is written.
      tMutexGuard guard(events.Lock());
      events.Navigation().InArrivalCircleLocked() = c.arrived ? 1 : 0;
    }));
    // A row that changes the pop-up starts with it the other way.
    const bool changes = c.steer || !c.checked;
    ASSERT_TRUE(RunOnUnitTask(unit, [] {
      // All rows share one unit, so a pop-up left by the row before is closed first and each row
      // starts from none.
      ui::framework::tGroupManagerClient().CloseWindow({ui::framework::kSteeringWindowKind, 0});
    }));
    ASSERT_TRUE(unit.Settle());
    // "On, switched off" changes the pop-up and expects none, so it is opened here to be closed.
    // "Off, steered" changes it and expects one, so it starts without. "Off, switched on" changes
    // nothing and expects one, so it has to be there already.
    if (changes != c.popUp) {
      ASSERT_TRUE(OpenById(unit, ui::framework::kSteeringWindowKind, 0));
      ASSERT_TRUE(SteeringShown(unit));
    }
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
    ASSERT_EQ(ProbeFront(unit).id, ui::screens::tools::kSimulatorWindow);
    // The switch has the focus on opening and already shows the stored state, so ENT is pressed
    // just where the row wants the other one. In "on, steered, typed" this unchecks it, and the
    // steering button must still leave the simulator on.
    if (c.checked != c.wasOn) Press(unit, tUnitRun::kEnter);
    if (c.trackTyped) {
      Press(unit, tUnitRun::kDown, 2);
      Press(unit, tUnitRun::kEnter);
      ASSERT_TRUE(WriteField(unit, S::kTrack, "045"));
      Press(unit, tUnitRun::kEnter);
      // Back to the switch, because the key counts below start from there whether or not a track
      // was typed.
      Press(unit, tUnitRun::kUp, 2);
    }
    const tGeoPos here = CurrentPosition(unit);
    // Positions are in radians: 0.00008 of latitude is roughly 500 m north, far enough from the
    // present place to be told apart from it.
    const tGeoPos start{here.latitude + 0.00008, here.longitude};
    if (c.startChosen) {
      // One Up from the switch lands on "Select Start", and the Down after the choice returns to
      // the switch.
      Press(unit, tUnitRun::kUp);
      Press(unit, tUnitRun::kEnter);
      // Counting up inside the comparison demands exactly one new request for this row, so neither
      // a missed nor a doubled call gets through.
      ASSERT_EQ(tRecordedSelectPoint::Calls(), ++chosen);
      EXPECT_EQ(tRecordedSelectPoint::Request().Title().ToUtf8(), "Set As Start");
      ASSERT_TRUE(tRecordedSelectPoint::Choose(unit, start));
      Press(unit, tUnitRun::kDown);
    }
    if (c.steer) {
      Press(unit, tUnitRun::kDown);
      Press(unit, tUnitRun::kEnter);
    } else {
      Press(unit, tUnitRun::kExit);
    }
    ASSERT_TRUE(unit.Settle());
    const tSimulatorSettings after = Simulator(unit);
    EXPECT_EQ(after.on, c.on);
    EXPECT_EQ(after.selfDriven, c.selfDriven == 2 ? 0 : c.selfDriven);
    // Both the "as it was" case and the fixed values go through here; a 255 from an unbuilt
    // service matches neither.
    EXPECT_EQ(AutoSteer(unit), c.autoSteer < 0 ? autoBefore : c.autoSteer);
    EXPECT_EQ(SteeringShown(unit), c.popUp);
    if (c.trackTyped) {
      EXPECT_NEAR(after.course, Rad(45), 1e-12);
    }
    if (c.movesToStart) {
      // The simulator (re)starts at the start chosen: its fixes go there.
      EXPECT_TRUE(unit.RunUntil(10, [&] {
        // The tolerance of 1e-6 radians is about 6 m, small beside the 500 m step, so the old
        // position cannot satisfy it.
        const tGeoPos p = CurrentPosition(unit);
        return std::fabs(p.latitude - start.latitude) < 1e-6 &&
               std::fabs(p.longitude - start.longitude) < 1e-6;
      }));
    }
  }
  ASSERT_EQ(unit.Close(), 0);
}

// From a started unit to the Simulator's "Select Start", Select Point's "My
// Waypoints" and Find By's "Nearest".
void NearestThroughSelectStart(tUnitRun& unit) {
  constexpr int32_t kSelectPointId = 2055;
  // These assertions return from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well. Waypoints and page settings have to be stored before the call, since the unit
  // starts here.
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  Press(unit, tUnitRun::kUp);
  Press(unit, tUnitRun::kEnter);
  ASSERT_EQ(ProbeFront(unit).id, kSelectPointId);
  Press(unit, tUnitRun::kEnter);  // "My Waypoints"
  Press(unit, tUnitRun::kEnter);  // "Nearest"
}

// "Select Start" through the unit's own Select Point: "My Waypoints", the
// nearest waypoints and the waypoint's "Set As Start"; the simulator, switched
// on, starts there.
TEST(SimulatorUnit, SelectStartThroughSelectPointStartsTheSimulatorAtTheWaypoint) {
  constexpr int32_t kPointInfoId = 2040;
  // 0.001 degrees of latitude puts the waypoint about 110 m north of the unit's seeded position.
  const tMercatorPos camp = GeoToMercator({Rad(kLatitude + 0.001), Rad(kLongitude)});
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"CAMP", camp}}).size(), 1u);
  // A fresh unit is in Easy Mode, where CAMP would not be listed; the stored page settings take it
  // out of that mode before it starts.
  StorePageSettings(unit, false, 0);
  ASSERT_NO_FATAL_FAILURE(NearestThroughSelectStart(unit));
  // The list may fill some time after its window opens, so it is polled. The row count is checked
  // before the first row is read, because an empty list is a normal state while waiting.
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    const tWindowProbe w = ProbeFront(unit);
    const tControlProbe* list = w.Control(2);
    return list && !list->shownRows.empty() && list->shownRows[0] == "CAMP";
  })) << ProbeFront(unit).id;
  Press(unit, tUnitRun::kEnter);
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_EQ(info.id, kPointInfoId);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  EXPECT_EQ(info.Control(0)->entries[0], "Set As Start");
  Press(unit, tUnitRun::kEnter);
  // Choosing the start may leave finder windows on top, so EXIT is pressed until the Simulator is
  // in front. The limit of five turns a wrong path into a failure at the next assertion instead of
  // an endless loop.
  for (int i = 0; i < 5 && ProbeFront(unit).id != ui::screens::tools::kSimulatorWindow; ++i) {
    Press(unit, tUnitRun::kExit);
  }
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::tools::kSimulatorWindow);
  // "Simulator On", then leave.
  while (ProbeFront(unit).focusIndex != S::kOn) Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kExit);
  const tSimulatorSettings stored = Simulator(unit);
  EXPECT_EQ(stored.on, 1);
  // The waypoint was stored as a Mercator position, so the expected value takes the same way back.
  // What the conversion loses is then on both sides, and 1e-12 can hold.
  const tGeoPos expected = MercatorToGeo(camp);
  EXPECT_NEAR(stored.position.latitude, expected.latitude, 1e-12);
  EXPECT_NEAR(stored.position.longitude, expected.longitude, 1e-12);
  ASSERT_EQ(unit.Close(), 0);
}

// Easy Mode (a fresh unit's) knows only the Home waypoint among the stored
// ones: "Nearest" lists Home alone, and with no Home it has nothing to list,
// so it closes without a word and the Simulator is in front again.
TEST(SimulatorUnit, SelectStartInEasyModeFindsOnlyTheHomeWaypoint) {
  const tMercatorPos camp = GeoToMercator({Rad(kLatitude + 0.001), Rad(kLongitude)});
  // Home lies ten times as far off as CAMP, so a list with Home alone cannot come from sorting or
  // cutting by distance.
  const tMercatorPos home = GeoToMercator({Rad(kLatitude + 0.01), Rad(kLongitude)});
  for (const bool withHome : {true, false}) {
    SCOPED_TRACE(withHome ? "with Home" : "without Home");
    // Each pass needs a unit of its own, as the waypoints are seeded before the start.
    tUnitRun unit;
    std::vector<tSeedWaypoint> seeds{{"CAMP", camp}};
    if (withHome) seeds.push_back({"Home", home});
    ASSERT_EQ(SeedWaypoints(unit, seeds).size(), seeds.size());
    ASSERT_NO_FATAL_FAILURE(NearestThroughSelectStart(unit));
    if (withHome) {
      ASSERT_TRUE(unit.RunUntil(20, [&] {
        const tWindowProbe w = ProbeFront(unit);
        const tControlProbe* list = w.Control(2);
        // The whole list is compared, so CAMP showing up next to Home would keep this from
        // becoming true.
        return list && list->shownRows == std::vector<std::string>{"Home"};
      })) << ProbeFront(unit).id;
    } else {
      const auto simulatorInFront = [&] {
        return ProbeFront(unit).id == ui::screens::tools::kSimulatorWindow;
      };
      ASSERT_TRUE(unit.RunUntil(20, simulatorInFront)) << ProbeFront(unit).id;
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// ---- the steering pop-up -------------------------------------------------------------------

// The speed (mph) record 23 holds.
int32_t StoredMph(tUnitRun& unit) {
  // Rounding undoes the trip through knots: 5 mph is stored as about 4.345 and reads as 5 again.
  return static_cast<int32_t>(std::lround(Simulator(unit).speed * kMphPerKnot));
}

bool OpenSteering(tUnitRun& unit, double mph, double trackDegrees) {
  tSimulatorSettings s;
  s.position = CurrentPosition(unit);
  // The simulator is stored as running before the pop-up opens, with the speed and track the
  // caller wants it to start from.
  s.on = 1;
  s.speed = mph / kMphPerKnot;
  s.course = Rad(trackDegrees);
  return SaveSimulator(unit, s) && OpenById(unit, ui::framework::kSteeringWindowKind, 0) &&
         SteeringShown(unit);
}

// Stores a speed under a held key, as another screen could.
bool SetStoredMph(tUnitRun& unit, double mph) {
  // Starts from the stored settings, so the switch, track and position stay as they are and just
  // the speed changes.
  tSimulatorSettings s = Simulator(unit);
  s.speed = mph / kMphPerKnot;
  return SaveSimulator(unit, s);
}

// A key held: its press events as the key repeat sends them to the front
// window (the first and each repeat), then its release. The repeat's timing
// is the host's; the steps count events, so the test sends them itself.
void SendToFront(tUnitRun& unit, int32_t event) {
  // Goes straight to the window's event handler. A press sent this way has no release after it, so
  // the held-key count carries on until a test sends the release itself.
  ASSERT_TRUE(WithTopWindow(unit, [event](ui::framework::tDialog& w) { w.HandleEvent(event); }));
  ASSERT_TRUE(unit.Settle());
}

TEST(SimulatorSteerUnit, HoldingTheArrowsGrowsTheStepsAndAReleaseStartsAgain) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 0, 0));
  ASSERT_TRUE(OpenSteering(unit, 0, 10));

  // Up from 0, held.
  std::vector<int32_t> seen;
  // Reaching 999 takes 29 events, so the limit of 40 matters just when the speed stops growing.
  for (int i = 0; i < 40 && (seen.empty() || seen.back() < 999); ++i) {
    SendToFront(unit, ui::framework::kEventUpPress);
    seen.push_back(StoredMph(unit));
  }
  SendToFront(unit, ui::framework::kEventUpRelease);
  // Five events add 1 each, the next five move by tens and the rest by fifties. The sixth goes
  // from 5 to 10, not 15: a larger step lands on the next multiple of itself. After 950 the top of
  // the field, 999, cuts the last step short.
  std::vector<int32_t> expected = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50};
  for (int32_t v = 100; v < 999; v += 50) expected.push_back(v);
  expected.push_back(999);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Value(ProbeFront(unit), P::kSpeed), 999);
  EXPECT_EQ(Simulator(unit).selfDriven, 1);

  // Down from 23: a press takes 1; held to the sixth event it takes 10.
  ASSERT_TRUE(SetStoredMph(unit, 23));
  // A full key press includes the release, so the five events after it count from the beginning
  // and each take 1: 22 down to 17.
  Press(unit, tUnitRun::kDown);
  EXPECT_EQ(StoredMph(unit), 22);
  for (int i = 0; i < 5; ++i) SendToFront(unit, ui::framework::kEventDownPress);
  EXPECT_EQ(StoredMph(unit), 17);
  // The sixth event, with the counter at 5.
  ASSERT_TRUE(SetStoredMph(unit, 23));
  SendToFront(unit, ui::framework::kEventDownPress);
  EXPECT_EQ(StoredMph(unit), 20);
  SendToFront(unit, ui::framework::kEventDownPress);
  EXPECT_EQ(StoredMph(unit), 10);
  SendToFront(unit, ui::framework::kEventDownRelease);
  // At 0 a further Down must leave the speed at 0 and not go negative.
  ASSERT_TRUE(SetStoredMph(unit, 0));
  Press(unit, tUnitRun::kDown);
  EXPECT_EQ(StoredMph(unit), 0);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SimulatorSteerUnit, TheTrackWrapsAtNorthAndEveryTrackStepEndsAutoSteer) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 0, 0));
  ASSERT_TRUE(OpenSteering(unit, 10, 359));
  // Switched on after the pop-up is open, so the 0 read after the arrow comes from the arrow and
  // not from opening.
  ASSERT_TRUE(RunOnUnitTask(unit, [] { navigation::tNavigationClient().SetSimulatorAutoSteer(1); }));
  EXPECT_EQ(Value(ProbeFront(unit), P::kTrack), 359);
  Press(unit, tUnitRun::kRight);
  // One step past 359 is stored as exactly 0, not as a full turn, and the Left below goes back
  // across north to 359.
  EXPECT_EQ(Simulator(unit).course, 0.0);
  EXPECT_EQ(Value(ProbeFront(unit), P::kTrack), 0);
  EXPECT_EQ(AutoSteer(unit), 0);
  Press(unit, tUnitRun::kLeft);
  EXPECT_NEAR(Simulator(unit).course, Rad(359), 1e-12);
  // Held, the track steps grow 1, 2, 5.
  ASSERT_TRUE(SaveSimulator(unit, [&] {
    tSimulatorSettings s = Simulator(unit);
    s.course = 0;
    return s;
  }()));
  // Eleven events give 5, then 15, then 20 degrees. Track steps simply add up: if they landed on
  // multiples as the speed steps do, the twos would run 6, 8, 10, 12, 14 and the last event would
  // end at 15.
  for (int i = 0; i < 11; ++i) SendToFront(unit, ui::framework::kEventRightPress);
  SendToFront(unit, ui::framework::kEventRightRelease);
  // 5 x 1, 5 x 2, then 5.
  EXPECT_NEAR(Simulator(unit).course, Rad(20), 1e-12);
  // The release started the count again.
  Press(unit, tUnitRun::kRight);
  EXPECT_NEAR(Simulator(unit).course, Rad(21), 1e-12);
  // EXIT takes the pop-up down; the simulator runs on.
  Press(unit, tUnitRun::kExit);
  EXPECT_FALSE(SteeringShown(unit));
  EXPECT_EQ(Simulator(unit).on, 1);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SimulatorSteerUnit, WithMagneticHeadingsTheFieldShowsMagneticWhileTheArrowsStepTrue) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_TRUE(SetUnits(unit, 0, 1));
  ASSERT_TRUE(OpenSteering(unit, 10, 100));
  double variation = 0;
  ASSERT_TRUE(RunOnUnitTask(unit, [&variation] {
    variation = navigation::gEventGenerator->Results().MagneticVariation();
  }));
  // Seattle: about 18 degrees east.
  ASSERT_GT(std::fabs(variation), Rad(5));
  const auto shown = [&](double trueDegrees) {
    // Variation is positive to the east and is taken off a true track to show it: with 18 degrees
    // east, a true 100 shows as 82.
    return static_cast<int32_t>(std::lround(trueDegrees - variation * 180 / kPi));
  };
  EXPECT_EQ(Value(ProbeFront(unit), P::kTrack), shown(100));
  Press(unit, tUnitRun::kRight);
  // The stored course moves from 100 to 101 in true degrees; the magnetic setting affects the
  // display and not the step.
  EXPECT_NEAR(Simulator(unit).course, Rad(101), 1e-12);
  EXPECT_EQ(Value(ProbeFront(unit), P::kTrack), shown(101));
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the magnetic track against GeographicLib's MagneticField -----------------------------

using magnetic_oracle::OracleDeclination;

TEST(SimulatorUnit, ATyped90WithMagneticHeadingsStoresNinetyPlusTheDeclination) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  // Declination drifts with the years, so the date is fixed before the comparison with the model.
  ASSERT_TRUE(SetGpsTime(unit, Utc(2007, 7, 1, 12)));
  ASSERT_TRUE(SetUnits(unit, 0, 1));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
  // Position and time are read from the unit itself before the track is typed, so the oracle works
  // from the unit's own values and not from the seeded ones.
  const tGeoPos at = CurrentPosition(unit);
  kernel::tDateTime gps;
  ASSERT_TRUE(RunOnUnitTask(unit, [&gps] { gps = ui::screens::common::ClockSnapshot().gps; }));
  Press(unit, tUnitRun::kDown, 2);
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, S::kTrack, "090"));
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kExit);
  const double stored = Simulator(unit).course * 180 / kPi;
  const double declination =
      OracleDeclination(at.latitude * 180 / kPi, at.longitude * 180 / kPi, gps.ToSeconds());
  // A NaN from the oracle is stopped here, where the cause is plain, before it reaches the
  // comparison.
  ASSERT_FALSE(std::isnan(declination));
  // The other way round from the steering field: a typed magnetic 90 gains the declination, so 18
  // degrees east would store 108. The tolerance is in degrees.
  EXPECT_NEAR(stored, 90 + declination, 1e-4);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Use Indoors? --------------------------------------------------------------------------

uint8_t UseIndoors(tUnitRun& unit) {
  // 255 remains if the value is never filled in, and it matches neither expected answer.
  uint8_t on = 255;
  RunOnUnitTask(unit, [&on] { positioning::tGpsClient().GetUseIndoors(on); });
  return on;
}

TEST(UseIndoorsUnit, StopSearchingSwitchesTheEngineOffAndTheOtherAnswersOnlyClose) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  ASSERT_EQ(UseIndoors(unit), 0);
  // The answers that change nothing come first, while the setting is still 0. Answer 1 moves to
  // the second button and presses ENT; answer 2 leaves with EXIT.
  for (int answer : {1, 2}) {
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kUseIndoorsWindow));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, ui::screens::tools::kUseIndoorsWindow);
    EXPECT_EQ(w.title, "Use Indoors?");
    EXPECT_EQ(w.Control(ui::screens::tools::tUseIndoorsDialog::kQuestion)->label,
              "Poor satellite signal.\nWould you like to\nturn off the GPS\nengine and stop\n"
              "searching to save\npower?");
    if (answer == 1) {
      Press(unit, tUnitRun::kDown);
      Press(unit, tUnitRun::kEnter);
    } else {
      Press(unit, tUnitRun::kExit);
    }
    EXPECT_NE(ProbeFront(unit).id, ui::screens::tools::kUseIndoorsWindow);
    EXPECT_EQ(UseIndoors(unit), 0);
  }
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kUseIndoorsWindow));
  // The button with the focus on opening is the one that stops the search, so a bare ENT sets the
  // flag.
  Press(unit, tUnitRun::kEnter);
  EXPECT_NE(ProbeFront(unit).id, ui::screens::tools::kUseIndoorsWindow);
  EXPECT_EQ(UseIndoors(unit), 1);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Power Save ----------------------------------------------------------------------------

positioning::tGpsPowerSettings Power(tUnitRun& unit) {
  positioning::tGpsPowerSettings p;
  RunOnUnitTask(unit, [&p] {
    positioning::tGpsClient gps;
    positioning::LoadGpsPowerSettings(gps, p);
  });
  return p;
}

std::string Description(tUnitRun& unit) {
  return Label(ProbeFront(unit), ui::screens::tools::tPowerSaveDialog::kDescription);
}

TEST(PowerSaveUnit, TheDefaultsShowStepZeroAndLeavingStoresAndCommitsItsValues) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  // Confirms that nothing has been stored yet, so the slider position below comes from the
  // defaults.
  ASSERT_EQ(Power(unit), positioning::kDefaultGpsPowerSettings);
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kPowerSaveWindow));
  EXPECT_EQ(Value(ProbeFront(unit), ui::screens::tools::tPowerSaveDialog::kSlider), 0);
  EXPECT_EQ(Description(unit), "Full power\nWAAS enabled\n1 second update");
  Press(unit, tUnitRun::kExit);
  ASSERT_NE(ProbeFront(unit).id, ui::screens::tools::kPowerSaveWindow);
  // No slider key was pressed, yet leaving stores the values of the step shown.
  const positioning::tGpsPowerSettings expected{0, 1000, 400, 1000, 2000000000, 10};
  EXPECT_EQ(Power(unit), expected);
  ASSERT_EQ(unit.Close(), 0);
  // Committed: the record the unit kept across its power-off.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, positioning::kGpsPowerRecord, 0, bytes));
  // The six settings take 20 bytes in the record: the fourth starts at byte 8 and the fifth at
  // byte 12.
  ASSERT_EQ(bytes.size(), 20u);
  const auto int32At = [&](size_t at) {
    // Puts the bytes together lowest first. The top byte is made unsigned before its shift by 24,
    // since a set high bit would not fit a signed int.
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
  };
  EXPECT_EQ(int32At(8), 1000);
  EXPECT_EQ(int32At(12), 2000000000);
}

TEST(PowerSaveUnit, EveryStepShowsItsDescriptionAndTheStoredStepIsFoundWithoutItsLimits) {
  tUnitRun unit;
  ASSERT_TRUE(StartAt(unit));
  // Step 5's values with other limits: found all the same.
  ASSERT_TRUE(RunOnUnitTask(unit, [] {
    positioning::tGpsClient gps;
    positioning::SaveGpsPowerSettings(gps, {2, 3000, 400, 30000, 120000, 10});
  }));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kPowerSaveWindow));
  EXPECT_EQ(Value(ProbeFront(unit), ui::screens::tools::tPowerSaveDialog::kSlider), 5);
  // The slider opened at 5, so five steps left bring it to 0, where the loop starts.
  Press(unit, tUnitRun::kLeft, 5);
  for (int step = 0; step < ui::screens::tools::kPowerStepCount; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Value(ProbeFront(unit), ui::screens::tools::tPowerSaveDialog::kSlider), step);
    EXPECT_EQ(Description(unit), ui::screens::tools::kPowerSteps[step].description);
    // No Right is sent after the last step, so the slider is still there when EXIT stores it.
    if (step + 1 < ui::screens::tools::kPowerStepCount) Press(unit, tUnitRun::kRight);
  }
  // ENT does nothing; EXIT stores step 7, which runs 700 ms.
  Press(unit, tUnitRun::kEnter);
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::tools::kPowerSaveWindow);
  Press(unit, tUnitRun::kExit);
  const positioning::tGpsPowerSettings expected{2, 10000, 700, 1000, 2000000000, 10};
  EXPECT_EQ(Power(unit), expected);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PowerSaveSteps, TheStepOfStoredValuesIgnoresTheLimitsAndAnUnknownRowIsStepZero) {
  using ui::screens::tools::PowerStepOf;
  for (int i = 0; i < ui::screens::tools::kPowerStepCount; ++i) {
    positioning::tGpsPowerSettings s = ui::screens::tools::kPowerSteps[i].settings;
    // The fourth and fifth values are the limits; replacing them in each row shows that the match
    // rests on the other fields.
    s.fourth = 30000;
    s.fifth = 120000;
    EXPECT_EQ(PowerStepOf(s), i);
  }
  // A row that matches no step gives 0, the same number as the real first step, so a caller cannot
  // tell the two apart from the result.
  EXPECT_EQ(PowerStepOf({2, 1000, 500, 1000, 2000000000, 10}), 0);
  EXPECT_EQ(PowerStepOf({2, 1000, 300, 1000, 2000000000, 11}), 0);
}

}  // namespace
}  // namespace gps_screens_test
