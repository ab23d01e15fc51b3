// The navigation state's go-tos, route following, temporary route and edit
// notifications over the real store, one table per operation; the follow
// route message; the start-up connection.
#include "navigation/navigation_state.h"

#include "nav_fixture.h"
#include "navigation/event_generator_client.h"
#include "navigation/later_ports.h"
#include "navigation/navigation_service.h"
#include "navigation/navigation_service_link.h"
#include "navigation/recent_finds.h"

namespace navigation {
namespace {

using userdata::tDataStorageClient;
using userdata::tNavAlarmSettings;
using userdata::tNavigationAlarmStates;

// Records, into the service's log, when the alarm settings are saved, so the
// order against the new leg shows.
class tAlarmSettingsLog : public userdata::tNavigationSettingsOwner {
 public:
  // Borrows the log, which has to outlive this object. The fixture passes the fake service's own
  // vector, so both write into one sequence.
  explicit tAlarmSettingsLog(std::vector<std::string>* log) : log_(log) {}
  void SetAlarmSettings(const tNavAlarmSettings& b) override {
    // Only the anchor switch is recorded. The other setters stay empty so that they add nothing to
    // a log the tests compare entry by entry.
    log_->push_back(std::string("alarms anchor ") + (b.anchorOn ? "on" : "off"));
  }
  void SetUpTimer(const userdata::tTimerSettings&) override {}
  void SetDownTimer(const userdata::tTimerSettings&) override {}
  void SetAlarmClock(const userdata::tAlarmClockSettings&) override {}
  void SetTripCalculator(const userdata::tTripCalculatorSettings&) override {}
  void SetTripData(const userdata::tTripData&) override {}
  void SetRequireDgps(bool) override {}
  void SetAlarmStates(const tNavigationAlarmStates&) override {}
  void SetShowWaasAlarm(bool) override {}
  void SetAviationAlarms(const userdata::tAviationAlarmSettings&) override {}

 private:
  std::vector<std::string>* log_;
};

// Stands in for the map database: whatever handle is asked for, it answers with the same item, or
// with a failure once known is false.
class tNavStateDatabase : public tDatabasePort {
 public:
  void SetShownItems(const tHandle*, int16_t) override {}
  int32_t GetItemKind(const tHandle&) override { return known ? 1 : -1; }
  bool GetItemInfo(const tHandle&, tMapItemSummary& out) override {
    if (!known) return false;
    // The line breaks are there to be replaced one for one: \r\n becomes two spaces and the final
    // \n one, which gives the "Harbour  Office " expected in the go-to table.
    out.name = tString::FromText("Harbour\r\nOffice\n");
    out.position = at;
    return true;
  }
  bool known = true;
  tMercatorPos at;
};

class NavigationStateTest : public NavigationFixture {
 public:
  // service_ belongs to the base class and so already exists when alarmLog_ takes the address of
  // its log.
  NavigationStateTest() : alarmLog_(&service_.log) {
    a_ = Waypoint("A", 0, 0);
    b_ = Waypoint("B", 0, 1);
    c_ = Waypoint("C", 1, 1);
    d_ = Waypoint("D", 1, 2);
    x_ = Waypoint("X", 2, 2);
    route_ = Route("R", {a_, b_, c_, d_});
    userdata::SetSettingsGroupOwners({&alarmLog_, nullptr, nullptr});
    database_.at = GeoToMercator(tGeoPos{3 * kDegree, 3 * kDegree});
    // The position goes to Mercator and back on purpose. The database hands out the Mercator
    // value, so a leg to the item ends at the converted-back position, which can differ from the
    // original in its last bits.
    names_.push_back({"item", MercatorToGeo(database_.at)});
    names_.push_back({"P", tGeoPos{0.01, 0.02}});
    BindLaterPorts({nullptr, &database_});
  }
  // The settings owners and later ports point at members of this object. The destructor body runs
  // before those members are destroyed, so the registrations are replaced with empty ones while
  // the pointers are still valid.
  ~NavigationStateTest() override {
    BindLaterPorts({});
    userdata::SetSettingsGroupOwners({});
  }
  // Packs the four flags into digits in the order anchor, off course, arrival, fourth, so that
  // "0111" means all but the anchor flag are set and one comparison covers them all.
  static std::string Flags(const tNavigationAlarmStates& s) {
    return std::string() + (s.anchorRaised ? '1' : '0') + (s.offCourseRaised ? '1' : '0') +
           (s.arrivalRaised ? '1' : '0') + (s.fourthRaised ? '1' : '0');
  }
  // Reads the flags back through the settings code instead of asking the navigation state, so a
  // test can tell that a change was also stored.
  static std::string StoredFlags() {
    tNavigationAlarmStates s;
    userdata::LoadNavigationModeFlags(s);
    return Flags(s);
  }
  // Entry 0 is the most recent find; an empty list gives an empty string.
  static std::string NewestFind() {
    tRecentFindList list;
    LoadRecentFinds(list);
    return list.Count() ? list.At(0).name.ToUtf8() : "";
  }

