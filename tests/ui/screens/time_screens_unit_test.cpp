// The time, timer and trip screens on the whole unit, keys in and the front
// window read back: Time Settings (the clock from the GPS time and the
// longitude, the hand-set time that keeps running, the time and date
// checks, the region of the position on first use), Daylight Saving (the
// rule texts, "DST Off", the stored region), the Alarm Clock, the Down and
// Up Timers and the Trip Calculator, each with what its record holds after
// a restart.
//
// The fields' digit steps cannot reach a minute of 61 or an hour of 24, so
// a test writes such a text into the field being edited, as a unit whose
// field held it would, and ends the edit with the keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "positioning/gps_records.h"
#include "positioning/gps_service.h"
#include "ui/controls/edit_field.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/tools/time_settings.h"
#include "ui/screens/tools/timer_screens.h"
#include "ui/screens/tools/trip_calculator.h"

namespace time_screens_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;

constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

// ---- record bytes, field by field, little-endian ------------------------------------------

struct tBytes {
  std::vector<uint8_t> b;
  tBytes& Byte(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  tBytes& Short(int16_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * i)));
    return *this;
  }
  tBytes& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  tBytes& Double(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
};

struct tReader {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  uint64_t Take(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n && at < b.size(); ++i) v |= uint64_t{b[at++]} << (8 * i);
    return v;
  }
  int32_t Int() { return static_cast<int32_t>(static_cast<uint32_t>(Take(4))); }
  int16_t Short() { return static_cast<int16_t>(static_cast<uint16_t>(Take(2))); }
  uint8_t Byte() { return static_cast<uint8_t>(Take(1)); }
  double Double() {
    const uint64_t bits = Take(8);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

// Record 22: a hand-set zone (local time = GPS clock + zone), not derived.
void SeedHandSetTime(const tUnitRun& unit, int32_t zone) {
  ASSERT_TRUE(SeedSettingsRecord(unit, 22, 0, tBytes().Int(zone).Byte(0).b));
}
// Record 18: the time format (0 24-hour, 1 12-hour) and the date format.
void SeedTimeFormat(const tUnitRun& unit, int16_t timeFormat) {
  ASSERT_TRUE(SeedSettingsRecord(unit, 18, 0, tBytes().Short(timeFormat).Short(0).b));
}
// Record 88: a region and the rule of region 0.
void SeedRegion(const tUnitRun& unit, int32_t region) {
  tBytes bytes;
  bytes.Int(region);
  const kernel::tDstRule& r = kernel::kDstRegions[0].rule;
  bytes.Int(r.startKind).Int(r.startWeekday).Short(r.startDay).Short(r.startMonth);
  bytes.Int(r.endKind).Int(r.endWeekday).Short(r.endDay).Short(r.endMonth).Short(r.hour);
  ASSERT_TRUE(SeedSettingsRecord(unit, 88, 0, bytes.b));
}
// Record 4: the distance choice, the rest as the defaults.
void SeedDistanceUnits(const tUnitRun& unit, int16_t distance) {
  ASSERT_TRUE(SeedSettingsRecord(
      unit, 4, 0, tBytes().Short(distance).Short(0).Short(0).Short(0).Short(0).Short(0).Short(0).Byte(1).b));
}

int32_t StoredRegion(const tUnitRun& unit) {
  std::vector<uint8_t> bytes;
  if (!ReadSettingsRecord(unit, 88, 0, bytes)) return -1000;
  return tReader{bytes}.Int();
}

// ---- the unit ----------------------------------------------------------------------------

bool StartUnit(tUnitRun& unit) {
  UseScriptedSearch(unit);
  return unit.Start() && app::testing::AwaitNavigationStart(unit);
}

// A unit last seen at the place (degrees), where its GPS service's own
// fixes keep it (SeedLastPosition): the screens' position without a fix,
// and a fix published there is neither refused as a jump nor moved away a
// second later.
bool StartUnitAt(tUnitRun& unit, double latitude, double longitude) {
  return SeedLastPosition(unit, {Radians(latitude), Radians(longitude)}) && StartUnit(unit);
}

// Moves the GPS clock on, as its tick does, by seconds.
bool AdvanceGpsClock(tUnitRun& unit, int32_t seconds) {
  return RunOnUnitTask(unit, [seconds] {
    if (positioning::gGps.Built()) positioning::gGps->AdvanceClock(seconds * 1000);
  });
}

kernel::tDateTime UnitLocalTime(tUnitRun& unit) {
  kernel::tDateTime local;
  RunOnUnitTask(unit, [&local] { local = ui::screens::common::ClockSnapshot().local; });
  return local;
}

// A fix with a ground speed (knots).
bool PublishMovingFix(tUnitRun& unit, double latitude, double longitude, double knots) {
  return RunOnUnitTask(unit, [=] {
    if (!positioning::gGps.Built()) return;
    positioning::tGpsFix fix;
    fix.present = 1;
    fix.positionValid = 1;
    fix.altitudeValid = 1;
    fix.speedValid = 1;
    fix.speed = knots;
    fix.position.latitude = latitude;
    fix.position.longitude = longitude;
    positioning::gGps->PublishFix(fix, 0);
  });
}

// The alarm a first moving fix raises stands over the screens and takes
// ENT and EXIT: EXIT acknowledges it.
void AcknowledgeAlarms(tUnitRun& unit) {
  ASSERT_TRUE(unit.Settle());
  for (int i = 0; i < 5 && unit.AlarmShown(); ++i) {
    unit.Press(tUnitRun::kExit);
    ASSERT_TRUE(unit.Settle());
  }
  ASSERT_FALSE(unit.AlarmShown());
}

bool ChooseMenuItemShown(int32_t item) {
  const std::vector<int32_t> rows = app::testing::MenuRows();
  return std::find(rows.begin(), rows.end(), item) != rows.end();
}

void Press(tUnitRun& unit, int32_t key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    unit.Press(key);
    ASSERT_TRUE(unit.Settle());
  }
}

