// The per-tick duty against a recording stand-in: trail playback pacing,
// chunking and looping, the speeds it steers with, the demo and simulator
// mode alarms with the page switch and key activity, and the firmware-update
// pause.
#include "navigation/tick_duty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/nav_leg.h"

namespace navigation {
namespace tick_duty_test {

// Drives the per-tick duty with a fake set of ports and checks what it asks of them. The fake
// answers queries from plain fields that a test sets, and records steering, trail reads and a
// shared log of alarms, pages and route builds. The fixture's Tick runs the duty under the lock,
// so tests count ticks exactly instead of waiting for time to pass. Since alarms and page switches
// share one log, their relative order is checked too.
class tRecordingTick : public tTickDutyPorts {
 public:
  std::vector<tMercatorPos> trail;
  std::vector<std::pair<int16_t, int16_t>> reads;  // start, count
  std::vector<tGeoPos> steered;
  std::vector<float> speeds, courses;
  std::vector<std::string> log;
  bool firmware = false, demo = false, keys = false, simulated = false;
  int16_t airport = 0;
  // Must be set before a demo route is built, because BuildDemoRoute dereferences it.
  tMutex* lock = nullptr;
  // Stays -1 until a route is built, so an expected 0 proves both that the build ran and that the
  // lock was free.
  int32_t heldDuringBuild = -1;

  bool FirmwareUpdateActive() override { return firmware; }
  int16_t CurrentRouteAirport() override { return airport; }
  double FinalDistance() override { return 12.5; }
  // Logged in tenths to keep one decimal: 12.5 from FinalDistance becomes "airport125".
  void SelectAirportByDistance(float d) override {
    log.push_back("airport" + std::to_string(static_cast<int>(d * 10)));
  }
  int32_t GetTrailPointCount(int16_t, int16_t& count) override {
    count = static_cast<int16_t>(trail.size());
    return 0;
  }
  // The copy has no bounds check, so start + count must stay within the trail.
  int32_t GetTrailPoints(int16_t, int16_t start, int16_t count,
                         userdata::tPointList& points) override {
    reads.emplace_back(start, count);
    if (!points.SetCount(count)) return 1;
    for (int16_t i = 0; i < count; ++i) points.SetAt(i, trail[start + i]);
    return 0;
  }
  void SteerSimulator(const tGeoPos& p, float course, float speed) override {
    steered.push_back(p);
    courses.push_back(course);
    speeds.push_back(speed);
  }
  bool DemoMode() override { return demo; }
  // Reading clears the flag, so one key press holds back one alarm and not the following ones too.
  bool TakeKeyActivity() override {
    const bool was = keys;
    keys = false;
    return was;
  }
  bool CurrentDataSimulated() override { return simulated; }
  void RaiseAlarmWithText(int32_t kind) override { log.push_back("alarm" + std::to_string(kind)); }
  void RaiseAlarm(int32_t kind) override { log.push_back("alarm" + std::to_string(kind)); }
  void BuildDemoRoute() override {
    heldDuringBuild = lock->LockCount();
    log.emplace_back("build");
  }
  void ShowPage(int16_t second) override { log.push_back("page" + std::to_string(second)); }
  void SetDemoMapPage(const tMercatorPos&) override { log.emplace_back("map page"); }
};

class TickDutyTest : public ::testing::Test {
 protected:
  TickDutyTest() {
    ports.lock = &lock;
    duty.SetPorts(&ports);
  }
  // As the EventGenerator's tick does: with its lock held.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      tMutexGuard guard(lock);
      duty.TickDuty();
    }
  }
  // Declared before duty, which is initialised with it; members are built in this order and
  // destroyed in reverse.
  tMutex lock;
  tRecordingTick ports;
  tTickDuty duty{lock};
};

TEST_F(TickDutyTest, PlaysTwoHundredFiftyPointsFromThreeChunksThenStartsOver) {
  // Points 30 units apart give every step a non-zero distance, and 250 points need two full chunks
  // and one of 50.
  for (int i = 0; i < 250; ++i) ports.trail.push_back({4000000 + 30 * i, 1000000});
  duty.StartTrailPlayback(4);
  Tick(1);
  ASSERT_EQ(ports.steered.size(), 1u);
  // Ten ticks after a step nothing is played; the eleventh plays.
  Tick(10);
  EXPECT_EQ(ports.steered.size(), 1u);
  Tick(1);
  EXPECT_EQ(ports.steered.size(), 2u);
  // Two points have been played so far; 249 more periods of 11 ticks make 251, the last being the
  // first point again.
  Tick(11 * 249);
  ASSERT_EQ(ports.steered.size(), 251u);
  using tRead = std::pair<int16_t, int16_t>;
  EXPECT_EQ(ports.reads, (std::vector<tRead>{{0, 100}, {100, 100}, {200, 50}, {0, 100}}));
  EXPECT_EQ(MercatorToGeo(ports.trail[0]).latitude, ports.steered[250].latitude);
  EXPECT_EQ(MercatorToGeo(ports.trail[249]).latitude, ports.steered[249].latitude);
  // The index names the next point to play, so it is 1 once point 0 has been replayed.
  EXPECT_EQ(duty.PlaybackIndex(), 1);
  // Speeds: 0 for the first point, then the step's distance x 3600.
  EXPECT_EQ(ports.speeds[0], 0.0f);
  EXPECT_EQ(ports.courses[0], 0.0f);
  // Recomputes the expected distance from the converted positions the duty steered to, not from
  // the raw trail.
  tNavLeg leg;
  leg.position = ports.steered[0];
  leg.SetDestination(ports.steered[1]);
  leg.PrepareTrig();
  leg.ComputeDistance();
  EXPECT_FLOAT_EQ(ports.speeds[1], static_cast<float>(leg.distance * 3600.0));
  EXPECT_GT(ports.speeds[1], 0.0f);
  EXPECT_EQ(ports.speeds[250], 0.0f);
}

