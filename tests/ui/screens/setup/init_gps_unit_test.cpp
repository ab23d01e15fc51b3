// The Initialize GPS screen on the whole unit with a silent receiver on a
// pseudo-terminal: what the receiver's initialisation sentence carries (the
// position and the GPS time of the UTC estimate), checked against
// GeographicLib's GeoConvert for a typed UTM position and Python's datetime
// for the UTC estimate; the unit's clock; the refusals and their "Cancel";
// and the untouched close that initialises nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/date_time.h"
#include "position_setup_steps.h"
#include "positioning/gps_client.h"
#include "support/geo_oracle.h"
#include "support/pty_peer.h"

namespace init_gps_unit_test {
namespace {

using namespace position_setup_steps;
using screens_kit::RunOnUnitTask;

enum { kMonth = 0, kDay = 1, kYear = 2, kLocalTime = 3, kHemisphere = 4, kPart1 = 5, kPart2 = 6,
       kPart3 = 7 };
constexpr int16_t kDegreesMinutes = 1;
constexpr int16_t kUtm = 3;

// The receiver's initialisation sentence, split at its commas (the
// checksum left off): $PSRF104, latitude, longitude, altitude, 96000, time
// of week, week, 12, reset.
using tSentence = std::vector<std::string>;

// The next initialisation sentence within a few seconds; empty for none.
tSentence HeardInit(tUnitRun& unit, tPtyPeer& receiver, int seconds = 3) {
  std::string heard;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  unit.StepUntil([&] {
    const std::vector<uint8_t> bytes = receiver.ReadFor(1);
    heard.append(bytes.begin(), bytes.end());
    return heard.find("\r\n", heard.find("$PSRF104,")) != std::string::npos ||
           std::chrono::steady_clock::now() >= end;
  });
  tSentence fields;
  const size_t start = heard.find("$PSRF104,");
  if (start == std::string::npos) return fields;
  std::istringstream in(heard.substr(start, heard.find('*', start) - start));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// A unit whose port 0 is the receiver's end of the pty, 24-hour times,
// record 17 as given, standing at the place (degrees), the navigation
// started and the receiver's first initialisation (at that place) heard.
bool StartWithReceiver(tUnitRun& unit, tPtyPeer& receiver, const tCoordRecord& coord,
                       double latitude, double longitude) {
  std::ofstream(unit.SettingsFile()) << "[SERIAL PORTS]\nPort0=" << receiver.Path() << "\n";
  return SeedCoordRecord(unit, coord) &&
         screens_kit::SeedSettingsRecord(unit, 18, 0, {0, 0, 0, 0}) &&
         screens_kit::SeedLastPosition(unit, Degrees(latitude, longitude)) && unit.Start() &&
         app::testing::AwaitNavigationStart(unit) && !HeardInit(unit, receiver).empty();
}

bool OpenInitGps(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, kInitGpsId) && Front(unit).id == kInitGpsId;
}

// The unit's clock as GetDateTime gives it.
kernel::tDateTime UnitClock(tUnitRun& unit) {
  kernel::tDateTime local;
  RunOnUnitTask(unit, [&local] { positioning::tGpsClient().GetDateTime(local); });
  return local;
}

// ---- what shows ---------------------------------------------------------------------------------

TEST(InitGpsUnit, TheHemisphereListShowsForUtmOnly) {
  const struct {
    int16_t system;
    bool hemisphere;
    std::vector<std::string> labels;
  } cases[] = {
      {kUtm, true, {"Zone", "Easting", "Northing"}},
      {kDegreesMinutes, false, {"Latitude", "Longitude", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    tPtyPeer receiver;
    ASSERT_TRUE(receiver.Ok());
    tUnitRun unit;
    tCoordRecord coord;
    coord.system = c.system;
    ASSERT_TRUE(StartWithReceiver(unit, receiver, coord, -33.9, 18.4));
    ASSERT_TRUE(OpenInitGps(unit));
    const tWindowProbe w = Front(unit);
    EXPECT_EQ(w.title, "Initialize GPS");
    EXPECT_EQ(w.Control(kHemisphere)->visible, c.hemisphere);
    if (c.hemisphere) {
      EXPECT_EQ(Entries(w, kHemisphere), (std::vector<std::string>{"Northern", "Southern"}));
      EXPECT_EQ(w.Control(kHemisphere)->text, "Southern");
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Control(kPart1 + i)->label, c.labels[i]) << i;
    EXPECT_EQ(Entries(w, kMonth).size(), 12u);
    EXPECT_EQ(Entries(w, kMonth)[0], "January");
    EXPECT_EQ(Entries(w, kDay).size(), 31u);
    const std::vector<std::string> years = Entries(w, kYear);
    ASSERT_EQ(years.size(), 65u);
    EXPECT_EQ(years.front(), "2000");
    EXPECT_EQ(years.back(), "2064");
    EXPECT_EQ(unit.Close(), 0);
  }
}

// ---- closing ------------------------------------------------------------------------------------

TEST(InitGpsUnit, AnUntouchedCloseInitialisesNothing) {
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, tCoordRecord(), 36.1, -95.8));
  ASSERT_TRUE(OpenInitGps(unit));
  receiver.ReadFor(100);
  uint8_t set = 1;
  ASSERT_TRUE(RunOnUnitTask(unit, [&set] { positioning::tGpsClient().IsTimeSet(set); }));
  ASSERT_EQ(set, 0);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, kInitGpsId);
  EXPECT_TRUE(HeardInit(unit, receiver, 2).empty());
  ASSERT_TRUE(RunOnUnitTask(unit, [&set] { positioning::tGpsClient().IsTimeSet(set); }));
  EXPECT_EQ(set, 0);
  EXPECT_EQ(unit.Close(), 0);
}

// 25:00:00 is no time: the error box, "Change" back to the entries,
// "Cancel" away with nothing sent and the clock not set.
TEST(InitGpsUnit, AnInvalidTimeIsRefusedAndCancelChangesNothing) {
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, tCoordRecord(), 36.1, -95.8));
  ASSERT_TRUE(OpenInitGps(unit));
  ASSERT_TRUE(EditField(unit, kLocalTime, "25:00:00"));
  receiver.ReadFor(100);
  Key(unit, tUnitRun::kExit);
  ChangeThenCancel(unit, "You entered an invalid time.", kInitGpsId);
  EXPECT_TRUE(HeardInit(unit, receiver, 2).empty());
  uint8_t set = 1;
  ASSERT_TRUE(RunOnUnitTask(unit, [&set] { positioning::tGpsClient().IsTimeSet(set); }));
  EXPECT_EQ(set, 0);
  EXPECT_EQ(unit.Close(), 0);
}

