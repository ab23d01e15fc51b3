// The three searches under a map window's cursor over the real store: icons
// and waypoints by the screen distance rule (the radius counts, the later
// of equals wins, the go-to's own tie rule), the map options and Easy Mode,
// the page's mode choosing the second list, the abort raised mid-list; and
// trails in world units (the perpendicular foot of a joined segment, single
// points, the segment across a chunk boundary, hidden trails, Easy Mode's
// active trail, degenerate views).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "user_data_search_fixture.h"

namespace search::user_data_search_test {
namespace point_queries_test {
namespace {

// ---- Icons ------------------------------------------------------------------------------

struct tIconCase {
  const char* name;
  bool iconsOn;
  int16_t radius;
  std::vector<std::pair<int, int>> icons;  // pixel offsets from the cursor, in store order
  uint8_t found;
  int16_t index;
};

class IconAtPoint : public tScreenTest, public ::testing::WithParamInterface<tIconCase> {};

TEST_P(IconAtPoint, FollowsTheScreenDistanceRule) {
  const tIconCase& c = GetParam();
  SetMapOption(0, map::kShowIcons, c.iconsOn);
  for (const auto& [dx, dy] : c.icons) {
    int16_t index = -1;
    ASSERT_EQ(store_.AddIcon(tIcon{Pixel(dx, dy), 3}, index), 0);
  }
  const tPointFoundAnswer a = FindIconAtPoint(Query(c.radius, 41), reader_);
  EXPECT_EQ(a.sequence, 41);
  EXPECT_EQ(a.found, c.found);
  EXPECT_EQ(a.index, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconAtPoint,
    ::testing::Values(tIconCase{"IconsOffFindNothingOverAnIcon", false, 8, {{5, 5}, {0, 0}}, 0, 0},
                      tIconCase{"TheNearestWins", true, 8, {{0, 3}, {1, 1}, {4, 0}}, 1, 1},
                      tIconCase{"EqualDistancesGoToTheHigherIndex", true, 8, {{3, 4}, {9, 9}, {-4, 3}, {0, -5}}, 1, 3},
                      tIconCase{"AnIconExactlyOnTheRadiusIsFound", true, 5, {{3, 4}}, 1, 0},
                      tIconCase{"OnePixelOutsideIsNot", true, 5, {{3, 5}}, 0, 0},
                      tIconCase{"NoIcons", true, 5, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Waypoints ----------------------------------------------------------------------------

TEST_F(tScreenTest, MyWaypointsOffLeavesTheStoredWaypointsOut) {
  const int16_t slot = AddWaypoint(Pixel(1, 1));
  tPointFoundAnswer a = FindWaypointAtPoint(Query(6), reader_, around_);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(a.index, slot);
  SetMapOption(0, map::kShowWaypoints, false);
  a = FindWaypointAtPoint(Query(6), reader_, around_);
  EXPECT_EQ(a.found, 0);
  EXPECT_EQ(a.index, 0);
  // The Plotter's shown waypoints are looked at all the same.
  around_.shown = {slot};
  a = FindWaypointAtPoint(Query(6), reader_, around_);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(a.index, slot);
}

TEST_F(tScreenTest, RoutePointsTheSystemMadeAreNoStoredWaypoints) {
  AddWaypoint(Pixel(1, 0), 1);
  AddWaypoint(Pixel(0, 1), 2);
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(6), reader_, around_);
  EXPECT_EQ(a.found, 0);
}

// Easy Mode: only Home among the stored waypoints; the navigated route's
// waypoints through the navigation target and the Plotter's list.
struct tEasyCase {
  const char* name;
  bool following;     // the target follows the route holding the waypoint
  bool shownByPlotter;
  bool homeUnderCursor;
  uint8_t found;
  bool expectHome;
};

class EasyModeWaypoints : public tScreenTest, public ::testing::WithParamInterface<tEasyCase> {};

TEST_P(EasyModeWaypoints, OnlyHomeOfTheStoredWaypoints) {
  const tEasyCase& c = GetParam();
  SetEasyMode(true);
  for (int i = 0; i < 20; ++i) AddWaypoint(Pixel(-60 + 3 * i, 50));
  const int16_t near = AddWaypoint(Pixel(1, 2));
  const int16_t home = AddWaypoint(c.homeUnderCursor ? Pixel(2, 2) : Pixel(70, -90), 0,
                                   "Home");
  const int16_t route = AddRoute({0, near, 3});
  if (c.following) {
    around_.target.navigating = 1;
    around_.target.following = 1;
    around_.target.route = route;
  }
  if (c.shownByPlotter) around_.shown = {5, near};
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(4), reader_, around_);
  EXPECT_EQ(a.found, c.found);
  if (c.found) {
    EXPECT_EQ(a.index, c.expectHome ? home : near);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EasyModeWaypoints,
    ::testing::Values(tEasyCase{"AStoredWaypointIsNotFound", false, false, false, 0, false},
                      tEasyCase{"HomeIsFound", false, false, true, 1, true},
                      tEasyCase{"TheFollowedRoutesWaypointIsFound", true, false, false, 1, false},
                      tEasyCase{"ThePlottersShownWaypointIsFound", false, true, false, 1, false},
                      tEasyCase{"TheRoutesNearerWaypointBeatsHome", true, false, true, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The second list by the page's mode: the page's route in modes 4 and 5
// (its map-item points left out), nothing in mode 6, the navigation target
// otherwise.
struct tModeCase {
  const char* name;
  int32_t mode;
  bool pageRoute;      // the page's route holds the waypoint
  bool targetRoute;    // the target follows a route holding it
  int32_t flags;       // of the waypoint (never a stored waypoint here)
  uint8_t found;
};

class PageModeWaypoints : public tScreenTest, public ::testing::WithParamInterface<tModeCase> {};

TEST_P(PageModeWaypoints, ChooseTheSecondList) {
  const tModeCase& c = GetParam();
  const int16_t far = AddWaypoint(Pixel(50, 50));
  const int16_t point = AddWaypoint(Pixel(2, -1), c.flags);
  const int16_t withPoint = AddRoute({far, point});
  const int16_t without = AddRoute({far});
  SetPageMode(0, c.mode, c.pageRoute ? withPoint : without);
  around_.target.navigating = 1;
  around_.target.following = 1;
  around_.target.route = c.targetRoute ? withPoint : without;
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(4), reader_, around_);
  EXPECT_EQ(a.found, c.found);
  if (c.found) {
    EXPECT_EQ(a.index, point);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageModeWaypoints,
    ::testing::Values(tModeCase{"RouteModeShowsThePagesRoute", 4, true, false, 1, 1},
                      tModeCase{"ViewRouteModeShowsThePagesRoute", 5, true, false, 1, 1},
                      tModeCase{"RouteModeLeavesMapItemPointsOut", 4, true, false, 2, 0},
                      tModeCase{"RouteModeIgnoresTheTarget", 4, false, true, 1, 0},
                      tModeCase{"FindModeHasNoSecondList", 6, true, true, 1, 0},
                      tModeCase{"OtherModesTakeTheTargetsRoute", 0, false, true, 1, 1},
                      tModeCase{"TheTargetsRouteLeavesMapItemPointsOut", 0, false, true, 2, 0},
                      tModeCase{"OtherModesIgnoreThePagesRoute", 3, true, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A go-to waypoint at the best distance so far replaces the best unless it
// is a route point the system made (flags 1).
struct tGoToCase {
  const char* name;
  int32_t goToFlags;
  int goToDx;  // the go-to at (goToDx, 0) pixels, the stored waypoint at (0, 3)
  bool expectGoTo;
};

class GoToWaypoint : public tScreenTest, public ::testing::WithParamInterface<tGoToCase> {};

TEST_P(GoToWaypoint, HasItsOwnTieRule) {
  const tGoToCase& c = GetParam();
  // The go-to takes the lower slot: as a stored waypoint it would lose the tie.
  const int16_t goTo = AddWaypoint(Pixel(c.goToDx, 0), c.goToFlags);
  const int16_t stored = AddWaypoint(Pixel(0, 3));
  around_.target.navigating = 1;
  around_.target.goToPoint = 1;
  around_.target.kind = navigation::kTargetWaypoint;
  around_.target.waypointSlot = goTo;
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(6), reader_, around_);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(a.index, c.expectGoTo ? goTo : stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoToWaypoint,
                         ::testing::Values(tGoToCase{"AnOrdinaryGoToWinsTheTie", 0, 3, true},
                                           tGoToCase{"AMapItemRoutePointWinsTheTie", 2, -3, true},
                                           tGoToCase{"ASystemRoutePointLosesTheTie", 1, 3, false},
                                           tGoToCase{"ASystemRoutePointNearerWins", 1, 2, true},
                                           tGoToCase{"AFartherGoToLoses", 0, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(tScreenTest, AGoToOfAMapItemIsNoWaypoint) {
  const int16_t slot = AddWaypoint(Pixel(1, 0), 1);
  around_.target.navigating = 1;
  around_.target.goToPoint = 1;
  around_.target.kind = navigation::kTargetWaypoint + 1;
  around_.target.waypointSlot = slot;
  EXPECT_EQ(FindWaypointAtPoint(Query(6), reader_, around_).found, 0);
  around_.target.kind = navigation::kTargetWaypoint;
  EXPECT_EQ(FindWaypointAtPoint(Query(6), reader_, around_).found, 1);
  around_.target.navigating = 0;
  EXPECT_EQ(FindWaypointAtPoint(Query(6), reader_, around_).found, 0);
}

// Reads through to the store; raises the point-query abort while the k-th
// waypoint is read.
class tAbortingReader : public tUserDataReader {
 public:
  tAbortingReader(tUserDataReader& store, int abortAt) : store_(store), abortAt_(abortAt) {}
  int32_t GetWaypointCount(int16_t& count) override { return store_.GetWaypointCount(count); }
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override { return store_.GetWaypointSlot(n, slot); }
  int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint) override {
    if (reads_++ == abortAt_) SearchCancel().AbortPointQueries();
    return store_.GetWaypoint(slot, waypoint);
  }
  int32_t FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot) override {
    return store_.FindHomeWaypoint(language, waypoint, slot);
  }
  int32_t GetIconCount(int16_t& count) override { return store_.GetIconCount(count); }
  int32_t GetIcon(int16_t n, tIcon& icon) override {
    if (reads_++ == abortAt_) SearchCancel().AbortPointQueries();
    return store_.GetIcon(n, icon);
  }
  int32_t GetRouteCount(int16_t& count) override { return store_.GetRouteCount(count); }
  int32_t GetRouteSlot(int16_t n, int16_t& slot) override { return store_.GetRouteSlot(n, slot); }
  int32_t GetRoutePointCount(int16_t route, int16_t& count) override {
    return store_.GetRoutePointCount(route, count);
  }
  int32_t GetRoutePoint(int16_t route, int16_t n, int16_t& waypoint) override {
    return store_.GetRoutePoint(route, n, waypoint);
  }
  int32_t GetTrailCount(int16_t& count) override { return store_.GetTrailCount(count); }
  int32_t GetTrailSlot(int16_t n, int16_t& slot) override { return store_.GetTrailSlot(n, slot); }
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown) override { return store_.GetTrailVisible(slot, shown); }
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override {
    return store_.GetTrailPointCount(slot, count);
  }
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points) override {
    if (reads_++ == abortAt_) SearchCancel().AbortPointQueries();
    return store_.GetTrailPoints(slot, start, count, points);
  }

 private:
  tUserDataReader& store_;
  int abortAt_;
  int reads_ = 0;
};

// Waypoint i of six lies 10 - i pixels from the cursor: each is nearer than
// the one before, so the answer tells how far the list got.
struct tAbortCase {
  int abortAt;
  int expected;  // the waypoint found; -1 for the route's point, -2 for the shown one
};

class AbortedWaypointQuery : public tScreenTest, public ::testing::WithParamInterface<tAbortCase> {};

TEST_P(AbortedWaypointQuery, RepliesWithTheBestOfTheCandidatesExamined) {
  const tAbortCase& c = GetParam();
  std::vector<int16_t> slots;
  for (int i = 0; i < 6; ++i) slots.push_back(AddWaypoint(Pixel(10 - i, 0)));
  // The route's first point and the first shown waypoint are nearer still,
  // their second ones nearest of all: each later list looks at its first
  // candidate only.
  const int16_t routeFirst = AddWaypoint(Pixel(0, 3), 1);
  const int16_t routeSecond = AddWaypoint(Pixel(0, 1), 1);
  const int16_t shownFirst = AddWaypoint(Pixel(0, -2), 1);
  const int16_t shownSecond = AddWaypoint(Pixel(0, 0), 1);
  SetPageMode(0, map::kMapModeRoute, AddRoute({routeFirst, routeSecond}));
  around_.shown = {shownFirst, shownSecond};
  tAbortingReader reader(reader_, c.abortAt);
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(12), reader, around_);
  EXPECT_EQ(a.found, 1);
  // Unaborted, the nearest of all.
  EXPECT_EQ(a.index, c.abortAt < 100 ? shownFirst : shownSecond);
  // Without the later lists the first list's best is what the abort left.
  SetPageMode(0, map::kMapModeFind);
  around_.shown.clear();
  tAbortingReader again(reader_, c.abortAt);
  const tPointFoundAnswer b = FindWaypointAtPoint(Query(12), again, around_);
  EXPECT_EQ(b.found, 1);
  EXPECT_EQ(b.index, slots[static_cast<size_t>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbortedWaypointQuery,
                         ::testing::Values(tAbortCase{0, 0}, tAbortCase{2, 2}, tAbortCase{5, 5},
                                           tAbortCase{100, 5}));

TEST_F(tScreenTest, AnAbortedIconQueryKeepsTheIconsExamined) {
  for (int i = 0; i < 5; ++i) {
    int16_t index = -1;
    ASSERT_EQ(store_.AddIcon(tIcon{Pixel(0, 9 - i), 3}, index), 0);
  }
  tAbortingReader reader(reader_, 1);
  const tPointFoundAnswer a = FindIconAtPoint(Query(10), reader);
  EXPECT_EQ(a.found, 1);
  EXPECT_EQ(a.index, 1);
}

TEST_F(tScreenTest, AQueryClearsTheAbortLeftByAnEarlierOne) {
  int16_t nearest = -1;
  for (int i = 0; i < 3; ++i) nearest = AddWaypoint(Pixel(8 - i, 0));
  SearchCancel().AbortPointQueries();
  const tPointFoundAnswer a = FindWaypointAtPoint(Query(9), reader_, around_);
  EXPECT_EQ(a.index, nearest);
}

// ---- Trails -------------------------------------------------------------------------------

// The foot of the perpendicular from p on the line ab, in doubles.
tMercatorPos Foot(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& p) {
  const double bn = b.northing - static_cast<double>(a.northing);
  const double be = b.easting - static_cast<double>(a.easting);
  const double t = ((p.northing - static_cast<double>(a.northing)) * bn +
                    (p.easting - static_cast<double>(a.easting)) * be) /
                   (bn * bn + be * be);
  return tMercatorPos{static_cast<int32_t>(std::lround(a.northing + t * bn)),
                      static_cast<int32_t>(std::lround(a.easting + t * be))};
}

void ExpectNear(const tMercatorPos& got, const tMercatorPos& want, int32_t within) {
  EXPECT_LE(std::abs(got.northing - want.northing), within) << got.northing << " " << want.northing;
  EXPECT_LE(std::abs(got.easting - want.easting), within) << got.easting << " " << want.easting;
}

class TrailAtPoint : public tScreenTest {
 protected:
  // The cursor; 6 pixels are 60 world units in this view.
  tMercatorPos P() const { return Pixel(0, 0); }
  tMercatorPos Off(int32_t north, int32_t east) const {
    return tMercatorPos{P().northing + north, P().easting + east};
  }
};

TEST_F(TrailAtPoint, IsFoundAtThePerpendicularFootOfAJoinedSegment) {
  const tMercatorPos a = Off(-20, -300000);
  const tMercatorPos b = Off(40, 250000);
  const int16_t trail = AddTrail(std::vector<tMercatorPos>{a, b});
  const tTrailAtPointAnswer found = FindTrailAtPoint(Query(6, 9), reader_);
  EXPECT_EQ(found.sequence, 9);
  ASSERT_EQ(found.found, 1);
  EXPECT_EQ(found.index, trail);
  ExpectNear(found.nearest, Foot(a, b, P()), 1);
}

TEST_F(TrailAtPoint, UnjoinedPointsAreFoundOnlyNearAPoint) {
  const tMercatorPos a = Off(-20, -300000);
  const tMercatorPos b = Off(40, 250000);
  AddTrail(std::vector<tTrailPoint>{{a, true}, {b, false}});
  EXPECT_EQ(FindTrailAtPoint(Query(6), reader_).found, 0);
  // Near b, within 60 units.
  tPointQueryArgs q = Query(6);
  q.position = Off(40 - 30, 250000 + 40);
  const tTrailAtPointAnswer found = FindTrailAtPoint(q, reader_);
  ASSERT_EQ(found.found, 1);
  EXPECT_EQ(found.nearest, b);
  // Outside it on one axis.
  q.position = Off(40, 250000 + 80);
  EXPECT_EQ(FindTrailAtPoint(q, reader_).found, 0);
}

TEST_F(TrailAtPoint, TheSegmentAcrossAChunkBoundaryIsTested) {
  // Every point on one line through the cursor, none within 5000 units of
  // it: only the segment from point 999 to point 1000 passes it.
  std::vector<tMercatorPos> points;
  for (int i = 0; i < 2500; ++i) {
    const int32_t east = i < 1000 ? -5000 - (999 - i) * 10 : 5000 + (i - 1000) * 10;
    points.push_back(Off(i < 1000 ? 0 : 30, east));
  }
  const int16_t trail = AddTrail(points);
  const tTrailAtPointAnswer found = FindTrailAtPoint(Query(6), reader_);
  ASSERT_EQ(found.found, 1);
  EXPECT_EQ(found.index, trail);
  ExpectNear(found.nearest, Foot(points[999], points[1000], P()), 1);
  // Unjoined there, nothing is near the cursor.
  std::vector<tTrailPoint> broken;
  for (size_t i = 0; i < points.size(); ++i) broken.push_back({points[i], i != 1000});
  store_.DeleteTrail(trail);
  AddTrail(broken);
  EXPECT_EQ(FindTrailAtPoint(Query(6), reader_).found, 0);
}

// Two trails through the cursor, the second nearer.
struct tTrailChoiceCase {
  const char* name;
  bool trailsOn;
  bool easy;
  int active;  // index of the active trail, -1 none
  bool firstShown;
  bool secondShown;
  int expected;  // index of the trail found, -1 none
};

class TrailChoice : public TrailAtPoint, public ::testing::WithParamInterface<tTrailChoiceCase> {};

TEST_P(TrailChoice, TakesTheTrailsTheMapShows) {
  const tTrailChoiceCase& c = GetParam();
  SetMapOption(0, map::kShowTrails, c.trailsOn);
  SetEasyMode(c.easy);
  const int16_t trails[2] = {
      AddTrail(std::vector<tTrailPoint>{{Off(-40, -9000), true}, {Off(-40, 9000), true}}, c.firstShown),
      AddTrail(std::vector<tTrailPoint>{{Off(20, -9000), true}, {Off(20, 9000), true}}, c.secondShown)};
  userdata::SaveActiveTrail(c.active < 0 ? userdata::kNoActiveTrail : trails[c.active]);
  const tTrailAtPointAnswer found = FindTrailAtPoint(Query(6), reader_);
  EXPECT_EQ(found.found, c.expected >= 0 ? 1 : 0);
  EXPECT_EQ(found.index, c.expected >= 0 ? trails[c.expected] : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrailChoice,
    ::testing::Values(tTrailChoiceCase{"TheNearerOfTwo", true, false, -1, true, true, 1},
                      tTrailChoiceCase{"MyTrailsOff", false, false, -1, true, true, -1},
                      tTrailChoiceCase{"AHiddenTrailIsSkipped", true, false, -1, true, false, 0},
                      tTrailChoiceCase{"BothHidden", true, false, -1, false, false, -1},
                      tTrailChoiceCase{"EasyModeTakesTheActiveTrailOnly", true, true, 0, true, true, 0},
                      tTrailChoiceCase{"EasyModeWithoutAnActiveTrail", true, true, -1, true, true, -1},
                      tTrailChoiceCase{"EasyModeSkipsAHiddenActiveTrail", true, true, 1, true, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrailAtPoint, AWideRadiusIsShiftedDownAndStillFindsTheNearest) {
  // A view of 1 pixel per 1000 units: the radius squared is far beyond 2^30
  // world units squared.
  view_.Setup(kOrigin, tMercatorPos{kOrigin.northing + 2400000, kOrigin.easting + 1800000}, tPoint{180, 240}, 0,
              tMercatorPos{kOrigin.northing + 1200000, kOrigin.easting + 900000});
  const tMercatorPos cursor = Pixel(0, 0);
  const tMercatorPos far{cursor.northing + 4000, cursor.easting - 900000};
  const tMercatorPos nearA{cursor.northing - 3000, cursor.easting - 800000};
  const tMercatorPos nearB{cursor.northing - 3000, cursor.easting + 800000};
  AddTrail(std::vector<tTrailPoint>{{far, true}, {Off(900000, 0), false}});
  const int16_t nearer = AddTrail(std::vector<tMercatorPos>{nearA, nearB});
  tPointQueryArgs q = Query(50);
  q.position = cursor;
  const tTrailAtPointAnswer found = FindTrailAtPoint(q, reader_);
  ASSERT_EQ(found.found, 1);
  EXPECT_EQ(found.index, nearer);
  // Within the rounding of the shifted units.
  ExpectNear(found.nearest, Foot(nearA, nearB, cursor), 64);
}

TEST_F(TrailAtPoint, ADegenerateViewFindsNothingAtOnce) {
  AddTrail(std::vector<tMercatorPos>{Off(0, -100), Off(0, 100)});
  for (const float scale : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 1e-30f}) {
    tPointQueryArgs q = Query(6, 12);
    q.view.scaleX = scale;
    const tTrailAtPointAnswer found = FindTrailAtPoint(q, reader_);
    EXPECT_EQ(found.sequence, 12) << scale;
    EXPECT_EQ(found.found, 0) << scale;
    EXPECT_EQ(found.index, 0) << scale;
  }
  // The same trail under a sound view is found.
  EXPECT_EQ(FindTrailAtPoint(Query(6), reader_).found, 1);
}

}  // namespace
}  // namespace point_queries_test
}  // namespace search::user_data_search_test
