// The chart kernel's geodetic functions: angle normalisation, x wrapping,
// rhumb-line distances, the minute of longitude and the meridian distance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/kernel/chart_geodesy.h"

using namespace charts::kernel;

namespace chart_geodesy_test {

// Checks the geodetic functions against tables that include both ends of each accepted range, NaN
// and the extreme integers. The distance functions return a status and write their result through
// a pointer. A value out of range sets the result to 0, while a missing argument is reported by
// status alone. Results are preset to -1, so an output that was never written can be told from one
// set to 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChartGeodesy, AngleNormalisation) {
  struct Case {
    double in, angle360, angle180;
  };
  // ChartAngle360 gives 0 up to but not including 360. ChartAngle180 keeps both 180 and -180 as
  // they come: -540 leaves -180 after whole turns are removed and stays there, while 190 passes
  // 180 and becomes -170.
  const Case cases[] = {
      {-30, 330, -30}, {190, 190, -170}, {180, 180, 180},   {-180, 180, -180},
      {360, 0, 0},     {725, 5, 5},      {-540, 180, -180}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ChartAngle360(c.in), c.angle360) << c.in;
    EXPECT_DOUBLE_EQ(ChartAngle180(c.in), c.angle180) << c.in;
  }
}

TEST(ChartGeodesy, WrapX) {
  struct Case {
    int32_t in, out;
  };
  // A negative x ends up as its remainder plus the full width, so -40076600 gives 40076600 and not
  // 0, although 40076600 itself gives 0. The result range therefore includes both ends. The
  // expected values for the integer limits are worked out in 64 bits because 2147483648 does not
  // fit in int32_t.
  const Case cases[] = {
      {-40076600, 40076600},
      {40076600, 0},
      {-1, 40076599},
      {0, 0},
      {20038300, 20038300},
      {-20038300, 20038300},
      {INT32_MIN, 40076600 - static_cast<int32_t>(2147483648LL % 40076600)},
      {INT32_MAX, static_cast<int32_t>(2147483647LL % 40076600)},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartWrapX(c.in), c.out) << c.in;
}

TEST(ChartGeodesy, RhumbDistanceFormulaByCourse) {
  // The course is an argument and is not derived from the points, so one pair of points can serve
  // both formulas. They give clearly different results here: about 59.08 at 92 degrees and about
  // 287 at 96.
  const ChartGeoPoint from{10, 20};
  const ChartGeoPoint to{10.5, 21};
  double d = -1;
  // 92 degrees lies within 5 of east: by longitude.
  ASSERT_EQ(ChartRhumbDistance(&from, &to, 92, &d), kChartOk);
  const double byLongitude =
      std::fabs(1.0 * 60 / std::sin(92 / kDegreesPerRadian) * std::cos(10.25 / kDegreesPerRadian));
  EXPECT_NEAR(d, byLongitude, 1e-9);
  // 96 degrees does not: by latitude.
  ASSERT_EQ(ChartRhumbDistance(&from, &to, 96, &d), kChartOk);
  EXPECT_NEAR(d, std::fabs(0.5 * 60 / std::cos(96 / kDegreesPerRadian)), 1e-9);
  // Across 180: the short way.
  const ChartGeoPoint west{0, 179.5};
  const ChartGeoPoint east{0, -179.5};
  // The plain longitude difference is -359 degrees; it has to be folded to 1 degree, which is 60
  // minutes on the equator.
  ASSERT_EQ(ChartRhumbDistance(&west, &east, 90, &d), kChartOk);
  EXPECT_NEAR(d, 60.0, 1e-9);
}

