// The data fields' built-in values and their formatting, over a navigation
// state the test sets: kind by kind and state by state, the value, unit and
// label texts, the placeholders and the blinking.
#include "ui/pages/data_field_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data_field_fixture.h"
#include "kernel/position.h"
#include "ui/pages/data_field_catalogue.h"

namespace ui::pages {
namespace {

// The navigation state of a case.
enum class tNav { kIdle, kNoFix, kGoing };

// One row of the formatting table: the value handed in, the state around it, and the texts and
// flags expected back.
struct tFormatCase {
  const char* what;
  int32_t kind;
  // In the kind's stored unit, whatever the user has chosen: nautical miles for distances, knots
  // for speeds, feet for altitude and position error, radians for directions, seconds for times.
  double number;
  // The flag as the value arrives. Formatting may change it either way, so compare it with
  // validAfter.
  bool valid;
  tNav nav;
  // The blink phase. It matters to values that blink while they are invalid; placeholders such as
  // "---" stay on in both phases.
  bool blinkOn;
  // Units: distance choice (0 statute, 1 nautical, 2 metric) and the page
  // manager's unit mode (0 land, 2 aviation).
  int32_t distance;
  int32_t unitMode;
  // Single-byte text, with 0xB0 for the degree sign. It goes through tString before it is
  // compared.
  const char* value;
  const char* unit;
  // 0 in the hidden half of a blink. The value text is then empty, while the unit text stays.
  uint8_t valueShown;
  bool validAfter;
};

// A quarter turn in radians, shown as 90 degrees.
constexpr double kHalfPi = kPi / 2;
// 2024-03-23 13:05:09, seconds since 2000-01-01.
constexpr int32_t kAfternoon = 764514309;

// Adds the display settings and a checked call of the formatter to the fixture, which binds the
// fake state for the length of each test.
class FormatTest : public DataFieldTest {
 protected:
  // The value comes by reference because the formatter writes the converted number and the valid
  // flag back into it, and several tests read them afterwards.
  tDataFieldText Format(tDataValue& value, bool abbreviation = false, int32_t language = 0) {
    tDataFieldText out;
    FormatDataFieldValue(out, display_, language, value, abbreviation);
    // The fake state fails any read made without the lock, so together with this check each
    // formatting call must take the lock and also give it back.
    EXPECT_EQ(state_.lock.LockCount(), 0) << "the lock is released";
    return out;
  }
  // Maps the three cases to two flags: kIdle clears both, kNoFix is navigating without a fix,
  // kGoing sets both. The clock flag is left alone.
  void SetNav(tNav nav) {
    state_.navigation.navigating = nav != tNav::kIdle;
    state_.navigation.fix = nav == tNav::kGoing;
  }

