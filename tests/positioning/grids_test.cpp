/*
 * Holds the national grid conversions and Map Fix against PROJ's command line tools and against
 * fixed values. A grid row index drives most of it: ForRow turns it into a context, GridAt gives
 * its definition, and for the transverse Mercator rows TmArgs builds PROJ's arguments from that
 * same definition. The oracle tests go in layers, from the bare projection to a millimetre,
 * through the rounded metres and back, to the whole chain with its datum shift, where metres of
 * difference are allowed. The other tests pin what an oracle does not show: edges of the valid
 * areas, zone choice, square letters, refused input and which outputs a refusal leaves alone.
 */
#include "positioning/grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "positioning/datum.h"
#include "positioning/map_fix.h"
#include "positioning/transverse_mercator.h"
#include "degrees.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace {

using test::Deg;

// System, row and datum must agree, so all three are derived from the one row index. A position
// used with this context must already be on the row's datum, as no shift from WGS 84 happens here.
tCoordContext ForRow(int32_t row) {
  tCoordContext c;
  c.system = kFirstGridSystem + row;
  c.gridRow = row;
  c.datum = GridAt(row).datum;
  return c;
}

// Seventeen significant digits carry a double through text unchanged, so PROJ computes on the same
// ellipsoid as our code. The text starts with a space because TmArgs appends it directly to its
// other arguments.
std::string EllipsoidArgs(int32_t datum) {
  const tEllipsoid& e = EllipsoidOfDatum(datum);
  std::ostringstream s;
  s.precision(17);
  s << " +a=" << e.semiMajorAxis << " +rf=" << e.inverseFlattening;
  return s.str();
}

// Meridian and false easting come from the caller because they can belong to a zone rather than to
// the row: the German row is compared at meridian 9 with 3500000. The angle is in degrees, while
// the row's origin latitude is in radians and is divided by kDegree. Six decimals are printed,
// well below the millimetre compared, and +approx selects PROJ's series form of the projection.
std::string TmArgs(int32_t row, double centralMeridianDeg, double falseEasting) {
  const tGridDefinition& g = GridAt(row);
  std::ostringstream s;
  s.precision(17);
  s << "cct -d 6 +proj=tmerc +lat_0=" << g.originLatitude / kDegree << " +lon_0=" << centralMeridianDeg
    << " +k=" << g.scale << " +x_0=" << falseEasting << " +y_0=" << g.falseNorthing
    << EllipsoidArgs(g.datum) << " +approx";
  return s.str();
}

struct tGridPoints {
  int32_t row;
  std::string projection;  // the cct projection of the row's projection step
  std::vector<tGeoPos> points;
};

// A row has a single cct projection here, so its points must stay in one zone. The German
// longitudes run from 7.6 to 10.4, all within 1.5 degrees of meridian 9; a point at 11 would be
// given the next zone by our code and miss by about a million metres.
std::vector<tGridPoints> ProjectionTable() {
  return {
      {kBritishGrid, TmArgs(kBritishGrid, -2, 400000),
       {Deg(51.5, -0.12), Deg(57.1, -4.2), Deg(50.1, -5.5), Deg(60.2, -1.2), Deg(52.9, 1.7)}},
      {kIrishGrid, TmArgs(kIrishGrid, -8, 200000),
       {Deg(53.35, -6.26), Deg(51.9, -8.47), Deg(55.2, -7.3), Deg(52.3, -9.9)}},
      {kFinnishGrid, TmArgs(kFinnishGrid, 27, 3500000),
       {Deg(60.17, 24.94), Deg(65.0, 25.5), Deg(69.5, 27.0), Deg(61.5, 29.8)}},
      {kGermanGrid, TmArgs(kGermanGrid, 9, 3500000),
       {Deg(50.1, 8.7), Deg(53.55, 9.99), Deg(48.1, 7.6), Deg(47.7, 10.4)}},
      {kSwedishGrid, TmArgs(kSwedishGrid, 15.80827778, 1500000),
       {Deg(59.33, 18.07), Deg(57.7, 11.97), Deg(65.6, 22.1), Deg(55.6, 13.0)}},
      {kTaiwanGrid, TmArgs(kTaiwanGrid, 121, 250000),
       {Deg(25.03, 121.56), Deg(22.6, 120.3), Deg(24.1, 120.7), Deg(23.9, 121.6)}},
      {kGreekGrid, TmArgs(kGreekGrid, 24, 500000),
       {Deg(37.98, 23.73), Deg(40.64, 22.94), Deg(35.3, 25.1), Deg(39.6, 19.9)}},
      {kNewZealandGrid,
       "cct -d 6 +proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl",
       {Deg(-36.85, 174.76), Deg(-41.29, 174.78), Deg(-45.87, 170.5), Deg(-43.53, 172.63)}},
      {kSwissGrid,
       "cct -d 6 +proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 "
       "+x_0=600000 +y_0=200000 +ellps=bessel",
       {Deg(46.95, 7.44), Deg(47.37, 8.54), Deg(46.2, 6.15), Deg(46.0, 8.95), Deg(47.5, 9.7)}},
  };
}

