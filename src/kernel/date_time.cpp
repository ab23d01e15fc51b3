/*
 * Converts between 32-bit second counts and calendar fields, and derives daylight-saving changes,
 * holidays and user texts from them. DaysFromDate and SetSeconds run the same four-year-cycle
 * arithmetic in opposite directions over shared month and cycle tables, so a change to one has to
 * be matched in the other. Rules become times by turning a year, month and day into seconds
 * through DaysFromDate, then moving in whole days until Weekday gives the wanted weekday. The
 * tables are constant and no call leaves state behind for the next, apart from the objects passed
 * in.
 */
#include "kernel/date_time.h"

#include <algorithm>

namespace kernel {

namespace {

// Days before each month of a common year, months 1 .. 13 at indexes 0 .. 12.
constexpr int32_t kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Days before each year of a four-year cycle.
constexpr int32_t kCycleStart[4] = {0, 366, 731, 1096};

// Table lookups never leave the tables, whatever a stored record holds.
int32_t MonthStart(int32_t month) {
  return kMonthStart[std::clamp(month, 1, 13) - 1];
}
int32_t ClampMonth(int32_t month) {
  return std::clamp(month, 1, 12);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  // C++ division truncates toward zero, so with a remainder and operands of unlike sign the
  // quotient is one too high: -1 / 4 gives 0 and is corrected to -1. FloorMod(-1, 4) is then 3,
  // which keeps cycle and weekday numbers non-negative for dates before 2000.
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
int64_t FloorMod(int64_t a, int64_t b) {
  return a - FloorDiv(a, b) * b;
}

// Second counts wrap as 32-bit values.
int32_t Wrap32(int64_t value) {
  // Passing through the unsigned types keeps just the low 32 bits: 2147483648 comes out as
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
int32_t AddSeconds(int32_t t, int64_t delta) {
  // The sum is formed in 64 bits, since a signed 32-bit overflow would be undefined before Wrap32
  // could act.
  return Wrap32(static_cast<int64_t>(t) + delta);
}

// Western Easter Sunday, 1998 .. 2102: (month, day).
struct tEaster {
  int8_t month, day;
};
// Indexed by year minus kFirstEasterYear: 2005 is entry 7, 27 March. The array bound follows the
// two year constants, so moving either one means adding or removing entries here.
constexpr tEaster kEasterDates[kLastEasterYear - kFirstEasterYear + 1] = {
    {4, 12}, {4, 4},  {4, 23}, {4, 15}, {3, 31}, {4, 20}, {4, 11}, {3, 27}, {4, 16}, {4, 8},
    {3, 23}, {4, 12}, {4, 4},  {4, 24}, {4, 8},  {3, 31}, {4, 20}, {4, 5},  {3, 27}, {4, 16},
    {4, 1},  {4, 21}, {4, 12}, {4, 4},  {4, 17}, {4, 9},  {3, 31}, {4, 20}, {4, 5},  {3, 28},
    {4, 16}, {4, 1},  {4, 21}, {4, 13}, {3, 28}, {4, 17}, {4, 9},  {3, 25}, {4, 13}, {4, 5},
    {4, 25}, {4, 10}, {4, 1},  {4, 21}, {4, 6},  {3, 29}, {4, 17}, {4, 9},  {3, 25}, {4, 14},
    {4, 5},  {4, 18}, {4, 10}, {4, 2},  {4, 21}, {4, 6},  {3, 29}, {4, 18}, {4, 2},  {4, 22},
    {4, 14}, {3, 30}, {4, 18}, {4, 10}, {3, 26}, {4, 15}, {4, 6},  {3, 29}, {4, 11}, {4, 3},
    {4, 22}, {4, 14}, {3, 30}, {4, 19}, {4, 10}, {3, 26}, {4, 15}, {4, 7},  {4, 19}, {4, 11},
    {4, 3},  {4, 23}, {4, 7},  {3, 30}, {4, 19}, {4, 4},  {3, 26}, {4, 15}, {3, 31}, {4, 20},
    {4, 11}, {4, 3},  {4, 16}, {4, 8},  {3, 30}, {4, 12}, {4, 4},  {4, 24}, {4, 15}, {3, 31},
    {4, 20}, {4, 12}, {3, 28}, {4, 17}, {4, 9},
};

tString TwoDigits(int32_t value) {
  return FormatIntPadded(value, 2, '0');
}

}  // namespace

// --- Day counts ------------------------------------------------------------------

int32_t DaysFromDate(int32_t year, int32_t month, int32_t day) {
  month = ClampMonth(month);
  int64_t y = static_cast<int64_t>(year) - 2000;
  int64_t inCycle = FloorMod(y, 4);
  // For 2005-06-09, y is 5, one full cycle plus year 1 of the next: 151 + 366 + 1461 + 9 - 1 =
  // 1986. For 1999-12-31, y is -1, year 3 of cycle -1: 334 + 1096 - 1461 + 31 - 1 = -1. The day is
  // not clamped, so day 32 of January counts as 1 February.
  int64_t days = MonthStart(month) + kCycleStart[inCycle] + FloorDiv(y, 4) * kDaysPerCycle +
                 static_cast<int64_t>(day) - 1;
  // kCycleStart already contains the leap day for the three later years of a cycle; inside the
  // leap year itself it counts from March on. 2000-03-01 is 59 + 1 = 60.
  if (inCycle == 0 && month > 2) ++days;
  return Wrap32(days);
}

bool IsLeapYear(int32_t year) {
  return FloorMod(year, 4) == 0;
}

int32_t DaysInMonth(int32_t month, int32_t year) {
  month = ClampMonth(month);
  // The table's thirteenth entry gives December its end: 365 - 334 = 31.
  int32_t days = MonthStart(month + 1) - MonthStart(month);
  if (month == 2 && IsLeapYear(year)) ++days;
  return days;
}

int32_t Weekday(int32_t secondsSince2000) {
  return WeekdayOfDay(static_cast<int32_t>(FloorDiv(secondsSince2000, kSecondsPerDay)));
}

int32_t WeekdayOfDay(int32_t daysSince2000) {
  // Day 0 is a Saturday, hence the 6. The floored remainder keeps earlier days in 0 .. 6: day -1
  // gives 5, Friday.
  return static_cast<int32_t>(FloorMod(static_cast<int64_t>(daysSince2000) + 6, 7));
}

// --- tDateTime -------------------------------------------------------------------------

void tDateTime::FromSeconds(int32_t secondsSince2000) {
  numericDate = 1;
  SetSeconds(secondsSince2000);
}

void tDateTime::SetSeconds(int32_t s) {
  if (s < 0) s = 0;
  seconds = static_cast<int16_t>(s % 60);
  minutes = static_cast<int16_t>(s / 60 % 60);
  hours = static_cast<int16_t>(s / 3600 % 24);

  int32_t days = s / kSecondsPerDay;
  // d is the day within the cycle, 0 .. 1460. The branches below turn it into the day within its
  // year and leave leap set for the cycle's first 366 days alone.
  int32_t d = days % kDaysPerCycle;
  int32_t y = 2000 + 4 * (days / kDaysPerCycle);
  bool leap = true;
  if (d >= kCycleStart[1]) {
    leap = false;
    if (d >= kCycleStart[3]) {
      y += 3, d -= kCycleStart[3];
    } else if (d >= kCycleStart[2]) {
      y += 2, d -= kCycleStart[2];
    } else {
      y += 1, d -= kCycleStart[1];
    }
  }
  // Advances while the next month has already begun on day d. From March on, month starts lie one
  // day later in a leap year, and m > 1 means the next month is March or later. In a leap year d =
  // 59 stops at February, since March starts at 60, and the line for day gives 59 + 1 - 31 = 29.
  int32_t m = 1;
  while (m < 12 && MonthStart(m + 1) + (leap && m > 1 ? 1 : 0) <= d) ++m;
  year = static_cast<int16_t>(y);
  month = static_cast<int16_t>(m);
  // Takes the leap day back out for March and later: d = 60 in a leap year gives 60 + 1 - 59 - 1 =
  // 1 March.
  day = static_cast<int16_t>(d + 1 - MonthStart(m) - (leap && m >= 3 ? 1 : 0));
}

int32_t tDateTime::ToDays() const {
  return DaysFromDate(year, month, day);
}

int32_t tDateTime::ToSeconds() const {
  // The day product needs 64 bits: from 2068-01-19 on it can pass the 32-bit range, and Wrap32
  // then gives a negative count.
  return Wrap32(static_cast<int64_t>(ToDays()) * kSecondsPerDay + hours * 3600 + minutes * 60 +
                seconds);
}

void tDateTime::WriteTo(tStream& stream) const {
  stream.WriteShort(seconds).WriteShort(minutes).WriteShort(hours);
  stream.WriteShort(day).WriteShort(month).WriteShort(year);
}

// Must read in the order WriteTo writes. numericDate is not part of the record and keeps its
// value. No field is range-checked here, which is why the date functions clamp the month before
// using it as an index.
void tDateTime::ReadFrom(tStream& stream) {
  stream.ReadShort(seconds).ReadShort(minutes).ReadShort(hours);
  stream.ReadShort(day).ReadShort(month).ReadShort(year);
}

// --- Daylight saving -------------------------------------------------------------

void tDstRule::WriteTo(tStream& stream) const {
  stream.WriteInt(startKind).WriteInt(startWeekday).WriteShort(startDay).WriteShort(startMonth);
  stream.WriteInt(endKind).WriteInt(endWeekday).WriteShort(endDay).WriteShort(endMonth);
  stream.WriteShort(hour);
}

// The field order is the stored format, so it has to change together with WriteTo. The single hour
// at the end serves both changes.
void tDstRule::ReadFrom(tStream& stream) {
  stream.ReadInt(startKind).ReadInt(startWeekday).ReadShort(startDay).ReadShort(startMonth);
  stream.ReadInt(endKind).ReadInt(endWeekday).ReadShort(endDay).ReadShort(endMonth);
  stream.ReadShort(hour);
}

namespace {
// Arguments are kind, weekday, day and month of the start, the same four for the end, then the
// hour. Rule(5, 0, 1, 3, 5, 0, 1, 10, 1) runs from the last Sunday of March to the last Sunday of
// October, changing at 1:00.
constexpr tDstRule Rule(int32_t sk, int32_t sw, int16_t sd, int16_t sm, int32_t ek, int32_t ew,
                        int16_t ed, int16_t em, int16_t hour) {
  return tDstRule{sk, sw, sd, sm, ek, ew, ed, em, hour};
}
}  // namespace

// Rows that start in a later month than they end, such as October to March, rely on DstOffset to
// join the two parts of the year.
const tDstRegion kDstRegions[kDstRegionCount] = {
    {Rule(0, 0, 1, 4, 5, 0, 1, 10, 2), "United States"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 10, 1), "European Union"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 10, 1), "United Kingdom"},
    {Rule(0, 0, 1, 4, 5, 0, 1, 10, 2), "Canada"},
    {Rule(0, 0, 1, 4, 5, 0, 1, 10, 2), "Mexico"},
    {Rule(5, 0, 1, 10, 5, 0, 1, 3, 2), "Australia"},
    {Rule(0, 0, 1, 10, 5, 0, 1, 3, 2), "Australia - Tasmania"},
    {Rule(0, 0, 1, 10, 5, 0, 1, 2, 2), "Brazil"},
    {Rule(1, 6, 1, 10, 1, 6, 1, 3, 0), "Chile"},
    {Rule(6, 0, 1, 4, 5, 0, 1, 10, 2), "Cuba"},
    {Rule(5, 5, 1, 4, 5, 4, 1, 9, 2), "Egypt"},
    {Rule(0, 0, 8, 9, 0, 0, 6, 4, 2), "Falklands"},
    {Rule(0, 0, 1, 11, 5, 0, 1, 2, 2), "Fiji"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 10, 2), "Former states of USSR"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 10, 1), "Greenland"},
    {Rule(6, 0, 1, 4, 6, 0, 1, 10, 2), "Iraq"},
    {Rule(0, 5, 1, 4, 0, 5, 1, 9, 2), "Israel"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 10, 2), "Lebanon, Kirgizstan"},
    {Rule(5, 0, 1, 3, 5, 0, 1, 9, 2), "Mongolia"},
    {Rule(0, 0, 1, 9, 0, 0, 1, 4, 2), "Namibia"},
    {Rule(0, 0, 1, 10, 2, 0, 1, 3, 2), "New Zealand"},
    {Rule(0, 5, 15, 4, 0, 5, 15, 10, 2), "Palestine"},
    {Rule(0, 0, 1, 10, 5, 6, 1, 2, 2), "Paraguay"},
    {Rule(6, 0, 1, 4, 6, 0, 1, 10, 2), "Syria"},
    {Rule(0, 6, 1, 10, 0, 6, 15, 4, 2), "Tonga"},
};

