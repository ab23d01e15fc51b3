// Sun/Moon Calculation on the whole unit: the box's text against PyEphem for
// a table of places and days, the days without a moonrise or without a
// sunset, the position's source (the fix, the map cursor, a chosen point),
// easy mode, 31 June (kept: the calculation counts on into July) and the one
// box the screen keeps.
//
// The unit keeps a hand-set zone of 0 and the 24-hour clock, so that the
// box's times are UT and compare with PyEphem's directly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "positioning/gps_service.h"
#include "support/geo_oracle.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/select_point_recorder.h"
#include "ui/screens/tools/sun_moon.h"

namespace sun_moon_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;
using select_point_recorder::tRecordedSelectPoint;
using M = ui::screens::tools::tSunMoonDialog;

constexpr double kPi = 3.14159265358979323846;
constexpr double kHomeLatitude = 47.6;
constexpr double kHomeLongitude = -122.3;

double Rad(double degrees) {
  return degrees * kPi / 180.0;
}

// Record 22 with a hand-set zone (seconds east of UT) and record 18 with the
// 24-hour clock; the unit at home, easy mode as given.
bool StartUnit(tUnitRun& unit, bool easyMode = false, int32_t zone = 0) {
  StorePageSettings(unit, easyMode, 0);
  const auto z = static_cast<uint32_t>(zone);
  const std::vector<uint8_t> handSet = {static_cast<uint8_t>(z), static_cast<uint8_t>(z >> 8),
                                        static_cast<uint8_t>(z >> 16),
                                        static_cast<uint8_t>(z >> 24), 0};
  return SeedSettingsRecord(unit, 22, 0, handSet) &&
         SeedSettingsRecord(unit, 18, 0, {0, 0, 0, 0}) &&
         SeedLastPosition(unit, {Rad(kHomeLatitude), Rad(kHomeLongitude)}) && unit.Start() &&
         app::testing::AwaitNavigationStart(unit);
}

void Press(tUnitRun& unit, int32_t key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    unit.Press(key);
    ASSERT_TRUE(unit.Settle());
  }
}

std::string Flowed(std::string text) {
  for (char& ch : text) {
    if (ch == '\n') ch = ' ';
  }
  return text;
}

// The GPS clock stepped to noon UTC of the day: the first time as the
// receiver's first fix sets it, later as a fix far from the clock steps it.
void OpenAt(tUnitRun& unit, int16_t year, int16_t month, int16_t day) {
  const kernel::tDateTime noon = Utc(year, month, day, 12);
  ASSERT_TRUE(RunOnUnitTask(unit, [noon] {
    if (positioning::gGps.Built()) positioning::gGps->DisciplineClock(noon, 1, 0);
  }));
  ASSERT_TRUE(SetGpsTime(unit, noon));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSunMoonWindow));
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::tools::kSunMoonWindow);
}

// The focus starts on "Month"; "Choose Position" is above it, "Find Rise
// And Set" above that.
void ChoosePosition(tUnitRun& unit, double latitude, double longitude) {
  const int before = tRecordedSelectPoint::Calls();
  Press(unit, tUnitRun::kUp);
  Press(unit, tUnitRun::kEnter);
  ASSERT_EQ(tRecordedSelectPoint::Calls(), before + 1);
  EXPECT_EQ(tRecordedSelectPoint::Request().Title().ToUtf8(), "Set Position");
  ASSERT_TRUE(tRecordedSelectPoint::Choose(unit, {Rad(latitude), Rad(longitude)}));
  Press(unit, tUnitRun::kUp);
}

// ENT on the focused "Find Rise And Set", then the box once both results
// are in it.
std::string FindRiseAndSet(tUnitRun& unit) {
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  std::string text;
  unit.RunUntil(20, [&] {
    const tWindowProbe w = ProbeFront(unit);
    if (!w.messageBox || w.title != "Sun/Moon Info") return false;
    text = Flowed(w.boxText);
    return text.find("Moonrise") != std::string::npos && text.find("Sunrise") != std::string::npos;
  });
  return text;
}

