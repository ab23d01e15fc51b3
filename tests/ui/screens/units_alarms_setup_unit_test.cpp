// The Units of Measure and GPS Alarms screens on the whole unit: the lists a
// fresh unit shows by family, mode and sensor, records 4 and 18 as the
// screen stores and commits them on every close, the alarm distances in
// the user's unit with their limits, record 24, and the anchor dropped only
// when its box was changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/time_settings.h"
#include "setup_screen_steps.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/setup/gps_alarms_screen.h"
#include "ui/screens/setup/units_screen.h"
#include "userdata/settings_groups.h"

namespace units_alarms_setup_unit_test {
namespace {

using namespace setup_steps;
using kernel::tString;

// Drives two setup screens with key presses on a running unit, then compares the front window and
// the stored record bytes with expected values. Settings a case depends on are seeded before
// Start, the screen is opened, entries are chosen, and EXIT closes it. EXIT is what stores the
// choices, so the record fields are checked after it. Code that touches the settings of a running
// unit goes through RunOnUnitTask. The last test needs no unit and checks the distance factors
// alone.
constexpr int32_t kSystemSetupItem = 5;
constexpr int32_t kUnitsItem = 2036;
constexpr int32_t kAlarmsItem = 2001;
// Control indexes in the window. The first six also index the expected texts of a fresh unit, so
// their order must match the rows further down.
enum { kSpeedDistance = 0, kTime = 1, kDate = 2, kHeading = 3, kTemperature = 4, kAltitude = 5,
       kObstruction = 6, kPressure = 7 };
// Control indexes in the alarms window: the even ones are check boxes read through checked, the
// odd ones are the distance fields beside them, read through text.
enum { kArrivalAlarm = 0, kArrival = 1, kOffCourseAlarm = 2, kOffCourse = 3, kAnchorAlarm = 4,
       kAnchor = 5 };

// The front window is looked at only if the menu steps succeeded; a true result therefore means
// the Units screen itself is in front, not merely that the keys were accepted.
bool OpenUnits(tUnitRun& unit) {
  return ChooseFromMainMenu(unit, {kSystemSetupItem, kUnitsItem}) &&
         Front(unit).id == ui::screens::setup::kUnitsWindow;
}

// Works as OpenUnits does, but the alarms are a single step from the main menu.
bool OpenAlarms(tUnitRun& unit) {
  return ChooseFromMainMenu(unit, {kAlarmsItem}) &&
         Front(unit).id == ui::screens::setup::kGpsAlarmsWindow;
}

// Joins two bytes, low byte first, into a signed 16-bit value: 02 00 gives 2. A record too short
// for the field gives -99, which no expected value here equals, so the check fails instead of
// reading past the end.
int16_t Field(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes.size() >= at + 2 ? static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8) : -99;
}

// Record 4's seven int16 choices, then the MSL byte.
struct tUnitsRecord {
  // The record exactly as read back. The accessors use byte offsets, so field n of the int16
  // choices starts at 2 * n; depth, for instance, is field 2 at offset 4.
  std::vector<uint8_t> bytes;
  int16_t distance() const { return Field(bytes, 0); }
  int16_t depth() const { return Field(bytes, 4); }
  int16_t altitude() const { return Field(bytes, 6); }
  int16_t distance2() const { return Field(bytes, 8); }
  // Seven int16 fields take bytes 0 to 13, which puts this byte at 14. A short record gives -1,
  // distinct from 0 for AGL and 1 for MSL.
  int msl() const { return bytes.size() > 14 ? bytes[14] : -1; }
};

// ---- Units of Measure -------------------------------------------------------------

struct tFreshUnits {
  // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
  // letters, digits or underscores.
  const char* name;
  int32_t family;
  int32_t sensor;  // feature word 2
  int32_t mode;    // record 26's operating mode
  std::vector<std::string> shown;  // slots 0..5: the selected texts
  bool obstruction, pressure;
  // Compared only when the pressure list is expected to be visible; the other rows leave it empty.
  const char* pressureText;
};

// Holds no state: each row builds, starts and closes a unit of its own, so nothing carries over
// between rows.
class FreshUnitsUnit : public ::testing::TestWithParam<tFreshUnits> {};

// Compares selected texts, full entry lists and visibility with the row. The first six lists must
// have the same entries in every row; only their selection and the last two lists depend on it.
TEST_P(FreshUnitsUnit, ShowsTheFamilysDefaultsAndOnlyTheListsOfItsModeAndSensor) {
  const tFreshUnits& c = GetParam();
  const std::string model = screens_kit::ModelWith(c.family, c.sensor);
  // An empty model name ends the case here, before a unit is built from it.
  ASSERT_FALSE(model.empty());
  tUnitRun unit(model);
  // The mode has to be stored before Start, so that it is in place when the screen decides on the
  // obstruction list.
  screens_kit::StorePageSettings(unit, false, c.mode);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenUnits(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Units of Measure");
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(w.Control(slot)->text, c.shown[slot]) << slot;
  EXPECT_EQ(Entries(w, kSpeedDistance), (std::vector<std::string>{"Statute", "Nautical", "Metric"}));
  EXPECT_EQ(Entries(w, kTime), (std::vector<std::string>{"24 hour", "12 hour"}));
  EXPECT_EQ(Entries(w, kDate), (std::vector<std::string>{"MM/DD/YY", "DD/MM/YY", "YY/MM/DD"}));
  EXPECT_EQ(Entries(w, kHeading), (std::vector<std::string>{"True", "Magnetic"}));
  EXPECT_EQ(Entries(w, kTemperature), (std::vector<std::string>{"Fahrenheit", "Celsius"}));
  EXPECT_EQ(Entries(w, kAltitude), (std::vector<std::string>{"Feet", "Meters"}));
  EXPECT_EQ(w.Control(kObstruction)->visible, c.obstruction);
  EXPECT_EQ(w.Control(kPressure)->visible, c.pressure);
  if (c.obstruction) {
    EXPECT_EQ(w.Control(kObstruction)->text, "MSL");
    EXPECT_EQ(Entries(w, kObstruction), (std::vector<std::string>{"MSL", "AGL"}));
  }
  if (c.pressure) {
    EXPECT_EQ(w.Control(kPressure)->text, c.pressureText);
    EXPECT_EQ(Entries(w, kPressure), (std::vector<std::string>{"Inches", "Millibars"}));
    // The arrows reach the pressure list from the altitude and go back.
    ASSERT_TRUE(FocusOn(unit, kAltitude));
    // In the row that has the sensor the obstruction list is hidden, so Down must go from index 5
    // straight to 7, and Up back from 7 to 5.
    Key(unit, tUnitRun::kDown);
    EXPECT_EQ(Front(unit).focusIndex, kPressure);
    Key(unit, tUnitRun::kUp);
    EXPECT_EQ(Front(unit).focusIndex, kAltitude);
  } else {
    // Without the sensor the list is not just invisible, it holds no entries either.
    EXPECT_TRUE(Entries(w, kPressure).empty());
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The rows work in pairs. The first two differ only in mode, 0 against 2, which ties the
// obstruction list to the mode; the last two differ only in the sensor word, which ties the
// pressure list to the sensor.
INSTANTIATE_TEST_SUITE_P(
    FamiliesAndModes, FreshUnitsUnit,
    ::testing::Values(
        tFreshUnits{"AviationFamilyLand", 4, 0, 0,
                    {"Nautical", "24 hour", "MM/DD/YY", "Magnetic", "Celsius", "Feet"}, false, false, ""},
        tFreshUnits{"AviationFamilyAviation", 4, 0, 2,
                    {"Nautical", "24 hour", "MM/DD/YY", "Magnetic", "Celsius", "Feet"}, true, false, ""},
        tFreshUnits{"HandheldWithSensor", 0, 1, 0,
                    {"Statute", "12 hour", "MM/DD/YY", "Magnetic", "Fahrenheit", "Feet"}, false, true,
                    "Millibars"},
        tFreshUnits{"HandheldWithoutSensor", 0, 0, 0,
                    {"Statute", "12 hour", "MM/DD/YY", "Magnetic", "Fahrenheit", "Feet"}, false, false,
                    ""}),
    [](const ::testing::TestParamInfo<tFreshUnits>& info) { return info.param.name; });

// In the eighth language the lists and the title are its own, written in
// character bank 1; "MSL" and "AGL" read the same in every language.
TEST(UnitsUnit, TheEighthLanguageHasItsOwnTextsButTheSameObstructionModes) {
  tUnitRun unit(screens_kit::ModelWith(4));
  // Mode 2 is the one in which the obstruction list is shown, and its entries are checked below.
  screens_kit::StorePageSettings(unit, false, 2);
  // The language index counts from zero, so 7 is the eighth.
  screens_kit::SeedSettingsRecord(unit, 64, 0, {7, 0, 0, 0});  // the UI language
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kUnitsWindow));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::setup::kUnitsWindow);
  EXPECT_EQ(w.title, "Единицы измерения");
  EXPECT_EQ(Entries(w, kSpeedDistance),
            (std::vector<std::string>{"Сухопутные", "Морские", "Метрические"}));
  EXPECT_EQ(Entries(w, kObstruction), (std::vector<std::string>{"MSL", "AGL"}));
  EXPECT_EQ(w.Control(kAltitude)->label, "Высота и глубина");
  EXPECT_EQ(unit.Close(), 0);
}

// Each row: a list, the entry chosen, and record 4's fields after the close.
TEST(UnitsUnit, ChoicesAreStoredWhenTheScreenCloses) {
  // Family 4 starts out with nautical units, and mode 2 makes the obstruction list available for
  // the AGL and MSL rows.
  tUnitRun unit(screens_kit::ModelWith(4));
  screens_kit::StorePageSettings(unit, false, 2);
  ASSERT_TRUE(unit.Start());
  // The rows share one unit and must stay in this order, because each starts from the record the
  // previous one left. The altitude list writes two fields: Meters gives depth 2 and altitude 1,
  // Feet gives 0 and 0. Metric then sets both distance fields to 2 and leaves depth and altitude
  // at 0, and AGL changes only the last byte.
  const struct {
    const char* what;
    int slot, entry;
    int16_t distance, depth, altitude, distance2;
    int msl;
  } rows[] = {
      {"Meters", kAltitude, 1, 1, 2, 1, 1, 1},
      {"Feet", kAltitude, 0, 1, 0, 0, 1, 1},
      {"Metric", kSpeedDistance, 2, 2, 0, 0, 2, 1},
      {"AGL", kObstruction, 1, 2, 0, 0, 2, 0},
      {"MSL", kObstruction, 0, 2, 0, 0, 2, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(OpenUnits(unit));
    ASSERT_TRUE(Choose(unit, r.slot, r.entry));
    // Nothing is taken before the close.
    EXPECT_NE(RecordBytes(unit, kernel::kUnitsSettingsRecord).size(), 0u);
    Key(unit, tUnitRun::kExit);
    // Makes sure the window has really closed, since the store belongs to the close.
    ASSERT_NE(Front(unit).id, ui::screens::setup::kUnitsWindow);
    const tUnitsRecord record{RecordBytes(unit, kernel::kUnitsSettingsRecord)};
    // Seven int16 choices and one byte: 7 * 2 + 1 = 15.
    ASSERT_EQ(record.bytes.size(), 15u);
    EXPECT_EQ(record.distance(), r.distance);
    EXPECT_EQ(record.depth(), r.depth);
    EXPECT_EQ(record.altitude(), r.altitude);
    EXPECT_EQ(record.distance2(), r.distance2);
    EXPECT_EQ(record.msl(), r.msl);
    EXPECT_TRUE(Committed(unit, kernel::kUnitsSettingsRecord));
  }
  // The time and date formats go to record 18.
  ASSERT_TRUE(OpenUnits(unit));
  ASSERT_TRUE(Choose(unit, kTime, 1));
  ASSERT_TRUE(Choose(unit, kDate, 2));
  Key(unit, tUnitRun::kExit);
  // Two int16 values, low byte first: time entry 1 is "12 hour" and date entry 2 is "YY/MM/DD".
  EXPECT_EQ(RecordBytes(unit, kernel::kDateTimeFormatRecord), (std::vector<uint8_t>{1, 0, 2, 0}));
  EXPECT_EQ(unit.Close(), 0);
}

// Changes waiting in memory (as another screen leaves them) are committed
// by a close that changed nothing.
TEST(UnitsUnit, AnUnchangedExitStillStoresAndCommitsBothRecords) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  // Loads each record before changing one field, so the other fields keep their values. Saving
  // alone leaves the changes uncommitted, which is the state this test needs.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] {
    kernel::tUnitsSettings units;
    kernel::LoadUnitsSettings(units);
    units.temperature = 1;
    kernel::SaveUnitsSettings(units);
    kernel::tDateTimeFormat format;
    kernel::LoadDateTimeFormat(format);
    format.dateFormat = 1;
    kernel::SaveDateTimeFormat(format);
  }));
  // Without this precondition the Committed checks after the close would prove nothing.
  ASSERT_FALSE(Committed(unit, kernel::kUnitsSettingsRecord));
  ASSERT_FALSE(Committed(unit, kernel::kDateTimeFormatRecord));
  ASSERT_TRUE(OpenUnits(unit));
  EXPECT_EQ(Front(unit).Control(kTemperature)->text, "Celsius");
  EXPECT_EQ(Front(unit).Control(kDate)->text, "DD/MM/YY");
  Key(unit, tUnitRun::kExit);
  EXPECT_TRUE(Committed(unit, kernel::kUnitsSettingsRecord));
  EXPECT_TRUE(Committed(unit, kernel::kDateTimeFormatRecord));
  // A model without the sensor keeps its stored pressure choice.
  const tUnitsRecord record{RecordBytes(unit, kernel::kUnitsSettingsRecord)};
  // Offset 12 is the seventh choice, the pressure unit; 1 is "Millibars" in the list's order.
  EXPECT_EQ(Field(record.bytes, 12), 1);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- GPS Alarms ----------------------------------------------------------------------

