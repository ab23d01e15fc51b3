/*
 * Converts packed DDMMYY dates and HHMMSS times to seconds since the start of 1970 and back, and
 * builds range checks, day shifts and clock sums on that. Going in, the digits are split, turned
 * into a day count by arithmetic, and accepted only if the reverse conversion gives the same
 * calendar fields. Coming back, seconds become days, then a year, then a month and day, which are
 * packed again. Two-digit years cover 1970 to 2069 in both directions. No state is kept between
 * calls; results go through out pointers and the return value tells success.
 */
#include "tides/chart/tide_calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/kernel/chart_values.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kDaysPer400Years = 146097;

// Month lengths, 1-based, February for the year given; each call has its
// own copy, so no conversion sees another's February.
struct tMonthLengths {
  int32_t days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  explicit tMonthLengths(bool leap) { days[2] = leap ? 29 : 28; }
};

int32_t YearDays(int32_t year) {
  return ChartIsLeapYear(year) ? 366 : 365;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), month 1 .. 12.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  year -= month <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 .. 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  // Days since 1 March: 1 April gives (153 + 2) / 5 = 31, and 1 January gives (1530 + 2) / 5 =
  // 306.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * kDaysPer400Years + doe - 719468;
}

bool InRange(int32_t hhmmss) {
  return hhmmss >= -kMostHhmmss && hhmmss <= kMostHhmmss;
}

}  // namespace

// The three splitters serve dates and times alike: 235959 gives 23, 59 and 59. This top part is
// not cut to two digits, so callers needing a range must check it.
int32_t ChartPackedHigh(uint32_t value, int32_t* out) {
  if (!out) return kCalendarMissing;
  *out = static_cast<int32_t>(value / 10000);
  return 0;
}

int32_t ChartPackedMiddle(uint32_t value, int32_t* out) {
  if (!out) return kCalendarMissing;
  *out = static_cast<int32_t>(value % 10000 / 100);
  return 0;
}

int32_t ChartPackedLow(uint32_t value, int32_t* out) {
  if (!out) return kCalendarMissing;
  *out = static_cast<int32_t>(value % 10000 % 100);
  return 0;
}

int32_t ChartPairDate(int32_t date, int32_t, int32_t* out) {
  if (!out) return kCalendarMissing;
  *out = date;
  return 0;
}

int32_t ChartPairTime(int32_t, int32_t time, int32_t* out) {
  if (!out) return kCalendarMissing;
  *out = time;
  return 0;
}

int32_t ChartSetDateTimePair(ChartDateTime* pair, int32_t date, int32_t time) {
  // Both values are checked before either is stored, so a refused pair keeps its old contents.
  if (!pair || ChartCheckTime(time) != 0 || ChartCheckDate(date) != 0) return 1;
  pair->date = date;
  pair->time = time;
  return 0;
}

int32_t ChartCheckDate(int32_t date) {
  // A negative date becomes a huge unsigned value and fails the first comparison.
  const uint32_t value = static_cast<uint32_t>(date);
  if (value >= 311300) return 1;
  int32_t day = 0, month = 0, yy = 0;
  ChartPackedHigh(value, &day);
  ChartPackedMiddle(value, &month);
  ChartPackedLow(value, &yy);
  if (month < 1 || month > 12) return 1;
  // Division by four is enough here: the only century year in 1970 .. 2069 is 2000, a leap year.
  // So 290200 passes and 290201 fails.
  const tMonthLengths lengths(yy % 4 == 0);
  return day >= 1 && day <= lengths.days[month] ? 0 : 1;
}

int32_t ChartCheckTime(int32_t time) {
  const uint32_t value = static_cast<uint32_t>(time);
  if (value > 235959) return 1;
  int32_t hours = 0, minutes = 0, seconds = 0;
  ChartPackedHigh(value, &hours);
  ChartPackedMiddle(value, &minutes);
  ChartPackedLow(value, &seconds);
  return seconds >= 60 || minutes >= 60 || hours > 23 ? 1 : 0;
}

bool ChartIsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t ChartDaysToCalendar(int64_t days, TmTime* out) {
  if (!out) return kCalendarMissing;
  if (days > kLastCalendarSeconds / kSecondsPerDay) return kCalendarNotRepresentable;
  int32_t year = 1970;
  // Whole 400-year cycles first (each as long as any other), then a year at
  // a time, as the year walk would have gone.
  if (days > 0) {
    year += static_cast<int32_t>(days / kDaysPer400Years) * 400;
    days %= kDaysPer400Years;
  }
  // After the reduction above, at most 399 years are walked. Day 365 leaves 1970 with remainder 0,
  // which is 1 January 1971.
  while (days >= YearDays(year)) {
    days -= YearDays(year);
    ++year;
  }
  return ChartYearDayToMonthDay(year - 1900, static_cast<int32_t>(days), out);
}