int32_t TransitionSeconds(int32_t kind, int32_t weekday, int32_t month, int32_t year, int32_t hour,
                          int32_t day) {
  int32_t t = Wrap32(static_cast<int64_t>(DaysFromDate(year, month, day)) * kSecondsPerDay +
                     static_cast<int64_t>(hour) * 3600);
  // A stored rule with a weekday that no day has would otherwise search for
  // ever.
  if (weekday < 0 || weekday > 6) return t;

  // Counts matching weekdays from the given day on, that day included, and stops at match kind +
  // 1. Steps of whole days keep the hour. First Sunday from 1 April 2005: the 1st is a Friday, so
  // two steps lead to the 3rd. The month's end does not stop the search.
  if (kind >= kRuleFirst && kind <= kRuleFourth) {
    int32_t found = 0;
    for (;;) {
      if (Weekday(t) == weekday && ++found == kind + 1) return t;
      t = AddSeconds(t, kSecondsPerDay);
    }
  }
  if (kind == kRuleLast) {
    int32_t lastDay = DaysInMonth(month, year);
    if (day > lastDay) return t;
    // The last match lies within the month's last seven days from `day` on.
    int32_t from = std::max(day, lastDay - 6);
    // Stays the given day when fewer than seven days remain and none of them is the wanted
    // weekday.
    int32_t result = t;
    for (int32_t d = from; d <= lastDay; ++d) {
      // t stands at `day`, so offsets count from there. For the last Sunday of October 2005 from
      // day 1, d runs 25 .. 31 and matches on the 30th.
      int32_t at = AddSeconds(t, static_cast<int64_t>(d - day) * kSecondsPerDay);
      if (Weekday(at) == weekday) result = at;
    }
    return result;
  }
  // Every other kind, kRuleDay included, means the given day itself.
  return t;
}