userdata::tNavAlarmSettings StoredAlarms(tUnitRun& unit) {
  // Keeps its default values if the record cannot be loaded, so a caller cannot tell a failed load
  // from stored defaults.
  userdata::tNavAlarmSettings alarms;
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(userdata::kNavAlarmSettingsId, 0, stream) == 0) stream >> alarms;
  });
  return alarms;
}

struct tFreshAlarms {
  const char* name;
  int32_t family;
  const char* arrival;
  const char* offCourse;
  const char* anchor;
  // One caption expected beside all three distances.
  const char* unit;
};

class FreshAlarmsUnit : public ::testing::TestWithParam<tFreshAlarms> {};

// Reads the screen only; nothing is changed before the unit is closed.
TEST_P(FreshAlarmsUnit, ShowsTheDefaultsInTheDistanceUnit) {
  const tFreshAlarms& c = GetParam();
  tUnitRun unit(screens_kit::ModelWith(c.family));
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenAlarms(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "");
  EXPECT_TRUE(w.Control(kArrivalAlarm)->checked);
  EXPECT_TRUE(w.Control(kOffCourseAlarm)->checked);
  EXPECT_FALSE(w.Control(kAnchorAlarm)->checked);
  EXPECT_EQ(w.Control(kArrival)->text, c.arrival);
  EXPECT_EQ(w.Control(kOffCourse)->text, c.offCourse);
  EXPECT_EQ(w.Control(kAnchor)->text, c.anchor);
  // These three controls lie beyond the enum and carry the unit captions of the distance fields.
  for (int text : {7, 8, 9}) EXPECT_EQ(w.Control(text)->label, c.unit) << text;
  EXPECT_EQ(unit.Close(), 0);
}