// The time after a label: minutes of the day, -1 for "--:--", -2 when the
// label is missing.
int Minutes(const std::string& text, const std::string& label) {
  const std::regex pattern(label + ": (--:--|([0-9]+):([0-9]+))");
  std::smatch m;
  if (!std::regex_search(text, m, pattern)) return -2;
  if (m[1] == "--:--") return -1;
  return std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

// PyEphem's events as UT minutes of the day (-1 none).
struct tEphemDay {
  int sunrise, sunset, moonrise, moonset;
};

// Each request: latitude, longitude, year, month, day; the events as local
// minutes of the zone.
std::vector<tEphemDay> Ephem(const std::vector<std::vector<double>>& requests, int32_t zone = 0) {
  std::vector<std::string> input;
  for (const auto& r : requests) {
    input.push_back(geo_oracle::Line({r[0], r[1], double(zone), r[2], r[3], r[4]}));
  }
  std::vector<tEphemDay> days;
  const std::string script =
      std::string(UNIT_SOURCE_DIR) + "/tests/navigation/oracles/ephem_sun_moon.py";
  for (const auto& row : geo_oracle::RunNumbers("/usr/bin/python3 " + script, input, 4)) {
    const auto minutes = [zone](double seconds) {
      if (std::isnan(seconds)) return -1;
      const double local = std::fmod(seconds + zone + 86400.0, 86400.0);
      return static_cast<int>(local / 60.0 + 0.5) % 1440;
    };
    days.push_back({minutes(row[0]), minutes(row[1]), minutes(row[2]), minutes(row[3])});
  }
  return days;
}

// Apart by at most tolerance minutes, across midnight too; both none also
// agree.
::testing::AssertionResult Agree(int shown, int expected, int tolerance) {
  if (shown == -1 && expected == -1) return ::testing::AssertionSuccess();
  if (shown < 0 || expected < 0) {
    return ::testing::AssertionFailure() << "shown " << shown << ", PyEphem " << expected;
  }
  int difference = std::abs(shown - expected);
  difference = std::min(difference, 1440 - difference);
  if (difference <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shown " << shown << ", PyEphem " << expected;
}

struct tPlaceDay {
  double latitude, longitude;
  int16_t year, month, day;
};

const tPlaceDay kPlaces[] = {
    {47.6, -122.3, 2007, 3, 10}, {-33.9, 151.2, 2006, 12, 21}, {0.5, 10.0, 2008, 6, 1},
    {51.5, -0.1, 2005, 1, 20},   {35.7, 139.7, 2009, 9, 15},   {-45.0, 170.5, 2007, 7, 4},
    {59.9, 30.3, 2010, 4, 2},    {-52.0, -70.0, 2011, 11, 11},
};

TEST(SunMoonUnit, TheTimesAgreeWithPyEphemOverATableOfPlacesAndDays) {
  std::vector<std::vector<double>> requests;
  for (const tPlaceDay& p : kPlaces) {
    requests.push_back({p.latitude, p.longitude, double(p.year), double(p.month), double(p.day)});
  }
  const std::vector<tEphemDay> ephem = Ephem(requests);
  ASSERT_EQ(ephem.size(), std::size(kPlaces));
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  tRecordedSelectPoint select;
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    const tPlaceDay& p = kPlaces[i];
    SCOPED_TRACE(std::to_string(p.latitude) + " " + std::to_string(p.longitude) + " " +
                 std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day));
    ASSERT_NO_FATAL_FAILURE(OpenAt(unit, p.year, p.month, p.day));
    ChoosePosition(unit, p.latitude, p.longitude);
    const std::string text = FindRiseAndSet(unit);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(Agree(Minutes(text, "Sunrise"), ephem[i].sunrise, 2)) << text;
    EXPECT_TRUE(Agree(Minutes(text, "Sunset"), ephem[i].sunset, 2)) << text;
    if (std::fabs(p.latitude) <= 52) {
      EXPECT_TRUE(Agree(Minutes(text, "Moonrise"), ephem[i].moonrise, 4)) << text;
      EXPECT_TRUE(Agree(Minutes(text, "Moonset"), ephem[i].moonset, 4)) << text;
    }
    EXPECT_TRUE(std::regex_search(text, std::regex("Phase: [0-9]+% (Waxing|Waning)"))) << text;
    Press(unit, tUnitRun::kExit);
    Press(unit, tUnitRun::kExit);
    ASSERT_NE(ProbeFront(unit).id, ui::screens::tools::kSunMoonWindow);
  }
  ASSERT_EQ(unit.Close(), 0);
}

