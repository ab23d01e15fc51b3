/*
 * Checks the conversion between geographic positions in radians and whole-number Mercator
 * positions, the wrapping of coordinates, projection along a bearing and the byte layout on a
 * stream. The first groups compare against constants or identities worked out in the tests. The
 * oracle tests at the end turn their points into text lines, run PROJ's cct or GeographicLib's
 * GeodSolve through geo_oracle, and compare output row i with point i.
 */
#include "kernel/position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "support/geo_oracle.h"

namespace kernel {
namespace {

constexpr double kDeg = kPi / 180.0;

tGeoPos Deg(double latitude, double longitude) {
  return tGeoPos{latitude * kDeg, longitude * kDeg};
}

TEST(MercatorPosition, OriginPolesAndTheUnwrappedAntimeridian) {
  EXPECT_EQ(GeoToMercator(Deg(0, 0)), (tMercatorPos{0, 0}));
  // The Mercator formula has no finite northing at a pole, so a fixed value is expected there at
  // whatever longitude. A latitude of -95 gets it too: it is clamped, not folded over as
  // NormalizeGeo would do.
  for (double lon : {-180.0, 0.0, 37.0, 180.0}) {
    EXPECT_EQ(GeoToMercator(Deg(90, lon)).northing, kPoleNorthing);
    EXPECT_EQ(GeoToMercator(tGeoPos{kHalfPi, lon * kDeg}).northing, kPoleNorthing);
    EXPECT_EQ(GeoToMercator(tGeoPos{-kHalfPi, lon * kDeg}).northing, -kPoleNorthing);
    EXPECT_EQ(GeoToMercator(Deg(-95, lon)).northing, -kPoleNorthing);
  }
  // pi x R rounds to one unit past the wrapped range, and is not wrapped.
  EXPECT_EQ(GeoToMercator(tGeoPos{0, kPi}).easting, 19970326);
  EXPECT_EQ(GeoToMercator(tGeoPos{0, -kPi}).easting, -19970326);
  EXPECT_EQ(MercatorToGeo(tMercatorPos{kPoleNorthing, 0}).latitude, kHalfPi);
  EXPECT_EQ(MercatorToGeo(tMercatorPos{-kPoleNorthing, 0}).latitude, -kHalfPi);
  // 85 degrees stays far from the pole values.
  EXPECT_NEAR(GeoToMercator(Deg(85, 0)).northing, 19.9e6, 0.1e6);
  // No wrapping on the way back either.
  EXPECT_DOUBLE_EQ(MercatorToGeo(tMercatorPos{0, 30000000}).longitude,
                   30000000 * kInverseMercatorRadius);
}

TEST(MercatorPosition, RoundTripStaysWithinHalfAMetre) {
  for (double lat = -84; lat <= 84; lat += 7.3) {
    for (double lon = -179.9; lon <= 180; lon += 23.7) {
      const tGeoPos p = Deg(lat, lon);
      const tGeoPos back = MercatorToGeo(GeoToMercator(p));
      // Half a Mercator unit, on the ground at that latitude.
      const double limit = 0.5 * kInverseMercatorRadius * 1.0000001;
      // Rounding moves an easting by at most half a unit, about 0.5 / 6356752 = 7.9e-8 radians of
      // longitude. The same step in northing is cos(latitude) times that angle, so at 60 degrees
      // the latitude bound is half as large.
      EXPECT_LE(std::fabs(back.longitude - p.longitude), limit) << lat << " " << lon;
      EXPECT_LE(std::fabs(back.latitude - p.latitude), limit * std::cos(p.latitude))
          << lat << " " << lon;
    }
  }
}

TEST(MercatorPosition, WrapMovesOneWorldWidthOnce) {
  struct Case {
    int32_t easting;
    int32_t expected;
  } cases[] = {
      {19970325, 19970325},   {-19970325, -19970325}, {19970326, -19970324},
      {-19970326, 19970324},  {0, 0},                 {2 * 39940650 + 5, 39940655},
      {-2 * 39940650, -39940650},
  };
  // The wrapped range ends at 19970325 on either side and a world width is 39940650, so 19970326
  // becomes -19970324. The width is applied at most once: 79881305 comes out as 39940655, which is
  // still outside the range.
  for (const Case& c : cases) {
    tMercatorPos p{123, c.easting};
    WrapMercatorX(p);
    EXPECT_EQ(p.easting, c.expected) << c.easting;
    EXPECT_EQ(p.northing, 123);
  }
  tGeoPos g{0, 3.5};
  WrapLongitude(g);
  EXPECT_DOUBLE_EQ(g.longitude, 3.5 - kTwoPi);
  g.longitude = -3 * kTwoPi;
  WrapLongitude(g);
  EXPECT_DOUBLE_EQ(g.longitude, -2 * kTwoPi);
  g.longitude = kPi;
  WrapLongitude(g);
  EXPECT_EQ(g.longitude, kPi);
}

// Sums work on the plain 32-bit fields, so 19970000 + 1000 stays at 19971000, past the wrapped
// range, until WrapMercatorX is called. At the integer limit they go round modulo 2^32, from
// INT32_MAX to INT32_MIN.
TEST(MercatorPosition, SumsDoNotWrapIntoTheWorld) {
  tMercatorPos a{10, 19970000};
  a += tMercatorPos{5, 1000};
  EXPECT_EQ(a, (tMercatorPos{15, 19971000}));
  a -= tMercatorPos{20, -1};
  EXPECT_EQ(a, (tMercatorPos{-5, 19971001}));
  EXPECT_EQ((tMercatorPos{INT32_MAX, 0} + tMercatorPos{1, 0}), (tMercatorPos{INT32_MIN, 0}));
  EXPECT_FALSE((tMercatorPos{1, 2}).Equals(tMercatorPos{2, 1}));
}

TEST(GeoPosition, EqualityIsExactAndNanIsNeverEqual) {
  EXPECT_TRUE(Deg(1, 2) == Deg(1, 2));
  EXPECT_FALSE(Deg(1, 2) == (tGeoPos{1 * kDeg, std::nextafter(2 * kDeg, 1.0)}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const tGeoPos p{nan, 0};
  EXPECT_FALSE(p == p);
  EXPECT_TRUE(p != p);
}

TEST(GeoPosition, NormalizeFoldsOverThePolesAndReducesTheLongitude) {
  // 100 degrees is 10 past the pole, which is latitude 180 - 100 = 80 on the opposite meridian, so
  // the longitude moves half a turn, from 0 to pi.
  tGeoPos p = Deg(100, 0);
  NormalizeGeo(p);
  EXPECT_NEAR(p.latitude, 80 * kDeg, 1e-15);
  EXPECT_DOUBLE_EQ(p.longitude, kPi);

  // The half turn makes 270 degrees out of 90, so the longitude still has to be reduced, to -90.
  p = Deg(-100, 90);
  NormalizeGeo(p);
  EXPECT_NEAR(p.latitude, -80 * kDeg, 1e-15);
  EXPECT_NEAR(p.longitude, -90 * kDeg, 1e-15);

  // Unlike WrapLongitude, this removes as many turns as needed: 1000 radians is 159 turns plus
  // about 0.97. The remainder check ignores whole turns, so it shows that the direction is kept.
  p = tGeoPos{0.3, 1000.0};
  NormalizeGeo(p);
  EXPECT_GE(p.longitude, -kPi);
  EXPECT_LE(p.longitude, kPi);
  EXPECT_NEAR(std::remainder(p.longitude - 1000.0, kTwoPi), 0.0, 1e-12);
  EXPECT_EQ(p.latitude, 0.3);

  p = tGeoPos{0, -1000.0};
  NormalizeGeo(p);
  EXPECT_GE(p.longitude, -kPi);
  EXPECT_LE(p.longitude, kPi);
}

TEST(GeoPosition, ProjectSixtyMilesNorthIsOneDegree) {
  tGeoPos p = Deg(0, 10);
  ProjectGeo(p, 60.0, 0.0);
  EXPECT_NEAR(p.latitude, 1 * kDeg, 1e-12);
  EXPECT_EQ(p.longitude, 10 * kDeg);
}

TEST(GeoPosition, ProjectTakesANegativeBearingAsTheSameBearingPlusATurn) {
  tGeoPos a = Deg(40, -70);
  tGeoPos b = a;
  ProjectGeo(a, 123.4, -0.7);
  ProjectGeo(b, 123.4, -0.7 + kTwoPi);
  EXPECT_EQ(a, b);
  EXPECT_LT(a.longitude, -70 * kDeg);  // westward
}

TEST(GeoPosition, ProjectDropsALongitudeChangeThatComesOutNan) {
  // Due north the acos argument is 1 up to rounding; find distances where it
  // rounds above 1, as the projection itself computes it.
  int found = 0;
  for (int i = 1; i < 2000 && found < 5; ++i) {
    const double lat0 = 0.01 * i;
    // Distances reach only 144 miles, about 0.042 radians, before this ends the loop. Stopping 0.2
    // radians short of the pole therefore keeps the path from crossing it, where the argument
    // would be near -1 instead.
    if (lat0 >= kHalfPi - 0.2) break;
    const double distance = 7.0 + i;
    const double d = distance * kRadiansPerNm;
    const double lat1 = std::asin(std::sin(d) * std::cos(lat0) + std::cos(d) * std::sin(lat0));
    const double arg = (std::cos(d) - std::sin(lat0) * std::sin(lat1)) /
                       (std::cos(lat0) * std::cos(lat1));
    // acos of anything above 1 is NaN. The projection must then leave the longitude at exactly
    // 0.25 and keep the NaN out of the position.
    if (!(arg > 1.0)) continue;
    ++found;
    tGeoPos p{lat0, 0.25};
    ProjectGeo(p, distance, 0.0);
    EXPECT_EQ(p.longitude, 0.25) << lat0;
    EXPECT_TRUE(std::isfinite(p.latitude));
  }
  EXPECT_GT(found, 0) << "no acos argument above 1 in the table";
}

TEST(GeoPosition, ProjectDueNorthOverThePoleComesDownTheOppositeMeridian) {
  // Over the pole the acos argument is -1 up to rounding; where it rounds
  // below -1 the way still turns half round, onto the opposite meridian.
  int found = 0;
  for (int i = 1; i < 4000 && found < 5; ++i) {
    const double lat0 = 0.0003 * i;
    // 5400 miles are 90 degrees of arc, so a start north of the equator is carried over the pole.
    const double distance = 5400.0 + 0.37 * i;  // past the pole
    const double d = distance * kRadiansPerNm;
    const double lat1 = std::asin(std::sin(d) * std::cos(lat0) + std::cos(d) * std::sin(lat0));
    const double arg = (std::cos(d) - std::sin(lat0) * std::sin(lat1)) /
                       (std::cos(lat0) * std::cos(lat1));
    if (!(arg < -1.0)) continue;
    ++found;
    tGeoPos p{lat0, -95.25 * kDeg};
    ProjectGeo(p, distance, 0.0);
    // The path ends lat0 + d from the equator, and whatever exceeds a quarter turn is descent on
    // the far side. For lat0 = 0.3 and d = 1.678 that gives pi - 1.978 = 1.163.
    EXPECT_NEAR(p.latitude, kPi - lat0 - d, 1e-9) << lat0;
    // acos is steep at -1: good to a few 1e-6 degrees there.
    EXPECT_NEAR(p.longitude / kDeg, 84.75, 1e-5) << lat0;
  }
  EXPECT_GT(found, 0) << "no acos argument below -1 in the table";
}

TEST(PositionStream, BytesAreLittleEndianNorthingAndLatitudeFirst) {
  tMemoryStream s;
  WriteMercatorPos(s, tMercatorPos{0x01020304, -2});
  WriteGeoPos(s, tGeoPos{1.0, -2.0});
  WriteMercatorRect(s, tMercatorRect{{1, 2}, {3, -4}});
  ASSERT_EQ(s.WritePosition(), 8 + 16 + 16);
  const std::vector<uint8_t> expected = {
      0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,              // northing, easting
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0,     // 1.0, -2.0
      1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF,  // n1 e1 n2 e2
  };
  EXPECT_EQ(std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition()), expected);

  tMercatorPos m;
  tGeoPos g;
  tMercatorRect r;
  // The innermost call runs first, so the reads follow the order of the writes, each handing the
  // stream to the next.
  ReadMercatorRect(ReadGeoPos(ReadMercatorPos(s, m), g), r);
  EXPECT_EQ(m, (tMercatorPos{0x01020304, -2}));
  EXPECT_EQ(g, (tGeoPos{1.0, -2.0}));
  EXPECT_EQ(r, (tMercatorRect{{1, 2}, {3, -4}}));
}

TEST(PositionStream, AShortReadKeepsWhatItCouldNotRead) {
  tMemoryStream s;
  s.WriteInt(77).WriteDouble(0.5);
  s.Grow(s.WritePosition());  // readable up to what was written
  // Twelve bytes are available. The Mercator position uses eight, the 77 and the low half of 0.5.
  // The four left are too few for a latitude, so both fields of g keep their 9.
  tMercatorPos m{1, 2};
  ReadMercatorPos(s, m);
  EXPECT_EQ(m.northing, 77);
  EXPECT_EQ(m.easting, 0);  // the first 4 bytes of 0.5 are zero
  tGeoPos g{9, 9};
  ReadGeoPos(s, g);
  EXPECT_EQ(g, (tGeoPos{9, 9}));
}

// --- Against PROJ's spherical Mercator on the same radius ---

struct tDegPoint {
  double lat, lon;
};

// Built once and then reused, so that rows from cct can be matched to points by index. Latitudes
// stop at 89.9 because the projection has no finite northing at the poles.
const std::vector<tDegPoint>& MercatorTable() {
  static const std::vector<tDegPoint> table = [] {
    std::vector<tDegPoint> t = {{0, 0},        {0, 180},     {0, -180},     {89.9, 179.999},
                                {-89.9, -179.999}, {85, 0},  {-85, 1},      {51.4778, -0.0015},
                                {-33.8568, 151.2153}, {64.1466, -21.9426}, {0.000001, -0.000001}};
    for (double lat = -88; lat <= 88; lat += 11.1)
      for (double lon = -179; lon <= 180; lon += 29.3) t.push_back({lat, lon});
    return t;
  }();
  return table;
}

TEST(MercatorOracle, ForwardMatchesCctAfterRounding) {
  std::vector<std::string> input;
  for (const tDegPoint& p : MercatorTable()) input.push_back(geo_oracle::Line({p.lon, p.lat, 0, 0}));
  const auto rows =
      geo_oracle::RunNumbers("cct -d 6 +proj=merc +R=6356752.3142", input, 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const tDegPoint& p = MercatorTable()[i];
    const tMercatorPos m = GeoToMercator(Deg(p.lat, p.lon));
    for (const auto& [ours, theirs] : {std::pair{m.easting, rows[i][0]}, {m.northing, rows[i][1]}}) {
      const double frac = std::fabs(theirs - std::trunc(theirs));
      if (std::fabs(frac - 0.5) < 1e-4) continue;  // an exact half may go either way
      EXPECT_EQ(ours, std::lround(theirs)) << p.lat << " " << p.lon;
    }
  }
}

TEST(MercatorOracle, InverseMatchesCct) {
  // Northings go well past pi times the radius, which is reached at about 85.05 degrees; 30000000
  // lies near 88.98, so latitudes close to the pole are covered too.
  std::vector<tMercatorPos> points = {{0, 0},           {19970325, 19970325},  {-19970325, -19970325},
                                      {4849628, 1109463}, {-3000000, -12345678}, {30000000, 1}};
  for (int32_t n = -25000000; n <= 25000000; n += 3123457) points.push_back({n, n / 2 - 7});
  std::vector<std::string> input;
  for (const tMercatorPos& m : points) input.push_back(geo_oracle::Line({double(m.easting), double(m.northing), 0, 0}));
  const auto rows =
      geo_oracle::RunNumbers("cct -I -d 12 +proj=merc +R=6356752.3142", input, 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const tGeoPos g = MercatorToGeo(points[i]);
    EXPECT_NEAR(g.longitude / kDeg, rows[i][0], 1e-9) << points[i].easting;
    EXPECT_NEAR(g.latitude / kDeg, rows[i][1], 1e-9) << points[i].northing;
  }
}

// --- Against GeographicLib's direct problem on the sphere of the nautical mile ---

TEST(ProjectOracle, MatchesTheDirectGeodesicOnTheNauticalMileSphere) {
  struct Case {
    double lat, lon, bearingDeg, nm;
  };
  // The cases starting at 179.5 and -179.9 cross the antimeridian, where the two results may
  // differ by a full turn; the remainder below removes it.
  std::vector<Case> cases = {{0, 0, 0, 60},       {0, 10, 90, 600},     {45, -70, 45, 300},
                             {-33, 151, 200, 1000}, {60, 179.5, 80, 120}, {10, -179.9, 260, 50},
                             {-70, 20, 135, 800}, {51.5, 0, 315, 0.5},  {20, 30, 180, 2400},
                             {-10, -40, 359, 3000}};
  for (int i = 0; i < 12; ++i) cases.push_back({-60.0 + 10.5 * i, -170.0 + 29 * i, 15.0 + 28 * i, 5.0 + 97 * i});
  std::vector<std::string> input;
  for (const Case& c : cases) input.push_back(geo_oracle::Line({c.lat, c.lon, c.bearingDeg, c.nm * 1852.0}));
  // This radius makes a nautical mile one minute of arc: 1852 x 10800 / pi = 6366707.0195 metres.
  // With flattening 0 the geodesics are great circles, the paths ProjectGeo is expected to follow.
  const auto rows = geo_oracle::RunNumbers("GeodSolve -e 6366707.0195 0 -p 12", input, 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    tGeoPos p = Deg(c.lat, c.lon);
    ProjectGeo(p, c.nm, c.bearingDeg * kDeg);
    EXPECT_NEAR(p.latitude / kDeg, rows[i][0], 1e-8) << i;
    // The longitude change comes from an acos, good to about 1e-8 radians.
    EXPECT_NEAR(std::remainder(p.longitude / kDeg - rows[i][1], 360.0), 0.0, 2e-6) << i;
  }
}

}  // namespace
}  // namespace kernel
