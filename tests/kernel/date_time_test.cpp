/*
 * Compares the kernel's calendar, daylight saving, holiday, month name, date and time text and
 * temperature functions with tables and hand-worked values. The long sweeps take their expected
 * values from RefDays and RefSeconds, which look up a first-of-month table and add days and hours,
 * so a leap-year mistake in the kernel isn't repeated in the expectation. MakeTime builds inputs
 * from fields, and HasFields compares the six date and time fields. Seconds are signed 32-bit
 * counts from 2000-01-01, so the sweeps over seconds stop in 2067 or on 2068-01-19.
 */
#include "kernel/date_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/date_time_reference.h"
#include "kernel/text_helpers.h"

using namespace kernel;

namespace {

constexpr int kReferenceMonths = 1200;
// The last day whose midnight still fits a 32-bit second count (2068-01-19).
constexpr int32_t kLastSecondsDay = 0x7FFFFFFF / kSecondsPerDay;

// Days from 2000-01-01, taken from the reference table only.
int32_t RefDays(int year, int month, int day) {
  // March 2001 is entry 1 * 12 + 3 - 1 = 14. Neither year nor month is checked, so the year must
  // lie in 2000 to 2099.
  return kFirstOfMonthDays[(year - 2000) * 12 + month - 1] + day - 1;
}
int32_t RefSeconds(int year, int month, int day, int hour = 0) {
  return RefDays(year, month, day) * kSecondsPerDay + hour * 3600;
}
int32_t RefMonthLength(int index) {
  // December 2099 has no following entry, so the day count of 2100-01-01 closes the last month.
  int32_t next = index + 1 < kReferenceMonths ? kFirstOfMonthDays[index + 1] : kDaysTo2100;
  return next - kFirstOfMonthDays[index];
}

tDateTime MakeTime(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  tDateTime t;
  t.year = static_cast<int16_t>(year);
  t.month = static_cast<int16_t>(month);
  t.day = static_cast<int16_t>(day);
  t.hours = static_cast<int16_t>(hours);
  t.minutes = static_cast<int16_t>(minutes);
  t.seconds = static_cast<int16_t>(seconds);
  return t;
}

::testing::AssertionResult HasFields(const tDateTime& t, int year, int month, int day, int hours,
                                     int minutes, int seconds) {
  // numericDate isn't compared; tests that depend on it check it themselves.
  if (t.year == year && t.month == month && t.day == day && t.hours == hours &&
      t.minutes == minutes && t.seconds == seconds) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << t.year << "-" << t.month << "-" << t.day << " " << t.hours << ":" << t.minutes << ":"
         << t.seconds << ", expected " << year << "-" << month << "-" << day << " " << hours << ":"
         << minutes << ":" << seconds;
}

// ---------------------------------------------------------------------------
// Calendar against the reference

TEST(Calendar, DayCountsAndWeekdaysOfEveryMonthFrom2000To2099) {
  for (int i = 0; i < kReferenceMonths; ++i) {
    int year = 2000 + i / 12;
    int month = i % 12 + 1;
    SCOPED_TRACE(::testing::Message() << year << "-" << month);
    int32_t days = DaysFromDate(year, month, 1);
    EXPECT_EQ(days, kFirstOfMonthDays[i]);
    EXPECT_EQ(DaysInMonth(month, year), RefMonthLength(i));
    // The weekday table has a row per year and a digit character per month; subtracting '0' turns
    // the digit into its number.
    int expectedWeekday = kFirstOfMonthWeekdays[i / 12][i % 12] - '0';
    EXPECT_EQ(WeekdayOfDay(days), expectedWeekday);
    EXPECT_EQ(MakeTime(year, month, 1).ToDays(), kFirstOfMonthDays[i]);
    // Day counts from 2068-01-20 on would overflow 32 bits when multiplied by 86400. Adding 86399
    // takes the last second of the day, which must still give the same weekday.
    if (kFirstOfMonthDays[i] <= kLastSecondsDay) {
      EXPECT_EQ(Weekday(kFirstOfMonthDays[i] * kSecondsPerDay + 86399), expectedWeekday);
    }
  }
}

TEST(Calendar, EveryDayInTheSecondRangeConvertsBothWays) {
  // Each day from 2000-01-01 to 2068-01-19 at a time of day that differs from
  // day to day.
  int checked = 0;
  for (int i = 0; i < kReferenceMonths && kFirstOfMonthDays[i] <= kLastSecondsDay; ++i) {
    int year = 2000 + i / 12;
    int month = i % 12 + 1;
    for (int day = 1; day <= RefMonthLength(i); ++day) {
      int32_t days = kFirstOfMonthDays[i] + day - 1;
      // Stops January 2068 after the 19th, the last day with a representable midnight.
      if (days > kLastSecondsDay) break;
      // Day 1 gives 7919, or 02:11:59, and day 11 gives 87109 % 86400 = 709, or 00:11:49. The
      // product stays below 200 million, well inside 32 bits.
      int32_t timeOfDay = (days * 7919) % kSecondsPerDay;
      // The last day has only 2147483647 - 24855 * 86400 + 1 = 11648 representable seconds,
      // 00:00:00 to 03:14:07; a later time would overflow the sum below.
      if (days == kLastSecondsDay) timeOfDay %= 0x7FFFFFFF - kLastSecondsDay * kSecondsPerDay + 1;
      int32_t s = days * kSecondsPerDay + timeOfDay;
      tDateTime t(s);
      ASSERT_TRUE(
          HasFields(t, year, month, day, timeOfDay / 3600, timeOfDay / 60 % 60, timeOfDay % 60))
          << "seconds " << s;
      ASSERT_EQ(t.ToSeconds(), s);
      ++checked;
    }
  }
  // Day 0 counts too, hence the + 1. This fails if the loops end early and leave days untested.
  EXPECT_EQ(checked, kLastSecondsDay + 1);
}

TEST(Calendar, ReferenceDateTimes) {
  for (const tDateCase& c : kDateTimeCases) {
    SCOPED_TRACE(c.secondsSince2000);
    tDateTime t = MakeTime(c.year, c.month, c.day, c.hours, c.minutes, c.seconds);
    EXPECT_EQ(t.ToSeconds(), c.secondsSince2000);
    tDateTime back;
    back.SetSeconds(c.secondsSince2000);
    EXPECT_TRUE(HasFields(back, c.year, c.month, c.day, c.hours, c.minutes, c.seconds));
  }
}

// The day counts are worked by hand: January and February 2000 make 31 + 29 = 60 days, and 2000 to
// 2003 make 366 + 3 * 365 = 1461. February 29, 2004 lies 31 + 28 = 59 days further on, and noon
// adds 43200 seconds.
TEST(Calendar, KnownCounts) {
  EXPECT_EQ(MakeTime(2000, 1, 1).ToSeconds(), 0);
  EXPECT_EQ(MakeTime(2000, 3, 1).ToSeconds(), 60 * 86400);
  EXPECT_EQ(MakeTime(2001, 1, 1).ToSeconds(), 366 * 86400);
  EXPECT_EQ(MakeTime(2004, 2, 29, 12).ToSeconds(), (1461 + 59) * 86400 + 43200);
  EXPECT_TRUE(HasFields(tDateTime(59 * 86400), 2000, 2, 29, 0, 0, 0));
  EXPECT_TRUE(HasFields(tDateTime(60 * 86400), 2000, 3, 1, 0, 0, 0));
  // Negative seconds are held at the start of 2000 when split into fields, whereas Weekday(-1)
  // below counts back to the Friday before.
  EXPECT_TRUE(HasFields(tDateTime(-5), 2000, 1, 1, 0, 0, 0));
  EXPECT_TRUE(HasFields(tDateTime(0x7FFFFFFF), 2068, 1, 19, 3, 14, 7));
  EXPECT_EQ(Weekday(0), kSaturday);
  EXPECT_EQ(Weekday(86400), kSunday);
  EXPECT_EQ(Weekday(-1), kFriday);
}

// The default constructor and FromSeconds set numericDate to 1, while SetSeconds leaves it alone.
// The flag is cleared before both calls so that a change shows.
TEST(Calendar, ConstructionAndFromSecondsSetTheNumericFlag) {
  tDateTime t;
  EXPECT_TRUE(HasFields(t, 2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(t.numericDate, 1);
  t.numericDate = 0;
  t.FromSeconds(3600);
  EXPECT_EQ(t.numericDate, 1);
  EXPECT_EQ(t.hours, 1);
  t.numericDate = 0;
  t.SetSeconds(0);
  EXPECT_EQ(t.numericDate, 0);
}

// Day 0 is 2000-01-01, so earlier dates are negative. From 1996-03-01, 306 days remain in 1996 and
// 1997 to 1999 add 3 * 365 = 1095, which gives -1401.
TEST(Calendar, YearsBefore2000CountBackwardsOnTheSameCycle) {
  EXPECT_EQ(DaysFromDate(1999, 12, 31), -1);
  EXPECT_EQ(DaysFromDate(1999, 1, 1), -365);
  EXPECT_EQ(DaysFromDate(1998, 4, 12), -629);
  EXPECT_EQ(DaysFromDate(1996, 3, 1), -1401);  // 1996 is a leap year
  EXPECT_EQ(WeekdayOfDay(-1), kFriday);
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_FALSE(IsLeapYear(1999));
}

TEST(Calendar, MonthsOutsideTheYearStayInsideTheTables) {
  EXPECT_EQ(DaysInMonth(0, 2001), 31);
  EXPECT_EQ(DaysInMonth(13, 2001), 31);
  EXPECT_EQ(DaysFromDate(2001, 0, 1), DaysFromDate(2001, 1, 1));
  EXPECT_EQ(DaysFromDate(2001, 14, 1), DaysFromDate(2001, 12, 1));
}

// The fields go out from seconds to year, two bytes each with the low byte first: 2005 is 0x07D5,
// written as D5 07. numericDate isn't part of the 12 bytes.
TEST(Calendar, StreamFormIsSixShortsInFieldOrder) {
  tDateTime t = MakeTime(2005, 6, 9, 13, 5, 7);
  tMemoryStream s;
  t.WriteTo(s);
  const uint8_t expected[] = {7, 0, 5, 0, 13, 0, 9, 0, 6, 0, 0xD5, 0x07};
  ASSERT_EQ(s.WritePosition(), 12);
  EXPECT_EQ(std::memcmp(s.Buffer(), expected, sizeof expected), 0);
  tDateTime back;
  back.ReadFrom(s);
  EXPECT_TRUE(HasFields(back, 2005, 6, 9, 13, 5, 7));
}

// ---------------------------------------------------------------------------
// Daylight saving

bool StartsBeforeEnd(const tDstRule& r) {
  // When the start month comes after the end month, summer time runs over New Year, as in the
  // southern half.
  return r.startMonth < r.endMonth;
}

TEST(DaylightSaving, TransitionsOfSomeRegionsFrom2000To2067) {
  for (const tDstReference& ref : kDstReference) {
    const tDstRule& r = kDstRegions[ref.region].rule;
    SCOPED_TRACE(kDstRegions[ref.region].name);
    for (int i = 0; i < 68; ++i) {
      int year = 2000 + i;
      SCOPED_TRACE(year);
      // The day in the rule is where the search for the weekday begins; the day in the reference
      // is where it must arrive in that year.
      EXPECT_EQ(
          TransitionSeconds(r.startKind, r.startWeekday, r.startMonth, year, r.hour, r.startDay),
          RefSeconds(year, r.startMonth, ref.startDay[i], r.hour));
      EXPECT_EQ(TransitionSeconds(r.endKind, r.endWeekday, r.endMonth, year, r.hour, r.endDay),
                RefSeconds(year, r.endMonth, ref.endDay[i], r.hour));
    }
  }
}

TEST(DaylightSaving, OffsetSwitchesExactlyAtTheChanges) {
  for (const tDstReference& ref : kDstReference) {
    const tDstRule& r = kDstRegions[ref.region].rule;
    SCOPED_TRACE(kDstRegions[ref.region].name);
    for (int i = 0; i < 68; ++i) {
      int year = 2000 + i;
      SCOPED_TRACE(year);
      int32_t start = RefSeconds(year, r.startMonth, ref.startDay[i], r.hour);
      int32_t end = RefSeconds(year, r.endMonth, ref.endDay[i], r.hour);
      // Summer time includes the second of its start and excludes the second of its end. For rules
      // that run over New Year, end comes before start within the year, and the same four checks
      // hold.
      EXPECT_EQ(DstOffset(tDateTime(start - 1), r), 0);
      EXPECT_EQ(DstOffset(tDateTime(start), r), 3600);
      EXPECT_EQ(DstOffset(tDateTime(end - 1), r), 3600);
      EXPECT_EQ(DstOffset(tDateTime(end), r), 0);
      // Midsummer of the northern and of the southern half.
      int32_t july = RefSeconds(year, 7, 1, 12);
      int32_t january = RefSeconds(year, 1, 15, 12);
      if (StartsBeforeEnd(r)) {
        EXPECT_EQ(DstOffset(tDateTime(july), r), 3600);
        EXPECT_EQ(DstOffset(tDateTime(january), r), 0);
      } else {
        EXPECT_EQ(DstOffset(tDateTime(july), r), 0);
        EXPECT_EQ(DstOffset(tDateTime(january), r), 3600);
      }
    }
  }
}

TEST(DaylightSaving, KnownDates) {
  // Regions are found by position, so reordering kDstRegions breaks the tests that use rows 0, 5
  // and 24.
  const tDstRule& us = kDstRegions[0].rule;
  EXPECT_EQ(
      TransitionSeconds(us.startKind, us.startWeekday, us.startMonth, 2005, us.hour, us.startDay),
      MakeTime(2005, 4, 3, 2).ToSeconds());
  EXPECT_EQ(TransitionSeconds(us.endKind, us.endWeekday, us.endMonth, 2005, us.hour, us.endDay),
            MakeTime(2005, 10, 30, 2).ToSeconds());
  EXPECT_EQ(DstOffset(MakeTime(2005, 7, 1), us), 3600);
  EXPECT_EQ(DstOffset(MakeTime(2005, 11, 1), us), 0);
  const tDstRule& australia = kDstRegions[5].rule;
  EXPECT_EQ(DstOffset(MakeTime(2005, 1, 10), australia), 3600);
  EXPECT_EQ(DstOffset(MakeTime(2005, 7, 10), australia), 0);
}

TEST(DaylightSaving, RuleKinds) {
  // June 2005: the 1st is a Wednesday, the 30th a Thursday.
  const int32_t june1 = MakeTime(2005, 6, 1, 2).ToSeconds();
  auto day = [&](int d) { return june1 + (d - 1) * kSecondsPerDay; };
  // From June 1 the first Monday is June 6, the second 6 + 7 = 13 and the fourth 6 + 21 = 27. From
  // June 20, itself a Monday, the fourth is 20 + 21 = 41, or July 11. The last Sunday is June 26,
  // so a search from the 27th finds none. Unknown kinds and weekdays also fall back to the given
  // day.
  struct {
    int32_t kind, weekday, day;
    int32_t expected;
  } cases[] = {
      {kRuleFirst, kWednesday, 1, day(1)},  // the day itself counts
      {kRuleFirst, kMonday, 1, day(6)},
      {kRuleSecond, kMonday, 1, day(13)},
      {kRuleFourth, kMonday, 1, day(27)},
      {kRuleFourth, kMonday, 20, day(11 + 30)},  // runs on into July
      {kRuleLast, kThursday, 1, day(30)},
      {kRuleLast, kSunday, 1, day(26)},
      {kRuleLast, kSunday, 27, day(27)},  // no Sunday left: the day itself
      {kRuleLast, kSunday, 31, day(31)},  // beyond the month: the day itself
      {kRuleDay, kMonday, 9, day(9)},
      {6, kMonday, 9, day(9)},
      {99, kMonday, 9, day(9)},
      {kRuleFirst, 9, 9, day(9)},  // no such weekday: no endless search
      {kRuleLast, -1, 9, day(9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "kind " << c.kind << " weekday " << c.weekday << " day " << c.day);
    EXPECT_EQ(TransitionSeconds(c.kind, c.weekday, 6, 2005, 2, c.day), c.expected);
  }
}

TEST(DaylightSaving, RuleStreamForm) {
  const tDstRule& tonga = kDstRegions[24].rule;
  tMemoryStream s;
  tonga.WriteTo(s);
  // Each change takes 12 bytes: kind and weekday in 32 bits, then day and month in 16 bits, low
  // byte first. The 16-bit hour brings the total to 2 * 12 + 2 = 26.
  const uint8_t expected[] = {
      0, 0, 0, 0, 6, 0, 0, 0, 1,  0, 10, 0,  // first Saturday from October 1
      0, 0, 0, 0, 6, 0, 0, 0, 15, 0, 4,  0,  // first Saturday from April 15
      2, 0,                                  // at 02:00
  };
  ASSERT_EQ(s.WritePosition(), 26);
  EXPECT_EQ(std::memcmp(s.Buffer(), expected, sizeof expected), 0);
  tDstRule back;
  back.ReadFrom(s);
  EXPECT_EQ(back, tonga);
}

// ---------------------------------------------------------------------------
// Holidays and Easter

TEST(Easter, EveryYearOfTheTableAndClamping) {
  for (int year = kFirstEasterYear; year <= kLastEasterYear; ++year) {
    int32_t month = 0, day = 0;
    EasterDate(year, &month, &day);
    // The table gives Easter as a day of March that may exceed 31: April 12 is 43, and 43 - 31 =
    // 12.
    int marchDay = kEasterMarchDay[year - kFirstEasterYear];
    EXPECT_EQ(month, marchDay > 31 ? 4 : 3) << year;
    EXPECT_EQ(day, marchDay > 31 ? marchDay - 31 : marchDay) << year;
  }
  // Years outside the table are held at its first or last year. Month and day are packed into one
  // number, so 412 means April 12.
  int32_t month = 0, day = 0;
  EasterDate(1990, &month, &day);
  EXPECT_EQ(month * 100 + day, 412);  // 1998
  EasterDate(2200, &month, &day);
  EXPECT_EQ(month * 100 + day, 409);  // 2102
}

TEST(Holidays, DatesAndNames) {
  // The two Memorial Day cases cover a last Monday on May 30 and one on May 31, the very end of
  // the month. Easter for 1990 is held at 1998, before the reference table begins, so its seconds
  // are written as -629 days instead of through RefSeconds.
  struct {
    int row, year;
    int32_t expected;
    const char* name;
  } cases[] = {
      {9, 2009, RefSeconds(2009, 9, 7), "Labor Day"},
      {16, 2005, RefSeconds(2005, 11, 24), "Thanksgiving Day"},
      {18, 2005, RefSeconds(2005, 3, 27), "Easter Sunday"},
      {18, 1990, -629 * kSecondsPerDay, "Easter Sunday"},  // 1998-04-12
      {17, 2005, RefSeconds(2005, 5, 30), "Memorial Day"},
      {17, 2010, RefSeconds(2010, 5, 31), "Memorial Day"},
      {11, 2006, RefSeconds(2006, 5, 14), "Mothers' Day"},
      {12, 2006, RefSeconds(2006, 5, 20), "Armed Forces Day"},
      {14, 2010, RefSeconds(2010, 1, 18), "Martin Luther King Day"},
      {15, 2010, RefSeconds(2010, 2, 15), "Washington's Birthday"},
      {10, 2010, RefSeconds(2010, 10, 11), "Columbus Day"},
      {4, 2012, RefSeconds(2012, 3, 17), "St. Patrick's Day"},
      {0, 2024, RefSeconds(2024, 1, 1), "New Year's Day"},
      {7, 2030, RefSeconds(2030, 12, 25), "Christmas Day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " year " << c.year);
    tString name;
    int32_t seconds = 0;
    ASSERT_TRUE(HolidayDate(c.row, c.year, name, seconds));
    EXPECT_EQ(seconds, c.expected);
    EXPECT_EQ(Text(name), c.name);
  }
}

TEST(Holidays, RowOutsideTheTableChangesNothing) {
  // The preset values show that a refused row writes to neither output.
  tString name = T("kept");
  int32_t seconds = 42;
  EXPECT_FALSE(HolidayDate(19, 2005, name, seconds));
  EXPECT_FALSE(HolidayDate(-1, 2005, name, seconds));
  EXPECT_EQ(Text(name), "kept");
  EXPECT_EQ(seconds, 42);
}

// ---------------------------------------------------------------------------
// Month names

TEST(MonthNames, EveryLanguageHasTwelveNames) {
  for (int language = 0; language < kLanguageCount; ++language) {
    for (int month = 1; month <= 12; ++month) {
      EXPECT_FALSE(MonthName(language, month).IsEmpty()) << language << " " << month;
    }
  }
}

TEST(MonthNames, SpellingInSeveralLanguages) {
  struct {
    int language, month;
    const char* utf8;
  } cases[] = {
      {0, 1, "January"}, {0, 12, "December"}, {1, 2, "Février"},    {1, 8, "Août"},
      {2, 3, "Maerz"},   {3, 8, "Agosto"},    {4, 6, "Giugno"},     {5, 3, "Marts"},
      {6, 8, "Augusti"}, {8, 2, "Únor"},      {8, 9, "Zárí"},       {8, 10, "Ríjen"},
      {9, 3, "Maart"},   {10, 6, "Kesäkuu"},  {10, 12, "Joulukuu"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonthName(c.language, c.month).ToUtf8(), c.utf8) << c.language << " " << c.month;
  }
}

TEST(MonthNames, CzechEscapesSelectBankZero) {
  tString march = MonthName(8, 3);
  EXPECT_EQ(Text(march), "Brezen");
  // A unit carries a bank number beside its character, so the banks are checked one unit at a
  // time.
  for (int i = 0; i < march.Length(); ++i) EXPECT_EQ(UnitBank(march.At(i)), 0);
}

TEST(MonthNames, RussianIsInBankOne) {
  const char* expected[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                              "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  for (int month = 1; month <= 12; ++month) {
    tString name = MonthName(7, month);
    // The comparison is made on tString values, so FromUtf8 must arrive at the same units as the
    // name table.
    EXPECT_EQ(name, tString::FromUtf8(expected[month - 1])) << month;
    for (int i = 0; i < name.Length(); ++i) EXPECT_EQ(UnitBank(name.At(i)), 1) << month;
  }
}

TEST(MonthNames, OutOfRangeArguments) {
  // A language outside the range gives the English name, but a month outside 1 to 12 gives an
  // empty text.
  EXPECT_EQ(Text(MonthName(11, 5)), "May");
  EXPECT_EQ(Text(MonthName(-1, 5)), "May");
  EXPECT_TRUE(MonthName(0, 0).IsEmpty());
  EXPECT_TRUE(MonthName(0, 13).IsEmpty());
}

// ---------------------------------------------------------------------------
// Date and time texts

TEST(FormatDate, NumericAndTextForms) {
  // Numeric dates pad the two-digit year but not the month or day, so 2005 becomes 05 and June
  // stays 6. The text form writes the year in full. Types 3 and -1 give an empty text.
  struct {
    int language, type;
    bool numeric;
    const char* utf8;
  } cases[] = {
      {0, kDateMonthDayYear, true, "6/9/05"},
      {0, kDateDayMonthYear, true, "9/6/05"},
      {0, kDateYearMonthDay, true, "05/6/9"},
      {0, kDateMonthDayYear, false, "June 9, 2005"},
      {0, kDateDayMonthYear, false, "9 June 2005"},
      {0, kDateYearMonthDay, false, "2005 June 9"},
      {1, kDateDayMonthYear, false, "9 Juin 2005"},
      {7, kDateDayMonthYear, false, "9 Июнь 2005"},
      {0, 3, true, ""},
      {0, -1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    tDateTime t = MakeTime(2005, 6, 9);
    // Set to the opposite of the expected value, so the check after the call proves that
    // FormatDate stored the flag, even for an unknown type.
    t.numericDate = c.numeric ? 0 : 1;
    tString out = T("old");
    FormatDate(t, out, c.language, c.type, c.numeric);
    EXPECT_EQ(out.ToUtf8(), c.utf8);
    EXPECT_EQ(t.numericDate, c.numeric ? 1 : 0);
  }
  tDateTime late = MakeTime(2010, 12, 25);
  tString out;
  FormatDate(late, out, 0, kDateYearMonthDay, true);
  EXPECT_EQ(Text(out), "10/12/25");
}

TEST(FormatTime, Modes) {
  // fill pads a one-digit hour to two places, and 0 means no padding. In 12-hour mode, hour 0 is
  // written as 12 AM and 13 as 1 PM. Elapsed mode counts hours from 2000-01-01: January 5, 03:00
  // is 4 * 24 + 3 = 99, and one hour later the count no longer fits two digits, so 99:99:99 is
  // written.
  struct {
    tDateTime time;
    int mode;
    char fill;
    bool withSeconds;
    const char* text;
  } cases[] = {
      {MakeTime(2005, 6, 9, 0, 5, 7), kTime12Hour, ' ', true, "12:05:07 AM"},
      {MakeTime(2005, 6, 9, 13, 5, 0), kTime12Hour, 0, false, "1:05 PM"},
      {MakeTime(2005, 6, 9, 12, 0, 0), kTime12Hour, 0, false, "12:00 PM"},
      {MakeTime(2005, 6, 9, 11, 59, 59), kTime12Hour, '0', true, "11:59:59 AM"},
      {MakeTime(2005, 6, 9, 9, 5, 3), kTime24Hour, '0', true, "09:05:03"},
      {MakeTime(2005, 6, 9, 9, 5, 3), kTime24Hour, ' ', false, " 9:05"},
      {MakeTime(2005, 6, 9, 9, 5, 3), kTime24Hour, 0, false, "9:05"},
      {MakeTime(2005, 6, 9, 23, 59, 59), kTime24Hour, 0, true, "23:59:59"},
      {MakeTime(2000, 1, 1, 0, 0, 0), kTimeElapsed, 0, true, "0:00:00"},
      {MakeTime(2000, 1, 5, 3, 0, 0), kTimeElapsed, 0, true, "99:00:00"},
      {MakeTime(2000, 1, 5, 4, 0, 0), kTimeElapsed, 0, true, "99:99:99"},
      {MakeTime(2000, 1, 2, 1, 2, 3), kTimeElapsed, '0', true, "25:02:03"},
  };
  for (const auto& c : cases) {
    tString out = T("old");
    FormatTime(c.time, out, c.mode, c.fill, c.withSeconds);
    EXPECT_EQ(Text(out), c.text);
  }
}

TEST(ParseTimeText, AcceptsAndRefuses) {
  // 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13. In 12-hour mode, hours 00 and 13 are
  // refused. The fields expected after a refusal are the numbers as read, since they are stored
  // even then.
  struct {
    const char* text;
    int mode;
    bool ok;
    int hours, minutes, seconds;
  } cases[] = {
      {"12:30:00 AM", kTime12Hour, true, 0, 30, 0},
      {"12:30:00 PM", kTime12Hour, true, 12, 30, 0},
      {"01:15:45 PM", kTime12Hour, true, 13, 15, 45},
      {"11:59:59 AM", kTime12Hour, true, 11, 59, 59},
      {"09:10:11", kTime12Hour, true, 9, 10, 11},  // no marker: morning
      {"00:30:00 AM", kTime12Hour, false, 0, 30, 0},
      {"13:30:00 PM", kTime12Hour, false, 13, 30, 0},
      {"23:59:59", kTime24Hour, true, 23, 59, 59},
      {"00:00:00", kTime24Hour, true, 0, 0, 0},
      {"25:00:00", kTime24Hour, false, 25, 0, 0},
      {"10:60:00", kTime24Hour, false, 10, 60, 0},
      {"10:00:75", kTime24Hour, false, 10, 0, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tDateTime t = MakeTime(2005, 6, 9, 8, 8, 8);
    EXPECT_EQ(ParseTimeText(t, T(c.text), c.mode), c.ok);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    EXPECT_EQ(t.seconds, c.seconds);
    // Success moves the date to 2000-01-01, leaving a plain time of day; a refusal keeps the old
    // date.
    if (c.ok) {
      EXPECT_TRUE(HasFields(t, 2000, 1, 1, c.hours, c.minutes, c.seconds));
    } else {
      EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20050609);
    }
  }
}

TEST(FormatTime, ParsesBackWhatItWrites) {
  for (int mode : {kTime24Hour, kTime12Hour}) {
    // 997 shares no factor with 60, so minutes and seconds keep changing from one step to the
    // next; each mode gets 87 times of day.
    for (int32_t s = 0; s < kSecondsPerDay; s += 997) {
      tDateTime t(s);
      tString text;
      FormatTime(t, text, mode, '0', true);
      tDateTime back = MakeTime(2005, 6, 9);
      ASSERT_TRUE(ParseTimeText(back, text, mode)) << Text(text);
      ASSERT_TRUE(HasFields(back, 2000, 1, 1, t.hours, t.minutes, t.seconds)) << Text(text);
    }
  }
}

// ---------------------------------------------------------------------------
// Temperatures

TEST(Temperature, Conversions) {
  // The scales meet at -40, which checks factor and offset together in both directions.
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100.0), 212.0);
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(-40.0), -40.0);
  EXPECT_DOUBLE_EQ(FahrenheitToCelsius(-40.0), -40.0);
  // 98.6 has no exact binary form, so the result is compared within a tolerance.
  EXPECT_NEAR(FahrenheitToCelsius(98.6), 37.0, 1e-12);
  EXPECT_DOUBLE_EQ(FahrenheitToCelsius(32.0), 0.0);
}

}  // namespace
