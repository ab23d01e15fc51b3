/*
 * Finds the new moon, quarter or full moon next before or after a clock time. The packed time is
 * turned into seconds and then a Julian day, the lunation around it is bracketed by two computed
 * new moons, the phases inside are tried in search order, and the winner is converted back into
 * the caller's pair. LookUpSpringCycleLevel repeats such a search from its own result to step over
 * a quarter. The vector angle at the end serves the tide height instead.
 */
#include "tides/chart/moon_phases.h"

#include <cmath>
#include <initializer_list>

#include "charts/kernel/chart_trig.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kRadiansPerDegree = 0.01745329251994;
constexpr double kPi = 3.141592653589793;
// Lunations either way the lunation count may reach (an int32 with room).
constexpr double kMostLunations = 1e8;

double Sin(double degrees) {
  return ChartSin(degrees * kRadiansPerDegree);
}
double Cos(double degrees) {
  return ChartCos(degrees * kRadiansPerDegree);
}

// The status can be ignored: the pointer and the type passed are always valid, which is all
// MoonPhaseTime checks.
double NewMoon(int32_t k) {
  double jd = 0;
  MoonPhaseTime(k, kNewMoon, &jd);
  return jd;
}

// The pair is both the start and the result, so a second call continues from the phase found. The
// type is set only after every conversion has succeeded.
ChartStatus FindMoonPhase(int32_t zone, ChartDateTime* pair, int32_t* type, int32_t direction) {
  if (!pair || !type) return kTideBadDateTime;
  int64_t seconds = 0;
  if (ChartDateTimeToSeconds(zone, pair->date, pair->time, &seconds) != 0) {
    return kTideBadDateTime;
  }
  double jd = 0;
  SecondsToJulianDay(seconds, &jd);
  int32_t found = 0;
  const ChartStatus status = MoonPhaseEvent(&jd, &found, direction);
  if (status != kChartOk) return status;
  int32_t date = 0, time = 0;
  if (JulianDayToSeconds(jd, &seconds) != 0 ||
      ChartSecondsToDateTime(zone, &date, &time, seconds) != 0 ||
      ChartSetDateTimePair(pair, date, time) != 0) {
    return kTideBadDateTime;
  }
  *type = found;
  return kChartOk;
}

}  // namespace

int32_t SecondsToJulianDay(int64_t seconds, double* jd) {
  if (!jd) return kCalendarMissing;
  *jd = static_cast<double>(seconds) / 86400 + kUnixEpochJulianDay;
  return 0;
}

int32_t JulianDayToSeconds(double jd, int64_t* seconds) {
  if (!seconds) return kCalendarMissing;
  const double s = (jd - kUnixEpochJulianDay) * 86400;
  // 2^63 and beyond (or not a number) has no 64-bit count.
  if (!(std::fabs(s) < 9.2e18)) return kCalendarNotRepresentable;
  *seconds = static_cast<int64_t>(s);
  return 0;
}

int32_t MoonPhaseTime(int32_t k, int32_t type, double* jd) {
  if (!jd || type < kNewMoon || type > kLastQuarter) return kCalendarMissing;
  // Lunation 0 is the first new moon of 1900, and each type adds a quarter of a lunation: a full
  // moon is k + 0.5. Dividing by 1236.85 lunations gives centuries.
  const double kk = k + type / 4.0;
  const double t = kk / 1236.85;
  const double t2 = t * t, t3 = t2 * t;
  const double m = 359.2242 + 29.10535608 * kk - 0.0000333 * t2 - 0.00000347 * t3;
  const double mp = 306.0253 + 385.81691806 * kk + 0.0107306 * t2 + 0.00001236 * t3;
  const double f = 21.2964 + 390.67050646 * kk - 0.0016528 * t2 - 0.00000239 * t3;
  double day = 2415020.75933 + 29.53058868 * kk + 0.0001178 * t2 - 0.000000155 * t3 +
               0.00033 * Sin(166.56 + 132.87 * t - 0.009173 * t2);
  // The mean time above is corrected by the sun's and moon's periodic terms; new and full moon
  // share one set, the quarters another.
  if (type == kNewMoon || type == kFullMoon) {
    day += (0.1734 - 0.000393 * t) * Sin(m) + 0.0021 * Sin(2 * m) - 0.4068 * Sin(mp) +
           0.0161 * Sin(2 * mp) - 0.0004 * Sin(3 * mp) + 0.0104 * Sin(2 * f) -
           0.0051 * Sin(m + mp) - 0.0074 * Sin(m - mp) + 0.0004 * Sin(2 * f + m) -
           0.0004 * Sin(2 * f - m) - 0.0006 * Sin(2 * f + mp) + 0.0010 * Sin(2 * f - mp) +
           0.0005 * Sin(m + 2 * mp);
  } else {
    day += (0.1721 - 0.0004 * t) * Sin(m) + 0.0021 * Sin(2 * m) - 0.6280 * Sin(mp) +
           0.0089 * Sin(2 * mp) - 0.0004 * Sin(3 * mp) + 0.0079 * Sin(2 * f) -
           0.0119 * Sin(m + mp) - 0.0047 * Sin(m - mp) + 0.0003 * Sin(2 * f + m) -
           0.0004 * Sin(2 * f - m) - 0.0006 * Sin(2 * f + mp) + 0.0021 * Sin(2 * f - mp) +
           0.0003 * Sin(m + 2 * mp) + 0.0004 * Sin(m - 2 * mp) - 0.0003 * Sin(2 * m + mp);
    // Puts the first quarter later and the last quarter earlier by the same amount.
    const double correction = 0.0028 - 0.0004 * Cos(m) + 0.0003 * Cos(mp);
    day += type == kFirstQuarter ? correction : -correction;
  }
  *jd = day;
  return 0;
}