// The requests carry the zone the local clock runs ahead of UTC by: the
// times shown are that zone's.
TEST(SunMoonUnit, TheTimesAreTheLocalTimesOfTheUnitsZone) {
  constexpr int32_t kZone = -5 * 3600;
  const std::vector<tEphemDay> ephem = Ephem({{40.7, -74.0, 2008, 5, 10}}, kZone);
  ASSERT_EQ(ephem.size(), 1u);
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false, kZone));
  tRecordedSelectPoint select;
  // Noon UTC is 7:00 local: the same day.
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2008, 5, 10));
  ChoosePosition(unit, 40.7, -74.0);
  const std::string text = FindRiseAndSet(unit);
  EXPECT_TRUE(Agree(Minutes(text, "Sunrise"), ephem[0].sunrise, 2)) << text;
  EXPECT_TRUE(Agree(Minutes(text, "Sunset"), ephem[0].sunset, 2)) << text;
  EXPECT_TRUE(Agree(Minutes(text, "Moonrise"), ephem[0].moonrise, 4)) << text;
  EXPECT_TRUE(Agree(Minutes(text, "Moonset"), ephem[0].moonset, 4)) << text;
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SunMoonUnit, DaysWithoutAMoonriseOrASunsetShowDashesAndThePoleSaysSo) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  tRecordedSelectPoint select;
  // 2 March 2007 at home: the moon does not rise on that UT day.
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 3, 2));
  Press(unit, tUnitRun::kUp, 2);
  std::string text = FindRiseAndSet(unit);
  EXPECT_EQ(text.find("Moonrise: --:--"), 0u) << text;
  EXPECT_GE(Minutes(text, "Moonset"), 0) << text;
  Press(unit, tUnitRun::kExit);
  Press(unit, tUnitRun::kExit);
  // 80 N at midsummer.
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 6, 21));
  ChoosePosition(unit, 80, 10);
  text = FindRiseAndSet(unit);
  EXPECT_NE(text.find("Sunrise: --:-- Sunset: --:-- Sun is above horizon all day."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.size() - text.rfind("Sun is above horizon all day."),
            std::string("Sun is above horizon all day.").size());
  Press(unit, tUnitRun::kExit);
  Press(unit, tUnitRun::kExit);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SunMoonUnit, TheThirtyFirstOfJuneGivesTheTimesOfTheFirstOfJuly) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 7, 1));
  Press(unit, tUnitRun::kUp, 2);
  const std::string july = FindRiseAndSet(unit);
  ASSERT_FALSE(july.empty());
  Press(unit, tUnitRun::kExit);
  Press(unit, tUnitRun::kExit);

  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 6, 15));
  Press(unit, tUnitRun::kDown);  // "Day"
  Press(unit, tUnitRun::kEnter);
  Press(unit, tUnitRun::kDown, 16);
  Press(unit, tUnitRun::kEnter);
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.Control(M::kMonth)->text, "June");
  ASSERT_EQ(w.Control(M::kDay)->text, "31");
  ASSERT_EQ(w.Control(M::kYear)->text, "2007");
  Press(unit, tUnitRun::kDown);  // "Find Rise And Set"
  EXPECT_EQ(FindRiseAndSet(unit), july);
  ASSERT_EQ(unit.Close(), 0);
}

std::string Lines(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  if (w.id != ui::screens::tools::kSunMoonWindow) return "(not shown)";
  return w.Control(M::kLine1)->label + "|" + w.Control(M::kLine2)->label + "|" +
         w.Control(M::kLine1)->text + "|" + w.Control(M::kLine2)->text;
}