// The projection step of a row: projection, scale and false origin, before
// the Finnish adjustment and the rounding.
void ProjectionStep(int32_t row, const tGeoPos& p, double& x, double& y) {
  const tGridDefinition& g = GridAt(row);
  // The row's forward function gives offsets without scale or false origin, so both are applied
  // here, scale first. Code that calls the row's inverse directly has to undo them in the opposite
  // order.
  g.forward(ForRow(row), g, p, x, y);
  x = x * g.scale + g.falseEasting;
  y = y * g.scale + g.falseNorthing;
}

TEST(GridOracle, ProjectionStepsMatchCctToTheMillimetre) {
  for (const tGridPoints& t : ProjectionTable()) {
    SCOPED_TRACE(t.row);
    std::vector<std::string> input;
    // cct with a bare projection takes longitude before latitude, here in degrees.
    for (const tGeoPos& p : t.points) input.push_back(geo_oracle::Line({p.longitude / kDegree, p.latitude / kDegree, 0, 0}));
    const auto rows = geo_oracle::RunNumbers(t.projection, input, 2);
    for (size_t i = 0; i < t.points.size(); ++i) {
      double x, y;
      ProjectionStep(t.row, t.points[i], x, y);
      EXPECT_NEAR(x, rows[i][0], 1e-3) << i;
      EXPECT_NEAR(y, rows[i][1], 1e-3) << i;
      int32_t e, n;
      ASSERT_TRUE(GridForward(ForRow(t.row), t.row, t.points[i], e, n)) << i;
      // GridForward also applies the Finnish adjustment, which the cct projection lacks. At
      // 3500000, 7200000 it moves the easting by about 7.4 + 31.8 + 132.5 = 172 m, far outside the
      // half metre that rounding explains.
      if (t.row != kFinnishGrid) {
        EXPECT_NEAR(e, rows[i][0], 0.5 + 1e-3) << i;
        EXPECT_NEAR(n, rows[i][1], 0.5 + 1e-3) << i;
      }
      // Back again within the metre's rounding.
      tGeoPos back;
      ASSERT_TRUE(GridInverse(ForRow(t.row), t.row, e, n, back)) << i;
      // One metre on a radius of 6.3e6 m is 1 / 6.3e6 radians. The longitude difference is
      // multiplied by the cosine of the latitude to compare it as a distance too, since at 60
      // degrees north a degree of longitude spans half its length at the equator.
      EXPECT_NEAR(back.latitude, t.points[i].latitude, 1.0 / 6.3e6) << i;
      EXPECT_NEAR((back.longitude - t.points[i].longitude) * std::cos(back.latitude), 0, 1.0 / 6.3e6) << i;
    }
  }
  // The New Zealand figure measured when the coefficients were checked.
  double x, y;
  ProjectionStep(kNewZealandGrid, Deg(-36.85, 174.76), x, y);
  EXPECT_NEAR(x, 2667368.263, 1e-3);
  EXPECT_NEAR(y, 6482219.908, 1e-3);
  tGeoPos back;
  const tGridDefinition& nz = GridAt(kNewZealandGrid);
  // Unrounded values go straight to the row's inverse, so the return trip can be held to 1e-9
  // degrees, about 0.1 mm. Only the false origin is removed, which undoes ProjectionStep as long
  // as this row's scale is 1.
  nz.inverse(ForRow(kNewZealandGrid), nz, x - nz.falseEasting, y - nz.falseNorthing, back);
  EXPECT_NEAR(back.latitude / kDegree, -36.85, 1e-9);
  EXPECT_NEAR(back.longitude / kDegree, 174.76, 1e-9);
}

