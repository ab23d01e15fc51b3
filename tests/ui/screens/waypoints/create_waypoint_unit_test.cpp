// Create Waypoint (1, 2003) on the whole unit, opened by id as the map
// page's ENT opens it: the choices by the map cursor, the focus jumping to
// "Create", the screen closing before anything else, and what each way
// stores (position and altitude) or refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/gps_screens.h"
#include "ui/screens/waypoints/waypoints_kit.h"

namespace screens_kit {
namespace create_waypoint_test {
namespace {

using app::testing::tUnitRun;
using namespace waypoints_kit;

// In Edit Position (degrees and minutes): N 45 30.000, W 93 15.000 typed
// into the two fields, then EXIT hands the position over. The fields take
// the unit's 8-bit text (the degree sign is 0xB0).
bool TypePosition(tUnitRun& unit) {
  PressKeys(unit, {tUnitRun::kEnter});
  if (!WriteField(unit, 0, "N  45\xB0" "30.000'")) return false;
  PressKeys(unit, {tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter});
  if (!WriteField(unit, 1, "W 093\xB0" "15.000'")) return false;
  PressKeys(unit, {tUnitRun::kEnter, tUnitRun::kExit});
  return true;
}

TEST(CreateWaypointUnit, OpensOnQuickSaveWithCursorPosGreyedWithoutACursor) {
  for (bool cursor : {false, true}) {
    SCOPED_TRACE(cursor);
    tUnitRun unit;
    ASSERT_TRUE(StartUnit(unit, cursor));
    ASSERT_TRUE(OpenCreate(unit));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.title, "Create Waypoint");
    EXPECT_EQ(w.width, 180);
    EXPECT_EQ(w.height, 240);
    EXPECT_EQ(w.focusIndex, 0);
    std::vector<std::string> labels;
    for (int i = 0; i <= 6; ++i) labels.push_back(w.Control(i)->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Create", "Quick Save", "Current Pos",
                                                "Cursor Pos", "Entered Pos", "Average Pos",
                                                "Projected Pos"}));
    EXPECT_EQ(w.Control(8)->label, "Create From");
    EXPECT_TRUE(w.Control(1)->checked);
    EXPECT_EQ(w.Control(3)->enabled, cursor);
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(CreateWaypointUnit, ChoosingAButtonMovesTheFocusToCreateButQuickSaveDoesNot) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, true));
  ASSERT_TRUE(OpenCreate(unit));
  for (int choice = 2; choice <= 6; ++choice) {
    SCOPED_TRACE(choice);
    std::vector<int32_t> keys(static_cast<size_t>(choice), tUnitRun::kDown);
    keys.push_back(tUnitRun::kEnter);
    PressKeys(unit, keys);
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_TRUE(w.Control(choice)->checked);
    EXPECT_FALSE(w.Control(1)->checked);
    EXPECT_EQ(w.focusIndex, 0);
    EXPECT_TRUE(w.Control(0)->focused);
    EXPECT_FALSE(w.Control(choice)->focused);
  }
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  EXPECT_TRUE(ProbeFront(unit).Control(1)->checked);
  EXPECT_EQ(ProbeFront(unit).focusIndex, 1);
  ASSERT_EQ(unit.Close(), 0);
}

