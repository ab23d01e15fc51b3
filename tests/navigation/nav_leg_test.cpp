#include "navigation/nav_leg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/geo_oracle.h"

namespace navigation {
namespace nav_leg_test {
namespace {

using positioning::kPi;
using positioning::kTwoPi;

constexpr double kDeg = kPi / 180.0;
// GeographicLib's sphere on which one arc-minute is 1852 m.
const std::string kInverse = "GeodSolve -i -e 6366707.0195 0 -p 12";
const std::string kDirect = "GeodSolve -e 6366707.0195 0 -p 12";

tGeoPos Deg(double latitude, double longitude) {
  return tGeoPos{latitude * kDeg, longitude * kDeg};
}

double Norm(double radians) {
  double r = std::fmod(radians, kTwoPi);
  return r < 0 ? r + kTwoPi : r;
}

// Angle difference reduced into -pi .. pi.
double AngleDiff(double a, double b) {
  return std::remainder(a - b, kTwoPi);
}

struct tLegCase {
  tGeoPos origin, destination, position;
};

std::vector<tLegCase> LegTable() {
  return {
      {Deg(0, 0), Deg(1, 1), Deg(0.3, 0.5)},
      {Deg(40, -74), Deg(51.5, -0.1), Deg(45, -40)},
      {Deg(-33.9, 151.2), Deg(-36.8, 174.8), Deg(-35, 165)},
      {Deg(60, 0), Deg(60, 30), Deg(60.5, 10)},
      // Across the antimeridian, both ways.
      {Deg(20, 179.5), Deg(21, -179.2), Deg(20.4, 179.9)},
      {Deg(-10, -179), Deg(-12, 178), Deg(-11.2, 179.7)},
      {Deg(70, 170), Deg(72, -170), Deg(71.5, 179.99)},
      // Behind the destination's abeam line.
      {Deg(10, 10), Deg(10, 11), Deg(10.1, 11.5)},
      {Deg(-50, -60), Deg(-45, -55), Deg(-47, -58.5)},
  };
}

std::string InverseLine(const tGeoPos& a, const tGeoPos& b) {
  return geo_oracle::Line({a.latitude / kDeg, a.longitude / kDeg, b.latitude / kDeg, b.longitude / kDeg});
}

TEST(NavLegOracle, DistanceBearingsAndCourseBackMatchTheGeodesic) {
  const std::vector<tLegCase> table = LegTable();
  std::vector<std::string> input;
  for (const tLegCase& c : table) {
    input.push_back(InverseLine(c.position, c.destination));
    input.push_back(InverseLine(c.destination, c.position));
    input.push_back(InverseLine(c.destination, c.origin));
  }
  // Output: azi1 azi2 s12.
  const auto rows = geo_oracle::RunNumbers(kInverse, input, 3);
  for (size_t i = 0; i < table.size(); ++i) {
    const tLegCase& c = table[i];
    const auto& toDest = rows[3 * i];
    const auto& fromDest = rows[3 * i + 1];
    const auto& back = rows[3 * i + 2];

    tNavLeg leg;
    leg.SetLeg(c.origin, c.destination);
    EXPECT_NEAR(AngleDiff(leg.courseBack, back[0] * kDeg), 0, 1e-9) << i;
    leg.position = c.position;
    leg.Update();

    const double distanceNm = toDest[2] / 1852.0;
    EXPECT_NEAR(leg.distance, distanceNm, 1e-6 + 1e-9 * distanceNm) << i;
    EXPECT_NEAR(GreatCircleDistanceNm(c.position.latitude, c.position.longitude,
                                      c.destination.latitude, c.destination.longitude),
                distanceNm, 1e-6 + 1e-9 * distanceNm)
        << i;
    EXPECT_NEAR(AngleDiff(leg.bearingToDestination, toDest[0] * kDeg), 0, 1e-9) << i;
    EXPECT_NEAR(AngleDiff(leg.bearingFromDestination, fromDest[0] * kDeg), 0, 1e-9) << i;
    for (double b : {leg.bearingToDestination, leg.bearingFromDestination, leg.courseBack}) {
      EXPECT_GE(b, 0);
      EXPECT_LT(b, kTwoPi);
    }

    // Spherical triangle destination (1), origin (2), position (3).
    const double d13 = distanceNm / 10800.0 * kPi;
    const double theta = back[0] * kDeg - fromDest[0] * kDeg;
    const double xte = std::asin(std::sin(d13) * std::sin(theta));
    EXPECT_NEAR(leg.crossTrack, xte * 10800.0 / kPi, 1e-6) << i;
    // Along-track distance from the destination on the sphere, signed by the
    // side of the abeam line. The leg's form (distance times the cosine of
    // the angle) is the planar one: within half a percent even 200 nm off a
    // 1600 nm leg.
    const double atd = std::acos(std::cos(d13) / std::cos(xte)) * (std::cos(theta) < 0 ? -1 : 1);
    EXPECT_NEAR(leg.alongTrack, atd * 10800.0 / kPi, 6e-3 * distanceNm + 1e-6) << i;
  }
}

TEST(NavLegOracle, CrossTrackIsPositiveRightOfTheLeg) {
  tNavLeg leg;
  leg.SetLeg(Deg(0, 0), Deg(0, 2));  // due east
  leg.position = Deg(-0.1, 1);       // south: right of an eastbound leg
  leg.Update();
  EXPECT_NEAR(leg.crossTrack, 6.0, 1e-6);
  leg.position = Deg(0.1, 1);
  leg.Update();
  EXPECT_NEAR(leg.crossTrack, -6.0, 1e-6);
  EXPECT_NEAR(leg.alongTrack, 60.0, 1e-3);
}

TEST(NavLeg, PositionAtTheDestinationGivesZeroes) {
  tNavLeg leg;
  leg.SetLeg(Deg(45, 7), Deg(45.5, 7.5));
  leg.position = leg.destination;
  leg.speed = 0;
  leg.Update();
  EXPECT_EQ(leg.distance, 0);
  EXPECT_EQ(leg.bearingToDestination, 0);
  EXPECT_EQ(leg.bearingFromDestination, 0);
  EXPECT_EQ(leg.timeEnRoute, kUnknownTimeEnRoute);
  EXPECT_FALSE(std::isnan(leg.crossTrack));
  EXPECT_EQ(leg.trigValid, 1);
}

// The flat formula reads the position's fields, the great-circle formula the
// trigonometric caches: a fixture whose two disagree shows which one ran.
TEST(NavLeg, DistanceSwitchesToTheFlatFormulaBelowATenthOfAMile) {
  auto distanceFor = [](double greatCircleNm) {
    tNavLeg leg;
    leg.SetDestination(Deg(0, 0));
    leg.position = Deg(0, 0);
    leg.PrepareTrig();
    leg.cosLongitudeDifference = std::cos(greatCircleNm / 10800.0 * kPi);
    leg.position = Deg(5.0 / 60.0, 0);  // 5 nm by the flat formula
    leg.ComputeDistance();
    return leg.distance;
  };
  EXPECT_NEAR(distanceFor(0.0999), 5.0, 1e-9);
  EXPECT_NEAR(distanceFor(0.1001), 0.1001, 1e-6);
  EXPECT_NEAR(distanceFor(0.5), 0.5, 1e-6);

  EXPECT_NEAR(GreatCircleDistanceNm(0, 0, 0.0999 / 10800 * kPi, 0), 0.0999, 1e-12);
}

TEST(NavLeg, ShortDistancesAcrossTheAntimeridianWrapOnce) {
  tNavLeg leg;
  leg.SetDestination(tGeoPos{0, -kPi + 0.5e-5});
  leg.position = tGeoPos{0, kPi - 0.5e-5};
  leg.Update();
  EXPECT_NEAR(leg.distance, 1e-5 * 10800 / kPi, 1e-9);
  EXPECT_NEAR(GreatCircleDistanceNm(0, kPi - 0.5e-5, 0, -kPi + 0.5e-5), 1e-5 * 10800 / kPi, 1e-9);
  // Mercator units are metres at the equator; the world width is 2.74 units
  // short of a turn, and each end is rounded to a unit.
  EXPECT_NEAR(FlatDistanceNm(Deg(0, 179.999), Deg(0, -179.999)),
              (0.002 * kDeg * 6356752.3142 - 2.74) / 1852, 1.1 / 1852);
  EXPECT_NEAR(FlatDistanceNm(Deg(60, 10), Deg(60.01, 10)), 0.6, 0.01);
}

TEST(NavLeg, TimeEnRouteIsUnknownWhenNotClosingOrOutOfRange) {
  tNavLeg leg;
  leg.SetLeg(Deg(0, 0), Deg(1, 0));  // 60 nm north
  leg.position = Deg(0, 0);
  leg.speed = 60;
  leg.track = 0;
  leg.Update();
  EXPECT_NEAR(leg.velocityMadeGood, 60, 1e-9);
  EXPECT_EQ(leg.timeEnRoute, 3600);

  leg.track = kPi;  // moving away
  leg.Update();
  EXPECT_LT(leg.velocityMadeGood, 0);
  EXPECT_EQ(leg.timeEnRoute, kUnknownTimeEnRoute);

  leg.speed = 0;
  leg.Update();
  EXPECT_EQ(leg.timeEnRoute, kUnknownTimeEnRoute);

  leg.track = 0;
  leg.speed = 1e-6;  // 60 nm at a crawl: 2.16e11 s does not fit
  leg.Update();
  EXPECT_EQ(leg.timeEnRoute, kUnknownTimeEnRoute);
}

// The course of the leg at the point `back` nm from the destination, from
// GeographicLib's direct problem: the azimuth there, turned round.
double CourseAt(const tGeoPos& destination, double courseBack, double back) {
  const auto rows = geo_oracle::RunNumbers(
      kDirect,
      {geo_oracle::Line({destination.latitude / kDeg, destination.longitude / kDeg,
                         courseBack / kDeg, back * 1852.0})},
      3);
  return Norm(rows[0][2] * kDeg + kPi);
}

TEST(NavLeg, DesiredCourseUsesThePreviousDistanceToGo) {
  tNavLeg leg;
  leg.SetLeg(Deg(60, 0), Deg(60, 30));
  const double at1 = CourseAt(leg.destination, leg.courseBack, 1.0);
  const double at50 = CourseAt(leg.destination, leg.courseBack, 50.0);
  ASSERT_GT(std::fabs(AngleDiff(at1, at50)), 1 * kDeg);

  tGeoPos onLeg = leg.destination;
  positioning::ProjectGeo(onLeg, 50.0, leg.courseBack);
  leg.position = onLeg;
  leg.Update();  // no distance to go yet: 1 nm back
  EXPECT_NEAR(AngleDiff(leg.desiredCourse, at1), 0, 1e-7);
  EXPECT_NEAR(leg.alongTrack, 50.0, 1e-6);
  leg.Update();  // now the 50 nm of the previous update
  EXPECT_NEAR(AngleDiff(leg.desiredCourse, at50), 0, 1e-7);

  // Half a mile to go still projects one mile back.
  tGeoPos near = leg.destination;
  positioning::ProjectGeo(near, 0.5, leg.courseBack);
  leg.position = near;
  leg.Update();
  leg.Update();
  EXPECT_NEAR(leg.alongTrack, 0.5, 1e-6);
  EXPECT_NEAR(AngleDiff(leg.desiredCourse, at1), 0, 1e-7);

  // A NaN distance to go counts as too short.
  leg.alongTrack = std::numeric_limits<double>::quiet_NaN();
  leg.ComputeDesiredCourse();
  EXPECT_NEAR(AngleDiff(leg.desiredCourse, at1), 0, 1e-7);
}

TEST(NavLeg, ObsEntersReaimsAndCancels) {
  const tGeoPos origin = Deg(40, -74);
  const tGeoPos destination = Deg(41, -70);
  tNavLeg leg;
  leg.SetLeg(origin, destination);
  const double plainCourseBack = leg.courseBack;

  leg.SetObsCourse(1.0);
  EXPECT_EQ(leg.obs, 1);
  EXPECT_EQ(leg.origin, destination);
  EXPECT_EQ(leg.savedOrigin, origin);
  EXPECT_DOUBLE_EQ(leg.courseBack, 1.0 + kPi);
  EXPECT_DOUBLE_EQ(leg.sinDestinationLatitude, std::sin(destination.latitude));

  leg.SetObsCourse(4.0);  // re-aim keeps the first saved origin
  EXPECT_EQ(leg.savedOrigin, origin);
  EXPECT_EQ(leg.courseBack, 4.0 + kPi - kTwoPi);

  // The position 10 nm from the destination on the reciprocal of course 4.0
  // lies on the course line.
  tGeoPos on = destination;
  positioning::ProjectGeo(on, 10.0, leg.courseBack);
  leg.position = on;
  leg.Update();
  EXPECT_NEAR(leg.crossTrack, 0, 1e-6);
  EXPECT_NEAR(leg.alongTrack, 10, 1e-6);

  leg.CancelObs();
  EXPECT_EQ(leg.obs, 0);
  EXPECT_EQ(leg.origin, origin);
  EXPECT_EQ(leg.courseBack, plainCourseBack);

  // Not in OBS mode: nothing moves.
  leg.origin = Deg(1, 1);
  leg.courseBack = 0.123;
  leg.CancelObs();
  EXPECT_EQ(leg.origin, Deg(1, 1));
  EXPECT_EQ(leg.courseBack, 0.123);
}

TEST(NavLeg, ObsCourseBackIsReducedIntoOneTurn) {
  struct Case {
    double course;
    double expected;
  } cases[] = {
      {kPi, 0.0},  // would be exactly 2 pi unreduced
      {0.0, kPi},
      {-1.0, kPi - 1.0},
      {-kPi, 0.0},
      {4.0, 4.0 + kPi - kTwoPi},
      {kTwoPi + 0.5, kPi + 0.5},
      {-std::nextafter(0.0, 1.0) * 1e300, kPi},
  };
  for (const Case& c : cases) {
    tNavLeg leg;
    leg.SetLeg(Deg(0, 0), Deg(1, 1));
    leg.SetObsCourse(c.course);
    EXPECT_NEAR(leg.courseBack, c.expected, 1e-15) << c.course;
    EXPECT_GE(leg.courseBack, 0) << c.course;
    EXPECT_LT(leg.courseBack, kTwoPi) << c.course;
  }
}

TEST(GreatCircle, BearingOfCoincidentPointsIsZeroAndNeverNegative) {
  EXPECT_EQ(GreatCircleBearing(0, 1, 0, 1, 0, 1), 0);
  // Due west: atan2 gives -pi/2, reported as 3 pi / 2.
  EXPECT_NEAR(GreatCircleBearing(0, 1, 0, 1, -1, 0), 1.5 * kPi, 1e-15);
}

}  // namespace
}  // namespace nav_leg_test
}  // namespace navigation
