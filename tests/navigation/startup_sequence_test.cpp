// The start-up sequence against a recording stand-in for everything it
// drives: which steps run at which ready notice for notices in any order,
// the disclaimer, the settings reload's purge of temporary waypoints, demo
// mode on and off, and the demo route.
#include "navigation/startup_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"

namespace navigation {
namespace startup_sequence_test {

// Stands in for everything the sequence drives. Calls that act on the device append a short entry
// to one log, with the alarm kind, route or slot number added where it matters, so a test can
// check both how often a step ran and what it ran after. Queries answer from public fields that a
// test sets beforehand, and the waypoint calls work on a small map, so deletions show up in later
// answers.
class tRecordingStartup : public tStartupPorts {
 public:
  std::vector<std::string> log;
  bool demoFlag = false;
  bool vectorChart = false;
  int32_t language = 0;
  bool aviation = false;
  std::string lastAlarmText;
  // slot -> {flags, routes using it (negative: unknown)}
  std::map<int16_t, std::pair<uint8_t, int32_t>> waypoints;
  std::vector<std::string> createdNames;
  std::vector<tMercatorPos> createdPositions;
  std::vector<float> altitudes;
  // Number of waypoints that can still be created before CreateWaypoint answers -1; the default is
  // far above what the demo route needs.
  int16_t storeRoom = 1000;
  tSoundSettings savedSound;
  int32_t random = 0;

  // Compares whole entries, so counting "append3/1" does not pick up "append3/13".
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
  void Note(const char* entry) { log.emplace_back(entry); }

