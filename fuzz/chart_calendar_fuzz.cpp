// Fuzz target: the chart tide code's calendar and moon phases with
// arbitrary numbers, as a chart's tide data and the tide screens hand them
// in: packed dates and times, zone offsets, kernel seconds, calendar
// records, Julian days, day counts and decimal texts.
//
// Input: zone, date, time, a second date and time, a day count n (int32
// each), seconds (int64), nine calendar fields (int32), a Julian day (eight
// bytes, a double), a direction byte, then a text (the rest, without its
// zeros).
//
// Checked beyond the sanitizers and the ending of every call: a date and
// time that convert come back unchanged when they were valid; seconds that
// convert come back as a valid pair with the same seconds (not negative
// seconds, which a pair may show but never gives); a calendar
// record found has those seconds; the checked packed-time forms agree with
// the plain ones; a shift or a phase search that fails leaves the pair
// alone, and one that succeeds leaves a valid pair.

#include <cmath>
#include <cstring>
#include <string>

#include "charts/kernel/chart_values.h"
#include "fuzz_support.h"
#include "tides/chart/moon_phases.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

using namespace tides::chart;

namespace {

int64_t Int64(fuzz::tInput& in) {
  const uint64_t low = static_cast<uint32_t>(in.Int());
  return static_cast<int64_t>(low | uint64_t{static_cast<uint32_t>(in.Int())} << 32);
}

void CheckPair(int32_t zone, int32_t date, int32_t time) {
  int64_t seconds = -1;
  const int32_t code = ChartDateTimeToSeconds(zone, date, time, &seconds);
  FUZZ_CHECK(code == 0 || code == 3);
  if (code != 0) return;
  FUZZ_CHECK(seconds >= 0);
  int32_t d = 0, t = 0;
  const int32_t back = ChartSecondsToDateTime(zone, &d, &t, seconds);
  if (ChartCheckDate(date) == 0 && ChartCheckTime(time) == 0) {
    FUZZ_CHECK(back == 0 && d == date && t == time);
  }
}

void CheckSeconds(int32_t zone, int64_t seconds) {
  int32_t d = 0, t = 0;
  const int32_t code = ChartSecondsToDateTime(zone, &d, &t, seconds);
  FUZZ_CHECK(code == 0 || code == 3 || code == 4);
  if (code != 0) return;
  FUZZ_CHECK(ChartCheckDate(d) == 0 && ChartCheckTime(t) == 0);
  // Negative seconds have a clock reading east of Greenwich, but no way
  // back.
  int64_t back = -1;
  const int32_t again = ChartDateTimeToSeconds(zone, d, t, &back);
  FUZZ_CHECK(seconds < 0 ? again == 3 : again == 0 && back == seconds);
}

void CheckCalendar(const TmTime& target, int64_t seconds, int32_t yearDay) {
  int64_t found = -1;
  if (ChartFindSeconds(&found, &target) == 0) {
    TmTime t;
    FUZZ_CHECK(ChartSecondsToCalendar(found, &t) == 0 && ChartCompareCalendar(t, target) == 0);
  }
  TmTime t;
  const int32_t code = ChartSecondsToCalendar(seconds, &t);
  FUZZ_CHECK(code == (seconds < 0 ? 4 : seconds > kLastCalendarSeconds ? 3 : 0));
  if (code == 0) FUZZ_CHECK(ChartFindSeconds(&found, &t) == 0 && found == seconds);
  ChartDaysToCalendar(seconds, &t);
  ChartYearDayToMonthDay(target.year, yearDay, &t);
  FUZZ_CHECK(t.month >= 0 && t.month <= 11);
  const int32_t ab = ChartCompareCalendar(target, t);
  const int32_t ba = ChartCompareCalendar(t, target);
  FUZZ_CHECK((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
}

void CheckPackedTimes(int32_t a, int32_t b) {
  int32_t seconds = 0;
  const bool in = HhmmssToSecondsChecked(a, &seconds);
  FUZZ_CHECK(seconds == HhmmssToSeconds(a));
  FUZZ_CHECK(in || seconds == 0);
  int32_t sum = 0;
  const bool summed = AddHhmmssChecked(a, b, &sum);
  FUZZ_CHECK(sum == AddHhmmss(a, b));
  if (summed) FUZZ_CHECK(HhmmssToSeconds(sum) == HhmmssToSeconds(a) + HhmmssToSeconds(b));
}

void CheckDays(int32_t zone, int32_t date, int32_t time, int32_t date2, int32_t time2,
               int32_t n) {
  int32_t days = 0;
  const ChartStatus between = ChartDaysBetween(zone, date, time, date2, time2, &days);
  FUZZ_CHECK(between == kChartOk || between == kTideBadDateTime);
  int32_t d = date, t = time;
  const ChartStatus shifted = ChartShiftDays(zone, &d, &t, n);
  if (shifted != kChartOk) {
    FUZZ_CHECK(shifted == kTideBadDateTime && d == date && t == time);
  } else {
    FUZZ_CHECK(ChartCheckDate(d) == 0 && ChartCheckTime(t) == 0);
  }
}

void CheckMoon(int32_t zone, int32_t date, int32_t time, double jd, int32_t direction) {
  int32_t type = -1;
  double moved = jd;
  const ChartStatus event = MoonPhaseEvent(&moved, &type, direction);
  if (event == kChartOk) {
    FUZZ_CHECK(type >= kNewMoon && type <= kLastQuarter);
    FUZZ_CHECK(direction > 0 ? moved > jd : moved < jd);
  } else {
    FUZZ_CHECK(event == kTideNoMoonPhase && std::memcmp(&moved, &jd, sizeof jd) == 0);
  }
  int64_t seconds = 0;
  if (JulianDayToSeconds(jd, &seconds) == 0) {
    double back = 0;
    SecondsToJulianDay(seconds, &back);
    // The count is truncated (under a second lost), and the day's rounding
    // follows the size of the count, which is measured from the 1970 epoch:
    // near day 0 that is the epoch's own size, not the day's.
    constexpr double kEpoch = 2440587.5;
    FUZZ_CHECK(std::fabs(back - jd) <= 1.0 / 86400 + (std::fabs(jd) + kEpoch) * 1e-15);
  }
  for (auto find : {NextMoonPhase, PreviousMoonPhase}) {
    ChartDateTime pair{date, time};
    const ChartStatus s = find(zone, &pair, &type);
    if (s == kChartOk) {
      FUZZ_CHECK(ChartCheckDate(pair.date) == 0 && ChartCheckTime(pair.time) == 0);
    } else {
      FUZZ_CHECK(pair.date == date && pair.time == time);
    }
  }
  const double a = AngleOfVector(jd, static_cast<double>(date) - time);
  FUZZ_CHECK(std::isnan(a) || (a >= 0 && a <= 2 * 3.141592653589793));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t zone = in.Int();
  const int32_t date = in.Int();
  const int32_t time = in.Int();
  const int32_t date2 = in.Int();
  const int32_t time2 = in.Int();
  const int32_t n = in.Int();
  const int64_t seconds = Int64(in);
  TmTime target;
  int32_t* const fields[] = {&target.second, &target.minute, &target.hour,
                             &target.day,    &target.month,  &target.year,
                             &target.weekday, &target.yearDay, &target.daylight};
  for (int32_t* f : fields) *f = in.Int();
  const int64_t bits = Int64(in);
  double jd = 0;
  std::memcpy(&jd, &bits, sizeof jd);
  const int32_t direction = static_cast<int8_t>(in.Byte()) % 3;
  std::string text;
  for (uint8_t b : in.Rest()) {
    if (b != 0) text += static_cast<char>(b);
  }

  ChartCheckDate(date);
  ChartCheckTime(time);
  CheckPair(zone, date, time);
  CheckSeconds(zone, seconds);
  CheckCalendar(target, seconds, target.yearDay);
  CheckPackedTimes(time, time2);
  CheckDays(zone, date, time, date2, time2, n);
  CheckMoon(zone, date, time, jd, direction);
  ChartParseDecimal(text.c_str());
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  struct tSeed {
    const char* name;
    int32_t zone, date, time, date2, time2, n;
    int64_t seconds;
    double jd;
    int8_t direction;
    const char* text;
  } const list[] = {
      {"leap_day", 0, 290200, 123456, 10300, 0, 1, 951782400, 2451564.5, 1, "7"},
      {"window_end", -18000, 311269, 235959, 10170, 0, -1, 3155759999, 2469807.5, -1, "-+7"},
      {"past_2038", 3600, 190138, 31408, 190138, 31407, 0, 2147483648, 2465443.6, 1, "2147483648"},
      {"offsets", 50400, 10170, 240000, 10170, -13000, 36525, -1, -1e300, 0, "7a"},
  };
  for (const tSeed& s : list) {
    fuzz::tBytes bytes;
    auto put32 = [&](int32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto put64 = [&](int64_t v) {
      put32(static_cast<int32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFF));
      put32(static_cast<int32_t>(static_cast<uint64_t>(v) >> 32));
    };
    put32(s.zone);
    put32(s.date);
    put32(s.time);
    put32(s.date2);
    put32(s.time2);
    put32(s.n);
    put64(s.seconds);
    const int32_t fields[] = {56, 34, 12, 29, 1, 100, 0, 59, 0};
    for (int32_t f : fields) put32(f);
    int64_t bits = 0;
    std::memcpy(&bits, &s.jd, sizeof bits);
    put64(bits);
    bytes.push_back(static_cast<uint8_t>(s.direction));
    for (const char* c = s.text; *c; ++c) bytes.push_back(static_cast<uint8_t>(*c));
    seeds.emplace_back(s.name, bytes);
  }
}