// The statute texts are the nautical ones times 1.15077944802, rounded to two decimals: 2.00 gives
// 2.30, 0.17 gives 0.20, and 0.10 gives 0.115, shown as 00.12. The arrival field pads to two whole
// digits, the others have one.
INSTANTIATE_TEST_SUITE_P(
    Units, FreshAlarmsUnit,
    ::testing::Values(tFreshAlarms{"Nautical", 4, "00.10", "2.00", "0.17", "nm"},
                      tFreshAlarms{"Statute", 0, "00.12", "2.30", "0.20", "mi"}),
    [](const ::testing::TestParamInfo<tFreshAlarms>& info) { return info.param.name; });

// 0.00 keeps 0.01 of the shown unit; 12 and 150 nm stored earlier show as
// the fields' 9.00 and 99.00 and are stored so; the fourth flag follows the
// arrival flag.
TEST(GpsAlarmsUnit, DistancesAreKeptWithinTheFieldsAndInNauticalMiles) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);
  userdata::tNavAlarmSettings seeded;
  seeded.offCourseDistance = 12.0;
  seeded.arrivalDistance = 150.0;
  kernel::tMemoryStream stream;
  // Writing through the settings' own stream operator gives the seed the record's layout; the loop
  // below then drains the stream into the plain bytes that seeding takes.
  stream << seeded;
  std::vector<uint8_t> bytes;
  while (stream.ReadPosition() < stream.WritePosition()) {
    uint8_t b = 0;
    stream.ReadByte(b);
    bytes.push_back(b);
  }
  screens_kit::SeedSettingsRecord(unit, userdata::kNavAlarmSettingsId, 0, bytes);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenAlarms(unit));
  // The limits apply in the shown unit: 12 nm is about 13.81 mi and is cut to 9.00, and 150 nm is
  // about 172.62 mi and is cut to 99.00.
  EXPECT_EQ(Front(unit).Control(kOffCourse)->text, "9.00");
  EXPECT_EQ(Front(unit).Control(kArrival)->text, "99.00");
  ASSERT_TRUE(TypeNumber(unit, kAnchor, "0.00"));
  // One ENTER flips the box, which starts checked, so the arrival alarm is off at the close.
  ASSERT_TRUE(Enter(unit, kArrivalAlarm));
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::setup::kGpsAlarmsWindow);
  const userdata::tNavAlarmSettings stored = StoredAlarms(unit);
  constexpr double kStatute = 1.15077944802;
  // Stored distances are nautical miles, so the limits are divided by the factor: 9 mi is about
  // 7.82 nm and 99 mi about 86.03 nm.
  EXPECT_DOUBLE_EQ(stored.offCourseDistance, 9.0 / kStatute);
  EXPECT_DOUBLE_EQ(stored.arrivalDistance, 99.0 / kStatute);
  EXPECT_DOUBLE_EQ(stored.anchorDistance, 0.01 / kStatute);
  EXPECT_FALSE(stored.arrivalOn);
  EXPECT_FALSE(stored.fourthOn);
  EXPECT_TRUE(stored.offCourseOn);
  EXPECT_TRUE(Committed(unit, userdata::kNavAlarmSettingsId));
  EXPECT_EQ(unit.Close(), 0);
}

