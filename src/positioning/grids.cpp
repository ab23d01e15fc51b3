/*
 * Converts positions between latitude and longitude and the metre coordinates of national grids,
 * and between those coordinates and square letters. GridForward and GridInverse pick a table row,
 * whose function pointers supply the projection. The projections work in unscaled metres about
 * their origin; the two callers apply scale, false origin, the Finnish adjustment and the area
 * check around them. The German projection chooses a zone before the shared transverse Mercator,
 * the New Zealand one uses complex polynomials, and the Swiss one goes through a sphere. The
 * square letter functions work on the same whole-metre coordinates.
 */
#include "positioning/grids.h"

#include <cmath>
#include <complex>

#include "kernel/numeric.h"
#include "positioning/datum.h"
#include "positioning/transverse_mercator.h"

namespace positioning {

namespace {

// Angles exactly as the table has always held them.
constexpr double kSwedishMeridian = 0.2759064963308598;
constexpr double kSwissLatitude = 0.819474068753692;
constexpr double kSwissLongitude = 0.1298452241373437;

// The row order must match tGridRow and the coordinate system numbers, since both index this table
// directly. The four area limits run minimum easting, minimum northing, maximum easting, maximum
// northing.
constexpr tGridDefinition kGrids[kGridRowCount] = {
    {49 * kDegree, -2 * kDegree, 400000, -100000, 0.9996012717, 0, 0, 700000, 1200000, 132,
     &TmGridForward, &TmGridInverse},
    {53.5 * kDegree, -8 * kDegree, 200000, 250000, 1.000035, 0, 0, 500000, 500000, 81,
     &TmGridForward, &TmGridInverse},
    {0, 27 * kDegree, 3500000, 0, 1.0, 2000000, 5000000, 5000000, 9000000, 0, &TmGridForward,
     &TmGridInverse},
    {0, 0, 500000, 0, 1.0, 0, 4000000, 9999999, 8000000, 142, &GermanGridForward,
     &GermanGridInverse},
    {-41 * kDegree, 173 * kDegree, 2510000, 6023150, 1.0, 1000000, 4000000, 3999999, 7999999, 68,
     &NewZealandGridForward, &NewZealandGridInverse},
    {0, kSwedishMeridian, 1500000, 0, 1.0, 0, 5000000, 3000000, 9000000, 158, &TmGridForward,
     &TmGridInverse},
    {kSwissLatitude, kSwissLongitude, 600000, 200000, 1.0, 0, 0, 999999, 999999, 44,
     &SwissGridForward, &SwissGridInverse},
    {0, 121 * kDegree, 250000, 0, 0.9999, 0, 0, 500000, 9000000, 76, &TmGridForward,
     &TmGridInverse},
    {0, 24 * kDegree, 500000, 0, 0.9996, 0, 3000000, 1000000, 5000000, 2, &TmGridForward,
     &TmGridInverse},
};

// The Finnish grid's affine adjustment from the projected values.
constexpr double kFinnishScale = 1.0000021251;
// The reciprocal of kFinnishScale; change the two together.
constexpr double kFinnishInverseScale = 0.9999978749045161;
constexpr double kFinnishRotation = 4.4173e-6;
constexpr double kFinnishShiftX = 132.49;
constexpr double kFinnishShiftY = 132.858;

// Converting a double outside the int32 range to an integer is undefined in C++, and a projection
// far from its origin can produce one. The limited value then fails the area check for the table's
// rows.
double LimitToInt32(double v) {
  if (v < -2147483648.0) return -2147483648.0;
  if (v > 2147483647.0) return 2147483647.0;
  return v;
}

}  // namespace

const tGridDefinition& GridAt(int32_t row) {
  return row >= 0 && row < kGridRowCount ? kGrids[row] : kGrids[0];
}

bool GridIndexOfSystem(int32_t system, int32_t& row) {
  const int32_t i = system - kFirstGridSystem;
  if (i < 0 || i >= kGridRowCount) {
    row = 0;
    return false;
  }
  row = i;
  return true;
}

bool GridContains(const tGridDefinition& grid, int32_t easting, int32_t northing) {
  return easting >= grid.minimumEasting && easting <= grid.maximumEasting &&
         northing >= grid.minimumNorthing && northing <= grid.maximumNorthing;
}

// An unknown row leaves the outputs untouched, but a position outside the area still writes its
// coordinates before false is returned.
bool GridForward(const tCoordContext& context, int32_t row, const tGeoPos& geo, int32_t& easting,
                 int32_t& northing) {
  if (row < 0 || row >= kGridRowCount) return false;
  const tGridDefinition& grid = kGrids[row];
  double x, y;
  grid.forward(context, grid, geo, x, y);
  x = x * grid.scale + grid.falseEasting;
  y = y * grid.scale + grid.falseNorthing;
  if (row == kFinnishGrid) {
    // The shifts are metres on the finished grid, so this adjustment has to follow the scale and
    // false origin.
    x = kFinnishScale * x + kFinnishRotation * y + kFinnishShiftX;
    y = kFinnishScale * y - kFinnishRotation * x + kFinnishShiftY;
  }
  easting = RoundToInt(LimitToInt32(x));
  northing = RoundToInt(LimitToInt32(y));
  // The check sees rounded metres, so a value less than half a metre beyond a limit still counts
  // as inside.
  return GridContains(grid, easting, northing);
}

bool GridInverse(const tCoordContext& context, int32_t row, int32_t easting, int32_t northing,
                 tGeoPos& geo) {
  if (row < 0 || row >= kGridRowCount) return false;
  const tGridDefinition& grid = kGrids[row];
  // Checked before projecting, so geo is untouched on failure and the zone loop in
  // GermanGridInverse gets a bounded easting.
  if (!GridContains(grid, easting, northing)) return false;
  double x = easting;
  double y = northing;
  if (row == kFinnishGrid) {
    // Takes the Finnish adjustment off first, in reverse order to GridForward. y1 is kept apart
    // because both following lines need the northing with its shift removed but not yet scaled.
    const double y1 = y - kFinnishShiftY;
    x = (x - kFinnishShiftX) * kFinnishInverseScale - y1 * kFinnishRotation;
    y = y1 * kFinnishInverseScale + x * kFinnishRotation;
  }
  x = (x - grid.falseEasting) / grid.scale;
  y = (y - grid.falseNorthing) / grid.scale;
  grid.inverse(context, grid, x, y, geo);
  return true;
}

// --- Transverse Mercator ---

void TmGridForward(const tCoordContext& context, const tGridDefinition& grid, const tGeoPos& geo,
                   double& x, double& y) {
  TmForward(context, grid.originLatitude, grid.centralMeridian, geo, x, y);
}

void TmGridInverse(const tCoordContext& context, const tGridDefinition& grid, double x, double y,
                   tGeoPos& geo) {
  TmInverse(context, grid.originLatitude, grid.centralMeridian, x, y, geo);
}

// --- Transverse Mercator in 3-degree zones (German grid) ---

namespace {
constexpr double kGermanZoneWidth = 3 * kDegree;
constexpr double kGermanHalfZone = 1.5 * kDegree;
constexpr double kGermanZoneOffset = 1000000;
constexpr double kGermanLastOffset = 9000000;
}  // namespace

void GermanGridForward(const tCoordContext& context, const tGridDefinition& grid,
                       const tGeoPos& geo, double& x, double& y) {
  double meridian = grid.centralMeridian;
  double offset = 0;
  // Zones are centred every 3 degrees, and a boundary belongs to the eastern zone. Longitude 10
  // degrees takes three steps to meridian 9 and offset 3000000, so with the false easting its
  // eastings lie around 3500000. The offset limit ends the loop after at most ten steps;
  // longitudes west of the first zone stay in it.
  while (geo.longitude - meridian >= kGermanHalfZone && offset <= kGermanLastOffset) {
    meridian += kGermanZoneWidth;
    offset += kGermanZoneOffset;
  }
  TmForward(context, grid.originLatitude, meridian, geo, x, y);
  x += offset;
}

void GermanGridInverse(const tCoordContext& context, const tGridDefinition& grid, double x,
                       double y, tGeoPos& geo) {
  double meridian = grid.centralMeridian;
  // The false easting is already removed, so a zone reaches from -500000 up to 499999. Easting
  // 3600000 arrives as 3100000 and takes three steps, giving meridian 9 degrees and x = 100000.
  while (x >= 500000) {
    meridian += kGermanZoneWidth;
    x -= kGermanZoneOffset;
  }
  TmInverse(context, grid.originLatitude, meridian, x, y, geo);
}

// --- New Zealand Map Grid ---

namespace {

using tComplex = std::complex<double>;

// Entry n belongs to power n + 1; there is no constant term, so the grid origin maps to zero. kNzA
// turns a latitude difference into an isometric one and kNzC turns it back: their first
// coefficients are reciprocals, 0.6399 and 1.5627.
constexpr double kNzA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                             -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
const tComplex kNzB[6] = {{0.7557853228, 0},           {0.249204646, 0.003371507},
                          {-0.001541739, 0.041058560}, {-0.10162907, 0.01727609},
                          {-0.26623489, -0.36249218},  {-0.6870983, -1.1651967}};
constexpr double kNzC[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                            0.007317,     0.01220,      0.00394,     -0.0013};
// Radians to units of 100000 arc-seconds, and back.
constexpr double kNzLatitudeUnits = 2.0626480624709638;
constexpr double kNzLatitudeRadians = 0.4848136811095359877;
constexpr double kNzNorthLimit = -10 * kDegree;
constexpr int32_t kNzNewtonSteps = 20;
constexpr double kNzTolerance = 1e-10;

tComplex NzSeries(const tComplex& zeta) {
  tComplex sum = 0, power = 1;
  for (const tComplex& b : kNzB) {
    power *= zeta;
    sum += b * power;
  }
  return sum;
}

// The derivative of NzSeries, for the Newton steps. Here the power is raised after use, because
// term n carries zeta to the n - 1.
tComplex NzDerivative(const tComplex& zeta) {
  tComplex sum = 0, power = 1;
  for (int n = 1; n <= 6; ++n) {
    sum += static_cast<double>(n) * kNzB[n - 1] * power;
    power *= zeta;
  }
  return sum;
}

}  // namespace

void NewZealandGridForward(const tCoordContext&, const tGridDefinition& grid, const tGeoPos& geo,
                           double& x, double& y) {
  // Written as a negation so that a latitude that is not a number is refused too.
  if (!(geo.latitude < kNzNorthLimit)) {
    // Outside the valid area, whatever the false origin.
    x = y = -2147483648.0;
    return;
  }
  const double a = EllipsoidOfDatum(grid.datum).semiMajorAxis;
  const double dLat = (geo.latitude - grid.originLatitude) * kNzLatitudeUnits;
  double psi = 0, power = 1;
  for (double an : kNzA) {
    power *= dLat;
    psi += an * power;
  }
  // The real part runs north and the imaginary part east, which is why x is taken from imag()
  // below. Wrapping matters near the date line: longitude -179 less meridian 173 is -352, which
  // must become 8 degrees.
  const tComplex zeta(psi, WrapLongitude(geo.longitude - grid.centralMeridian));
  const tComplex z = NzSeries(zeta);
  x = a * z.imag();
  y = a * z.real();
}

void NewZealandGridInverse(const tCoordContext&, const tGridDefinition& grid, double x, double y,
                           tGeoPos& geo) {
  const double a = EllipsoidOfDatum(grid.datum).semiMajorAxis;
  const tComplex z(y / a, x / a);
  // Solves NzSeries(zeta) = z by Newton's method, starting from z itself. It stops once a step is
  // at most 1e-10 or after 20 steps, and reports no failure if the tolerance was not reached.
  tComplex zeta = z;
  for (int32_t i = 0; i < kNzNewtonSteps; ++i) {
    const tComplex step = (NzSeries(zeta) - z) / NzDerivative(zeta);
    zeta -= step;
    if (std::fabs(step.real()) + std::fabs(step.imag()) <= kNzTolerance) break;
  }
  double sum = 0, power = 1;
  for (double cn : kNzC) {
    power *= zeta.real();
    sum += cn * power;
  }
  geo.latitude = grid.originLatitude + sum * kNzLatitudeRadians;
  geo.longitude = WrapLongitude(grid.centralMeridian + zeta.imag());
}

// --- Oblique Mercator (Swiss grid) ---

namespace {

constexpr int32_t kSwissNewtonSteps = 6;
constexpr double kSwissTolerance = 1e-10;

// The link between ellipsoid and sphere: e2 and e are the eccentricity squared and plain, alpha
// the ratio of spherical to ellipsoidal longitude, b0 the origin's latitude on the sphere, r the
// sphere's radius and k the constant that aligns the latitudes.
struct tSwiss {
  double e2, e, alpha, b0, r, k;
};

// ln tan(pi/4 + phi/2) - e/2 ln((1 + e sin phi)/(1 - e sin phi)): the
// isometric latitude on the ellipsoid.
double Isometric(double phi, double e) {
  const double s = e * CachedSin(phi);
  return std::log(CachedTan(kPi / 4 + phi / 2)) - e / 2 * std::log((1 + s) / (1 - s));
}

tSwiss SwissConstants(const tGridDefinition& grid) {
  const tEllipsoid& el = EllipsoidOfDatum(grid.datum);
  const double f = 1.0 / el.inverseFlattening;
  tSwiss s;
  s.e2 = 2 * f - f * f;
  s.e = std::sqrt(s.e2);
  const double phi0 = grid.originLatitude;
  const double c0 = CachedCos(phi0);
  const double sin0 = CachedSin(phi0);
  s.alpha = std::sqrt(1 + s.e2 / (1 - s.e2) * c0 * c0 * c0 * c0);
  s.b0 = CachedAsin(sin0 / s.alpha);
  s.r = el.semiMajorAxis * std::sqrt(1 - s.e2) / (1 - s.e2 * sin0 * sin0);
  // Chosen so that the origin's latitude lands exactly on b0. SwissGridForward then gets b = b0
  // and l = 0 there, so bBar is 0 and both x and y come out as 0.
  s.k = std::log(CachedTan(kPi / 4 + s.b0 / 2)) - s.alpha * Isometric(phi0, s.e);
  return s;
}

}  // namespace

// Three stages: ellipsoid to sphere (b, l), a rotation that brings the grid origin onto the
// sphere's equator (bBar, lBar), then an ordinary Mercator projection of the rotated sphere.
void SwissGridForward(const tCoordContext&, const tGridDefinition& grid, const tGeoPos& geo,
                      double& x, double& y) {
  const tSwiss s = SwissConstants(grid);
  const double big = s.alpha * Isometric(geo.latitude, s.e) + s.k;
  const double b = 2 * CachedAtan(CachedExp(big)) - kHalfPi;
  const double l = s.alpha * WrapLongitude(geo.longitude - grid.centralMeridian);
  const double bBar =
      CachedAsin(CachedCos(s.b0) * CachedSin(b) - CachedSin(s.b0) * CachedCos(b) * CachedCos(l));
  const double lBar = CachedAsin(CachedCos(b) * CachedSin(l) / CachedCos(bBar));
  x = s.r * lBar;
  y = s.r * std::log(CachedTan(kPi / 4 + bBar / 2));
}

void SwissGridInverse(const tCoordContext&, const tGridDefinition& grid, double x, double y,
                      tGeoPos& geo) {
  const tSwiss s = SwissConstants(grid);
  // Undoes the forward stages in reverse: Mercator first, then the rotation with the sign of its
  // second term changed, then sphere to ellipsoid.
  const double bBar = 2 * (CachedAtan(CachedExp(y / s.r)) - kPi / 4);
  const double lBar = x / s.r;
  const double b = CachedAsin(CachedCos(s.b0) * CachedSin(bBar) +
                              CachedSin(s.b0) * CachedCos(bBar) * CachedCos(lBar));
  const double l = CachedAsin(CachedCos(bBar) * CachedSin(lBar) / CachedCos(b));
  const double target = (std::log(CachedTan(kPi / 4 + b / 2)) - s.k) / s.alpha;
  // Isometric latitude has no closed inverse, so Newton's method finds phi. The spherical latitude
  // is close enough to start from, and the factor before the difference is the reciprocal of the
  // derivative of Isometric.
  double phi = b;
  for (int32_t i = 0; i < kSwissNewtonSteps; ++i) {
    const double sinPhi = CachedSin(phi);
    const double step = CachedCos(phi) * (1 - s.e2 * sinPhi * sinPhi) / (1 - s.e2) *
                        (Isometric(phi, s.e) - target);
    phi -= step;
    if (std::fabs(step) < kSwissTolerance) break;
  }
  geo.latitude = phi;
  geo.longitude = WrapLongitude(grid.centralMeridian + l / s.alpha);
}

// --- British and Irish square letters ---

namespace {

// Five rows of five letters, southernmost row first.
constexpr char kSquareAlphabet[] = "VWXYZQRSTULMNOPFGHJKABCDE";
constexpr int32_t kSquare = 100000;
constexpr int32_t kBritishBigSquare = 500000;

int32_t SquareLetterIndex(char letter) {
  for (int32_t i = 0; i < 25; ++i) {
    if (kSquareAlphabet[i] == letter) return i;
  }
  return -1;
}

}  // namespace

bool GridSquareLetters(int32_t row, int32_t easting, int32_t northing, char letters[3]) {
  letters[0] = letters[1] = letters[2] = 0;
  // Division truncates towards zero, so without this -1 would fall into square 0.
  if (easting < 0 || northing < 0) return false;
  if (row == kIrishGrid) {
    // The valid area's northern and eastern edges (500000) have no square.
    const int32_t i = (northing / kSquare) * 5 + easting / kSquare;
    // The column needs its own test: easting 500000 at northing 0 would give i = 5, a letter from
    // the next row's western end.
    if (easting / kSquare >= 5 || i >= 25) return false;
    letters[0] = kSquareAlphabet[i];
    return true;
  }
  if (row == kBritishGrid) {
    // The grid's false origin lies two columns and one row into the block of 500 km squares, hence
    // 7, the letter S. Easting 530000, northing 180000 gives 8, T, and then 1 * 5 + 0 = 5, Q:
    // square TQ.
    const int32_t big = 7 + easting / kBritishBigSquare + (northing / kBritishBigSquare) * 5;
    if (easting / kBritishBigSquare >= 3 || big >= 25) return false;
    letters[0] = kSquareAlphabet[big];
    letters[1] = kSquareAlphabet[((northing / kSquare) % 5) * 5 + (easting / kSquare) % 5];
    return true;
  }
  return false;
}

bool ReadGridSquareLetters(int32_t row, const char* letters, int32_t eastingInSquare,
                           int32_t northingInSquare, int32_t& easting, int32_t& northing) {
  int32_t e, n;
  if (row == kBritishGrid) {
    const int32_t first = SquareLetterIndex(letters[0]);
    const int32_t second = SquareLetterIndex(letters[1]);
    if (first < 0 || second < 0) return false;
    // Takes off the same two columns and one row that GridSquareLetters adds. TQ has indexes 8 and
    // 5, giving e = 500000 and n = 100000, its south-western corner.
    e = (first % 5) * kBritishBigSquare - 1000000 + (second % 5) * kSquare;
    n = (first / 5) * kBritishBigSquare - 500000 + (second / 5) * kSquare;
  } else if (row == kIrishGrid) {
    const int32_t i = SquareLetterIndex(letters[0]);
    if (i < 0) return false;
    e = (i % 5) * kSquare;
    n = (i / 5) * kSquare;
  } else {
    return false;
  }
  // Summed in 64 bits and range checked before narrowing, since the metres within the square are
  // not limited here. More than 99999 simply runs on into a neighbouring square, and the area
  // check decides. The outputs are written only on success.
  const int64_t fullE = static_cast<int64_t>(e) + eastingInSquare;
  const int64_t fullN = static_cast<int64_t>(n) + northingInSquare;
  if (fullE < INT32_MIN || fullE > INT32_MAX || fullN < INT32_MIN || fullN > INT32_MAX) return false;
  if (!GridContains(GridAt(row), static_cast<int32_t>(fullE), static_cast<int32_t>(fullN))) {
    return false;
  }
  easting = static_cast<int32_t>(fullE);
  northing = static_cast<int32_t>(fullN);
  return true;
}

}  // namespace positioning
