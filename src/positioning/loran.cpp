/*
 * Both directions rest on one forward model: LoranTravelTime gives the time over the path between
 * two points, and a time difference is the secondary's path plus its emission delay, less the
 * master's path. LoranGeoToTd evaluates that model once, while LoranTdToGeo starts from a guess
 * and corrects it until the model reproduces the differences asked for. Both first call
 * LoranFindChain, which picks the stations from the constant table by the context's settings and
 * moves them to the context's datum, so that stations and position share one ellipsoid. The data
 * held here is constant, and each conversion looks its stations up anew.
 */
#include "positioning/loran.h"

#include <cmath>

#include "kernel/numeric.h"
#include "positioning/datum.h"

namespace positioning {

namespace {

// Unused secondary slots are zero-filled, so secondaryCount must match the entries written in each
// row. A transmitter that serves several chains is repeated with the same coordinates (secondary X
// of 8970 is the master of 9960), so a changed position must be changed in every row that holds
// it. In a name, a hex escape swallows any hex digits that follow it, so split the literal if such
// a letter comes next.
constexpr tLoranChain kChains[kLoranChainCount] = {
    {5543, "Calcutta", 21.4855556, 86.9216667, 2,
     {{'W', 22.1716667, 88.2069444, 18000}, {'X', 20.4466667, 85.8297222, 36000}}},
    {5930, "Canadian East Coast", 46.8075847, -67.9269886, 3,
     {{'X', 41.2533461, -69.9773711, 11000},
      {'Y', 46.7756350, -53.1743350, 25000},
      {'Z', 52.3764589, -55.7077394, 38000}}},
    {5980, "Russian - American", 53.1298844, 157.6952500, 2,
     {{'W', 52.8289261, 173.1804244, 11000}, {'X', 51.0785556, 142.7013750, 28000}}},
    {5990, "Canadian West Coast", 51.9663544, -122.3671350, 3,
     {{'X', 55.4391500, -131.2553039, 11000},
      {'Y', 47.0633600, -119.7441600, 27000},
      {'Z', 50.6082861, -127.3579136, 41000}}},
    {6042, "Bombay", 23.0038889, 71.5275000, 2,
     {{'W', 20.9519444, 70.3369444, 13000}, {'X', 20.7611111, 73.0380556, 40000}}},
    {6731, "Lessay", 49.1486733, -1.5047303, 3,
     {{'X', 43.7397497, -1.3804400, 1992.52},
      {'Y', 52.5841667, -9.8183333, 24968.68},
      {'Z', 54.8083264, 8.2935711, 39027.55}}},
    {6780, "China South Sea", 23.9677353, 111.7195272, 2,
     {{'X', 23.7238725, 116.8957850, 12700}, {'Y', 22.5431811, 107.2226847, 25300}}},
    {7001, "B\xF8", 68.6350600, 14.4631528, 2,
     {{'X', 70.9142994, -8.7323681, 11014.39}, {'Y', 70.8452817, 29.2044389, 27032.64}}},
    {7030, "Saudi Arabia South", 20.4672292, 44.5813594, 4,
     {{'W', 24.8337864, 50.5701594, 11000},
      {'X', 23.8102644, 42.8550511, 26000},
      {'Y', 28.1544436, 34.7612622, 40000},
      {'Z', 16.4322300, 42.8013567, 56000}}},
    {7270, "Newfoundland East Coast", 49.3315472, -54.8618250, 2,
     {{'W', 46.7756350, -53.1743350, 11000}, {'X', 52.3764589, -55.7077394, 25000}}},
    {7430, "China North Sea", 37.0643792, 122.3238761, 2,
     {{'X', 31.0688714, 118.8860069, 11000}, {'Y', 42.7198783, 129.1075592, 28000}}},
    {7499, "Sylt", 54.8083264, 8.2935711, 2,
     {{'X', 49.1486733, -1.5047303, 11027.55}, {'Y', 61.2970653, 4.6962828, 26985.9}}},
    {7950, "Eastern Russia", 51.0785569, 142.7013756, 4,
     {{'W', 53.1298844, 157.6952500, 11000},
      {'X', 44.5332506, 131.6398342, 30000},
      {'Y', 42.7436706, 143.7193769, 46000},
      {'Z', 59.4172361, 143.0896989, 61000}}},
    {7960, "Gulf of Alaska", 63.3285789, -142.8087072, 3,
     {{'X', 57.4389725, -152.3696411, 11000},
      {'Y', 55.4391500, -131.2553039, 26000},
      {'Z', 65.2445478, -166.8866656, 44000}}},
    {7980, "Southeast U.S.", 30.9941306, -85.1690975, 4,
     {{'W', 30.7258747, -90.8286239, 11000},
      {'X', 26.5319836, -97.8332053, 23000},
      {'Y', 27.0329244, -80.1146875, 43000},
      {'Z', 34.0628356, -77.9128056, 59000}}},
    {7990, "Mediterranean Sea", 38.8724186, 16.7185314, 3,
     {{'X', 35.5224756, 12.5252219, 11000},
      {'Y', 40.9725183, 27.8672428, 29000},
      {'Z', 42.0601747, 3.2044628, 47000}}},
    {8000, "Western Russia", 53.1307222, 34.9124444, 4,
     {{'W', 61.7590000, 33.6945556, 10000},
      {'X', 53.1320000, 25.3961111, 25000},
      {'Y', 44.8890556, 33.8755833, 50000},
      {'Z', 53.2882222, 48.1148333, 65000}}},
    {8290, "North Central U.S.", 48.7440525, -109.9815592, 3,
     {{'W', 48.6138742, -94.5549764, 11000},
      {'X', 44.0031403, -105.6233042, 27000},
      {'Y', 51.9663544, -122.3671350, 42000}}},
    {8390, "China East Sea", 31.0688714, 118.8860069, 2,
     {{'X', 23.7238725, 116.8957850, 11000}, {'Y', 37.0643792, 122.3238761, 29000}}},
    {8830, "Saudi Arabia North", 23.8102644, 42.8550511, 4,
     {{'W', 24.8337864, 50.5701594, 11000},
      {'X', 20.4672292, 44.5813594, 25000},
      {'Y', 28.1544436, 34.7612622, 40000},
      {'Z', 16.4322300, 42.8013567, 56000}}},
    {8930, "North West Pacific", 34.4033175, 139.2720758, 4,
     {{'W', 26.6069550, 128.1491444, 11000},
      {'X', 24.2855575, 153.9816053, 30000},
      {'Y', 42.7436706, 143.7193769, 50000},
      {'Z', 36.1848472, 129.3409556, 70000}}},
    {8970, "Great Lakes", 39.8521272, -87.4865517, 4,
     {{'W', 30.9941306, -85.1690975, 11000},
      {'X', 42.7140878, -76.8259189, 28000},
      {'Y', 48.6138742, -94.5549764, 44000},
      {'Z', 36.5057731, -102.8998575, 59000}}},
    {9007, "Ei\xF0i", 62.2999547, -7.0739108, 4,
     {{'W', 70.9142994, -8.7323681, 10983.71},
      {'X', 68.6350600, 14.4631528, 23951.94},
      {'Y', 61.2970653, 4.6962828, 38997.24},
      {'Z', 52.5841667, -9.8183333, 52046.81}}},
    {9610, "South Central U.S", 36.5057731, -102.8998575, 5,
     {{'V', 44.0031403, -105.6233042, 11000},
      {'W', 35.3217514, -114.8046892, 25000},
      {'X', 32.0717028, -106.8678856, 40000},
      {'Y', 26.5319836, -97.8332053, 52000},
      {'Z', 30.7258747, -90.8286239, 65000}}},
    {9930, "East Asia", 36.1848472, 129.3409556, 4,
     {{'W', 35.0399989, 126.5409153, 11000},
      {'X', 26.6069550, 128.1491444, 22000},
      {'Y', 34.4033175, 139.2720758, 37000},
      {'Z', 44.5332506, 131.6398342, 51000}}},
    {9940, "U.S. West Coast", 39.5518722, -118.8321711, 3,
     {{'W', 47.0633600, -119.7441600, 11000},
      {'X', 38.7825306, -122.4955486, 27000},
      {'Y', 35.3217514, -114.8046892, 40000}}},
    {9960, "Northeast U.S.", 42.7140878, -76.8259189, 4,
     {{'W', 46.8075847, -67.9269886, 11000},
      {'X', 41.2533461, -69.9773711, 25000},
      {'Y', 34.0628356, -77.9128056, 39000},
      {'Z', 39.8521272, -87.4865517, 54000}}},
    {9990, "North Pacific", 57.1534306, -170.2517347, 3,
     {{'X', 52.8289261, 173.1804244, 11000},
      {'Y', 65.2445478, -166.8866656, 29000},
      {'Z', 57.4389725, -152.3696411, 43000}}},
};

// This factor and the next are reciprocals of one propagation speed, about 299.69 metres per
// microsecond, and kNmPerMicrosecond is the same speed divided by 1852. Change all three together,
// or the solver's residuals and first guess no longer agree with the travel times.
constexpr double kMicrosecondsPerMetre = 0.0033367683986232906;
constexpr double kMetresPerMicrosecond = 299.69116238711314;
// Nautical miles a signal covers in a microsecond.
constexpr double kNmPerMicrosecond = 0.16182028206697394;
constexpr int32_t kMaxPasses = 25;
constexpr double kConvergedMetres = 2.0;
// Whole turns of a wild longitude are taken off in one go, the rest a turn
// at a time (which leaves a value already within one turn as the one-step
// wrap would).
constexpr double kWildLongitude = 100.0;
// Stands for 0 in the azimuth's arctangent.
constexpr double kAzimuthEpsilon = 5e-8;

// The table holds degrees, while the datum shift and all later trigonometry work in radians, so
// the conversion comes before the shift.
tGeoPos OnDatum(const tCoordContext& context, double latDeg, double lonDeg) {
  tGeoPos g{latDeg * kDegree, lonDeg * kDegree};
  Wgs84ToDatum(context.datum, g);
  return g;
}

const tLoranSecondary* FindSecondary(const tLoranChain& chain, uint8_t letter) {
  // The second bound is the size of the array and keeps the scan inside it whatever the count
  // says.
  for (int32_t i = 0; i < chain.secondaryCount && i < 5; ++i) {
    if (static_cast<uint8_t>(chain.secondaries[i].letter) == letter) return &chain.secondaries[i];
  }
  return nullptr;
}

// The longitude brought into -pi .. pi, however many turns out it is.
double FoldLongitude(double longitude) {
  // Up to 100 radians the loops below need at most 16 turns. The fmod also turns an infinite value
  // into NaN, which ends both loops at once; subtracting a turn from infinity would never bring it
  // into range. The caller's finiteness test then sees the NaN.
  if (std::fabs(longitude) > kWildLongitude) longitude = std::fmod(longitude, kTwoPi);
  while (longitude > kPi) longitude -= kTwoPi;
  while (longitude < -kPi) longitude += kTwoPi;
  return longitude;
}

}  // namespace

const tLoranChain& LoranChainAt(int32_t index) {
  // An index outside the table gives the first chain, so the reference is valid for any argument
  // and a caller cannot tell a bad index from index 0.
  return index >= 0 && index < kLoranChainCount ? kChains[index] : kChains[0];
}

bool LoranFindChain(const tCoordContext& context, tLoranStations& stations) {
  for (const tLoranChain& chain : kChains) {
    if (chain.gri != context.loranGri) continue;
    const tLoranSecondary* s1 = FindSecondary(chain, context.loranSecondary1);
    const tLoranSecondary* s2 = FindSecondary(chain, context.loranSecondary2);
    // The first row with the GRI decides the outcome. The test stands before the first write, so
    // stations keeps its old contents on failure.
    if (!s1 || !s2) return false;
    stations.master = OnDatum(context, chain.masterLatitudeDeg, chain.masterLongitudeDeg);
    stations.secondary1 = OnDatum(context, s1->latitudeDeg, s1->longitudeDeg);
    stations.secondary2 = OnDatum(context, s2->latitudeDeg, s2->longitudeDeg);
    stations.codingDelay1 = s1->codingDelay;
    stations.codingDelay2 = s2->codingDelay;
    return true;
  }
  return false;
}

// The curve has two fitted pieces, and times up to 11 microseconds pass unchanged. For t = 1000
// the upper piece gives 1000.64576 + 0.12904 - 0.40758, about 1000.367, so the correction adds
// some 0.37 microseconds.
double LoranPhaseCorrected(double t) {
  if (t > 537) return 1.00064576438 * t + 129.04398 / t - 0.40758;
  if (t > 11) return 1.00032774624 * t + 2.7412979 / t - 0.011402;
  return t;
}

// Sodano's non-iterative inverse solution on the ellipsoid.
double LoranTravelTime(const tCoordContext& context, const tGeoPos& a, const tGeoPos& b,
                       double& azimuth) {
  const tEllipsoid& el = EllipsoidOfDatum(context.datum);
  const double f = 1.0 / el.inverseFlattening;
  const double f2 = f * f;
  // Reduced latitudes map the ellipsoid onto a sphere, where the plain spherical formulas below
  // hold. The flattening is brought back in by the series for s and lambda.
  const double betaA = CachedAtan((1 - f) * CachedTan(a.latitude));
  const double betaB = CachedAtan((1 - f) * CachedTan(b.latitude));
  const double sinA = CachedSin(betaA), cosA = CachedCos(betaA);
  const double sinB = CachedSin(betaB), cosB = CachedCos(betaB);

  const double delta = a.longitude - b.longitude;
  double l = std::fabs(delta);
  // The shorter way round is taken: longitudes of 175 and -175 degrees differ by 350, which
  // becomes 10. This drops the sign and the wrap, so the quadrant choice further down goes back to
  // delta to tell east from west.
  if (l >= kPi) l = kTwoPi - l;
  const double sinL = CachedSin(l), cosL = CachedCos(l);

  const double pa = sinA * sinB;
  const double pb = cosA * cosB;
  const double u = sinB * cosA - sinA * cosB * cosL;
  const double v = cosB * sinL;
  const double sinSigma = std::sqrt(u * u + v * v);
  if (sinSigma == 0) {
    // Coincident points (or antipodes): no direction to speak of.
    azimuth = 0;
    return 0;
  }
  double sigma = CachedAsin(sinSigma);
  // The arcsine only reaches a quarter turn. The sum tested is the cosine of the same arc by the
  // spherical law of cosines, so a negative value means that the points are more than 90 degrees
  // apart and the supplement is the true arc.
  if (pa + pb * cosL < 0) sigma = kPi - sigma;
  const double cosSigma = CachedCos(sigma);
  // The cosine of the highest reduced latitude the great circle reaches; m is the square of that
  // latitude's sine. Both depend on the path as a whole, not on which end is a, and they weight
  // the flattening terms of the two series.
  const double c = pb * sinL / sinSigma;
  const double m = 1 - c * c;
  const double sigma2 = sigma * sigma;

  // Arc length in the unit of the semi-major axis, with the flattening terms carried to the second
  // power. The divisions by sinSigma are why coincident points had to return earlier.
  const double s =
      el.semiMajorAxis * (1 - f) *
      ((1 + f + f2) * sigma + pa * ((f + f2) * sinSigma - (f2 / 2) * sigma2 / sinSigma) +
       m * (-((f + f2) / 2) * (sigma + sinSigma * cosSigma) + (f2 / 2) * sigma2 * cosSigma / sinSigma) -
       (f2 / 2) * pa * pa * sinSigma * cosSigma +
       m * m * (f2 / 16) *
           (sigma + sinSigma * cosSigma - 2 * sinSigma * cosSigma * cosSigma * cosSigma -
            8 * sigma2 * cosSigma / sinSigma) +
       (f2 / 2) * pa * m * (sinSigma * cosSigma * cosSigma + sigma2 / sinSigma));

  // Longitude difference on the auxiliary sphere, which is the geographic one plus a flattening
  // correction. The azimuth formula is spherical, so it needs this value and not l.
  const double lambda =
      l + c * ((f + f2) * sigma - (pa * f2 / 2) * (sinSigma + 2 * sigma2 / sinSigma) +
               (m * f2 / 4) * (sinSigma * cosSigma - 5 * sigma + 4 * sigma2 * cosSigma / sinSigma));

  // x is the cotangent of the azimuth, positive when b lies to the north. The arctangent of 1/x
  // covers only half a circle, so the sign of x and the side given by delta choose the quadrant.
  // For x = -1 alpha starts at -45 degrees: with b to the east it becomes -225 and then 135, with
  // b to the west it becomes 225.
  double x = (cosA * sinB - sinA * cosB * CachedCos(lambda)) / (cosB * CachedSin(lambda));
  if (x == 0) x = kAzimuthEpsilon;
  double alpha = CachedAtan(1 / x);
  if (delta < -kPi || (delta >= 0 && delta < kPi)) {
    alpha = x < 0 ? kPi - alpha : -alpha;
  } else if (x < 0) {
    alpha -= kPi;
  }
  if (alpha < 0) alpha += kTwoPi;
  azimuth = alpha;

  return LoranPhaseCorrected(s * kMicrosecondsPerMetre);
}

bool LoranGeoToTd(const tCoordContext& context, const tGeoPos& geo, double& td1, double& td2) {
  tLoranStations st;
  if (!LoranFindChain(context, st)) return false;
  double azimuth;
  const double tMs1 = LoranTravelTime(context, st.master, st.secondary1, azimuth);
  const double tMs2 = LoranTravelTime(context, st.master, st.secondary2, azimuth);
  const double tM = LoranTravelTime(context, st.master, geo, azimuth);
  const double t1 = LoranTravelTime(context, st.secondary1, geo, azimuth);
  const double t2 = LoranTravelTime(context, st.secondary2, geo, azimuth);
  // The secondary transmits one baseline time plus its coding delay after the master, and that sum
  // is its emission delay. At the secondary itself t1 is 0 and tM equals tMs1, which leaves about
  // the coding delay; at the master tM is 0 and the difference is the coding delay plus twice the
  // baseline time.
  td1 = t1 + (tMs1 + st.codingDelay1) - tM;
  td2 = t2 + (tMs2 + st.codingDelay2) - tM;
  return true;
}

bool LoranTdToGeo(const tCoordContext& context, double td1, double td2, tGeoPos& geo) {
  tLoranStations st;
  if (!LoranFindChain(context, st)) return false;
  double az1, az2;
  const double tMs1 = LoranTravelTime(context, st.master, st.secondary1, az1);
  const double tMs2 = LoranTravelTime(context, st.master, st.secondary2, az2);
  const double e1 = tMs1 + st.codingDelay1;
  const double e2 = tMs2 + st.codingDelay2;

  // First guess: between the two baselines, as far out as the shorter one.
  double bearing = az2 + (az1 - az2) / 2;
  // The plain mean points the wrong way when the two azimuths lie on either side of north: 350 and
  // 10 degrees average to 180, and half a turn more gives 360, which is between them.
  if (std::fabs(az1 - az2) > kPi) bearing += kPi;
  tGeoPos p = st.master;
  ProjectGeo(p, (tMs1 < tMs2 ? tMs1 : tMs2) * kNmPerMicrosecond, bearing);

  const tEllipsoid& el = EllipsoidOfDatum(context.datum);
  const double f = 1.0 / el.inverseFlattening;
  const double ee = 2 * f - f * f;
  // Range differences of a point less those asked for, in metres, and the
  // azimuths from the point to the three stations.
  auto residuals = [&](const tGeoPos& at, double& r1, double& r2, double& aM, double& a1,
                       double& a2) {
    // The point comes first here, unlike in LoranGeoToTd, because the solver needs the azimuths as
    // seen from the point. A residual is the modelled difference minus the one asked for.
    const double tM = LoranTravelTime(context, at, st.master, aM);
    const double t1 = LoranTravelTime(context, at, st.secondary1, a1);
    const double t2 = LoranTravelTime(context, at, st.secondary2, a2);
    r1 = (t1 - tM - td1 + e1) * kMetresPerMicrosecond;
    r2 = (t2 - tM - td2 + e2) * kMetresPerMicrosecond;
  };
  bool converged = false;
  for (int32_t pass = 1; pass <= kMaxPasses; ++pass) {
    double aM, a1, a2, r1, r2;
    residuals(p, r1, r2, aM, a1, a2);
    // A move of dN north and dE east shortens the range to a station at azimuth a by cos(a) dN +
    // sin(a) dE. Cancelling both residuals therefore means solving c1 dN + s1 dE = r1 and c2 dN +
    // s2 dE = r2. With the master north, secondary 1 east and secondary 2 south, residuals of 100
    // and 0 give det = 2, dN = 0 and dE = 100.
    const double c1 = CachedCos(a1) - CachedCos(aM), s1 = CachedSin(a1) - CachedSin(aM);
    const double c2 = CachedCos(a2) - CachedCos(aM), s2 = CachedSin(a2) - CachedSin(aM);
    // When both letters name the same secondary the two equations coincide and det vanishes. The
    // steps then stop being finite and the test below refuses the result.
    const double det = c1 * s2 - c2 * s1;
    const double dN = (r1 * s2 - r2 * s1) / det;
    const double dE = (c1 * r2 - c2 * r1) / det;
    const double sinLat = CachedSin(p.latitude);
    const double w = 1 - ee * sinLat * sinLat;
    // The metres are divided by the ellipsoid's radii of curvature: the meridian radius a(1 -
    // ee)/w^1.5 for the latitude, and a/sqrt(w) times the cosine of latitude for the longitude.
    // That cosine already uses the updated latitude, while w belongs to the old one.
    p.latitude += w * std::sqrt(w) * dN / (el.semiMajorAxis * (1 - ee));
    p.longitude += std::sqrt(w) * dE / (el.semiMajorAxis * CachedCos(p.latitude));
    // A step near a pole can throw the longitude many turns round; kept
    // within one, the iterate stays a point of the globe.
    p.longitude = FoldLongitude(p.longitude);
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return false;
    if (std::fabs(dN) <= kConvergedMetres && std::fabs(dE) <= kConvergedMetres) {
      // Small steps on the very last pass still count as not converged.
      converged = pass < kMaxPasses;
      break;
    }
  }
  // The steps can run over a pole, where the trigonometry still answers
  // (and small steps stop the loop) although the latitude is no latitude:
  // such a point is no answer and is not handed out.
  if (std::fabs(p.latitude) > kHalfPi) return false;
  geo = p;
  if (!converged) return false;
  // A stop on small steps is an answer only where the point gives back the
  // differences it was asked for.
  double aM, a1, a2, r1, r2;
  residuals(p, r1, r2, aM, a1, a2);
  return std::fabs(r1) <= kConvergedMetres && std::fabs(r2) <= kConvergedMetres;
}

bool LoranTdShowable(double td) {
  // Both ends are included, and a NaN fails the comparisons and is not shown.
  return td >= 0 && td <= 99999.99;
}

}  // namespace positioning