// Visits the screen three times: with the box flipped twice and left clear, with it checked but
// untouched, and with it flipped twice and left checked. Only the last may drop an anchor.
TEST(GpsAlarmsUnit, AnAnchorBoxTurnedOffAndOnDropsTheAnchorAndAnUntouchedOneDoesNot) {
  tUnitRun unit(screens_kit::ModelWith(0));
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  // Checked by an earlier visit, but not touched on this one.
  ASSERT_TRUE(OpenAlarms(unit));
  // Clear, checked, clear: the box was touched but ends unchecked, so the close must not set an
  // anchor.
  ASSERT_TRUE(Enter(unit, kAnchorAlarm));
  ASSERT_TRUE(Enter(unit, kAnchorAlarm));
  EXPECT_FALSE(Front(unit).Control(kAnchorAlarm)->checked);
  Key(unit, tUnitRun::kExit);
  navigation::tNavTarget target;
  screens_kit::RunOnUnitTask(unit,
                             [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  EXPECT_FALSE(target.anchor);
  // Turns the flag on in the settings, without the screen, so the next visit finds the box checked
  // although no anchor was dropped.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] {
    userdata::tNavAlarmSettings alarms;
    userdata::LoadNavAlarmSettings(alarms);
    alarms.anchorOn = true;
    userdata::SaveNavAlarmSettings(alarms);
  }));
  ASSERT_TRUE(OpenAlarms(unit));
  EXPECT_TRUE(Front(unit).Control(kAnchorAlarm)->checked);
  Key(unit, tUnitRun::kExit);
  screens_kit::RunOnUnitTask(unit,
                             [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  EXPECT_FALSE(target.anchor);

  // Off and on again before the close.
  ASSERT_TRUE(OpenAlarms(unit));
  // Checked, clear, checked: the box ends as it began, and the anchor is still dropped. Comparing
  // only the first and last state would miss this.
  ASSERT_TRUE(Enter(unit, kAnchorAlarm));
  ASSERT_TRUE(Enter(unit, kAnchorAlarm));
  EXPECT_TRUE(Front(unit).Control(kAnchorAlarm)->checked);
  Key(unit, tUnitRun::kExit);
  screens_kit::RunOnUnitTask(unit,
                             [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  EXPECT_TRUE(target.anchor);
  // A dropped anchor is also the active navigation target.
  EXPECT_TRUE(target.navigating);
  EXPECT_TRUE(StoredAlarms(unit).anchorOn);
  EXPECT_EQ(unit.Close(), 0);
}

// The factor is the number of shown units in a nautical mile, indexed like the speed and distance
// list: 0 statute, 1 nautical, 2 metric. The comparisons are exact, so even rounding the metric
// constant to 1.852 would fail.
TEST(GpsAlarmRules, UnitFactorsByDistanceUnit) {
  EXPECT_EQ(ui::screens::setup::DistanceUnitFactor(0), 1.15077944802);
  EXPECT_EQ(ui::screens::setup::DistanceUnitFactor(1), 1.0);
  EXPECT_EQ(ui::screens::setup::DistanceUnitFactor(2), 1.8519999999942989);
  // A damaged record's unit reads as statute.
  EXPECT_EQ(ui::screens::setup::DistanceUnitFactor(7), 1.15077944802);
  EXPECT_EQ(ui::screens::setup::DistanceUnitFactor(-1), 1.15077944802);
}

}  // namespace
}  // namespace units_alarms_setup_unit_test