  tAlarmSettingsLog alarmLog_;
  tNavStateDatabase database_;
  // These are store slots, not places in a list. Tests that delete routes or waypoints assign
  // route_ and c_ again, because the old slots no longer stand for them.
  int16_t a_, b_, c_, d_, x_, route_;
};

struct tGoToCase {
  const char* name;
  std::function<void(NavigationStateTest&)> go;
  const char* flags;  // alarm given: anchor, off course, arrival, passed
  const char* destination;
  int32_t symbol;
  // The whole expected sequence: the old navigation is stopped before the new leg is handed over,
  // and steering is set last.
  std::vector<std::string> log;
  bool suppressed;
  bool manOverboard;
};

// The anchor case leaves only the anchor flag clear. Man overboard sets all four and is the one
// case that also suppresses the alarms; these two are also the ones that end with "steer 0".
TEST_F(NavigationStateTest, EveryGoToStartsFromHereWithItsAlarmFlags) {
  const tGoToCase cases[] = {
      {"waypoint", [](auto& t) { t.Nav().GoToWaypoint(t.b_); }, "0000", "B", 7,
       {"stop", "leg here>B", "steer 1"}, false, false},
      {"position", [](auto& t) { t.Nav().GoToPosition(t.At("P"), tString::FromText("Spot")); },
       "0000", "Spot", kPositionSymbol, {"stop", "leg here>P", "steer 1"}, false, false},
      {"cursor", [](auto& t) { t.Nav().GoToCursor(t.At("P")); }, "0000", "Cursor",
       kPositionSymbol, {"stop", "leg here>P", "steer 1"}, false, false},
      {"map item", [](auto& t) { t.Nav().GoToMapItem(tHandle()); }, "0000",
       "Harbour  Office ", kMapItemSymbol, {"stop", "leg here>item", "steer 1"}, false, false},
      {"anchor", [](auto& t) { t.Nav().DropAnchor(); }, "0111", "Anchor", kAnchorSymbol,
       {"stop", "leg here>here", "steer 0"}, false, false},
      {"man overboard", [](auto& t) { t.Nav().GoToManOverboard(t.c_); }, "1111", "C", 7,
       {"stop", "leg here>C", "steer 0"}, true, true},
  };
  for (const tGoToCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from idle. The log and notices are cleared after cancelling, because
    // cancelling sends a notice of its own that would otherwise be counted with the go-to's.
    Nav().CancelNavigation();
    service_.log.clear();
    notices_.clear();
    c.go(*this);
    EXPECT_EQ(service_.log, c.log);
    EXPECT_EQ(DestinationName(), c.destination);
    EXPECT_EQ(Follower().Target().symbol, c.symbol);
    EXPECT_EQ(Flags(Nav().AlarmGiven()), c.flags);
    // The flags in memory and the stored ones must agree straight after the go-to, without a
    // restart in between.
    EXPECT_EQ(StoredFlags(), c.flags);
    EXPECT_EQ(Nav().AlarmsSuppressed(), c.suppressed);
    EXPECT_EQ(Follower().IsManOverboardTarget(), c.manOverboard);
    EXPECT_FALSE(Nav().NavigationStopped());
    EXPECT_EQ(Follower().Target().from, Here());
    EXPECT_EQ(notices_, std::vector<std::string>{"w:36"});
    // Each kind of go-to, including the cursor and the anchor, puts its destination's name at the
    // front of the recent finds.
    EXPECT_EQ(NewestFind(), c.destination);
  }
}

// Both ends of the anchor leg are the present position, so the leg has no length when the anchor
// is dropped.
TEST_F(NavigationStateTest, AnAnchorTargetIsAnchoredAtThePresentPosition) {
  Nav().DropAnchor();
  const tNavTarget t = Follower().Target();
  EXPECT_EQ(t.anchor, 1);
  EXPECT_EQ(t.from, Here());
  EXPECT_EQ(t.to, Here());
  EXPECT_EQ(t.kind, kTargetPosition);
}

TEST_F(NavigationStateTest, AGoToWithTheAnchorAlarmOnSwitchesItOffAndCommitsThatFirst) {
  tNavAlarmSettings alarms;
  alarms.anchorOn = true;
  Nav().SetAlarmSettings(alarms);
  Nav().GoToWaypoint(b_);
  // The log begins with the anchor being switched off, so that save comes before the old
  // navigation is stopped and the new leg given. Switching the alarm on above leaves no entry
  // here.
  EXPECT_EQ(service_.log, (std::vector<std::string>{"alarms anchor off", "stop", "leg here>B", "steer 1"}));
  EXPECT_FALSE(Nav().AlarmSettings().anchorOn);
  Restart();  // committed
  // alarms still has anchorOn set from the start of the test, so the false checked next has to
  // come from the stored settings.
  userdata::LoadNavAlarmSettings(alarms);
  EXPECT_FALSE(alarms.anchorOn);
}

// The item's details have to be fetched before anything is stopped or changed: when the lookup
// fails there is no log entry and no notice, and B remains the destination.
TEST_F(NavigationStateTest, AMapItemWithoutDetailsLeavesTheTarget) {
  Nav().GoToWaypoint(b_);
  service_.log.clear();
  notices_.clear();
  database_.known = false;
  Nav().GoToMapItem(tHandle());
  EXPECT_EQ(DestinationName(), "B");
  EXPECT_TRUE(service_.log.empty());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(NavigationStateTest, CancellingStopsAndResetsTheFlags) {
  // Man overboard is the starting point because it suppresses the alarms, so the check below shows
  // that cancelling lifts the suppression.
  Nav().GoToManOverboard(c_);
  notices_.clear();
  Nav().CancelNavigation();
  EXPECT_EQ(DestinationName(), "");
  EXPECT_TRUE(Nav().NavigationStopped());
  EXPECT_FALSE(Nav().AlarmsSuppressed());
  EXPECT_EQ(notices_, std::vector<std::string>{"w:36"});
}

// ---- The temporary route ----------------------------------------------------------------

int16_t FindRoute(const std::string& name, bool temporary) {
  // The name alone does not identify the temporary route, since a user's route may have the same
  // one, so the temporary mark must match too. Returns the slot of the first match, or -1 if there
  // is none.
  tDataStorageClient store;
  int16_t count = 0;
  store.GetRouteCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    tString routeName;
    uint8_t isTemporary = 0;
    // n only counts through the existing routes; the other calls want the slot, so it is
    // translated first.
    store.GetRouteSlot(n, slot);
    store.GetRouteName(slot, routeName);
    store.IsRouteTemporary(slot, isTemporary);
    if (routeName.ToUtf8() == name && (isTemporary != 0) == temporary) return slot;
  }
  return -1;
}

struct tTemporaryCase {
  const char* name;
  std::function<void(NavigationStateTest&)> before;  // then cancelled: idle
  // 0 appends the new point; 1 makes it the next one to reach. With B as the old destination and X
  // added, that gives B, X or X, B, and the leg goes to whichever comes first.
  uint8_t insertNext;
  std::vector<std::string> points;
  const char* legAsked;
};

TEST_F(NavigationStateTest, AddingWhileIdleMakesANewTemporaryRouteFromTheOldDestination) {
  const tTemporaryCase cases[] = {
      {"after a waypoint go-to, appended", [](auto& t) { t.Nav().GoToWaypoint(t.b_); }, 0,
       {"B", "X"}, "leg here>B"},
      {"after a waypoint go-to, as the next point", [](auto& t) { t.Nav().GoToWaypoint(t.b_); },
       1, {"X", "B"}, "leg here>X"},
      {"after a position go-to: a new waypoint there",
       [](auto& t) { t.Nav().GoToPosition(t.At("P"), tString::FromText("Spot")); }, 0,
       {"Spot", "X"}, "leg here>?"},
  };
  for (const tTemporaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An old temporary route and a user's route of the same name.
    const int16_t old = Route(kTemporaryRouteName, {a_}, 1);
    const int16_t users = Route(kTemporaryRouteName, {a_, c_}, 0);
    c.before(*this);
    // Cancelling ends navigation but must not forget the last target, which still supplies the
    // other point of the new route.
    Nav().CancelNavigation();
    service_.log.clear();
    notices_.clear();
    Nav().AddToTemporaryRoute(x_, c.insertNext);
    const int16_t made = FindRoute(kTemporaryRouteName, true);
    ASSERT_GE(made, 0);
    EXPECT_EQ(Points(made), c.points);
    EXPECT_EQ(Points(users), (std::vector<std::string>{"A", "C"}));
    // The new route may reuse the old one's slot. Only when the slots differ can the old slot be
    // checked for having no points left.
    EXPECT_TRUE(old == made || Points(old).empty());
    EXPECT_EQ(Follower().Route(), made);
    EXPECT_EQ(Follower().ActiveLeg(), 0);
    EXPECT_EQ(service_.Legs(), std::vector<std::string>{c.legAsked});
    EXPECT_EQ(notices_, std::vector<std::string>{"w:36"});
    // Clears the user's route of the same name before the next case. This deletes R as well, so it
    // is made again and route_ updated.
    tDataStorageClient().DeleteAllRoutes();
    route_ = Route("R", {a_, b_, c_, d_});
  }
  // The waypoint made for the position.
  userdata::tWaypoint spot;
  int16_t count = 0;
  tDataStorageClient().GetWaypointCount(count);
  int16_t slot = -1;
  // The waypoint made for the position is expected at the last ordinal, count - 1, which is turned
  // into a slot before reading it.
  tDataStorageClient().GetWaypointSlot(static_cast<int16_t>(count - 1), slot);
  tDataStorageClient().GetWaypoint(slot, spot);
  EXPECT_EQ(spot.name.ToUtf8(), "Spot");
  // The go-to supplied only a position and a name, so the altitude, symbol and flags checked here
  // are filled in when the waypoint is made.
  EXPECT_EQ(spot.altitude, -10000);
  EXPECT_EQ(spot.symbol, 10000);
  EXPECT_EQ(spot.flags, 1);
}

TEST_F(NavigationStateTest, AddingWhileFollowingUsesTheFollowedRoute) {
  Nav().FollowRoute(route_, 2, 0, 0, 0);
  service_.log.clear();
  notices_.clear();
  Nav().AddToTemporaryRoute(x_, 0);  // append: the leg stays
  EXPECT_EQ(Points(route_), (std::vector<std::string>{"A", "B", "C", "D", "X"}));
  EXPECT_EQ(Follower().ActiveLeg(), 2);
  EXPECT_EQ(DestinationName(), "C");
  EXPECT_TRUE(service_.Legs().empty());
  EXPECT_EQ(notices_, std::vector<std::string>{"w:36"});

  Nav().AddToTemporaryRoute(x_, 1);  // as the next point: followed from here
  // X goes in at index 2, in front of C. The active index stays 2 but now means X, so a new leg is
  // requested, from the present position and not from B. The X appended earlier stays: a route may
  // hold the same waypoint twice.
  EXPECT_EQ(Points(route_), (std::vector<std::string>{"A", "B", "X", "C", "D", "X"}));
  EXPECT_EQ(Follower().ActiveLeg(), 2);
  EXPECT_EQ(service_.Legs(), std::vector<std::string>{"leg here>X"});
  // While a route is being followed, points go into that route and no temporary one is created.
  EXPECT_EQ(FindRoute(kTemporaryRouteName, true), -1);
}

// ---- Edits ----------------------------------------------------------------------------------

TEST_F(NavigationStateTest, EditsSendTheNoticeAndResetTheFlagsWhenNavigationStopped) {
  // Most cases only deliver the notification and leave the store as it is. A notice goes out even
  // when another route was edited, while a rename changes the shown name without one.
  const struct {
    const char* name;
    std::function<void(NavigationStateTest&)> edit;
    const char* destination;
    bool stopped;
    int32_t notices;
  } cases[] = {
      {"another route deleted", [](auto& t) { t.Nav().OnRouteDeleted(t.route_ + 1); }, "C", false, 1},
      {"the route deleted", [](auto& t) { t.Nav().OnRouteDeleted(t.route_); }, "", true, 1},
      {"all routes deleted", [](auto& t) { t.Nav().OnAllRoutesDeleted(); }, "", true, 1},
      {"a point inserted", [](auto& t) { t.Nav().OnRoutePointInserted(t.route_ + 1, 0); }, "C", false, 1},
      {"the active point's waypoint deleted",
       [](auto& t) {
         // The waypoint is removed from the store before the navigation state is told. D then
         // moves up to the active index 2 and becomes the destination.
         tDataStorageClient().DeleteWaypoint(t.c_);
         t.Nav().OnWaypointDeleted(t.c_);
       },
       "D", false, 1},
      {"the waypoint renamed",
       [](auto& t) { t.Nav().OnWaypointRenamed(t.c_, tString::FromText("Sea")); }, "Sea", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tDataStorageClient().DeleteAllRoutes();
    // An earlier case may have deleted C, so it is made afresh and the route rebuilt on the new
    // slot.
    c_ = Waypoint("C", 1, 1);
    route_ = Route("R", {a_, b_, c_, d_});
    Nav().FollowRoute(route_, 2, 0, 0, 0);
    notices_.clear();
    c.edit(*this);
    EXPECT_EQ(DestinationName(), c.destination);
    EXPECT_EQ(Nav().NavigationStopped(), c.stopped);
    EXPECT_EQ(Notices(), c.notices);
  }
}

// ---- Messages, client and start-up ---------------------------------------------------------

TEST_F(NavigationStateTest, TheFollowRouteMessageFollowsWithItsFiveValues) {
  // Leg indexes name the point being flown to, counted from 0: index 3 is D, and its leg starts at
  // the point before it, C.
  tFollowRouteRequest follow(route_, 3, 0, 0, 1);
  gEventGenerator->Dispatch(follow);
  EXPECT_EQ(Nav().GetActiveLegIndex(), 3);
  EXPECT_EQ(Nav().GetFinalDestinationName().ToUtf8(), "D");
  EXPECT_EQ(service_.Legs(), std::vector<std::string>{"leg C>D"});
  tFollowRouteRequest nearest(route_, 3, 1, 0, 0);
  gEventGenerator->Dispatch(nearest);  // here is nearest the last segment's end
  EXPECT_EQ(Nav().GetActiveLegIndex(), 3);
}

TEST_F(NavigationStateTest, TheClientReachesTheNavigationState) {
  tEventGeneratorClient client;
  client.GoToTarget(c_);
  EXPECT_TRUE(Follower().IsManOverboardTarget());
  client.SetAnchor();
  EXPECT_EQ(DestinationName(), "Anchor");
  tStoredPosition stored;
  stored.position = GeoToMercator(At("P"));
  gEventGenerator->SetStoredPosition(stored);
  client.GoToStoredPosition();
  // The stored position is kept in Mercator form, so the expected name is looked up from the
  // converted-back value, not from P itself.
  EXPECT_EQ(Destination(), service_.Name(MercatorToGeo(stored.position)));
  client.CancelNavigation();
  EXPECT_EQ(DestinationName(), "");
}

TEST_F(NavigationStateTest, ConnectingResubscribesRestoresAndTurnsVnavOff) {
  Nav().GoToManOverboard(c_);
  service_.vnav.enabled = 1;
  service_.vnav.rate = 500;
  Restart();
  // Switched on again after the restart, so that the 0 checked at the end is the result of
  // connecting.
  service_.vnav.enabled = 1;
  Nav().ConnectNavigationService();
  Nav().ConnectNavigationService();
  // The first connection has nothing to unsubscribe. The second drops the old subscription before
  // making a new one, so only one remains, and both restore the man overboard leg from the present
  // position.
  EXPECT_EQ(service_.log, (std::vector<std::string>{"sub 0", "leg here>C", "steer 0", "unsub 0",
                                                    "sub 0", "leg here>C", "steer 0"}));
  EXPECT_TRUE(Nav().AlarmsSuppressed());
  EXPECT_TRUE(Nav().NavigationActive());
  EXPECT_EQ(service_.vnav.enabled, 0);
  // Turning VNAV off clears only the enabled field; the user's rate has to survive.
  EXPECT_EQ(service_.vnav.rate, 500);
}

TEST_F(NavigationStateTest, TheLinkDrivesTheRealNavigationService) {
  tNavigation& service = gNavigation.Build();
  tNavigationServiceLink link;
  Nav().SetServicePort(&link);
  tVnavSettings vnav;
  vnav.enabled = 1;
  tNavigationClient().SaveVnavSettings(vnav);
  Nav().ConnectNavigationService();
  EXPECT_EQ(service.SubscriberCount(), 1);
  // vnav still has enabled set to 1 from above, so the 0 has to come from the record that
  // connecting rewrote.
  tNavigationClient().LoadVnavSettings(vnav);
  EXPECT_EQ(vnav.enabled, 0);

  Nav().FollowRoute(route_, 2, 0, 0, 0);
  EXPECT_EQ(service.Navigating(), 1);
  // No GPS fix has been given, yet the service already has both ends of the leg: index 2 runs from
  // B to C.
  EXPECT_EQ(service.ActiveLeg().origin, At("B"));
  EXPECT_EQ(service.ActiveLeg().destination, At("C"));
  Nav().CancelNavigation();
  EXPECT_EQ(service.Navigating(), 0);
  // link is a local object, so the fixture's fake is put back before link goes out of scope and
  // before the real service is destroyed.
  Nav().SetServicePort(&service_);
  gNavigation.Destroy();
}

}  // namespace
}  // namespace navigation