int32_t DstOffset(const tDateTime& time, const tDstRule& rule) {
  // Both changes are computed for the year of the given time, so a season across New Year is seen
  // as two pieces of one year.
  int32_t t = time.ToSeconds();
  int32_t start = TransitionSeconds(rule.startKind, rule.startWeekday, rule.startMonth, time.year,
                                    rule.hour, rule.startDay);
  int32_t end = TransitionSeconds(rule.endKind, rule.endWeekday, rule.endMonth, time.year,
                                  rule.hour, rule.endDay);
  // The start instant belongs to daylight-saving time, the end instant does not. Equal changes, as
  // in a default-constructed rule, leave an empty span and give 0.
  if (start <= end) return (start <= t && t < end) ? 3600 : 0;
  // With a start in October and an end in March, January passes through t < end, November through
  // t >= start, and July fails both.
  return (t >= start || t < end) ? 3600 : 0;
}

// --- Holidays and Easter -----------------------------------------------------------

const tHolidayRule kHolidays[kHolidayCount] = {
    {kHolidayFixed, 0, 1, 1, 1, "New Year's Day"},
    {kHolidayFixed, 0, 2, 2, 0, "Groundhog Day"},
    {kHolidayFixed, 0, 14, 2, 0, "Valentine's Day"},
    {kHolidayFixed, 0, 4, 7, 1, "Independence Day"},
    {kHolidayFixed, 0, 17, 3, 0, "St. Patrick's Day"},
    {kHolidayFixed, 0, 31, 10, 0, "Halloween"},
    {kHolidayFixed, 0, 14, 6, 0, "Flag Day"},
    {kHolidayFixed, 0, 25, 12, 1, "Christmas Day"},
    {kHolidayFixed, 0, 11, 11, 1, "Veterans' Day"},
    {kRuleFirst, kMonday, 1, 9, 1, "Labor Day"},
    {kRuleSecond, kMonday, 1, 10, 1, "Columbus Day"},
    {kRuleSecond, kSunday, 1, 5, 0, "Mothers' Day"},
    {kRuleThird, kSaturday, 1, 5, 0, "Armed Forces Day"},
    {kRuleThird, kSunday, 1, 6, 0, "Fathers' Day"},
    {kRuleThird, kMonday, 1, 1, 1, "Martin Luther King Day"},
    {kRuleThird, kMonday, 1, 2, 1, "Washington's Birthday"},
    {kRuleFourth, kThursday, 1, 11, 1, "Thanksgiving Day"},
    {kRuleLast, kMonday, 1, 5, 1, "Memorial Day"},
    {kHolidayEaster, 0, 0, 0, 0, "Easter Sunday"},
};

