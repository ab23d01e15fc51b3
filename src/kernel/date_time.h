#pragma once
// Calendar time: a count of seconds since 2000-01-01 00:00 and its
// broken-down form tDateTime, daylight-saving rules, holidays and Easter, and
// the date and time texts of the user's formats.
//
// The calendar has no century rule: every year divisible by 4 is a leap year.
// That agrees with the Gregorian calendar from 2000 up to 2099. Years are
// counted in cycles of four (1461 days) whose first year is the leap year;
// 2000-01-01 (day 0) is a Saturday.
//
// Second counts are 32-bit, so they reach 2068-01-19 03:14:07. Day counts
// (ToDays, DaysFromDate) have no such limit. Arithmetic that crosses the
// 32-bit range wraps as unsigned 32-bit values would.

#include <cstdint>

#include "kernel/stream.h"
#include "kernel/string.h"

namespace kernel {

inline constexpr int32_t kSecondsPerDay = 86400;
inline constexpr int32_t kDaysPerCycle = 1461;  // four years, the first a leap year

// Weekday numbers.
enum : int32_t {
  kSunday = 0,
  kMonday,
  kTuesday,
  kWednesday,
  kThursday,
  kFriday,
  kSaturday,
};

struct tDateTime {
  int16_t seconds = 0;  // 0 .. 59
  int16_t minutes = 0;  // 0 .. 59
  int16_t hours = 0;    // 0 .. 23
  int16_t day = 1;      // 1 .. 31
  int16_t month = 1;    // 1 .. 12
  int16_t year = 2000;  // 2000 or later
  // 1 after construction and FromSeconds; FormatDate keeps the numeric
  // choice it was given here.
  uint8_t numericDate = 1;

  tDateTime() = default;
  explicit tDateTime(int32_t secondsSince2000) { FromSeconds(secondsSince2000); }

  // Sets the flag to 1 and the fields from the count (see SetSeconds).
  void FromSeconds(int32_t secondsSince2000);
  // The fields from a count of seconds since 2000-01-01; a negative count is
  // taken as 0.
  void SetSeconds(int32_t secondsSince2000);
  // Seconds since 2000-01-01 00:00 of the fields.
  int32_t ToSeconds() const;
  // Days since 2000-01-01 of the date (time of day ignored).
  int32_t ToDays() const;

  // Stream form: the six fields as int16 in field order.
  void WriteTo(tStream& stream) const;
  void ReadFrom(tStream& stream);
};

// Days since 2000-01-01 of a date. Years before 2000 count backwards on the
// same four-year cycle (negative results). A month outside 1 .. 12 is taken
// as the nearest of the two.
int32_t DaysFromDate(int32_t year, int32_t month, int32_t day);
// True for the years of the calendar's leap years (divisible by 4).
bool IsLeapYear(int32_t year);
// Days in a month of a year (month outside 1 .. 12: the nearest of the two).
int32_t DaysInMonth(int32_t month, int32_t year);
// Weekday of a second count: (seconds / 86400 + 6) mod 7.
int32_t Weekday(int32_t secondsSince2000);
// Weekday of a day count.
int32_t WeekdayOfDay(int32_t daysSince2000);

// --- Daylight saving ----------------------------------------------------------

// How a rule names the day of a change.
enum : int32_t {
  kRuleFirst = 0,   // first given weekday on or after the given day
  kRuleSecond = 1,  // second such weekday
  kRuleThird = 2,
  kRuleFourth = 3,
  kRuleDay = 4,   // the given day itself (also every kind above kRuleLast)
  kRuleLast = 5,  // last given weekday from the given day to the month's end
};

struct tDstRule {
  int32_t startKind = 0;
  int32_t startWeekday = 0;
  int16_t startDay = 1;
  int16_t startMonth = 1;
  int32_t endKind = 0;
  int32_t endWeekday = 0;
  int16_t endDay = 1;
  int16_t endMonth = 1;
  int16_t hour = 0;  // local standard time of both changes

  bool operator==(const tDstRule&) const = default;

