// The navigation results driven by navigation results and second ticks, over
// the real store, with recording alarms, windows and services.
#include "navigation/navigation_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav_fixture.h"
#include "navigation/event_generator_client.h"
#include "positioning/gps_client.h"
#include "positioning/gps_settings.h"
#include "kernel/settings_store.h"
#include "positioning/comm_settings.h"

namespace navigation {
namespace {

// Stands in for the surroundings of the results. Alarm and window calls land in one log, so a test
// can compare their order across both kinds; the public fields answer the queries and can be
// changed in mid-test.
class tRecordingPorts final : public tNavigationResultsPorts {
 public:
  // A raised alarm is logged as its number after a plus and a cleared one after a minus, so "+17"
  // followed by "-17" reads as given, then cleared.
  void RaiseAlarm(int32_t kind) override { log.push_back("+" + std::to_string(kind)); }
  void ClearAlarm(int32_t kind) override { log.push_back("-" + std::to_string(kind)); }
  bool AlarmsOn() override { return alarmsOn; }
  void OpenWindow(int32_t id) override { log.push_back("open " + std::to_string(id)); }
  void CloseWindow(int32_t id) override { log.push_back("close " + std::to_string(id)); }
  bool GpsTimeSet() override { return timeSet; }
  bool GpsUseIndoors() override { return indoors; }
  tDataSourceKey GpsFixState() override { return fixState; }
  void SetGpsFixState(tDataSourceKey key) override { fixState = key; }
  // The address, the position and the last number are dropped; the log tells a first connection
  // from a repeated one and nothing more.
  void ConnectGps(tMailAddress, bool reconnect, const tGeoPos&, double) override {
    log.push_back(reconnect ? "reconnect" : "connect");
  }
  // Counted apart from the log, so that expected logs need not mention it.
  void InvalidateFix() override { ++invalidated; }
  void SetFinalDistance(double nm) override { finalDistances.push_back(nm); }
  int32_t PageMode() override { return pageMode; }
  int32_t TestMode() override { return testMode; }
  uint32_t TickCount() override { return 0; }

  std::vector<std::string> log;
  std::vector<double> finalDistances;
  int invalidated = 0;
  // With timeSet true the time prompt stays shut, which keeps window 2013 out of the logs of tests
  // that are not about it.
  bool alarmsOn = true, timeSet = true, indoors = false;
  int32_t pageMode = 0, testMode = 0;
  tDataSourceKey fixState;
};

// Binds the results owned by the global event generator to recording ports and to the settings
// store. Tests then feed them through Send and Ticks, and read the effects from Log, from the
// ports or from the results themselves.
class NavigationResultsTest : public NavigationFixture {
 protected:
  NavigationResultsTest() {
    Results().SetPorts(&ports_);
    // The services below read their records through the kernel's seam.
    SetSettingsStore(&userdata::gUserData->settingsSeam);
    // Registered as owner of the navigation group, the results learn of settings saved while they
    // run. Tests rely on this when they save a running timer or a switched-off anchor alarm and go
    // on without loading again.
    userdata::tSettingsGroupOwners owners;
    owners.navigation = &Results();
    userdata::SetSettingsGroupOwners(owners);
    // Starting at noon keeps the few hundred ticks of a test within one day.
    utc_ = DaysFromDate(2024, 3, 23) * kSecondsPerDay + 12 * 3600;
  }
  // The owners and the store pointer are globals. They are cleared here because this body runs
  // before the members and the base class are destroyed, so neither global outlasts what it points
  // to.
  ~NavigationResultsTest() override {
    userdata::SetSettingsGroupOwners({});
    SetSettingsStore(nullptr);
  }

  static tNavigationResults& Results() { return gEventGenerator->Results(); }