// WGS 84 onto the grid's datum, then the grid, against PROJ's definition of
// the national grid, with its own datum transformation.
TEST(GridOracle, WholeChainsAgreeWithCs2csWithinTheDatumShiftsReach) {
  struct Chain {
    int32_t row;
    const char* epsg;
    // True where the EPSG definition lists northing before easting; the columns are swapped back
    // before comparing.
    bool northingFirst;
    double metres;
    std::vector<tGeoPos> points;
  } chains[] = {
      {kBritishGrid, "EPSG:27700", false, 10, {Deg(51.5, -0.12), Deg(55.95, -3.19), Deg(50.4, -4.1)}},
      {kIrishGrid, "EPSG:29902", false, 4, {Deg(53.35, -6.26), Deg(51.9, -8.47), Deg(54.6, -5.93)}},
      {kFinnishGrid, "EPSG:2393", true, 2, {Deg(60.17, 24.94), Deg(65.0, 25.5), Deg(68.0, 27.5)}},
      // One mean shift for all of Germany: a few metres in the north.
      {kGermanGrid, "EPSG:31466", true, 10, {Deg(50.9, 6.9), Deg(51.2, 6.8)}},
      {kGermanGrid, "EPSG:31467", true, 10, {Deg(50.1, 8.7), Deg(53.55, 9.99)}},
      {kGermanGrid, "EPSG:31468", true, 10, {Deg(48.14, 11.58), Deg(51.34, 12.37)}},
      {kGermanGrid, "EPSG:31469", true, 10, {Deg(51.15, 14.99), Deg(53.4, 14.5)}},
      {kSwedishGrid, "EPSG:3021", true, 12, {Deg(59.33, 18.07), Deg(62.4, 17.3), Deg(58.4, 15.6)}},
      {kSwissGrid, "EPSG:21781", false, 1, {Deg(46.95, 7.44), Deg(47.37, 8.54), Deg(46.2, 6.15)}},
  };
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.epsg);
    std::vector<std::string> input;
    // Latitude goes first here, unlike the cct input above, because EPSG:4326 defines its axes in
    // that order.
    for (const tGeoPos& p : c.points) input.push_back(geo_oracle::Line({p.latitude / kDegree, p.longitude / kDegree}));
    const auto rows = geo_oracle::RunNumbers(std::string("cs2cs -d 3 EPSG:4326 ") + c.epsg, input, 2);
    for (size_t i = 0; i < c.points.size(); ++i) {
      tGeoPos p = c.points[i];
      // Shifts the copy in place. GridForward expects a position on the grid's own datum, so
      // leaving this out would add the whole datum shift to the difference.
      Wgs84ToDatum(GridAt(c.row).datum, p);
      int32_t e, n;
      ASSERT_TRUE(GridForward(ForRow(c.row), c.row, p, e, n)) << i;
      const double theirE = c.northingFirst ? rows[i][1] : rows[i][0];
      const double theirN = c.northingFirst ? rows[i][0] : rows[i][1];
      EXPECT_LT(std::hypot(e - theirE, n - theirN), c.metres) << i << ": " << e << " " << n;
    }
  }
}

TEST(Grids, SystemsMapToRows) {
  // Starts at 5 so that a written row can be told from an untouched one. Systems 8 to 16 give rows
  // 0 to 8, and a system past the end also resets the row to 0.
  int32_t row = 5;
  EXPECT_TRUE(GridIndexOfSystem(8, row));
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(GridIndexOfSystem(16, row));
  EXPECT_EQ(row, 8);
  EXPECT_FALSE(GridIndexOfSystem(17, row));
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(GridIndexOfSystem(7, row));
  EXPECT_EQ(GridAt(kSwissGrid).originLatitude, 0.819474068753692);
  EXPECT_EQ(GridAt(kSwedishGrid).centralMeridian, 0.2759064963308598);
}

TEST(Grids, OneMetreOutsideTheValidAreaHasNoValue) {
  // Rows whose valid area stays within reach of their projection's series.
  for (int32_t row : {kBritishGrid, kIrishGrid, kSwissGrid, kTaiwanGrid, kGreekGrid}) {
    SCOPED_TRACE(row);
    const tGridDefinition& g = GridAt(row);
    const tCoordContext c = ForRow(row);
    // The middle northing keeps that axis well inside the area, so the easting alone decides the
    // outcome. Both limits belong to the area.
    const int32_t n = (g.minimumNorthing + g.maximumNorthing) / 2;
    for (const auto& [easting, inside] : {std::pair{g.maximumEasting, true}, {g.maximumEasting + 1, false},
                                          {g.minimumEasting, true}, {g.minimumEasting - 1, false}}) {
      tGeoPos p;
      // The row's inverse is called directly because GridInverse would refuse the easting one
      // metre outside, and that position is needed to test GridForward.
      g.inverse(c, g, (easting - g.falseEasting) / g.scale, (n - g.falseNorthing) / g.scale, p);
      int32_t e = 0, nn = 0;
      EXPECT_EQ(GridForward(c, row, p, e, nn), inside) << easting;
      // Holds for the refused eastings as well: GridForward writes its result even when it returns
      // false, so callers must check the return value. GridInverse differs and leaves its output
      // alone on refusal.
      EXPECT_EQ(e, easting);
      tGeoPos q{7, 7};
      EXPECT_EQ(GridInverse(c, row, easting, n, q), inside) << easting;
      if (!inside) {
        EXPECT_EQ(q, (tGeoPos{7, 7}));
      }
    }
  }
}