  tDataFieldDisplay display_;
};

// Distances show the rules best: 0.05 nm x 6076 = 303.8, shown as "304" ft, or 92.6 m, shown as
// "93", but aviation mode keeps "0.05" nm. Without a destination the text is a steady placeholder;
// with one but no fix, the old number blinks. Both leave the value invalid, even if it arrived
// valid. A travel time of 360000 s is 100 hours, which does not fit, so it reads "99:99:99" and
// turns invalid.
TEST_F(FormatTest, KindsFormatByTheirTypeUnitsAndNavigationState) {
  // clang-format off
  const std::vector<tFormatCase> cases = {
      // Distances: small ones in feet or metres outside aviation mode; the
      // decimals by the size in the user's unit.
      {"distance 0.05 nm, land", 13, 0.05, true, tNav::kGoing, true, 1, 0, "304", "ft", 1, true},
      {"distance 0.05 nm, metric", 13, 0.05, true, tNav::kGoing, true, 2, 0, "93", "m", 1, true},
      {"distance 0.05 nm, aviation", 13, 0.05, true, tNav::kGoing, true, 1, 2, "0.05", "nm", 1, true},
      {"distance 150", 13, 150, true, tNav::kGoing, true, 1, 0, "150", "nm", 1, true},
      {"distance 15", 13, 15, true, tNav::kGoing, true, 1, 0, "15.0", "nm", 1, true},
      {"distance 5", 13, 5, true, tNav::kGoing, true, 1, 0, "5.00", "nm", 1, true},
      // The decimals go by the size rounded to whole units: on both sides of
      // 100 and of 10.
      {"distance 99.96 rounds to 100", 13, 99.96, true, tNav::kGoing, true, 1, 0, "100", "nm", 1, true},
      {"distance 99.4", 13, 99.4, true, tNav::kGoing, true, 1, 0, "99.4", "nm", 1, true},
      {"distance 9.96 rounds to 10", 13, 9.96, true, tNav::kGoing, true, 1, 0, "10.0", "nm", 1, true},
      {"distance 9.4", 13, 9.4, true, tNav::kGoing, true, 1, 0, "9.40", "nm", 1, true},
      {"distance 54 nm is 100.008 km", 13, 54, true, tNav::kGoing, true, 2, 0, "100", "km", 1, true},
      {"distance 53.6 nm is 99.27 km", 13, 53.6, true, tNav::kGoing, true, 2, 0, "99.3", "km", 1, true},
      {"distance 5 nm in miles", 13, 5, true, tNav::kGoing, true, 0, 0, "5.75", "mi", 1, true},
      {"distance 9 nm in km: 16.7", 13, 9, true, tNav::kGoing, true, 2, 0, "16.7", "km", 1, true},
      {"distance without destination", 13, 5, false, tNav::kIdle, false, 1, 0, "---", "nm", 1, false},
      {"distance without fix, phase on", 13, 5, true, tNav::kNoFix, true, 1, 0, "5.00", "nm", 1, false},
      {"distance without fix, phase off", 13, 5, true, tNav::kNoFix, false, 1, 0, "", "nm", 0, false},
      // Left of the course line the magnitude decides unit and decimals.
      {"off course -0.25 nm", 11, -0.25, true, tNav::kGoing, true, 1, 0, "-0.25", "nm", 1, true},
      {"off course 0.25 nm", 11, 0.25, true, tNav::kGoing, true, 1, 0, "0.25", "nm", 1, true},
      {"off course -0.05 nm", 11, -0.05, true, tNav::kGoing, true, 1, 0, "-304", "ft", 1, true},
      {"off course -15.3 nm", 11, -15.3, true, tNav::kGoing, true, 1, 0, "-15.3", "nm", 1, true},
      {"off course -0.00001 nm", 11, -0.00001, true, tNav::kGoing, true, 1, 0, "0", "ft", 1, true},
      {"total distance idle", 21, 40, false, tNav::kIdle, true, 1, 0, "---", "nm", 1, false},
      {"odometer needs no destination", 22, 1234.5, true, tNav::kIdle, true, 1, 0, "1235", "nm", 1, true},
      // Speeds.
      {"speed 10 kt in mph", 1, 10, true, tNav::kIdle, true, 0, 0, "11.5", "mph", 1, true},
      {"speed in km/h", 1, 10, true, tNav::kIdle, true, 2, 0, "18.5", "km/h", 1, true},
      {"speed invalid, phase off", 1, 10, false, tNav::kIdle, false, 1, 0, "", "kt", 0, false},
      {"closing speed away", 9, -3, true, tNav::kGoing, true, 1, 0, "-3.00", "kt", 1, true},
      {"closing speed without fix", 9, 3, true, tNav::kNoFix, false, 1, 0, "", "kt", 0, false},
      {"avg speed of the trip", 23, 120, true, tNav::kIdle, true, 1, 0, "120", "kt", 1, true},
      // Position error and altitude.
      {"EPE 20 ft", 5, 20, true, tNav::kIdle, true, 1, 0, "20.0", "ft", 1, true},
      {"EPE 20 ft in metres", 5, 20, true, tNav::kIdle, true, 2, 0, "6.1", "m", 1, true},
      {"altitude", 0, 1234, true, tNav::kIdle, true, 1, 0, "1234", "ft", 1, true},
      {"altitude invalid, phase off", 0, 1234, false, tNav::kIdle, false, 1, 0, "", "ft", 0, false},
      // Directions.
      {"bearing without destination", 7, kHalfPi, true, tNav::kIdle, true, 1, 0, "---\xB0", "true", 1, false},
      {"bearing without destination, phase off", 7, kHalfPi, true, tNav::kIdle, false, 1, 0, "---\xB0", "true", 1, false},
      {"course without destination", 10, kHalfPi, true, tNav::kIdle, false, 1, 0, "---\xB0", "true", 1, false},
      {"bearing without fix, phase on", 7, kHalfPi, true, tNav::kNoFix, true, 1, 0, "90\xB0", "true", 1, false},
      {"bearing without fix, phase off", 7, kHalfPi, true, tNav::kNoFix, false, 1, 0, "", "true", 0, false},
      {"course without fix stays", 10, kHalfPi, true, tNav::kNoFix, false, 1, 0, "90\xB0", "true", 1, true},
      {"bearing north in aviation mode", 7, 0, true, tNav::kGoing, true, 1, 2, "360\xB0", "true", 1, true},
      {"track", 6, kPi, true, tNav::kIdle, true, 1, 0, "180\xB0", "true", 1, true},
      // Times of day and durations.
      {"travel time 1:05:09", 16, 3909, true, tNav::kGoing, true, 1, 0, "1:05:09", "", 1, true},
      {"travel time 05:09", 16, 309, true, tNav::kGoing, true, 1, 0, "05:09", "", 1, true},
      {"travel time 100 h", 16, 360000, true, tNav::kGoing, false, 1, 0, "99:99:99", "", 1, false},
      {"travel time without destination", 16, 3909, false, tNav::kIdle, true, 1, 0, "--:--", "", 1, false},
      {"travel time without fix, phase on", 16, 3909, true, tNav::kNoFix, true, 1, 0, "1:05:09", "", 1, false},
      {"travel time without fix, phase off", 16, 3909, true, tNav::kNoFix, false, 1, 0, "", "", 0, false},
      {"travel time invalid with a fix, phase off", 16, 3909, false, tNav::kGoing, false, 1, 0, "", "", 0, false},
      {"trip time is always valid", 26, 3909, false, tNav::kIdle, false, 1, 0, "1:05:09", "", 1, true},
      {"arrival time invalid", 15, kAfternoon, false, tNav::kGoing, false, 1, 0, "--:--", "", 1, false},
      {"arrival time", 15, kAfternoon, true, tNav::kGoing, false, 1, 0, "1:05:09 PM", "", 1, true},
      {"UTC arrival in 24 hours", 17, kAfternoon, true, tNav::kGoing, true, 1, 0, "13:05:09", "", 1, true},
      {"UTC time in 24 hours", 30, kAfternoon, true, tNav::kIdle, true, 1, 0, "13:05:09", "", 1, true},
      // Counters, texts, the internal sensors and the empty kind.
      {"hours used", 28, 12.5, false, tNav::kIdle, false, 1, 0, "12.50", "", 1, true},
      {"position", 3, 0.5, true, tNav::kIdle, true, 1, 0, " ", "", 1, true},
      {"CDI graphic", 8, 0, false, tNav::kIdle, false, 1, 0, " ", "", 1, true},
      {"thermistor: its own number, no unit", 32, 0, false, tNav::kIdle, true, 1, 0, "0.0", "", 1, false},
      {"thermistor, phase off", 32, 0, false, tNav::kIdle, false, 1, 0, "", "", 0, false},
      {"empty kind", 35, 0, false, tNav::kIdle, true, 1, 0, "", "", 1, false},
      {"empty kind, phase off", 35, 0, false, tNav::kIdle, false, 1, 0, "", "", 0, false},
      {"kind 34 is empty", 34, 7, true, tNav::kGoing, false, 1, 0, "", "", 0, false},
  };
  // clang-format on
  for (const tFormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetNav(c.nav);
    state_.blinkOn = c.blinkOn;
    // Set for each row, because display_ lives as long as the test and would otherwise carry over
    // the choice of the row before.
    display_.units.distance = c.distance;
    display_.unitMode = c.unitMode;
    // Built anew for each row, since formatting changes it.
    tDataValue value(c.kind, c.valid ? 1 : 0, c.number);
    const tDataFieldText out = Format(value);
    // The expected text takes the same way through tString as the real one, so the single byte
    // 0xB0 in the table becomes the same UTF-8 pair on both sides.
    EXPECT_EQ(Utf8(out.valueText), Utf8(tString::FromText(c.value)));
    EXPECT_EQ(Utf8(out.unitText), Utf8(tString::FromText(c.unit)));
    EXPECT_EQ(out.valueShown, c.valueShown);
    EXPECT_EQ(value.valid != 0, c.validAfter);
  }
}

// The converted number is written back, so formatting the same object again would start from the
// converted number, not from the stored unit.
TEST_F(FormatTest, TheCallerSeesTheConvertedNumber) {
  Navigating();
  display_.units.distance = 1;
  tDataValue distance(13, 1, 0.05);
  Format(distance);
  // 303.8, not the 304 that is displayed: rounding touches the text only.
  EXPECT_DOUBLE_EQ(distance.number, 0.05 * 6076);
  display_.units.distance = 0;
  tDataValue speed(1, 1, 10);
  Format(speed);
  EXPECT_DOUBLE_EQ(speed.number, 10 * 1.15077944802);
}

// Hours used (28) counts as a time although its text is a plain decimal, and the empty kind (35)
// counts as a number although it has no text.
TEST_F(FormatTest, PresentationsFollowTheValueType) {
  Navigating();
  const struct {
    int32_t kind;
    int32_t presentation;
  } cases[] = {{13, kNumberPresentation}, {0, kNumberPresentation}, {7, kNumberPresentation},
               {29, kTimePresentation},   {16, kTimePresentation},  {28, kTimePresentation},
               {27, kTextPresentation},   {12, kTextPresentation},  {3, kTextPresentation},
               {35, kNumberPresentation}};
  for (const auto& c : cases) {
    tDataValue value(c.kind, 1, 1);
    EXPECT_EQ(Format(value).presentation, c.presentation) << c.kind;
  }
}

// No navigation state is set up, so the label does not depend on a destination. Reusing one value
// is harmless here because only its label is read.
TEST_F(FormatTest, LabelsAreTheKindsNameAbbreviationOrTheValuesOwnText) {
  tDataValue value(13, 1, 5);
  EXPECT_EQ(Utf8(Format(value).labelText), "Distance");
  EXPECT_EQ(Utf8(Format(value, true).labelText), "DST");
  EXPECT_EQ(Utf8(Format(value, false, 2).labelText), "Distanz");
  // A text of the value's own wins over the kind's label, even when the abbreviation is asked for.
  value.text = tString::FromText("Depth");
  value.hasText = 1;
  EXPECT_EQ(Utf8(Format(value, true).labelText), "Depth");
  // A value made with no arguments carries the label of the empty kind.
  tDataValue empty;
  EXPECT_EQ(Utf8(Format(empty).labelText), "---");
}

TEST_F(FormatTest, TheDestinationIsNamedGoingToOrFrom) {
  Navigating();
  // Zero along track still counts as going to the destination; only a negative figure turns the
  // label to "From".
  state_.navigation.alongTrack = 0;
  // Handed in as invalid with the number 0. The name comes from the navigation state, and the
  // formatter marks the value valid.
  tDataValue value(12, 0, 0);
  tDataFieldText out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "Harbour");
  EXPECT_EQ(Utf8(out.labelText), "Going To:");
  EXPECT_TRUE(value.valid);
  state_.navigation.alongTrack = -0.01;
  EXPECT_EQ(Utf8(Format(value).labelText), "Going From:");
  // The abbreviation ignores the direction, although the along track is still negative here.
  EXPECT_EQ(Utf8(Format(value, true).labelText), "Dest");
  // With no destination the name gives way to the placeholder, but the label is still filled in.
  state_.navigation.navigating = false;
  state_.navigation.alongTrack = 0;
  out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "---");
  EXPECT_EQ(Utf8(out.labelText), "Going To:");
  EXPECT_EQ(Utf8(Format(value, false, 1).labelText), "Vers:");
}

