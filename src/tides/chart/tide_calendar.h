#pragma once
// The chart tide code's calendar: packed decimal dates and times, their
// checks, and conversions between a packed date and time of a clock and
// kernel seconds.
//
// Packed date: day x 10000 + month x 100 + yy (DDMMYY), yy 70 .. 99 the
// years 1970 .. 1999 and 00 .. 69 the years 2000 .. 2069. Packed time:
// hours x 10000 + minutes x 100 + seconds (HHMMSS), each part carrying the
// sign; as offsets and times counted from a neighbouring midnight they may
// be negative or 24 hours and more.
//
// Kernel seconds: seconds since 1970-01-01 00:00:00 of a clock, 64-bit.
// Every packed date of the window converts (to 31-12-69 23:59:59); past
// 2038-01-19 03:14:07 the counts simply go on beyond 2147483647. A clock
// reading = kernel seconds + the zone offset of the record at hand.
//
// Results: 0 for success, else a small code (1 a missing argument, 3 a
// date or time that has no kernel seconds or seconds past the calendar's
// end, 4 negative seconds), which the tide code turns into
// kTideBadDateTime; the day arithmetic answers ChartStatus words itself.
//
// Nothing here keeps state: each conversion has its own month lengths.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"

namespace tides::chart {

// The kernel's calendar record: nine int32 fields in this order.
struct TmTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;      // of the month, 1 .. 31
  int32_t month = 0;    // 0 .. 11
  int32_t year = 0;     // since 1900
  int32_t weekday = 0;  // never filled
  int32_t yearDay = 0;  // 0 = 1 January
  int32_t daylight = 0;
};

// A packed date and time.
struct ChartDateTime {
  int32_t date = 0;
  int32_t time = 0;
};

inline constexpr int32_t kCalendarMissing = 1;
inline constexpr int32_t kCalendarNotRepresentable = 3;
inline constexpr int32_t kCalendarNegative = 4;

// The largest packed time of either sign (9999:59:59).
inline constexpr int32_t kMostHhmmss = 99995959;
// Kernel seconds of 9999-12-31 23:59:59, where the calendar ends.
inline constexpr int64_t kLastCalendarSeconds = 253402300799;

// The parts of a packed value taken as unsigned: value / 10000 (day,
// hours), (value mod 10000) / 100 (month, minutes), value mod 100 (yy,
// seconds). 1 without out.
int32_t ChartPackedHigh(uint32_t value, int32_t* out);
int32_t ChartPackedMiddle(uint32_t value, int32_t* out);
int32_t ChartPackedLow(uint32_t value, int32_t* out);

// The date or the time of a pair; 1 without out.
int32_t ChartPairDate(int32_t date, int32_t time, int32_t* out);
int32_t ChartPairTime(int32_t date, int32_t time, int32_t* out);
// Stores both when the time and the date pass their checks (0); else 1 and
// the pair is left as it was.
int32_t ChartSetDateTimePair(ChartDateTime* pair, int32_t date, int32_t time);

// 0 valid, 1 invalid. A date is invalid from 311300 on (negative values
// count as large); February has 29 days when yy mod 4 = 0.
int32_t ChartCheckDate(int32_t date);
// Taken as unsigned: invalid above 235959, or with seconds or minutes of 60
// or more.
int32_t ChartCheckTime(int32_t time);

// The Gregorian rule.
bool ChartIsLeapYear(int32_t year);

// Year, month, day and day of year of a count of days since 1970-01-01 (0
// or more); 1 without the record. Days past the calendar's end give 3.
int32_t ChartDaysToCalendar(int64_t days, TmTime* out);
// Month and day of a day of year (0-based) of a year since 1900; the day of
// year and the year are stored too. A day past the year's end stays in
// December.
int32_t ChartYearDayToMonthDay(int32_t year, int32_t yearDay, TmTime* out);
// The calendar of kernel seconds: 0; 1 without the record; 4 negative; 3
// past the calendar's end.
int32_t ChartSecondsToCalendar(int64_t seconds, TmTime* out);
// 0 when year, month, day, hour, minute and second agree, else a's field
// minus b's of the first that differs (held to the int32 range).
int32_t ChartCompareCalendar(const TmTime& a, const TmTime& b);
// The kernel seconds whose calendar is the target's: 0; 1 without an
// argument; 3 when no seconds from 0 to the calendar's end have it (a field
// out of its range, a day the month has not, a moment before 1970).
int32_t ChartFindSeconds(int64_t* out, const TmTime* target);

// The kernel seconds of a packed date and time of a clock in a zone (clock
// - zone). The time's hours are added after the date's midnight is found,
// so 240000 is the next midnight, while minutes or seconds of 60 or more
// fail (3). 1 without out; 3 for a date that does not exist or a negative
// result.
int32_t ChartDateTimeToSeconds(int32_t zone, int32_t date, int32_t time, int64_t* out);
// The packed date and time of kernel seconds on a clock of the zone: 0; 1
// without an out; 4 when seconds + zone is negative; 3 past 31-12-69
// 23:59:59 (a date the packed form cannot tell from 1970's).
int32_t ChartSecondsToDateTime(int32_t zone, int32_t* date, int32_t* time, int64_t seconds);

// Seconds of a packed time, each part's sign kept (-13000 gives -5400); 0
// outside -99995959 .. 99995959. The checked form says whether the value
// was in range (a real 0 and a refused value look alike otherwise).
int32_t HhmmssToSeconds(int32_t hhmmss);
bool HhmmssToSecondsChecked(int32_t hhmmss, int32_t* seconds);
// The packed sum of two packed times; 0 when either or the sum lies outside
// -99995959 .. 99995959. The checked form says whether all three did.
int32_t AddHhmmss(int32_t a, int32_t b);
bool AddHhmmssChecked(int32_t a, int32_t b, int32_t* sum);

// Whole days from pair 2 to pair 1, both clocks of the zone, rounded up
// (one second is one day, -86399 seconds 0). kTideBadDateTime when either
// does not convert or days is missing.
ChartStatus ChartDaysBetween(int32_t zone, int32_t date1, int32_t time1, int32_t date2,
                             int32_t time2, int32_t* days);
// Moves the pair n days earlier (later for a negative n) in place, keeping
// the time of day. kTideBadDateTime, and the pair unchanged, when it does
// not convert either way.
ChartStatus ChartShiftDays(int32_t zone, int32_t* date, int32_t* time, int32_t n);

// One optional "-", then one optional "+", then decimal digits to the
// text's end; 0 when anything else follows the digits or for no text.
// Digits beyond the int32 range wrap as 32-bit arithmetic does.
int32_t ChartParseDecimal(const char* text);

}  // namespace tides::chart