void EasterDate(int32_t year, int32_t* month, int32_t* day) {
  const tEaster& e =
      kEasterDates[std::clamp(year, kFirstEasterYear, kLastEasterYear) - kFirstEasterYear];
  *month = e.month;
  *day = e.day;
}

bool HolidayDate(int32_t row, int32_t year, tString& name, int32_t& seconds) {
  if (row < 0 || row >= kHolidayCount) return false;
  const tHolidayRule& h = kHolidays[row];
  name = tString::FromText(h.name);
  if (h.kind == kHolidayEaster) {
    // The count must use the same clamped year as the table, or the day would be paired with
    // another year: 1990 gives 12 April 1998.
    int32_t clamped = std::clamp(year, kFirstEasterYear, kLastEasterYear);
    int32_t month, day;
    EasterDate(clamped, &month, &day);
    seconds = Wrap32(static_cast<int64_t>(DaysFromDate(clamped, month, day)) * kSecondsPerDay);
  } else if (h.kind >= kRuleFirst && h.kind <= kRuleLast) {
    // The search begins at day 1, 00:00. Thanksgiving 2005 asks for the fourth Thursday from 1
    // November, a Tuesday: the 3rd, 10th, 17th, then the 24th.
    seconds = TransitionSeconds(h.kind, h.weekday, h.month, year, 0, 1);
  } else {
    seconds = Wrap32(static_cast<int64_t>(DaysFromDate(year, h.month, h.day)) * kSecondsPerDay);
  }
  return true;
}

