// The find runner inside an EventGenerator, with recording stand-ins for
// the DataSearch task, the Database, the Plotter and the map page settings:
// which commands go out with which sequence, which replies are kept and
// announced, the category search queue, and the airports along a route.
#include "navigation/find_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "event_support.h"
#include "navigation/event_generator.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/user_data_messages.h"
#include "userdata/temp_folder.h"

namespace navigation {
namespace {

// Calls the find runner inside a real event generator and compares what it posts, keeps and
// announces with exact logs. A request made through Finds() reaches the recording search port,
// which logs the command and sequence; Reply() then dispatches a hand-made answer carrying a
// sequence, and a window listening to six event numbers logs what is announced. TakeLog() and
// TakeEvents() empty their logs as they return them, so an expectation covers what happened since
// the previous take. Ready() supplies the reply address and has to come before a test expects a
// category search to be posted. The route tests add stored waypoints and check which airports are
// found, shown and selected.
class tItem : public tHandleTarget {
 public:
  explicit tItem(int id) : id(id) {}
  int id;
};
tHandle NewItem(int id) {
  tHandle h;
  h.Reset(new tItem(id));
  return h;
}
// Gives -1 for an empty handle as well as for an object of another type, because dynamic_cast
// yields null in both cases. Ids used in tests should therefore stay clear of -1.
int IdOf(const tHandle& h) {
  auto* item = dynamic_cast<tItem*>(h.Get());
  return item ? item->id : -1;
}

// An opaque result a reply hands over.
class tItemNumber : public tSharedObject {
 public:
  explicit tItemNumber(int n) : n(n) {}
  int n;
};

// "post <command>/<sequence>", "named ..." for command 24's named variant,
// "stop", "stop map", "drop <slot>".
class tRecordingSearch : public tDataSearchPort {
 public:
  // The command is logged before the outcome is decided, so a post that fails still leaves its
  // entry in the log. The copy in last lets a test look at the arguments, limit and radius after
  // the call has returned.
  bool Post(const tDataSearchCommand& c) override {
    log.push_back(std::string(c.named ? "named " : "post ") + std::to_string(c.command) + "/" +
                  std::to_string(c.sequence));
    last = c;
    return !fail;
  }
  bool StopSearch(tMailAddress) override {
    log.push_back("stop");
    return !fail;
  }
  void DropPending(tMailAddress, int16_t slot) override {
    log.push_back("drop " + std::to_string(slot));
  }
  void StopMapSearch(tMailAddress) override { log.push_back("stop map"); }
  int32_t CountRoutesWithWaypoint(int16_t) override { return -1; }
  // A name absent from items returns 2 and leaves the handle as it was; a found one returns 0. The
  // route tests leave X out of items to get a flagged waypoint without a map item.
  int32_t FindMapItemByName(const tMercatorPos&, const tString& name, tHandle& item) override {
    auto it = items.find(name.ToText().AtChar(0));
    if (it == items.end()) return 2;
    item = it->second;
    return 0;
  }
  std::vector<std::string> log;
  tDataSearchCommand last;
  bool fail = false;
  std::map<std::string, tHandle> items;
};

class tFakeDatabase : public tDatabasePort {
 public:
  // The array belongs to the caller, so the ids are copied out. Clearing first makes shown the
  // list of the latest call, and a count of 0 leaves it empty.
  void SetShownItems(const tHandle* items, int16_t count) override {
    shown.clear();
    for (int16_t i = 0; i < count; ++i) shown.push_back(IdOf(items[i]));
  }
  // Ids below 100 count as airports, which covers the 1, 2 and 3 of the route tests. An empty
  // handle has id -1 and lands on the airport side too.
  int32_t GetItemKind(const tHandle& item) override { return IdOf(item) >= 100 ? 1 : kAirportItemKind; }
  bool GetItemInfo(const tHandle& item, tMapItemSummary& out) override {
    out.runwayCount = 1;
    return true;
  }
  std::vector<int> shown;
};

class tFakePlotter : public tPlotterPort {
 public:
  void SetShownItems(const int16_t* slots, int16_t count) override { shown.assign(slots, slots + count); }
  void Plot(const tPlotRequest&) override {}
  void Cancel(int16_t, const tHandle&) override {}
  std::vector<int16_t> shown;
};

class tFakePages : public tMapPagePort {
 public:
  bool LoadRouteDisplay(int16_t page, tRouteDisplay& d, int16_t& route) override {
    d = display;
    route = storedRoute;
    return true;
  }
  // The odd 601 makes rounding visible in the expected selection: the centre is 1000 + 300 / 2 =
  // 1150 and 2000 + 601 / 2 = 2300, the half being dropped.
  bool MeasureRunwayBox(const tSharedObjectRef&, tMercatorPos& corner, tMercatorPos& size) override {
    corner = {1000, 2000};
    size = {300, 601};
    return true;
  }
  // Packs both arguments into one number, with the page in the tens and the flag in the units:
  // page 3 with the flag set is recorded as 31.
  void ResetOnReload(int16_t page, bool clearFlag) override {
    resets.push_back(page * 10 + (clearFlag ? 1 : 0));
  }
  bool SaveMapPageView(int16_t, double, const tMercatorPos&) override { return false; }
  bool SaveMapPageOption(int16_t, int16_t, uint8_t) override { return false; }
  tRouteDisplay display = tRouteDisplay::kTarget;
  int16_t storedRoute = -1;
  std::vector<int> resets;
};

class tFixedTarget : public tAirportTargetSource {
 public:
  // Reads the member at the time of the call, so a test can change target between two rebuilds and
  // the next one sees the change.
  tAirportTarget CurrentTarget() override { return target; }
  tAirportTarget target;
};

// The file query is a plain function pointer and cannot capture the fixture, so the path has to
// live in a global that StoreFile() can reach.
std::string gStoreFile;
const char* StoreFile() { return gStoreFile.c_str(); }

class FindRunnerTest : public ::testing::Test {
 protected:
  // The order matters: the path is set before the query that returns it is installed, the query
  // before the storage starts, and the ports are bound before the event generator is built. The
  // window comes last because it is added to that generator.
  FindRunnerTest() {
    gMailboxRegistry.Clear();
    gStoreFile = folder_.File("unit.dat");
    SetUserDataFileQuery(&StoreFile);
    gUserData.Build();
    EXPECT_EQ(StartDataStorage(), 0);
    BindLaterPorts({&pages_, &database_, &plotter_, &search_});
    events_ = std::make_unique<tEventGenerator>();
    window_ = NewWindow("w", {16, 22, 23, 31, 36, 37}, 1, &events_log_);
    events_->AddEventWindow(window_.Get());
  }
  // The generator goes first, while the window it was given by raw pointer and the bound ports
  // still exist. The ports are then unbound, since they are members of this fixture and are about
  // to be destroyed.
  ~FindRunnerTest() override {
    events_.reset();
    BindLaterPorts({});
    gUserData.Destroy();
    SetUserDataFileQuery(nullptr);
    gMailboxRegistry.Clear();
  }

