#include "navigation/magnetic_model.h"

#include <cmath>

#include "kernel/debug_trace.h"

namespace navigation {

namespace {

constexpr int32_t kDegree = kWmmDegree;

// 1 / 31536000: seconds to 365-day years.
constexpr double kYearsPerSecond = 3.1709791983764586e-8;
constexpr double kSecondsEpochYear = 2000.0;

// The model's reference radius in km, as the single-precision value the
// model's own programs keep.
constexpr double kReferenceRadius = 6371.2001953125;
// WGS 84 in km^2 and km^4: a^2, b^2, a^2 - b^2, a^4, a^4 - b^4.
constexpr double kA2 = 40680631.5908;
constexpr double kB2 = 40408299.9841;
constexpr double kA2MinusB2 = 272331.6067;
constexpr double kA4 = 1654913786630000.0;
constexpr double kA4MinusB4 = 22083079020000.0;
// (a^2 / b^2)^2: the geocentric colatitude's factor at altitude 0.
constexpr double kAxisRatio = 1.0135243645;

// A longitude no position has: the first SetPosition always computes.
constexpr double kNoLongitude = 1000.0;

// Recursion factor of the Gauss-normalised Legendre functions:
// ((n - 1)^2 - m^2) / ((2n - 1)(2n - 3)).
constexpr double RecursionFactor(int32_t n, int32_t m) {
  return static_cast<double>((n - 1) * (n - 1) - m * m) /
         static_cast<double>((2 * n - 1) * (2 * n - 3));
}

double Reduce(double angle) {
  if (!std::isfinite(angle)) return angle;
  // Whole turns first, so that an angle far outside one turn costs no loop.
  if (angle < -kTwoPi || angle >= 2 * kTwoPi) angle = std::fmod(angle, kTwoPi);
  while (angle < 0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

tMagneticModel::tMagneticModel() : cached_{0.0, kNoLongitude} {
  for (const tWmmTerm& t : kWmm2005Terms) {
    g_[t.n][t.m] = t.g;
    h_[t.n][t.m] = t.h;
  }
}

void tMagneticModel::SetTime(int32_t secondsSince2000) {
  const double dt = secondsSince2000 * kYearsPerSecond + kSecondsEpochYear - kWmmEpoch;
  if (dt > kWmmLifeSpanYears) {
    DebugPrintf("WARNING - TIME EXTENDS BEYOND MODEL 5-YEAR LIFE SPAN");
    DebugPrintf("The magnetic variation comes from the World Magnetic Model 2005,");
    DebugPrintf("whose coefficients are renewed every five years by the US and UK");
    DebugPrintf("geomagnetic agencies: a software update brings the current ones.");
  }
  for (const tWmmTerm& t : kWmm2005Terms) {
    g_[t.n][t.m] = t.g + dt * t.gRate;
    h_[t.n][t.m] = t.h + dt * t.hRate;
  }
}

void tMagneticModel::SetPosition(const tGeoPos& position) {
  if (position == cached_) return;
  cached_ = position;

  // Geodetic to geocentric at altitude 0: the colatitude's cosine ct and
  // sine st, the radius r, and the rotation (ca, sa) back to geodetic north.
  const double sinLat = std::sin(position.latitude);
  const double cosLat = std::cos(position.latitude);
  const double sin2 = sinLat * sinLat;
  const double cos2 = cosLat * cosLat;
  const double ct = sinLat / std::sqrt(kAxisRatio * cos2 + sin2);
  const double st = std::sqrt(1.0 - ct * ct);
  const double d = std::sqrt(kA2 * cos2 + kB2 * sin2);
  const double r = std::sqrt((kA4 - kA4MinusB4 * sin2) / (kA2 - kA2MinusB2 * sin2));
  const double ca = d / r;
  const double sa = kA2MinusB2 * cosLat * sinLat / (r * d);

  double sp[kDegree + 1];
  double cp[kDegree + 1];
  sp[0] = 0.0;
  cp[0] = 1.0;
  sp[1] = std::sin(position.longitude);
  cp[1] = std::cos(position.longitude);
  for (int32_t m = 2; m <= kDegree; ++m) {
    sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
    cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
  }

  // Gauss-normalised associated Legendre functions of ct and their
  // derivatives in the colatitude; the table's coefficients carry the
  // Schmidt factors. pp is the m = 1 column at a pole, where the eastward
  // sum cannot be divided by st.
  double p[kDegree + 1][kDegree + 1] = {};
  double dp[kDegree + 1][kDegree + 1] = {};
  double pp[kDegree + 1] = {};
  p[0][0] = 1.0;
  pp[0] = 1.0;
  const bool atPole = st == 0.0;

  const double aor = kReferenceRadius / r;
  double ar = aor * aor;
  double radial = 0.0;     // outward
  double southward = 0.0;  // along the colatitude
  double eastward = 0.0;
  double eastwardAtPole = 0.0;
  for (int32_t n = 1; n <= kDegree; ++n) {
    ar *= aor;  // (a / r)^(n + 2)
    for (int32_t m = 0; m <= n; ++m) {
      if (n == m) {
        p[n][m] = st * p[n - 1][m - 1];
        dp[n][m] = st * dp[n - 1][m - 1] + ct * p[n - 1][m - 1];
      } else if (n == 1) {
        p[n][m] = ct * p[0][0];
        dp[n][m] = ct * dp[0][0] - st * p[0][0];
      } else {
        const double k = RecursionFactor(n, m);
        const double p2 = m > n - 2 ? 0.0 : p[n - 2][m];
        const double dp2 = m > n - 2 ? 0.0 : dp[n - 2][m];
        p[n][m] = ct * p[n - 1][m] - k * p2;
        dp[n][m] = ct * dp[n - 1][m] - st * p[n - 1][m] - k * dp2;
      }
      const double par = ar * p[n][m];
      double t1;
      double t2;
      if (m == 0) {
        t1 = g_[n][m] * cp[m];
        t2 = g_[n][m] * sp[m];
      } else {
        t1 = g_[n][m] * cp[m] + h_[n][m] * sp[m];
        t2 = g_[n][m] * sp[m] - h_[n][m] * cp[m];
      }
      southward -= ar * t1 * dp[n][m];
      eastward += m * t2 * par;
      radial += (n + 1) * t1 * par;
      if (atPole && m == 1) {
        pp[n] = n == 1 ? pp[0] : ct * pp[n - 1] - RecursionFactor(n, 1) * pp[n - 2];
        eastwardAtPole += m * t2 * ar * pp[n];
      }
    }
  }
  const double east = atPole ? eastwardAtPole : eastward / st;
  const double north = -southward * ca - radial * sa;
  declination_ = north == 0.0 && east == 0.0 ? 0.0 : std::atan2(east, north);
}

double tMagneticModel::ToMagnetic(double trueAngle) const {
  return Reduce(trueAngle - declination_);
}

double tMagneticModel::ToTrue(double magneticAngle) const {
  return Reduce(magneticAngle + declination_);
}

}  // namespace navigation