std::string OneLine(std::string text) {
  for (char& ch : text) {
    if (ch == '\n') ch = ' ';
  }
  return text;
}

std::string Text(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->text : "(none)";
}

std::string Label(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? OneLine(c->label) : "(none)";
}

bool Checked(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c && c->checked;
}

// ---- Time Settings -------------------------------------------------------------------------

using TS = ui::screens::tools::tTimeSettingsDialog;
constexpr int32_t kTimeSettings = ui::screens::tools::kTimeSettingsWindow;

// 95.8 degrees west with the GPS at 18:00 UTC: six hours behind, the clock
// set to noon and kept (record 22), the lists on the GPS date.
TEST(TimeSettingsUnitTest, AFirstOpenSetsTheClockFromTheGpsTimeAndTheLongitude) {
  tUnitRun unit;
  SeedTimeFormat(unit, 0);
  ASSERT_TRUE(StartUnitAt(unit, 30.0, -95.8));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 15, 18)));
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTimeSettings);
  EXPECT_EQ(w.title, "Time Settings");
  EXPECT_EQ(Text(w, TS::kLocalTime).substr(0, 6), "12:00:");
  EXPECT_EQ(w.Control(TS::kMonth)->text, "January");
  EXPECT_EQ(w.Control(TS::kDay)->text, "15");
  EXPECT_EQ(w.Control(TS::kYear)->text, "2026");
  EXPECT_EQ(Label(w, TS::kRegionStatus), "United States");
  EXPECT_EQ(Label(w, TS::kDstCaption), "DST:");
  int32_t zone = 0;
  bool handSet = false;
  ASSERT_TRUE(RunOnUnitTask(unit, [&] {
    zone = positioning::gGps->GetDateValue();
    handSet = positioning::gGps->IsTimeSet();
  }));
  EXPECT_EQ(zone, -6 * 3600);
  EXPECT_TRUE(handSet);
  EXPECT_EQ(unit.Close(), 0);
  std::vector<uint8_t> record22;
  ASSERT_TRUE(ReadSettingsRecord(unit, 22, 0, record22));
  EXPECT_EQ(tReader{record22}.Int(), -6 * 3600);
}

// "Set Local Time" on the Main Menu opens the screen once a position is
// known. (The time is hand-set: a unit without one opens the screen by
// itself at its first fix.)
TEST(TimeSettingsUnitTest, TheMenuOpensTheScreenOnceAPositionIsKnown) {
  tUnitRun unit;
  SeedHandSetTime(unit, 3600);
  ASSERT_TRUE(StartUnitAt(unit, 47.0, 8.0));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 3, 1, 9)));
  ASSERT_TRUE(PublishFix(unit, Radians(47.0), Radians(8.0), 0));
  AcknowledgeAlarms(unit);
  constexpr int32_t kSetLocalTimeItem = 2012;
  // A fix counts for a few seconds only: the next one comes before every
  // key, and the alarms it raises are acknowledged.
  const auto keepFix = [&] {
    ASSERT_TRUE(PublishFix(unit, Radians(47.0), Radians(8.0), 0));
    AcknowledgeAlarms(unit);
  };
  for (int i = 0; i < 3 && !ChooseMenuItemShown(kSetLocalTimeItem); ++i) {
    keepFix();
    Press(unit, tUnitRun::kMenu);
  }
  keepFix();
  ASSERT_TRUE(app::testing::ChooseMenuItem(unit, kSetLocalTimeItem));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_FALSE(w.messageBox) << w.boxText;
  EXPECT_EQ(w.id, kTimeSettings);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(TimeSettingsUnitTest, WithoutAGpsYearFrom2005AndNoHandSetTimeItClosesAtOnce) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnitAt(unit, 30.0, -95.8));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2003, 6, 1, 12)));
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  ASSERT_TRUE(unit.RunUntil(10, [&] { return ProbeFront(unit).id != kTimeSettings; }));
  bool handSet = true;
  ASSERT_TRUE(RunOnUnitTask(unit, [&] { handSet = positioning::gGps->IsTimeSet(); }));
  EXPECT_FALSE(handSet);
  EXPECT_EQ(unit.Close(), 0);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadSettingsRecord(unit, 22, 0, bytes));
}