TEST(SunMoonUnit, ThePositionFollowsTheFixUntilAPointIsChosenAndTheCursorStaysPut) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  tRecordedSelectPoint select;
  // The first fix's alarms come and are acknowledged before the screen.
  ASSERT_TRUE(PublishFix(unit, Rad(kHomeLatitude), Rad(kHomeLongitude), 0));
  ASSERT_TRUE(unit.Settle());
  for (int i = 0; i < 5 && unit.AlarmShown(); ++i) Press(unit, tUnitRun::kExit);
  ASSERT_FALSE(unit.AlarmShown());
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 3, 10));
  const std::string home = Lines(unit);
  const double moved = kHomeLatitude + 0.01;
  ASSERT_TRUE(PublishFix(unit, Rad(moved), Rad(kHomeLongitude), 0));
  EXPECT_TRUE(unit.RunUntil(10, [&] { return Lines(unit) != home; })) << home;
  const std::string followed = Lines(unit);

  ChoosePosition(unit, 10, 20);
  const std::string chosen = Lines(unit);
  EXPECT_NE(chosen, followed);
  EXPECT_NE(chosen.find("10"), std::string::npos) << chosen;
  ASSERT_TRUE(PublishFix(unit, Rad(kHomeLatitude), Rad(kHomeLongitude), 0));
  ASSERT_TRUE(unit.AdvanceClock(1000));
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(Lines(unit), chosen);
  Press(unit, tUnitRun::kExit);

  // With the map cursor shown the screen stands at the cursor.
  ASSERT_TRUE(SetMapCursor(unit, true, GeoToMercator({Rad(30), Rad(40)}), 0));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSunMoonWindow));
  const std::string cursor = Lines(unit);
  EXPECT_NE(cursor, followed);
  ASSERT_TRUE(PublishFix(unit, Rad(moved), Rad(kHomeLongitude), 0));
  ASSERT_TRUE(unit.AdvanceClock(1000));
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(Lines(unit), cursor);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SunMoonUnit, EasyModeHidesChoosePosition) {
  for (bool easy : {true, false}) {
    tUnitRun unit;
    ASSERT_TRUE(StartUnit(unit, easy));
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::tools::kSunMoonWindow));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.title, "Sun/Moon Calculation");
    EXPECT_EQ(w.Control(M::kChoosePosition)->visible, !easy);
    EXPECT_TRUE(w.Control(M::kFind)->visible);
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(SunMoonUnit, EachResultAndASecondFindLeaveOneBoxOpen) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_NO_FATAL_FAILURE(OpenAt(unit, 2007, 3, 10));
  const int16_t screenDepth = ProbeFront(unit).stackDepth;
  Press(unit, tUnitRun::kUp, 2);
  ASSERT_FALSE(FindRiseAndSet(unit).empty());
  EXPECT_EQ(ProbeFront(unit).stackDepth, screenDepth + 1);
  Press(unit, tUnitRun::kExit);
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::tools::kSunMoonWindow);
  ASSERT_FALSE(FindRiseAndSet(unit).empty());
  EXPECT_EQ(ProbeFront(unit).stackDepth, screenDepth + 1);
  EXPECT_EQ(ProbeFront(unit).title, "Sun/Moon Info");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SunMoonText, TheResultTextKeepsItsOrderFlagsAndRounding) {
  navigation::tSunResults sun;
  navigation::tMoonResults moon;
  kernel::tDateTime rise, set;
  rise.hours = 6;
  rise.minutes = 5;
  rise.seconds = 59;
  set.hours = 18;
  set.minutes = 40;
  struct tCase {
    bool sunValid, moonValid;
    int16_t sunFlags, moonFlags;
    double fraction;
    uint8_t waxing;
    int32_t format;
    const char* expected;
  };
  const tCase cases[] = {
      {true, true, 0, 0, 0.125, 1, 0,
       "Moonrise: 6:05\nMoonset: 18:40\nPhase: 13% Waxing\nSunrise: 6:05\nSunset: 18:40"},
      {true, false, 0, 0, 0, 0, 1, "\nSunrise: 6:05 AM\nSunset: 6:40 PM"},
      {false, true, 0, 3, 0.5049, 0, 0, "Moonrise: --:--\nMoonset: --:--\nPhase: 50% Waning"},
      {true, false, 35, 0, 0, 0, 0,
       "\nSunrise: --:--\nSunset: --:--\nSun is below\nhorizon all day."},
      {true, false, 1, 0, 0, 0, 0, "\nSunrise: 6:05\nSunset: --:--"},
      {false, false, 19, 0, 0, 0, 0, ""},
  };
  for (const tCase& c : cases) {
    sun.valid = c.sunValid;
    sun.flags = c.sunFlags;
    sun.sunrise = rise;
    sun.sunset = set;
    moon.valid = c.moonValid;
    moon.flags = c.moonFlags;
    moon.moonrise = rise;
    moon.moonset = set;
    moon.fraction = c.fraction;
    moon.waxing = c.waxing;
    EXPECT_EQ(ui::screens::tools::SunMoonInfoText(sun, moon, c.format, 0).ToUtf8(), c.expected);
  }
}

}  // namespace
}  // namespace sun_moon_test
