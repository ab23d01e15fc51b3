// The route follower and the persisted target: record 27 byte for byte, the
// user's route edits as a table, the distance still to go, arrival and the
// restart.
#include "navigation/route_navigation.h"

#include <cstring>
#include <functional>

#include "nav_fixture.h"
#include "navigation/nav_leg.h"

namespace navigation {
namespace {

using userdata::tDataStorageClient;

// Our own writer of record 27's stored form, little-endian field by field.
class tBytes {
 public:
  tBytes& Bool(bool v) { return Raw(v ? 1 : 0, 1); }
  tBytes& I16(int16_t v) { return Raw(static_cast<uint16_t>(v), 2); }
  tBytes& I32(int32_t v) { return Raw(static_cast<uint32_t>(v), 4); }
  tBytes& F64(double v) {
    // Copies the bit pattern so it can be split like an integer: 0.25 becomes six zero bytes, then
    // D0 3F.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Raw(bits, 8);
  }
  tBytes& Str(const std::string& s) {
    // The length comes first as four bytes and no terminator follows: "END" is 03 00 00 00 and
    // three letters.
    I32(static_cast<int32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  // Emits the n low bytes, lowest first, whatever the byte order of the machine running the test.
  // The callers cast to unsigned of their own width first, so I32(-7) gives F9 FF FF FF. Returning
  // the object lets the fields be chained in record order.
  tBytes& Raw(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
};

// Reads the raw bytes without going through LoadNavigationTarget, which writes the record itself
// when it is missing or short. An empty result means the load failed.
std::vector<uint8_t> StoredTarget() {
  tMemoryStream s;
  if (tDataStorageClient().LoadSettingsRecord(kNavTargetRecord, 0, s) != 0) return {};
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.Size());
}

TEST(NavTargetRecord, IsWrittenInItsStoredOrder) {
  // The values are chosen to tell fields apart: positions are exact in binary, 513 has two
  // different bytes (01 02), and -7 shows a lost sign.
  tNavTarget t;
  t.navigating = 1;
  t.anchor = 0;
  t.goToPoint = 1;
  t.following = 1;
  t.from = {0.25, -1.5};
  t.to = {-0.125, 2.75};
  t.name = tString::FromText("DEST");
  t.symbol = 121;
  t.route = 3;
  t.leg = 2;
  t.firstLeg = 1;
  t.finalPosition = {0.5, 0.0625};
  t.finalName = tString::FromText("END");
  t.finalSymbol = -7;
  t.kind = 2;
  t.waypointSlot = 513;
  t.noSteering = 1;
  tMemoryStream s;
  WriteNavTarget(s, t);
  tBytes expected;
  expected.Bool(true).Bool(false).Bool(true).Bool(true);
  expected.F64(0.25).F64(-1.5).F64(-0.125).F64(2.75).Str("DEST").I32(121).I16(3).I16(2);
  // The order differs from that of the assignments above: firstLeg, then waypointSlot ahead of
  // kind, then noSteering. A false byte and a 16-bit zero, set from no field here, follow before
  // the final position. Leaving them out would shift everything after them by three bytes.
  expected.Bool(true).I16(513).I16(2).Bool(true).Bool(false).I16(0);
  expected.F64(0.5).F64(0.0625).Str("END").I32(-7);
  const std::vector<uint8_t> written(s.Buffer(), s.Buffer() + s.WritePosition());
  ASSERT_EQ(written.size(), expected.bytes.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], expected.bytes[i]) << "byte " << i;

  tNavTarget back;
  s.SetReadPosition(0);
  ReadNavTarget(s, back);
  // Reading must use no more than was written. Together with the final fields coming back right,
  // this shows that reader and writer agree on the layout.
  EXPECT_FALSE(s.ReadPastEnd());
  EXPECT_EQ(back.waypointSlot, 513);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.finalName.ToUtf8(), "END");
  EXPECT_EQ(back.to, t.to);
}

class NavTargetStore : public NavigationFixture {};

TEST_F(NavTargetStore, AMissingOrShortRecordLoadsTheDefaultsAndIsStoredButNotCommitted) {
  tNavTarget t;
  // The fields are filled with values other than the defaults, so it can be seen which ones the
  // load overwrites.
  t.navigating = 1;
  t.route = 9;
  t.finalName = tString::FromText("kept");
  LoadNavigationTarget(t);
  EXPECT_EQ(t.navigating, 0);
  EXPECT_EQ(t.route, -1);
  EXPECT_EQ(t.leg, -1);
  EXPECT_EQ(t.finalName.ToUtf8(), "kept");  // the final fields are the caller's
  std::vector<uint8_t> stored = StoredTarget();
  ASSERT_FALSE(stored.empty());
  // Reopening the store drops whatever was not committed, so the defaults stored by the load must
  // be gone again.
  Restart();  // not committed: gone
  EXPECT_TRUE(StoredTarget().empty());

  // A short record: what it holds, then the defaults; stored again whole.
  tBytes shortRecord;
  shortRecord.Bool(true).Bool(true);
  tMemoryStream s;
  // Only the first two fields, navigating and anchor, are present. They must be kept, not thrown
  // away with the damaged rest, and the record must then be stored in full length.
  s.Write(shortRecord.bytes.data(), 2);
  ASSERT_EQ(tDataStorageClient().SaveSettingsRecord(kNavTargetRecord, 0, s), 0);
  tNavTarget u;
  LoadNavigationTarget(u);
  EXPECT_EQ(u.navigating, 1);
  EXPECT_EQ(u.anchor, 1);
  tMemoryStream whole;
  WriteNavTarget(whole, u);
  EXPECT_EQ(StoredTarget(), std::vector<uint8_t>(whole.Buffer(), whole.Buffer() + whole.WritePosition()));
}

// ---- The route follower over a route A, B, C, D ---------------------------------------

class RouteFollowing : public NavigationFixture {
 public:
  // The points form a staircase, written as latitude and longitude in degrees: A 0,0, B 0,1, C 1,1
  // and D 1,2. Leg n leads to point n of the route, so leg 2 runs from B to C.
  RouteFollowing() {
    a_ = Waypoint("A", 0, 0);
    b_ = Waypoint("B", 0, 1);
    c_ = Waypoint("C", 1, 1);
    d_ = Waypoint("D", 1, 2);
    route_ = Route("R", {a_, b_, c_, d_});
  }
  void Follow(int16_t leg, uint8_t firstLeg = 0) {
    Follower().FollowRoute(route_, leg, 0, Here(), firstLeg);
    // Drops the requests made by starting the route, so a test sees only what its own edit or
    // arrival caused.
    service_.log.clear();
  }
  // Great-circle length between two named points, worked out apart from the follower to check its
  // sums.
  double Leg(const std::string& from, const std::string& to) const {
    const tGeoPos p = At(from), q = At(to);
    return GreatCircleDistanceNm(p.latitude, p.longitude, q.latitude, q.longitude);
  }