// A hand-set time follows the clock (event 11) until a list is changed.
TEST(TimeSettingsUnitTest, AHandSetTimeKeepsRunningUntilAFieldIsEdited) {
  tUnitRun unit;
  SeedTimeFormat(unit, 0);
  SeedHandSetTime(unit, 3600);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 10, 12)));
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  const std::string first = Text(ProbeFront(unit), TS::kLocalTime);
  ASSERT_EQ(ProbeFront(unit).id, kTimeSettings);
  ASSERT_TRUE(AdvanceGpsClock(unit, 5));
  EXPECT_TRUE(unit.RunUntil(10, [&] { return Text(ProbeFront(unit), TS::kLocalTime) != first; }));

  // "Month": ENT opens the list, DOWN picks February, ENT chooses.
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(ProbeFront(unit).Control(TS::kMonth)->text, "February");
  const std::string edited = Text(ProbeFront(unit), TS::kLocalTime);
  const kernel::tDateTime before = UnitLocalTime(unit);
  ASSERT_TRUE(AdvanceGpsClock(unit, 5));
  ASSERT_TRUE(unit.RunUntil(10, [&] { return UnitLocalTime(unit).ToSeconds() >= before.ToSeconds() + 5; }));
  ASSERT_TRUE(unit.AdvanceClock(500));
  EXPECT_EQ(Text(ProbeFront(unit), TS::kLocalTime), edited);
  EXPECT_EQ(unit.Close(), 0);
}

// 12:61:00 is no time: the box, "Change" keeps editing what was typed,
// "Cancel" brings the old text back and ends the edit.
TEST(TimeSettingsUnitTest, AnInvalidTimeIsRefusedWithAChoiceToChangeOrCancel) {
  tUnitRun unit;
  SeedTimeFormat(unit, 0);
  SeedHandSetTime(unit, 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 10, 12)));
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  Press(unit, tUnitRun::kEnter);
  const tWindowProbe editing = ProbeFront(unit);
  ASSERT_TRUE(editing.Control(TS::kLocalTime)->editing);
  const std::string before = Text(editing, TS::kLocalTime);
  ASSERT_TRUE(WriteField(unit, TS::kLocalTime, "12:61:00"));
  Press(unit, tUnitRun::kEnter);
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(OneLine(box.boxText), "You entered an invalid time.");
  EXPECT_EQ(box.picture, 71);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  EXPECT_EQ(box.focusedButton, 1);

  Press(unit, tUnitRun::kEnter);  // "Change"
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTimeSettings);
  EXPECT_TRUE(w.Control(TS::kLocalTime)->editing);
  EXPECT_EQ(Text(w, TS::kLocalTime), "12:61:00");

  Press(unit, tUnitRun::kExit);  // EXIT is checked the same way
  box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(OneLine(box.boxText), "You entered an invalid time.");
  Press(unit, tUnitRun::kRight);
  ASSERT_EQ(ProbeFront(unit).focusedButton, 2);
  Press(unit, tUnitRun::kEnter);  // "Cancel"
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTimeSettings);
  EXPECT_FALSE(w.Control(TS::kLocalTime)->editing);
  // The field shows the running clock again, which went on while the box was
  // up: the same minute, a second or two later on a slow machine.
  EXPECT_EQ(Text(w, TS::kLocalTime).substr(0, 6), before.substr(0, 6));
  EXPECT_EQ(unit.Close(), 0);
}

// February 30: the box on EXIT; "Change" stays, "Cancel" leaves without
// setting the clock.
TEST(TimeSettingsUnitTest, February30IsRefusedOnCloseAndCancelLeavesTheClockAlone) {
  tUnitRun unit;
  SeedTimeFormat(unit, 0);
  SeedHandSetTime(unit, 7200);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 1, 12)));
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  Press(unit, tUnitRun::kDown);  // "Month"
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown);  // "Day"
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown, 29);
  Press(unit, tUnitRun::kEnter);
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.Control(TS::kMonth)->text, "February");
  ASSERT_EQ(w.Control(TS::kDay)->text, "30");

  Press(unit, tUnitRun::kExit);
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(OneLine(box.boxText), "You entered an invalid date.");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  Press(unit, tUnitRun::kEnter);  // "Change"
  EXPECT_EQ(ProbeFront(unit).id, kTimeSettings);

  Press(unit, tUnitRun::kExit);
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  Press(unit, tUnitRun::kRight);
  ASSERT_EQ(ProbeFront(unit).focusedButton, 2);
  Press(unit, tUnitRun::kEnter);  // "Cancel"
  EXPECT_NE(ProbeFront(unit).id, kTimeSettings);
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  int32_t zone = 0;
  ASSERT_TRUE(RunOnUnitTask(unit, [&] { zone = positioning::gGps->GetDateValue(); }));
  EXPECT_EQ(zone, 7200);
  EXPECT_EQ(UnitLocalTime(unit).month, 1);
  EXPECT_EQ(unit.Close(), 0);
}