  tFindRunner& Finds() { return events_->Finds(); }
  void Ready() { Finds().SetReplyAddress(tMailAddress{3, 1}); }
  // The sequence has to be the one logged for the request, or the runner drops the reply. An id of
  // 0 leaves the item empty, so 0 cannot be used as an item id here. The local reference holds the
  // message until Dispatch returns.
  void Reply(int16_t code, int16_t sequence, int32_t status = 0, uint8_t kind = 0, int id = 0) {
    tMessageRef m(new tDataSearchReply(code));
    auto* reply = static_cast<tDataSearchReply*>(m.Get());
    reply->sequence = sequence;
    reply->status = status;
    reply->kind = kind;
    if (id) reply->item = NewItem(id);
    events_->Dispatch(*m);
  }
  std::vector<std::string> TakeLog() { return std::exchange(search_.log, {}); }
  std::vector<std::string> TakeEvents() { return std::exchange(events_log_, {}); }

  // Declared first and therefore destroyed last, so the folder outlasts the other members and the
  // store that the destructor body shuts down.
  userdata_test::tTempFolder folder_;
  tRecordingSearch search_;
  tFakeDatabase database_;
  tFakePlotter plotter_;
  tFakePages pages_;
  std::unique_ptr<tEventGenerator> events_;
  std::vector<std::string> events_log_;
  tWindowRef window_;
};

TEST_F(FindRunnerTest, OnlyTheLatestNearestRequestIsKept) {
  Ready();
  Finds().RequestNearest({});
  Finds().RequestNearest({});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"post 22/1", "post 22/2"}));
  // Command 22 is answered by code 23. The second request replaced sequence 1 with 2, so this
  // answer is neither kept nor announced, while the next one, with sequence 2, is both.
  Reply(23, 1);
  tFindResult result;
  EXPECT_FALSE(Finds().GetResult(tFindChannel::kNearest, 0, result));
  EXPECT_TRUE(TakeEvents().empty());
  Reply(23, 2, 77);
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kNearest, 0, result));
  EXPECT_EQ(result.status, 77);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:22"});
  // Answered: a repeat of the reply is dropped.
  Reply(23, 2);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(FindRunnerTest, SlotsShareOneSequenceAndRefuseNumbersOutsideFive) {
  Ready();
  EXPECT_TRUE(Finds().Request(tFindChannel::kPointQueryA, 0, {}));
  EXPECT_TRUE(Finds().Request(tFindChannel::kPointQueryA, 4, {}));
  EXPECT_FALSE(Finds().Request(tFindChannel::kPointQueryA, 5, {}));
  EXPECT_FALSE(Finds().Request(tFindChannel::kObjectInfo, -1, {}));
  EXPECT_FALSE(Finds().ClearResult(tFindChannel::kPointQueryA, 5));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"post 2/1", "post 2/2"}));
  // The reply names no slot; its sequence alone finds it. Slot 0 was posted with sequence 1 and
  // slot 4 with sequence 2, so this answer fills slot 4 and leaves slot 0 pending.
  Reply(3, 2);
  tFindResult result;
  EXPECT_TRUE(Finds().GetResult(tFindChannel::kPointQueryA, 4, result));
  EXPECT_FALSE(Finds().GetResult(tFindChannel::kPointQueryA, 0, result));
  EXPECT_TRUE(Finds().IsPending(tFindChannel::kPointQueryA, 0));
  // A cleared slot takes no late reply.
  Finds().ClearResult(tFindChannel::kPointQueryA, 0);
  Reply(3, 1);
  EXPECT_FALSE(Finds().GetResult(tFindChannel::kPointQueryA, 0, result));
}

