// The nearest waypoints, route and leg lengths, the routes using a waypoint
// and the trail cut down to route points, over the real store; lengths,
// distances and bearings checked against GeographicLib's geodesics on the
// unit's leg sphere; and the seven commands answered through the DataSearch
// dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/mailbox.h"
#include "navigation/nav_leg.h"
#include "search/data_search_client.h"
#include "search/data_search_port.h"
#include "search/data_search_task.h"
#include "support/geo_oracle.h"
#include "user_data_search_fixture.h"

namespace search::user_data_search_test {
namespace lengths_test {
namespace {

// Takes degrees, latitude first, and converts them to radians before projecting.
tMercatorPos Deg(double latitude, double longitude) {
  return GeoToMercator({latitude * kDegree, longitude * kDegree});
}

// GeographicLib on the sphere where an arc minute is a nautical mile: the
// distance (nm) and initial azimuth (radians, [0, 2 pi)) of each leg.
struct tGeodesic {
  double distanceNm;
  double azimuth;
};
// All legs go to the script in one run, one text line for each, and the results are read back in
// the same order, so out[i] belongs to legs[i].
std::vector<tGeodesic> Geodesics(const std::vector<std::pair<tMercatorPos, tMercatorPos>>& legs) {
  std::vector<std::string> lines;
  for (const auto& [from, to] : legs) {
    // The ends are converted back from their stored Mercator positions, so the oracle measures the
    // same rounded points as the code under test and not the degrees they were made from.
    const tGeoPos a = MercatorToGeo(from);
    const tGeoPos b = MercatorToGeo(to);
    std::ostringstream line;
    // Seventeen significant digits carry a double through text without loss.
    line.precision(17);
    line << a.latitude / kDegree << ' ' << a.longitude / kDegree << ' ' << b.latitude / kDegree << ' '
         << b.longitude / kDegree;
    lines.push_back(line.str());
  }
  std::vector<tGeodesic> out;
  for (const std::vector<double>& v : geo_oracle::RunNumbers(
           "/usr/bin/python3 " UNIT_SOURCE_DIR "/tests/search/oracles/geodesic.py", lines, 2)) {
    out.push_back({v[0], v[1]});
  }
  return out;
}

// Takes the shorter way round the circle. For angles in [0, 2 pi), 0.01 and 6.27 differ by 6.26,
// which gives about 0.023, so two bearings on either side of north compare as close.
double AngleBetween(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, kTwoPi - d);
}

class NearestWaypoints : public tUserDataSearchTest {
 protected:
  // Calls the search directly, without the dispatch. A caller that passes rejected gets the number
  // of candidates the box turned away.
  tNearestWaypointsAnswer Nearest(const tGeoPos& reference, int16_t n, int32_t* rejected = nullptr) {
    tNearestWaypointsArgs a;
    a.sequence = 31;
    a.reference = reference;
    a.maxRows = n;
    return FindNearestWaypoints(a, reader_, rejected);
  }
  // Reads only count rows, since more may be allocated than are filled.
  static std::vector<int16_t> Slots(const tNearestWaypointsAnswer& a) {
    std::vector<int16_t> slots;
    for (int i = 0; i < a.list.count; ++i) slots.push_back(a.list.At(i)->waypoint);
    return slots;
  }
  // Every stored ordinary waypoint by the leg's float distance, equal
  // distances in slot order: what the table must keep, without any box.
  std::vector<int16_t> BruteForce(const tGeoPos& reference, size_t n) {
    std::vector<std::pair<float, int16_t>> all;
    int16_t count = 0;
    store_.GetWaypointCount(count);
    for (int16_t i = 0; i < count; ++i) {
      int16_t slot = 0;
      tWaypoint w;
      // The loop index counts stored waypoints and is not a slot number; the slot has to be looked
      // up before the waypoint can be read.
      store_.GetWaypointSlot(i, slot);
      store_.GetWaypoint(slot, w);
      // Waypoints with a flag set, such as the route points the system makes, are not offered.
      if (w.flags != 0) continue;
      navigation::tNavLeg leg;
      leg.position = reference;
      leg.SetDestination(MercatorToGeo(w.position));
      // The trigonometric values are prepared after both ends are set and before the distance is
      // computed from them.
      leg.PrepareTrig();
      leg.ComputeDistance();
      // The distance is narrowed to float so that two waypoints tie here exactly when their float
      // distances are equal; the extra digits of a double could order them differently.
      all.push_back({static_cast<float>(leg.distance), slot});
    }
    // Only the distance is compared, and the stable sort leaves ties in the order in which they
    // were collected.
    std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<int16_t> slots;
    for (size_t i = 0; i < std::min(n, all.size()); ++i) slots.push_back(all[i].second);
    return slots;
  }
};

TEST_F(NearestWaypoints, FewerWaypointsThanRowsFillOnlyTheirRows) {
  const int16_t far = AddWaypoint(Deg(10, 11), 0, "FAR");
  const int16_t near = AddWaypoint(Deg(10, 10.1), 0, "NEAR");
  // At 0.05 degrees this is the closest of the four, yet it must not appear, because its flag is
  // set.
  AddWaypoint(Deg(10, 10.05), 1);  // a route point the system made
  const int16_t middle = AddWaypoint(Deg(10.3, 10), 0, "MID");
  const tNearestWaypointsAnswer a = Nearest({10 * kDegree, 10 * kDegree}, 5);
  EXPECT_EQ(a.sequence, 31);
  ASSERT_EQ(a.list.count, 3);
  // Five rows are allocated as asked for, but only three are counted as filled.
  ASSERT_EQ(a.list.rows.Size(), 5);
  // From (10, 10), NEAR is about 5.9 nm away, MID 0.3 degrees of latitude or 18 nm, and FAR about
  // 59 nm, so neither the slot order nor the order of insertion gives the right result.
  EXPECT_EQ(Slots(a), (std::vector<int16_t>{near, middle, far}));
  EXPECT_TRUE(a.list.At(1)->name == tString::FromText("MID"));
  EXPECT_EQ(a.list.At(1)->symbol, 18);
  EXPECT_NEAR(a.list.At(1)->bearing, 0.0, 1e-4);
  // The shortest way to a point on the same parallel starts slightly north of east, here by about
  // 0.00015 radians, so the tolerance is wider than for the bearing due north.
  EXPECT_NEAR(a.list.At(0)->bearing, kHalfPi, 1e-3);
  EXPECT_LT(a.list.At(0)->distanceNm, a.list.At(1)->distanceNm);
}

TEST_F(NearestWaypoints, EqualDistancesKeepTheLowerSlotFirst) {
  const int16_t east = AddWaypoint(Deg(0, 0.5));
  const int16_t farther = AddWaypoint(Deg(0, 0.7));
  // The same distance as the first waypoint but on the other side, and added last, so a tie
  // resolved in favour of the later one would show.
  const int16_t west = AddWaypoint(Deg(0, -0.5));
  const tGeoPos origin{0, 0};
  tNearestWaypointsAnswer a = Nearest(origin, 3);
  ASSERT_EQ(a.list.count, 3);
  EXPECT_EQ(a.list.At(0)->distanceNm, a.list.At(1)->distanceNm);
  EXPECT_EQ(Slots(a), (std::vector<int16_t>{east, west, farther}));
  // With room for one row only, the second waypoint at the same distance must not push out the
  // first.
  a = Nearest(origin, 1);
  EXPECT_EQ(Slots(a), (std::vector<int16_t>{east}));
}

TEST_F(NearestWaypoints, ARowCountBelowOneGivesNoRows) {
  AddWaypoint(Deg(1, 1));
  // The lowest int16_t is included because its negation does not fit the type and a conversion to
  // an unsigned size would make it huge. The answer still carries its sequence number, but no rows
  // are allocated.
  for (const int16_t n : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    const tNearestWaypointsAnswer a = Nearest({0, 0}, n);
    EXPECT_EQ(a.sequence, 31);
    EXPECT_EQ(a.list.count, 0) << n;
    EXPECT_FALSE(a.list.rows) << n;
  }
}

// The waypoint beside the reference is passed over although it is much nearer than the one named
// Home.
TEST_F(NearestWaypoints, EasyModeOffersOnlyHome) {
  AddWaypoint(Deg(1, 1.01));
  const int16_t home = AddWaypoint(Deg(3, 3), 0, "Home");
  SetEasyMode(true);
  EXPECT_EQ(Slots(Nearest({kDegree, kDegree}, 4)), (std::vector<int16_t>{home}));
}

TEST_F(NearestWaypoints, TheBoxNeverDropsAWaypointTheFullOrderKeeps) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> lat(-4.0, 4.0);
  std::uniform_real_distribution<double> lon(-6.0, 6.0);
  // Around the date line, so that easting offsets wrap.
  for (int i = 0; i < 300; ++i) {
    // Longitudes run from 173.5 to 185.5 before the correction; 185.5 becomes -174.5, so the
    // waypoints lie on both sides of the date line.
    double longitude = 179.5 + lon(random);
    if (longitude > 180) longitude -= 360;
    AddWaypoint(Deg(60.0 + lat(random), longitude));
  }
  const tGeoPos references[] = {{60.0 * kDegree, 179.9 * kDegree}, {61.0 * kDegree, -179.8 * kDegree},
                                {58.0 * kDegree, 175.0 * kDegree}};
  // Over 3 references, 20 row counts and 300 waypoints there are 18000 candidates. The total shows
  // that the box was really at work; one that let every waypoint through would also match the full
  // order.
  int32_t rejectedTotal = 0;
  for (const tGeoPos& reference : references) {
    // The row count is varied because the box has to hold for a short table, which soon has a near
    // last row, as well as for a long one.
    for (int16_t n = 1; n <= 20; ++n) {
      int32_t rejected = 0;
      const tNearestWaypointsAnswer a = Nearest(reference, n, &rejected);
      EXPECT_EQ(Slots(a), BruteForce(reference, static_cast<size_t>(n))) << "n " << n;
      rejectedTotal += rejected;
    }
  }
  // The box did turn candidates away.
  EXPECT_GT(rejectedTotal, 1000);
}

TEST_F(NearestWaypoints, RowsAreTheNearestByGeodesicsWithTheirBearings) {
  std::mt19937 random(77);
  std::uniform_real_distribution<double> offset(-3.0, 3.0);
  const tMercatorPos reference = Deg(-33.9, 18.4);
  std::vector<std::pair<tMercatorPos, tMercatorPos>> legs;
  std::vector<int16_t> slots;
  for (int i = 0; i < 40; ++i) {
    const tMercatorPos at = Deg(-33.9 + offset(random), 18.4 + offset(random));
    slots.push_back(AddWaypoint(at));
    legs.push_back({reference, at});
  }
  const std::vector<tGeodesic> truth = Geodesics(legs);
  // Holds indices into truth, sorted by true distance; since slots was filled in step with legs,
  // the same index gives the waypoint expected in that row.
  std::vector<size_t> order(truth.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](size_t x, size_t y) { return truth[x].distanceNm < truth[y].distanceNm; });
  // The reference goes through the Mercator position as well, so the search starts from the same
  // rounded point as the oracle's legs.
  const tNearestWaypointsAnswer a = Nearest(MercatorToGeo(reference), 12);
  ASSERT_EQ(a.list.count, 12);
  for (int i = 0; i < 12; ++i) {
    const tNearestItem& row = *a.list.At(i);
    const size_t want = order[static_cast<size_t>(i)];
    EXPECT_EQ(row.waypoint, slots[want]) << "row " << i;
    // The tolerance is relative: at 100 nm it allows 0.0001 nm.
    EXPECT_NEAR(row.distanceNm, truth[want].distanceNm, truth[want].distanceNm * 1e-6) << "row " << i;
    EXPECT_LT(AngleBetween(row.bearing, truth[want].azimuth), 1e-4) << "row " << i;
  }
}