// A unit without record 88 takes the region of its position the first
// time the screen shows a date after 2002, and keeps it.
TEST(TimeSettingsUnitTest, FirstUseTakesTheRegionOfThePosition) {
  struct tCase {
    const char* place;
    double latitude, longitude;
    const char* status;
    int32_t region;
  } const cases[] = {
      {"London", 51.5, -0.12, "United Kingdom", 2},
      {"Hawaii", 21.3, -157.8, "Off", 26},
      {"55 N 40 E, the US row as the table has it", 55.0, 40.0, "United States", 0},
      {"40 N 100 W", 40.0, -100.0, "United States", 0},
      {"60 N 45 W", 60.0, -45.0, "Greenland", 14},
      {"Fiji at 179.5 W", -17.0, -179.5, "Off", 26},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.place);
    tUnitRun unit;
    ASSERT_TRUE(StartUnitAt(unit, c.latitude, c.longitude));
    ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 10, 12)));
    ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kTimeSettings);
    EXPECT_EQ(Label(w, TS::kRegionStatus), c.status);
    EXPECT_EQ(unit.Close(), 0);
    EXPECT_EQ(StoredRegion(unit), c.region);
  }
}

// ---- Daylight Saving -----------------------------------------------------------------------

using DS = ui::screens::tools::tDaylightSavingDialog;
constexpr int32_t kDaylightSaving = ui::screens::tools::kDaylightSavingWindow;

// Opens Daylight Saving from Time Settings ("Config DST" is above the time
// field in the focus order).
void OpenDaylightSaving(tUnitRun& unit) {
  ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
  Press(unit, tUnitRun::kUp);
  Press(unit, tUnitRun::kEnter);
  ASSERT_EQ(ProbeFront(unit).id, kDaylightSaving);
}

// Moves the "Country" selection by steps (down when positive).
void ChooseCountry(tUnitRun& unit, int steps) {
  Press(unit, tUnitRun::kEnter);
  Press(unit, steps > 0 ? tUnitRun::kDown : tUnitRun::kUp, std::abs(steps));
  Press(unit, tUnitRun::kEnter);
}

TEST(DaylightSavingUnitTest, TheRuleOfTheChosenRegionInWordsAndDstOffStored) {
  tUnitRun unit;
  SeedHandSetTime(unit, 0);
  ASSERT_TRUE(StartUnit(unit));
  // A date in 2002: Time Settings leaves record 88 alone.
  ASSERT_TRUE(SetGpsTime(unit, Utc(2002, 6, 1, 12)));
  OpenDaylightSaving(unit);
  tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Daylight Saving");
  ASSERT_NE(w.Control(DS::kCountry), nullptr);
  EXPECT_EQ(w.Control(DS::kCountry)->entries.size(), 26u);
  EXPECT_EQ(w.Control(DS::kCountry)->entries.front(), "DST Off");
  EXPECT_EQ(w.Control(DS::kCountry)->entries.back(), "Tonga");
  EXPECT_FALSE(w.Control(DS::kUnused)->visible);
  // No record 88: "United States".
  EXPECT_EQ(w.Control(DS::kCountry)->text, "United States");
  EXPECT_EQ(Label(w, DS::kBeginText), "Begins the first Sunday in April at 2 AM");
  EXPECT_EQ(Label(w, DS::kEndText), "Ends the last Sunday in October at 2 AM");
  // The texts are wrapped to the control's width.
  EXPECT_NE(w.Control(DS::kBeginText)->label.find('\n'), std::string::npos);

  ChooseCountry(unit, 9);  // Cuba
  w = ProbeFront(unit);
  EXPECT_EQ(w.Control(DS::kCountry)->text, "Cuba");
  EXPECT_EQ(Label(w, DS::kBeginText), "Begins April 1st at 2 AM");

  ChooseCountry(unit, 2);  // Falklands
  w = ProbeFront(unit);
  EXPECT_EQ(w.Control(DS::kCountry)->text, "Falklands");
  EXPECT_EQ(Label(w, DS::kBeginText), "Begins the first Sunday in September on or after the 8th at 2 AM");

  ChooseCountry(unit, -12);  // DST Off
  w = ProbeFront(unit);
  EXPECT_EQ(w.Control(DS::kCountry)->text, "DST Off");
  EXPECT_FALSE(w.Control(DS::kBeginText)->visible);
  EXPECT_FALSE(w.Control(DS::kEndText)->visible);

  Press(unit, tUnitRun::kExit);
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTimeSettings);
  EXPECT_EQ(Label(w, TS::kRegionStatus), "");  // a 2002 date shows no status
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_EQ(StoredRegion(unit), 26);
}

