#pragma once
// What the waypoint screen tests share: the unit started where its fixes
// are, Create Waypoint opened by id (as the map page's ENT opens it) and
// worked with the keys, the message box's text on one line, and the
// waypoint the store holds.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/position.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/nmea_receiver.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit::waypoints_kit {

using app::testing::tUnitRun;

inline constexpr int32_t kCreateWaypointId = 2003;
inline constexpr int32_t kAverageWaypointId = 2007;
inline constexpr int32_t kProjectWaypointId = 2021;
inline constexpr int32_t kEditPositionId = 2050;
inline constexpr int32_t kPointInfoId = 2040;
inline constexpr int32_t kTimePromptId = 2013;
// Create Waypoint's choices, as the keys count them down from "Create".
enum : int { kQuickSave = 1, kCurrentPos, kCursorPos, kEnteredPos, kAveragePos, kProjectedPos };

inline const char kNoMoreWaypoints[] =
    "No more waypoints are allowed. You must delete an existing waypoint before another can be "
    "added.";
inline const char kOutOfStorage[] =
    "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.";

// Where the unit stands: the last position and the fixes share it, so the
// GPS service's own fixes keep the place.
inline constexpr double kLatitude = 36.5 * kernel::kDegree;
inline constexpr double kLongitude = -95.25 * kernel::kDegree;

inline tMercatorPos Here() {
  return kernel::GeoToMercator({kLatitude, kLongitude});
}

inline tMercatorPos Cursor() {
  return {Here().northing + 4000, Here().easting - 3000};
}

// The unit started at `at`, the navigation running, the map cursor shown
// when asked; with a receiver, fed a valid fix at altitude (metres) there.
inline bool StartUnitAt(tUnitRun& unit, const tGeoPos& at, bool cursor,
                        tNmeaReceiver* receiver = nullptr, double altitudeMetres = 0) {
  if (!SeedLastPosition(unit, at)) return false;
  if (receiver) {
    if (!receiver->Attach(unit)) return false;
    receiver->SetFix(at.latitude / kernel::kDegree, at.longitude / kernel::kDegree,
                     altitudeMetres);
  }
  if (!unit.Start() || !app::testing::AwaitNavigationStart(unit)) return false;
  bool valid = receiver == nullptr;
  for (int i = 0; i < 100 && !valid; ++i) {
    RunOnUnitTask(unit, [&valid] { valid = ui::screens::common::FixSnapshot().valid; });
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

inline bool StartUnit(tUnitRun& unit, bool cursor, tNmeaReceiver* receiver = nullptr,
                      double altitudeMetres = 0) {
  return StartUnitAt(unit, {kLatitude, kLongitude}, cursor, receiver, altitudeMetres);
}

inline bool OpenCreate(tUnitRun& unit) {
  return OpenById(unit, 1, kCreateWaypointId) && ProbeFront(unit).id == kCreateWaypointId;
}

// Focus from "Create" down to choice (1 .. 6), ENT on it, then ENT on
// "Create" (where the focus went).
inline void CreateBy(tUnitRun& unit, int choice) {
  std::vector<int32_t> keys(static_cast<size_t>(choice), tUnitRun::kDown);
  keys.push_back(tUnitRun::kEnter);
  if (choice == kQuickSave) keys.push_back(tUnitRun::kUp);
  keys.push_back(tUnitRun::kEnter);
  PressKeys(unit, keys);
}

// Create Waypoint, then one of the screens its choices open.
inline bool OpenThrough(tUnitRun& unit, int choice, int32_t screen) {
  if (!OpenCreate(unit)) return false;
  CreateBy(unit, choice);
  return ProbeFront(unit).id == screen;
}

// Average Waypoint's count of points, as shown.
inline std::string AveragedPoints(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* count = w.Control(5);
  return count ? count->label : std::string();
}

// The navigation announces a fix (event 9) only when it differs from the
// last: the receiver's height wanders by a decimetre a step, as a real
// one's does, while the unit's clock runs, until Average Waypoint has
// taken at least `points`.
inline bool AwaitAveragedPoints(tUnitRun& unit, tNmeaReceiver& receiver, const tGeoPos& at,
                                int points) {
  for (int i = 1; i <= 100; ++i) {
    const std::string shown = AveragedPoints(unit);
    if (!shown.empty() && std::stoi(shown) >= points) return true;
    receiver.SetFix(at.latitude / kernel::kDegree, at.longitude / kernel::kDegree, 30 + 0.1 * i);
    unit.AdvanceClock(250);
  }
  return false;
}

inline std::string OneLine(const tWindowProbe& box) {
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

struct tStored {
  bool present = false;
  std::string name;
  tMercatorPos position;
  int32_t altitude = 0;
  int32_t flags = -1;
};

// The waypoint of a slot, read in the running unit.
inline tStored StoredWaypoint(tUnitRun& unit, int16_t slot = 0) {
  tStored stored;
  RunOnUnitTask(unit, [&] {
    userdata::tWaypoint w;
    if (userdata::tDataStorageClient().GetWaypoint(slot, w) != 0) return;
    stored.present = true;
    stored.name = w.name.ToUtf8();
    stored.position = w.position;
    stored.altitude = w.altitude;
    stored.flags = w.flags;
  });
  return stored;
}

// The grey levels (0..f) of a screen area, a row a string, edges included.
inline std::vector<std::string> ScreenArea(const app::testing::tUnitScreen& s, int x1, int y1,
                                           int x2, int y2) {
  static const char kLevels[] = "0123456789abcdef";
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row.push_back(kLevels[s.At(x, y) & 15]);
    rows.push_back(row);
  }
  return rows;
}

// A golden compared; with UNIT_PRINT_GOLDENS set, what was seen is printed
// in the golden's form first.
inline void ExpectGolden(const std::vector<std::string>& seen,
                         const std::vector<std::string>& golden) {
  if (std::getenv("UNIT_PRINT_GOLDENS")) {
    for (const std::string& row : seen) std::cout << "    \"" << row << "\",\n";
  }
  EXPECT_EQ(seen, golden);
}

}  // namespace screens_kit::waypoints_kit