// Takes years since 1900 and a day counted from 0, and leaves the clock fields alone. Day 59
// becomes 60, less 31 for January is 29: 1 March in a common year, 29 February in a leap year.
int32_t ChartYearDayToMonthDay(int32_t year, int32_t yearDay, TmTime* out) {
  if (!out) return kCalendarMissing;
  out->yearDay = yearDay;
  out->year = year;
  const int64_t fullYear = int64_t{year} + 1900;
  const tMonthLengths lengths(fullYear <= std::numeric_limits<int32_t>::max() &&
                              ChartIsLeapYear(static_cast<int32_t>(fullYear)));
  int32_t month = 1;
  int64_t day = int64_t{yearDay} + 1;
  // Stops at December, so a day past the year's end stays there: day 365 of a common year gives 32
  // December.
  while (month < 12 && day > lengths.days[month]) {
    day -= lengths.days[month];
    ++month;
  }
  out->month = month - 1;
  out->day = static_cast<int32_t>(
      std::clamp<int64_t>(day, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));
  return 0;
}

int32_t ChartSecondsToCalendar(int64_t seconds, TmTime* out) {
  if (!out) return kCalendarMissing;
  if (seconds < 0) return kCalendarNegative;
  if (seconds > kLastCalendarSeconds) return kCalendarNotRepresentable;
  const int32_t code = ChartDaysToCalendar(seconds / kSecondsPerDay, out);
  if (code != 0) return code;
  const int32_t r = static_cast<int32_t>(seconds % kSecondsPerDay);
  out->hour = r / 3600;
  out->minute = r % 3600 / 60;
  out->second = r % 60;
  return 0;
}