// Without cursor and fix both ways that need a fix refuse; the screen is
// gone before the box, which leaves nothing behind when it closes.
TEST(CreateWaypointUnit, WithoutAFixTheScreenClosesAndTheErrorFollows) {
  for (int choice : {1, 2}) {
    SCOPED_TRACE(choice);
    tUnitRun unit;
    ASSERT_TRUE(StartUnit(unit, false));
    ASSERT_TRUE(OpenCreate(unit));
    CreateBy(unit, choice);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.picture, 71);
    EXPECT_EQ(OneLine(box), "The current position has not yet been acquired.");
    PressKeys(unit, {tUnitRun::kExit});
    EXPECT_NE(ProbeFront(unit).id, kCreateWaypointId);
    EXPECT_FALSE(StoredWaypoint(unit).present);
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(CreateWaypointUnit, QuickSaveOnTheCursorStoresAnUnknownAltitudeAndSaysSo) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, true));
  ASSERT_TRUE(OpenCreate(unit));
  CreateBy(unit, 1);
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Notice");
  EXPECT_EQ(OneLine(box), "The cursor position has been saved as 001.");
  EXPECT_EQ(box.timeoutMs, 3000);
  const tStored stored = StoredWaypoint(unit);
  ASSERT_TRUE(stored.present);
  EXPECT_EQ(stored.name, "001");
  EXPECT_EQ(stored.position, Cursor());
  EXPECT_EQ(stored.altitude, -10000);
  ASSERT_EQ(unit.Close(), 0);
}

// Current Pos cuts the fix's altitude (feet) toward zero; Cursor Pos stores
// 0. Both end on the new waypoint's information screen. The receiver's
// altitude is above mean sea level whatever geoid separation it gives.
TEST(CreateWaypointUnit, CurrentAndCursorPosStoreTheirPositionAndAltitude) {
  struct tCase {
    int choice;
    double fixMetres;
    double separationMetres;
    int32_t altitude;
    bool atCursor;
  };
  const tCase cases[] = {
      {2, 376.4, 0.0, 1234, false},  // 1234.9 feet
      {2, -13.93, 0.0, -45, false},  // -45.7 feet
      {2, 3.0, -33.0, 9, false},     // 9.8 feet: a standard stream at sea level
      {2, 376.4, 46.9, 1234, false},
      {3, 376.4, 0.0, 0, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fixMetres) + " " + std::to_string(c.separationMetres));
    tUnitRun unit;
    tNmeaReceiver receiver;
    receiver.SetGeoidSeparation(c.separationMetres);
    ASSERT_TRUE(StartUnit(unit, true, &receiver, c.fixMetres));
    ASSERT_TRUE(OpenCreate(unit));
    CreateBy(unit, c.choice);
    EXPECT_EQ(ProbeFront(unit).id, kPointInfoId) << ProbeFront(unit).boxText;
    const tStored stored = StoredWaypoint(unit);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.name, "001");
    EXPECT_EQ(stored.altitude, c.altitude);
    EXPECT_EQ(stored.flags, 0);
    if (c.atCursor) {
      EXPECT_EQ(stored.position, Cursor());
    } else {
      // The sentences carry the place to 1/100000 of a minute.
      EXPECT_LE(std::abs(stored.position.northing - Here().northing), 1);
      EXPECT_LE(std::abs(stored.position.easting - Here().easting), 1);
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Without a receiver the simulator stands in for one: switched on in its
// screen, its fix is the present position that Quick Save and Current Pos
// store (as the map's ENT, Man Overboard and Home take it).
TEST(CreateWaypointUnit, WithTheSimulatorOnTheSimulatedPositionIsStored) {
  for (int choice : {kQuickSave, kCurrentPos}) {
    SCOPED_TRACE(choice);
    tUnitRun unit;
    ASSERT_TRUE(StartUnit(unit, false));
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSimulatorWindow));
    PressKeys(unit, {tUnitRun::kEnter, tUnitRun::kExit});
    tMercatorPos simulated;
    bool simulating = false;
    ASSERT_TRUE(unit.RunUntil(20, [&] {
      RunOnUnitTask(unit, [&] {
        kernel::tMutexGuard guard(navigation::gEventGenerator->Lock());
        const navigation::tNavigationResult fix =
            navigation::gEventGenerator->Results().CurrentData();
        simulating = fix.simulated != 0 && fix.positionValid != 0;
        simulated = kernel::GeoToMercator(fix.position);
      });
      return simulating;
    }));
    ASSERT_TRUE(OpenCreate(unit));
    CreateBy(unit, choice);
    const tStored stored = StoredWaypoint(unit);
    ASSERT_TRUE(stored.present) << ProbeFront(unit).boxText;
    EXPECT_EQ(stored.name, "001");
    // The simulator moves on by some 60 m a second meanwhile.
    EXPECT_LE(std::abs(stored.position.northing - simulated.northing), 2000);
    EXPECT_LE(std::abs(stored.position.easting - simulated.easting), 2000);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Edit Position opens without a start; the position typed there becomes
// the waypoint, at altitude 0, once the dialog hands it back.
TEST(CreateWaypointUnit, EnteredPosStoresTheTypedPositionAtAltitudeZero) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false));
  ASSERT_TRUE(OpenCreate(unit));
  CreateBy(unit, 4);
  const tWindowProbe edit = ProbeFront(unit);
  ASSERT_EQ(edit.id, kEditPositionId);
  EXPECT_EQ(edit.Control(0)->text, "N  --\u00b0--.---'") << "no start";
  EXPECT_FALSE(StoredWaypoint(unit).present) << "nothing before a position comes back";
  ASSERT_TRUE(TypePosition(unit));
  EXPECT_EQ(ProbeFront(unit).id, kPointInfoId) << ProbeFront(unit).boxText;
  const tStored stored = StoredWaypoint(unit);
  ASSERT_TRUE(stored.present);
  EXPECT_EQ(stored.altitude, 0);
  const tMercatorPos typed = kernel::GeoToMercator({45.5 * kernel::kDegree, -93.25 * kernel::kDegree});
  EXPECT_LE(std::abs(stored.position.northing - typed.northing), 1);
  EXPECT_LE(std::abs(stored.position.easting - typed.easting), 1);
  ASSERT_EQ(unit.Close(), 0);
}