  // A 3D fix here, not navigating.
  static tNavigationResult Fix() {
    tNavigationResult p;
    p.present = p.positionValid = p.altitudeValid = 1;
    p.position = Here();
    p.altitude = 100;
    p.epe = 20;
    return p;
  }
  // A result is present but carries no position: the receiver is heard, which is enough to restart
  // the receiver watchdog, though it gives no fix.
  static tNavigationResult NoFix() {
    tNavigationResult p;
    p.present = 1;
    return p;
  }
  // As the tests below expect, kind 2 is announced as 13 when gained and 12 when lost, kind 1 as
  // 30 and 29.
  static tNavigationResult Differential(int32_t kind) {
    tNavigationResult p = Fix();
    p.differential = 1;
    p.differentialKind = kind;
    return p;
  }
  // The result for the leg the route follower navigates.
  void Send(tNavigationResult p) {
    // The leg is read from the follower at the moment of sending, so after a route has advanced
    // the next result belongs to the new leg. The result is taken by value, so marking it as
    // navigating leaves the caller's copy alone.
    tRouteNavigation& route = Follower();
    if (route.Navigating()) p.navigating = 1;
    Results().OnNavigationData(p, route.From(), route.To());
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the tick is sent, so utc_ afterwards equals the last time
      // delivered. Universal and local time are the same value here, which is why the tests expect
      // equal arrival times for both.
      ++utc_;
      Results().OnSecondTick(tDateTime(utc_), tDateTime(utc_));
    }
  }
  // The first position, before a test's own work.
  void Acquire() {
    Send(Fix());
    Log();
  }
  // The log since the last call.
  std::vector<std::string> Log() {
    // Swapping with an empty vector returns the entries and clears the log in one step; a bare
    // call to Log() therefore discards what the setup caused.
    std::vector<std::string> out;
    out.swap(ports_.log);
    return out;
  }
  using tLog = std::vector<std::string>;

  void SaveAlarms(bool anchorOn, double anchor, double offCourse) {
    userdata::tNavAlarmSettings a;
    a.anchorOn = anchorOn;
    a.anchorDistance = anchor;
    a.offCourseDistance = offCourse;
    userdata::SaveNavAlarmSettings(a);
  }