// ---- Route lengths ---------------------------------------------------------------------

class RouteLengths : public tUserDataSearchTest {
 protected:
  // Returns whether there was a reply. Length is overwritten in either case, so it means something
  // only when the result is true.
  bool Length(int16_t route, double& length) {
    tRouteLengthAnswer a;
    const bool replied = GetRouteLength(tRouteLengthArgs{44, route, {}}, reader_, a);
    if (replied) {
      EXPECT_EQ(a.sequence, 44);
    }
    length = a.length;
    return replied;
  }
  // Legs count from 1: leg k joins points k - 1 and k of the route.
  bool Leg(int16_t route, int16_t k, double& length) {
    tRouteLegLengthAnswer a;
    const bool replied = GetRouteLegLength(tRouteLegLengthArgs{0, route, k, {}}, reader_, a);
    length = a.length;
    return replied;
  }
};

TEST_F(RouteLengths, AreTheSumsOfTheGeodesicLegs) {
  // The third leg is only about 0.05 nm long, and the last crosses both the equator and the date
  // line, from longitude -157.8 to 178.0.
  const std::vector<tMercatorPos> points = {Deg(47.6, -122.3), Deg(45.5, -122.7), Deg(37.8, -122.4),
                                            Deg(37.8008, -122.4005), Deg(34.0, -118.2), Deg(21.3, -157.8),
                                            Deg(-17.5, 178.0)};
  std::vector<int16_t> slots;
  std::vector<std::pair<tMercatorPos, tMercatorPos>> legs;
  for (size_t i = 0; i < points.size(); ++i) {
    slots.push_back(AddWaypoint(points[i]));
    if (i > 0) legs.push_back({points[i - 1], points[i]});
  }
  const int16_t route = AddRoute(slots);
  const std::vector<tGeodesic> truth = Geodesics(legs);
  double sum = 0;
  for (size_t k = 1; k < points.size(); ++k) {
    double leg = -1;
    ASSERT_TRUE(Leg(route, static_cast<int16_t>(k), leg)) << k;
    // The oracle's legs count from 0, the route's from 1.
    const double want = truth[k - 1].distanceNm;
    // Below 0.1 nm the leg's flat formula.
    EXPECT_NEAR(leg, want, want < 0.1 ? 1e-3 : want * 1e-6) << "leg " << k;
    sum += want;
  }
  // Makes sure that one leg really falls under the limit and takes the wider tolerance above.
  EXPECT_LT(truth[2].distanceNm, 0.1);
  double length = -1;
  ASSERT_TRUE(Length(route, length));
  // The route is more than 4000 nm long, so its tolerance, over 0.004 nm, also covers the 0.001 nm
  // allowed for the short leg.
  EXPECT_NEAR(length, sum, sum * 1e-6);
}

