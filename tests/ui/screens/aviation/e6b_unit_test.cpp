// The E6B calculators on the whole unit: the Altitude/Airspeed results
// against an independent standard atmosphere in both unit systems, the
// limits of the readings, record 92 as EXIT leaves it; the Wind results
// against plain vector arithmetic from the stored true airspeed and a
// moving fix.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/geo_oracle.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/aviation/e6b_screens.h"
#include "ui/screens/kit/position.h"
#include "ui/screens/magnetic_oracle.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/setup_screen_steps.h"
#include "userdata/settings_groups.h"

namespace e6b_unit_test {
namespace {

using namespace setup_steps;
using ui::screens::aviation::tAltitudeAirspeedDialog;
using ui::screens::aviation::tWindDialog;

constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> E6BBytes(const userdata::tE6BInputs& block) {
  return StreamBytes([&](kernel::tMemoryStream& stream) { stream << block; });
}

userdata::tE6BInputs StoredE6B(tUnitRun& unit) {
  userdata::tE6BInputs block;
  block.field5 = -1.0f;  // shows a record that was not read
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(userdata::kE6BInputsId, 0, stream) == kernel::kSettingsOk) {
      stream >> block;
    }
  });
  return block;
}

struct tUnits {
  int32_t distance = 1, altitude = 0, temperature = 0, pressure = 0, heading = 0;
};

// The unit with record 4 and record 92 (when given) stored, started.
bool StartWith(tUnitRun& unit, const tUnits& u, const userdata::tE6BInputs* inputs) {
  screens_kit::StorePageSettings(unit, false, 2);
  if (inputs && !screens_kit::SeedSettingsRecord(unit, userdata::kE6BInputsId, 0, E6BBytes(*inputs))) {
    return false;
  }
  return screens_kit::routes_kit::StoreUnits(unit,
                                             [u](kernel::tUnitsSettings& s) {
                                               s.distance = s.distance2 = u.distance;
                                               s.altitude = u.altitude;
                                               s.temperature = u.temperature;
                                               s.pressure = u.pressure;
                                               s.heading = u.heading;
                                             }) &&
         unit.Start();
}

bool OpenScreen(tUnitRun& unit, int32_t id) {
  const bool opened = screens_kit::OpenById(unit, 1, id) && Front(unit).id == id;
  if (!opened) ADD_FAILURE() << "in front: " << Front(unit).id << " " << Front(unit).title;
  return opened;
}

std::string Shown(const tWindowProbe& w, int index) {
  const screens_kit::tControlProbe* c = w.Control(index);
  return c ? c->label : std::string("(none)");
}

// The number before the unit text, and the unit text.
struct tValueText {
  double value = NAN;
  std::string unit;
};
tValueText Split(const std::string& text) {
  tValueText v;
  const size_t space = text.find(' ');
  if (space == std::string::npos) return v;
  v.value = std::strtod(text.substr(0, space).c_str(), nullptr);
  v.unit = text.substr(space + 1);
  return v;
}

// The text agrees with the oracle's value to its printed digits, one
// step in the last either way.
void ExpectShown(const std::string& text, double expected, int decimals, const std::string& unit) {
  const tValueText v = Split(text);
  EXPECT_EQ(v.unit, unit) << text;
  EXPECT_NEAR(v.value, expected, std::pow(10.0, -decimals) * 1.0001) << text;
}

// ---- Altitude/Airspeed -----------------------------------------------------------------

std::vector<std::vector<double>> Atmosphere(const std::vector<std::vector<double>>& readings) {
  std::vector<std::string> input;
  for (const auto& r : readings) input.push_back(geo_oracle::Line({r[0], r[1], r[2], r[3]}));
  return geo_oracle::RunNumbers("/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) +
                                    "/tests/ui/screens/aviation/oracles/standard_atmosphere.py",
                                input, 3);
}

// The readings as the fields show them, in the case's units.
struct tAtmosphereCase {
  const char* name;
  tUnits units;
  double altitude, baro, temperature, cas;
  double altitudeFactor, pressureFactor, speedFactor;
  const char* altitudeUnit;
  const char* speedUnit;
  const char* pressureUnit;
  const char* temperatureUnit;
};

class AltitudeAirspeedAtmosphere : public ::testing::TestWithParam<tAtmosphereCase> {};

