// The GPS simulator: record 23, switching on and off, the per-second step
// (against GeographicLib's rhumb lines on the simulator's sphere) and the
// Navigation service's steering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "gps_fixture.h"
#include "kernel/stream.h"
#include "positioning/gps_client.h"
#include "support/geo_oracle.h"

namespace positioning::testing {
namespace gps_simulator_test {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Radians of arc travelled in one second at one knot; the tests scale it by speed, so 60 knots due
// north is 60 * kK of latitude per second.
constexpr double kK = kSimulatorRadiansPerKnotSecond;
// Metres. It must match the radius given to RhumbSolve below, or the distance check would compare
// two different spheres.
constexpr double kSphereRadius = 6356752.3142;

const char* kRmc = "GPRMC,090000,A,4807.038,N,01131.000,E,000.0,084.4,230324,003.1,W";

// Builds the expected bytes of the record independently of the service. The order and widths are
// the stored format, so a reordered or resized field shows up as a byte mismatch.
std::vector<uint8_t> Record23(const tSimulatorSettings& v) {
  tMemoryStream s;
  s.WriteDouble(v.position.latitude)
      .WriteDouble(v.position.longitude)
      .WriteDouble(v.course)
      .WriteDouble(v.speed)
      .WriteDouble(v.altitude)
      .WriteBool(v.on != 0)
      .WriteBool(v.selfDriven != 0);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

// Drives the simulator through the client, as other code would, and steps the service's clock by
// hand.
class GpsSimulatorTest : public GpsServiceTest {
 protected:
  // Saving the settings is what starts the simulator. With selfDriven at 1 it moves by itself from
  // the given position; at 0 it waits to be steered. The altitude of 120 is the value the fix
  // tests expect back.
  void SwitchOn(double latitude, double longitude, double course, double speed,
                uint8_t selfDriven = 1) {
    tSimulatorSettings s;
    s.position = {latitude, longitude};
    s.course = course;
    s.speed = speed;
    s.altitude = 120;
    s.on = 1;
    s.selfDriven = selfDriven;
    SaveSimulatorSettings(client_, s);
  }

  // One second passes; the simulated fixes published in it.
  std::vector<tGpsFix> Second() {
    // The host tick and the service's second move together, since the steering time-out depends on
    // elapsed time while the position step hangs on OnSecond.
    Advance(1000);
    gps_->OnSecond(++seconds_);
    return Fixes();
  }

  tGpsFix OneFix() {
    const auto fixes = Second();
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A missing fix
    // therefore gives a default one and the test carries on.
    EXPECT_EQ(fixes.size(), 1u);
    return fixes.empty() ? tGpsFix() : fixes[0];
  }

  tGpsClient client_;
  int32_t seconds_ = 0;
};

TEST_F(GpsSimulatorTest, Record23LoadsItsDefaultsStoresThemAndRoundTrips) {
  tSimulatorSettings s;
  // A value other than the default, so the comparison proves that loading without a stored record
  // overwrites what the caller passed in.
  s.speed = 1;
  LoadSimulatorSettings(client_, s);
  EXPECT_EQ(s, tSimulatorSettings());
  EXPECT_EQ(s.speed, 86.8976241903323);
  const auto stored = store_.records[std::make_pair(kSimulatorSettingsRecord, 0)];
  EXPECT_EQ(stored, Record23(tSimulatorSettings()));
  // Five doubles of 8 bytes and two one-byte flags: 5 * 8 + 2 = 42.
  EXPECT_EQ(stored.size(), 42u);

  tSimulatorSettings v;
  v.position = {0.5, -2.0};
  v.course = 1.25;
  v.speed = 12.5;
  v.altitude = -30;
  v.selfDriven = 0;
  SaveSimulatorSettings(client_, v);
  EXPECT_EQ(store_.records[std::make_pair(kSimulatorSettingsRecord, 0)], Record23(v));
  tSimulatorSettings back;
  LoadSimulatorSettings(client_, back);
  EXPECT_EQ(back, v);
}

TEST_F(GpsSimulatorTest, AShortRecordKeepsWhatItHeldAndIsStoredAsItThenStands) {
  tSimulatorSettings v;
  v.position = {0.25, 0.75};
  auto bytes = Record23(v);
  bytes.resize(16);  // the position only
  store_.records[std::make_pair(kSimulatorSettingsRecord, 0)] = bytes;
  tSimulatorSettings back;
  LoadSimulatorSettings(client_, back);
  // Fields past the end of the short record take their defaults, and the load writes the completed
  // 42 bytes back.
  tSimulatorSettings expected;
  expected.position = v.position;
  EXPECT_EQ(back, expected);
  EXPECT_EQ(store_.records[std::make_pair(kSimulatorSettingsRecord, 0)], Record23(expected));
}

TEST_F(GpsSimulatorTest, ARecordWithNumbersThatAreNotFiniteLoadsAsTheDefaults) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double b : bad) {
    for (int field = 0; field < 5; ++field) {
      tSimulatorSettings v;
      // Set so that a load which replaced just the bad number, and kept the rest of the record,
      // would differ from the defaults.
      v.on = 1;
      double* fields[] = {&v.position.latitude, &v.position.longitude, &v.course, &v.speed,
                          &v.altitude};
      *fields[field] = b;
      store_.records[std::make_pair(kSimulatorSettingsRecord, 0)] = Record23(v);
      tSimulatorSettings back;
      LoadSimulatorSettings(client_, back);
      EXPECT_EQ(back, tSimulatorSettings()) << field;
      EXPECT_EQ(store_.records[std::make_pair(kSimulatorSettingsRecord, 0)],
                Record23(tSimulatorSettings()));
    }
  }
}

TEST_F(GpsSimulatorTest, AStartPositionBeyondThePolesOrNotANumberIsNeverTaken) {
  // Gives the simulator a good position first; this is what it must still hold after each rejected
  // start.
  SwitchOn(0.5, 0.5, 0, 0);
  ASSERT_NEAR(OneFix().position.latitude, 0.5, 1e-15);
  // Off, then on again at a start position that is not a position.
  const tGeoPos bad[] = {{2.0, 0.5},
                         {-1.6, 0.5},
                         {0.5, 3.5},
                         {std::numeric_limits<double>::quiet_NaN(), 0.5},
                         {0.5, std::numeric_limits<double>::infinity()}};
  for (const tGeoPos& p : bad) {
    // Switching off first matters: a running simulator ignores the position in new settings, so
    // without this step the bad position would not be tried at all.
    tSimulatorSettings off;
    SaveSimulatorSettings(client_, off);
    tSimulatorSettings s;
    s.position = p;
    s.speed = 0;
    s.on = 1;
    SaveSimulatorSettings(client_, s);
    const tGpsFix fix = OneFix();
    EXPECT_EQ(fix.position.latitude, 0.5);
    EXPECT_EQ(fix.position.longitude, 0.5);
  }
}

TEST_F(GpsSimulatorTest, SixtyKnotsNorthAddSixtyKOfLatitudeASecondAndNoLongitude) {
  SwitchOn(0.3, 0.2, 0, 60);
  for (int i = 1; i <= 3; ++i) {
    const tGpsFix fix = OneFix();
    EXPECT_NEAR(fix.position.latitude, 0.3 + i * 60 * kK, 1e-15);
    EXPECT_EQ(fix.position.longitude, 0.2);
    EXPECT_EQ(fix.simulated, 1);
    EXPECT_EQ(fix.speedValid, 1);
    EXPECT_EQ(fix.positionValid, 1);
    EXPECT_EQ(fix.altitudeValid, 1);
    EXPECT_EQ(fix.altitude, 120);
    EXPECT_EQ(fix.speed, 60);
    EXPECT_EQ(fix.epe, 0);
  }
}

// A degree of longitude shrinks with the cosine of the latitude. At 60 degrees that is 0.5, so 60
// * kK of eastward travel becomes 60 * kK / 0.5 of longitude.
TEST_F(GpsSimulatorTest, EastAtSixtyDegreesTheLongitudeStepIsTwiceTheLatitudeStep) {
  SwitchOn(60 * kDegree, 0.1, std::numbers::pi / 2, 60);
  const tGpsFix fix = OneFix();
  EXPECT_NEAR(fix.position.latitude, 60 * kDegree, 1e-15);
  EXPECT_NEAR(fix.position.longitude - 0.1, 2 * 60 * kK, 1e-15);
}

TEST_F(GpsSimulatorTest, ThePoleStopsTheLatitudeAndTheLongitude) {
  // Starts 10 * kK short of the pole, while the northward step is 100 * cos(0.3) * kK, about 95.5
  // * kK. The latitude must stop at exactly pi / 2 and the longitude stay put.
  SwitchOn(std::numbers::pi / 2 - 10 * kK, 0.4, 0.3, 100);
  const tGpsFix fix = OneFix();
  EXPECT_EQ(fix.position.latitude, std::numbers::pi / 2);
  EXPECT_EQ(fix.position.longitude, 0.4);
}

TEST_F(GpsSimulatorTest, AnHourOnCourseFollowsGeographiclibsRhumbLine) {
  // 60 kn on course 45 from 40 N 10 E for an hour: 60 nautical miles of
  // 1852 m on the simulator's sphere.
  SwitchOn(40 * kDegree, 10 * kDegree, 45 * kDegree, 60);
  tGpsFix fix;
  for (int i = 0; i < 3600; ++i) {
    Advance(1000);
    gps_->OnSecond(++seconds_);
    if (i == 3599) {
      const auto fixes = Fixes();
      ASSERT_EQ(fixes.size(), 1u);
      fix = fixes[0];
    } else {
      // Empties the mailbox every second, so that the last pass finds a single fix.
      Mail();
    }
  }
  // Flattening 0 makes the ellipsoid a sphere. The input is latitude, longitude, azimuth and
  // distance, with 60 * 1852 = 111120 m.
  const auto rows =
      geo_oracle::RunNumbers("RhumbSolve -e 6356752.3142 0 -p 12", {"40 10 45 111120"}, 2);
  const double lat2 = rows[0][0] * kDegree;
  const double lon2 = rows[0][1] * kDegree;
  // Great-circle distance between the two ends on that sphere.
  const double a = std::pow(std::sin((fix.position.latitude - lat2) / 2), 2) +
                   std::cos(lat2) * std::cos(fix.position.latitude) *
                       std::pow(std::sin((fix.position.longitude - lon2) / 2), 2);
  // Metres after 3600 accumulated steps, about one part in a million of the distance run.
  EXPECT_LT(2 * kSphereRadius * std::asin(std::sqrt(a)), 0.12);
}

TEST_F(GpsSimulatorTest, SpeedZeroAtZeroZeroPublishesNothing) {
  SwitchOn(0, 0, 0, 0);
  EXPECT_TRUE(Second().empty());
}

TEST_F(GpsSimulatorTest, WhileOnOnlySimulatedFixesReachSubscribersAndOffLetsNmeaThrough) {
  SwitchOn(0.3, 0.2, 0, 10);
  Feed(kRmc);
  EXPECT_TRUE(Fixes().empty());
  EXPECT_EQ(gps_->CurrentFix().positionValid, 1);  // still assembled
  EXPECT_EQ(OneFix().present, 1);
  tSimulatorSettings off;
  // Starts from the stored settings, so that the switch is the one thing that changes.
  LoadSimulatorSettings(client_, off);
  off.on = 0;
  SaveSimulatorSettings(client_, off);
  EXPECT_TRUE(Second().empty());
  Feed(kRmc);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].simulated, 0);
}