// --- Texts -------------------------------------------------------------------------------

void FormatDate(tDateTime& time, tString& out, int32_t language, int32_t type, bool numeric) {
  // Set before the type check, so an unknown type changes the flag too.
  time.numericDate = numeric ? 1 : 0;
  tString text;
  if (type < kDateMonthDayYear || type > kDateYearMonthDay) {
    out = text;
    return;
  }
  if (numeric) {
    tString m = tString::FromInt(time.month);
    tString d = tString::FromInt(time.day);
    tString yy = TwoDigits(static_cast<int32_t>(FloorMod(time.year, 100)));
    tString slash = tString::FromChar('/');
    if (type == kDateMonthDayYear) {
      text = m + slash + d + slash + yy;
    } else if (type == kDateDayMonthYear) {
      text = d + slash + m + slash + yy;
    } else {
      text = yy + slash + m + slash + d;
    }
  } else {
    // A month outside 1 .. 12 has an empty name and leaves its blanks in the text, while the
    // numeric form prints the number as it is.
    tString name = MonthName(language, time.month);
    tString d = tString::FromInt(time.day);
    tString y = tString::FromInt(time.year);
    tString blank = tString::FromChar(' ');
    if (type == kDateMonthDayYear) {
      text = name + blank + d + tString::FromText(", ") + y;
    } else if (type == kDateDayMonthYear) {
      text = d + blank + name + blank + y;
    } else {
      text = y + blank + name + blank + d;
    }
  }
  out = text;
}