TEST_F(RouteLengths, RoutesThatCannotBeReadGetNoReply) {
  const int16_t a = AddWaypoint(Deg(1, 1));
  const int16_t b = AddWaypoint(Deg(1, 2));
  const int16_t gone = AddWaypoint(Deg(1, 3));
  const int16_t single = AddRoute({a});
  const int16_t empty = AddRoute({});
  const int16_t broken = AddRoute({a, gone, b});
  const int16_t whole = AddRoute({a, b});
  // Deleted only after the route was made, so that the route still refers to a waypoint that
  // cannot be read.
  store_.DeleteWaypoint(gone);
  double length = -1;
  EXPECT_TRUE(Length(single, length));
  // A route of one point can be read and has length zero, unlike the empty route, which gets no
  // reply.
  EXPECT_EQ(length, 0.0);
  EXPECT_FALSE(Length(empty, length));
  EXPECT_FALSE(Length(broken, length));
  EXPECT_FALSE(Length(57, length));
  EXPECT_FALSE(Length(-1, length));
  EXPECT_TRUE(Length(whole, length));
  // Legs: k from 1; both ends readable.
  EXPECT_TRUE(Leg(whole, 1, length));
  EXPECT_FALSE(Leg(whole, 0, length));
  EXPECT_FALSE(Leg(whole, -3, length));
  // A route of two points has a single leg, so 2 is past its end.
  EXPECT_FALSE(Leg(whole, 2, length));
  // Both legs of the broken route touch the deleted waypoint, one at its end and the other at its
  // start.
  EXPECT_FALSE(Leg(broken, 1, length));
  EXPECT_FALSE(Leg(broken, 2, length));
  EXPECT_FALSE(Leg(single, 1, length));
}