  // Stream form: the fields in order (int32, int32, int16, int16, int32,
  // int32, int16, int16, int16: 26 bytes).
  void WriteTo(tStream& stream) const;
  void ReadFrom(tStream& stream);
};

// A daylight-saving region of the time set-up: its rule and its name (8-bit
// text).
struct tDstRegion {
  tDstRule rule;
  const char* name;
};
inline constexpr int kDstRegionCount = 25;
extern const tDstRegion kDstRegions[kDstRegionCount];

// Seconds of a rule's change in a year: the day the rule names, at hour:00.
// A weekday outside 0 .. 6 names no weekday; the given day itself is taken.
int32_t TransitionSeconds(int32_t kind, int32_t weekday, int32_t month, int32_t year, int32_t hour,
                          int32_t day);
// 3600 while daylight-saving time applies at the local standard time given,
// else 0. A rule whose start falls after its end (southern regions) applies
// from the start to the end of the year and from the year's start to the end.
int32_t DstOffset(const tDateTime& localStandardTime, const tDstRule& rule);

// --- Holidays and Easter --------------------------------------------------------

enum : int32_t {
  kHolidayFixed = 6,   // the given day of the given month
  kHolidayEaster = 7,  // Easter Sunday
};

struct tHolidayRule {
  int32_t kind;  // as tDstRule's kinds, or kHolidayFixed, kHolidayEaster
  int32_t weekday;
  int16_t day;
  int16_t month;
  uint8_t isPublic;
  const char* name;
};
inline constexpr int kHolidayCount = 19;
extern const tHolidayRule kHolidays[kHolidayCount];

// Western Easter Sunday of a year; years outside 1998 .. 2102 are taken as
// the nearest of the two.
inline constexpr int32_t kFirstEasterYear = 1998;
inline constexpr int32_t kLastEasterYear = 2102;
void EasterDate(int32_t year, int32_t* month, int32_t* day);

// Name and date (00:00) of a holiday row in a year; false for a row outside
// the table (name and seconds untouched).
bool HolidayDate(int32_t row, int32_t year, tString& name, int32_t& seconds);

// --- Texts ---------------------------------------------------------------------------

inline constexpr int kLanguageCount = 11;

// The full name of a month (1 .. 12) in a UI language (0 .. 10, the order of
// the UI text tables). A language outside the table gives the English name,
// a month outside 1 .. 12 an empty text.
tString MonthName(int32_t language, int32_t month);

// Date types.
enum : int32_t {
  kDateMonthDayYear = 0,
  kDateDayMonthYear = 1,
  kDateYearMonthDay = 2,
};

// The date as text. Numeric: month and day without leading zeros and the
// year's last two digits, joined by "/" ("6/9/05"). Otherwise with the
// month's name: "June 9, 2005", "9 June 2005", "2005 June 9". An unknown type
// gives an empty text. Stores numeric in the time's flag.
void FormatDate(tDateTime& time, tString& out, int32_t language, int32_t type, bool numeric);

// Time modes.
enum : int32_t {
  kTime24Hour = 0,
  kTime12Hour = 1,
  kTimeElapsed = 2,  // whole hours since 2000-01-01 on 365-day years, capped at 99
};

// The time as text: hours (two units padded in front with hourFill when it
// is not 0, else as many digits as they need), ":" and two-digit minutes,
// with seconds ":" and two-digit seconds; the 12-hour mode adds " AM" or
// " PM". In the elapsed mode a value beyond 99 hours shows as 99:99:99.
void FormatTime(const tDateTime& time, tString& out, int32_t mode, char hourFill, bool withSeconds);

// Reads "hh:mm:ss" (units 0-1, 3-4, 6-7); in the 12-hour mode hours 1 .. 12
// and unit 9 "P" for the afternoon ("hh:mm:ss PM"; without unit 9 the time
// is taken as morning). On success the date becomes 2000-01-01 and the
// result is true. On failure the result is false; the time fields already
// read keep the values read.
bool ParseTimeText(tDateTime& out, const tString& text, int32_t mode);

// --- Temperatures ----------------------------------------------------------------

inline double CelsiusToFahrenheit(double celsius) {
  return celsius * 1.8 + 32.0;
}
inline double FahrenheitToCelsius(double fahrenheit) {
  return (fahrenheit - 32.0) * 0.5555555555555556;
}

}  // namespace kernel