// Zones are 3 degrees wide and centred on multiples of 3, and the millions digit of the easting is
// the meridian divided by 3. Longitude 9 gives 3500000 plus the offset, and longitude 1 falls to
// meridian 0, whose digit is 0. Longitude 10.5 is measured from meridian 12, giving roughly
// 4392000.
TEST(Grids, GermanZonesFollowTheLongitude) {
  const tCoordContext c = ForRow(kGermanGrid);
  double x, y;
  TmForward(c, 0, 9 * kDegree, Deg(50, 9), x, y);
  int32_t e, n;
  ASSERT_TRUE(GridForward(c, kGermanGrid, Deg(50, 9), e, n));
  EXPECT_EQ(e, 3500000 + std::lround(x));
  TmForward(c, 0, 0, Deg(50, 1), x, y);
  ASSERT_TRUE(GridForward(c, kGermanGrid, Deg(50, 1), e, n));
  EXPECT_EQ(e, 500000 + std::lround(x));
  // 1.5 degrees east of a meridian belongs to the next zone.
  ASSERT_TRUE(GridForward(c, kGermanGrid, Deg(50, 10.5), e, n));
  EXPECT_EQ(e / 1000000, 4);
}

// The limit is at 10 degrees south: -9.9 lies just beyond it and is refused, as is a northern
// latitude.
TEST(Grids, NewZealandNorthOfTenSouthHasNoValue) {
  int32_t e = 1, n = 1;
  EXPECT_FALSE(GridForward(ForRow(kNewZealandGrid), kNewZealandGrid, Deg(-9.9, 173), e, n));
  EXPECT_FALSE(GridForward(ForRow(kNewZealandGrid), kNewZealandGrid, Deg(20, 173), e, n));
  EXPECT_TRUE(GridForward(ForRow(kNewZealandGrid), kNewZealandGrid, Deg(-40, 173), e, n));
}

TEST(Grids, FinnishGridReturnsItsCoordinatesWithinAMillimetre) {
  const tCoordContext c = ForRow(kFinnishGrid);
  // Within 120 km of the meridian, where the series pair is tight.
  const int32_t points[][2] = {{3385000, 6672000}, {3500000, 7200000}, {3420000, 6900000}, {3580000, 7700000}};
  std::vector<tGeoPos> geo;
  for (const auto& p : points) {
    tGeoPos g;
    ASSERT_TRUE(GridInverse(c, kFinnishGrid, p[0], p[1], g));
    geo.push_back(g);
  }
  for (size_t i = 0; i < geo.size(); ++i) {
    double px, py;
    ProjectionStep(kFinnishGrid, geo[i], px, py);
    // The adjustment, written out: scale, a small turn and a shift.
    const double x = 1.0000021251 * px + 4.4173e-6 * py + 132.49;
    // Uses the adjusted x, not px, so the order of these two lines counts. With x about 172 m
    // above px, px would change y by 4.4173e-6 * 172, some 0.8 mm, nearly the whole tolerance.
    const double y = 1.0000021251 * py - 4.4173e-6 * x + 132.858;
    EXPECT_NEAR(x, points[i][0], 1e-3) << i;
    EXPECT_NEAR(y, points[i][1], 1e-3) << i;
    int32_t e, n;
    ASSERT_TRUE(GridForward(c, kFinnishGrid, geo[i], e, n));
    EXPECT_EQ(e, points[i][0]);
    EXPECT_EQ(n, points[i][1]);
  }
}