TEST_F(GpsSimulatorTest, ARunningSimulatorKeepsItsPositionWhenSettingsChange) {
  SwitchOn(0.3, 0.2, 0, 0);
  SwitchOn(0.6, 0.7, 0, 0);
  const tGpsFix fix = OneFix();
  EXPECT_EQ(fix.position.latitude, 0.3);
  EXPECT_EQ(fix.position.longitude, 0.2);
}

// ---- Steering ------------------------------------------------------------------------

TEST_F(GpsSimulatorTest, TheFirstSteeringSwitchesTheSimulatorOnSteeredThroughRecord23) {
  client_.SteerSimulator({0.4, 0.5}, 1, 0.25f, 20.0f, 300.0f, 1);
  tSimulatorSettings stored;
  LoadSimulatorSettings(client_, stored);
  EXPECT_EQ(stored.on, 1);
  EXPECT_EQ(stored.selfDriven, 0);
  EXPECT_EQ(stored.position, (tGeoPos{0.4, 0.5}));
  EXPECT_EQ(stored.speed, 20.0);
  // Steered: it stays where it was put.
  const tGpsFix fix = OneFix();
  EXPECT_EQ(fix.position, (tGeoPos{0.4, 0.5}));
  EXPECT_EQ(fix.altitude, 300.0);
  EXPECT_EQ(fix.speed, 20.0);
}