  int16_t a_, b_, c_, d_, route_;
};

// One edit made while a leg is active. The expected activeLeg is the index of the destination in
// the edited route, or -1 when navigation has stopped.
struct tEditCase {
  const char* name;
  int16_t leg;
  uint8_t firstLeg;
  std::function<uint8_t(RouteFollowing&)> edit;  // answers "stopped"
  const char* destination;                       // "" when not navigating
  int16_t activeLeg;
  std::vector<std::string> legs;  // what the service was asked
  uint8_t stopped;
};

TEST_F(RouteFollowing, EditsKeepTheTargetRight) {
  auto insert = [](int16_t at) {
    return [at](RouteFollowing& f) -> uint8_t {
      const int16_t x = f.Waypoint("X" + std::to_string(at), 5, 5 + at);
      // The stored route is changed first and the follower told afterwards, as in the removal and
      // reversal below. It is the notice that makes the follower bring its target into line.
      tDataStorageClient().InsertRoutePoint(f.route_, at, x);
      f.Follower().OnRoutePointInserted(f.route_, at);
      return 0;
    };
  };
  auto remove = [](int16_t at) {
    return [at](RouteFollowing& f) {
      tDataStorageClient().RemoveRoutePoint(f.route_, at);
      return f.Follower().OnRoutePointRemoved(f.route_, at);
    };
  };
  auto reverse = [](RouteFollowing& f) -> uint8_t {
    tDataStorageClient().SetRouteReversed(f.route_, 1);
    f.Follower().OnRouteReversed(f.route_);
    return 0;
  };
  // With leg 2 active, inserting at 1 gives A, X1, B, C, D: C moves to index 3. Inserting at 2
  // puts X2 between B and C, so the leg now starts there. Inserting at 3 touches neither end and
  // asks for nothing. Reversing gives D, C, B, A: the follower heads back from C to B at index 2,
  // but on a first leg it keeps C, now at index 1, and starts from the present position.
  const tEditCase cases[] = {
      {"insert before the active point", 2, 0, insert(1), "C", 3, {"leg B>C"}, 0},
      {"insert at the active point", 2, 0, insert(2), "C", 3, {"leg X2>C"}, 0},
      {"insert after the active point", 2, 0, insert(3), "C", 2, {}, 0},
      {"remove the last leg's active point", 3, 0, remove(3), "", -1, {}, 1},
      {"remove an earlier point", 2, 0, remove(0), "C", 1, {"leg B>C"}, 0},
      {"remove the active point of a middle leg", 1, 0, remove(1), "C", 1, {"leg A>C"}, 0},
      {"reverse on the first leg", 2, 1, reverse, "C", 1, {"leg here>C"}, 0},
      {"reverse on a later leg", 2, 0, reverse, "B", 2, {"leg C>B"}, 0},
      {"delete another route", 2, 0, [](RouteFollowing& f) { return f.Follower().OnRouteDeleted(f.route_ + 1); }, "C", 2, {}, 0},
      {"delete the route", 2, 0, [](RouteFollowing& f) { return f.Follower().OnRouteDeleted(f.route_); }, "", -1, {}, 1},
      {"delete all waypoints", 2, 0, [](RouteFollowing& f) { return f.Follower().OnAllWaypointsDeleted(); }, "", -1, {}, 1},
      {"move the active point", 2, 0, [](RouteFollowing& f) -> uint8_t {
         // The active leg ends at C, so its new position calls for a new request. Moving D below
         // changes no end of the leg and must ask for nothing.
         f.Follower().OnWaypointChanged(f.c_);
         return 0;
       }, "C", 2, {"leg B>C"}, 0},
      {"move a point ahead", 2, 0, [](RouteFollowing& f) -> uint8_t {
         f.Follower().OnWaypointChanged(f.d_);
         return 0;
       }, "C", 2, {}, 0},
  };
  for (const tEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Most cases alter the route, so each one begins with a new copy of A, B, C, D.
    tDataStorageClient().DeleteAllRoutes();
    route_ = Route("R", {a_, b_, c_, d_});
    Follow(c.leg, c.firstLeg);
    EXPECT_EQ(c.edit(*this), c.stopped);
    EXPECT_EQ(DestinationName(), c.destination);
    EXPECT_EQ(Follower().ActiveLeg(), c.activeLeg);
    EXPECT_EQ(service_.Legs(), c.legs);
    // Every change is in record 27 at once.
    tNavTarget stored;
    // The load goes to the store and not to the follower, so a change kept only in memory would
    // fail here.
    LoadNavigationTarget(stored);
    EXPECT_EQ(stored.navigating, c.stopped ? 0 : 1);
    if (!c.stopped) {
      EXPECT_EQ(stored.leg, c.activeLeg);
    }
  }
}

TEST_F(RouteFollowing, UseNearestPicksTheNearestSegmentAndLegZeroNearTheStart) {
  // The segment from point i to point i + 1 answers leg i + 1, so a position halfway from A to B
  // gives 1. Leg 0 is for a position nearest the start of the first segment: the user still has to
  // reach A, there is no previous point, and the leg starts where the user is.
  const struct {
    double latDeg, lonDeg;
    int16_t leg;
    const char* legAsked;
  } cases[] = {
      {-0.1, -0.1, 0, "leg at>A"},  // before A: segment AB at its start
      {0.0, 0.5, 1, "leg A>B"},
      {1.05, 1.5, 3, "leg C>D"},
      {0.5, 1.0, 2, "leg B>C"},
  };
  for (const auto& c : cases) {
    const tGeoPos at{c.latDeg * kDegree, c.lonDeg * kDegree};
    // Names the position for as long as the case lasts, so that a leg starting there can be logged
    // as "at>A".
    names_.push_back({"at", at});
    EXPECT_EQ(Follower().NearestLeg(route_, at), c.leg);
    service_.log.clear();
    // Leg 0 is passed together with the request for the nearest one, so a result of 1, 2 or 3
    // shows that the passed leg was overruled.
    Follower().FollowRoute(route_, 0, 1, at, 0);
    EXPECT_EQ(Follower().ActiveLeg(), c.leg);
    EXPECT_EQ(Follower().PreviousPoint(), c.leg == 0 ? -1 : c.leg - 1);
    EXPECT_EQ(service_.Legs(), std::vector<std::string>{c.legAsked});
    names_.pop_back();
  }
}

TEST_F(RouteFollowing, ALaterSegmentWinsATie) {
  // A, B, A: both segments pass equally near B's neighbourhood.
  const int16_t back = Route("back", {a_, b_, a_});
  EXPECT_EQ(Follower().NearestLeg(back, At("B")), 2);
  // A single point makes no segment, which leaves leg 0.
  EXPECT_EQ(Follower().NearestLeg(Route("one", {a_}), At("B")), 0);
}

TEST_F(RouteFollowing, TheRemainingDistanceAddsTheLegsAfterTheActiveOne) {
  Follow(1);
  // The active leg A to B is not part of the sum; only B to C and C to D are.
  EXPECT_NEAR(Follower().RemainingDistance(), Leg("B", "C") + Leg("C", "D"), 1e-9);
  Follow(3);
  // Nothing follows the last leg, so the sum is exactly zero, the same answer as when navigation
  // has stopped.
  EXPECT_EQ(Follower().RemainingDistance(), 0.0);
  Follower().Stop();
  EXPECT_EQ(Follower().RemainingDistance(), 0.0);
}

TEST_F(RouteFollowing, ArrivalAdvancesUntilTheLastLegWhichStays) {
  Follow(2);
  // The answer 1 means a further leg was started. On the last leg the answer is 0 and D stays the
  // destination, so the log holds one leg request for the two calls.
  EXPECT_EQ(Follower().AdvanceOnArrival(), 1);
  EXPECT_EQ(Follower().ActiveLeg(), 3);
  EXPECT_EQ(Follower().AdvanceOnPassed(), 0);
  EXPECT_EQ(Follower().ActiveLeg(), 3);
  EXPECT_EQ(DestinationName(), "D");
  EXPECT_EQ(service_.log, (std::vector<std::string>{"leg C>D later", "steer 0"}));
  EXPECT_EQ(Nav().GetFinalDestinationName().ToUtf8(), "D");
}

TEST_F(RouteFollowing, AWaypointTwiceInTheRouteIsRemovedTwice) {
  const int16_t twice = Route("twice", {a_, b_, c_, b_, d_});
  Follower().FollowRoute(twice, 4, 0, Here(), 0);
  tDataStorageClient().DeleteWaypoint(b_);
  // Both B entries lie ahead of D, at indexes 1 and 3, so the active index falls from 4 to 2. The
  // answer 0 says navigation goes on, as the destination itself was not deleted.
  EXPECT_EQ(Follower().OnWaypointDeleted(b_), 0);
  EXPECT_EQ(Points(twice), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(Follower().ActiveLeg(), 2);
  EXPECT_EQ(DestinationName(), "D");
  Restart();  // the route was committed without them
  EXPECT_EQ(Points(twice), (std::vector<std::string>{"A", "C", "D"}));
}

TEST_F(RouteFollowing, ARestartResumesTheStoredLegOrStopsWhenTheRouteLostIt) {
  // The stored leg is 3, so the route needs a point at index 3. Three points is the limit case:
  // the count equals the leg, yet the last index is 2, so navigation must stop.
  const struct {
    const char* name;
    int16_t keepPoints;  // of the four, after the leg to D was stored
    bool resumes;
  } cases[] = {{"all points", 4, true}, {"as many as the leg", 3, false}, {"fewer", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tDataStorageClient().DeleteAllRoutes();
    route_ = Route("R", {a_, b_, c_, d_});
    Follow(3);
    // Edited behind the follower's back, as a crash between the two would.
    for (int16_t n = 4; n > c.keepPoints; --n) tDataStorageClient().RemoveRoutePoint(route_, n - 1);
    // Without the commit the restart would bring back all four points and the shorter cases would
    // resume.
    tDataStorageClient().CommitRoute(route_);
    Restart();
    // The stored target is taken up when the service is connected; the leg is requested again at
    // that point.
    Nav().ConnectNavigationService();
    EXPECT_EQ(Follower().Navigating(), c.resumes);
    if (c.resumes) {
      EXPECT_EQ(service_.Legs(), std::vector<std::string>{"leg C>D"});
      EXPECT_EQ(Follower().ActiveLeg(), 3);
    } else {
      EXPECT_TRUE(service_.Legs().empty());
      tNavTarget stored;
      LoadNavigationTarget(stored);
      // The stop is also written to the record, so a later start does not try the lost leg again.
      EXPECT_EQ(stored.navigating, 0);
    }
  }
}

TEST_F(RouteFollowing, ARestartAsksForAStoredGoToAgain) {
  Follower().GoToWaypoint(b_, Here(), 0);
  Restart();
  Nav().ConnectNavigationService();
  // The leg is requested from the present position to B, and steering is switched on after it. A
  // go-to belongs to no route, so no point count can prevent it from resuming.
  EXPECT_EQ(service_.log,
            (std::vector<std::string>{"sub 0", "leg here>B", "steer 1"}));
  EXPECT_EQ(DestinationName(), "B");
  EXPECT_TRUE(Nav().NavigationActive());
  EXPECT_FALSE(Nav().NavigationStopped());
}

}  // namespace
}  // namespace navigation