TEST_F(FindRunnerTest, AnExitAnswerAsksItsDetailsThenItsExitInformation) {
  Ready();
  Finds().RequestObjectInfo(2, {});
  // The exit kind is what turns this answer into a further request. Object information and exit
  // information count separately, which is why 0/1 and 57/1 both carry sequence 1. The
  // announcement is held back until the exit information has arrived.
  Reply(1, 1, 0, kExitItemKind, 7);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"post 0/1", "post 57/1"}));
  // The exit the item is: the information is asked for it.
  tMessageRef details(new tDataSearchReply(59));
  auto* answer = static_cast<tDataSearchReply*>(details.Get());
  answer->sequence = 1;
  answer->result = tSharedObjectRef(new tItemNumber(44));
  events_->Dispatch(*details);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 54/2"});
  // Compares addresses, not contents: the object handed over in the reply to 57 must be the very
  // one passed on as the argument of 54.
  EXPECT_EQ(search_.last.arguments.Get(), answer->result.Get());
  // Code 58 answers command 54 and ends the chain, so one event 16 stands for the whole exchange.
  // The exit information lands in slot 2, the slot of the object request that started it.
  Reply(58, 2, 5);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:16"});
  tFindResult result;
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kExitInfo, 2, result));
  EXPECT_EQ(result.status, 5);
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kObjectInfo, 2, result));
  EXPECT_EQ(IdOf(result.item), 7);
  // Clearing the object slot drops DataSearch's pending work for that slot.
  Finds().ClearResult(tFindChannel::kObjectInfo, 2);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"drop 2"});
}