TEST_F(FormatTest, DirectionsTurnMagneticWithTheMagneticNorthReference) {
  display_.units.heading = 1;
  // 30 degrees. The fake subtracts it from the true angle, so 90 true becomes 60 magnetic.
  state_.variation = kPi / 6;
  tDataValue track(6, 1, kHalfPi);
  const tDataFieldText out = Format(track);
  EXPECT_EQ(Utf8(out.valueText), "60\xC2\xB0");
  EXPECT_EQ(Utf8(out.unitText), "mag");
  // The number written back is the magnetic angle, still in radians. A tolerance is needed because
  // the subtraction is done in floating point.
  EXPECT_NEAR(track.number, kHalfPi - kPi / 6, 1e-12);
}

TEST_F(FormatTest, TemperaturesInFahrenheitOrCelsius) {
  tDataValue value(31, 1, 20);
  // Choice 0 is Fahrenheit: 20 x 9 / 5 + 32 = 68.
  display_.units.temperature = 0;
  tDataFieldText out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "68.0");
  // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
  // the escape before it. The same goes for C below.
  EXPECT_EQ(Utf8(out.unitText),
            "\xC2\xB0"
            "F");
  // A fresh value, because the call above may have rewritten the number.
  value = tDataValue(31, 1, 20);
  display_.units.temperature = 1;
  out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "20.0");
  EXPECT_EQ(Utf8(out.unitText),
            "\xC2\xB0"
            "C");
}

