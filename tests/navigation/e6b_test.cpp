// The flight computer: air data against a standard atmosphere worked afresh
// in Python from its sea-level temperature, lapse rate and pressure; the
// wind triangle; the readings the screens accept; and a service that takes
// its component number but answers nothing.
#include "navigation/e6b.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/position.h"
#include "service_support.h"
#include "support/geo_oracle.h"

namespace navigation {
namespace {

// Radians per degree: multiply to enter an angle, divide to read one.
constexpr double kDeg = kPi / 180.0;
// Built from the source directory, so the tests do not depend on where they are run.
const std::string kAtmosphere = "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) +
                                "/tests/navigation/oracles/standard_atmosphere.py";

// The field order is also the order of the numbers on each input line for the script.
struct tReading {
  double altitude, setting, temperature, airspeed;
};

TEST(E6BAirData, AgreesWithTheStandardAtmosphere) {
  // Six altitudes, three settings, four temperatures and three airspeeds give 216 readings, worked
  // out by the script in one run.
  std::vector<tReading> readings;
  for (double altitude : {-1000.0, 0.0, 5000.0, 12500.0, 25000.0, 41000.0}) {
    for (double setting : {28.5, 29.92, 31.0}) {
      for (double temperature : {-40.0, 0.0, 15.0, 38.0}) {
        for (double airspeed : {0.0, 90.0, 250.0}) {
          readings.push_back({altitude, setting, temperature, airspeed});
        }
      }
    }
  }
  std::vector<std::string> input;
  for (const tReading& r : readings) {
    std::ostringstream line;
    // The stream's default six significant digits write all these readings exactly, so both sides
    // compute from the same numbers.
    line << r.altitude << ' ' << r.setting << ' ' << r.temperature << ' ' << r.airspeed;
    input.push_back(line.str());
  }
  const auto expected = geo_oracle::RunNumbers(kAtmosphere, input, 3);
  // Has to stop the test on a mismatch, because the loop below indexes expected by reading.
  ASSERT_EQ(expected.size(), readings.size());
  for (size_t i = 0; i < readings.size(); ++i) {
    const tReading& r = readings[i];
    SCOPED_TRACE(input[i]);
    tAirData out;
    EXPECT_EQ(tE6BClient().PressureAltitude(r.altitude, r.setting, r.temperature, r.airspeed, out),
              0);
    EXPECT_NEAR(out.pressureAltitude, expected[i][0], 3.0);
    EXPECT_NEAR(out.densityAltitude, expected[i][1], 5.0);
    EXPECT_NEAR(out.trueAirspeed, expected[i][2], 0.5);
  }
}

TEST(E6BAirData, StandardSettingKeepsTheIndicatedAltitude) {
  // 5.1 degrees is the standard temperature at this height: 15 less about 1.98 for each of five
  // thousand feet.
  const tAirData out = ComputeAirData(5000, 29.92, 5.1, 0);
  EXPECT_NEAR(out.pressureAltitude, 5000, 1e-6);
  // At the standard temperature of 5000 ft the air is standard too.
  EXPECT_NEAR(out.densityAltitude, 5000, 15);
  EXPECT_EQ(out.trueAirspeed, 0);
  // An inch of mercury is about a thousand feet.
  EXPECT_NEAR(ComputeAirData(5000, 30.92, 5.1, 0).pressureAltitude, 5000 - 925, 25);
}

TEST(E6BAirData, AboveTheTopOfTheStandardAtmosphereTheResultsAreZero) {
  // From a pressure altitude of 145447 ft the pressure ratio is no longer
  // positive; a setting far below standard gets there from a lower reading.
  const tReading tops[] = {{145447, 29.92, 15, 100},
                           {150000, 29.92, 15, 0},
                           {145446, 29.92, 15, 100},  // the temperature reaches 0 K first
                           {140000, 20.0, -50, 120},
                           {1e9, 39.0, 99, 500}};
  for (const tReading& r : tops) {
    SCOPED_TRACE(r.altitude);
    const tAirData out = ComputeAirData(r.altitude, r.setting, r.temperature, r.airspeed);
    // Exact zeros, because the results are set and not computed. A fractional power of a negative
    // ratio would be NaN, which fails these comparisons.
    EXPECT_EQ(out.pressureAltitude, 0);
    EXPECT_EQ(out.densityAltitude, 0);
    EXPECT_EQ(out.trueAirspeed, 0);
  }
  // Just below, every result is a number.
  const tAirData high = ComputeAirData(140000, 29.92, -50, 120);
  EXPECT_TRUE(std::isfinite(high.pressureAltitude));
  EXPECT_TRUE(std::isfinite(high.densityAltitude));
  EXPECT_TRUE(std::isfinite(high.trueAirspeed));
  // In air this thin the true airspeed must lie above the indicated 120.
  EXPECT_GT(high.trueAirspeed, 120);
}

TEST(E6BAirData, TheScreensAcceptSettingsFromTwentyToThirtyNineAndTemperaturesToNinetyNine) {
  // Both ends of each range are accepted. NaN compares false with everything, so a check written
  // as "reject if below or above" would let it through; the last two cases guard against that.
  struct {
    double setting, temperature;
    bool accepted;
  } const cases[] = {{20.0, 0, true},    {19.99, 0, false}, {39.0, 0, true},   {39.01, 0, false},
                     {29.92, -99, true}, {29.92, 99, true}, {29.92, -99.5, false},
                     {29.92, 99.5, false}, {NAN, 0, false}, {29.92, NAN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.temperature));
    EXPECT_EQ(E6BReadingsInRange(c.setting, c.temperature), c.accepted);
  }
}

TEST(E6BWind, TheTriangleGivesSpeedDirectionFromAndHeadWind) {
  // Angles go in as radians, while the expected direction is in degrees and names where the wind
  // comes from. From the west: the ground vector (100, 20) less the air vector (100, 0) leaves 20
  // towards the east, so 270. Without wind the direction means nothing and 270 is simply the fixed
  // answer.
  struct {
    const char* what;
    double heading, tas, gs, track;
    double speed, directionDeg, headwind;
  } const cases[] = {
      {"no wind", 0.7, 120, 120, 0.7, 0, 270, 0},
      {"nothing moves", 0, 0, 0, 0, 0, 270, 0},
      {"head wind from north", 0, 100, 80, 0, 20, 0, 20},
      {"tail wind from south", 0, 100, 120, 0, 20, 180, -20},
      {"from west, drifting east", 0, 100, std::hypot(100.0, 20.0), std::atan2(20.0, 100.0), 20,
       270, 0},
      {"from east, drifting west", 0, 100, std::hypot(100.0, 20.0), std::atan2(-20.0, 100.0), 20,
       90, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tWind out;
    EXPECT_EQ(tE6BClient().WindTriangle(c.heading, c.tas, c.gs, c.track, out), 0);
    EXPECT_NEAR(out.speed, c.speed, 1e-9);
    EXPECT_NEAR(out.direction / kDeg, c.directionDeg, 1e-9);
    EXPECT_NEAR(out.headwind, c.headwind, 1e-9);
    // The direction is kept from 0 up to but not including a full turn, so north reads 0 and never
    // 360.
    EXPECT_GE(out.direction, 0);
    EXPECT_LT(out.direction, kTwoPi);
  }
}

TEST(E6BWind, AWindFromTheRightOfTheNoseHasItsHeadAndCrossParts) {
  // Heading 030, TAS 150; a 25 kn wind from 060 drifts the aircraft left.
  const double heading = 30 * kDeg;
  const double from = 60 * kDeg;
  // x points north and y east. The wind is subtracted because its angle says where it comes from:
  // 129.90 - 12.50 = 117.40 north and 75.00 - 21.65 = 53.35 east, a track of about 024, left of
  // the heading.
  const double gx = 150 * std::cos(heading) - 25 * std::cos(from);
  const double gy = 150 * std::sin(heading) - 25 * std::sin(from);
  const tWind out = ComputeWind(heading, 150, std::hypot(gx, gy), std::atan2(gy, gx));
  EXPECT_NEAR(out.speed, 25, 1e-9);
  EXPECT_NEAR(out.direction / kDeg, 60, 1e-9);
  // The wind stands 30 degrees off the nose, so 21.65 of its 25 knots blow against the aircraft.
  EXPECT_NEAR(out.headwind, 25 * std::cos(30 * kDeg), 1e-9);
}

class E6BServiceTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two references below bind to parts of it.
  tStartedService service_{&E6BTask, &ReleaseE6BMailbox};
  tMailboxRef& shared_ = service_.shared;
  tServiceInit& init_ = service_.init;
};

TEST_F(E6BServiceTest, RegistersComponentSevenAndIgnoresEveryMessage) {
  ASSERT_TRUE(gE6BMailbox);
  EXPECT_EQ(init_.handler, &E6BHandler);
  EXPECT_EQ(init_.mailboxIndex, gE6BMailbox->Address().index);
  EXPECT_TRUE(gComponentRegistry->ServerAddress(kE6BId).IsEqual(gE6BMailbox->Address()));

  // Taken before any message is handled and compared at the end, to show that the messages leave
  // the calculations unchanged.
  tAirData before;
  tE6BClient().PressureAltitude(8000, 30.1, 20, 110, before);
  for (int16_t code : {0, 1, 2, 3, 4}) {
    ASSERT_EQ(PostMail(gE6BMailbox->Address(), tMessageRef(new tMessage(kE6BId, code)), 0),
              kMailOk);
  }
  tMessageRef taken;
  int handled = 0;
  // The test plays the service's loop: mail posted to the component's address is taken from the
  // shared mailbox and given to the handler until none is left.
  while (shared_->Take(taken) == kMailOk) {
    init_.handler(taken);
    ++handled;
  }
  EXPECT_EQ(handled, 5);
  // The two request codes would wait for a reply that never comes: handed
  // to the handler directly, they are ignored too.
  for (int16_t code : {10000, 10001}) {
    tMessageRef request(new tMessage(kE6BId, code));
    // A reply would land in the shared mailbox, so the empty queue checked below proves that none
    // was sent.
    request->replyTo = shared_->Address();
    init_.handler(request);
  }
  EXPECT_EQ(shared_->QueueCount(), 0);
  tAirData after;
  tE6BClient().PressureAltitude(8000, 30.1, 20, 110, after);
  EXPECT_EQ(after.pressureAltitude, before.pressureAltitude);
  EXPECT_EQ(after.densityAltitude, before.densityAltitude);
  EXPECT_EQ(after.trueAirspeed, before.trueAirspeed);
}

}  // namespace
}  // namespace navigation
