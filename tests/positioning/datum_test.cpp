/*
 * Tests the datum and ellipsoid tables and the shifts between WGS 84 and a local datum in both
 * directions. Fixed rows pin the table, hand-picked positions cover the poles and unknown datums,
 * and a grid of points is compared with PROJ's cct program. Positions hold radians with latitude
 * first, while cct is fed and answers in degrees with longitude first, so the comparisons convert
 * and swap.
 */
#include "positioning/datum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "degrees.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace {

// 1 / 298.257223563 rounded to ten decimals. The rounding adds about 3.5e-11, which moves a
// mid-latitude result by some 2e-9 degrees, more than the oracle test's tolerance of 1e-9, so the
// choice of figure matters there.
constexpr double kWgs84F = 0.0033528107;

using test::Deg;

TEST(DatumTable, RowsOtherCodeReliesOnKeepTheirEllipsoidsAndShifts) {
  struct Row {
    int32_t index, ellipsoid, dx, dy, dz;
    const char* name;
  } rows[] = {
      {0, 20, 0, 0, 0, "WGS 84 - Default"},
      {1, 4, -8, 160, 176, "North American 1927 - Mean for Continental US"},
      {2, 11, 0, 0, 0, "North American 1983 - Alaska, Canada, Continental US"},
      {44, 3, 674, 15, 405, "CH - 1903 - Switzerland"},
      {68, 14, 84, -22, 209, "Geodetic Datum 1949 - New Zealand"},
      {76, 14, -637, -549, -203, "Hu - Tzu - Shan - Taiwan"},
      {78, 22, 295, 736, 257, "Indian - India, Nepal"},
      {81, 1, 506, -122, 611, "Ireland 1965 - Ireland"},
      {87, 7, -11, 851, 5, "Kertau 1948 - West Malaysia & Singapore"},
      {132, 0, 375, -111, 431,
       "Ord. Survey G. Britain 1936 - Mean for England, Isle of Man, Scotland, Shetland Islands, "
       "Wales"},
      {142, 3, 587, 16, 393, "Potsdam - Germany"},
      {158, 3, 498, -36, 568, "RR 92 (RT 90) - Sweden"},
      {162, 21, 616, 97, -251, "Schwarzeck - Namibia"},
      {164, 25, 3, 9, -9, "SGS 85 - Soviet Geodetic System 1985"},
      {180, 24, -679, 669, -48, "Timbalai 1948 - Brunei, East Malaysia (Sabah, Sarawak)"},
      {189, 19, 0, 0, 0, "WGS 1972 - Global Definition"},
      {97, 14, 912, -58, 1227, "Midway Astro 1961 - Midway Islands"},
      {191, 14, -265, 120, -358, "Zanderij - Suriname"},
  };
  for (const Row& r : rows) {
    const tDatum& d = DatumAt(r.index);
    EXPECT_EQ(d.ellipsoid, r.ellipsoid) << r.index;
    EXPECT_EQ(d.dx, r.dx) << r.index;
    EXPECT_EQ(d.dy, r.dy) << r.index;
    EXPECT_EQ(d.dz, r.dz) << r.index;
    EXPECT_STREQ(d.name, r.name) << r.index;
  }
  // Each row's ellipsoid index must be valid, because it is passed on to EllipsoidAt.
  for (int32_t i = 0; i < kDatumCount; ++i) {
    EXPECT_GE(DatumAt(i).ellipsoid, 0);
    EXPECT_LT(DatumAt(i).ellipsoid, kEllipsoidCount);
    EXPECT_GT(std::strlen(DatumAt(i).name), 0u);
  }
  EXPECT_EQ(EllipsoidAt(20).semiMajorAxis, 6378137.0);
  EXPECT_EQ(EllipsoidAt(20).inverseFlattening, 298.257223563);
  EXPECT_EQ(EllipsoidAt(25).inverseFlattening, 298.257);
  // Compares addresses: an index past the last row yields row 0 itself.
  EXPECT_EQ(&DatumAt(192), &DatumAt(0));
}

TEST(DatumShift, DatumZeroAndUnknownDatumsLeavePositionsAlone) {
  // The longitude 7.0 lies beyond pi, so exact equality also shows that an unshifted position is
  // not wrapped.
  for (const tGeoPos p : {Deg(12.3, -45.6), Deg(90, 0), tGeoPos{0.1, 7.0}}) {
    for (int32_t datum : {0, -1, 192}) {
      tGeoPos q = p;
      Wgs84ToDatum(datum, q);
      EXPECT_EQ(q, p);
      DatumToWgs84(datum, q);
      EXPECT_EQ(q, p);
    }
  }
}

TEST(DatumShift, AtAPoleOnlyTheLatitudeMoves) {
  // Towards datum 1 the shift at longitude -0.5 points south.
  tGeoPos p{kHalfPi, -0.5};
  // With the reversed shift (8, -160, -176) the northward part at the pole is -8 cos(-0.5) + 160
  // sin(-0.5), about -84 m. The longitude has to stay, since its change would be divided by the
  // cosine of the latitude, which vanishes here.
  Wgs84ToDatum(1, p);
  EXPECT_LT(p.latitude, kHalfPi);
  EXPECT_EQ(p.longitude, -0.5);
  tGeoPos s{-kHalfPi, 0.5};  // where the shift points north
  DatumToWgs84(132, s);
  EXPECT_GT(s.latitude, -kHalfPi);
  EXPECT_EQ(s.longitude, 0.5);
}