TEST_F(tUserDataSearchTest, EachRouteUsingAWaypointCountsOnce) {
  const int16_t w = AddWaypoint(Deg(1, 1));
  const int16_t x = AddWaypoint(Deg(1, 2));
  const int16_t y = AddWaypoint(Deg(1, 3));
  const int16_t unused = AddWaypoint(Deg(1, 4));
  // The waypoint w appears twice here but the route counts once; with the next route that makes 2
  // and not 3.
  AddRoute({w, x, w});
  AddRoute({y, w});
  AddRoute({x});
  const std::pair<int16_t, int16_t> cases[] = {{w, 2}, {x, 2}, {y, 1}, {unused, 0}, {999, 0}};
  search::tPageSearchPortBinding pages;
  search::tDataSearchPortBinding startup;
  for (const auto& [slot, want] : cases) {
    // Starting from -1 shows that the count is written even when it is zero, as for an unused
    // waypoint or an unknown slot.
    int16_t count = -1;
    EXPECT_EQ(CountRoutesWithWaypoint(slot, count, reader_), 0);
    EXPECT_EQ(count, want) << slot;
    count = -1;
    // The client and the two port bindings must give the same count as the direct call.
    EXPECT_EQ(tDataSearchClient::CountRoutesWithWaypoint(slot, count), 0);
    EXPECT_EQ(count, want) << slot;
    EXPECT_EQ(pages.CountRoutesWithWaypoint(slot), want) << slot;
    EXPECT_EQ(startup.CountRoutesWithWaypoint(slot), want) << slot;
  }
}

