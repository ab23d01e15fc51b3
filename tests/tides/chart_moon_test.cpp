/*
 * Checks the moon phase search of the tide charts, from Julian day conversions up to whole runs of
 * phases. Most tests pass a date and time pair to a search that overwrites it with the phase it
 * finds, so one result can start the next search. SecondsOf turns such pairs back into seconds,
 * which makes results from different zones comparable. Expected values come from fixed dates, from
 * the spacing of the phases and from a reference table.
 */
#include "tides/chart/moon_phases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tide_fixture.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {
namespace chart_moon_test {
namespace {

using namespace tides::tide_test;

constexpr double kPi = 3.141592653589793;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed
// conversion is reported and the test runs on.
int64_t SecondsOf(int32_t zone, const ChartDateTime& pair) {
  int64_t s = -1;
  EXPECT_EQ(ChartDateTimeToSeconds(zone, pair.date, pair.time, &s), 0);
  return s;
}

TEST(ChartMoon, JulianDaysAndSeconds) {
  double jd = 0;
  ASSERT_EQ(SecondsToJulianDay(0, &jd), 0);
  EXPECT_EQ(jd, 2440587.5);
  // 10957 days lead from 1970 to 2000 and 43200 s is half a day, so 2440587.5 + 10957 + 0.5 =
  // 2451545.0.
  ASSERT_EQ(SecondsToJulianDay(86400 * 10957 + 43200, &jd), 0);  // 2000-01-01 12:00
  EXPECT_EQ(jd, 2451545.0);
  EXPECT_EQ(SecondsToJulianDay(0, nullptr), 1);
  int64_t s = 0;
  ASSERT_EQ(JulianDayToSeconds(2451545.0, &s), 0);
  EXPECT_EQ(s, 86400 * 10957 + 43200);
  // Truncated towards zero.
  ASSERT_EQ(JulianDayToSeconds(2440587.5 + 1.9 / 86400, &s), 0);
  EXPECT_EQ(s, 1);
  ASSERT_EQ(JulianDayToSeconds(2440587.5 - 1.9 / 86400, &s), 0);
  // Rounding down would give -2 here; only truncation gives -1.
  EXPECT_EQ(s, -1);
  EXPECT_EQ(JulianDayToSeconds(std::nan(""), &s), 3);
  // 1e300 days lies far beyond what 64-bit seconds can hold, so it is refused like NaN.
  EXPECT_EQ(JulianDayToSeconds(1e300, &s), 3);
  EXPECT_EQ(JulianDayToSeconds(2451545.0, nullptr), 1);
}

TEST(ChartMoon, TheFullMoonOfJanuary2000) {
  // Meeus: 2000-01-21 04:41 TD (ephem: 04:40:27 UT).
  double jd = 0;
  ASSERT_EQ(MoonPhaseTime(1237, kFullMoon, &jd), 0);
  // 2451564.5 is 21 January 2000 at 0 h; the 281 minutes after it may be off by one minute.
  EXPECT_NEAR(jd, 2451564.5 + (4 * 60 + 41) / 1440.0, 1.0 / 1440);
  // Dates are packed as day, month, two-digit year and times as hhmmss: 200100 is 20 January 2000,
  // and 44000 below is 04:40:00.
  ChartDateTime pair{200100, 0};
  int32_t type = -1;
  ASSERT_EQ(NextMoonPhase(0, &pair, &type), kChartOk);
  EXPECT_EQ(type, kFullMoon);
  EXPECT_EQ(pair.date, 210100);
  EXPECT_GE(pair.time, 44000);
  EXPECT_LE(pair.time, 44200);
  // On a clock of zone +1 h the same moment reads an hour later.
  ChartDateTime local{200100, 0};
  ASSERT_EQ(NextMoonPhase(3600, &local, &type), kChartOk);
  EXPECT_EQ(type, kFullMoon);
  EXPECT_EQ(SecondsOf(3600, local), SecondsOf(0, pair));
  // One hour is 10000 in hhmmss. Plain addition works only because neither time crosses midnight.
  EXPECT_EQ(local.time, pair.time + 10000);
  // Phases are numbered 0 to 3, so 4 and -1 are refused.
  EXPECT_EQ(MoonPhaseTime(1237, 4, &jd), 1);
  EXPECT_EQ(MoonPhaseTime(1237, -1, &jd), 1);
}

TEST(ChartMoon, TheSearchStartsOneSecondAway) {
  // Asked at a full moon's own second, the next phase is the last quarter;
  // asked at a first quarter's, the previous one is the new moon before it.
  ChartDateTime full{200100, 0};
  int32_t type = -1;
  ASSERT_EQ(NextMoonPhase(0, &full, &type), kChartOk);
  ASSERT_EQ(type, kFullMoon);
  ChartDateTime after = full;
  ASSERT_EQ(NextMoonPhase(0, &after, &type), kChartOk);
  EXPECT_EQ(type, kLastQuarter);
  // The gap between neighbouring phases varies, hence a whole day of tolerance.
  EXPECT_NEAR(SecondsOf(0, after) - SecondsOf(0, full), 7.4 * 86400, 1.0 * 86400);
  ChartDateTime before = full;
  ASSERT_EQ(PreviousMoonPhase(0, &before, &type), kChartOk);
  EXPECT_EQ(type, kFirstQuarter);
  ChartDateTime newMoon = before;
  ASSERT_EQ(PreviousMoonPhase(0, &newMoon, &type), kChartOk);
  EXPECT_EQ(type, kNewMoon);
  EXPECT_LT(SecondsOf(0, newMoon), SecondsOf(0, before));
  // The same with Julian days: exactly at the phase.
  double jd = 0;
  MoonPhaseTime(1237, kFullMoon, &jd);
  ASSERT_EQ(MoonPhaseEvent(&jd, &type, 1), kChartOk);
  EXPECT_EQ(type, kLastQuarter);
  MoonPhaseTime(1237, kFirstQuarter, &jd);
  ASSERT_EQ(MoonPhaseEvent(&jd, &type, -1), kChartOk);
  EXPECT_EQ(type, kNewMoon);
  double newJd = 0;
  MoonPhaseTime(1237, kNewMoon, &newJd);
  // Exact equality holds only if the search returns the very value MoonPhaseTime computes for this
  // new moon.
  EXPECT_EQ(jd, newJd);
}

TEST(ChartMoon, PhasesFollowOneAnotherThroughTheYears) {
  // 10170 is 1 January 1970, the first day of the window.
  ChartDateTime pair{10170, 0};
  int32_t type = -1;
  ASSERT_EQ(NextMoonPhase(0, &pair, &type), kChartOk);
  int32_t last = type;
  int64_t at = SecondsOf(0, pair);
  // The final count should be near 36525 / 29.530589 * 4, about 4947.
  int32_t count = 1;
  while (true) {
    const ChartStatus s = NextMoonPhase(0, &pair, &type);
    if (s != kChartOk) {
      // Only past the window's last date.
      EXPECT_EQ(s, kTideBadDateTime);
      // The window ends 36525 days less one second after 1970 began. The last phase found must lie
      // within nine days of that end, or the search gave up early.
      EXPECT_GT(at, int64_t{3155759999} - 9 * 86400);
      break;
    }
    ASSERT_EQ(type, (last + 1) % 4) << pair.date;
    const int64_t now = SecondsOf(0, pair);
    ASSERT_GT(now - at, 5 * 86400) << pair.date;
    ASSERT_LT(now - at, 9 * 86400) << pair.date;
    // And back.
    ChartDateTime back = pair;
    int32_t backType = -1;
    ASSERT_EQ(PreviousMoonPhase(0, &back, &backType), kChartOk);
    ASSERT_EQ(backType, last);
    // Pairs hold whole seconds, so the way back may differ by one.
    ASSERT_NEAR(SecondsOf(0, back), at, 1);
    last = type;
    at = now;
    ++count;
  }
  // A hundred years of lunations, four phases each.
  EXPECT_NEAR(count, 100 * 365.25 / 29.530589 * 4, 4);
}

TEST(ChartMoon, FailuresAreReported) {
  double jd = 2451545.0;
  int32_t type = -1;
  EXPECT_EQ(MoonPhaseEvent(&jd, &type, 0), kTideNoMoonPhase);
  EXPECT_EQ(MoonPhaseEvent(&jd, &type, 2), kTideNoMoonPhase);
  EXPECT_EQ(MoonPhaseEvent(nullptr, &type, 1), kTideNoMoonPhase);
  double far = 1e15;
  EXPECT_EQ(MoonPhaseEvent(&far, &type, 1), kTideNoMoonPhase);
  double nan = std::nan("");
  EXPECT_EQ(MoonPhaseEvent(&nan, &type, -1), kTideNoMoonPhase);
  // The refused calls must leave the caller's Julian day as it was.
  EXPECT_EQ(jd, 2451545.0);
  // 30 February does not exist.
  ChartDateTime bad{300200, 0};
  EXPECT_EQ(NextMoonPhase(0, &bad, &type), kTideBadDateTime);
  EXPECT_EQ(PreviousMoonPhase(0, nullptr, &type), kTideBadDateTime);
  // The previous phase would fall before 1970, outside the window, and the pair must stay
  // unchanged.
  ChartDateTime early{10170, 0};
  EXPECT_EQ(PreviousMoonPhase(0, &early, &type), kTideBadDateTime);
  EXPECT_EQ(early.date, 10170);
}

TEST(ChartMoon, PhasesAgreeWithEphem) {
  const tCsv csv("moon_phases.csv");
  ASSERT_REFERENCE(csv);
  ASSERT_GE(csv.Rows().size(), 1000u);
  double worst = 0;
  for (const auto& row : csv.Rows()) {
    const int64_t moment = std::stoll(row.at("moment"));
    // Pairs each search with its reference columns, so both directions pass through the same
    // checks.
    struct tWay {
      ChartStatus (*find)(int32_t, ChartDateTime*, int32_t*);
      const char* type;
      const char* seconds;
    } const ways[] = {{NextMoonPhase, "next_type", "next_seconds"},
                      {PreviousMoonPhase, "previous_type", "previous_seconds"}};
    for (const tWay& way : ways) {
      // On the clock of a zone 5 h west, as a port there would ask.
      for (int32_t zone : {0, -18000}) {
        ChartDateTime pair;
        ASSERT_EQ(ChartSecondsToDateTime(zone, &pair.date, &pair.time, moment), 0);
        int32_t type = -1;
        ASSERT_EQ(way.find(zone, &pair, &type), kChartOk) << moment;
        EXPECT_EQ(type, std::stoi(row.at(way.type))) << moment << " " << way.type;
        // SecondsOf takes the zone out again, so both zones are compared with the same reference
        // seconds.
        const double minutes = (SecondsOf(zone, pair) - std::stoll(row.at(way.seconds))) / 60.0;
        EXPECT_LE(std::fabs(minutes), 6.0) << moment << " " << way.type;
        worst = std::max(worst, std::fabs(minutes));
      }
    }
  }
  RecordProperty("worst_minutes", std::to_string(worst));
}

TEST(ChartMoon, AngleOfVector) {
  struct tCase {
    double x, y, angle;
  } const cases[] = {
      {1, 0, 0},           {0, 1, kPi / 2},          {-1, 0, kPi},           {0, -1, 3 * kPi / 2},
      {0, 0, 0},           {1, 1, kPi / 4},          {-1, 1, 3 * kPi / 4},   {-1, -1, 5 * kPi / 4},
      {1, -1, 7 * kPi / 4}, {2, -1e-3, 2 * kPi - 5e-4},
  };
  for (const tCase& c : cases) {
    const double a = AngleOfVector(c.x, c.y);
    EXPECT_NEAR(a, c.angle, 1e-9) << c.x << ", " << c.y;
    EXPECT_GE(a, 0);
    // The range is half open: a vector just below the x axis gives nearly 2 pi, never 2 pi itself.
    EXPECT_LT(a, 2 * kPi);
  }
}

}  // namespace
}  // namespace chart_moon_test
}  // namespace tides::chart