TEST(DatumShift, ThereAndBackStaysWithinAMetre) {
  for (const tGeoPos p : {Deg(40, -100), Deg(25, -80), Deg(48, -122), Deg(-10, 20), Deg(70, 170)}) {
    tGeoPos q = p;
    Wgs84ToDatum(1, q);
    // Without this lower bound a shift that did nothing would pass the round trip.
    EXPECT_GT(std::fabs(q.latitude - p.latitude) + std::fabs(q.longitude - p.longitude), 1e-7);
    DatumToWgs84(1, q);
    // 6.4e6 is roughly the earth's radius in metres and turns radians into metres; the longitude
    // also needs the cosine because meridians converge.
    EXPECT_LT(std::fabs(q.latitude - p.latitude) * 6.4e6, 1.0);
    EXPECT_LT(std::fabs(q.longitude - p.longitude) * 6.4e6 * std::cos(p.latitude), 1.0);
  }
}

TEST(DatumShift, AShiftAcrossAPoleFoldsAndTurnsTheLongitude) {
  // Towards datum 1 the shifts are (8, -160, -176); at the longitude where the
  // longitude change vanishes the latitude change points north.
  const double lon = std::atan2(-160.0, 8.0) + kPi;
  // The start is about 6 m from the pole and the shift is about 160 m north, or 2.5e-5 radians.
  // The position therefore ends some 2.4e-5 beyond the pole, between the two bounds below, on the
  // opposite meridian.
  tGeoPos p{kHalfPi - 1e-6, lon};
  Wgs84ToDatum(1, p);
  EXPECT_LT(p.latitude, kHalfPi - 1e-6);
  EXPECT_GT(p.latitude, kHalfPi - 1e-4);
  EXPECT_NEAR(p.longitude, WrapLongitude(lon + kPi), 1e-9);
}

// PROJ's standard (not abridged) Molodensky transformation at height 0.
std::string CctMolodensky(double a, double f, double da, double df, double dx, double dy,
                          double dz) {
  // +a and +rf describe the source ellipsoid, +da and +df the target minus the source. Seventeen
  // digits carry each double through the text unchanged.
  std::ostringstream c;
  c.precision(17);
  c << "cct -d 12 +proj=molodensky +a=" << a << " +rf=" << 1.0 / f << " +da=" << da
    << " +df=" << df << " +dx=" << dx << " +dy=" << dy << " +dz=" << dz;
  return c.str();
}

TEST(DatumOracle, ShiftsMatchProjMolodenskyBothWays) {
  std::vector<tGeoPos> points;
  for (double lat = -85; lat <= 85; lat += 17) {
    for (double lon = -175; lon <= 180; lon += 50) points.push_back(Deg(lat, lon));
  }
  points.push_back(Deg(40, -100));
  std::vector<std::string> input;
  for (const tGeoPos& p : points) {
    input.push_back(geo_oracle::Line({p.longitude / kDegree, p.latitude / kDegree, 0, 0}));
  }
  // Every thirteenth datum, and the rows other code relies on.
  std::vector<int32_t> datums;
  for (int32_t i = 3; i < kDatumCount; i += 13) datums.push_back(i);
  // 68 and 81 are in the stepped list too and are simply checked twice.
  for (int32_t i : {1, 44, 68, 76, 78, 81, 87, 132, 142, 158, 162, 164, 180, 189}) datums.push_back(i);
  for (int32_t index : datums) {
    const tDatum& d = DatumAt(index);
    const tEllipsoid& e = EllipsoidAt(d.ellipsoid);
    const double f = 1.0 / e.inverseFlattening;
    const auto toWgs = geo_oracle::RunNumbers(
        CctMolodensky(e.semiMajorAxis, f, 6378137.0 - e.semiMajorAxis, kWgs84F - f, d.dx, d.dy,
                      d.dz),
        input, 2);
    // The reverse direction starts from the WGS 84 ellipsoid, so the differences and the three
    // shifts all change sign.
    const auto toDatum = geo_oracle::RunNumbers(
        CctMolodensky(6378137.0, kWgs84F, e.semiMajorAxis - 6378137.0, f - kWgs84F, -d.dx,
                      -d.dy, -d.dz),
        input, 2);
    for (size_t i = 0; i < points.size(); ++i) {
      tGeoPos a = points[i];
      DatumToWgs84(index, a);
      EXPECT_NEAR(a.longitude / kDegree, toWgs[i][0], 1e-9) << index << " " << i;
      EXPECT_NEAR(a.latitude / kDegree, toWgs[i][1], 1e-9) << index << " " << i;
      // Starts again from the original point, not from a, so errors in the two directions cannot
      // cancel out.
      tGeoPos b = points[i];
      Wgs84ToDatum(index, b);
      EXPECT_NEAR(b.longitude / kDegree, toDatum[i][0], 1e-9) << index << " " << i;
      EXPECT_NEAR(b.latitude / kDegree, toDatum[i][1], 1e-9) << index << " " << i;
    }
  }
  // The figure measured when the shift was built: 40 N 100 W onto datum 1.
  tGeoPos p = Deg(40, -100);
  // The result lies about 1 m south and 36 m east of the start.
  Wgs84ToDatum(1, p);
  EXPECT_NEAR(p.latitude / kDegree, 39.9999904986, 1e-10);
  EXPECT_NEAR(p.longitude / kDegree, -99.9995823801, 1e-10);
}

}  // namespace
}  // namespace positioning