TEST_F(GpsSimulatorTest, SteeringThatStopsLetsItMoveOnAfterFiveSecondsAndResumesOnThePosition) {
  const tGeoPos p{0.4, 0.5};
  client_.SteerSimulator(p, 1, 0.0f, 30.0f, 0.0f, 1);
  // Seconds one to four hold the steered position despite the 30 knots; the fifth makes the first
  // step of 30 * kK.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(OneFix().position, p) << i;
  // Five seconds after the last steering.
  const tGpsFix moved = OneFix();
  EXPECT_NEAR(moved.position.latitude, p.latitude + 30 * kK, 1e-15);
  EXPECT_GT(OneFix().position.latitude, moved.position.latitude);
  client_.SteerSimulator(p, 1, 0.0f, 30.0f, 0.0f, 1);
  EXPECT_EQ(OneFix().position, p);
}

TEST_F(GpsSimulatorTest, SteeringOutOfRangeChangesNothingButTheTimeOut) {
  const tGeoPos p{0.4, 0.5};
  client_.SteerSimulator(p, 1, 0.0f, 30.0f, 100.0f, 1);
  struct tCase {
    tGeoPos position;
    float speed;
    float altitude;
  };
  // Each case spoils one value. The changed latitude or longitude and the different course would
  // show if any part of a refused call were taken.
  const tCase cases[] = {
      {{0.41, 0.5}, 30.0f, 60000.0f},
      {{0.41, 0.5}, 30.0f, -60000.0f},
      {{0.41, 0.5}, 5000.0f, 0.0f},
      {{2.0, 0.5}, 30.0f, 0.0f},  // beyond the pole
      {{0.41, -3.2}, 30.0f, 0.0f},
      {{std::numeric_limits<double>::quiet_NaN(), 0.5}, 30.0f, 0.0f},
  };
  // Two rounds of six cases take twelve seconds, well past the five-second time-out, so a refused
  // call that failed to renew it would let the position drift.
  for (int round = 0; round < 2; ++round) {
    for (const tCase& c : cases) {
      // Each renews the time-out: the simulator never moves by itself.
      client_.SteerSimulator(c.position, 1, 1.0f, c.speed, c.altitude, 1);
      const tGpsFix fix = OneFix();
      EXPECT_EQ(fix.position, p);
      EXPECT_EQ(fix.speed, 30.0);
      EXPECT_EQ(fix.altitude, 100.0);
    }
  }
}

TEST_F(GpsSimulatorTest, AStartPositionBeyondThePoleDoesNotSwitchTheSimulatorOn) {
  client_.SteerSimulator({2.5, 0.5}, 1, 0.0f, 30.0f, 0.0f, 1);
  EXPECT_FALSE(gps_->SimulatorOn());
  EXPECT_TRUE(Second().empty());
}

TEST_F(GpsSimulatorTest, SteeringWithoutKeepValidMarksOneFixNotValid) {
  client_.SteerSimulator({0.4, 0.5}, 1, 0.0f, 30.0f, 0.0f, 1);
  client_.SteerSimulator({0.4, 0.5}, 0, 0.0f, 30.0f, 0.0f, 0);
  const tGpsFix fix = OneFix();
  EXPECT_EQ(fix.positionValid, 0);
  EXPECT_EQ(fix.altitudeValid, 0);
  // The mark is used up by one fix: the next is valid again without further steering.
  EXPECT_EQ(OneFix().positionValid, 1);
}

}  // namespace
}  // namespace gps_simulator_test
}  // namespace positioning::testing