// The first differing field, from year down to second, decides the sign. The day of the year is
// not compared, so a target need not have it set.
int32_t ChartCompareCalendar(const TmTime& a, const TmTime& b) {
  const int32_t TmTime::*const order[] = {&TmTime::year, &TmTime::month,  &TmTime::day,
                                          &TmTime::hour, &TmTime::minute, &TmTime::second};
  for (const auto field : order) {
    // Subtracted in 64 bits, as two extreme fields could overflow 32; clamping then keeps the
    // sign.
    const int64_t d = int64_t{a.*field} - b.*field;
    if (d != 0) {
      return static_cast<int32_t>(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    }
  }
  return 0;
}

int32_t ChartFindSeconds(int64_t* out, const TmTime* target) {
  if (!out || !target) return kCalendarMissing;
  // Computed from the civil date rather than searched for bit by bit: the
  // same seconds wherever a search over 0 .. 2^31 - 1 finds them, and the
  // seconds of the dates past 2038 too. Only a target whose calendar comes
  // back unchanged has seconds.
  const TmTime& t = *target;
  const int64_t days = DaysFromCivil(int64_t{t.year} + 1900, int64_t{t.month} + 1, t.day);
  const int64_t seconds =
      days * kSecondsPerDay + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
  TmTime back;
  // The round trip rejects impossible fields: 31 April computes to the seconds of 1 May, which
  // differs from the target.
  if (seconds < 0 || seconds > kLastCalendarSeconds || ChartSecondsToCalendar(seconds, &back) != 0 ||
      ChartCompareCalendar(back, t) != 0) {
    return kCalendarNotRepresentable;
  }
  *out = seconds;
  return 0;
}

int32_t ChartDateTimeToSeconds(int32_t zone, int32_t date, int32_t time, int64_t* out) {
  if (!out) return kCalendarMissing;
  int32_t day = 0, month = 0, yy = 0, hours = 0, minutes = 0, seconds = 0;
  ChartPackedHigh(static_cast<uint32_t>(date), &day);
  ChartPackedMiddle(static_cast<uint32_t>(date), &month);
  ChartPackedLow(static_cast<uint32_t>(date), &yy);
  ChartPackedHigh(static_cast<uint32_t>(time), &hours);
  ChartPackedMiddle(static_cast<uint32_t>(time), &minutes);
  ChartPackedLow(static_cast<uint32_t>(time), &seconds);
  TmTime target;
  target.second = seconds;
  target.minute = minutes;
  // The hour stays out of the round trip and is added afterwards, so 240000 means the next
  // midnight, while 60 minutes or 60 seconds are still refused.
  target.hour = 0;
  target.day = day;
  target.month = month - 1;
  target.year = yy <= 69 ? yy + 100 : yy;
  int64_t found = 0;
  const int32_t code = ChartFindSeconds(&found, &target);
  if (code != 0) return code;
  // The zone is in seconds ahead of the result's clock. With zone 3600, midnight on 1 January 1970
  // would give -3600 and is refused.
  const int64_t result = found - zone + int64_t{hours} * 3600;
  if (result < 0) return kCalendarNotRepresentable;
  *out = result;
  return 0;
}

int32_t ChartSecondsToDateTime(int32_t zone, int32_t* date, int32_t* time, int64_t seconds) {
  if (!date || !time) return kCalendarMissing;
  int64_t clock = 0;
  // The sum can overflow only when both terms have the same sign, so the sign of seconds tells
  // which end was passed.
  if (__builtin_add_overflow(seconds, int64_t{zone}, &clock)) {
    return seconds > 0 ? kCalendarNotRepresentable : kCalendarNegative;
  }
  TmTime t;
  const int32_t code = ChartSecondsToCalendar(clock, &t);
  if (code != 0) return code;
  // Years past 2069 would read back as 1970 onwards.
  if (t.year > 169) return kCalendarNotRepresentable;
  *date = t.day * 10000 + (t.month + 1) * 100 + (t.year >= 100 ? t.year - 100 : t.year);
  *time = t.hour * 10000 + t.minute * 100 + t.second;
  return 0;
}

bool HhmmssToSecondsChecked(int32_t hhmmss, int32_t* seconds) {
  if (!InRange(hhmmss)) {
    if (seconds) *seconds = 0;
    return false;
  }
  // Division truncates towards zero, so every part carries the sign: -13000 splits into -1 h and
  // -30 min, giving -5400. Minutes of 60 .. 99 are accepted, so 9000 is also 5400.
  const int32_t h = hhmmss / 10000;
  const int32_t rest = hhmmss - h * 10000;
  const int32_t m = rest / 100;
  const int32_t s = rest - m * 100;
  if (seconds) *seconds = h * 3600 + m * 60 + s;
  return true;
}

// Out-of-range input gives 0, the same as a real zero; use the checked form to tell them apart.
int32_t HhmmssToSeconds(int32_t hhmmss) {
  int32_t seconds = 0;
  HhmmssToSecondsChecked(hhmmss, &seconds);
  return seconds;
}

bool AddHhmmssChecked(int32_t a, int32_t b, int32_t* sum) {
  int32_t sa = 0, sb = 0;
  const bool in = HhmmssToSecondsChecked(a, &sa) && HhmmssToSecondsChecked(b, &sb);
  // Added as seconds because packed digits do not carry: 13000 and 4500 are 5400 + 2700 = 8100 s,
  // not 17500.
  const int32_t packed = in ? SecondsToHhmmss(sa + sb) : 0;
  // SecondsToHhmmss refuses a sum beyond 9999:59:59 with 0; a sum of 0 is
  // the only real 0.
  const bool ok = in && (packed != 0 || sa + sb == 0);
  if (sum) *sum = ok ? packed : 0;
  return ok;
}

int32_t AddHhmmss(int32_t a, int32_t b) {
  int32_t sum = 0;
  AddHhmmssChecked(a, b, &sum);
  return sum;
}

// Counts from the second moment to the first, rounded up: 25 hours later gives 2, 25 hours earlier
// gives -1, and less than a day earlier gives 0.
ChartStatus ChartDaysBetween(int32_t zone, int32_t date1, int32_t time1, int32_t date2,
                             int32_t time2, int32_t* days) {
  int64_t s1 = 0, s2 = 0;
  if (!days || ChartDateTimeToSeconds(zone, date1, time1, &s1) != 0 ||
      ChartDateTimeToSeconds(zone, date2, time2, &s2) != 0) {
    return kTideBadDateTime;
  }
  *days = static_cast<int32_t>(std::ceil(static_cast<double>(s1 - s2) / 86400.0));
  return kChartOk;
}

// A positive n moves back in time: 010324 with n = 1 becomes 290224. On failure the caller's date
// and time are unchanged.
ChartStatus ChartShiftDays(int32_t zone, int32_t* date, int32_t* time, int32_t n) {
  int64_t seconds = 0;
  if (!date || !time || ChartDateTimeToSeconds(zone, *date, *time, &seconds) != 0) {
    return kTideBadDateTime;
  }
  int32_t d = 0, t = 0;
  if (ChartSecondsToDateTime(zone, &d, &t, seconds - int64_t{n} * kSecondsPerDay) != 0) {
    return kTideBadDateTime;
  }
  *date = d;
  *time = t;
  return kChartOk;
}

int32_t ChartParseDecimal(const char* text) {
  if (!text) return 0;
  const bool negative = *text == '-';
  if (negative) ++text;
  if (*text == '+') ++text;
  // Unsigned, so long inputs wrap instead of overflowing and -2147483648 can be negated at the
  // end.
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
  // Any character after the digits, a space included, makes the whole result 0; an empty text also
  // gives 0.
  if (*text != '\0') return 0;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace tides::chart