// A latitude the system cannot hold is the position's refusal.
TEST(InitGpsUnit, AnInvalidPositionIsRefused) {
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, tCoordRecord(), 36.1, -95.8));
  ASSERT_TRUE(OpenInitGps(unit));
  ASSERT_TRUE(EditField(unit, kPart1, "N  95\xB0" "00.000'"));
  Key(unit, tUnitRun::kExit);
  ChangeThenCancel(unit, "Invalid position entered.", kInitGpsId);
  EXPECT_TRUE(HeardInit(unit, receiver, 1).empty());
  EXPECT_EQ(unit.Close(), 0);
}

// In Mercator metres the easting west of Greenwich is negative: the field
// shows it as a sign and eight digits, and an edit that leaves it as it is
// initialises the receiver where the unit stands, not east of Greenwich.
TEST(InitGpsUnit, AMercatorEastingWestOfGreenwichKeepsItsSignThroughAnEdit) {
  constexpr int16_t kMercatorMetre = 17;
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  tCoordRecord coord;
  coord.system = kMercatorMetre;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, coord, 40.0, -5.0));
  ASSERT_TRUE(OpenInitGps(unit));
  const std::string easting = Front(unit).Control(kPart2)->text;
  ASSERT_EQ(easting.size(), 9u) << easting;
  EXPECT_EQ(easting[0], '-') << easting;
  // ENT begins the edit, ENT ends it: the field is read back.
  ASSERT_TRUE(Enter(unit, kPart2));
  Key(unit, tUnitRun::kEnter);
  EXPECT_EQ(Front(unit).Control(kPart2)->text, easting);
  receiver.ReadFor(100);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, kInitGpsId) << Front(unit).boxText;
  const tSentence s = HeardInit(unit, receiver);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_NEAR(std::stod(s[1]), 40.0, 0.0001);
  EXPECT_NEAR(std::stod(s[2]), -5.0, 0.0001);
  EXPECT_EQ(unit.Close(), 0);
}

// GeoConvert reads "33n 500000 4500000" as the latitude and longitude the
// receiver must be given for those UTM texts.
TEST(InitGpsUnit, ATypedUtmPositionReachesTheReceiverAsGeoConvertReadsIt) {
  const std::vector<double> geo =
      geo_oracle::Numbers(geo_oracle::Run("GeoConvert -p 6", {"33n 500000 4500000"})[0]);
  ASSERT_EQ(geo.size(), 2u) << "GeoConvert is missing";
  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  tCoordRecord coord;
  coord.system = kUtm;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, coord, 40.6, 15.1));
  ASSERT_TRUE(OpenInitGps(unit));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.Control(kPart1)->text, "33");
  ASSERT_EQ(w.Control(kHemisphere)->text, "Northern");
  ASSERT_TRUE(EditField(unit, kPart2, " 500000 E"));
  ASSERT_TRUE(EditField(unit, kPart3, "4500000 N"));
  receiver.ReadFor(100);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, kInitGpsId);
  const tSentence s = HeardInit(unit, receiver);
  ASSERT_EQ(s.size(), 9u);
  // Degrees with four decimals.
  EXPECT_NEAR(std::stod(s[1]), geo[0], 0.00006);
  EXPECT_NEAR(std::stod(s[2]), geo[1], 0.00006);
  EXPECT_EQ(s[3], "0");
  EXPECT_EQ(unit.Close(), 0);
}