// ---- Trail to route points -----------------------------------------------------------------

std::vector<tMercatorPos> Points(const tPositionList& list) {
  std::vector<tMercatorPos> out;
  for (int i = 0; i < list.count; ++i) out.push_back(*list.At(i));
  return out;
}

std::vector<tMercatorPos> Simplified(const std::vector<tMercatorPos>& points) {
  return Points(SimplifyTrail(points.data(), static_cast<int32_t>(points.size())));
}

TEST(TrailToRoute, OnePointGivesOnePoint) {
  EXPECT_EQ(Simplified({{100, 200}}), (std::vector<tMercatorPos>{{100, 200}}));
}

TEST(TrailToRoute, AStraightTrailGivesItsEnds) {
  std::vector<tMercatorPos> points;
  // All 51 points lie exactly on one line, so none between the ends deviates from the chord.
  for (int i = 0; i <= 50; ++i) points.push_back({i * 100, i * 200});
  EXPECT_EQ(Simplified(points), (std::vector<tMercatorPos>{{0, 0}, {5000, 10000}}));
}

TEST(TrailToRoute, AZigzagAtTheEquatorKeepsItsCorners) {
  // At the equator a split point must lie 50 units off its anchor and
  // deviations up to 20 are dropped. The first chord (0,0)-(0,4000) sets the
  // tolerance to 500 / 2; the corners, 333 and more off every chord across
  // them, are kept; the mid-edge points lie on their edges (0 or 1 off with
  // the truncations) and the one 10 units off its edge is dropped, which
  // leaves the largest kept deviation (10) below 20: one pass.
  const std::vector<tMercatorPos> points = {{0, 0},    {250, 500},  {500, 1000}, {260, 1500}, {0, 2000},
                                            {250, 2500}, {500, 3000}, {250, 3500}, {0, 4000}};
  EXPECT_EQ(Simplified(points),
            (std::vector<tMercatorPos>{{0, 0}, {500, 1000}, {0, 2000}, {500, 3000}, {0, 4000}}));
}