// Asked by a screen for a map item, the exit information goes the same way:
// which exit the item is, then its information.
TEST_F(FindRunnerTest, ExitInformationForAnItemAsksWhichExitItIsFirst) {
  Ready();
  // Slot 5 is outside 0 to 4 and is refused before anything is posted. It uses up no sequence
  // either, as the accepted request below still goes out with 1.
  EXPECT_FALSE(Finds().RequestExitInfo(5, NewItem(7)));
  EXPECT_TRUE(Finds().RequestExitInfo(3, NewItem(7)));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 57/1"});
  auto* argument = dynamic_cast<tMapItemArgument*>(search_.last.arguments.Get());
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(IdOf(argument->item), 7);
  // This reply carries no result, and the second step is posted all the same.
  Reply(59, 1);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 54/2"});
  Reply(58, 2, 9);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:16"});
  tFindResult result;
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kExitInfo, 3, result));
  EXPECT_EQ(result.status, 9);
}

TEST_F(FindRunnerTest, MapResultsByNameOrNamedNearby) {
  Ready();
  // The named variant needs both a false first argument and a name that is not empty. With true,
  // or with an empty name, the plain command 24 goes out, as the first two log entries show.
  Finds().RequestMapResults(true, tString::FromText("Oslo"), {});
  Finds().RequestMapResults(false, tString(), {});
  Finds().RequestMapResults(false, tString::FromText("Oslo"), {});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"post 24/1", "post 24/2", "named 24/3"}));
  EXPECT_EQ(search_.last.limit, kNamedSearchLimit);
  // 30 statute miles as an arc of the unit's sphere.
  EXPECT_EQ(search_.last.radius, 48204);
}

// A map search sends its rows so far before its last reply (status 1):
// every one is kept and announced, and nothing after the last.
TEST_F(FindRunnerTest, MapResultsTakeInterimRepliesUntilTheFinalOne) {
  Ready();
  Finds().RequestMapResults(true, tString(), {});
  TakeLog();
  tFindResult result;
  Reply(25, 1, 0, 0, 11);
  Reply(25, 1, 0, 0, 12);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"w:23", "w:23"}));
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kMapResults, 0, result));
  EXPECT_EQ(IdOf(result.item), 12);
  EXPECT_TRUE(Finds().IsPending(tFindChannel::kMapResults, 0));
  // Status 1 marks the last reply, which is itself kept and announced: item 13 replaces 12. The
  // reply after it has the same sequence but finds the channel no longer pending, so item 14 is
  // dropped.
  Reply(25, 1, 1, 0, 13);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:23"});
  EXPECT_FALSE(Finds().IsPending(tFindChannel::kMapResults, 0));
  Reply(25, 1, 0, 0, 14);
  EXPECT_TRUE(TakeEvents().empty());
  ASSERT_TRUE(Finds().GetResult(tFindChannel::kMapResults, 0, result));
  EXPECT_EQ(IdOf(result.item), 13);
  // The other channels still take one reply.
  Finds().RequestNearest({});
  Reply(23, 1);
  Reply(23, 1);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:22"});
}

// A screen that cancels its category search stops DataSearch's map search
// with it; clearing another channel leaves the map search alone.
TEST_F(FindRunnerTest, ClearingTheMapResultsStopsTheMapSearch) {
  Ready();
  Finds().RequestMapResults(true, tString::FromText("Oslo"), {});
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 24/1"});
  EXPECT_TRUE(Finds().IsPending(tFindChannel::kMapResults, 0));
  EXPECT_TRUE(Finds().ClearResult(tFindChannel::kMapResults, 0));
  EXPECT_FALSE(Finds().IsPending(tFindChannel::kMapResults, 0));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"stop map"});
  Finds().ClearResult(tFindChannel::kNearest, 0);
  EXPECT_TRUE(TakeLog().empty());
}