// The regions the list has no entry for: 27 (a rule of the user's own)
// opens on "United States" and is replaced by it; 25 stays as it is.
TEST(DaylightSavingUnitTest, UnlistedStoredRegionsAsTheyOpenAndClose) {
  struct tCase {
    int32_t stored;
    bool textsShown;
    int32_t storedAfter;
  } const cases[] = {{27, true, 0}, {25, false, 25}, {9, true, 9}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.stored);
    tUnitRun unit;
    SeedHandSetTime(unit, 0);
    SeedRegion(unit, c.stored);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(SetGpsTime(unit, Utc(2002, 6, 1, 12)));
    OpenDaylightSaving(unit);
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.Control(DS::kBeginText)->visible, c.textsShown);
    Press(unit, tUnitRun::kExit);
    EXPECT_EQ(unit.Close(), 0);
    EXPECT_EQ(StoredRegion(unit), c.storedAfter);
  }
}

// Time Settings' status for a stored region.
TEST(DaylightSavingUnitTest, TimeSettingsNamesTheStoredRegion) {
  struct tCase {
    int32_t stored;
    const char* status;
  } const cases[] = {{27, "manual configuration"}, {25, "Off"}, {11, "Falklands"}, {-3, "Off"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.stored);
    tUnitRun unit;
    SeedRegion(unit, c.stored);
    ASSERT_TRUE(StartUnitAt(unit, 51.5, 0.0));
    ASSERT_TRUE(SetGpsTime(unit, Utc(2026, 1, 10, 12)));
    ASSERT_TRUE(OpenById(unit, 1, kTimeSettings));
    EXPECT_EQ(Label(ProbeFront(unit), TS::kRegionStatus), c.status);
    EXPECT_EQ(unit.Close(), 0);
    EXPECT_EQ(StoredRegion(unit), c.stored);
  }
}

// ---- Alarm Clock -------------------------------------------------------------------------

using AC = ui::screens::tools::tAlarmClockDialog;
constexpr int32_t kAlarmClock = ui::screens::tools::kAlarmClockWindow;

TEST(AlarmClockUnitTest, AnAlarmTimeIsStoredShownWithABlankAndAnHourOf24Refused) {
  tUnitRun unit;
  SeedTimeFormat(unit, 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, kAlarmClock));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kAlarmClock);
  EXPECT_EQ(w.title, "Alarm Clock");
  EXPECT_FALSE(Checked(w, AC::kAlarmOn));
  EXPECT_EQ(Text(w, AC::kAlarmTime), " 0:00:00");
  EXPECT_EQ(Text(w, AC::kLocalTime).size(), 8u);

  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, AC::kAlarmTime, "07:30:00"));
  Press(unit, tUnitRun::kEnter);
  w = ProbeFront(unit);
  ASSERT_FALSE(w.messageBox);
  EXPECT_EQ(Text(w, AC::kAlarmTime), " 7:30:00");

  // Switching the alarm on saves at once with the valid time.
  Press(unit, tUnitRun::kUp);
  Press(unit, tUnitRun::kEnter);
  EXPECT_TRUE(Checked(ProbeFront(unit), AC::kAlarmOn));

  // 24:00:00: the box, and nothing saved.
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, AC::kAlarmTime, "24:00:00"));
  Press(unit, tUnitRun::kEnter);
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(OneLine(box.boxText), "Invalid alarm time.");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  Press(unit, tUnitRun::kEnter);  // "Change": back to the field
  ASSERT_EQ(ProbeFront(unit).id, kAlarmClock);
  Press(unit, tUnitRun::kUp);     // the switch with the invalid time: the box again
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  Press(unit, tUnitRun::kRight);
  ASSERT_EQ(ProbeFront(unit).focusedButton, 2);
  Press(unit, tUnitRun::kEnter);  // "Cancel" leaves the screen
  EXPECT_NE(ProbeFront(unit).id, kAlarmClock);
  EXPECT_EQ(unit.Close(), 0);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, 40, 0, bytes));
  ASSERT_EQ(bytes.size(), 7u);
  tReader r{bytes};
  EXPECT_EQ(r.Byte(), 1);    // on, saved with 07:30:00
  EXPECT_EQ(r.Short(), 0);   // seconds
  EXPECT_EQ(r.Short(), 30);  // minutes
  EXPECT_EQ(r.Short(), 7);   // hours
}