TEST(TrailToRoute, AFirstPassNeedingMoreThanThirtyPointsLeavesTheEnds) {
  // 41 corners, each far off any chord across it.
  std::vector<tMercatorPos> points;
  // Corner k lies at easting 10000 * k with a northing of 0 or 10000 in turn, so both ends have
  // northing 0. When the first pass runs out of room there is no earlier result to fall back on,
  // only these ends.
  for (int k = 0; k <= 40; ++k) points.push_back({(k % 2) * 10000, k * 10000});
  EXPECT_EQ(Simplified(points), (std::vector<tMercatorPos>{{0, 0}, {0, 400000}}));
}

TEST(TrailToRoute, ALaterPassNeedingMoreThanThirtyPointsLeavesThePreviousPass) {
  // Five corners 100000 apart in northing; between two corners 20 points on
  // the edge, each 1000 north or south of it. The first pass keeps the
  // corners with the wiggles (1000 off) below its tolerance of 50000; the
  // second, at 500, would split at every wiggle and runs out of room.
  std::vector<tMercatorPos> corners;
  for (int k = 0; k <= 4; ++k) corners.push_back({(k % 2) * 100000, k * 200000});
  std::vector<tMercatorPos> points;
  for (int k = 0; k < 4; ++k) {
    // Each edge adds only its starting corner, so a corner shared by two edges is not stored
    // twice; the last one follows after the loop. That makes 4 * 21 + 1 = 85 points.
    points.push_back(corners[static_cast<size_t>(k)]);
    const tMercatorPos a = corners[static_cast<size_t>(k)];
    const tMercatorPos b = corners[static_cast<size_t>(k + 1)];
    for (int j = 1; j <= 20; ++j) {
      // On the first edge j = 1 gives 100000 / 21 = 4761 plus 1000, northing 5761, and j = 2 gives
      // 9523 less 1000, northing 8523.
      const int32_t north = a.northing + (b.northing - a.northing) * j / 21 + (j % 2 ? 1000 : -1000);
      points.push_back({north, a.easting + (b.easting - a.easting) * j / 21});
    }
  }
  points.push_back(corners.back());
  EXPECT_EQ(Simplified(points), corners);
}

TEST(TrailToRoute, RandomTrailsKeepAtMost29PointsWithBothEnds) {
  std::mt19937 random(4242);
  std::uniform_int_distribution<int> step(-400, 400);
  std::uniform_int_distribution<int> length(2, 3000);
  std::uniform_real_distribution<double> latitude(-70.0, 70.0);
  for (int trail = 0; trail < 60; ++trail) {
    std::vector<tMercatorPos> points;
    // Some start near the date line.
    tMercatorPos at = Deg(latitude(random), trail % 3 == 0 ? 179.99 : 10.0 * (trail % 17));
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      points.push_back(at);
      at.northing += step(random) * (trail % 5 + 1);
      // The easting is wrapped after each step, so a trail that crosses the date line jumps from
      // one end of the range to the other, as stored positions do.
      at.easting = WrapEasting(at.easting + step(random) * (trail % 7 + 1));
    }
    const std::vector<tMercatorPos> kept = Simplified(points);
    // Every trail has at least two points, and both of its ends are kept.
    ASSERT_GE(kept.size(), 2u) << trail;
    EXPECT_LE(kept.size(), 29u) << trail;
    EXPECT_EQ(kept.front(), points.front()) << trail;
    // The last point is expected in its wrapped form, so the expected value is wrapped before the
    // comparison.
    tMercatorPos last = points.back();
    WrapMercatorX(last);
    EXPECT_EQ(kept.back(), last) << trail;
  }
}