TEST_P(AltitudeAirspeedAtmosphere, ResultsAgreeWithTheStandardAtmosphere) {
  const tAtmosphereCase& c = GetParam();
  const double feet = c.altitude / c.altitudeFactor, inHg = c.baro / c.pressureFactor;
  const double celsius = c.units.temperature == 0 ? (c.temperature - 32) / 1.8 : c.temperature;
  const double knots = c.cas / c.speedFactor;
  userdata::tE6BInputs inputs;
  inputs.field1 = static_cast<float>(feet);
  inputs.field2 = static_cast<float>(inHg);
  inputs.field3 = static_cast<float>(celsius);
  inputs.field4 = static_cast<float>(knots);
  const auto oracle = Atmosphere({{feet, inHg, celsius, knots}});
  ASSERT_EQ(oracle.size(), 1u);
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWith(unit, c.units, &inputs));
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kAltitudeAirspeedWindow));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Altitude/Airspeed Calculator");
  EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kAltitudeUnit), c.altitudeUnit);
  EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kSpeedUnit), c.speedUnit);
  EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kPressureUnit), c.pressureUnit);
  EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kTemperatureUnit), c.temperatureUnit);
  ExpectShown(Shown(w, tAltitudeAirspeedDialog::kPressureAltitude), oracle[0][0] * c.altitudeFactor,
              0, c.altitudeUnit);
  ExpectShown(Shown(w, tAltitudeAirspeedDialog::kDensityAltitude), oracle[0][1] * c.altitudeFactor,
              0, c.altitudeUnit);
  ExpectShown(Shown(w, tAltitudeAirspeedDialog::kTrueAirspeed), oracle[0][2] * c.speedFactor, 1,
              c.speedUnit);
  EXPECT_EQ(unit.Close(), 0);
}

constexpr double kMillibars = 33.8638815789, kStatute = 1.15077944802;

INSTANTIATE_TEST_SUITE_P(
    Units, AltitudeAirspeedAtmosphere,
    ::testing::Values(
        tAtmosphereCase{"FeetInchesFahrenheitKnots", {1, 0, 0, 0}, 5000, 29.5, 77, 120, 1.0, 1.0,
                        1.0, "ft", "kt", "\"Hg", "F"},
        tAtmosphereCase{"MetresMillibarsCelsiusKph", {2, 1, 1, 1}, 2438, 1019.3, -5, 278, 0.3048,
                        kMillibars, 1.852, "m", "kph", "mb", "C"},
        tAtmosphereCase{"StatuteHighAndFast", {0, 0, 0, 0}, 17500, 29.92, -4, 288, 1.0, 1.0,
                        kStatute, "ft", "mph", "\"Hg", "F"},
        // The coldest reading taken.
        tAtmosphereCase{"MinusNinetyNineCelsius", {1, 0, 1, 0}, 0, 30.0, -99, 100, 1.0, 1.0, 1.0,
                        "ft", "kt", "\"Hg", "C"}),
    [](const ::testing::TestParamInfo<tAtmosphereCase>& info) { return info.param.name; });

// Readings without a result: all three show "---", and never a NaN.
TEST(AltitudeAirspeedUnit, ReadingsWithoutAResultShowDashes) {
  const tUnits feet{1, 0, 1, 0}, metres{1, 1, 1, 0};
  const struct {
    const char* what;
    tUnits units;
    bool seeded;
    userdata::tE6BInputs inputs;
  } rows[] = {
      {"factory state: baro 0", feet, false, {}},
      // Pressure and density altitude exactly 0, standing still.
      {"the standard day at sea level", feet, true, {0.0f, 29.92f, 15.0f, 0.0f, 0.0f, 0.0f}},
      {"-100 C", feet, true, {1000.0f, 29.92f, -100.0f, 100.0f, 0.0f, 0.0f}},
      {"baro below 20", feet, true, {1000.0f, 19.99f, 15.0f, 100.0f, 0.0f, 0.0f}},
      // 45720 m: a pressure altitude beyond 145447 ft.
      {"above the atmosphere", metres, true, {150000.0f, 29.92f, 15.0f, 100.0f, 0.0f, 0.0f}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    tUnitRun unit(screens_kit::ModelWith(4));
    ASSERT_TRUE(StartWith(unit, r.units, r.seeded ? &r.inputs : nullptr));
    ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kAltitudeAirspeedWindow));
    const tWindowProbe w = Front(unit);
    EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kPressureAltitude), "---");
    EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kDensityAltitude), "---");
    EXPECT_EQ(Shown(w, tAltitudeAirspeedDialog::kTrueAirspeed), "---");
    EXPECT_EQ(unit.Close(), 0);
  }
}

