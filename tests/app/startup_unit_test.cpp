// The EventGenerator's start-up on the whole unit, started as a user starts
// it: the disclaimer comes up as soon as the Database reports ready; with
// demo mode stored the unit builds the demo route once the GPS, Navigation
// and DataSearch services are up (closing the disclaimer), follows it, and
// gives the "Demo Mode" alarm four seconds later; without it, the trail
// housekeeping keeps the active trail recording across a power-off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "kernel/alarms.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "navigation/startup_sequence.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_client.h"
#include "positioning/nmea_codec.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/group_manager.h"
#include "support/pty_peer.h"
#include "unit_boxes.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/record_store.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace startup_unit_test {

using ui::framework::gGroupManager;

// The data of every valid record of the type in the memory file.
int32_t gScannedType = 0;
std::vector<int32_t> gScannedOffsets;
void CollectRecord(int32_t offset, int32_t type) {
  if (type == gScannedType) gScannedOffsets.push_back(offset);
}
std::vector<std::string> RecordsOfType(const std::string& file, int32_t type) {
  userdata::tRecordStore records;
  gScannedType = type;
  gScannedOffsets.clear();
  records.Open(file.c_str(), &CollectRecord);
  std::vector<std::string> out;
  for (int32_t offset : gScannedOffsets) {
    int32_t read = 0;
    uint16_t length = 0;
    if (records.Read(offset, read, length) != userdata::kRecordOk) continue;
    std::string bytes;
    for (uint16_t i = 0; i < length; ++i) {
      uint8_t b = 0;
      records.ReadByte(b);
      bytes += static_cast<char>(b);
    }
    out.push_back(bytes);
  }
  return out;
}

// The navigation target as the memory file holds it (settings record 27,
// entry 0: int16 id, int16 entry, int16 length, then the payload).
bool StoredNavigationTarget(const std::string& file, navigation::tNavTarget& target) {
  auto le16 = [](const std::string& r, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(r[at]) | static_cast<uint8_t>(r[at + 1]) << 8);
  };
  bool found = false;
  for (const std::string& r : RecordsOfType(file, userdata::kRecordSettings)) {
    if (r.size() < 6 || le16(r, 0) != navigation::kNavTargetRecord || le16(r, 2) != 0) continue;
    const int16_t length = le16(r, 4);
    if (length < 0 || static_cast<size_t>(length) + 6 > r.size()) continue;
    tMemoryStream payload;
    payload.Write(reinterpret_cast<const uint8_t*>(r.data()) + 6, length);
    payload.SetReadPosition(0);
    navigation::ReadNavTarget(payload, target);
    found = true;
  }
  return found;
}