// The transfers' progress and results come in the user data store's own
// messages; a DataSearch reply under one of their codes is not one of them.
TEST_F(FindRunnerTest, TransfersReportTheStoresProgressAndResults) {
  Ready();
  Finds().ExportUserData({});
  // Takes over the raw pointer: the reference holds the message through the dispatch and releases
  // it afterwards.
  auto deliver = [&](tMessage* m) {
    tMessageRef held(m);
    events_->Dispatch(*held);
  };
  deliver(new userdata::tUserDataSaveProgress(40));
  deliver(new userdata::tUserDataSaveResult(1));
  deliver(new userdata::tUserDataLoadProgress(75));
  deliver(new userdata::tUserDataLoadResult(3));
  int32_t progress = 0, result = 0;
  Finds().GetExportState(progress, result);
  EXPECT_EQ(progress, 40);
  EXPECT_EQ(result, 1);
  Finds().GetImportState(progress, result);
  EXPECT_EQ(progress, 75);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:31"});  // the window lists 31 only

  // The status of 99 differs from the values stored above, so it would show if a search reply were
  // taken for a transfer message. The stored 40 and 3 have to survive.
  Reply(12, 0, 99);
  Reply(18, 0, 99);
  Finds().GetExportState(progress, result);
  EXPECT_EQ(progress, 40);
  Finds().GetImportState(progress, result);
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(FindRunnerTest, ACategorySearchDuringAnotherStopsItFirst) {
  Ready();
  EXPECT_TRUE(Finds().StartSearch({}));
  EXPECT_TRUE(Finds().StartSearch({}));
  // The second search waits for the first to end. Both use sequence 0, so a reply could not be
  // matched to one of them by its number.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"post 64/0", "stop"}));
  // The stopped answer belongs to the search that was given up, so no event is sent. It releases
  // the waiting search instead, and SearchRunning() stays true across the change.
  Reply(63, 0, kSearchStopped);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 64/0"});
  EXPECT_TRUE(Finds().SearchRunning());
  Reply(63, 0, 0);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:37"});
  EXPECT_FALSE(Finds().SearchRunning());
  tFindResult result;
  EXPECT_TRUE(Finds().GetSearchResult(result));
}

TEST_F(FindRunnerTest, ASearchBeforeDataSearchIsReadyStartsWhenItIs) {
  Finds().StartSearch({});
  // Other entries are tolerated here; what must not appear before the reply address is known is
  // the search command itself.
  for (const std::string& entry : TakeLog()) EXPECT_NE(entry, "post 64/0");
  Ready();
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 64/0"});
}

TEST_F(FindRunnerTest, AFailedSearchPostDoesNotQueueTheNextOne) {
  Ready();
  search_.fail = true;
  Finds().StartSearch({});
  EXPECT_FALSE(Finds().SearchRunning());
  search_.fail = false;
  // Discards the entry of the failed post. Had the failure left the runner believing a search was
  // running, the next StartSearch would log "stop", as in the test of two overlapping searches,
  // and not a post.
  TakeLog();
  Finds().StartSearch({});
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"post 64/0"});
  EXPECT_TRUE(Finds().SearchRunning());
}

// A route of waypoints along the equator, 10 nm apart: airports A, B and C
// found as map items, X flagged but not found, and a plain waypoint.
class RouteAirportsTest : public FindRunnerTest {
 protected:
  // The base constructor has already started the store, so a client can write to it here. Points
  // are inserted in list order, n giving each its index. Flag 2 marks a waypoint to be looked up
  // as an airport; P has 0 and is passed over. The slot of X is remembered because unmatched
  // waypoints are handed to the plotter by slot.
  RouteAirportsTest() {
    tDataStorageClient store;
    store.AddRoute(0, route_);
    const struct {
      const char* name;
      double eastNm;
      int32_t flags;
    } points[] = {{"A", 0, 2}, {"P", 5, 0}, {"X", 7, 2}, {"B", 10, 2}, {"C", 20, 2}};
    int16_t n = 0;
    for (const auto& p : points) {
      tWaypoint w;
      w.name = tString::FromText(p.name);
      w.position = GeoToMercator({0, p.eastNm * kRadiansPerNm});
      w.flags = p.flags;
      int16_t slot = -1;
      store.AddWaypoint(w, slot);
      if (std::string(p.name) == "X") unmatched_ = slot;
      store.InsertRoutePoint(route_, n++, slot);
    }
    search_.items = {{"A", NewItem(1)}, {"B", NewItem(2)}, {"C", NewItem(3)}};
    target_.target.kind = tAirportTarget::tKind::kRoute;
    target_.target.route = route_;
    Finds().SetTargetSource(&target_);
  }
  int16_t route_ = -1;
  int16_t unmatched_ = -1;
  tFixedTarget target_;
};