  tRecordingPorts ports_;
  int32_t utc_ = 0;
};

// A fix loads the default watchdog of 5 seconds and a result without position does not reload it.
// Four ticks leave 1 and the old position still stands; the fifth reaches 0, gives alarm 10 and
// invalidates the fix once.
TEST_F(NavigationResultsTest, OneFixWithoutPositionIsBridgedUntilTheWatchdogRunsOut) {
  Ticks(1);
  Send(Fix());
  EXPECT_EQ(Log(), tLog{"+11"});
  // Calls made before or during the first fix do not matter here; the count starts again from the
  // bridged gap.
  ports_.invalidated = 0;
  Send(NoFix());
  EXPECT_TRUE(Results().CurrentData().positionValid);
  Ticks(4);
  EXPECT_EQ(Log(), tLog{});
  EXPECT_EQ(ports_.invalidated, 0);
  Ticks(1);
  EXPECT_EQ(Log(), tLog{"+10"});
  EXPECT_EQ(ports_.invalidated, 1);
  EXPECT_FALSE(Results().CurrentData().positionValid);
  // Nothing more to lose; a new fix is acquired again.
  Ticks(2);
  Send(NoFix());
  EXPECT_EQ(Log(), tLog{});
  Send(Fix());
  EXPECT_EQ(Log(), tLog{"+11"});
}

// Every result reaches the trail recorder with its moved flag, and so does
// the loss of the fix: a straight run not yet recorded is closed at its last
// position as soon as the watchdog runs out, not only at the next fix.
TEST_F(NavigationResultsTest, ResultsAndTheLostFixReachTheTrailRecorder) {
  userdata::tDataStorageClient store;
  int16_t slot = -1;
  ASSERT_EQ(store.AddTrail(slot), 0);
  store.SetTrailMaxPoints(slot, 100);
  store.CommitTrail(slot);
  gEventGenerator->Trails().SetActiveTrail(slot);
  // Reads the trail afresh from the store at each call, so the checks see what was really
  // recorded. An empty trail gives an empty list without asking for points.
  auto points = [&] {
    int16_t count = 0;
    tPointList list;
    store.GetTrailPointCount(slot, count);
    if (count > 0) store.GetTrailPoints(slot, 0, count, list);
    return list;
  };

  tNavigationResult p = Fix();
  Send(p);
  ASSERT_EQ(points().Count(), 1);
  EXPECT_FALSE(points().IsConnected(0));
  p.position.latitude += 0.0001;  // about 0.34 nm straight on: no turning point
  Send(p);
  EXPECT_EQ(points().Count(), 1);

  // The limit of 20 ticks makes a watchdog that never runs out fail the assertion below instead of
  // looping for ever.
  for (int i = 0; i < 20 && ports_.invalidated == 0; ++i) Ticks(1);
  ASSERT_EQ(ports_.invalidated, 1);
  const tPointList after = points();
  ASSERT_EQ(after.Count(), 2);
  EXPECT_TRUE(after.IsConnected(1));
  // Trail points are held in Mercator units, so the position is converted before the comparison.
  EXPECT_EQ(after.At(1), GeoToMercator(p.position));
}

TEST_F(NavigationResultsTest, TheFixWatchdogFollowsThePowerMode) {
  struct tCase {
    int32_t mode, periodMs;
    int16_t watchdog;
  };
  // The expected values for mode 2 fit 4 plus 3 for each whole second of the period: 5000 ms gives
  // 15 + 4 = 19, and 999 ms counts as no whole second, giving 4. Modes 0 and 1 are expected at 5
  // and 10.
  for (const tCase& c : {tCase{0, 1000, 5}, tCase{2, 5000, 19}, tCase{2, 999, 4}, tCase{1, 1000, 10}}) {
    tGpsPowerSettings power;
    power.mode = c.mode;
    power.updatePeriodMs = c.periodMs;
    Results().SetGpsPowerSettings(power);
    // The watchdog is read after a fix, since it is the fix that reloads it with the value for the
    // settings now in force.
    Send(Fix());
    EXPECT_EQ(Results().FixWatchdog(), c.watchdog) << c.mode << " " << c.periodMs;
  }
}

TEST_F(NavigationResultsTest, SavedPowerSettingsReachTheResultsThroughTheClient) {
  // The path under test runs from the save to the listener, on to the client and from there to the
  // results. A period of 10000 ms in mode 2 must then show up as 3 * 10 + 4 = 34.
  SetGpsPowerListener([](const tGpsPowerSettings& s) { tEventGeneratorClient().SetGpsPowerSettings(s); });
  tGpsPowerSettings power;
  power.mode = 2;
  power.updatePeriodMs = 10000;
  tGpsClient gps;
  SaveGpsPowerSettings(gps, power);
  // The listener is global and must not stay set for later tests; the settings were already handed
  // on during the save.
  SetGpsPowerListener(nullptr);
  Send(Fix());
  EXPECT_EQ(Results().FixWatchdog(), 34);
}

TEST_F(NavigationResultsTest, RequireDifferentialTurnsAnUncorrectedFixIntoNoPosition) {
  userdata::SaveRequireDgps(true);
  Send(Fix());
  EXPECT_FALSE(Results().CurrentData().positionValid);
  EXPECT_EQ(Log(), tLog{});
  // The corrected fix is the first position the results accept, so it is announced with its
  // correction, 13, and not with the plain 11.
  Send(Differential(2));
  EXPECT_TRUE(Results().CurrentData().positionValid);
  EXPECT_EQ(Log(), tLog{"+13"});
}

// Uncorrected fixes are counted from the last corrected one. The first nine keep the correction
// and the tenth loses it. A correction regained after nine is not announced again, because its
// loss never was.
TEST_F(NavigationResultsTest, DifferentialLossIsAnnouncedOnTheTenthUncorrectedFix) {
  struct tCase {
    const char* name;
    int32_t kind;
    bool showWaas;
    int uncorrected;     // fixes without correction after the gain
    bool regainAtEnd;
    tLog gain, loss;
  };
  const tCase cases[] = {
      {"DGPS lost on the tenth", 2, false, 10, false, {"+13"}, {"+12"}},
      {"nine are not enough", 2, false, 9, false, {"+13"}, {}},
      {"regained before the tenth", 2, false, 9, true, {"+13"}, {}},
      {"WAAS with its alarms shown", 1, true, 10, false, {"+30"}, {"+29"}},
      {"WAAS without its alarms", 1, false, 10, false, {}, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    userdata::SaveShowWaasAlarm(c.showWaas);
    // A plain fix comes first so that the correction arrives as a change to a position already
    // held; its own alarm 11 is thrown away by the next line.
    Send(Fix());
    Log();
    Send(Differential(c.kind));
    EXPECT_EQ(Log(), c.gain);
    for (int i = 0; i < c.uncorrected; ++i) {
      Send(Fix());
      // Until the loss is announced, the fix keeps its correction.
      if (i < 9) {
        EXPECT_TRUE(Results().CurrentData().differential) << i;
      }
    }
    if (c.regainAtEnd) Send(Differential(c.kind));
    EXPECT_EQ(Log(), c.loss);
    // The next position starts from nothing.
    Ticks(6);
    Log();
  }
}

TEST_F(NavigationResultsTest, TheFirstPositionAnnouncesItsCorrection) {
  struct tCase {
    tNavigationResult fix;
    tLog log;
  };
  // Even with the WAAS alarms hidden, a first position of kind 1 gives alarm 30, whereas the same
  // correction gained later, in the last row of the test before, stays silent.
  userdata::SaveShowWaasAlarm(false);
  for (const tCase& c : {tCase{Differential(1), {"+30"}}, tCase{Differential(2), {"+13"}},
                         tCase{Fix(), {"+11"}}}) {
    Send(c.fix);
    EXPECT_EQ(Log(), c.log);
    Ticks(6);
    Log();
  }
  // A correction the first position came with is lost like any other.
  Send(Differential(2));
  Log();
  for (int i = 0; i < 10; ++i) Send(Fix());
  EXPECT_EQ(Log(), tLog{"+12"});
}

// The first fix comes before any tick and opens nothing. After one tick the date is known and the
// second fix opens the prompt; the third must not open it again.
TEST_F(NavigationResultsTest, TheTimePromptOpensOnceWhenTheClockWasNeverSet) {
  ports_.timeSet = false;
  Send(Fix());  // the year of the clock is not known yet
  Ticks(1);
  Send(Fix());
  Send(Fix());
  EXPECT_EQ(Log(), (tLog{"+11", "open 2013"}));
}

TEST_F(NavigationResultsTest, TheAnchorAlarmIsGivenAtTheRadiusAndClearedAtNinetyPercent) {
  Acquire();
  Nav().DropAnchor();
  SaveAlarms(true, 0.2, 2.0);
  Log();
  // With a radius of 0.2 the clearing limit is 0.18. 0.1 is quiet, 0.2 raises because the radius
  // itself counts, 0.25 and 0.19 change nothing, 0.18 clears, and the last 0.19 is below the
  // radius and stays quiet.
  for (double d : {0.1, 0.2, 0.25, 0.19, 0.18, 0.19}) {
    tNavigationResult p = Fix();
    p.distance = d;
    p.crossTrack = 5;  // off-course is not watched at anchor
    Send(p);
  }
  EXPECT_EQ(Log(), (tLog{"+17", "-17"}));
  // Switching the anchor alarm off stops navigating.
  SaveAlarms(false, 0.2, 2.0);
  EXPECT_FALSE(Follower().Navigating());
}

TEST_F(NavigationResultsTest, OffCourseIsGivenAtTheLimitAndClearedAtNinetyPercent) {
  Acquire();
  Nav().GoToWaypoint(Waypoint("A", 1, 1));
  SaveAlarms(false, 0.2, 2.0);
  Log();
  // The limit of 2.0 applies to the size of the cross-track, whatever its sign. -2.0 raises, 2.5
  // and 1.9 hold the alarm, -1.8 clears it at ninety percent, 1.9 is quiet and 2.0 raises it
  // again, so the alarm is still up at the end.
  for (double xte : {1.0, -2.0, 2.5, 1.9, -1.8, 1.9, 2.0}) {
    tNavigationResult p = Fix();
    // Far from the destination and not past it, so neither arrival nor passing adds to the log.
    p.distance = 50;
    p.alongTrack = 50;
    p.crossTrack = xte;
    Send(p);
  }
  EXPECT_EQ(Log(), (tLog{"+15", "-15", "+15"}));
  EXPECT_TRUE(Nav().AlarmGiven().offCourseRaised);
}

TEST_F(NavigationResultsTest, AResultOfAnotherLegGivesNoAlarm) {
  Acquire();
  Nav().GoToWaypoint(Waypoint("A", 1, 1));
  Log();
  tNavigationResult p = Fix();
  p.crossTrack = 3;
  p.distance = 50;
  // Bypasses Send to hand over a leg that is not the one followed. Such a result must cause no
  // alarm and must not report a final distance either.
  Results().OnNavigationData(p, Here(), Here());
  EXPECT_EQ(Log(), tLog{});
  EXPECT_TRUE(ports_.finalDistances.empty());
}

TEST_F(NavigationResultsTest, PassingWithoutArrivalGivesDestinationPassedAndAdvances) {
  Acquire();
  const int16_t route = Route("R", {Waypoint("A", 0, 1), Waypoint("B", 0, 2), Waypoint("C", 0, 3)});
  Nav().FollowRoute(route, 1, 0, 0, 0);
  ASSERT_EQ(Destination(), "B");
  Log();
  tNavigationResult p = Fix();
  p.distance = 1.0;
  // A negative along-track distance means the destination lies behind, while a distance of 1.0 is
  // too far off to count as arrival; this leaves passing as the one reason to advance.
  p.alongTrack = -0.1;
  Send(p);
  EXPECT_EQ(Log(), tLog{"+16"});
  EXPECT_EQ(Destination(), "C");
  // The route has moved on to the next leg, so the flag of the alarm just given must not carry
  // over to it.
  EXPECT_FALSE(Nav().AlarmGiven().fourthRaised);
}

// Differs from the test before by the last argument of FollowRoute, now 1. The first -0.1 is
// ignored, 0.0 is already enough to end the hold, and the second -0.1 counts as passing.
TEST_F(NavigationResultsTest, IgnorePassedHoldsUntilTheDistanceToGoIsNonNegative) {
  Acquire();
  const int16_t route = Route("R", {Waypoint("A", 0, 1), Waypoint("B", 0, 2), Waypoint("C", 0, 3)});
  Nav().FollowRoute(route, 1, 0, 0, 1);
  Log();
  tNavigationResult p = Fix();
  p.distance = 1.0;
  p.alongTrack = -0.1;
  Send(p);
  EXPECT_EQ(Log(), tLog{});
  EXPECT_EQ(Destination(), "B");
  p.alongTrack = 0.0;
  Send(p);
  p.alongTrack = -0.1;
  Send(p);
  EXPECT_EQ(Log(), tLog{"+16"});
  EXPECT_EQ(Destination(), "C");
}

TEST_F(NavigationResultsTest, ArrivalGivesTheAlarmAndAdvancesTheRoute) {
  Acquire();
  const int16_t route = Route("R", {Waypoint("A", 0, 1), Waypoint("B", 0, 2), Waypoint("C", 0, 3)});
  Nav().FollowRoute(route, 1, 0, 0, 0);
  Log();
  tNavigationResult p = Fix();
  // Close enough for arrival, so alarm 14 is given in place of 16 and the route goes on to C with
  // the arrival flag lowered again.
  p.distance = 0.05;
  Send(p);
  EXPECT_EQ(Log(), tLog{"+14"});
  EXPECT_EQ(Destination(), "C");
  EXPECT_FALSE(Nav().AlarmGiven().arrivalRaised);
}

TEST_F(NavigationResultsTest, EteIsCappedWhileTheEtaAddsTheTimeEnRoute) {
  Nav().GoToWaypoint(Waypoint("A", 1, 1));
  // Arrival times are added to the clock, which is known after a tick. No further tick follows, so
  // every row is measured from the same moment.
  Ticks(1);
  const int32_t now = utc_;
  struct tCase {
    const char* name;
    int32_t enRoute;
    int32_t ete, eta;
  };
  // The cap is 360000 seconds, or 100 hours. A known 400000 is shown as 360000 but still added in
  // full to the arrival time; an unknown time uses the cap for both.
  const tCase cases[] = {
      {"short", 600, 600, now + 600},
      {"beyond the cap", 400000, 360000, now + 400000},
      {"unknown", kUnknownTimeEnRoute, 360000, now + 360000},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tNavigationResult p = Fix();
    p.distance = 10;
    p.alongTrack = 10;
    p.timeEnRoute = c.enRoute;
    p.velocityMadeGood = 0;
    Send(p);
    const tArrivalTimes t = Results().ArrivalTimes();
    EXPECT_EQ(t.legEte.ToSeconds(), c.ete);
    EXPECT_EQ(t.legEtaUtc.ToSeconds(), c.eta);
    EXPECT_EQ(t.legEtaLocal.ToSeconds(), c.eta);
    // No speed is made good in these rows, so the final time falls back to the cap even where the
    // leg's own time is known.
    EXPECT_EQ(t.finalEte.ToSeconds(), 360000);
  }
  // The final leg's time from the distance and the speed made good.
  tNavigationResult p = Fix();
  p.distance = 10;
  p.alongTrack = 10;
  p.velocityMadeGood = 5;
  Send(p);
  // 10 nm at 5 knots is 2 hours, or 7200 seconds.
  EXPECT_EQ(Results().ArrivalTimes().finalEte.ToSeconds(), 7200);
  EXPECT_EQ(Results().ArrivalTimes().finalEtaUtc.ToSeconds(), now + 7200);
  // Four results with the same distance have been sent by now, yet one call is expected.
  EXPECT_EQ(ports_.finalDistances, std::vector<double>{10.0});
  // A speed so small that the time leaves every range.
  p.velocityMadeGood = 1e-300;
  Send(p);
  EXPECT_EQ(Results().ArrivalTimes().finalEte.ToSeconds(), 360000);
  EXPECT_EQ(Results().ArrivalTimes().finalEtaUtc.ToSeconds(), now + 360000);
}

// An unknown time counts as 360000 seconds, and so does a negative one. 2147000000 + 2000000 would
// be 2149000000, past the largest 32-bit value, and stops at 2147483647.
TEST_F(NavigationResultsTest, ArrivalSecondsSaturateAtTheThirtyTwoBitRange) {
  EXPECT_EQ(ArrivalSeconds(100, 50), 150);
  EXPECT_EQ(ArrivalSeconds(100, kUnknownTimeEnRoute), 360100);
  EXPECT_EQ(ArrivalSeconds(2147000000, 2000000), 2147483647);
  EXPECT_EQ(ArrivalSeconds(100, -5), 360100);
}

TEST_F(NavigationResultsTest, AStoredOffCourseLimitOutsideItsRangeStartsAsOne) {
  // The upper limit belongs to the range: 20.0 is kept, while 25.0 and 0.0005 are replaced by 1.0.
  for (double stored : {25.0, 0.0005, 20.0}) {
    SaveAlarms(false, 0.2, stored);
    Results().LoadAllSettings();
    EXPECT_EQ(Nav().AlarmSettings().offCourseDistance, stored == 20.0 ? 20.0 : 1.0) << stored;
    userdata::tNavAlarmSettings reread;
    userdata::LoadNavAlarmSettings(reread);
    // Reading the record again shows that the replacement was written back and not just used in
    // memory.
    EXPECT_EQ(reread.offCourseDistance, Nav().AlarmSettings().offCourseDistance);
  }
}

// The window needs both watchdogs to run out. The receiver's is at 0 well before tick 119, but the
// satellites' lasts until tick 120. Once open, the window is not opened again by 200 more ticks,
// and the next result closes it once and sets the receiver watchdog to 10.
TEST_F(NavigationResultsTest, ReceiverAndSatelliteWatchdogsOpenAndCloseTheNoReceiverWindow) {
  Ticks(119);
  EXPECT_EQ(Log(), tLog{});
  EXPECT_EQ(Results().ReceiverWatchdog(), 0);
  Ticks(1);
  EXPECT_EQ(Log(), tLog{"open 2058"});
  Ticks(200);
  EXPECT_EQ(Log(), tLog{});
  Send(NoFix());
  EXPECT_EQ(Log(), tLog{"close 2058"});
  EXPECT_EQ(Results().ReceiverWatchdog(), 10);
  Send(NoFix());
  EXPECT_EQ(Log(), tLog{});
}

TEST_F(NavigationResultsTest, NmeaGpsInputOrSatellitesKeepTheWindowShut) {
  tCommSettings comm;
  // With this input on, the receiver watchdog is still above 0 after 150 ticks without a result,
  // so the window stays shut although the satellite watchdog has had time to run out.
  comm.secondNmeaGpsInput = 1;
  SaveCommSettings(comm);
  Ticks(150);
  EXPECT_EQ(Log(), tLog{});
  EXPECT_GT(Results().ReceiverWatchdog(), 0);
  // With the receiver heard, a satellite with a signal restarts its watchdog.
  tSatelliteReport sky;
  sky.channels[3].snr = 30;
  Results().OnSatelliteReport(sky);
  EXPECT_EQ(Results().SatelliteWatchdog(), 120);
}

TEST_F(NavigationResultsTest, TimersAlarmClockAndTripCount) {
  userdata::tTimerSettings down{false, true, 3};
  userdata::SaveDownTimerSettings(down);
  userdata::tTimerSettings up{false, true, 2};
  userdata::SaveUpTimerSettings(up);
  Results().LoadAllSettings();
  down.running = up.running = true;
  userdata::SaveDownTimerSettings(down);
  userdata::SaveUpTimerSettings(up);
  // Taken before the ticks, so the alarm clock is due on the fourth of the five.
  const tDateTime at(utc_ + 4);
  userdata::SaveAlarmClockSettings({true, at.seconds, at.minutes, at.hours});
  Ticks(5);
  // The up timer reaches 2 on the second tick (24), the down timer reaches 0 on the third (23) and
  // the alarm clock matches on the fourth (25). The up timer keeps counting past its alarm, to 5.
  EXPECT_EQ(Log(), (tLog{"+24", "+23", "+25"}));
  EXPECT_EQ(Results().DownTimer().seconds, 0);
  EXPECT_EQ(Results().UpTimer().seconds, 5);

  // Trip: moving fixes above the threshold count, and so do their seconds.
  tNavigationResult p = Fix();
  p.speed = 10;
  Send(p);
  p.position.latitude += 0.001;
  p.speed = 20;
  Send(p);
  p.speed = 1;  // below the threshold
  Send(p);
  Ticks(1);
  const userdata::tTripData trip = Results().TripData();
  // The speeds 10 and 20 count, giving a mean of 15 and a maximum of 20; the fix at speed 1 is
  // left out of both.
  EXPECT_EQ(trip.speedSamples, 2);
  EXPECT_DOUBLE_EQ(trip.averageSpeed, 15);
  EXPECT_DOUBLE_EQ(trip.maximumSpeed, 20);
  const double moved = FlatDistanceNm(Here(), p.position);
  EXPECT_GT(moved, 3);
  EXPECT_DOUBLE_EQ(trip.tripDistance, moved);
  // The tick came while the latest speed was below the threshold. After the next fix at 10, two
  // ticks add two seconds and the fix itself is the third sample.
  EXPECT_EQ(trip.secondsMoving, 0);
  p.speed = 10;
  Send(p);
  Ticks(2);
  userdata::tTripData stored;
  userdata::LoadTripData(stored);
  EXPECT_EQ(stored.secondsMoving, 2);
  EXPECT_EQ(stored.speedSamples, 3);
  // Real movement runs the odometer too.
  EXPECT_DOUBLE_EQ(gEventGenerator->Odometer(), moved);
}

// The timer screens set the running values; the count and the alarms go on
// from them, and nothing is stored. A trip reset keeps the total distance
// and stores the rest cleared.
TEST_F(NavigationResultsTest, RunningTimersSetByTheScreensAndATripReset) {
  userdata::SaveDownTimerSettings({true, true, 60});
  userdata::SaveUpTimerSettings({true, true, 10});
  Results().LoadAllSettings();
  userdata::SaveDownTimerSettings({true, true, 60});
  userdata::SaveUpTimerSettings({true, true, 10});
  Log();
  Results().SetDownTimerRemaining(2);
  Results().SetUpTimerElapsed(8);
  Ticks(2);
  // Both alarms fall on the second tick: the down timer goes from 2 to 0 and the up timer from 8
  // to its 10. Within one tick the down timer is reported first.
  EXPECT_EQ(Log(), (tLog{"+23", "+24"}));
  EXPECT_EQ(Results().DownTimer().seconds, 0);
  EXPECT_EQ(Results().UpTimer().seconds, 10);
  userdata::tTimerSettings down, up;
  userdata::LoadDownTimerSettings(down);
  userdata::LoadUpTimerSettings(up);
  EXPECT_EQ(down.seconds, 60);
  EXPECT_EQ(up.seconds, 10);

  // No field is zero, so the checks below show which ones the reset really clears and that the
  // total distance of 40 survives.
  userdata::SaveTripData({100, 40.0, 12.0, 25.0, 7, 11.0});
  Results().ResetTrip();
  const userdata::tTripData trip = Results().TripData();
  userdata::tTripData stored;
  userdata::LoadTripData(stored);
  for (const userdata::tTripData& t : {trip, stored}) {
    EXPECT_EQ(t.secondsMoving, 0);
    EXPECT_DOUBLE_EQ(t.totalDistance, 40.0);
    EXPECT_DOUBLE_EQ(t.tripDistance, 0.0);
    EXPECT_DOUBLE_EQ(t.maximumSpeed, 0.0);
    EXPECT_EQ(t.speedSamples, 0);
    EXPECT_DOUBLE_EQ(t.averageSpeed, 0.0);
  }
}

TEST_F(NavigationResultsTest, TheGpsSourceIsRegisteredAtConnectionAndRefreshedByResults) {
  // Before ConnectGps the table is empty: the values are dropped.
  Send(Fix());
  EXPECT_EQ(Results().Sources().Count(), 0);
  Results().ConnectGps(tMailAddress{3, 1});
  EXPECT_EQ(Log(), (tLog{"+11", "connect"}));
  EXPECT_TRUE(ports_.fixState == (tDataSourceKey{0, 0}));
  tDataSourceTable& table = Results().Sources();
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.SourceNameAt(0), tString::FromText("GPS"));
  ASSERT_EQ(table.ValueCountAt(0), 6);
  // The fix sent before the connection was dropped, so the new source starts without valid values.
  for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(table.ValueAt(0, i).valid);

  // A fixed clock makes the time stamp of the source predictable. It is global and is put back at
  // the end of its use.
  SetDataSourceClock([] { return uint32_t{4242}; });
  tNavigationResult p = Fix();
  // An invalid altitude still carries its number into the table; the valid flag alone tells a
  // reader not to use it.
  p.altitudeValid = 0;
  p.altitude = 321;
  p.speed = 7;
  Send(p);
  EXPECT_EQ(table.At(0).lastUpdate, 4242u);
  const tDataValue altitude = table.ValueOfKind({0, 0}, kAltitudeKind);
  EXPECT_FALSE(altitude.valid);
  EXPECT_EQ(altitude.number, 321);
  for (int32_t kind : {kSpeedKind, kLatitudeKind, kLongitudeKind, kPosErrorKind, kTrackKind})
    EXPECT_TRUE(table.ValueOfKind({0, 0}, kind).valid) << kind;
  EXPECT_EQ(table.ValueOfKind({0, 0}, kSpeedKind).number, 7);
  EXPECT_EQ(table.ValueOfKind({0, 0}, kLatitudeKind).number, Here().latitude);
  SetDataSourceClock(nullptr);
  // Reconnecting finds the source in place.
  Results().ConnectGps(tMailAddress{3, 1});
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(Log(), tLog{"reconnect"});
}

TEST_F(NavigationResultsTest, TheLastPositionIsStoredFromRealFixesOnly) {
  tNavigationResult p = Fix();
  Send(p);
  // Marks the fix as simulated at another position, so that a wrongly stored one would be noticed
  // below.
  p.simulated = 1;
  p.position = {0.5, 0.6};
  Send(p);
  userdata::tLastPosition last;
  userdata::LoadLastPosition(last);
  EXPECT_EQ(last.latitude, Here().latitude);
  EXPECT_EQ(last.longitude, Here().longitude);
  EXPECT_EQ(last.altitude, 100);
  // Simulated fixes taking over from real ones lose the position.
  EXPECT_EQ(Log(), (tLog{"+11", "+10"}));

  ports_.testMode = 1;
  Results().RestoreLastPosition();
  // The record is read again after the restore: in this test mode the stored position itself has
  // been replaced, with altitude 0, and the current data agrees with it.
  userdata::LoadLastPosition(last);
  EXPECT_EQ(Results().CurrentData().position.latitude, last.latitude);
  EXPECT_NE(last.latitude, Here().latitude);
  EXPECT_EQ(last.altitude, 0);
}

TEST_F(NavigationResultsTest, ThePagesReadThePresentTimeTheTripSwitchAndMagneticDirections) {
  // Until the first tick there is no time to show, and the valid flag says so.
  EXPECT_FALSE(Results().PresentTime().valid);
  Ticks(1);
  const tPresentTime now = Results().PresentTime();
  EXPECT_TRUE(now.valid);
  EXPECT_EQ(now.utc.ToSeconds(), utc_);
  EXPECT_EQ(now.local.ToSeconds(), utc_);

  userdata::tTripCalculatorSettings trip;
  trip.on = false;
  Results().SetTripCalculator(trip);
  EXPECT_FALSE(Results().TripCalculatorOn());
  trip.on = true;
  Results().SetTripCalculator(trip);
  EXPECT_TRUE(Results().TripCalculatorOn());

  // The model at the restored position, reduced into one turn.
  Results().ConnectGps(tMailAddress{3, 1});
  const double variation = Results().MagneticVariation();
  EXPECT_NEAR(Results().ToMagnetic(variation + 0.25), 0.25, 1e-12);
  // Subtracting the variation leaves -0.25, which is brought back into one turn as 2 pi - 0.25 and
  // not returned as a negative angle.
  EXPECT_NEAR(Results().ToMagnetic(variation - 0.25), 2 * kPi - 0.25, 1e-12);
}

}  // namespace
}  // namespace navigation