void FormatTime(const tDateTime& time, tString& out, int32_t mode, char hourFill,
                bool withSeconds) {
  int32_t h = time.hours;
  int32_t m = time.minutes;
  int32_t s = time.seconds;
  if (mode == kTime12Hour) {
    // Midnight 0 becomes 12, noon stays 12, and 13 becomes 1.
    if (h > 12) h -= 12;
    if (h == 0) h = 12;
  } else if (mode == kTimeElapsed) {
    // Whole hours since 2000-01-01, counted on 365-day years.
    int64_t days =
        static_cast<int64_t>(MonthStart(time.month)) + 365LL * time.year + time.day - 730001;
    // 2000-01-01 gives 0 + 730000 + 1 - 730001 = 0 days. On 5 January 03:00 the count is 96 + 3 =
    // 99, the last value shown; from 04:00 on the cap applies.
    int64_t hours = time.hours + 24 * days;
    if (hours > 99 || m > 59 || s > 59) {
      h = m = s = 99;
    } else {
      h = static_cast<int32_t>(hours);
    }
  }
  tString text = hourFill != 0 ? FormatIntPadded(h, 2, hourFill) : tString::FromInt(h);
  text.AppendChar(':');
  text += TwoDigits(m);
  if (withSeconds) {
    text.AppendChar(':');
    text += TwoDigits(s);
  }
  // Tests the original hour, because h has already been reduced to 1 .. 12.
  if (mode == kTime12Hour) text += tString::FromText(time.hours < 12 ? " AM" : " PM");
  out = text;
}

bool ParseTimeText(tDateTime& out, const tString& text, int32_t mode) {
  // The separators at units 2 and 5 are not examined.
  int32_t h = text.Mid(0, 1).ToLong();
  int32_t m = text.Mid(3, 4).ToLong();
  int32_t s = text.Mid(6, 7).ToLong();
  out.hours = static_cast<int16_t>(h);
  out.minutes = static_cast<int16_t>(m);
  out.seconds = static_cast<int16_t>(s);
  if (mode == kTime12Hour) {
    if (h < 1 || h > 12) return false;
    // Twelve counts as zero before the afternoon is added: 12 AM gives 0, 12 PM gives 12, 1 PM
    // gives 13.
    if (h == 12) h = 0;
    if (text.Length() > 9 && UnitChar(text.At(9)) == 'P') h += 12;
    out.hours = static_cast<int16_t>(h);
  }
  // Checks the 32-bit values, not the fields narrowed to int16. The date is set after this, so a
  // failed parse leaves it alone.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  out.day = 1;
  out.month = 1;
  out.year = 2000;
  return true;
}

}  // namespace kernel
