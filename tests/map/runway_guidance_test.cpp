// Runway guidance over writer-made aviation libraries: the approach point
// against GeographicLib, the runway midpoint, the lookup and the marks, the
// route and its waypoints, a build the store refuses, and several libraries
// that know the runway.
#include "map/runway_guidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aviation_fixture.h"
#include "kernel/mailbox.h"
#include "navigation/nav_leg.h"
#include "support/geo_oracle.h"
#include "userdata/data_storage_client.h"
#include "userdata/temp_folder.h"

namespace map {
namespace runway_guidance_test {
namespace {

using map_test::Text;
using map_test::Utf8;

// Radians in one degree. tGeoPos holds radians while GeodSolve reads and prints degrees, so values
// are divided by this on the way out and multiplied by it on the way back.
constexpr double kDeg = positioning::kPi / 180.0;

// ---- the approach point ------------------------------------------------------------

TEST(GuidanceApproach, ThresholdAtTheEastEndOfA3000mRunwayGivesAPoint8Point5NmEast) {
  // Positions are northing first, then easting. The approach point lies beyond the threshold on
  // the side away from the far end, so a threshold at easting 1500 and a far end at -1500 send it
  // east.
  const tMercatorPos threshold{0, 1500};
  const tMercatorPos farEnd{0, -1500};
  const tMercatorPos approach = ApproachPoint(threshold, farEnd);
  EXPECT_EQ(approach.northing, 0);
  // On the equator Mercator does not stretch distances, so the angle covered times the radius is
  // the expected difference in easting. The tolerance of 1 leaves room for rounding to whole
  // units.
  const double metres = kApproachDistanceNm * positioning::kRadiansPerNm *
                        positioning::kMercatorRadius;
  EXPECT_NEAR(approach.easting - threshold.easting, metres, 1.0);
}

// The sphere radius 6366707.0195 makes one minute of arc 1852 m, so GeodSolve's metres and the
// nautical miles of the code under test describe the same angle.
TEST(GuidanceApproach, AgreesWithGeodSolveOnTheNauticalMileSphere) {
  // (threshold, far end) in Mercator units, in several directions and places.
  const std::vector<std::pair<tMercatorPos, tMercatorPos>> runways = {
      {{0, 1500}, {0, -1500}},
      {{5200000, 100000}, {5202000, 101000}},
      {{-4100000, -8000000}, {-4103000, -7999000}},
      {{7400000, 19969000}, {7401500, 19966500}},
      {{1000000, 300000}, {998000, 300000}},
  };
  std::vector<std::string> inverse, direct;
  std::vector<tGeoPos> ours;
  std::vector<double> courses;
  for (const auto& [t, f] : runways) {
    const tGeoPos tg = MercatorToGeo(t);
    const tGeoPos fg = MercatorToGeo(f);
    // The inverse problem runs from the far end to the threshold, so its first azimuth is the
    // course at the far end.
    inverse.push_back(geo_oracle::Line(
        {fg.latitude / kDeg, fg.longitude / kDeg, tg.latitude / kDeg, tg.longitude / kDeg}));
    navigation::tNavLeg leg;
    // The leg is set the other way round, from threshold to far end; its courseBack is therefore
    // the course from the far end to the threshold, the one GeodSolve is asked for above.
    leg.SetLeg(tg, fg);
    courses.push_back(leg.courseBack);
    ours.push_back(ApproachGeo(tg, fg));
  }
  const auto azimuths =
      geo_oracle::RunNumbers("GeodSolve -i -e 6366707.0195 0 -p 12", inverse, 3);
  for (size_t i = 0; i < runways.size(); ++i) {
    const tGeoPos tg = MercatorToGeo(runways[i].first);
    // The distance is laid off from the threshold, but with the azimuth taken at the far end. On
    // the fourth runway, near 55 degrees north, the course turns by about 3e-4 radians between the
    // two ends, and using the threshold's own azimuth would move the point by several times the
    // tolerance.
    direct.push_back(geo_oracle::Line(
        {tg.latitude / kDeg, tg.longitude / kDeg, azimuths[i][0], kApproachDistanceNm * 1852.0}));
    // GeodSolve prints azimuths between -180 and 180 degrees, so a course of 270 may stand against
    // -90. The remainder takes out whole turns before the comparison.
    EXPECT_NEAR(std::remainder(courses[i] - azimuths[i][0] * kDeg, 2 * positioning::kPi), 0,
                1e-7)
        << i;
  }
  const auto points = geo_oracle::RunNumbers("GeodSolve -e 6366707.0195 0 -p 12", direct, 2);
  for (size_t i = 0; i < runways.size(); ++i) {
    EXPECT_NEAR(ours[i].latitude, points[i][0] * kDeg, 1e-7) << i;
    // Longitudes are compared modulo a full turn too, since 180 and -180 degrees are the same
    // meridian and the fourth runway lies close to it.
    EXPECT_NEAR(std::remainder(ours[i].longitude - points[i][1] * kDeg, 2 * positioning::kPi), 0,
                1e-7)
        << i;
  }
}

TEST(GuidanceApproach, TheMidpointShiftRoundsTowardsMinusInfinity) {
  struct tCase {
    int32_t a, b, mid;
  };
  // The sum is shifted right by one, not divided: -3 + 0 gives -2, where a division by 2 would cut
  // to -1. In the last row 2147483647 + 1 wraps to -2147483648, whose half is -1073741824.
  const tCase cases[] = {{-3, 0, -2}, {3, 0, 1}, {-1, -2, -2}, {10, 20, 15},
                         // The int32 sum wraps as the unit's does.
                         {2147483647, 1, -1073741824}};
  for (const tCase& c : cases) {
    // The other axis holds 7 and 8, which sum to 15 and halve to 7, so a mix-up of northing and
    // easting shows at once. The same cases then run on the easting.
    const tMercatorPos m = RunwayMidpoint({c.a, 7}, {c.b, 8});
    EXPECT_EQ(m.northing, c.mid) << c.a << " " << c.b;
    EXPECT_EQ(m.easting, 7);
    EXPECT_EQ(RunwayMidpoint({5, c.a}, {5, c.b}).easting, c.mid);
  }
}

// ---- recording neighbours ------------------------------------------------------------

struct tStoredPoint {
  std::string name;
  tMercatorPos position;
  int32_t altitude = 0;
  int32_t symbol = 0;
  int32_t flags = 0;
};

// The store: slots counted up from 0; refuses the call numbered
// `refuseAt` (1-based over AddTemporaryRoute, SetRouteName, AddWaypoint,
// InsertRoutePoint), 0 never.
class tRecordingStore : public tGuidanceRouteStore {
 public:
  // Logged but not counted as a call, so refuseAt cannot hit it.
  void DeleteTemporaryRoutes() override { log.push_back("delete temporary"); }
  int32_t AddTemporaryRoute(int16_t& slot) override {
    if (Refused()) return 2;
    // The route's slot is far from the waypoint slots, which start at 20, so passing one where the
    // other belongs fails the expectations.
    slot = 5;
    routes.push_back(slot);
    log.push_back("add route");
    return 0;
  }
  int32_t SetRouteName(int16_t slot, const tString& name) override {
    if (Refused()) return 2;
    routeName = Utf8(name);
    return 0;
  }
  int32_t AddWaypoint(const userdata::tWaypoint& w, int16_t& slot) override {
    if (Refused()) return 1;
    // The number comes from points, which never shrinks, so a deleted waypoint's slot is not
    // handed out again by the same store.
    slot = static_cast<int16_t>(20 + points.size());
    points.push_back({Utf8(w.name), w.position, w.altitude, w.symbol, w.flags});
    waypoints.push_back(slot);
    return 0;
  }
  int32_t InsertRoutePoint(int16_t route, int16_t n, int16_t waypoint) override {
    if (Refused()) return 3;
    inserted.push_back({n, waypoint});
    return 0;
  }
  // The two deletions take the slot out of the list of what is alive and leave points and inserted
  // as they were. Deleting a route does not delete its waypoints here, so the code under test must
  // remove both.
  void DeleteWaypoint(int16_t slot) override { std::erase(waypoints, slot); }
  void DeleteRoute(int16_t slot) override { std::erase(routes, slot); }
  void FollowRoute(int16_t route) override { followed.push_back(route); }

