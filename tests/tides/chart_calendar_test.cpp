/*
 * Checks the conversion between packed dates and times and seconds since 1970, with tables of edge
 * values and a sweep of every day from 1970 to 2069 against the C library. Dates are packed day,
 * month, two-digit year, where 70 to 99 stand for 1970 to 1999 and 00 to 69 for 2000 to 2069. A
 * zone is in seconds east of Greenwich: it is subtracted on the way to seconds and added on the
 * way back. The last test runs conversions on two threads at once to show that they share no
 * state.
 */
#include "tides/chart/tide_calendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <thread>

#include "tides/chart/tide_status.h"

namespace tides::chart {
namespace chart_calendar_test {
namespace {

// Packs day, month, year or hour, minute, second. Leading zeros vanish: 1 January 2000 is 10100,
// and 00:59:59 is 5959.
int32_t Packed(int32_t a, int32_t b, int32_t c) {
  return a * 10000 + b * 100 + c;
}

// Gives -1 for any refusal. No accepted time can give that, since times before 1970 are refused; a
// caller that needs the reason passes code.
int64_t Seconds(int32_t zone, int32_t date, int32_t time, int32_t* code = nullptr) {
  int64_t s = -1;
  const int32_t c = ChartDateTimeToSeconds(zone, date, time, &s);
  if (code) *code = c;
  return c == 0 ? s : -1;
}

TEST(ChartCalendar, DatesAndTimesAreCheckedAsPacked) {
  // 0 valid, 1 invalid.
  struct tCase {
    int32_t value;
    int32_t code;
  } const dates[] = {
      {290200, 0}, {290201, 1}, {290296, 0}, {290270, 1}, {300200, 1}, {311299, 0},
      {311300, 1}, {320100, 1}, {10100, 0},  {10000, 1},  {11300, 1},  {310400, 1},
      {300400, 0}, {0, 1},      {-10100, 1}, {std::numeric_limits<int32_t>::max(), 1},
  };
  // 29 February passes for 2000 (290200) and 1996 but not for 2001 or 1970. 10000 has month 0,
  // 11300 has month 13, and 0 has neither day nor month.
  for (const tCase& c : dates) EXPECT_EQ(ChartCheckDate(c.value), c.code) << c.value;
  const tCase times[] = {
      {0, 0},    {235959, 0}, {240000, 1}, {236000, 1}, {235960, 1},
      {6000, 1}, {5959, 0},   {-1, 1},     {-13000, 1}, {120000, 0},
  };
  // These are clock times, so hour 24, minute 60 (6000), second 60 and any negative value are
  // refused, though HhmmssToSeconds below takes 240000, 6000 and -13000.
  for (const tCase& c : times) EXPECT_EQ(ChartCheckTime(c.value), c.code) << c.value;

  int32_t out = 0;
  EXPECT_EQ(ChartPackedHigh(123456, &out), 0);
  EXPECT_EQ(out, 12);
  EXPECT_EQ(ChartPackedMiddle(123456, &out), 0);
  EXPECT_EQ(out, 34);
  EXPECT_EQ(ChartPackedLow(123456, &out), 0);
  EXPECT_EQ(out, 56);
  EXPECT_EQ(ChartPackedHigh(1, nullptr), 1);
  EXPECT_EQ(ChartPairDate(10170, 120000, &out), 0);
  EXPECT_EQ(out, 10170);
  EXPECT_EQ(ChartPairTime(10170, 120000, &out), 0);
  EXPECT_EQ(out, 120000);
  EXPECT_EQ(ChartPairTime(10170, 120000, nullptr), 1);

  ChartDateTime pair{10170, 0};
  EXPECT_EQ(ChartSetDateTimePair(&pair, 290200, 235959), 0);
  EXPECT_EQ(pair.date, 290200);
  EXPECT_EQ(pair.time, 235959);
  // A refused pair must leave both fields as they were. The next call has a good date and a bad
  // time, so it would show a date stored before the time was checked.
  EXPECT_EQ(ChartSetDateTimePair(&pair, 290201, 0), 1);
  EXPECT_EQ(ChartSetDateTimePair(&pair, 10101, 240000), 1);
  EXPECT_EQ(pair.date, 290200);
  EXPECT_EQ(pair.time, 235959);
  EXPECT_EQ(ChartSetDateTimePair(nullptr, 10101, 0), 1);
}

// These are signed durations, not clock times. The sign covers all the fields, so -13000 is minus
// 1 h 30 min, or -5400 seconds, and 6000 counts as 60 minutes. Only the size is limited: 99995959
// is 9999 * 3600 + 59 * 60 + 59 = 35999999 seconds, and anything larger either way is refused.
TEST(ChartCalendar, PackedTimesCarryTheirSign) {
  struct tCase {
    int32_t hhmmss, seconds;
    bool in;
  } const cases[] = {
      {-13000, -5400, true},       {13000, 5400, true},         {0, 0, true},
      {99995959, 35999999, true},  {-99995959, -35999999, true}, {99995960, 0, false},
      {-99995960, 0, false},       {240000, 86400, true},       {6000, 3600, true},
      {std::numeric_limits<int32_t>::min(), 0, false},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(HhmmssToSeconds(c.hhmmss), c.seconds) << c.hhmmss;
    // Starts at 7 to prove that a refusal stores 0 and does not leave the output alone.
    int32_t seconds = 7;
    EXPECT_EQ(HhmmssToSecondsChecked(c.hhmmss, &seconds), c.in) << c.hhmmss;
    EXPECT_EQ(seconds, c.seconds) << c.hhmmss;
  }
  struct tSum {
    int32_t a, b, sum;
    bool in;
  } const sums[] = {
      {233000, 13000, 250000, true},   {-13000, 13000, 0, true},        {0, 0, 0, true},
      {-233000, -13000, -250000, true}, {99995959, 1, 0, false},        {99995960, 0, 0, false},
      {0, 99995960, 0, false},         {50000000, 50000000, 0, false},  {99995958, 1, 99995959, true},
  };
  // Sums are carried in sixties: 233000 + 13000 is 84600 + 5400 = 90000 seconds, or 250000. A sum
  // past 99995959 is refused, and so is an operand past it even when the other is 0.
  for (const tSum& c : sums) {
    EXPECT_EQ(AddHhmmss(c.a, c.b), c.sum) << c.a << " + " << c.b;
    int32_t sum = 7;
    EXPECT_EQ(AddHhmmssChecked(c.a, c.b, &sum), c.in) << c.a << " + " << c.b;
    EXPECT_EQ(sum, c.sum);
  }
}

TEST(ChartCalendar, TheEdgesOfTheCalendar) {
  int32_t code = -1;
  EXPECT_EQ(Seconds(0, 10170, 0, &code), 0);
  EXPECT_EQ(code, 0);
  // An hour east of Greenwich, midnight of 1 January 1970 came before the
  // first second.
  Seconds(3600, 10170, 0, &code);
  EXPECT_EQ(code, 3);
  // Midnight an hour west of Greenwich is 01:00 there: 0 - (-3600) = 3600.
  EXPECT_EQ(Seconds(-3600, 10170, 0), 3600);
  // The hours are added after the day is found: 24:00 is the next midnight;
  // 00:60 is no time.
  EXPECT_EQ(Seconds(0, 10170, 240000), 86400);
  EXPECT_EQ(Seconds(0, 10170, 253000), 86400 + 5400);
  // Hours may run past 23 here, but minute 60 (6000) and second 60 (60) are refused.
  Seconds(0, 10170, 6000, &code);
  EXPECT_EQ(code, 3);
  Seconds(0, 10170, 60, &code);
  EXPECT_EQ(code, 3);
  Seconds(0, 300201, 0, &code);
  EXPECT_EQ(code, 3);
  Seconds(0, 10170, -1, &code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(ChartDateTimeToSeconds(0, 10170, 0, nullptr), 1);
  // The 32-bit end of the counts is no end here.
  EXPECT_EQ(Seconds(0, 190138, 31407), 2147483647);
  EXPECT_EQ(Seconds(0, 190138, 31408), int64_t{2147483648});
  // The window holds 36525 days, so its last second is 36525 * 86400 - 1.
  const int64_t last = Seconds(0, 311269, 235959);
  EXPECT_EQ(last, int64_t{3155759999});
  int32_t date = 0, time = 0;
  ASSERT_EQ(ChartSecondsToDateTime(0, &date, &time, last), 0);
  EXPECT_EQ(date, 311269);
  EXPECT_EQ(time, 235959);
  ASSERT_EQ(ChartSecondsToDateTime(0, &date, &time, int64_t{2147483648}), 0);
  EXPECT_EQ(date, 190138);
  EXPECT_EQ(time, 31408);
  // A second later is 1 January 2070, which the packed date would tell as
  // 1970's.
  EXPECT_EQ(ChartSecondsToDateTime(0, &date, &time, last + 1), 3);
  // The window is judged on the zone's clock: an hour east it is already 2070. Likewise, 3599
  // seconds an hour west is -1, before the start.
  EXPECT_EQ(ChartSecondsToDateTime(3600, &date, &time, last), 3);
  EXPECT_EQ(ChartSecondsToDateTime(0, &date, &time, -1), 4);
  EXPECT_EQ(ChartSecondsToDateTime(-3600, &date, &time, 3599), 4);
  EXPECT_EQ(ChartSecondsToDateTime(0, nullptr, &time, 0), 1);
  // Adding the zone to these counts would overflow 64 bits, yet the answer must still name the
  // right side of the window.
  EXPECT_EQ(ChartSecondsToDateTime(std::numeric_limits<int32_t>::max(), &date, &time,
                                   std::numeric_limits<int64_t>::max()),
            3);
  EXPECT_EQ(ChartSecondsToDateTime(std::numeric_limits<int32_t>::min(), &date, &time,
                                   std::numeric_limits<int64_t>::min()),
            4);
}

// Uses ASSERT throughout, so the first disagreement ends the sweep instead of repeating over some
// half a million combinations.
TEST(ChartCalendar, EveryDayOfTheWindowAgreesWithGlibc) {
  // From 12 hours west to 14 hours east, so the local date can differ from the UTC date on either
  // side.
  const int32_t zones[] = {0, -43200, -18000, 3600, 50400};
  const int32_t clocks[][3] = {{0, 0, 0}, {12, 34, 56}, {23, 59, 59}};
  int32_t days = 0;
  for (int64_t day = 0;; ++day) {
    const time_t midnight = static_cast<time_t>(day * 86400);
    tm civil{};
    ASSERT_NE(gmtime_r(&midnight, &civil), nullptr);
    if (civil.tm_year + 1900 > 2069) break;
    ++days;
    // tm_mon counts from 0 and tm_year from 1900, so 2005 is 105 and packs as 5.
    const int32_t date = Packed(civil.tm_mday, civil.tm_mon + 1, civil.tm_year % 100);
    for (const auto& c : clocks) {
      tm local = civil;
      local.tm_hour = c[0];
      local.tm_min = c[1];
      local.tm_sec = c[2];
      // timegm reads the fields as UTC, whatever zone the machine is set to; mktime would not. It
      // may rewrite its argument, so it gets a copy and civil stays intact for the checks at the
      // end of the loop.
      const int64_t utc = timegm(&local);
      const int32_t time = Packed(c[0], c[1], c[2]);
      for (int32_t zone : zones) {
        int64_t seconds = -1;
        const int32_t code = ChartDateTimeToSeconds(zone, date, time, &seconds);
        // The packed values are a clock reading in the zone, so on 1 January 1970 the zones east
        // of Greenwich can fall before second 0 and must be refused.
        const int64_t expected = utc - zone;
        if (expected < 0) {
          ASSERT_EQ(code, 3) << date << " " << time << " zone " << zone;
          continue;
        }
        ASSERT_EQ(code, 0) << date << " " << time << " zone " << zone;
        ASSERT_EQ(seconds, expected) << date << " " << time << " zone " << zone;
        // And back, on the same clock.
        int32_t d = 0, t = 0;
        ASSERT_EQ(ChartSecondsToDateTime(zone, &d, &t, seconds), 0);
        ASSERT_EQ(d, date);
        ASSERT_EQ(t, time);
      }
      // Seconds to a clock of each zone, against gmtime_r of the shifted
      // count.
      for (int32_t zone : zones) {
        int32_t d = 0, t = 0;
        const int32_t code = ChartSecondsToDateTime(zone, &d, &t, utc);
        // gmtime_r of the shifted count reads as the zone's clock. 31 December 2069 12:34:56 UTC
        // is 02:34:56 on 1 January 2070 at 14 hours east, so code 3 is expected.
        const time_t clock = static_cast<time_t>(utc + zone);
        if (clock < 0) {
          ASSERT_EQ(code, 4) << utc << " zone " << zone;
          continue;
        }
        tm there{};
        ASSERT_NE(gmtime_r(&clock, &there), nullptr);
        if (there.tm_year + 1900 > 2069) {
          ASSERT_EQ(code, 3) << utc << " zone " << zone;
          continue;
        }
        ASSERT_EQ(code, 0) << utc << " zone " << zone;
        ASSERT_EQ(d, Packed(there.tm_mday, there.tm_mon + 1, there.tm_year % 100));
        ASSERT_EQ(t, Packed(there.tm_hour, there.tm_min, there.tm_sec));
      }
    }
    // The calendar record of the day, as gmtime_r has it.
    TmTime t;
    // 45296 is 12 * 3600 + 34 * 60 + 56, the 12:34:56 expected below.
    ASSERT_EQ(ChartSecondsToCalendar(day * 86400 + 45296, &t), 0);
    ASSERT_EQ(t.year, civil.tm_year);
    ASSERT_EQ(t.month, civil.tm_mon);
    ASSERT_EQ(t.day, civil.tm_mday);
    ASSERT_EQ(t.yearDay, civil.tm_yday);
    ASSERT_EQ(t.hour, 12);
    ASSERT_EQ(t.minute, 34);
    ASSERT_EQ(t.second, 56);
    ASSERT_EQ(t.daylight, 0);
  }
  // Shows that the sweep did not stop early: 100 * 365 days plus the 25 leap days of 1972 to 2068.
  EXPECT_EQ(days, 36525);
}

TEST(ChartCalendar, CalendarRecordsAndTheirSeconds) {
  EXPECT_TRUE(ChartIsLeapYear(2000));
  EXPECT_FALSE(ChartIsLeapYear(1900));
  EXPECT_FALSE(ChartIsLeapYear(2100));
  EXPECT_TRUE(ChartIsLeapYear(2024));
  EXPECT_FALSE(ChartIsLeapYear(2023));
  TmTime t;
  EXPECT_EQ(ChartSecondsToCalendar(0, nullptr), 1);
  EXPECT_EQ(ChartSecondsToCalendar(-1, &t), 4);
  EXPECT_EQ(ChartSecondsToCalendar(kLastCalendarSeconds + 1, &t), 3);
  ASSERT_EQ(ChartSecondsToCalendar(kLastCalendarSeconds, &t), 0);
  // The calendar record reaches far past the packed window, to the end of 9999. That is a common
  // year and yearDay counts from 0, hence 364.
  EXPECT_EQ(t.year + 1900, 9999);
  EXPECT_EQ(t.yearDay, 364);
  EXPECT_EQ(ChartDaysToCalendar(0, nullptr), 1);
  // 2000 is a leap year, 2100 is not.
  ASSERT_EQ(ChartYearDayToMonthDay(100, 59, &t), 0);
  // Days and months count from 0. January and 28 days of February take up days 0 to 58, so day 59
  // is 29 February in a leap year and 1 March in a common one.
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 29);
  ASSERT_EQ(ChartYearDayToMonthDay(200, 59, &t), 0);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.year, 200);
  EXPECT_EQ(t.yearDay, 59);