TEST_F(RouteAirportsTest, AirportsAlongTheRouteWithTheirDistances) {
  Finds().RebuildRouteAirportsAndNotify();
  // Waypoints that are not listed still add their legs to the distance: A to P is 5, P to X is 2
  // and X to B is 3, which puts B at 10.
  ASSERT_EQ(Finds().AirportCount(), 3);
  EXPECT_NEAR(Finds().AirportDistance(0), 0, 1e-3);
  EXPECT_NEAR(Finds().AirportDistance(1), 10, 1e-3);
  EXPECT_NEAR(Finds().AirportDistance(2), 20, 1e-3);
  EXPECT_NEAR(Finds().RouteLength(), 20, 1e-3);
  // Rebuilding selects nothing; the index stays -1 until a distance to go has been handed over.
  EXPECT_EQ(Finds().CurrentAirport(), -1);
  EXPECT_EQ(database_.shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(plotter_.shown, std::vector<int16_t>{unmatched_});
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"w:36"});
}

TEST_F(RouteAirportsTest, TheAirportAheadIsSelectedPastEachMidpoint) {
  Finds().RebuildRouteAirports();
  // Distance to go, and the airport then selected.
  const struct {
    float toGo;
    int16_t airport;
    int id;
  } cases[] = {{20, 0, 1}, {15.1f, 0, 1}, {14.9f, 1, 2}, {10, 1, 2}, {5.1f, 1, 2}, {4.9f, 2, 3}, {-3, 2, 3}};
  // Distance to go counts back from the route length of 20, with midpoints at 5 and 15. With 15.1
  // to go the unit is at 4.9 and A stays selected; with 14.9 it is at 5.1 and B takes over. At -3
  // it is past the end and C remains.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toGo);
    Finds().SelectAirportByDistance(c.toGo);
    EXPECT_EQ(Finds().CurrentAirport(), c.airport);
    const tSelectedAirport selected = Finds().SelectedAirport();
    EXPECT_EQ(IdOf(selected.item), c.id);
    EXPECT_EQ(selected.centre, (tMercatorPos{1150, 2300}));
    // The box is four thirds of the measured size, rounded down: 300 gives 400, and 601 gives 801.
    EXPECT_EQ(selected.box, (tMercatorPos{400, 801}));
  }
}

// A result of the followed leg hands the distance still to go along the
// route to the selection: the first airport is selected once the unit is
// under way.
TEST_F(RouteAirportsTest, AResultOfTheFollowedLegSelectsTheAirportAhead) {
  events_->Navigation().FollowRoute(route_, 0, 0, 1, 0);
  Finds().RebuildRouteAirports();
  ASSERT_EQ(Finds().CurrentAirport(), -1);
  tRouteNavigation& route = events_->Navigation().Route();
  tNavigationResult p;
  p.present = p.positionValid = p.navigating = 1;
  p.distance = 4;
  // The follower's own end points go in with the result, which makes it a result of the leg being
  // followed.
  events_->Results().OnNavigationData(p, route.From(), route.To());
  EXPECT_EQ(Finds().CurrentAirport(), 0);
  EXPECT_EQ(IdOf(Finds().SelectedAirport().item), 1);
}

TEST_F(RouteAirportsTest, HiddenRouteDisplayAndNoTargetShowNothing) {
  pages_.display = tRouteDisplay::kHidden;
  Finds().RebuildRouteAirports();
  EXPECT_EQ(Finds().AirportCount(), 0);
  pages_.display = tRouteDisplay::kTarget;
  target_.target.kind = tAirportTarget::tKind::kNone;
  // Seeded with an id that no rebuild produces, so an empty list afterwards proves that the
  // database was told to show nothing, not merely left alone.
  database_.shown = {9};
  Finds().RebuildRouteAirports();
  EXPECT_TRUE(database_.shown.empty());
  EXPECT_TRUE(plotter_.shown.empty());
  Finds().SelectAirportByDistance(3);
  // With no airports the index still becomes 0. It does not prove that an airport exists;
  // AirportCount() does.
  EXPECT_EQ(Finds().CurrentAirport(), 0);
  Finds().ResetMapPages(true);
  // Five pages, 0 to 4, each with the flag set: page 0 is recorded as 1 and page 4 as 41.
  EXPECT_EQ(pages_.resets, (std::vector<int>{1, 11, 21, 31, 41}));
}

}  // namespace
}  // namespace navigation