// In millibars the field takes 677.0 to 1320.0; the reading is kept in
// inHg, with the wind calculator's heading left as it was.
TEST(AltitudeAirspeedUnit, MillibarsAreEnteredWithOneDecimalAndStoredAsInches) {
  tUnitRun unit(screens_kit::ModelWith(4));
  userdata::tE6BInputs inputs;
  inputs.field1 = 3000.0f;
  inputs.field2 = 30.0f;  // 1015.9 mb
  inputs.field3 = 10.0f;
  inputs.field4 = 100.0f;
  inputs.field5 = 1.25f;
  ASSERT_TRUE(StartWith(unit, {1, 0, 1, 1}, &inputs));
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kAltitudeAirspeedWindow));
  ASSERT_TRUE(TypeNumber(unit, tAltitudeAirspeedDialog::kBaro, "1013.2"));
  EXPECT_EQ(Front(unit).Control(tAltitudeAirspeedDialog::kBaro)->text, "1013.2");
  const std::string tas = Shown(Front(unit), tAltitudeAirspeedDialog::kTrueAirspeed);
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::aviation::kAltitudeAirspeedWindow);
  const userdata::tE6BInputs stored = StoredE6B(unit);
  EXPECT_FLOAT_EQ(stored.field2, static_cast<float>(1013.2 / 33.8638815789));
  EXPECT_FLOAT_EQ(stored.field1, 3000.0f);
  EXPECT_FLOAT_EQ(stored.field3, 10.0f);
  EXPECT_FLOAT_EQ(stored.field4, 100.0f);
  EXPECT_FLOAT_EQ(stored.field5, 1.25f);
  // The true airspeed shown is the one kept for the wind calculator.
  EXPECT_NEAR(stored.field6, Split(tas).value, 0.05 + 1e-4) << tas;
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Wind Speed/Direction --------------------------------------------------------------

// A moving 2D fix: with an altitude the first fix after the GPS time came
// would open the time prompt over the screen.
bool PublishMovingFix(tUnitRun& unit, double latitude, double longitude, double groundSpeed,
                      double course) {
  return screens_kit::PublishMovingFix(unit, latitude, longitude, 1000, groundSpeed, course, true,
                                       false);
}

// The GPS service, fed by no receiver, publishes a fix of its own (no speed,
// no track) every second its line is silent, and on a busy machine that fix
// may come between the test's moving fix and the look at the screen. The
// screen is looked at until it shows the fix's ground speed (its other
// fields come from the same fix), the fix published again after each look
// that found another.
bool ShowsMovingFix(tUnitRun& unit, double latitude, double longitude, double groundSpeed,
                    double course, tWindowProbe& shown) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    shown = Front(unit);
    const tValueText v = Split(Shown(shown, tWindDialog::kGroundSpeed));
    if (v.unit == "kt" && std::fabs(v.value - groundSpeed) < 0.05 + 1e-9) return true;
    if (std::chrono::steady_clock::now() >= end) break;
    if (!PublishMovingFix(unit, latitude, longitude, groundSpeed, course) ||
        !unit.Settle()) {
      break;
    }
  }
  ADD_FAILURE() << "ground speed shown: " << Shown(shown, tWindDialog::kGroundSpeed);
  return false;
}

struct tWindCase {
  const char* name;
  double headingDeg, tas, groundSpeed, trackDeg;
  const char* headWindText = nullptr;  // the component's exact text, where given
};

class WindVectors : public ::testing::TestWithParam<tWindCase> {};