TEST(AlarmClockUnitTest, TheRecordIsCommittedOnCloseAndShownAgainAfterARestart) {
  tUnitRun unit;
  SeedTimeFormat(unit, 1);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, kAlarmClock));
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, AC::kAlarmTime, "06:15:30 PM"));
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(Text(ProbeFront(unit), AC::kAlarmTime), " 6:15:30 PM");
  Press(unit, tUnitRun::kExit);
  EXPECT_NE(ProbeFront(unit).id, kAlarmClock);
  EXPECT_EQ(unit.Close(), 0);

  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, kAlarmClock));
  EXPECT_EQ(Text(ProbeFront(unit), AC::kAlarmTime), " 6:15:30 PM");
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Down Timer and Up Timer ------------------------------------------------------------------

using TM = ui::screens::tools::tTimerDialog;

struct tTimerRecord {
  uint8_t running = 0, alarmOn = 0;
  int32_t seconds = -1;
};
tTimerRecord ReadTimerRecord(const tUnitRun& unit, int32_t id) {
  std::vector<uint8_t> bytes;
  tTimerRecord out;
  if (!ReadSettingsRecord(unit, id, 0, bytes) || bytes.size() != 6) return out;
  tReader r{bytes};
  out.running = r.Byte();
  out.alarmOn = r.Byte();
  out.seconds = r.Int();
  return out;
}

int32_t DownTimerRemaining(tUnitRun& unit) {
  int32_t seconds = -1;
  RunOnUnitTask(unit, [&] { seconds = navigation::gEventGenerator->Results().DownTimer().seconds; });
  return seconds;
}

int32_t UpTimerElapsed(tUnitRun& unit) {
  int32_t seconds = -1;
  RunOnUnitTask(unit, [&] { seconds = navigation::gEventGenerator->Results().UpTimer().seconds; });
  return seconds;
}

TEST(DownTimerUnitTest, InitialValueStoredResetAndTheRemainingTimeNeverSaved) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kDownTimerWindow));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::tools::kDownTimerWindow);
  EXPECT_EQ(w.title, "Down Timer");
  EXPECT_FALSE(Checked(w, TM::kTimerOn));
  EXPECT_TRUE(Checked(w, TM::kAlarmOn));
  EXPECT_EQ(Label(w, TM::kReset), "Reset Down Timer");
  EXPECT_EQ(Text(w, TM::kSetValue), " 0:01:00");

  Press(unit, tUnitRun::kUp);  // "Initial Value"
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, TM::kSetValue, "00:90:00"));
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(Text(ProbeFront(unit), TM::kSetValue), " 1:30:00");

  Press(unit, tUnitRun::kDown, 3);  // "Reset Down Timer"
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(DownTimerRemaining(unit), 5400);
  ASSERT_TRUE(unit.AdvanceClock(300));
  EXPECT_EQ(Text(ProbeFront(unit), TM::kRunning), " 1:30:00");

  Press(unit, tUnitRun::kDown);  // the remaining time
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, TM::kRunning, "00:00:45"));
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(DownTimerRemaining(unit), 45);
  EXPECT_EQ(Text(ProbeFront(unit), TM::kRunning), " 0:00:45");

  Press(unit, tUnitRun::kExit);
  EXPECT_NE(ProbeFront(unit).id, ui::screens::tools::kDownTimerWindow);
  EXPECT_EQ(unit.Close(), 0);
  const tTimerRecord stored = ReadTimerRecord(unit, 39);
  EXPECT_EQ(stored.running, 0);
  EXPECT_EQ(stored.alarmOn, 1);
  EXPECT_EQ(stored.seconds, 5400);
}

// The fresh Down Timer as painted (Coarse(6); UNIT_PRINT_GOLDENS=1 prints
// it anew): the title, the two switches, the button and the two fields.
// clang-format off
const std::vector<std::string> kFreshDownTimer = {
    "b00000000000000000000000000000",
    "f00f00000000000000000000000000",
    "ffffffffff00000000000000000000",
    "fffff00000fff0000fffffffffffff",
    "fffff00f000000f00fffffffffffff",
    "fff000000000000000ffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "fffffffffff0ffffffffffffffffff",
    "f0f00f0f0ff0ffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffff0fffffff0fffffff0fffffffff",
    "ffff0f0ffffff00f0fffff0f0fffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "0f0ff0fffff0f0ffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "bfff0fff0fffffffffffffffffffff",
    "bfff0fff00ffffffffffffffffffff",
    "bfffffffffffffffffffffffffffbf",
    "ffffffffffffffffffffffffffffff",
    "0fffffffffffffffffffffffffffff",
    "000fff0f0f0f0fffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "bfffffffffffffffffffffffffffff",
    "bffffffff0ffffffffffffffffffff",
    "bfffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
};
// clang-format on

void ExpectPainted(tUnitRun& unit, const std::vector<std::string>& golden) {
  ASSERT_TRUE(unit.AdvanceClock(300));
  const std::vector<std::string> seen = unit.Screen().Coarse(6);
  if (std::getenv("UNIT_PRINT_GOLDENS")) {
    for (const std::string& row : seen) std::cout << "    \"" << row << "\",\n";
  }
  EXPECT_EQ(seen, golden);
}