TEST_F(FormatTest, TheVoltageShowsTheBatteryReadingInVolts) {
  // The reading is in hundredths of a volt: 312 becomes 3.12, shown with one decimal as "3.1".
  state_.internal.values.Update(tDataValue(33, 1, 312));
  // The number it comes with is not used.
  tDataValue value(33, 1, 999);
  tDataFieldText out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "3.1");
  EXPECT_EQ(Utf8(out.unitText), "V");
  // The 999 passed in has been replaced by the reading in volts, so the caller sees 3.12 too.
  EXPECT_DOUBLE_EQ(value.number, 3.12);
  // The thermistor keeps its own number: it is never fed the battery.
  tDataValue resistance(32, 1, 47);
  out = Format(resistance);
  EXPECT_EQ(Utf8(out.valueText), "47.0");
  EXPECT_EQ(Utf8(out.unitText), "");
  EXPECT_DOUBLE_EQ(resistance.number, 47);
}

// The value arrives invalid with the number 0, so the date can come only from the navigation
// state. That also makes it harmless to format the same object twice.
TEST_F(FormatTest, TheDateIsTheNavigationStatesLocalDate) {
  state_.navigation.localTime = kAfternoon;
  tDataValue value(27, 0, 0);
  display_.dateFormat = kDateMonthDayYear;
  // Month and day carry no leading zero and the year has two digits.
  EXPECT_EQ(Utf8(Format(value).valueText), "3/23/24");
  display_.dateFormat = kDateDayMonthYear;
  const tDataFieldText out = Format(value);
  EXPECT_EQ(Utf8(out.valueText), "23/3/24");
  EXPECT_TRUE(value.valid);
}