TEST_P(WindVectors, WindAgreesWithVectorArithmetic) {
  const tWindCase& c = GetParam();
  const std::vector<std::vector<double>> oracle = geo_oracle::RunNumbers(
      "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) +
          "/tests/ui/screens/aviation/oracles/wind_triangle.py",
      {geo_oracle::Line({c.headingDeg, c.tas, c.groundSpeed, c.trackDeg})}, 3);
  ASSERT_EQ(oracle.size(), 1u);
  userdata::tE6BInputs inputs;
  inputs.field5 = static_cast<float>(c.headingDeg * kPi / 180.0);
  inputs.field6 = static_cast<float>(c.tas);
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWith(unit, tUnits{}, &inputs));
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(PublishMovingFix(unit, 0.6, -2.1, c.groundSpeed, c.trackDeg * kPi / 180.0));
  screens_kit::routes_kit::AcknowledgeAlarms(unit);
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kWindWindow));
  tWindowProbe w;
  ASSERT_TRUE(ShowsMovingFix(unit, 0.6, -2.1, c.groundSpeed, c.trackDeg * kPi / 180.0, w));
  EXPECT_EQ(w.title, "Wind Speed/Direction");
  char heading[8];
  std::snprintf(heading, sizeof heading, "%03d", int(c.headingDeg));
  EXPECT_EQ(w.Control(tWindDialog::kHeading)->text, heading);
  EXPECT_EQ(Shown(w, tWindDialog::kReference), "true");
  ExpectShown(Shown(w, tWindDialog::kTrueAirspeed), c.tas, 1, "kt");
  ExpectShown(Shown(w, tWindDialog::kGroundSpeed), c.groundSpeed, 1, "kt");
  ExpectShown(Shown(w, tWindDialog::kTrack), c.trackDeg, 0, "true");
  const double speed = oracle[0][0], from = oracle[0][1], head = oracle[0][2];
  if (speed < 1e-9) {
    EXPECT_EQ(Shown(w, tWindDialog::kWindSpeed), "-----");
    EXPECT_EQ(Shown(w, tWindDialog::kHeadWind), "-----");
  } else {
    ExpectShown(Shown(w, tWindDialog::kWindSpeed), speed, 1, "kt");
    ExpectShown(Shown(w, tWindDialog::kHeadWind), std::fabs(head), 1, "kt");
    EXPECT_EQ(Shown(w, tWindDialog::kHeadWindCaption), head > 0 ? "Head Wind:" : "Tail Wind:");
    if (c.headWindText) {
      EXPECT_EQ(Shown(w, tWindDialog::kHeadWind), c.headWindText);
    }
  }
  ExpectShown(Shown(w, tWindDialog::kWindFrom), from, 0, "true");
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, WindVectors,
    ::testing::Values(tWindCase{"CrossWindFromTheNorth", 90, 120, 110, 80},
                      tWindCase{"HeadWindFromTheWest", 270, 140, 118.5, 265},
                      tWindCase{"TailWindOfTwelvePointThreeFour", 0, 100, 112.34, 0.0001, "12.3 kt"},
                      tWindCase{"NoWindFromTwoSeventy", 45, 100, 100, 45},
                      // Used as entered: 399 degrees turns as 39 do.
                      tWindCase{"HeadingOf399", 399, 150, 140, 30}),
    [](const ::testing::TestParamInfo<tWindCase>& info) { return info.param.name; });

TEST(WindUnit, WithoutATrueAirspeedOrAFixTheValuesShowDashes) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWith(unit, tUnits{}, nullptr));
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kWindWindow));
  const tWindowProbe w = Front(unit);
  for (int index : {tWindDialog::kTrueAirspeed, tWindDialog::kGroundSpeed, tWindDialog::kTrack,
                    tWindDialog::kWindSpeed, tWindDialog::kHeadWind}) {
    EXPECT_EQ(Shown(w, index), "-----") << index;
  }
  // The label stays as the template has it when there is no component.
  EXPECT_EQ(Shown(w, tWindDialog::kHeadWindCaption), "Head Wind:");
  EXPECT_EQ(unit.Close(), 0);
}

// The heading as the field reads it goes back to record 92 in true radians;
// the other fields stay as loaded.
TEST(WindUnit, ExitStoresTheHeadingInTrueRadians) {
  tUnitRun unit(screens_kit::ModelWith(4));
  userdata::tE6BInputs inputs;
  inputs.field1 = 4500.0f;
  inputs.field5 = static_cast<float>(123.4 * kPi / 180.0);
  inputs.field6 = 130.0f;
  ASSERT_TRUE(StartWith(unit, tUnits{}, &inputs));
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kWindWindow));
  EXPECT_EQ(Front(unit).Control(tWindDialog::kHeading)->text, "123");
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::aviation::kWindWindow);
  const userdata::tE6BInputs stored = StoredE6B(unit);
  EXPECT_FLOAT_EQ(stored.field5, static_cast<float>(123 * kPi / 180.0));
  EXPECT_FLOAT_EQ(stored.field1, 4500.0f);
  EXPECT_FLOAT_EQ(stored.field6, 130.0f);
  EXPECT_EQ(unit.Close(), 0);
}