  void RaiseAlarmWithText(int32_t kind, const tString& text) override {
    log.push_back("alarm" + std::to_string(kind));
    lastAlarmText = text.ToUtf8();
  }
  void ClearAlarm(int32_t kind) override { log.push_back("clear" + std::to_string(kind)); }
  int32_t Language() override { return language; }
  bool AviationModel() override { return aviation; }
  void PlayStartupTone() override { Note("tone"); }
  void CreateUpdateCanvas() override { Note("canvas"); }
  void BacklightOn() override { Note("backlight"); }
  void CloseAllWindows() override { Note("close windows"); }
  void ResetAllSettings() override {
    // Samples the lock at the moment of the call, because by the time SetDemoMode returns the
    // count would no longer tell whether it was held here.
    if (lock) heldAtReset = lock->LockCount();
    Note("reset settings");
  }
  tMutex* lock = nullptr;
  // Stays -1 until a reset runs with lock set, so a test expecting 0 also proves that the reset
  // was reached.
  int32_t heldAtReset = -1;
  void RefreshScreen() override { Note("refresh"); }
  void ReloadSoundSettings() override { Note("sound reload"); }
  void SaveSoundSettings(const tSoundSettings& s) override {
    savedSound = s;
    Note("sound save");
  }
  void ApplyCommSettings() override { Note("comm"); }
  void ForgetRunwayGuidanceAirport() override { Note("runway airport"); }
  void ResetMapPages() override { Note("map pages"); }
  bool LoadDemoModeFlag() override {
    Note("demo check");
    return demoFlag;
  }
  void CommitDemoModeRecord() override { Note("commit 85"); }
  void LoadUsageRecords() override { Note("usage"); }
  void LoadNavigationSettings() override { Note("nav load"); }
  void RestoreNavigationState() override { Note("nav restore"); }
  void StartNavigation() override { Note("nav start"); }
  void ConnectFindRunner() override { Note("finder connect"); }
  void RebuildRouteAirports() override { Note("route airports"); }
  void TrailHousekeeping() override { Note("trails"); }
  void RegisterMediaWatcher() override { Note("media"); }
  void CancelNavigation() override { Note("cancel"); }
  void FollowRoute(int16_t route) override { log.push_back("follow" + std::to_string(route)); }
  void SetDemoCountdown(int32_t ticks) override {
    log.push_back("countdown" + std::to_string(ticks));
  }
  void SimulatorAutoSteer() override { Note("autosteer"); }
  void StartSimulatorAt(const tMercatorPos&) override { Note("simulator"); }
  void SetDemoAlarmAndPageOptions() override { Note("demo options"); }
  void DeleteAllRoutes() override { Note("delete routes"); }
  void DeleteAllWaypoints() override {
    waypoints.clear();
    Note("delete waypoints");
  }
  void DeleteAllTrails() override { Note("delete trails"); }
  int16_t WaypointSlotCount() override { return 20; }
  uint8_t WaypointFlags(int16_t slot) override {
    auto it = waypoints.find(slot);
    // An empty slot reads as flags 0, the same as a permanent waypoint, so a purge walking the 20
    // slots leaves it alone.
    return it == waypoints.end() ? 0 : it->second.first;
  }
  // The map's operator[] adds a {0, 0} entry for a slot that is absent, so asking about an empty
  // slot would change what waypoints.count() reports.
  int32_t CountRoutesWithWaypoint(int16_t slot) override { return waypoints[slot].second; }
  void DeleteWaypoint(int16_t slot) override {
    waypoints.erase(slot);
    log.push_back("delete wpt" + std::to_string(slot));
  }
  bool ChooseVectorChart() override {
    // Logged only when a chart was chosen, so a count of 0 means that the answer was no, not that
    // the question was never asked.
    if (vectorChart) Note("vector chart");
    return vectorChart;
  }
  int16_t CreateRoute(const tString& name) override {
    log.push_back("route " + name.ToUtf8());
    // The fixed route number 3 is what the "append3/..." and "follow3" entries in the tests refer
    // to.
    return 3;
  }
  int16_t CreateWaypoint(const tMercatorPos& position, float altitude, const tString& name,
                         int32_t symbol, uint8_t flags) override {
    // The old value is tested, so with storeRoom 5 the calls that see 5, 4, 3, 2 and 1 succeed and
    // the sixth sees 0 and fails.
    if (storeRoom-- <= 0) return -1;
    EXPECT_EQ(symbol, 10000);
    // Demo waypoints carry flag 1, the value that the reload test treats as temporary.
    EXPECT_EQ(flags, 1);
    createdNames.push_back(name.ToUtf8());
    createdPositions.push_back(position);
    altitudes.push_back(altitude);
    // The slot is the order of creation, counted from 0, so the fourteenth waypoint is slot 13.
    return static_cast<int16_t>(createdNames.size() - 1);
  }
  void AppendRoutePoint(int16_t route, int16_t waypoint) override {
    log.push_back("append" + std::to_string(route) + "/" + std::to_string(waypoint));
  }
  // Gives 7, 14, 21 and so on, which keeps the runs repeatable.
  int32_t Random() override { return random += 7; }
};

class StartupSequenceTest : public ::testing::Test {
 protected:
  StartupSequenceTest() { sequence.SetPorts(&ports); }
  void Ready(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) sequence.OnComponentReady(id);
  }
  // An entry that is absent gives the size of the log. A check that one index is below another
  // therefore proves that the first entry is there, but not the second.
  size_t IndexOf(const std::string& entry) {
    return std::find(ports.log.begin(), ports.log.end(), entry) - ports.log.begin();
  }
  // Declared before sequence, which is constructed with a reference to it; members are destroyed
  // in reverse order, so the lock and the ports outlive the sequence.
  tMutex lock;
  tRecordingStartup ports;
  tStartupSequence sequence{lock};
};

TEST_F(StartupSequenceTest, NavigationStartAndDemoCheckRunOnceAtTheDataStorageNotice) {
  // Three of the needed notices are in, but nothing may start until the data storage notice
  // arrives as the last one.
  Ready({kNavigationId, kGpsId, kDataSearchId});
  EXPECT_EQ(ports.Count("nav start"), 0);
  EXPECT_EQ(ports.Count("demo check"), 0);
  EXPECT_EQ(ports.Count("route airports"), 0);
  Ready({kDataStorageId});
  EXPECT_EQ(ports.Count("nav start"), 1);
  EXPECT_EQ(ports.Count("demo check"), 1);
  EXPECT_EQ(ports.Count("runway airport"), 1);
  // A later notice of a new server for any of them starts nothing again.
  Ready({kGpsId, kNavigationId, kDataSearchId, kDataStorageId, kDatabaseId, kDatabaseId});
  EXPECT_EQ(ports.Count("demo check"), 1);
  // The two database notices above raise the disclaimer once between them.
  EXPECT_EQ(ports.Count("alarm38"), 1);
  EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(StartupSequenceTest, EveryOrderOfNoticesRunsEachStepOnceAfterTheStore) {
  std::vector<int32_t> ids = {kAudioId, kDataSearchId, kDataStorageId, kGpsId,
                              kNavigationId, kSerialServerId, kEventGeneratorId};
  // next_permutation walks upward and returns false after the highest order, so only a sorted
  // start visits all of them: 7 different ids give 7! = 5040 orders.
  std::sort(ids.begin(), ids.end());
  int orders = 0;
  do {
    // A sequence remembers which notices it has seen, so each order needs a fresh one with its own
    // lock and log.
    tMutex orderLock;
    tRecordingStartup rec;
    tStartupSequence s(orderLock);
    s.SetPorts(&rec);
    for (int32_t id : ids) s.OnComponentReady(id);
    // The store's own notice reloads once; the self notice loads once more.
    EXPECT_EQ(rec.Count("tone"), 1);
    EXPECT_EQ(rec.Count("nav load"), 3);
    EXPECT_EQ(rec.Count("comm"), 2);
    EXPECT_EQ(rec.Count("nav start"), 1);
    EXPECT_EQ(rec.Count("route airports"), 2);
    EXPECT_EQ(rec.Count("demo check"), 1);
    // The "usage" entry marks the point where the store's own steps ran; the tone has to come
    // later even when the audio notice came first.
    const auto store = std::find(rec.log.begin(), rec.log.end(), "usage");
    EXPECT_LT(store - rec.log.begin(),
              std::find(rec.log.begin(), rec.log.end(), "tone") - rec.log.begin());
    EXPECT_EQ(orderLock.LockCount(), 0);
    ++orders;
  } while (std::next_permutation(ids.begin(), ids.end()));
  EXPECT_EQ(orders, 5040);
}

TEST_F(StartupSequenceTest, DisclaimerComesWithTheDatabaseBeforeTheStore) {
  Ready({kDatabaseId});
  // The exact comparison shows that the database notice alone raises the alarm and sets off none
  // of the steps that wait for the store.
  ASSERT_EQ(ports.log, std::vector<std::string>{"alarm38"});
  // rfind with position 0 can match only at the very start, so this tests how the text begins.
  EXPECT_EQ(ports.lastAlarmText.rfind("Do not rely on this product", 0), 0u);
  EXPECT_EQ(ports.lastAlarmText.find("Airport"), std::string::npos);
  ports.aviation = true;
  ports.language = 7;
  tMutex otherLock;
  // The first sequence has already shown its disclaimer and would not raise it again, so the other
  // language and model need a new one.
  tStartupSequence other(otherLock);
  other.SetPorts(&ports);
  other.OnComponentReady(kDatabaseId);
  EXPECT_EQ(ports.lastAlarmText.rfind("Не полагайтесь", 0), 0u);
  EXPECT_NE(ports.lastAlarmText.find("несёт"), std::string::npos);
  // A language number without a text of its own, such as 99, falls back to the text of language 0.
  EXPECT_EQ(DisclaimerText(99, true).ToUtf8(), DisclaimerText(0, true).ToUtf8());
  EXPECT_NE(DisclaimerText(0, true).ToUtf8().find("Airport and runway guidance data"),
            std::string::npos);
}

TEST_F(StartupSequenceTest, UnwatchedNoticesAndGraphicsCanvas) {
  Ready({kPlotterId, 77});
  EXPECT_TRUE(ports.log.empty());
  Ready({kGraphicsId});
  EXPECT_EQ(ports.log, std::vector<std::string>{"canvas"});
}

// The storage server answers the watcher's registration with the cards
// already present, whose prompt goes to the compositor: the registration
// waits for both, in either order, and comes once.
TEST_F(StartupSequenceTest, MediaWatcherRegistersOnceStorageAndCompositorAreBothUp) {
  const std::vector<int32_t> orders[] = {{kFlashId, kGroupManagerId}, {kGroupManagerId, kFlashId}};
  for (const std::vector<int32_t>& order : orders) {
    tMutex orderLock;
    tRecordingStartup rec;
    tStartupSequence s(orderLock);
    s.SetPorts(&rec);
    s.OnComponentReady(order[0]);
    EXPECT_EQ(rec.Count("media"), 0) << order[0];
    s.OnComponentReady(order[1]);
    EXPECT_EQ(rec.Count("media"), 1) << order[0];
    // Both notices again, as after a server restart, must not register the watcher a second time.
    for (int32_t id : order) s.OnComponentReady(id);
    EXPECT_EQ(rec.Count("media"), 1) << order[0];
  }
}

TEST_F(StartupSequenceTest, ReloadKeepsTemporaryWaypointsARouteUsesOrThatCannotBeChecked) {
  // Slots 2 and 11 are temporary and in no route, so they go; flags 1 and 4 both count as
  // temporary. The count of -1 in slot 9 means unknown, and the waypoint is then kept rather than
  // risk breaking a route.
  ports.waypoints = {{2, {1, 0}}, {5, {1, 2}}, {7, {0, 0}}, {9, {1, -1}}, {11, {4, 0}}};
  sequence.ReloadSettings();
  EXPECT_EQ(ports.waypoints.count(2), 0u);
  EXPECT_EQ(ports.waypoints.count(11), 0u);
  EXPECT_EQ(ports.waypoints.count(5), 1u);  // in a route
  EXPECT_EQ(ports.waypoints.count(7), 1u);  // not temporary
  EXPECT_EQ(ports.waypoints.count(9), 1u);  // route count unknown
  // From the last slot to the first.
  EXPECT_LT(IndexOf("delete wpt11"), IndexOf("delete wpt2"));
  EXPECT_LT(IndexOf("delete wpt2"), IndexOf("trails"));
  // The route airports are rebuilt as the last step, when the purge is already done.
  EXPECT_EQ(ports.log.back(), "route airports");
}

TEST_F(StartupSequenceTest, DemoOnThenOffWipesAndTheNextStartBuildsNoRoute) {
  sequence.SetDemoMode(true);
  EXPECT_TRUE(sequence.DemoMode());
  // Switching on only commits the record; the demo route is not built until a start finds the flag
  // set.
  EXPECT_EQ(ports.log, std::vector<std::string>{"commit 85"});
  ports.log.clear();
  ports.waypoints = {{1, {1, 0}}};
  // savedSound starts out equal to tSoundSettings{}, so without this change the comparison below
  // would hold even if nothing had been saved.
  ports.savedSound.volume = 3;
  ports.lock = &lock;
  sequence.SetDemoMode(false);
  // The reset comes back into ReloadSettings from another task.
  EXPECT_EQ(ports.heldAtReset, 0);
  EXPECT_FALSE(sequence.DemoMode());
  EXPECT_EQ(ports.savedSound, tSoundSettings{});
  EXPECT_EQ(ports.Count("reset settings"), 1);
  EXPECT_EQ(ports.Count("delete routes"), 1);
  EXPECT_EQ(ports.Count("delete waypoints"), 1);
  EXPECT_TRUE(ports.waypoints.empty());
  // Off again: nothing more is wiped.
  ports.log.clear();
  sequence.SetDemoMode(false);
  EXPECT_EQ(ports.log, std::vector<std::string>{"commit 85"});
  ports.demoFlag = false;
  Ready({kGpsId, kNavigationId, kDataSearchId, kDataStorageId});
  EXPECT_EQ(ports.Count("route Demo Route"), 0);
}

TEST_F(StartupSequenceTest, DemoStartBuildsTheRouteWithoutAVectorChart) {
  ports.demoFlag = true;
  // The storage notice is last, so the demo check, and with it the whole route, runs inside that
  // one call.
  Ready({kGraphicsId, kGpsId, kNavigationId, kDataSearchId, kDataStorageId});
  EXPECT_TRUE(sequence.DemoMode());
  EXPECT_EQ(ports.Count("vector chart"), 0);
  EXPECT_EQ(ports.Count("route Demo Route"), 1);
  // An assertion that stops the test, since front() and back() on an empty vector are undefined.
  ASSERT_EQ(ports.createdNames.size(), 14u);
  EXPECT_EQ(ports.createdNames.front(), "(0)");
  EXPECT_EQ(ports.createdNames.back(), "(13)");
  for (float a : ports.altitudes) {
    EXPECT_GE(a, 650.0f);
    EXPECT_LE(a, 665.0f);
  }
  EXPECT_EQ(ports.Count("append3/13"), 1);
  EXPECT_EQ(ports.savedSound.volume, 128);
  // No database notice was sent here, yet the disclaimer's alarm is cleared all the same before
  // the route is built.
  EXPECT_LT(IndexOf("clear38"), IndexOf("route Demo Route"));
  EXPECT_LT(IndexOf("delete trails"), IndexOf("route Demo Route"));
  // The route has to be followed before the simulator is told to steer along it.
  EXPECT_LT(IndexOf("follow3"), IndexOf("autosteer"));
  EXPECT_EQ(ports.Count("backlight"), 1);
  EXPECT_EQ(ports.Count("countdown40"), 1);
  EXPECT_EQ(lock.LockCount(), 0);
}

TEST_F(StartupSequenceTest, FullStoreGivesAShorterDemoRoute) {
  // The sixth creation fails; the route keeps waypoints 0 to 4 and is still followed.
  ports.storeRoom = 5;
  sequence.BuildDemoRoute();
  EXPECT_EQ(ports.createdNames.size(), 5u);
  EXPECT_EQ(ports.Count("append3/4"), 1);
  EXPECT_EQ(ports.Count("follow3"), 1);
}

TEST(StartupDemoRoute, FitsItsBoxWithStepsOfTheGivenLengths) {
  int32_t minN = kDemoRoute[0].northing, maxN = minN;
  int32_t minE = kDemoRoute[0].easting, maxE = minE;
  for (int i = 0; i < kDemoRoutePointCount; ++i) {
    minN = std::min(minN, kDemoRoute[i].northing);
    maxN = std::max(maxN, kDemoRoute[i].northing);
    minE = std::min(minE, kDemoRoute[i].easting);
    maxE = std::max(maxE, kDemoRoute[i].easting);
    // The first point has no predecessor to measure a step from, but it still counts towards the
    // box.
    if (i == 0) continue;
    const double step = std::hypot(kDemoRoute[i].northing - kDemoRoute[i - 1].northing,
                                   kDemoRoute[i].easting - kDemoRoute[i - 1].easting);
    EXPECT_GE(step, 16.0) << i;
    EXPECT_LE(step, 2765.0) << i;
  }
  EXPECT_LE(maxE - minE, 5100);
  EXPECT_LE(maxN - minN, 2400);
}

TEST(StartupDispatch, TheTaskRoutesReadyNoticesAndTheDemoSwitch) {
  tEventGenerator events;
  tRecordingStartup rec;
  events.SetStartupPorts(&rec);
  tMessageRef ready(new tComponentNotice(kDatabaseId, tMailAddress{3, 1}, {}));
  tMessageRef registration(new tRegistrationNotice(kGraphicsId, tMailAddress{3, 1}, {}));
  events.Dispatch(*ready);
  // A registration notice is not a ready notice: had it been taken for one, the graphics id would
  // have added "canvas" to the log.
  events.Dispatch(*registration);
  EXPECT_EQ(rec.log, std::vector<std::string>{"alarm38"});
  tMessageRef on(new tEventMessage(kSetDemoModeCode, 1));
  events.Dispatch(*on);
  EXPECT_TRUE(events.DemoMode());
  tMessageRef off(new tEventMessage(kSetDemoModeCode, 0));
  events.Dispatch(*off);
  EXPECT_FALSE(events.DemoMode());
  EXPECT_EQ(rec.Count("delete routes"), 1);
  // rec is declared after events and so is destroyed first; detaching it keeps events from holding
  // a dangling pointer.
  events.SetStartupPorts(nullptr);
}

}  // namespace startup_sequence_test
}  // namespace navigation