TEST_F(FormatTest, LocalTimesFollowTheUsersTimeFormat) {
  // Unlike the date, the time is read from the value's own number. 764514309 is 8848 whole days
  // and 47109 seconds, which is 13:05:09.
  tDataValue value(29, 1, kAfternoon);
  display_.timeFormat = kTime12Hour;
  EXPECT_EQ(Utf8(Format(value).valueText), "1:05:09 PM");
  display_.timeFormat = kTime24Hour;
  EXPECT_EQ(Utf8(Format(value).valueText), "13:05:09");
}

// ---- Against Python's calendar -------------------------------------------------------------

std::string RunOracle(const std::string& command) {
  // Stays empty if the command cannot be started; the caller notices that by the number of lines
  // it compared.
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The output is read to its end before the pipe is closed, so the command is not cut off while
    // writing. Zero means it ended normally and reported success.
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return out;
}

TEST_F(FormatTest, TimesOfDayAndDurationsAgreeWithPythonsDatetime) {
  const std::string lines =
      RunOracle("python3 " UNIT_SOURCE_DIR "/tests/ui/pages/oracles/data_field_times.py 2024");
  Navigating();
  std::istringstream in(lines);
  std::string line;
  int times = 0, durations = 0;
  // Makes a new value for each call, and sets the time format each time because the calls below
  // switch between the two.
  auto text = [&](int32_t kind, int32_t seconds, int32_t timeFormat) {
    display_.timeFormat = timeFormat;
    tDataValue value(kind, 1, seconds);
    return Utf8(Format(value).valueText);
  };
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    // Each line is a tag, the seconds and two expected texts, parted by bars. A final bar yields
    // no further part, so an empty last field would leave only three.
    for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
    // Must come before the fields are indexed; a short line stops the test instead of reading past
    // the vector.
    ASSERT_EQ(f.size(), 4u) << line;
    const int32_t seconds = std::stoi(f[1]);
    if (f[0] == "T") {
      EXPECT_EQ(text(kLocalTimeField, seconds, kTime12Hour), f[2]) << seconds;
      EXPECT_EQ(text(kLocalTimeField, seconds, kTime24Hour), f[3]) << seconds;
      // UTC ignores the user's 12-hour choice, so the 24-hour text is expected.
      EXPECT_EQ(text(kUtcTimeField, seconds, kTime12Hour), f[3]) << seconds;
      ++times;
    } else {
      // Trip and travel time have their own expected texts, so the same number of seconds need not
      // read alike in both.
      EXPECT_EQ(text(kTripTimeField, seconds, kTime12Hour), f[2]) << seconds;
      EXPECT_EQ(text(kTravelTimeField, seconds, kTime12Hour), f[3]) << seconds;
      ++durations;
    }
  }
  // Without these floors a script that printed nothing would let the test pass with no comparison
  // made.
  EXPECT_GE(times, 300);
  EXPECT_GE(durations, 300);
}