std::vector<double> WindOracle(double headingDeg, double tas, double groundSpeed, double trackDeg) {
  const auto rows = geo_oracle::RunNumbers(
      "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) +
          "/tests/ui/screens/aviation/oracles/wind_triangle.py",
      {geo_oracle::Line({headingDeg, tas, groundSpeed, trackDeg})}, 3);
  return rows.empty() ? std::vector<double>{NAN, NAN, NAN} : rows[0];
}

// With magnetic headings the heading, track and wind direction are shown
// and entered magnetic, by the declination GeographicLib gives at the fix;
// the wind itself is computed true.
TEST(WindUnit, MagneticHeadingsFollowTheDeclination) {
  constexpr double kLatitude = 47.5, kLongitude = -122.3, kTrack = 80, kHeading = 100;
  userdata::tE6BInputs inputs;
  inputs.field5 = static_cast<float>(kHeading * kPi / 180.0);
  inputs.field6 = 120.0f;
  tUnitRun unit(screens_kit::ModelWith(4));
  tUnits units;
  units.heading = 1;
  ASSERT_TRUE(StartWith(unit, units, &inputs));
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  // The screen's magnetic model and the oracle both take today's date.
  ASSERT_TRUE(screens_kit::AwaitPresentTime(unit));
  ASSERT_TRUE(
      PublishMovingFix(unit, kLatitude * kPi / 180, kLongitude * kPi / 180, 110, kTrack * kPi / 180));
  screens_kit::routes_kit::AcknowledgeAlarms(unit);
  kernel::tDateTime gps;
  ASSERT_TRUE(
      screens_kit::RunOnUnitTask(unit, [&gps] { gps = ui::screens::common::ClockSnapshot().gps; }));
  const double declination =
      magnetic_oracle::OracleDeclination(kLatitude, kLongitude, gps.ToSeconds());
  ASSERT_FALSE(std::isnan(declination));
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kWindWindow));
  tWindowProbe w;
  ASSERT_TRUE(ShowsMovingFix(unit, kLatitude * kPi / 180, kLongitude * kPi / 180, 110,
                             kTrack * kPi / 180, w));
  EXPECT_EQ(Shown(w, tWindDialog::kReference), "mag");
  const int shownHeading = std::atoi(w.Control(tWindDialog::kHeading)->text.c_str());
  EXPECT_NEAR(shownHeading, kHeading - declination, 0.5 + 1e-6);
  ExpectShown(Shown(w, tWindDialog::kTrack), kTrack - declination, 0, "mag");
  // The field's whole degrees are taken back to true.
  std::vector<double> wind = WindOracle(shownHeading + declination, 120, 110, kTrack);
  ExpectShown(Shown(w, tWindDialog::kWindSpeed), wind[0], 1, "kt");
  ExpectShown(Shown(w, tWindDialog::kWindFrom), std::fmod(wind[1] - declination + 360, 360), 0,
              "mag");

  EXPECT_EQ(unit.Close(), 0);
}

// Every fix while the screen is up brings its ground speed and track.
TEST(WindUnit, ANewFixUpdatesTheGroundSpeedAndTrack) {
  userdata::tE6BInputs inputs;
  inputs.field5 = static_cast<float>(90 * kPi / 180.0);
  inputs.field6 = 120.0f;
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWith(unit, tUnits{}, &inputs));
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(PublishMovingFix(unit, 0.8, -2.1, 110, 80 * kPi / 180));
  screens_kit::routes_kit::AcknowledgeAlarms(unit);
  ASSERT_TRUE(OpenScreen(unit, ui::screens::aviation::kWindWindow));
  tWindowProbe w;
  ASSERT_TRUE(ShowsMovingFix(unit, 0.8, -2.1, 110, 80 * kPi / 180, w));
  ASSERT_TRUE(ShowsMovingFix(unit, 0.8, -2.1, 95, 100 * kPi / 180, w));
  EXPECT_EQ(Shown(w, tWindDialog::kGroundSpeed) + " / " + Shown(w, tWindDialog::kTrack),
            "95.0 kt / 100 true");
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace e6b_unit_test