// Runs the window until done() holds; false after the time given.
template <class tDone>
bool WaitFor(tUnitRun& unit, tDone done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end || !unit.Running()) return false;
    unit.StepUntil([&] { return done() || std::chrono::steady_clock::now() >= end; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(StartupUnit, BuildsTheStoredDemoRouteClosingTheDisclaimerFollowsItAndShowsTheDemoAlarm) {
  tUnitRun unit;
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::SaveDemoMode(true);
  }
  unit.KeepWarning();
  ASSERT_TRUE(unit.Start());
  // The Database reports ready before DataSearch (a task of lower priority)
  // does; the demo route built then takes the disclaimer away, and the route
  // builder's countdown gives the first "Demo Mode" alarm, alone.
  EXPECT_TRUE(WaitFor(unit, [&] { return ShownAlarmKind(unit) == kAlarmDemoMode; }));
  ASSERT_EQ(unit.Close(), 0);

  // Demo mode clears the user data at every start, so the memory file is
  // read as it lies: one route named "Demo Route", and its waypoints.
  const std::vector<std::string> routes = RecordsOfType(unit.MemoryFile(), userdata::kRecordRoute);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_NE(routes[0].find("Demo Route"), std::string::npos);
  // Navigation follows it: the route's last point is the target's end.
  navigation::tNavTarget target;
  ASSERT_TRUE(StoredNavigationTarget(unit.MemoryFile(), target));
  EXPECT_TRUE(target.following);
  EXPECT_GE(target.route, 0);
  EXPECT_EQ(target.finalName.ToUtf8(), "(13)");
  const std::vector<std::string> waypoints =
      RecordsOfType(unit.MemoryFile(), userdata::kRecordWaypoint);
  EXPECT_EQ(waypoints.size(), static_cast<size_t>(navigation::kDemoRoutePointCount));
  for (int i = 0; i < navigation::kDemoRoutePointCount; ++i) {
    const std::string name = "(" + std::to_string(i) + ")";
    bool found = false;
    for (const std::string& w : waypoints) found = found || w.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
}

// A waypoint stored before the start; its slot.
int16_t StoreWaypoint(int32_t easting, uint8_t flags) {
  userdata::tWaypoint waypoint;
  waypoint.position.northing = 5000;
  waypoint.position.easting = easting;
  waypoint.flags = flags;
  int16_t slot = -1;
  EXPECT_EQ(userdata::tDataStorageClient().AddWaypoint(waypoint, slot), 0);
  return slot;
}

// The start-up removes the temporary waypoints no route uses; one a route
// holds stays, and so does every waypoint of the user's own.
TEST(StartupUnit, TheStartDeletesOnlyTheTemporaryWaypointsNoRouteUses) {
  tUnitRun unit;
  int16_t routed = -1, loose = -1, own = -1;
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    routed = StoreWaypoint(7000, navigation::kTemporaryWaypointFlag);
    loose = StoreWaypoint(7100, navigation::kTemporaryWaypointFlag);
    own = StoreWaypoint(7200, 0);
    userdata::tDataStorageClient client;
    int16_t route = -1;
    ASSERT_EQ(client.AddRoute(0, route), 0);
    ASSERT_EQ(client.InsertRoutePoint(route, 0, routed), 0);
    client.CommitRoute(route);
  }
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_EQ(unit.Close(), 0);

  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tDataStorageClient client;
  userdata::tWaypoint waypoint;
  EXPECT_EQ(client.GetWaypoint(routed, waypoint), 0);
  EXPECT_EQ(waypoint.position.easting, 7000);
  EXPECT_NE(client.GetWaypoint(loose, waypoint), 0);
  EXPECT_EQ(client.GetWaypoint(own, waypoint), 0);
  EXPECT_EQ(waypoint.position.easting, 7200);
}

// A receiver fix on the serial line: north-east of 48 N 11 E by step
// thousandths of a minute, course alternating between 0 and 90 degrees so
// that every fix turns the track.
void SendFix(int step) {
  char text[120];
  std::snprintf(text, sizeof text, "$GPRMC,0900%02d,A,4807.%03d,N,01131.%03d,E,010.0,%05.1f,230324,,",
                step % 60, 100 + 40 * step, 100 + 40 * step, step % 2 ? 90.0 : 0.0);
  tString rmc = tString::FromText(text);
  positioning::FinishNmeaSentence(rmc);
  tInterruptGuard bracket;
  positioning::tGpsClient().NmeaReceived(rmc, 0);
}

struct tTrailState {
  int16_t active = -1;
  int16_t trails = 0;
  int16_t points = 0;
};
tTrailState ReadTrails(const std::string& file) {
  tTrailState state;
  tOpenStore store(file);
  if (!store.started) return state;
  userdata::LoadActiveTrail(state.active);
  userdata::tDataStorageClient client;
  client.GetTrailCount(state.trails);
  client.GetTrailPointCount(state.active, state.points);
  return state;
}

// Recorded, powered off, started again: the same trail goes on growing.
void RunWithFixes(tUnitRun& unit, int first, int count) {
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.Settle());
  for (int step = first; step < first + count; ++step) {
    SendFix(step);
    const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    WaitFor(unit, [&] { return std::chrono::steady_clock::now() >= pause; });
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(StartupUnit, TheActiveTrailKeepsRecordingAcrossAPowerOff) {
  tUnitRun unit;
  RunWithFixes(unit, 0, 8);
  const tTrailState first = ReadTrails(unit.MemoryFile());
  ASSERT_GE(first.active, 0);
  EXPECT_EQ(first.trails, 1);
  EXPECT_GE(first.points, 3);

  RunWithFixes(unit, 8, 8);
  const tTrailState second = ReadTrails(unit.MemoryFile());
  EXPECT_EQ(second.active, first.active);
  EXPECT_EQ(second.trails, 1);
  EXPECT_GT(second.points, first.points);
}

// ---- NMEA in, NMEA out ---------------------------------------------------------------

// A sentence with its checksum and line end.
std::string Sentence(const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// The sentence's fields when its checksum holds; none otherwise.
std::vector<std::string> CheckedFields(const std::string& line) {
  const size_t star = line.rfind('*');
  if (line.size() < 4 || line[0] != '$' || star == std::string::npos || star + 3 > line.size()) return {};
  uint8_t sum = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<uint8_t>(line[i]);
  if (std::strtoul(line.substr(star + 1, 2).c_str(), nullptr, 16) != sum) return {};
  std::vector<std::string> fields;
  size_t start = 1;
  for (size_t comma; (comma = line.find(',', start)) < star; start = comma + 1) {
    fields.push_back(line.substr(start, comma - start));
  }
  fields.push_back(line.substr(start, star - start));
  return fields;
}

// Degrees of an NMEA coordinate: ddmm.mmmm or dddmm.mmmm and a hemisphere.
double Degrees(const std::string& value, const std::string& hemisphere) {
  const double v = std::strtod(value.c_str(), nullptr);
  const double degrees = std::floor(v / 100) + std::fmod(v, 100) / 60;
  return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

// The unit started as a user starts it: a receiver giving fixes on port 0,
// the communication settings sending NMEA on port 1. Navigation starts once
// the GPS, Navigation and DataSearch services are up, and its output feed
// carries the fed position.
TEST(StartupUnit, FixesFedOnTheReceiverPortGoOutAsNmeaOnTheCommunicationPort) {
  tPtyPeer receiver;
  tPtyPeer comm;
  ASSERT_TRUE(receiver.Ok() && comm.Ok());
  tUnitRun unit;
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    positioning::tCommSettings settings;
    settings.nmeaOutput = 1;
    settings.baudIndex = 3;  // 9600: a feed every second
    positioning::SaveCommSettings(settings);
  }
  std::string ini = unit.MemoryFile();
  ini.replace(ini.size() - 4, 4, ".ini");
  std::ofstream(ini) << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\nPort1=" << comm.Path() << "\n";
  ASSERT_TRUE(unit.Start());

  constexpr double kLatitude = 48.1173, kLongitude = 11.5166667;  // 4807.038,N 01131.000,E
  std::string received;
  std::map<std::string, int> matching;
  auto fed = [&](const std::vector<std::string>& f, size_t at) {
    return f.size() > at + 3 && std::fabs(Degrees(f[at], f[at + 1]) - kLatitude) < 2e-5 &&
           std::fabs(Degrees(f[at + 2], f[at + 3]) - kLongitude) < 2e-5;
  };
  auto done = [&] { return matching["GPRMC"] > 0 && matching["GPGGA"] > 0 && matching["GPGLL"] > 0; };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  for (int second = 0; !done() && std::chrono::steady_clock::now() < end && unit.Running(); ++second) {
    char time[16];
    std::snprintf(time, sizeof time, "1200%02d", second % 60);
    const std::string fix = Sentence(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,000.0,000.0,230324,,") +
                            Sentence(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                            Sentence("GPGSA,A,3,04,05,09,12,24,25,29,30,,,,,1.8,0.9,1.5");
    ASSERT_TRUE(receiver.WriteAll(fix.data(), fix.size()));
    const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    WaitFor(unit, [&] { return std::chrono::steady_clock::now() >= next; });
    const std::vector<uint8_t> bytes = comm.ReadFor(10);
    received.append(bytes.begin(), bytes.end());
    for (size_t line; (line = received.find("\r\n")) != std::string::npos; received.erase(0, line + 2)) {
      const std::vector<std::string> f = CheckedFields(received.substr(0, line));
      if (f.empty()) continue;
      if ((f[0] == "GPRMC" && f.size() > 2 && f[2] == "A" && fed(f, 3)) || (f[0] == "GPGGA" && fed(f, 2)) ||
          (f[0] == "GPGLL" && fed(f, 1))) {
        ++matching[f[0]];
      }
    }
  }
  EXPECT_TRUE(done()) << "RMC " << matching["GPRMC"] << ", GGA " << matching["GPGGA"] << ", GLL "
                      << matching["GPGLL"];
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace startup_unit_test
}  // namespace app::testing