TEST_F(TickDutyTest, AnEmptyTrailOrAStopEndsPlayback) {
  duty.StartTrailPlayback(2);
  Tick(1);
  EXPECT_EQ(duty.PlaybackTrail(), -1);
  EXPECT_TRUE(ports.steered.empty());
  ports.trail.assign(5, {1, 2});
  duty.StartTrailPlayback(2);
  Tick(1);
  duty.StartTrailPlayback(-1);
  // Thirty ticks span two further steps, at the 11th and 22nd, had playback gone on.
  Tick(30);
  EXPECT_EQ(ports.steered.size(), 1u);
}

TEST_F(TickDutyTest, DemoAlarmsEveryTwoHundredTicksWithAPageSwitchEverySecond) {
  ports.demo = true;
  Tick(1);
  EXPECT_EQ(ports.log, std::vector<std::string>{"alarm31"});
  Tick(199);
  EXPECT_EQ(ports.log.size(), 1u);
  Tick(1);
  EXPECT_EQ(ports.log, (std::vector<std::string>{"alarm31", "page2", "map page", "alarm31"}));
  // Alarms come on ticks 1, 201, 401 and 601; the second and fourth follow a page switch, to page
  // 2 and then page 0.
  Tick(400);
  EXPECT_EQ(ports.log.back(), "alarm31");
  EXPECT_EQ(ports.log[ports.log.size() - 3], "page0");
}

TEST_F(TickDutyTest, KeyActivityGivesNoAlarmThenTheNextRebuildsTheRouteWithoutTheLock) {
  ports.demo = true;
  ports.keys = true;
  Tick(1);
  EXPECT_TRUE(ports.log.empty());
  EXPECT_EQ(duty.DemoCycle(), -4);
  Tick(200);
  EXPECT_EQ(ports.log, (std::vector<std::string>{"alarm31", "build"}));
  // Tick holds the lock around the duty, so 0 here means the duty released it for the build; it
  // must take it again before returning, as the guard still unlocks.
  EXPECT_EQ(ports.heldDuringBuild, 0);
  EXPECT_EQ(lock.LockCount(), 0);
  EXPECT_EQ(duty.DemoCycle(), -3);
  // Six alarms from -4 to the next page switch.
  Tick(200 * 5);
  EXPECT_EQ(ports.log.back(), "alarm31");
  EXPECT_EQ(ports.log[ports.log.size() - 3], "page2");
}

TEST_F(TickDutyTest, SimulatorAlarmEveryThreeThousandTicksWhileSimulated) {
  ports.simulated = true;
  // Fires on ticks 1 and 3001, hence two alarms.
  Tick(3001);
  EXPECT_EQ(ports.log, (std::vector<std::string>{"alarm18", "alarm18"}));
  ports.simulated = false;
  Tick(3000);
  EXPECT_EQ(ports.log.size(), 2u);
  duty.SetModeAlarmCountdown(40);
  ports.demo = true;
  // A countdown of 40 lets 40 ticks pass quietly and fires on the 41st.
  Tick(40);
  EXPECT_EQ(ports.log.size(), 2u);
  Tick(1);
  EXPECT_EQ(ports.log.back(), "alarm31");
}

TEST_F(TickDutyTest, FirmwareUpdateStopsEverythingAndNoAirportAsksByDistance) {
  ports.firmware = true;
  ports.airport = -1;
  ports.trail.assign(3, {1, 2});
  duty.StartTrailPlayback(0);
  duty.SetModeAlarmCountdown(5);
  Tick(20);
  EXPECT_TRUE(ports.log.empty());
  EXPECT_TRUE(ports.steered.empty());
  // The countdown is frozen during the update, not run down, and the playback requested earlier
  // starts on the first tick afterwards.
  EXPECT_EQ(duty.ModeAlarmCountdown(), 5);
  ports.firmware = false;
  Tick(1);
  EXPECT_EQ(ports.log, std::vector<std::string>{"airport125"});
  EXPECT_EQ(ports.steered.size(), 1u);
}

}  // namespace tick_duty_test
}  // namespace navigation