TEST(DownTimerUnitTest, AFreshDownTimerAsPainted) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kDownTimerWindow));
  ExpectPainted(unit, kFreshDownTimer);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(UpTimerUnitTest, AlarmTimeStoredAndTheRunningValueSetButNeitherSavedNorOverwrittenWhileEdited) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kUpTimerWindow));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::tools::kUpTimerWindow);
  EXPECT_EQ(w.title, "Up Timer");
  EXPECT_EQ(Label(w, TM::kSetValue), "Up Timer Alarm");
  EXPECT_EQ(Text(w, TM::kRunning), " 0:00:00");

  Press(unit, tUnitRun::kUp);  // "Up Timer Alarm"
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, TM::kSetValue, "01:30:00"));
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(Text(ProbeFront(unit), TM::kSetValue), " 1:30:00");

  Press(unit, tUnitRun::kUp);  // the running value
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, TM::kRunning, "00:10:00"));
  ASSERT_TRUE(AdvanceGpsClock(unit, 2));  // redraws while it is edited
  ASSERT_TRUE(unit.AdvanceClock(1000));
  EXPECT_EQ(Text(ProbeFront(unit), TM::kRunning), "00:10:00");
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(UpTimerElapsed(unit), 600);
  EXPECT_EQ(Text(ProbeFront(unit), TM::kRunning), " 0:10:00");

  Press(unit, tUnitRun::kUp);  // "Reset Up Timer"
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(UpTimerElapsed(unit), 0);

  Press(unit, tUnitRun::kExit);
  EXPECT_EQ(unit.Close(), 0);
  const tTimerRecord stored = ReadTimerRecord(unit, 38);
  EXPECT_EQ(stored.running, 0);
  EXPECT_EQ(stored.seconds, 5400);
}

TEST(UpTimerUnitTest, TheSwitchesAreSavedAndCommittedOnClose) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kUpTimerWindow));
  Press(unit, tUnitRun::kEnter);  // "Up Timer" on
  Press(unit, tUnitRun::kDown);
  Press(unit, tUnitRun::kEnter);  // "Alarm On" flipped
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_TRUE(Checked(w, TM::kTimerOn));
  const bool alarm = Checked(w, TM::kAlarmOn);
  Press(unit, tUnitRun::kExit);
  EXPECT_EQ(unit.Close(), 0);
  const tTimerRecord stored = ReadTimerRecord(unit, 38);
  EXPECT_EQ(stored.running, 1);
  EXPECT_EQ(stored.alarmOn, alarm ? 1 : 0);
}

// ---- Trip Calculator -------------------------------------------------------------------------

using TC = ui::screens::tools::tTripCalculatorDialog;
constexpr int32_t kTripCalculator = ui::screens::tools::kTripCalculatorWindow;

void SeedTrip(const tUnitRun& unit) {
  ASSERT_TRUE(SeedSettingsRecord(unit, 41, 0, tBytes().Byte(1).Double(10.0).b));
  ASSERT_TRUE(SeedSettingsRecord(
      unit, 42, 0,
      tBytes().Int(3725).Double(50.0).Double(20000.0).Double(30.0).Int(10).Double(12.0).b));
}

TEST(TripCalculatorUnitTest, TheThresholdInTheDistanceUnit) {
  struct tCase {
    int16_t units;
    int32_t threshold;
    const char* speedUnit;
  } const cases[] = {{0, 12, "mph"}, {1, 10, "kt"}, {2, 19, "kph"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.speedUnit);
    tUnitRun unit;
    SeedDistanceUnits(unit, c.units);
    SeedTrip(unit);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenById(unit, 1, kTripCalculator));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kTripCalculator);
    EXPECT_EQ(w.title, "Trip Calculator");
    EXPECT_TRUE(Checked(w, TC::kTripActive));
    EXPECT_EQ(w.Control(TC::kThreshold)->value, c.threshold);
    EXPECT_EQ(Label(w, TC::kSpeedUnit), c.speedUnit);
    EXPECT_EQ(unit.Close(), 0);
  }
}