TEST(ChartGeodesy, RhumbDistanceRefusals) {
  const ChartGeoPoint ok{10, 20};
  struct Case {
    ChartGeoPoint from, to;
    double course;
    ChartStatus status;
  };
  // Course 360 and latitude 80.5 lie on either side of their limits. The NaN rows matter because
  // comparisons such as value > limit are false for NaN, so a check written only that way would
  // accept it.
  const Case cases[] = {
      {ok, ok, 360.5, kGeoCourseOutOfRange},         {ok, ok, -361, kGeoCourseOutOfRange},
      {ok, ok, kNaN, kGeoCourseOutOfRange},          {{80.5, 0}, ok, 10, kGeoLatitudeOutOfRange},
      {ok, {kNaN, 0}, 10, kGeoLatitudeOutOfRange},   {ok, {0, 181}, 10, kGeoLongitudeOutOfRange},
      {{0, -kNaN}, ok, 10, kGeoLongitudeOutOfRange}, {ok, ok, 360, kChartOk},
  };
  for (const Case& c : cases) {
    double d = -1;
    EXPECT_EQ(ChartRhumbDistance(&c.from, &c.to, c.course, &d), c.status) << c.course;
    if (c.status != kChartOk) {
      EXPECT_EQ(d, 0);
    }
  }
  double d = -1;
  // With a missing point the result keeps its -1. The second call also has a course out of range,
  // and the missing output pointer is the fault reported.
  EXPECT_EQ(ChartRhumbDistance(nullptr, &ok, 0, &d), kGeoMissingArgument);
  EXPECT_EQ(ChartRhumbDistance(&ok, &ok, 400, nullptr), kGeoMissingArgument);
  EXPECT_EQ(d, -1);
}

TEST(ChartGeodesy, MinuteOfLongitude) {
  struct Case {
    double latitude;
    ChartStatus status;
    double length;
  };
  // The sign of the latitude does not matter, and 80 itself is accepted. 44.4 and -44.6 differ by
  // only 0.2 degrees in size, but their lengths differ by 0.0123, about the change over a whole
  // degree there, which fits one value per rounded degree.
  const Case cases[] = {
      {80.0, kChartOk, 0.1707},          {80.0001, kGeoLatitudeOutOfRange, 0},
      {-44.6, kChartOk, 0.7051},         {0, kChartOk, 1.0015},
      {44.4, kChartOk, 0.7174},          {-80, kChartOk, 0.1707},
      {kNaN, kGeoLatitudeOutOfRange, 0},
  };
  for (const Case& c : cases) {
    double length = -1;
    EXPECT_EQ(ChartMinuteOfLongitude(c.latitude, &length), c.status) << c.latitude;
    EXPECT_DOUBLE_EQ(length, c.length) << c.latitude;
  }
  EXPECT_EQ(ChartMinuteOfLongitude(10, nullptr), kGeoMissingArgument);
}

TEST(ChartGeodesy, MeridianDistance) {
  double metres = -1;
  // A degree of latitude or so north of the equator, halved by the levels'
  // difference of 1.
  ASSERT_EQ(ChartMeridianDistance(ChartGeneration::kSecond, 0, 110000, 3, 2, &metres), kChartOk);
  const double degrees = ChartNorthingLatitude(110000) - ChartNorthingLatitude(0);
  EXPECT_NEAR(metres, degrees * 111136.2 / 2, 1e-6);
  // cct -I of the chart projection: latitude 0.9947411327 at y = 110000.
  EXPECT_NEAR(degrees, 0.9947411327, 1e-7);
  double same = -1;
  // Swapping the two y values leaves the distance positive. Levels 2, 3 double where 3, 2 halved,
  // hence the factor 4 between the two results.
  ASSERT_EQ(ChartMeridianDistance(ChartGeneration::kFirst, 110000, 0, 2, 3, &same), kChartOk);
  EXPECT_NEAR(same, metres * 4, 1e-6);

  struct Case {
    ChartGeneration generation;
    int32_t y;
    ChartStatus status;
  };
  // 15433198 is the last northing accepted, and the status names the generation. INT32_MIN has no
  // positive counterpart in int32_t, so a limit check that negates it would overflow.
  const Case cases[] = {
      {ChartGeneration::kFirst, 15433199, kChart1NorthingOutOfRange},
      {ChartGeneration::kSecond, -15433199, kChart2NorthingOutOfRange},
      {ChartGeneration::kSecond, INT32_MIN, kChart2NorthingOutOfRange},
      {ChartGeneration::kFirst, 15433198, kChartOk},
  };
  for (const Case& c : cases) {
    metres = -1;
    EXPECT_EQ(ChartMeridianDistance(c.generation, 0, c.y, 0, 0, &metres), c.status) << c.y;
    if (c.status != kChartOk) {
      EXPECT_EQ(metres, 0);
    }
  }
  EXPECT_EQ(ChartMeridianDistance(ChartGeneration::kFirst, 0, 0, 0, 0, nullptr),
            kChart1MissingArgument);
  EXPECT_EQ(ChartMeridianDistance(ChartGeneration::kSecond, 0, 0, 0, 0, nullptr),
            kChart2MissingArgument);
}

}  // namespace chart_geodesy_test