TEST_F(tUserDataSearchTest, TrailToRoutePointsReadsTheStoredTrail) {
  const std::vector<tMercatorPos> points = {{0, 0},    {250, 500},  {500, 1000}, {260, 1500}, {0, 2000},
                                            {250, 2500}, {500, 3000}, {250, 3500}, {0, 4000}};
  const int16_t trail = AddTrail(points);
  tTrailToRouteAnswer a = TrailToRoutePoints(tTrailToRouteArgs{3, trail, {}}, reader_);
  EXPECT_EQ(a.sequence, 3);
  // The same points simplified from memory give the expected result, so a difference can only come
  // from storing or reading the trail.
  EXPECT_EQ(Points(a.points), Simplified(points));
  a = TrailToRoutePoints(tTrailToRouteArgs{4, 77, {}}, reader_);
  EXPECT_EQ(a.sequence, 4);
  EXPECT_EQ(a.points.count, 0);
  EXPECT_FALSE(a.points.rows);
}

TEST_F(tUserDataSearchTest, AFullTrailIsReadWhole) {
  // More points than one point list holds: a spiral, so every point counts.
  std::vector<tMercatorPos> points;
  for (int i = 0; i < 10000; ++i) {
    // The angle grows by 0.01 radians a point, about sixteen turns in all, while the radius grows
    // from 1000 to about 101000.
    const double turn = i * 0.01;
    points.push_back({static_cast<int32_t>(std::lround(std::sin(turn) * (1000 + i * 10))),
                      static_cast<int32_t>(std::lround(std::cos(turn) * (1000 + i * 10)))});
  }
  const int16_t trail = AddTrail(points);
  int16_t stored = 0;
  // Makes sure that the store kept all 10000 points; a trail cut short on the way in would say
  // nothing about the reading.
  ASSERT_EQ(store_.GetTrailPointCount(trail, stored), 0);
  ASSERT_EQ(stored, 10000);
  const tTrailToRouteAnswer a = TrailToRoutePoints(tTrailToRouteArgs{5, trail, {}}, reader_);
  EXPECT_EQ(Points(a.points), Simplified(points));
  ASSERT_GE(a.points.count, 2);
  // A reader that stopped after its first list of points would end somewhere earlier on the
  // spiral.
  EXPECT_EQ(*a.points.At(a.points.count - 1), points.back());
}

// A trail number with nothing stored still gets an answer with its sequence number, but no rows
// are allocated.
TEST_F(tUserDataSearchTest, TrailToRoutePointsOfNoTrail) {
  tTrailToRouteAnswer a = TrailToRoutePoints(tTrailToRouteArgs{4, 77, {}}, reader_);
  EXPECT_EQ(a.sequence, 4);
  EXPECT_EQ(a.points.count, 0);
  EXPECT_FALSE(a.points.rows);
}

// ---- Through the DataSearch dispatch ----------------------------------------------------------

class Dispatched : public tUserDataSearchTest {
 protected:
  // Replies nobody took are released here, while box_ and the store of the base class still exist.
  ~Dispatched() override {
    tMessageRef m;
    while (box_.Take(m) == kMailOk) m.Reset();
  }
  template <class tRequest>
  tMessageRef Ask(typename tRequest::tPayload payload) {
    tRequest request;
    payload.replyTo = box_.Address();
    request.payload = payload;
    DispatchDataSearchMessage(request);
    tMessageRef reply;
    // The reply is looked for as soon as the dispatch returns. An empty box gives an empty
    // reference, which the tests use to check that a command was left unanswered.
    if (box_.Take(reply) != kMailOk) return tMessageRef();
    return reply;
  }
  // The answer of the reply, held until the next one.
  template <class tReply>
  const typename tReply::tAnswer* AnswerOf(const tMessageRef& m) {
    // The returned pointer points into the message, so held_ keeps that message alive. The next
    // call replaces it, and pointers from earlier calls must not be used after that. A reply of
    // another type gives null.
    held_ = m;
    const auto* reply = dynamic_cast<const tReply*>(held_.Get());
    return reply ? &reply->answer : nullptr;
  }

  tMessageRef held_;

  tMailbox box_;
};