ChartStatus MoonPhaseEvent(double* jd, int32_t* type, int32_t direction) {
  if (!jd || !type || (direction != 1 && direction != -1)) return kTideNoMoonPhase;
  // Starts one second further on. Results are cut to whole seconds, so without this step a
  // repeated search could return the phase it started from.
  const double at = *jd + direction / 86400.0;
  // Begins about two lunations behind the target, so that the walk below only ever moves in the
  // search direction. An estimate of 1500.4 going forward starts at k = 1498.
  const double lunations = (at - 2415020.5) / 29.5307 - 2 * direction;
  if (!(std::fabs(lunations) < kMostLunations)) return kTideNoMoonPhase;
  int32_t k = static_cast<int32_t>(lunations);
  double n1 = NewMoon(k);
  k += direction;
  double n2 = NewMoon(k);
  // Walks until n2 has passed the start, keeping the new moon before it in n1. In the example two
  // steps bring k to 1501, with new moon 1500 in n1; the limit of 5 stops a start the formula
  // cannot bracket.
  for (int32_t steps = 0; direction > 0 ? n2 <= at : n2 >= at; ++steps) {
    if (steps == 5) return kTideNoMoonPhase;
    n1 = n2;
    k += direction;
    n2 = NewMoon(k);
  }
  double result = n2;
  int32_t found = kNewMoon;
  if (direction > 0) {
    if (!(n1 <= at && at < n2)) return kTideNoMoonPhase;
    // Going forward, k has moved on to the closing new moon, so the phases in between belong to k
    // - 1. If none is later than the start, that new moon stands.
    for (int32_t t : {kFirstQuarter, kFullMoon, kLastQuarter}) {
      double phase = 0;
      MoonPhaseTime(k - 1, t, &phase);
      if (phase > at) {
        result = phase;
        found = t;
        break;
      }
    }
  } else {
    if (!(n2 < at && at <= n1)) return kTideNoMoonPhase;
    // Going back, k is the opening new moon and the latest phase is tried first, so the first one
    // before the start is the nearest.
    for (int32_t t : {kLastQuarter, kFullMoon, kFirstQuarter}) {
      double phase = 0;
      MoonPhaseTime(k, t, &phase);
      if (phase < at) {
        result = phase;
        found = t;
        break;
      }
    }
  }
  *jd = result;
  *type = found;
  return kChartOk;
}

ChartStatus NextMoonPhase(int32_t zone, ChartDateTime* pair, int32_t* type) {
  return FindMoonPhase(zone, pair, type, 1);
}

ChartStatus PreviousMoonPhase(int32_t zone, ChartDateTime* pair, int32_t* type) {
  return FindMoonPhase(zone, pair, type, -1);
}

// Measured from the x axis, from 0 up to a full turn; a zero vector gives 0.
double AngleOfVector(double x, double y) {
  double a = 0;
  if (x != 0) {
    a = std::atan(y / x);
  } else if (y > 0) {
    a = kPi / 2;
  } else if (y < 0) {
    a = 3 * kPi / 2;
  }
  // The arctangent covers only the right half-plane: for (-1, -1) it gives pi/4 and this makes
  // 5pi/4, while (1, -1) gives -pi/4 and the next line makes 7pi/4.
  if (x < 0) a += kPi;
  if (a < 0) a += 2 * kPi;
  return a;
}

}  // namespace tides::chart