struct tTimeCase {
  int year, month, day;
  const char* time;
  const char* longitude;  // the longitude entry, 8-bit text
  double degrees;
};

// The UTC estimate of the local time at the entered longitude, as Python's
// datetime works it out, across midnight both ways and at the date line
// too; the clock takes the local date and time. A day past the month's end counts on
// into the next: February 31, 2001 is March 3.
TEST(InitGpsUnit, TheReceiverGetsTheUtcOfTheLocalTimeAtTheLongitude) {
  const tTimeCase cases[] = {
      {2024, 6, 15, "12:00:00", "W 090\xB0" "00.000'", -90},
      {2024, 6, 15, "23:30:00", "W 090\xB0" "00.000'", -90},
      {2024, 6, 15, "00:10:00", "E 179\xB0" "54.000'", 179.9},
      {2024, 6, 15, "00:00:05", "E 007\xB0" "30.000'", 7.5},
      {2024, 6, 15, "23:59:59", "W 000\xB0" "06.000'", -0.1},
      {2024, 6, 15, "06:00:00", "E 000\xB0" "00.000'", 0},
      {2024, 6, 15, "12:00:00", "W 180\xB0" "00.000'", -180},
      {2001, 2, 31, "12:00:00", "E 000\xB0" "00.000'", 0},
  };
  std::vector<std::string> input;
  for (const tTimeCase& c : cases) {
    int h = 0, m = 0, s = 0;
    std::sscanf(c.time, "%d:%d:%d", &h, &m, &s);
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %.6f", c.year, c.month, c.day, h, m, s,
                  c.degrees);
    input.push_back(line);
  }
  const std::vector<std::string> expected =
      geo_oracle::Run("python3 " UNIT_SOURCE_DIR "/tests/ui/screens/setup/oracles/init_gps_utc.py",
                      input);
  ASSERT_EQ(expected.size(), std::size(cases));

  tPtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  tUnitRun unit;
  ASSERT_TRUE(StartWithReceiver(unit, receiver, tCoordRecord(), 36.1, -95.8));
  // No GPS time comes from the silent receiver, so the clock keeps the
  // hand-set time as entered (a GPS time would only make a zone of it).
  for (size_t i = 0; i < std::size(cases); ++i) {
    const tTimeCase& c = cases[i];
    SCOPED_TRACE(input[i]);
    std::istringstream oracle(expected[i]);
    std::string week, timeOfWeek, utc, local;
    oracle >> week >> timeOfWeek >> utc >> local;
    ASSERT_TRUE(OpenInitGps(unit));
    // Down the left column from the month: the time, then the longitude;
    // back up to the month.
    ASSERT_EQ(Front(unit).focusIndex, kMonth);
    Key(unit, tUnitRun::kDown);
    ASSERT_TRUE(EditField(unit, kLocalTime, c.time));
    Key(unit, tUnitRun::kDown);
    Key(unit, tUnitRun::kDown);
    ASSERT_TRUE(EditField(unit, kPart2, c.longitude));
    for (int up = 0; up < 3; ++up) Key(unit, tUnitRun::kUp);
    // The lists stand side by side: month, then day, then year; a list
    // that shows the case's entry already (the date the case before set)
    // is left alone.
    const int wanted[] = {c.month - 1, c.day - 1, c.year - 2000};
    for (int list = kMonth; list <= kYear; ++list) {
      if (list > kMonth) Key(unit, tUnitRun::kRight);
      if (Front(unit).Control(list)->selected != wanted[list]) {
        ASSERT_TRUE(Choose(unit, list, wanted[list]));
      }
    }

    receiver.ReadFor(100);
    Key(unit, tUnitRun::kExit);
    ASSERT_NE(Front(unit).id, kInitGpsId) << Front(unit).boxText;
    const tSentence s = HeardInit(unit, receiver);
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[5], timeOfWeek) << "UTC " << utc;
    EXPECT_EQ(s[6], week) << "UTC " << utc;
    EXPECT_NEAR(std::stod(s[2]), c.degrees, 0.00006);
    // The clock runs on from the local date-time entered.
    kernel::tDateTime entered;
    ASSERT_EQ(std::sscanf(local.c_str(), "%hd-%hd-%hdT%hd:%hd:%hd", &entered.year, &entered.month,
                          &entered.day, &entered.hours, &entered.minutes, &entered.seconds),
              6);
    const int32_t ran = UnitClock(unit).ToSeconds() - entered.ToSeconds();
    EXPECT_GE(ran, 0) << local;
    EXPECT_LE(ran, 15) << local;
  }
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace init_gps_unit_test
