// The chart projection, checked against PROJ's cct (the geocentric latitude
// on the ellipsoid of radius 6378388 with 1 - e^2 = 1 / 1.0067642927, then
// Mercator on a sphere of that radius), and the functions that stand on it:
// midpoints, bearings, degrees and minutes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "charts/kernel/chart_projection.h"
#include "support/geo_oracle.h"

using namespace charts::kernel;

namespace chart_projection_test {

// Passed as latitude and as longitude below. A comparison with NaN is false, so a range check
// written as "below -80 or above 80" would let it through, and these cases pin that it is refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The leading blank matters, as the string is appended directly to "cct -d 6" and "cct -I -d 12".
// The es value is 1 - 1 / 1.0067642927, and the first step turns the latitude geocentric before
// the spherical Mercator sees it.
const std::string kPipeline =
    " +proj=pipeline +step +proj=geoc +a=6378388 +es=0.006718844469403185"
    " +step +proj=merc +R=6378388";

// The latitude loop ends at 73.3, since one more step of 7.3 gives 80.6, and the longitude loop
// ends at 160.5. The limits 180 and 80 are therefore pushed by hand, together with values just
// beside the equator and just inside 80.
std::vector<ChartGeoPoint> Grid() {
  std::vector<ChartGeoPoint> points;
  for (double lat = -80; lat <= 80; lat += 7.3) {
    for (double lon = -180; lon <= 180; lon += 22.7) points.push_back({lat, lon});
    points.push_back({lat, 180});
  }
  for (double lat : {-80.0, -79.999, -45.5, -0.001, 0.0, 0.001, 33.3333, 79.999, 80.0}) {
    points.push_back({lat, 0.5});
  }
  return points;
}

// The points go to cct longitude first, the reverse of the member order in ChartGeoPoint. Row i of
// the answer is matched to points[i], so the two lists must keep one order.
TEST(ChartProjectionOracle, ForwardAgreesWithCctAfterTruncation) {
  const std::vector<ChartGeoPoint> points = Grid();
  std::vector<std::string> input;
  for (const ChartGeoPoint& p : points)
    input.push_back(geo_oracle::Line({p.longitude, p.latitude, 0, 0}));
  const auto rows = geo_oracle::RunNumbers("cct -d 6" + kPipeline, input, 2);
  for (size_t i = 0; i < points.size(); ++i) {
    ChartPoint c{};
    ASSERT_EQ(ChartGeoToMercator(&points[i], &c), kChartOk);
    // The kernel's whole metres are compared with PROJ's value cut toward zero. The tolerance of 1
    // below covers a coordinate that lies so near a whole metre that the two computations fall on
    // different sides of it.
    const double x = std::clamp(std::trunc(rows[i][0]), -20038300.0, 20038300.0);
    const double y = std::trunc(rows[i][1]);
    EXPECT_LE(std::fabs(c.x - x), 1.0) << points[i].latitude << " " << points[i].longitude;
    EXPECT_LE(std::fabs(c.y - y), 1.0) << points[i].latitude << " " << points[i].longitude;
  }
}

TEST(ChartProjectionOracle, InverseAgreesWithCct) {
  std::vector<ChartPoint> points;
  // Beyond +-20038296 (180°) the kernel holds the longitude at +-180 where
  // PROJ goes on round the world: that edge is checked on its own.
  for (int32_t y = -15433198; y <= 15433198; y += 1234567) {
    // Neither loop reaches its upper limit: x stops at 17986383 and y at 15430977. The corner
    // pushed after the loops brings in the largest values of both.
    for (int32_t x = -20038296; x <= 20038296; x += 3456789) points.push_back({x, y});
  }
  points.push_back({20038296, 15433198});
  points.push_back({-1, -15433198});
  points.push_back({7, 1});
  std::vector<std::string> input;
  for (const ChartPoint& p : points)
    input.push_back(geo_oracle::Line({double(p.x), double(p.y), 0, 0}));
  const auto rows = geo_oracle::RunNumbers("cct -I -d 12" + kPipeline, input, 2);
  // Nothing is truncated in this direction, so the tolerance can be far tighter than in the
  // forward test: 1e-7 degrees is about a centimetre on the ground.
  for (size_t i = 0; i < points.size(); ++i) {
    ChartGeoPoint g{};
    ASSERT_EQ(ChartMercatorToGeo(&points[i], &g), kChartOk);
    EXPECT_NEAR(g.longitude, rows[i][0], 1e-7) << points[i].x << " " << points[i].y;
    EXPECT_NEAR(g.latitude, rows[i][1], 1e-7) << points[i].x << " " << points[i].y;
  }
}

TEST(ChartProjection, EdgesOfTheForwardProjection) {
  ChartPoint p{-1, -1};
  const ChartGeoPoint lat80{80, 0};
  ASSERT_EQ(ChartGeoToMercator(&lat80, &p), kChartOk);
  // The forward projection accepts 80 degrees, but the resulting y lies above 15433198, the
  // largest the inverse takes. A point near the limit therefore need not survive the round trip.
  EXPECT_EQ(p.y, 15496980);
  // The inverse's limit is lower.
  ChartGeoPoint g{-1, -1};
  EXPECT_EQ(ChartMercatorToGeo(&p, &g), kGeoLatitudeOutOfRange);
  EXPECT_EQ(g.latitude, 0);
  EXPECT_EQ(g.longitude, -1);

  struct Case {
    ChartGeoPoint geo;
    ChartStatus status;
    int32_t x, y;  // -1: left untouched
  };
  // The expected outputs pin the order of the checks. A refused latitude sets y to 0 and leaves x
  // alone, while a refused longitude sets both to 0. Both limits are inclusive, as 80 above and
  // 180 here show.
  const Case cases[] = {
      {{80.000001, 10}, kGeoLatitudeOutOfRange, -1, 0},
      {{-80.000001, 10}, kGeoLatitudeOutOfRange, -1, 0},
      {{kNaN, 10}, kGeoLatitudeOutOfRange, -1, 0},
      {{kInf, 10}, kGeoLatitudeOutOfRange, -1, 0},
      {{0, 180}, kChartOk, 20038296, 0},
      {{0, -180}, kChartOk, -20038296, 0},
      {{0, 180.0001}, kGeoLongitudeOutOfRange, 0, 0},
      {{0, -kInf}, kGeoLongitudeOutOfRange, 0, 0},
      {{0, kNaN}, kGeoLongitudeOutOfRange, 0, 0},
  };
  for (const Case& c : cases) {
    ChartPoint out{-1, -1};
    EXPECT_EQ(ChartGeoToMercator(&c.geo, &out), c.status)
        << c.geo.latitude << " " << c.geo.longitude;
    EXPECT_EQ(out.x, c.x) << c.geo.latitude << " " << c.geo.longitude;
    EXPECT_EQ(out.y, c.y) << c.geo.latitude << " " << c.geo.longitude;
  }
  EXPECT_EQ(ChartGeoToMercator(nullptr, &p), kGeoMissingArgument);
  EXPECT_EQ(ChartGeoToMercator(&lat80, nullptr), kGeoMissingArgument);
}

TEST(ChartProjection, EdgesOfTheInverse) {
  struct Case {
    ChartPoint point;
    ChartStatus status;
    double latitude, longitude;  // -1: left untouched
  };
  // Here y is checked before x: with both at INT32_MIN the latitude status comes back and the
  // longitude stays untouched. An x from 20038297 to 20038300 is still accepted and held at 180.
  // INT32_MIN has no positive counterpart in 32 bits, so these rows also catch a range check made
  // through a plain absolute value.
  const Case cases[] = {
      {{0, 0}, kChartOk, 0, 0},
      {{20038300, 0}, kChartOk, 0, 180},
      {{-20038300, 0}, kChartOk, 0, -180},
      {{20038301, 0}, kGeoLongitudeOutOfRange, 0, 0},
      {{0, 15433199}, kGeoLatitudeOutOfRange, 0, -1},
      {{INT32_MIN, INT32_MIN}, kGeoLatitudeOutOfRange, 0, -1},
      {{INT32_MIN, 0}, kGeoLongitudeOutOfRange, 0, 0},
  };
  for (const Case& c : cases) {
    ChartGeoPoint g{-1, -1};
    EXPECT_EQ(ChartMercatorToGeo(&c.point, &g), c.status) << c.point.x << " " << c.point.y;
    EXPECT_EQ(g.latitude, c.latitude) << c.point.x << " " << c.point.y;
    EXPECT_EQ(g.longitude, c.longitude) << c.point.x << " " << c.point.y;
  }
}

TEST(ChartProjection, Midpoints) {
  struct Case {
    ChartGeoPoint a, b;
    ChartStatus status;
    double latitude, longitude;
  };
  // The midpoint lies on the shorter way round. For 160 and -170 the second counts as 190, and
  // (160 + 190) / 2 = 175; for 0 and -170 the gap is under 180, so the plain mean -85 stands. A
  // failure leaves the output untouched, unlike the two projections, which write zeros.
  const Case cases[] = {
      {{10, 20}, {20, 40}, kChartOk, 15, 30},
      {{0, 170}, {0, -170}, kChartOk, 0, 180},
      {{0, 100}, {0, -100}, kChartOk, 0, 180},
      {{0, 160}, {0, -170}, kChartOk, 0, 175},
      {{0, 10}, {0, -10}, kChartOk, 0, 0},
      {{0, 0}, {0, -170}, kChartOk, 0, -85},
      {{80.5, 0}, {0, 0}, kGeoLatitudeOutOfRange, -1, -1},
      {{0, 0}, {0, 181}, kGeoLongitudeOutOfRange, -1, -1},
      {{kNaN, 0}, {0, 0}, kGeoLatitudeOutOfRange, -1, -1},
  };
  for (const Case& c : cases) {
    ChartGeoPoint mid{-1, -1};
    EXPECT_EQ(ChartGeoMidpoint(&c.a, &c.b, &mid), c.status)
        << c.a.longitude << " " << c.b.longitude;
    EXPECT_DOUBLE_EQ(mid.latitude, c.latitude);
    EXPECT_DOUBLE_EQ(mid.longitude, c.longitude) << c.a.longitude << " " << c.b.longitude;
  }
  ChartGeoPoint mid{};
  EXPECT_EQ(ChartGeoMidpoint(nullptr, &mid, &mid), kGeoMissingArgument);

  // Chart points through degrees: two points either side of 180° meet on it.
  ChartPoint west{}, east{}, middle{};
  // The mean of the two x values would lie near longitude 0, on the far side of the world, and the
  // mean of the y values would not be latitude 15. The expected result holds only if the points
  // are averaged in degrees.
  const ChartGeoPoint w{10, 179}, e{20, -179};
  ASSERT_EQ(ChartGeoToMercator(&w, &west), kChartOk);
  ASSERT_EQ(ChartGeoToMercator(&e, &east), kChartOk);
  ASSERT_EQ(ChartMidpoint(&west, &east, &middle), kChartOk);
  ChartGeoPoint g{};
  ASSERT_EQ(ChartMercatorToGeo(&middle, &g), kChartOk);
  // Within the few metres that three truncations to the metre leave.
  EXPECT_NEAR(std::fabs(g.longitude), 180, 3e-5);
  EXPECT_NEAR(g.latitude, 15, 3e-5);
  const ChartPoint outside{0, 15433199};
  EXPECT_EQ(ChartMidpoint(&west, &outside, &middle), kGeoLatitudeOutOfRange);
  EXPECT_EQ(ChartMidpoint(&west, nullptr, &middle), kGeoMissingArgument);
}

TEST(ChartProjection, Bearings) {
  struct Case {
    ChartPoint from, to;
    ChartStatus status;
    double degrees;
  };
  // Bearings run clockwise from the y axis, from 0 up to 360. The wrap uses a width of 2 *
  // 20038300 = 40076600: from 20000000 to -20000000 is then 76600 eastward, which with 76600
  // northward gives exactly 45. The y limit is one metre wider than the inverse's, as 15433199
  // passes here.
  const Case cases[] = {
      {{100, 100}, {100, 100}, kGeoSamePoint, 0},
      {{0, 0}, {1000, 0}, kChartOk, 90},
      {{0, 0}, {-1000, 0}, kChartOk, 270},
      {{0, 0}, {0, 1000}, kChartOk, 0},
      {{0, 0}, {0, -1000}, kChartOk, 180},
      {{0, 0}, {1000, 1000}, kChartOk, 45},
      {{0, 0}, {-1000, 1000}, kChartOk, 315},
      {{0, 0}, {-1000, -1000}, kChartOk, 225},
      // The short way round: from just west of 180° to just east of it.
      {{20000000, 0}, {-20000000, 0}, kChartOk, 90},
      {{-20000000, 0}, {20000000, 0}, kChartOk, 270},
      {{20000000, 0}, {-20000000, 76600}, kChartOk, 45},
      {{0, 15433199}, {0, 0}, kChartOk, 180},
      {{0, 15433200}, {0, 0}, kGeoPointOutOfRange, 0},
      {{0, 0}, {-20038301, 0}, kGeoPointOutOfRange, 0},
  };
  // Starting from -1 shows that a refused pair of points writes 0, whereas the missing argument
  // after the loop leaves the value alone.
  for (const Case& c : cases) {
    double degrees = -1;
    EXPECT_EQ(ChartBearing(&c.from, &c.to, &degrees), c.status) << c.to.x << " " << c.to.y;
    EXPECT_NEAR(degrees, c.degrees, 1e-6) << c.to.x << " " << c.to.y;
  }
  double degrees = -1;
  const ChartPoint p{0, 0};
  EXPECT_EQ(ChartBearing(&p, nullptr, &degrees), kGeoMissingArgument);
  EXPECT_EQ(degrees, -1);
}

TEST(ChartProjection, DegreesAndMinutes) {
  struct Case {
    ChartGeoPoint geo;
    double latDegrees, latMinutes, lonDegrees, lonMinutes;
  };
  // Minutes within the projection's truncation to the metre.
  const Case cases[] = {
      {{10.5, -20.25}, 10, 30, -20, -15},
      {{-0.75, 0.1}, 0, -45, 0, 6},
      {{-33.51, 151.2}, -33, -30.6, 151, 12},
  };
  // Degrees and minutes both carry the sign: -20.25 gives -20 and -15, and -0.75 gives 0 and -45,
  // where the minutes alone show the hemisphere. Whole degrees would make poor cases, since the
  // cut to the metre could turn 10 into 9 degrees and 59.999 minutes.
  for (const Case& c : cases) {
    ChartPoint p{};
    ASSERT_EQ(ChartGeoToMercator(&c.geo, &p), kChartOk);
    ChartDegMin d{};
    // Set to -1 so that the zeros checked below must have been written by the call; the fraction
    // of a minute stays in the minutes.
    d.latitudeSeconds = d.longitudeSeconds = -1;
    ASSERT_EQ(ChartToDegMin(&p, &d), kChartOk);
    EXPECT_EQ(d.latitudeDegrees, c.latDegrees) << c.geo.latitude;
    EXPECT_NEAR(d.latitudeMinutes, c.latMinutes, 1e-3) << c.geo.latitude;
    EXPECT_EQ(d.longitudeDegrees, c.lonDegrees) << c.geo.longitude;
    EXPECT_NEAR(d.longitudeMinutes, c.lonMinutes, 1e-3) << c.geo.longitude;
    EXPECT_EQ(d.latitudeSeconds, 0);
    EXPECT_EQ(d.longitudeSeconds, 0);
  }
  ChartDegMin d{};
  const ChartPoint outside{0, 15433199};
  EXPECT_EQ(ChartToDegMin(&outside, &d), kGeoLatitudeOutOfRange);
  EXPECT_EQ(ChartToDegMin(nullptr, &d), kGeoMissingArgument);
}

}  // namespace chart_projection_test
