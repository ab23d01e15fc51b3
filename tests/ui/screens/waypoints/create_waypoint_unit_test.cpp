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

#include "kernel/system_events.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/nmea_receiver.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
namespace create_waypoint_test {
namespace {

using app::testing::tUnitRun;

constexpr int32_t kCreateWaypointId = 2003;
constexpr int32_t kEditPositionId = 2050;
constexpr int32_t kPointInfoId = 2040;
constexpr int32_t kTimePromptId = 2013;
const char kNoMoreWaypoints[] =
    "No more waypoints are allowed. You must delete an existing waypoint before another can be "
    "added.";

// Where the unit stands: the last position and the fixes share it, so the
// GPS service's own fixes keep the place.
constexpr double kLatitude = 36.5 * kernel::kDegree;
constexpr double kLongitude = -95.25 * kernel::kDegree;

tMercatorPos Here() {
  return kernel::GeoToMercator({kLatitude, kLongitude});
}

tMercatorPos Cursor() {
  return {Here().northing + 4000, Here().easting - 3000};
}

// The unit started, the navigation running, the map cursor shown when
// asked; with a receiver, fed a valid fix at altitude (metres) here.
bool StartUnit(tUnitRun& unit, bool cursor, tNmeaReceiver* receiver = nullptr,
               double altitudeMetres = 0) {
  if (!SeedLastPosition(unit, {kLatitude, kLongitude})) return false;
  if (receiver) {
    if (!receiver->Attach(unit)) return false;
    receiver->SetFix(kLatitude / kernel::kDegree, kLongitude / kernel::kDegree, altitudeMetres);
  }
  if (!unit.Start() || !app::testing::AwaitNavigationStart(unit)) return false;
  bool valid = receiver == nullptr;
  for (int i = 0; i < 100 && !valid; ++i) {
    RunOnUnitTask(unit, [&valid] { valid = ui::screens::FixSnapshot().valid; });
    if (!valid) unit.AdvanceClock(100);
  }
  if (!valid) return false;
  // A first fix with a date before the receiver has set the clock asks for
  // the local time (Time Settings, shown once): it is left with EXIT.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (receiver && std::chrono::steady_clock::now() < end) {
    unit.AdvanceClock(100);
    if (ProbeFront(unit).id == kTimePromptId) break;
  }
  // What the first fix brings up over the page (an alarm, the time
  // settings) goes with EXIT.
  unit.Settle();
  for (int i = 0; i < 5 && (unit.AlarmShown() || ProbeFront(unit).kind != 0); ++i) {
    unit.Press(tUnitRun::kExit);
    unit.Settle();
  }
  return SetMapCursor(unit, cursor, Cursor(), 0);
}

bool OpenCreate(tUnitRun& unit) {
  return OpenById(unit, 1, kCreateWaypointId) && ProbeFront(unit).id == kCreateWaypointId;
}

// Focus from "Create" down to choice (1 .. 6), ENT on it, then ENT on
// "Create" (where the focus went).
void CreateBy(tUnitRun& unit, int choice) {
  std::vector<int32_t> keys(static_cast<size_t>(choice), tUnitRun::kDown);
  keys.push_back(tUnitRun::kEnter);
  if (choice == 1) keys.push_back(tUnitRun::kUp);
  keys.push_back(tUnitRun::kEnter);
  PressKeys(unit, keys);
}

std::string OneLine(const tWindowProbe& box) {
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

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

struct tStored {
  bool present = false;
  std::string name;
  tMercatorPos position;
  int32_t altitude = 0;
  int32_t flags = -1;
};

// The one waypoint stored (slot 0).
tStored StoredWaypoint(tUnitRun& unit) {
  tStored stored;
  RunOnUnitTask(unit, [&] {
    userdata::tWaypoint w;
    if (userdata::tDataStorageClient().GetWaypoint(0, w) != 0) return;
    stored.present = true;
    stored.name = w.name.ToUtf8();
    stored.position = w.position;
    stored.altitude = w.altitude;
    stored.flags = w.flags;
  });
  return stored;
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
// 0. Both end on the new waypoint's information screen.
TEST(CreateWaypointUnit, CurrentAndCursorPosStoreTheirPositionAndAltitude) {
  struct tCase {
    int choice;
    double fixMetres;
    int32_t altitude;
    bool atCursor;
  };
  const tCase cases[] = {
      {2, 376.4, 1234, false},  // 1234.9 feet
      {2, -13.93, -45, false},  // -45.7 feet
      {3, 376.4, 0, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.fixMetres);
    tUnitRun unit;
    tNmeaReceiver receiver;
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

TEST(CreateWaypointUnit, WithEverySlotUsedEachWayEndsInNoMoreWaypoints) {
  for (int choice : {1, 2, 3, 4}) {
    SCOPED_TRACE(choice);
    tUnitRun unit;
    FillWaypoints(unit);
    tNmeaReceiver receiver;
    ASSERT_TRUE(StartUnit(unit, choice == 3, &receiver, 30));
    ASSERT_TRUE(OpenCreate(unit));
    CreateBy(unit, choice);
    if (choice == 4) {
      ASSERT_EQ(ProbeFront(unit).id, kEditPositionId) << "no refusal before the position";
      ASSERT_TRUE(TypePosition(unit));
    }
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(OneLine(box), kNoMoreWaypoints);
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).waypoints, 1000);
  }
}

}  // namespace
}  // namespace create_waypoint_test
}  // namespace screens_kit