// ---- Built-in values ---------------------------------------------------------------------

TEST_F(FormatTest, BuiltInValuesComeFromTheNavigationStateWithTheirValidRules) {
  // A reference, so the settings below reach the state that BuiltInDataValue reads.
  tNavigationReading& n = state_.navigation;
  // The readings all differ, so a kind that takes its number from the wrong one is caught.
  n.bearing = 1.5;
  n.closingSpeed = 6;
  n.course = 1.25;
  n.crossTrack = -0.3;
  n.distance = 7;
  n.finalDistance = 9;
  n.legEte = 600;
  n.legEtaLocal = 1000;
  n.legEtaUtc = 2000;
  n.finalEte = 900;
  n.finalEtaLocal = 3000;
  n.finalEtaUtc = 4000;
  n.odometer = 123.5;
  n.tripAverageSpeed = 4.5;
  n.tripDistance = 12;
  n.tripMaxSpeed = 8;
  n.tripSeconds = 77;
  n.hoursUsed = 2.5;
  n.localTime = 5000;
  n.utcTime = 6000;
  struct tExpect {
    int32_t kind;
    double number;
  };
  // Kinds 13 and 14 share the leg's distance. The leg's times feed 15 to 17 and the final ones 18
  // to 20, with local and UTC arrivals kept apart.
  const tExpect numbers[] = {{7, 1.5},   {9, 6},      {10, 1.25}, {11, -0.3}, {13, 7},   {14, 7},
                             {15, 1000}, {16, 600},   {17, 2000}, {18, 3000}, {19, 900}, {20, 4000},
                             {21, 9},    {22, 123.5}, {23, 4.5},  {24, 12},   {25, 8},   {26, 77},
                             {28, 2.5},  {29, 5000},  {30, 6000}};
  for (const tExpect& e : numbers)
    EXPECT_DOUBLE_EQ(BuiltInDataValue(e.kind).number, e.number) << e.kind;

  // Which kinds are valid in which state: fix, navigating, time valid, trip on.
  const struct {
    // Comparing the rows shows what each kind needs. Course (10) needs only a destination, and
    // bearing (7) a fix as well. Arrival times (15) need the clock on top of both, local time (29)
    // the clock alone. The trip's 23 to 26 appear only with the trip on, and 22 and 28 are in each
    // row.
    bool fix, navigating, time, trip;
    std::vector<int32_t> valid;
  } states[] = {
      {false, false, false, false, {22, 28}},
      {true, true, false, false, {7, 9, 10, 11, 13, 14, 16, 19, 21, 22, 28}},
      {false, true, false, false, {10, 22, 28}},
      {true, true, true, false, {7, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 28, 29, 30}},
      {false, false, true, true, {22, 23, 24, 25, 26, 28, 29, 30}},
  };
  for (const auto& s : states) {
    n.fix = s.fix;
    n.navigating = s.navigating;
    n.timeValid = s.time;
    n.tripOn = s.trip;
    std::vector<int32_t> valid;
    // Runs past both ends of the catalogue, so a kind outside it must come back invalid too.
    // Counting upwards keeps the result in the ascending order of the expected lists.
    for (int32_t kind = -1; kind <= 36; ++kind) {
      const tDataValue v = BuiltInDataValue(kind);
      // The kind is handed back unchanged, even one that the catalogue does not hold.
      EXPECT_EQ(v.kind, kind);
      if (v.valid) valid.push_back(kind);
    }
    // Comparing whole lists catches a kind that is wrongly valid as well as one that is missing.
    EXPECT_EQ(valid, s.valid) << s.fix << s.navigating << s.time << s.trip;
  }
  // Every kind without a built-in value gives its default value.
  for (int32_t kind : {0, 1, 3, 5, 6, 8, 12, 27, 31, 33, 35}) {
    const tDataValue v = BuiltInDataValue(kind);
    EXPECT_EQ(v.number, 0) << kind;
    EXPECT_FALSE(v.hasText);
  }
  // The built-in values are read under the same lock as the formatting, and it must be free again
  // after all these calls.
  EXPECT_EQ(state_.lock.LockCount(), 0);
}

}  // namespace
}  // namespace ui::pages