  // Compare: the first field that differs, year first.
  TmTime a, b;
  a.year = b.year = 100;
  a.month = 5;
  b.month = 3;
  a.second = 0;
  b.second = 59;
  // The result is the difference in the deciding field: months 5 - 3 = 2, although the seconds
  // differ by 59 the other way.
  EXPECT_EQ(ChartCompareCalendar(a, b), 2);
  EXPECT_EQ(ChartCompareCalendar(b, a), -2);
  b.month = 5;
  EXPECT_EQ(ChartCompareCalendar(a, b), -59);
  b.second = 0;
  b.weekday = 3;
  b.yearDay = 7;
  // The weekday and the day of the year take no part in the comparison.
  EXPECT_EQ(ChartCompareCalendar(a, b), 0);
  a.year = std::numeric_limits<int32_t>::max();
  b.year = std::numeric_limits<int32_t>::min();
  // The difference of these years does not fit in 32 bits, so only the sign is checked; a plain
  // subtraction would overflow.
  EXPECT_GT(ChartCompareCalendar(a, b), 0);
  EXPECT_LT(ChartCompareCalendar(b, a), 0);

  // Only a calendar time that comes back unchanged has seconds.
  TmTime target;
  // 19 January 2038 03:14:07, the same moment as 190138, 31407 above.
  target.year = 138;
  target.month = 0;
  target.day = 19;
  target.hour = 3;
  target.minute = 14;
  target.second = 7;
  int64_t seconds = 0;
  ASSERT_EQ(ChartFindSeconds(&seconds, &target), 0);
  EXPECT_EQ(seconds, 2147483647);
  EXPECT_EQ(ChartFindSeconds(nullptr, &target), 1);
  EXPECT_EQ(ChartFindSeconds(&seconds, nullptr), 1);
  struct tBad {
    const char* what;
    // A pointer to member lets one loop spoil a different field in each row.
    int32_t TmTime::*field;
    int32_t value;
  } const bad[] = {
      {"31 February", &TmTime::day, 31},    {"day 0", &TmTime::day, 0},
      {"month 12", &TmTime::month, 12},     {"month -1", &TmTime::month, -1},
      {"hour 24", &TmTime::hour, 24},       {"minute 60", &TmTime::minute, 60},
      {"second 60", &TmTime::second, 60},   {"1969", &TmTime::year, 69},
      {"year 10000", &TmTime::year, 8100},  {"a huge day", &TmTime::day, 2147483647},
  };
  for (const tBad& c : bad) {
    TmTime t2 = target;
    // February makes day 31 impossible, while 19 February 2038 is itself valid, so the spoiled
    // field alone causes the refusal. The month rows overwrite this value.
    t2.month = 1;
    t2.*c.field = c.value;
    EXPECT_EQ(ChartFindSeconds(&seconds, &t2), 3) << c.what;
  }
}

TEST(ChartCalendar, DayArithmetic) {
  int32_t days = 99;
  // One second apart.
  EXPECT_EQ(ChartDaysBetween(0, 10100, 1, 10100, 0, &days), kChartOk);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(ChartDaysBetween(0, 10100, 0, 10100, 1, &days), kChartOk);
  EXPECT_EQ(days, 0);
  EXPECT_EQ(ChartDaysBetween(3600, 20300, 120000, 10300, 120000, &days), kChartOk);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(ChartDaysBetween(0, 10300, 0, 10200, 0, &days), kChartOk);
  EXPECT_EQ(days, 29);  // February 2000
  EXPECT_EQ(ChartDaysBetween(0, 300200, 0, 10200, 0, &days), kTideBadDateTime);
  EXPECT_EQ(ChartDaysBetween(0, 10200, 0, 10200, 6000, &days), kTideBadDateTime);
  EXPECT_EQ(ChartDaysBetween(0, 10200, 0, 10200, 0, nullptr), kTideBadDateTime);

  // Shifting keeps the time of day and moves the date, across a month and
  // a year and back.
  int32_t date = 10300, time = 123456;
  // A positive count goes back in time and a negative one forward: 1 March 2000 less 1 day is 29
  // February, 60 more days back is 31 December 1999, and -61 returns to 1 March.
  ASSERT_EQ(ChartShiftDays(0, &date, &time, 1), kChartOk);
  EXPECT_EQ(date, 290200);
  EXPECT_EQ(time, 123456);
  ASSERT_EQ(ChartShiftDays(0, &date, &time, 60), kChartOk);
  EXPECT_EQ(date, 311299);
  EXPECT_EQ(time, 123456);
  ASSERT_EQ(ChartShiftDays(-18000, &date, &time, -61), kChartOk);
  EXPECT_EQ(date, 10300);
  EXPECT_EQ(time, 123456);
  // A time past midnight comes back as the next day's clock.
  date = 10300;
  time = 250000;
  ASSERT_EQ(ChartShiftDays(0, &date, &time, 0), kChartOk);
  EXPECT_EQ(date, 20300);
  EXPECT_EQ(time, 10000);
  // Past the window, or before 1970: nothing moves.
  date = 311269;
  time = 0;
  EXPECT_EQ(ChartShiftDays(0, &date, &time, -1), kTideBadDateTime);
  date = 10170;
  EXPECT_EQ(ChartShiftDays(0, &date, &time, 1), kTideBadDateTime);
  EXPECT_EQ(date, 10170);
  EXPECT_EQ(ChartShiftDays(0, nullptr, &time, 1), kTideBadDateTime);
}

TEST(ChartCalendar, ParsesSignedDecimals) {
  struct tCase {
    const char* text;
    int32_t value;
  } const cases[] = {
      {"7", 7},     {"-7", -7},   {"-+7", -7},  {"+7", 7},      {"7a", 0},  {"", 0},
      {"-", 0},     {"+-7", 0},   {"--7", 0},   {" 7", 0},      {"007", 7}, {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},     {"4294967297", 1},
  };
  // One minus and then one plus may lead, in that order only; any other character that is not a
  // digit makes the whole result 0, which looks the same as a parsed zero. Large values wrap at 32
  // bits: 4294967297 is 2^32 + 1 and gives 1.
  for (const tCase& c : cases) EXPECT_EQ(ChartParseDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(ChartParseDecimal(nullptr), 0);
}

TEST(ChartCalendar, ConversionsShareNoMonthTable) {
  // One thread converts the leap days of leap years while the other
  // converts the first of March of common years: with one shared February
  // each would now and then see the other's.
  auto leapDays = [] {
    // The loops only count mistakes; the expectations run on the test's own thread after the join.
    int32_t wrong = 0;
    for (int32_t i = 0; i < 20000; ++i) {
      // By the window, 00 to 68 are 2000 to 2068 and 72 to 96 are 1972 to 1996, leap years all.
      const int32_t yy = (i % 25) * 4;  // 2000, 2004, ... 2096 -> yy 00 .. 96
      int32_t date = 0, time = 0;
      const int64_t s = Seconds(0, Packed(29, 2, yy % 100), 0);
      if (s < 0 || ChartSecondsToDateTime(0, &date, &time, s) != 0 ||
          date != Packed(29, 2, yy % 100)) {
        ++wrong;
      }
    }
    return wrong;
  };
  auto firstsOfMarch = [] {
    int32_t wrong = 0;
    for (int32_t i = 0; i < 20000; ++i) {
      // Runs from 01 to 65, so each year is a common one after 2000.
      const int32_t yy = 1 + (i % 17) * 4;  // 2001, 2005, ...
      int32_t date = 0, time = 0;
      const int64_t s = Seconds(0, Packed(1, 3, yy), 0);
      if (s < 0 || ChartSecondsToDateTime(0, &date, &time, s) != 0 || date != Packed(1, 3, yy)) {
        ++wrong;
      }
    }
    return wrong;
  };
  // Starts at -1, so a count that was never stored fails the test.
  int32_t wrongLeap = -1;
  std::thread other([&] { wrongLeap = leapDays(); });
  const int32_t wrongMarch = firstsOfMarch();
  // The join must come before wrongLeap is read, since the other thread writes it.
  other.join();
  EXPECT_EQ(wrongLeap, 0);
  EXPECT_EQ(wrongMarch, 0);
}

}  // namespace
}  // namespace chart_calendar_test
}  // namespace tides::chart