// Entered, Average and Projected Pos are refused only once their screen
// hands a position back. The store answers 3 with every slot used and 2
// with its bytes used up.
TEST(CreateWaypointUnit, AFullStoreRefusesEveryWayWithItsOwnReason) {
  struct tCase {
    bool slotsFull;
    int choice;
  };
  const tCase cases[] = {{true, kQuickSave},  {true, kCurrentPos},  {true, kCursorPos},
                         {true, kEnteredPos}, {true, kAveragePos},  {true, kProjectedPos},
                         {false, kQuickSave}, {false, kCurrentPos}, {false, kCursorPos}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choice << (c.slotsFull ? " slots" : " bytes"));
    tUnitRun unit;
    if (c.slotsFull) {
      FillWaypoints(unit);
    } else {
      FillByteBudget(unit);
    }
    const int16_t before = ReadStoreCounts(unit).waypoints;
    ASSERT_LT(before + (c.slotsFull ? 0 : 1), 1001);
    tNmeaReceiver receiver;
    const bool cursor = c.choice == kCursorPos || c.choice == kProjectedPos;
    ASSERT_TRUE(StartUnit(unit, cursor, &receiver, 30));
    ASSERT_TRUE(OpenCreate(unit));
    CreateBy(unit, c.choice);
    if (c.choice == kEnteredPos) {
      ASSERT_EQ(ProbeFront(unit).id, kEditPositionId) << "no refusal before the position";
      ASSERT_TRUE(TypePosition(unit));
    } else if (c.choice == kAveragePos) {
      ASSERT_EQ(ProbeFront(unit).id, kAverageWaypointId) << "no refusal before the position";
      ASSERT_TRUE(AwaitAveragedPoints(unit, receiver, {kLatitude, kLongitude}, 1));
      PressKeys(unit, {tUnitRun::kEnter});
    } else if (c.choice == kProjectedPos) {
      ASSERT_EQ(ProbeFront(unit).id, kProjectWaypointId) << "no refusal before the position";
      PressKeys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
    }
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(OneLine(box), c.slotsFull ? kNoMoreWaypoints : kOutOfStorage);
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).waypoints, before);
  }
}

}  // namespace
}  // namespace create_waypoint_test
}  // namespace screens_kit
