// The power-off on the whole unit: closing the window has the EventGenerator
// store its usage record (settings record 86: the odometer and the seconds
// of operation) and the trail recorder's last position before the store's
// final commit, so the next start goes on from them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/position.h"
#include "navigation/event_generator.h"
#include "support/pty_peer.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

using namespace kernel;

namespace app::testing {
namespace {

// Fixes on the receiver's line: due north from 48 07.100 N 11 31.100 E in
// steps of 0.04 minutes of latitude, one a second, course 0 at 10 knots. A
// straight track: the automatic trail keeps its first point and waits for a
// turn, so the last position is stored only by the power-off.
constexpr int kFixes = 10;
constexpr double kStartMinutes = 7.100;
constexpr double kStepMinutes = 0.040;
constexpr double kEarthRadiusM = 6356752.3142;
constexpr double kMetresPerNm = 1852.0;

tGeoPos FixPosition(int step) {
  const double minutes = kStartMinutes + kStepMinutes * step;
  return {(48 + minutes / 60) * M_PI / 180, (11 + 31.1 / 60) * M_PI / 180};
}

std::string Sentence(int step) {
  char body[100];
  std::snprintf(body, sizeof body, "GPRMC,0900%02d,A,48%06.3f,N,01131.100,E,010.0,000.0,230324,,",
                step, kStartMinutes + kStepMinutes * step);
  uint8_t sum = 0;
  for (const char* c = body; *c; ++c) sum ^= static_cast<uint8_t>(*c);
  char line[128];
  std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
  return line;
}

// What the unit holds, read on its task: the seconds of operation counted
// so far, and the navigation's present fix.
std::atomic<int32_t> gSecondsCounted{0};
std::atomic<bool> gFixValid{false};
std::atomic<double> gFixLatitude{0};

void ReadUnitState() {
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  gSecondsCounted = events.Monitor().SecondsCounter();
  const navigation::tNavigationResult fix = events.Results().CurrentData();
  gFixValid = fix.present != 0 && fix.positionValid != 0;
  gFixLatitude = fix.position.latitude;
}

// Runs the unit until done(), read after each look at its state; false
// after 20 s.
template <class tDone>
bool RunUntilUnit(tUnitRun& unit, tDone done) {
  return unit.RunUntil(20, [&] { return unit.RunOnTask(&ReadUnitState) && done(); });
}

// Writes the fix of step and runs the unit until its navigation has taken
// it; true when it holds it as a valid fix. Until a receiver has spoken,
// the GPS service publishes a fix of its own each second at the unit's last
// position, far from this track: a first fix after one is taken as a jump
// and only the receiver's next one is accepted, so a fix taken as invalid
// is written again (the same position again adds no distance).
bool FeedFix(tPtyPeer& receiver, tUnitRun& unit, int step) {
  const std::string line = Sentence(step);
  const double latitude = FixPosition(step).latitude;
  const auto taken = [&] { return std::abs(gFixLatitude.load() - latitude) < 1e-9; };
  if (!receiver.WriteAll(line.data(), line.size()) || !RunUntilUnit(unit, taken)) return false;
  if (gFixValid) return true;
  return receiver.WriteAll(line.data(), line.size()) &&
         RunUntilUnit(unit, [&] { return taken() && gFixValid.load(); });
}

userdata::tDistanceTotals StoredUsage(const std::string& file) {
  userdata::tDistanceTotals usage;
  tOpenStore store(file);
  EXPECT_TRUE(store.started);
  userdata::LoadOdometer(usage);
  return usage;
}

TEST(PowerOffUnit, TheOdometerTheSecondsOfOperationAndTheTrailsLastPointOutliveThePowerOff) {
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  std::ofstream(unit.SettingsFile()) << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\n";
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::SaveOdometer({100.0, 5000});
  }

  // As a user starts it: no fix, the seconds count on from the stored ones.
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(RunUntilUnit(unit, [] { return gSecondsCounted.load() > 5000; }));
  ASSERT_EQ(unit.Close(), 0);
  const userdata::tDistanceTotals first = StoredUsage(unit.MemoryFile());
  EXPECT_EQ(first.distance, 100.0);
  EXPECT_GT(first.operatingCounter, 5000);
  EXPECT_LT(first.operatingCounter, 5100);

  // Fixes over the serial line move the unit and record its trail.
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.Settle());
  for (int step = 0; step < kFixes; ++step) ASSERT_TRUE(FeedFix(receiver, unit, step)) << step;
  ASSERT_TRUE(RunUntilUnit(unit, [&] { return gSecondsCounted.load() > first.operatingCounter; }));
  ASSERT_EQ(unit.Close(), 0);

  const userdata::tDistanceTotals second = StoredUsage(unit.MemoryFile());
  const double stepNm = kStepMinutes / 60 * M_PI / 180 * kEarthRadiusM / kMetresPerNm;
  EXPECT_NEAR(second.distance, 100.0 + (kFixes - 1) * stepNm, 0.01);
  EXPECT_GT(second.operatingCounter, first.operatingCounter);

  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  int16_t trail = -1;
  userdata::LoadActiveTrail(trail);
  ASSERT_GE(trail, 0);
  userdata::tDataStorageClient client;
  int16_t count = 0;
  ASSERT_EQ(client.GetTrailPointCount(trail, count), 0);
  ASSERT_GE(count, 2);
  userdata::tPointList points;
  ASSERT_EQ(client.GetTrailPoints(trail, 0, count, points), 0);
  const tMercatorPos start = GeoToMercator(FixPosition(0));
  const tMercatorPos last = GeoToMercator(FixPosition(kFixes - 1));
  EXPECT_NEAR(points.At(0).northing, start.northing, 2);
  EXPECT_NEAR(points.At(count - 1).northing, last.northing, 2);
  EXPECT_NEAR(points.At(count - 1).easting, last.easting, 2);
  EXPECT_TRUE(points.IsConnected(count - 1)) << "the last point closes the segment";
}

}  // namespace
}  // namespace app::testing