TEST(TripCalculatorUnitTest, StatisticsShownAndResetTripClearsThemAtOnceButNotTheSpeed) {
  tUnitRun unit;
  // A hand-set time: without one the first fix opens Time Settings.
  SeedHandSetTime(unit, 0);
  SeedDistanceUnits(unit, 1);
  SeedTrip(unit);
  ASSERT_TRUE(StartUnitAt(unit, 40.0, -100.0));
  ASSERT_TRUE(PublishMovingFix(unit, Radians(40.0), Radians(-100.0), 3.0));
  ASSERT_TRUE(OpenById(unit, 1, kTripCalculator));
  AcknowledgeAlarms(unit);
  // The fix's speed shows until the next second, when the GPS service's own
  // fix (no receiver: standing) replaces it: the fix comes again before
  // each look.
  tWindowProbe w;
  EXPECT_TRUE(unit.RunUntil(10, [&] {
    if (!PublishMovingFix(unit, Radians(40.0), Radians(-100.0), 3.0) || !unit.Settle()) return false;
    w = ProbeFront(unit);
    const tControlProbe* statistics = w.Control(TC::kStatistics);
    return statistics && !statistics->lines.empty() && statistics->lines[0] == "Speed: 3.00 kt";
  }));
  ASSERT_EQ(w.id, kTripCalculator);
  ASSERT_NE(w.Control(TC::kStatistics), nullptr);
  const std::vector<std::string>& lines = w.Control(TC::kStatistics)->lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Speed: 3.00 kt");
  EXPECT_EQ(lines[1], "Avg: 12.00 kt");
  EXPECT_EQ(lines[2], "Max: 30.00 kt");
  EXPECT_EQ(lines[3], "Dist: 9999 nm");  // 20000 nm is beyond the budget
  EXPECT_EQ(lines[4], "Trip Time: 01:02:05");

  Press(unit, tUnitRun::kUp);  // "Reset Trip"
  Press(unit, tUnitRun::kEnter);
  // The statistics are cleared; the speed line shows the fix's speed (3 kn,
  // below the threshold, so the trip does not count again) while fixes come.
  const std::vector<std::string> reset = {"Speed: 3.00 kt", "Avg: 0.00 kt", "Max: 0.00 kt",
                                          "Dist: 0.00 nm", "Trip Time: 00:00:00"};
  EXPECT_TRUE(unit.RunUntil(10, [&] {
    if (!PublishMovingFix(unit, Radians(40.0), Radians(-100.0), 3.0) || !unit.Settle()) return false;
    w = ProbeFront(unit);
    return w.Control(TC::kStatistics) && w.Control(TC::kStatistics)->lines == reset;
  }));
  Press(unit, tUnitRun::kExit);
  EXPECT_EQ(unit.Close(), 0);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, 42, 0, bytes));
  ASSERT_EQ(bytes.size(), 40u);
  tReader r{bytes};
  EXPECT_EQ(r.Int(), 0);           // time moving
  EXPECT_EQ(r.Double(), 50.0);     // the total distance stays
  EXPECT_EQ(r.Double(), 0.0);      // trip distance
  EXPECT_EQ(r.Double(), 0.0);      // maximum
  EXPECT_EQ(r.Int(), 0);           // samples
  EXPECT_EQ(r.Double(), 0.0);      // average
}

// The statistics as painted, one line under the other (Coarse(6)).
// clang-format off
const std::vector<std::string> kTripStatistics = {
    "b00000000000000000000000000000",
    "000000000000000000000000000000",
    "ffffffffffff000000000000000000",
    "fffff0f00f00ff00ffffffffffffff",
    "ff0000f00f000000ffffffffffffff",
    "fff000f0000000000fffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f0ffff0f0ffff0ffffffffffffffff",
    "f00f0fff0ffff0f0ffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f0ffffffffffffffffffffff0fffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "bffffffff0fffffff0fffffffffff0",
    "bffffffff0f0fffffffffffffffff0",
    "bffffffffffffffffffffffffffff0",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f00000ffffff0fffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f0f0ffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f000ffffffff00ffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "f0f00ff000f0ff0fffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff",
};
// clang-format on

TEST(TripCalculatorUnitTest, TheStatisticsAsPainted) {
  tUnitRun unit;
  SeedDistanceUnits(unit, 1);
  SeedTrip(unit);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, kTripCalculator));
  ExpectPainted(unit, kTripStatistics);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(TripCalculatorUnitTest, TheSwitchAndTheThresholdAreCommittedOnClose) {
  tUnitRun unit;
  SeedDistanceUnits(unit, 0);
  SeedTrip(unit);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenById(unit, 1, kTripCalculator));
  Press(unit, tUnitRun::kEnter);  // "Trip Active" off
  Press(unit, tUnitRun::kDown);   // "Spd Threshold"
  Press(unit, tUnitRun::kEnter);
  ASSERT_TRUE(WriteField(unit, TC::kThreshold, "0023"));
  Press(unit, tUnitRun::kEnter);
  EXPECT_EQ(ProbeFront(unit).Control(TC::kThreshold)->value, 23);
  Press(unit, tUnitRun::kExit);
  EXPECT_EQ(unit.Close(), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, 41, 0, bytes));
  ASSERT_EQ(bytes.size(), 9u);
  tReader r{bytes};
  EXPECT_EQ(r.Byte(), 0);
  EXPECT_NEAR(r.Double(), 23 / 1.15077944802, 1e-9);
}

}  // namespace
}  // namespace time_screens_test