TEST_F(Dispatched, TheSevenCommandsAnswerTheirRequesters) {
  const int16_t a = AddWaypoint(Deg(50, 8));
  const int16_t b = AddWaypoint(Deg(50, 8.5));
  const int16_t route = AddRoute({a, b});
  // The trail starts where the first waypoint and the icon lie, so one query point can find all
  // three.
  const int16_t trail = AddTrail(std::vector<tMercatorPos>{Deg(50, 8), Deg(50.2, 8.3), Deg(50.4, 8.6)});
  int16_t icon = -1;
  ASSERT_EQ(store_.AddIcon(tIcon{Deg(50, 8), 1}, icon), 0);

  map::tMapView view;
  view.Setup(Deg(49.99, 7.99), Deg(50.01, 8.01), tPoint{180, 240}, 0, Deg(50, 8));
  const tPointQueryArgs query{5, {}, 0, Deg(50, 8), view, 6, {}};

  const tPointFoundAnswer* found = AnswerOf<tFindWaypointAtPointReply>(Ask<tFindWaypointAtPointRequest>(query));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->sequence, 5);
  EXPECT_EQ(found->found, 1);
  EXPECT_EQ(found->index, a);

  found = AnswerOf<tFindIconAtPointReply>(Ask<tFindIconAtPointRequest>(query));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->found, 1);
  EXPECT_EQ(found->index, icon);

  const tTrailAtPointAnswer* onTrail = AnswerOf<tFindTrailAtPointReply>(Ask<tFindTrailAtPointRequest>(query));
  ASSERT_NE(onTrail, nullptr);
  EXPECT_EQ(onTrail->found, 1);
  EXPECT_EQ(onTrail->index, trail);

  const tRouteLengthAnswer* length = AnswerOf<tGetRouteLengthReply>(Ask<tGetRouteLengthRequest>({8, route, {}}));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->sequence, 8);
  // Half a degree of longitude at latitude 50 is 30 * cos(50) = 19.28 nm.
  EXPECT_NEAR(length->length, 19.28, 0.01);
  // Copied out, because the next AnswerOf releases the message that length points into.
  const double routeLength = length->length;
  // No route 60 was added, so the command sends no reply at all.
  EXPECT_FALSE(Ask<tGetRouteLengthRequest>({8, 60, {}}));

  const tRouteLegLengthAnswer* leg =
      AnswerOf<tGetRouteLegLengthReply>(Ask<tGetRouteLegLengthRequest>({0, route, 1, {}}));
  ASSERT_NE(leg, nullptr);
  // The route has one leg, so both commands must come to exactly the same value.
  EXPECT_EQ(leg->length, routeLength);
  EXPECT_FALSE(Ask<tGetRouteLegLengthRequest>({0, route, 0, {}}));

  const tTrailToRouteAnswer* points =
      AnswerOf<tTrailToRoutePointsReply>(Ask<tTrailToRoutePointsRequest>({20, trail, {}}));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->sequence, 20);
  EXPECT_GE(points->points.count, 2);

  const tNearestWaypointsAnswer* nearest = AnswerOf<tFindNearestWaypointsReply>(
      Ask<tFindNearestWaypointsRequest>({22, {50 * kDegree, 8.4 * kDegree}, 5, {}}));
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->sequence, 22);
  ASSERT_EQ(nearest->list.count, 2);
  // Longitude 8.4 is 0.1 degrees from b and 0.4 from a, so b comes first although it was added
  // second. Five rows were asked for and two filled.
  EXPECT_EQ(nearest->list.At(0)->waypoint, b);
  // A negative row count: a reply without rows.
  nearest = AnswerOf<tFindNearestWaypointsReply>(
      Ask<tFindNearestWaypointsRequest>({23, {50 * kDegree, 8.4 * kDegree}, -5, {}}));
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->sequence, 23);
  EXPECT_EQ(nearest->list.count, 0);
}

}  // namespace
}  // namespace lengths_test
}  // namespace search::user_data_search_test