  int refuseAt = 0;
  int calls = 0;
  std::vector<std::string> log;
  std::vector<int16_t> routes;     // alive
  std::vector<int16_t> waypoints;  // alive
  std::vector<tStoredPoint> points;
  std::vector<std::pair<int16_t, int16_t>> inserted;
  std::vector<int16_t> followed;
  std::string routeName;

 private:
  // The count goes up before the comparison, so the first call is number 1 and a refuseAt of 0
  // never matches. One call is refused, and those after it succeed again.
  bool Refused() { return ++calls == refuseAt; }
};

// ---- the lookup and the route ----------------------------------------------------------

// Runway 09/27: end 1 "09" at the west end, end 2 "27" at the east end.
ky5::tRunway Runway0927() {
  ky5::tRunway r;
  r.end1 = "09";
  r.end2 = "27";
  r.length = 9843;
  // Both ends share a northing, so the runway runs 3000 units from west to east and its middle is
  // at easting 401500.
  r.position1 = {1000000, 400000};
  r.position2 = {1000000, 403000};
  return r;
}

// Runway 18/36: end 1 "18" is the northern end and end 2 "36" the southern one, 2500 units apart
// on one easting.
ky5::tRunway Runway1836() {
  ky5::tRunway r;
  r.end1 = "18";
  r.end2 = "36";
  r.position1 = {1001500, 401000};
  r.position2 = {999000, 401000};
  return r;
}

// Airports "ABC" (two runways) and "XYZ"; the list sorts them by identifier.
ky5::tBytes Airports(int32_t elevation) {
  // The record of "XYZ" is passed first although "ABC" sorts first, so a lookup by the order of
  // writing would find the wrong airport. "XYZ" has no runways, and 09/27 is the second runway of
  // "ABC".
  const ky5::tLibrary spec = map_test::AviationLibrary(
      {map_test::AirportRecord(1, {1000100, 401500}, 20),
       map_test::AirportRecord(0, {1000200, 401600}, elevation, {Runway1836(), Runway0927()})},
      {"ABC", "XYZ"});
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
  // void.
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

class RunwayGuidance : public map_test::tLibraryTest {
 protected:
  void TearDown() override {
    // The libraries are released before the base fixture is torn down; as a member the list would
    // otherwise live until the fixture's destructor.
    libraries_.clear();
    tLibraryTest::TearDown();
  }

  // Adds a library at the next list position, with its file.
  tKY5Library& Add(const ky5::tBytes& bytes) {
    const auto number = static_cast<int16_t>(libraries_.size());
    libraries_.push_back(map_test::OpenAviation(bytes, number));
    // The file id is the list position plus 100, and files_ is keyed by it. A test can take away
    // the third library's file by erasing 102.
    libraries_.back()->fileId = 100 + number;
    files_.files[100 + number] = bytes;
    // The reference is to the library itself and not to the list's element, so it stays good when
    // a later Add makes the vector grow.
    return *libraries_.back();
  }

  tGuidanceOutcome Setup(const std::string& airport, const std::string& runway, bool build) {
    const tGuidanceChoice choice{Text(airport), Text(runway)};
    return SetupRunwayGuidance(libraries_, choice, build, files_, cache_, store_);
  }

  std::vector<tKy5LibraryRef> libraries_;
  map_test::tMemoryLibraryFiles files_;
  // One cache serves all lookups of a test, so records of several libraries pass through it.
  tAirportRecordCache cache_;
  tRecordingStore store_;
};

TEST_F(RunwayGuidance, TheRunwayEndIsFoundByAirportIdentifierAndMarked) {
  tKY5Library& lib = Add(Airports(433));
  ASSERT_TRUE(lib.IsUsable());
  tGuidanceRunway found;
  map_test::tFileBytes f(files_.files[100], 8);
  ASSERT_TRUE(FindGuidanceRunway(lib, *f, {Text("ABC"), Text("27")}, cache_, found));
  EXPECT_EQ(lib.guidanceRecord, 0);  // "ABC" sorts first
  // The mark is twice the runway's index, plus one for its second end. 09/27 has index 1 and "27"
  // is its end 2, which gives 3.
  EXPECT_EQ(lib.guidanceRunway, 2 * 1 + 1);
  EXPECT_EQ(found.threshold, (tMercatorPos{1000000, 403000}));
  EXPECT_EQ(found.farEnd, (tMercatorPos{1000000, 400000}));
  EXPECT_EQ(found.airport, (tMercatorPos{1000200, 401600}));
  EXPECT_EQ(Utf8(found.airportName), "ABC");
  EXPECT_EQ(Utf8(found.runwayName), "27");
  EXPECT_EQ(found.elevation, 433);

  // The first end of the first runway; an unknown end or airport unmarks.
  map_test::tFileBytes g(files_.files[100], 8);
  ASSERT_TRUE(FindGuidanceRunway(lib, *g, {Text("ABC"), Text("18")}, cache_, found));
  // Runway 0 and its first end give 2 * 0 + 0 = 0. That is also the value of a cleared mark, so
  // guidanceRecord, which is -1 when cleared, tells the two apart.
  EXPECT_EQ(lib.guidanceRunway, 0);
  EXPECT_EQ(found.farEnd, (tMercatorPos{999000, 401000}));
  // In turn: a runway the airport lacks, an airport that would sort between the two, an airport
  // without runways, and an empty airport name.
  for (const char* choice : {"ABC/45", "ABD/27", "XYZ/27", "/27"}) {
    const std::string c = choice;
    const size_t slash = c.find('/');
    map_test::tFileBytes h(files_.files[100], 8);
    EXPECT_FALSE(FindGuidanceRunway(lib, *h, {Text(c.substr(0, slash)), Text(c.substr(slash + 1))},
                                    cache_, found))
        << choice;
    EXPECT_EQ(lib.guidanceRecord, -1) << choice;
    EXPECT_EQ(lib.guidanceRunway, 0) << choice;
  }
}

TEST_F(RunwayGuidance, ABuildMakesTheFourPointRouteAndFollowsIt) {
  Add(Airports(433));
  EXPECT_EQ(Setup("ABC", "27", true), tGuidanceOutcome::kFollowed);
  EXPECT_EQ(store_.log.front(), "delete temporary");
  EXPECT_EQ(store_.routeName, "27(ABC)");
  ASSERT_EQ(store_.points.size(), 4u);
  // The route runs inwards: the approach point, the threshold, the runway's middle and the
  // airport. The airport alone carries flag 2.
  const char* names[] = {"LOC", "27 TDZ", "Rwy Ctr", "ABC"};
  const int32_t flags[] = {1, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(store_.points[i].name, names[i]);
    EXPECT_EQ(store_.points[i].flags, flags[i]);
    EXPECT_EQ(store_.points[i].symbol, 10043);
    EXPECT_EQ(store_.points[i].altitude, 433);
    EXPECT_EQ(store_.inserted[i], (std::pair<int16_t, int16_t>{static_cast<int16_t>(i),
                                                               static_cast<int16_t>(20 + i)}));
  }
  EXPECT_EQ(store_.points[0].position, ApproachPoint({1000000, 403000}, {1000000, 400000}));
  // 8.5 nautical miles are 15742 m, and Mercator stretches distances away from the equator, so the
  // point must lie more than 15000 units east of the threshold.
  EXPECT_GT(store_.points[0].position.easting, 403000 + 15000);
  EXPECT_EQ(store_.points[1].position, (tMercatorPos{1000000, 403000}));
  EXPECT_EQ(store_.points[2].position, (tMercatorPos{1000000, 401500}));
  EXPECT_EQ(store_.points[3].position, (tMercatorPos{1000200, 401600}));
  EXPECT_EQ(store_.followed, (std::vector<int16_t>{5}));
}

TEST_F(RunwayGuidance, BuildFalseMarksOnlyAndUnknownNamesClearTheMarks) {
  tKY5Library& lib = Add(Airports(433));
  EXPECT_EQ(Setup("ABC", "09", false), tGuidanceOutcome::kMarked);
  EXPECT_EQ(lib.guidanceRecord, 0);
  // "09" is the first end of runway 1: 2 * 1 + 0 = 2.
  EXPECT_EQ(lib.guidanceRunway, 2);
  EXPECT_TRUE(store_.log.empty());
  EXPECT_TRUE(store_.followed.empty());

  for (bool build : {false, true}) {
    EXPECT_EQ(Setup("ABC", "45", build), tGuidanceOutcome::kNotFound);
    EXPECT_EQ(lib.guidanceRecord, -1);
    // Empty names clear the marks without opening a file.
    for (const char* airport : {"", "ABC"}) {
      // A mark is set by hand before the call, since the failed lookup above has already cleared
      // it and a second clearing would not be seen.
      lib.guidanceRecord = 1;
      const int opened = files_.opened;
      EXPECT_EQ(Setup(airport, "", build), tGuidanceOutcome::kNotFound);
      EXPECT_EQ(files_.opened, opened);
      EXPECT_EQ(lib.guidanceRecord, -1);
    }
  }
  // Even with build set, a choice that is not found leaves the store alone: the earlier temporary
  // routes are not deleted.
  EXPECT_TRUE(store_.log.empty());
}

TEST_F(RunwayGuidance, AStoreThatRefusesAnyStepLeavesNoRouteNoWaypointAndFollowsNothing) {
  Add(Airports(433));
  // Calls: 1 add route, 2 name, then add and insert for each of the four.
  for (int refuse = 1; refuse <= 10; ++refuse) {
    // A new store starts its call count at 0 again, so refuse means the same step in each pass.
    store_ = tRecordingStore();
    store_.refuseAt = refuse;
    EXPECT_EQ(Setup("ABC", "27", true), tGuidanceOutcome::kStoreRefused) << refuse;
    EXPECT_TRUE(store_.routes.empty()) << refuse;
    // With refuse at 10 the last insertion fails when four waypoints are already stored, and they
    // must all be deleted again.
    EXPECT_TRUE(store_.waypoints.empty()) << refuse;
    EXPECT_TRUE(store_.followed.empty()) << refuse;
  }
}

TEST_F(RunwayGuidance, EveryLibraryWithTheRunwayIsMarkedAndOneRouteComesFromTheLast) {
  tKY5Library& first = Add(Airports(100));
  const ky5::tLibrary other =
      map_test::AviationLibrary({map_test::AirportRecord(0, {5, 6}, 1),
                                 map_test::AirportRecord(1, {7, 8}, 1)},
                                {"DEF", "GHI"});
  tKY5Library& without = Add(ky5::WriteLibrary(other).bytes);
  tKY5Library& last = Add(Airports(200));
  // A stale mark in a library that lacks the runway must be cleared by the same call that marks
  // the others.
  without.guidanceRecord = 1;
  EXPECT_EQ(Setup("ABC", "27", true), tGuidanceOutcome::kFollowed);
  EXPECT_EQ(first.guidanceRunway, 3);
  EXPECT_EQ(last.guidanceRunway, 3);
  EXPECT_EQ(without.guidanceRecord, -1);
  // The store is cleared and given a route once for the whole list, not once for each library that
  // matches.
  EXPECT_EQ(store_.log, (std::vector<std::string>{"delete temporary", "add route"}));
  ASSERT_EQ(store_.points.size(), 4u);
  // Elevation tells the two matching libraries apart: 100 in the first, 200 in the last.
  EXPECT_EQ(store_.points[3].altitude, 200);
  EXPECT_EQ(store_.followed.size(), 1u);
  // A library whose file cannot be opened is unmarked and passed over.
  files_.files.erase(100 + 2);
  store_ = tRecordingStore();
  EXPECT_EQ(Setup("ABC", "27", true), tGuidanceOutcome::kFollowed);
  EXPECT_EQ(last.guidanceRecord, -1);
  // With the last library passed over, the route comes from the first one, the last that still
  // matches.
  EXPECT_EQ(store_.points[3].altitude, 100);
}

// ---- the unit's own store ----------------------------------------------------------

std::string gGuidanceStoreFile;
// The query is a plain function pointer and cannot reach the fixture, so the path is kept in a
// namespace-scope string whose buffer must stay unchanged while the query is set.
const char* GuidanceStoreFile() {
  return gGuidanceStoreFile.c_str();
}

// The program's store adapter, the navigation's follow request recorded.
class tStoreFollowing : public tProgramGuidanceRoutes {
 public:
  void FollowRoute(int16_t route) override { followed.push_back(route); }
  std::vector<int16_t> followed;
};

class RunwayGuidanceStore : public RunwayGuidance {
 protected:
  // The order matters: the path is known before the query is set, and the user data are built
  // before the storage starts on them.
  void SetUp() override {
    RunwayGuidance::SetUp();
    gGuidanceStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&GuidanceStoreFile);
    gMailboxRegistry.Clear();
    userdata::gUserData.Build();
    ASSERT_EQ(userdata::StartDataStorage(), 0);
  }
  void TearDown() override {
    userdata::gUserData.Destroy();
    // The query is taken back so that later tests do not get this fixture's path.
    userdata::SetUserDataFileQuery(nullptr);
    gMailboxRegistry.Clear();
    RunwayGuidance::TearDown();
  }
  static int16_t Count(bool routes) {
    int16_t n = 0;
    if (routes) {
      userdata::tDataStorageClient().GetRouteCount(n);
    } else {
      userdata::tDataStorageClient().GetWaypointCount(n);
    }
    return n;
  }
  tGuidanceOutcome Build(tStoreFollowing& store) {
    return SetupRunwayGuidance(libraries_, {Text("ABC"), Text("27")}, true, files_, cache_, store);
  }

  // A member is destroyed after TearDown has run, so the folder is still there while the user data
  // are destroyed.
  userdata_test::tTempFolder folder_;
};

TEST_F(RunwayGuidanceStore, TheRouteReplacesTheTemporaryOneInTheUnitsStore) {
  Add(Airports(433));
  userdata::tDataStorageClient client;
  int16_t old = -1;
  // This route is made temporary by the 1. The build must delete it, which the count of one route
  // further down proves.
  ASSERT_EQ(client.AddRoute(1, old), 0);
  tStoreFollowing store;
  ASSERT_EQ(Build(store), tGuidanceOutcome::kFollowed);
  ASSERT_EQ(store.followed.size(), 1u);
  const int16_t route = store.followed[0];
  EXPECT_EQ(Count(true), 1);
  tString name;
  ASSERT_EQ(client.GetRouteName(route, name), 0);
  EXPECT_EQ(Utf8(name), "27(ABC)");
  uint8_t temporary = 0;
  client.IsRouteTemporary(route, temporary);
  // The new route is temporary itself, so a later build can replace it in turn.
  EXPECT_EQ(temporary, 1);
  int16_t points = 0;
  ASSERT_EQ(client.GetRoutePointCount(route, points), 0);
  ASSERT_EQ(points, 4);
  const char* names[] = {"LOC", "27 TDZ", "Rwy Ctr", "ABC"};
  for (int16_t i = 0; i < points; ++i) {
    int16_t slot = -1;
    userdata::tWaypoint w;
    // A route point holds just a waypoint's slot; the waypoint is then read from the store by that
    // slot.
    client.GetRoutePoint(route, i, slot);
    ASSERT_EQ(client.GetWaypoint(slot, w), 0);
    EXPECT_EQ(Utf8(w.name), names[i]);
    EXPECT_EQ(w.symbol, kGuidanceWaypointSymbol);
    EXPECT_EQ(w.altitude, 433);
  }
}

TEST_F(RunwayGuidanceStore, AFullWaypointStoreLeavesNoRouteAndNoNewWaypoint) {
  Add(Airports(433));
  userdata::tDataStorageClient client;
  // Room for two of the four waypoints.
  int16_t limit = 0;
  userdata::tDataStorageClient::GetMaxWaypoints(limit);
  for (int32_t i = 0; i < limit - 2; ++i) {
    userdata::tWaypoint w;
    w.name = Text("W" + std::to_string(i));
    int16_t slot = -1;
    ASSERT_EQ(client.AddWaypoint(w, slot), 0) << i;
  }
  tStoreFollowing store;
  EXPECT_EQ(Build(store), tGuidanceOutcome::kStoreRefused);
  EXPECT_TRUE(store.followed.empty());
  EXPECT_EQ(Count(true), 0);
  // The waypoints the build managed to store are gone again, while those that filled the store
  // before it are still there.
  EXPECT_EQ(Count(false), limit - 2);
}

}  // namespace
}  // namespace runway_guidance_test
}  // namespace map