TEST(GridLetters, LondonIsTqAndLettersReadBack) {
  tGeoPos london = Deg(51.5074, -0.1278);
  Wgs84ToDatum(GridAt(kBritishGrid).datum, london);
  int32_t e, n;
  ASSERT_TRUE(GridForward(ForRow(kBritishGrid), kBritishGrid, london, e, n));
  char letters[3];
  ASSERT_TRUE(GridSquareLetters(kBritishGrid, e, n, letters));
  EXPECT_STREQ(letters, "TQ");
  int32_t e2, n2;
  // Letters name a 100 km square, so reading them back takes just the remainders inside it; the
  // letters restore the hundreds of kilometres.
  ASSERT_TRUE(ReadGridSquareLetters(kBritishGrid, letters, e % 100000, n % 100000, e2, n2));
  EXPECT_EQ(e2, e);
  EXPECT_EQ(n2, n);

  struct Case {
    int32_t row, easting, northing;
    const char* letters;
  } cases[] = {
      {kBritishGrid, 0, 0, "SV"},        {kBritishGrid, 699999, 1199999, "JR"},
      {kBritishGrid, 326000, 674000, "NT"}, {kIrishGrid, 0, 0, "V"},
      {kIrishGrid, 315000, 234000, "O"},    {kIrishGrid, 499999, 499999, "E"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(GridSquareLetters(c.row, c.easting, c.northing, letters)) << c.letters;
    EXPECT_STREQ(letters, c.letters);
    ASSERT_TRUE(ReadGridSquareLetters(c.row, letters, c.easting % 100000, c.northing % 100000, e2, n2));
    EXPECT_EQ(e2, c.easting);
    EXPECT_EQ(n2, c.northing);
  }
  // The Irish grid's northern edge is inside the valid area but has no square.
  EXPECT_FALSE(GridSquareLetters(kIrishGrid, 100000, 500000, letters));
  EXPECT_FALSE(GridSquareLetters(kSwissGrid, 1, 1, letters));
  EXPECT_FALSE(ReadGridSquareLetters(kBritishGrid, "TI", 0, 0, e2, n2));
  // HP lies north of the valid area's 1200000.
  EXPECT_FALSE(ReadGridSquareLetters(kBritishGrid, "HP", 50000, 50000, e2, n2));
}

// --- Map Fix ---

TEST(MapFix, ScaleZeroShowsNothingAndAScaleReadsPaperDistances) {
  tCoordContext c;
  const tMercatorPos fix = GeoToMercator(Deg(45, 10));
  c.mapFixNorthing = fix.northing;
  c.mapFixEasting = fix.easting;
  c.mapFixUnit = kMapFixCentimetres;
  double up, right;
  c.mapFixScale = 0;
  EXPECT_FALSE(MapFixShownValues(c, fix, up, right));
  tMercatorPos pos{5, 5};
  // With no scale the inverse fails and also zeroes the position, whereas the refusal at a pole
  // leaves the position as it was.
  EXPECT_FALSE(MapFixInverse(c, 0.01, 0.0, pos));
  EXPECT_EQ(pos, (tMercatorPos{0, 0}));

  c.mapFixScale = 24000;
  const double cos0 = std::cos(45 * kDegree);
  // At 1:24000 one centimetre of paper is 240 m of ground. Mercator stretches distances by 1 /
  // cos(latitude), so at 45 degrees that is 240 / 0.7071, or 339 units of northing.
  const tMercatorPos north{fix.northing + static_cast<int32_t>(std::lround(240 / cos0)), fix.easting};
  ASSERT_TRUE(MapFixShownValues(c, north, up, right));
  EXPECT_NEAR(up, 1.00, 0.005);
  EXPECT_NEAR(right, 0.0, 1e-12);
  c.mapFixUnit = kMapFixInches;
  ASSERT_TRUE(MapFixShownValues(c, north, up, right));
  EXPECT_NEAR(up, 0.39, 0.005);

  // And back: 1 cm up on the paper.
  ASSERT_TRUE(MapFixInverse(c, 0.0, 0.01, pos));
  EXPECT_NEAR(pos.northing, north.northing, 1);
  EXPECT_EQ(pos.easting, fix.easting);

  // A value beyond 999.99 units is not shown; nor is an unknown unit.
  const tMercatorPos far{fix.northing + 4000000, fix.easting};
  EXPECT_FALSE(MapFixShownValues(c, far, up, right));
  c.mapFixUnit = 2;
  EXPECT_FALSE(MapFixShownValues(c, north, up, right));
}

TEST(MapFix, AFixPointAtAPoleIsRefusedRatherThanOverflowing) {
  tCoordContext c;
  c.mapFixScale = 24000;
  // The cosine of the latitude approaches zero at a pole, so dividing by it would give a northing
  // too large for an int32_t. The refusal must come before the position is written.
  c.mapFixNorthing = kPoleNorthing;
  c.mapFixEasting = 0;
  tMercatorPos pos{3, 4};
  EXPECT_FALSE(MapFixInverse(c, 0.5, 0.5, pos));
  EXPECT_EQ(pos, (tMercatorPos{3, 4}));
  c.mapFixNorthing = kPoleNorthing + 1;
  double up, right;
  EXPECT_FALSE(MapFixShownValues(c, tMercatorPos{0, 0}, up, right));
}

}  // namespace
}  // namespace positioning
