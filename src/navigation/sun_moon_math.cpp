#include "navigation/sun_moon_math.h"

#include <cmath>

#include "kernel/numeric.h"
#include "kernel/position.h"

namespace navigation {

namespace {

// ---- Sun times: degrees, library trigonometry ----------------------------------

constexpr double kDegreesPerRadian = 180.0 / kPi;

double SinDeg(double x) {
  return std::sin(x * kDegree);
}
double CosDeg(double x) {
  return std::cos(x * kDegree);
}
double Atan2Deg(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  return std::atan2(y, x) * kDegreesPerRadian;
}
// Into 0 .. 360.
double Revolution(double x) {
  return x - 360.0 * std::floor(x / 360.0);
}

// Days from 2000 January 0.0 to 0 h of the date, in the integer arithmetic
// of the formula (every division truncates).
int32_t DaysSince2000Jan0(int32_t year, int32_t month, int32_t day) {
  return 367 * year - 7 * (year + (month + 9) / 12) / 4 + 275 * month / 9 + day - 730530;
}

struct tSunPlace {
  double rightAscension;  // degrees
  double declination;     // degrees
  double distance;        // astronomical units
};

tSunPlace SunAt(double d) {
  const double m = Revolution(356.047 + 0.9856002585 * d);
  const double w = 282.9404 + 4.70935e-5 * d;
  const double e = 0.016709 - 1.151e-9 * d;
  const double eccentric = m + e * kDegreesPerRadian * SinDeg(m) * (1.0 + e * CosDeg(m));
  const double x = CosDeg(eccentric) - e;
  const double y = std::sqrt(1.0 - e * e) * SinDeg(eccentric);
  const double r = std::sqrt(x * x + y * y);
  double longitude = Atan2Deg(y, x) + w;
  if (longitude >= 360.0) longitude -= 360.0;

  const double obliquity = 23.4393 - 3.563e-7 * d;
  const double ex = r * CosDeg(longitude);
  const double ey0 = r * SinDeg(longitude);
  const double ez = ey0 * SinDeg(obliquity);
  const double ey = ey0 * CosDeg(obliquity);
  return {Atan2Deg(ey, ex), Atan2Deg(ez, std::sqrt(ex * ex + ey * ey)), r};
}

// ---- Moon: radians, cached trigonometry ------------------------------------------

double Sin(double x) {
  return CachedSin(x);
}
double Cos(double x) {
  return CachedCos(x);
}

// Direction of the vector (x, y) in 0 .. 2 pi.
double Angle(double x, double y) {
  if (x == 0.0) return y >= 0.0 ? kHalfPi : 3.0 * kHalfPi;
  double a = std::atan(y / x);
  if (x < 0.0) a += kPi;
  if (a < 0.0) a += kTwoPi;
  return a;
}

// Obliquity of the ecliptic: cosine and sine.
constexpr double kCosObliquity = 0.917481188636773;
constexpr double kSinObliquity = 0.39777917051758;
// The sun's mean longitude: daily motion and value at t = 0.
constexpr double kSunDailyMotion = 0.017202791;
constexpr double kSunLongitudeAtZero = 4.88376619;

struct tDayNumber {
  double day;          // days, ending in .5
  double julianDay;    // at 0 h of the date
};

tDayNumber DayNumberOf(int32_t month, int32_t day, int32_t year) {
  const int32_t q = (month - 9) / 7;
  const int32_t k = (year + q) / 100;
  const double n = static_cast<double>(367 * year - 726660 - 7 * (year + (month + 9) / 12) / 4 -
                                       3 * (k + 1) / 4 + 275 * month / 9 + day) -
                   0.5;
  return {n, n + 2447689.0};
}

struct tSunOfMoonDay {
  double meanLongitude;
  double eclipticLongitude;
  double rightAscension;
};

tSunOfMoonDay SunForMoonAt(double t) {
  const double a = kSunDailyMotion * t + kSunLongitudeAtZero;
  const double meanLongitude = Angle(Cos(a), Sin(a));
  const double ms = 0.01720197 * t + 6.23471229;
  const double longitude = meanLongitude + 0.033456 * Sin(ms) + 0.00034978248 * Sin(2.0 * ms);
  return {meanLongitude, longitude, Angle(Cos(longitude), kCosObliquity * Sin(longitude))};
}

struct tMoonPlace {
  double anomaly;      // M'
  double elongation;   // D
  double longitude;    // ecliptic
  double rightAscension;
  double declination;  // -pi .. pi
};

tMoonPlace MoonAt(double t) {
  const double mp = 0.22802714600000001 * t + 1.5473615;
  const double dm = 0.212768711 * t + 2.7634272;
  const double f = 0.230895721 * t + 4.9960811;
  const double ms = 0.01720197 * t + 6.23471229;
  const double longitude = (109760.0 * Sin(mp) - 22236.0 * Sin(mp - 2.0 * dm) +
                            11490.0 * Sin(2.0 * dm) + 3728.0 * Sin(2.0 * mp) - 3232.0 * Sin(ms) -
                            1996.0 * Sin(2.0 * f)) *
                               1e-6 +
                           0.229971502 * t + 1.3640104;
  const double latitude = (89503.0 * Sin(f) + 4897.0 * Sin(f + mp) + 4847.0 * Sin(mp - f) -
                           3023.0 * Sin(f - 2.0 * dm)) *
                          1e-6;
  const double cb = Cos(latitude);
  const double sb = Sin(latitude);
  const double cl = Cos(longitude);
  const double sl = Sin(longitude);
  const double ra = Angle(cb * cl, cb * sl * kCosObliquity - sb * kSinObliquity);
  double dec = Angle(cb * cl / Cos(ra), sb * kCosObliquity + cb * sl * kSinObliquity);
  if (dec > kPi) dec -= kTwoPi;
  return {mp, dm, longitude, ra, dec};
}

// The state the moon's iterations share.
struct tMoonDay {
  double latitude;
  double westLongitude;  // radians, west positive
  double zone;           // radians of a day; whole hours, west positive
  double t;              // days
  double c0;             // the date's offset: west longitude in days + 0.5
  double sunLongitude;   // refined by every sun-time pass
};

// Local (zone) time in radians of a day at which a body of right ascension
// ra stands at hour angle a, refining the sun's mean longitude with it.
double SunTime(tMoonDay& day, double a, double ra) {
  const double g = a + ra + day.westLongitude - day.zone;
  double r = 0.0;
  for (int32_t i = 0; i < 5; ++i) {
    r = Angle(Cos(g - day.sunLongitude - kPi), Sin(g - day.sunLongitude - kPi));
    day.sunLongitude =
        ((day.zone + r) / kTwoPi + (day.t - day.c0)) * kSunDailyMotion + kSunLongitudeAtZero;
  }
  return r;
}

// Rise (sign -1) or set (+1) starting from x; false when the geometry has no
// event or five passes do not converge.
bool MoonEvent(tMoonDay& day, double& x, double sign) {
  for (int32_t pass = 0; pass < 5; ++pass) {
    const double x0 = x;
    const double tau = (day.zone + x) / kTwoPi + (day.t - day.c0);
    const tMoonPlace moon = MoonAt(tau);
    if (std::fabs(day.latitude - moon.declination) > kHalfPi) return false;
    // The moon's altitude at rise: parallax less refraction and semi-diameter.
    const double h0 = (187.0 * Cos(moon.anomaly) + 34.0 * Cos(moon.anomaly - 2.0 * moon.elongation) +
                       28.0 * Cos(2.0 * moon.elongation) + 3423.0) *
                          3.4472684779433244e-6 -
                      0.009890001;
    const double cosH = (h0 - Sin(day.latitude) * Sin(moon.declination)) /
                        (Cos(day.latitude) * Cos(moon.declination));
    if (std::fabs(cosH) > 1.0) return false;
    const double hourAngle = Angle(cosH, std::sqrt(1.0 - cosH * cosH));
    x = SunTime(day, sign * hourAngle, moon.rightAscension);
    if (std::fabs(x - x0) < 0.0001) return true;
    x = x0 + (x - x0) * 1.035;
    while (x < 0.0) x += kTwoPi;
  }
  return false;
}

int32_t NextPhase(int32_t year, double dayOfYear, double zone, double julianDay) {
  const double dz = zone / kTwoPi;
  // Lunations since 1900 a little before the local date's start, which lies
  // dz days from 0 h UT. Counted in 365.25-day years from the last day of
  // 1899, the estimate runs some 2.25 days ahead of the mean phases; taking
  // 3.5 days off puts it about 1.25 days before the date, further than a
  // true phase ever comes before its mean one (some 15 hours), so that a
  // phase falling on the date is never stepped over.
  double k = ((dayOfYear + dz - 3.5) * 0.0027378507871321013 + year - 1900) * 12.3685;
  for (int32_t round = 0;; ++round) {
    const double g = std::trunc(k);
    const int32_t i = static_cast<int32_t>((k - g) * 4.0 + 0.99999);
    const double kk = g + 0.25 * i;
    const double ms = 0.507984294 * kk + 6.2696444;
    const double mp = 6.73377553 * kk + 5.3413366;
    const double f = 6.818486628 * kk + 0.3716634;
    const double j = 29.53058868 * kk + 2415020.75911;
    double w;
    if (i % 2 == 0) {
      w = j + 0.1734 * Sin(ms) + 0.0021 * Sin(2.0 * ms) - 0.4068 * Sin(mp) + 0.0161 * Sin(2.0 * mp) +
          0.0104 * Sin(2.0 * f) - 0.0051 * Sin(ms + mp) - 0.0074 * Sin(ms - mp);
    } else {
      const double a = 0.00317 - 0.0004 * Cos(ms) + 0.0003 * Cos(mp);
      w = (i == 1 ? j + a : j - a) + 0.1717 * Sin(ms) + 0.0021 * Sin(2.0 * ms) - 0.628 * Sin(mp) +
          0.0089 * Sin(2.0 * mp) + 0.0079 * Sin(2.0 * f) - 0.0119 * Sin(ms + mp) -
          0.0047 * Sin(ms - mp);
    }
    const double p = std::trunc(w - 0.5 - dz + 1.0);
    // The phase after one that fell before the date lies after it as well.
    if (round == 1 || p >= julianDay) return i;
    k = kk + 0.25;
  }
}

}  // namespace

tSunTimes ComputeSunTimes(int32_t year, int32_t month, int32_t day, double latitude,
                          double longitude, double altitudeDeg, bool upperLimb) {
  const double lonDeg = longitude * kDegreesPerRadian;
  const double latDeg = latitude * kDegreesPerRadian;
  const double d = DaysSince2000Jan0(year, month, day) + 0.5 - lonDeg / 360.0;

  const double siderealTime = Revolution(Revolution(818.9874 + 0.985647352 * d) + 180.0 + lonDeg);
  const tSunPlace sun = SunAt(d);
  const double hourAngle = siderealTime - sun.rightAscension;
  const double noon = 12.0 - (hourAngle - 360.0 * std::floor(hourAngle / 360.0 + 0.5)) / 15.0;

  double altitude = altitudeDeg;
  if (upperLimb) altitude -= 0.2666 / sun.distance;
  const double c = (SinDeg(altitude) - SinDeg(latDeg) * SinDeg(sun.declination)) /
                   (CosDeg(latDeg) * CosDeg(sun.declination));

  tSunTimes out;
  double half;
  if (c >= 1.0) {
    out.flags = kSunAlwaysDownFlag | kNoRiseFlag | kNoSetFlag;
    half = 0.0;
  } else if (c <= -1.0) {
    out.flags = kSunAlwaysUpFlag | kNoRiseFlag | kNoSetFlag;
    half = 12.0;
  } else {
    half = std::acos(c) * kDegreesPerRadian / 15.0;
  }
  out.rise = noon - half;
  out.set = noon + half;
  if (out.rise < -24.0 || out.rise > 48.0) out.flags |= kNoRiseFlag;
  if (out.set < -24.0 || out.set > 48.0) out.flags |= kNoSetFlag;
  return out;
}

tMoonTimes ComputeMoonTimes(int32_t zoneSeconds, int32_t year, int32_t month, int32_t day,
                            double latitude, double longitude) {
  tMoonDay moonDay;
  moonDay.latitude = latitude;
  moonDay.westLongitude = -longitude;
  moonDay.zone = (zoneSeconds / 3600) * -15.0 * kDegree;
  moonDay.c0 = moonDay.westLongitude / kTwoPi + 0.5;

  const tDayNumber january = DayNumberOf(1, 1, year);
  const tDayNumber date = DayNumberOf(month, day, year);
  const double dayOfYear = date.day - january.day + 1.0;

  double t = date.day + moonDay.c0 + 3449.5;
  moonDay.t = t + t * 2.2e-8 + 0.00059;

  const tSunOfMoonDay sun = SunForMoonAt(moonDay.t);
  moonDay.sunLongitude = sun.meanLongitude;
  SunTime(moonDay, 0.0, sun.rightAscension);

  tMoonTimes out;
  // Both searches start at local noon; the set goes on from the sun's
  // longitude the rise left.
  double x = kPi;
  if (MoonEvent(moonDay, x, -1.0)) out.rise = x + moonDay.zone + 0.00218;
  x = kPi;
  if (MoonEvent(moonDay, x, 1.0)) out.set = x + moonDay.zone + 0.00218;

  const tMoonPlace moon = MoonAt(moonDay.t);
  out.fraction = (Cos(kPi - (moon.longitude - sun.eclipticLongitude)) + 1.0) * 0.5;
  out.nextPhase = NextPhase(year, dayOfYear, moonDay.zone, date.julianDay);
  return out;
}

}  // namespace navigation
