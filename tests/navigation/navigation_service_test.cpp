// The Navigation service: the published leg and fix, the subscriber list,
// the simulator's steering through record 23, and VNAV run as scenario
// tables against hand-computed start distances. Driven from the test thread
// with no kernel running, except the last test, which runs tasks to show
// that the distance to the final destination arrives while another task
// holds the EventGenerator's lock.
#include "navigation/navigation_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"
#include "positioning/gps_service.h"
#include "positioning/gps_simulator.h"
#include "service_support.h"
#include "support/fake_settings_store.h"
#include "support/task_harness.h"

namespace navigation {
namespace {

constexpr double kEast = std::numbers::pi / 2;
constexpr double kWest = 3 * std::numbers::pi / 2;

// Along the equator, nm east of longitude 0.
tGeoPos East(double nm) {
  return {0.0, nm / kNmPerRadian};
}
tGeoPos At(double northNm, double eastNm) {
  return {northNm / kNmPerRadian, eastNm / kNmPerRadian};
}

positioning::tGpsFix FixAt(double eastNm, double speed, double course = kEast) {
  positioning::tGpsFix f;
  f.present = 1;
  f.positionValid = 1;
  f.speedValid = 1;
  f.position = East(eastNm);
  f.speed = speed;
  f.course = course;
  return f;
}

// Raising an alarm reads the EventGenerator's settings under its lock, which
// comes before the service's mutex: the service must have let go of it.
std::vector<int32_t> gRaised;
void RecordAlarm(int32_t kind) {
  EXPECT_EQ(gNavigation->Mutex().LockCount(), 0) << "alarm " << kind;
  gRaised.push_back(kind);
}

std::vector<tMessageRef> TakeAll(tMailbox& box) {
  std::vector<tMessageRef> out;
  tMessageRef m;
  while (box.Take(m) == kMailOk) out.push_back(std::move(m));
  return out;
}

tNavigationData* DataOf(const tMessageRef& m) {
  return dynamic_cast<tNavigationData*>(m.Get());
}
tVnavStatus* StatusOf(const tMessageRef& m) {
  return dynamic_cast<tVnavStatus*>(m.Get());
}

// The leg's values in a published message, each from its own field.
void ExpectLegValues(const tNavigationData& d, const tNavLeg& leg) {
  EXPECT_EQ(d.distance, leg.distance);
  EXPECT_EQ(d.bearingToDestination, leg.bearingToDestination);
  EXPECT_EQ(d.bearingFromDestination, leg.bearingFromDestination);
  EXPECT_EQ(d.desiredCourse, leg.desiredCourse);
  EXPECT_EQ(d.crossTrack, leg.crossTrack);
  EXPECT_EQ(d.alongTrack, leg.alongTrack);
  EXPECT_EQ(d.velocityMadeGood, leg.velocityMadeGood);
  EXPECT_EQ(d.timeEnRoute, leg.timeEnRoute);
  EXPECT_EQ(d.origin, leg.origin);
  EXPECT_EQ(d.destination, leg.destination);
}

class NavigationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMailboxRegistry.Clear();
    nav_ = &gNavigation.Build();
    nav_->SetAlarmSink(&RecordAlarm);
    gRaised.clear();
    box_.Assign(new tMailbox());
  }
  void TearDown() override {
    box_.Reset();
    gNavigation.Destroy();
    gMailboxRegistry.Clear();
  }

  void Subscribe(uint16_t tag = 7) { tNavigationClient().Subscribe(tag, box_->Address()); }
  void Fix(const positioning::tGpsFix& f) { nav_->OnGpsFix(0, f); }
  double SimulatorCourse() {
    positioning::tGpsClient gps;
    positioning::tSimulatorSettings s;
    positioning::LoadSimulatorSettings(gps, s);
    return s.course;
  }
  int RecordSaves(int32_t record) {
    int n = 0;
    for (const auto& c : store_.calls) {
      n += c.op == tFakeSettingsStore::tOp::kSave && c.record == record ? 1 : 0;
    }
    return n;
  }

  tFakeSettingsStore store_;
  tNavigation* nav_ = nullptr;
  tMailboxRef box_;
};

// ---- Subscribers and the published messages ---------------------------------------

TEST_F(NavigationServiceTest, AFullListOfTwentyDropsTheNextSubscriptionAndEachGetsItsOwnMessage) {
  std::vector<tMailboxRef> boxes;
  for (int i = 0; i < kNavigationSubscriberCapacity; ++i) {
    boxes.emplace_back(new tMailbox());
    tNavigationClient().Subscribe(static_cast<uint16_t>(100 + i), boxes.back()->Address());
  }
  Subscribe(7);
  EXPECT_EQ(nav_->SubscriberCount(), kNavigationSubscriberCapacity);

  Fix(FixAt(1, 10));
  EXPECT_TRUE(TakeAll(*box_).empty());
  std::vector<tMessage*> seen;
  for (int i = 0; i < kNavigationSubscriberCapacity; ++i) {
    auto got = TakeAll(*boxes[i]);
    ASSERT_EQ(got.size(), 1u) << i;
    ASSERT_NE(DataOf(got[0]), nullptr);
    EXPECT_EQ(DataOf(got[0])->tag, 100 + i);
    for (tMessage* other : seen) EXPECT_NE(other, got[0].Get());
    seen.push_back(got[0].Get());
  }

  // Only the first entry with the tag and address goes.
  tNavigationClient().Unsubscribe(105, boxes[5]->Address());
  tNavigationClient().Unsubscribe(105, boxes[5]->Address());
  tNavigationClient().Unsubscribe(106, boxes[5]->Address());
  EXPECT_EQ(nav_->SubscriberCount(), kNavigationSubscriberCapacity - 1);
  Fix(FixAt(1, 10));
  EXPECT_TRUE(TakeAll(*boxes[5]).empty());
  EXPECT_EQ(TakeAll(*boxes[6]).size(), 1u);
}

TEST_F(NavigationServiceTest, AFixBeforeAnyLegIsPublishedWithTheConstructionValues) {
  Subscribe();
  // OBS before the first fix changes the leg and publishes nothing.
  tNavigationClient().SetObsCourse(1.0);
  EXPECT_TRUE(TakeAll(*box_).empty());
  uint8_t obs = 0;
  double course = 0;
  tNavigationClient().GetObsState(obs, course);
  EXPECT_EQ(obs, 1);
  tNavigationClient().CancelObs();
  EXPECT_TRUE(TakeAll(*box_).empty());

  nav_ = &gNavigation.Build();  // a fresh object: construction values, no OBS history
  nav_->SetAlarmSink(&RecordAlarm);
  Subscribe();
  Fix(FixAt(3, 12));
  auto got = TakeAll(*box_);
  ASSERT_EQ(got.size(), 1u);
  const tNavigationData* d = DataOf(got[0]);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->navigating, 0);
  ExpectLegValues(*d, tNavLeg());
  EXPECT_EQ(d->position, East(3));
}

TEST_F(NavigationServiceTest, TheMessagesCarryTheLastFixAndTheActiveLegFieldByField) {
  Subscribe(9);
  tNavigationClient().NavigateLeg(East(0), At(5, 20), 1);
  EXPECT_TRUE(TakeAll(*box_).empty());  // no fix yet
  tNavigationClient().SetFinalDistance(42.5);

  positioning::tGpsFix f = FixAt(2, 12.5, 0.3);
  f.position = At(1, 2);
  f.altitudeValid = 1;
  f.differential = 1;
  f.simulated = 1;
  f.dgpsSource = 2;
  f.altitude = 1234.5;
  f.verticalSpeed = -300;
  f.epe = 45;
  f.turnRate = 2.5;
  Fix(f);
  auto got = TakeAll(*box_);
  ASSERT_EQ(got.size(), 1u);
  const tNavigationData* d = DataOf(got[0]);
  ASSERT_NE(d, nullptr);
  const tNavLeg leg = nav_->ActiveLeg();
  EXPECT_EQ(d->componentId, kNavigationId);
  EXPECT_EQ(d->code, kNavigationDataCode);
  EXPECT_EQ(d->tag, 9);
  EXPECT_EQ(d->present, 1);
  EXPECT_EQ(d->positionValid, 1);
  EXPECT_EQ(d->altitudeValid, 1);
  EXPECT_EQ(d->differential, 1);
  EXPECT_EQ(d->simulated, 1);
  EXPECT_EQ(d->speedValid, 1);
  EXPECT_EQ(d->differentialKind, 2);
  EXPECT_EQ(d->position, f.position);
  EXPECT_EQ(d->altitude, 1234.5);
  EXPECT_EQ(d->speed, 12.5);
  EXPECT_EQ(d->verticalSpeed, -300);
  EXPECT_EQ(d->track, 0.3);
  EXPECT_EQ(d->epe, 45);
  EXPECT_EQ(d->navigating, 1);
  EXPECT_EQ(d->finalDistance, 42.5);
  ExpectLegValues(*d, leg);
  EXPECT_EQ(d->turnRate, 2.5);
  EXPECT_EQ(d->origin, East(0));
  EXPECT_EQ(d->destination, At(5, 20));
  // The leg really was worked out from this fix: about 19.1 nm away.
  EXPECT_NEAR(leg.distance, std::hypot(4.0, 18.0), 0.01);
  EXPECT_EQ(leg.position, f.position);
  EXPECT_EQ(leg.speed, 12.5);

  // Stopped and invalidated: the last leg's values, navigating 0, the flags
  // cleared; OBS still publishes once a fix is in hand.
  tNavigationClient().StopNavigation();
  tNavigationClient().InvalidateFix();
  EXPECT_TRUE(TakeAll(*box_).empty());
  tNavigationClient().SetObsCourse(1.2);
  got = TakeAll(*box_);
  ASSERT_EQ(got.size(), 1u);
  d = DataOf(got[0]);
  EXPECT_EQ(d->navigating, 0);
  EXPECT_EQ(d->positionValid, 0);
  EXPECT_EQ(d->altitudeValid, 0);
  EXPECT_EQ(d->differential, 0);
  EXPECT_EQ(d->present, 1);
  EXPECT_EQ(d->simulated, 1);
  EXPECT_EQ(d->destination, At(5, 20));
  EXPECT_EQ(d->origin, At(5, 20));  // OBS: the course line arrives at the destination
  uint8_t obs = 0;
  double course = 0;
  tNavigationClient().GetObsState(obs, course);
  EXPECT_EQ(obs, 1);
  EXPECT_NEAR(course, 1.2, 1e-4);
  tNavigationClient().CancelObs();
  got = TakeAll(*box_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(DataOf(got[0])->origin, East(0));
  tNavigationClient().GetObsState(obs, course);
  EXPECT_EQ(obs, 0);
}

// ---- Simulator steering -----------------------------------------------------------

TEST_F(NavigationServiceTest, AWaitingLegTakesOverOnlyOnceTheWaypointIsPassed) {
  const tGeoPos a = East(10);
  const tGeoPos b = At(10, 10);
  tNavigationClient().SetSimulatorAutoSteer(1);
  tNavigationClient().NavigateLeg(East(0), a, 1);
  EXPECT_NEAR(SimulatorCourse(), kEast, 1e-9);
  tNavigationClient().NavigateLeg(a, b, 0);
  EXPECT_EQ(nav_->Steering().pending, 1);

  struct tStep {
    double eastNm;
    double course;  // of record 23 afterwards
    uint8_t pending;
  };
  // Past the waypoint's abeam line the new leg's bearing: from 0.1 nm east
  // of a to 10 nm north of a.
  const double turned = 2 * std::numbers::pi + std::atan2(-0.1, 10.0);
  const tStep steps[] = {{5, kEast, 1}, {9.9, kEast, 1}, {10.1, turned, 0}, {10.2, 0, 0}};
  for (const tStep& s : steps) {
    Fix(FixAt(s.eastNm, 60));
    EXPECT_EQ(nav_->Steering().pending, s.pending) << s.eastNm;
    if (s.eastNm < 10.2) {
      EXPECT_NEAR(SimulatorCourse(), s.course, 1e-4) << s.eastNm;
    } else {
      // Still steering to b, from a little further east.
      EXPECT_NEAR(SimulatorCourse(), 2 * std::numbers::pi + std::atan2(-0.2, 10.0), 1e-4);
    }
  }
  EXPECT_EQ(nav_->Steering().leg.destination, b);
}

TEST_F(NavigationServiceTest, AnImmediateLegTurnsAtOnceAndStoppingAppliesAWaitingOne) {
  tNavigationClient().SetSimulatorAutoSteer(1);
  tNavigationClient().NavigateLeg(East(0), East(10), 1);
  Fix(FixAt(5, 60));
  tNavigationClient().NavigateLeg(East(10), At(10, 10), 1);
  EXPECT_EQ(nav_->Steering().pending, 0);
  EXPECT_NEAR(SimulatorCourse(), std::atan2(5.0, 10.0), 1e-4);

  tNavigationClient().NavigateLeg(East(10), At(20, 0), 0);
  EXPECT_EQ(nav_->Steering().pending, 1);
  tNavigationClient().StopNavigation();
  const tSimulatorSteering st = nav_->Steering();
  EXPECT_EQ(st.pending, 0);
  EXPECT_EQ(st.autoSteer, 0);
  EXPECT_EQ(st.leg.destination, At(20, 0));
  EXPECT_EQ(nav_->Navigating(), 0);

  // Auto-steer off: legs are followed at once and record 23 is left alone.
  const int saves = RecordSaves(positioning::kSimulatorSettingsRecord);
  tNavigationClient().NavigateLeg(East(0), East(30), 0);
  Fix(FixAt(6, 60));
  EXPECT_EQ(RecordSaves(positioning::kSimulatorSettingsRecord), saves);
  EXPECT_EQ(nav_->Steering().leg.destination, East(30));
}

// ---- VNAV -----------------------------------------------------------------------------

// rate 1000 per minute, 10000 down to 8000, at 120 kn: the change takes
// 2 minutes, so it starts S = 120 * 2000 / 60000 = 4 nm before the target.
tVnavSettings Profile(double rate = 1000, double offset = 0, uint8_t toFinal = 0) {
  tVnavSettings v;
  v.rate = rate;
  v.startAltitude = 10000;
  v.targetAltitude = 8000;
  v.offset = offset;
  v.enabled = 1;
  v.measureToFinal = toFinal;
  return v;
}

struct tVnavStep {
  double eastNm;  // the destination lies 100 nm east
  double course;
  int32_t state;
  std::vector<int32_t> alarms;  // all raised so far
  int32_t profile;              // published, rounded
  int32_t timeToStart;          // seconds
  bool status;                  // a tVnavStatus precedes the data
};

class VnavTest : public NavigationServiceTest {
 protected:
  void SetUp() override {
    NavigationServiceTest::SetUp();
    Subscribe();
    tNavigationClient().NavigateLeg(East(0), East(100), 1);
  }
  void Run(const std::vector<tVnavStep>& steps, double speed = 120) {
    for (const tVnavStep& s : steps) {
      Fix(FixAt(s.eastNm, speed, s.course));
      auto got = TakeAll(*box_);
      SCOPED_TRACE(testing::Message() << "at " << s.eastNm << " nm east");
      ASSERT_EQ(got.size(), s.status ? 2u : 1u);
      EXPECT_EQ(gRaised, s.alarms);
      ASSERT_NE(DataOf(got.back()), nullptr);
      if (!s.status) continue;
      const tVnavStatus* st = StatusOf(got[0]);
      ASSERT_NE(st, nullptr);
      EXPECT_EQ(st->tag, 7);
      EXPECT_EQ(st->state, s.state);
      EXPECT_EQ(st->profileAltitude, s.profile);
      EXPECT_EQ(st->timeToStart.ToSeconds(), s.timeToStart);
      EXPECT_EQ(nav_->Vnav().timeToStart, s.timeToStart);
    }
  }
};

TEST_F(VnavTest, AnApproachWaitsStartsGivesTheFinalAlertAndEndsPastTheTarget) {
  Fix(FixAt(89.99, 120));  // 10.01 nm out
  TakeAll(*box_);
  tNavigationClient().SaveVnavSettings(Profile());
  // First update, outside the start distance: (10.01 - 4) / 120 h = 180.3 s.
  EXPECT_EQ(nav_->Vnav().state, kVnavWaiting);
  EXPECT_EQ(nav_->Vnav().timeToStart, 180);
  EXPECT_EQ(nav_->Vnav().profileAltitude, 10000);
  EXPECT_EQ(RecordSaves(kVnavSettingsRecord), 1);
  Run({
      // 6.05 nm: (6.05 - 4) / 120 h = 61.5 s.
      {93.95, kEast, kVnavWaiting, {}, 10000, 61, true},
      // 3 nm, inside: descent length 4, the change left 3 / 4 * 2000.
      {97, kEast, kVnavChanging, {36}, 9500, 360000, true},
      // 1.8 nm: 900 left, the final alert.
      {98.2, kEast, kVnavNearTarget, {36, 37}, 8900, 360000, true},
      {99, kEast, kVnavNearTarget, {36, 37}, 8500, 360000, true},
      // Past the target, moving away: s = -0.5, 8000 - 250 is below the target.
      {100.5, kEast, kVnavFinished, {36, 37}, 7750, 360000, true},
      // Finished: the profile is switched off, no more status.
      {101, kEast, 0, {36, 37}, 0, 0, false},
  });
  EXPECT_EQ(nav_->Vnav().active, 0);
  EXPECT_EQ(RecordSaves(kVnavSettingsRecord), 1);  // no rate was refitted
}

TEST_F(VnavTest, AFirstUpdateInsideTheStartDistanceFitsTheRateAndStoresIt) {
  Fix(FixAt(97, 120));  // 3 nm out, inside the 4 nm
  TakeAll(*box_);
  tNavigationClient().SaveVnavSettings(Profile());
  // 2000 over 3 nm at 120 kn: 1.5 minutes, 1333.3 per minute.
  const double fitted = 120.0 * 2000 / (3 * 60);
  const auto v = nav_->Vnav();
  EXPECT_EQ(v.state, kVnavChanging);
  EXPECT_NEAR(v.descentLength, 3, 1e-6);
  EXPECT_NEAR(v.settings.rate, fitted, 1e-6);
  EXPECT_EQ(v.profileAltitude, 10000);
  EXPECT_EQ(v.active, 1);
  EXPECT_EQ(gRaised, (std::vector<int32_t>{36}));
  tVnavSettings stored;
  tNavigationClient().LoadVnavSettings(stored);
  EXPECT_NEAR(stored.rate, fitted, 1e-6);
  EXPECT_EQ(stored.enabled, 1);
  EXPECT_EQ(RecordSaves(kVnavSettingsRecord), 2);
  // 1.4 nm out: 1.4 / 3 of the change left.
  Run({{98.6, kEast, kVnavNearTarget, {36, 37}, 8933, 360000, true}});
}

TEST_F(VnavTest, TheTimeToStartIsTheLongestWhenUnknownBehindOrTooFar) {
  struct tCase {
    double eastNm;
    double speed;
    double course;
    int32_t state;
    int32_t timeToStart;
  };
  const tCase cases[] = {
      {90, 0, kEast, kVnavWaiting, 360000},    // not moving: S = 0, time unknown
      {-100, 1, kEast, kVnavWaiting, 360000},  // 200 nm at 1 kn: 720000 s
      {98.9999, 1, kEast, kVnavWaiting, 3480},  // (1.0001 - 1 / 30) h at 1 kn
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.eastNm);
    Fix(FixAt(c.eastNm, c.speed, c.course));
    tNavigationClient().SaveVnavSettings(Profile());
    EXPECT_EQ(nav_->Vnav().state, c.state);
    EXPECT_EQ(nav_->Vnav().timeToStart, c.timeToStart);
    tVnavSettings off = Profile();
    off.enabled = 0;
    tNavigationClient().SaveVnavSettings(off);
  }
}

TEST_F(VnavTest, MovingAwayMakesTheDistanceNegative) {
  Fix(FixAt(90, 120));
  tNavigationClient().SaveVnavSettings(Profile());
  TakeAll(*box_);
  Run({
      // Turned round 10 nm out: s = -10 lies inside the start distance, and
      // the profile 8000 + (-10 / 4) * 2000 is far below the target. The
      // time to start, (10 - 4) / -120 h, is negative. Both alarms go at once.
      {90, kWest, kVnavFinished, {36, 37}, 3000, 360000, true},
      {89, kWest, 0, {36, 37}, 0, 0, false},
  });
}

TEST_F(VnavTest, SettingsAppliedWhileRunningAreIgnoredUnlessTheySwitchItOff) {
  Fix(FixAt(90, 120));
  tNavigationClient().SaveVnavSettings(Profile());
  TakeAll(*box_);
  tVnavSettings other = Profile(500);
  other.targetAltitude = 2000;
  tNavigationClient().SaveVnavSettings(other);
  EXPECT_EQ(nav_->Vnav().settings, Profile());
  EXPECT_EQ(nav_->Vnav().active, 1);

  other.enabled = 0;
  tNavigationClient().SaveVnavSettings(other);
  EXPECT_EQ(nav_->Vnav().active, 0);
  Run({{91, kEast, 0, {}, 0, 0, false}});
}

TEST_F(VnavTest, ARateThatIsNotPositiveEndsTheProfileWithoutAnAlarm) {
  const double rates[] = {0.0, -250.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  for (double rate : rates) {
    SCOPED_TRACE(rate);
    gRaised.clear();
    Fix(FixAt(97, 120));  // inside the start distance of any sound rate
    TakeAll(*box_);
    tNavigationClient().SaveVnavSettings(Profile(rate));
    EXPECT_EQ(nav_->Vnav().state, kVnavFinished);
    Run({{97.5, kEast, 0, {}, 0, 0, false}});
    EXPECT_EQ(nav_->Vnav().active, 0);
  }
}

TEST_F(VnavTest, MeasuredToTheFinalDestinationItUsesTheDistanceHandedIn) {
  Fix(FixAt(50, 120));  // 50 nm to the leg's end
  tNavigationClient().SetFinalDistance(30.01);
  tNavigationClient().SaveVnavSettings(Profile(1000, 0, 1));
  TakeAll(*box_);
  Run({{50, kEast, kVnavWaiting, {}, 10000, 780, true}});  // (30.01 - 4) / 120 h
  tNavigationClient().SetFinalDistance(3);
  Run({{50, kEast, kVnavChanging, {36}, 9500, 360000, true}});
}

TEST(VnavSettings, RecordNinetyThreeIsWrittenFieldByFieldAndAShortOneIsCompletedAndStored) {
  tFakeSettingsStore store;
  tVnavSettings v;
  v.rate = 750.5;
  v.startAltitude = 12000;
  v.targetAltitude = -100;
  v.offset = -2.5;
  v.enabled = 1;
  v.measureToFinal = 1;
  tMemoryStream written;
  v.Write(written);
  // Our own writer of the layout: double, int32, int32, double, two bytes.
  tMemoryStream expected;
  expected.WriteDouble(750.5).WriteInt(12000).WriteInt(-100).WriteDouble(-2.5).WriteByte(1).WriteByte(1);
  ASSERT_EQ(written.WritePosition(), 26);
  ASSERT_EQ(expected.WritePosition(), 26);
  written.SetReadPosition(0);
  expected.SetReadPosition(0);
  for (int i = 0; i < 26; ++i) {
    uint8_t a = 0, b = 0;
    written.ReadByte(a);
    expected.ReadByte(b);
    EXPECT_EQ(a, b) << i;
  }

  tVnavSettings loaded;
  loaded.rate = 1;
  tNavigationClient().LoadVnavSettings(loaded);  // missing: the defaults, stored
  EXPECT_EQ(loaded, tVnavSettings());
  ASSERT_EQ(store.calls.size(), 2u);
  EXPECT_EQ(store.calls[1].op, tFakeSettingsStore::tOp::kSave);
  EXPECT_EQ(store.calls[1].record, kVnavSettingsRecord);

  // A record cut after the start altitude keeps what it gave.
  store.records[tFakeSettingsStore::tKey{kVnavSettingsRecord, 0}] = {0, 0, 0, 0, 0, 0x70, 0x87, 0x40, 0xE0, 0x2E, 0, 0};
  tNavigationClient().LoadVnavSettings(loaded);
  EXPECT_EQ(loaded.rate, 750.0);
  EXPECT_EQ(loaded.startAltitude, 12000);
  EXPECT_EQ(loaded.targetAltitude, 8000);
  const tFakeSettingsStore::tKey key{kVnavSettingsRecord, 0};
  EXPECT_EQ(store.records[key].size(), 26u);
}

// ---- Start-up and the GPS subscription ------------------------------------------------

TEST(NavigationStart, ItRegistersSixteenAndSubscribesAgainAtEveryGpsRegistration) {
  gNavigation.Build();
  positioning::gGps.Build();
  {
    tStartedService service(&NavigationTask, &ReleaseNavigationMailbox);
    ASSERT_TRUE(gNavigationMailbox);
    const tMailAddress own = gNavigationMailbox->Address();
    EXPECT_EQ(service.init.mailboxIndex, own.index);
    EXPECT_EQ(service.init.handler, &NavigationMessageHandler);
    EXPECT_TRUE(gComponentRegistry->ServerAddress(kNavigationId).IsEqual(own));
    EXPECT_TRUE(gNavigation->OwnAddress().IsEqual(own));
    EXPECT_FALSE(gNavigation->HoldsGpsClient());

    auto serve = [&] {
      int n = 0;
      for (tMessageRef& m : TakeAll(*service.shared)) {
        NavigationMessageHandler(m);
        ++n;
      }
      return n;
    };
    tMailbox gpsA, gpsB;
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, gpsA.Address(), {});
    EXPECT_EQ(serve(), 1);
    EXPECT_TRUE(gNavigation->HoldsGpsClient());
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, gpsB.Address(), {});
    EXPECT_EQ(serve(), 1);

    // One subscription, not two: one fix notice, handed on to the subscriber.
    tMailbox subscriber;
    tNavigationClient().Subscribe(3, subscriber.Address());
    positioning::tGpsFix f = FixAt(4, 8);
    f.positionValid = 0;
    positioning::gGps->PublishFix(f, 0);
    EXPECT_EQ(serve(), 1);
    auto got = TakeAll(subscriber);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(DataOf(got[0])->position, East(4));
    EXPECT_EQ(DataOf(got[0])->tag, 3);
  }
  positioning::gGps.Destroy();
  gNavigation.Destroy();
}

// ---- The final distance under the EventGenerator's lock ---------------------------

std::atomic<bool> gHolding{false};
std::atomic<bool> gSeen{false};
std::atomic<bool> gSeenWhileHeld{false};
std::atomic<int> gStatusState{-1};
std::atomic<int> gAlarmCount{0};
tMailboxRef gSubscriberBox;

void CountAlarm(int32_t) {
  ++gAlarmCount;
}

// The navigation state's part: hands the distance over under its lock and
// keeps holding it until a subscriber has seen it.
void HolderTask() {
  tMutex& lock = gEventGenerator->Lock();
  lock.Lock();
  tNavigationClient().SetFinalDistance(3.0);
  gHolding = true;
  for (int i = 0; i < 100 && !gSeen; ++i) TaskDelay(100);
  gSeenWhileHeld = gSeen.load();
  lock.Unlock();
}

// The Initialization task's part: fixes 50 nm out, measured to the final
// destination.
void FeederTask() {
  tNavigationClient().NavigateLeg(East(0), East(100), 1);
  tNavigationClient().SaveVnavSettings(Profile(1000, 0, 1));
  for (int i = 0; i < 100 && !gHolding; ++i) TaskDelay(100);
  for (int i = 0; i < 50 && !gSeen; ++i) {
    gNavigation->OnGpsFix(0, FixAt(50, 120));
    TaskDelay(100);
  }
}

void SubscriberTask() {
  gSubscriberBox.Assign(new (std::nothrow) tMailbox());
  if (!gSubscriberBox) return;
  tNavigationClient().Subscribe(1, gSubscriberBox->Address());
  while (!gSeen) {
    if (gSubscriberBox->Wait(5000) != kMailOk) return;
    tMessageRef m;
    if (gSubscriberBox->Take(m) != kMailOk) continue;
    if (auto* s = dynamic_cast<tVnavStatus*>(m.Get())) gStatusState = s->state;
    auto* d = dynamic_cast<tNavigationData*>(m.Get());
    if (d && d->finalDistance == 3.0 && gStatusState == kVnavChanging) gSeen = true;
  }
}

TEST(NavigationFinalDistance, ItArrivesWhileAnotherTaskHoldsTheEventGeneratorLock) {
  gHolding = false;
  gSeen = false;
  gSeenWhileHeld = false;
  gStatusState = -1;
  gAlarmCount = 0;
  {
    tTaskHarness kernel;
    gEventGenerator.Build();
    gNavigation.Build();
    gNavigation->SetAlarmSink(&CountAlarm);
    kernel.Start();
    kernel.StartTick();
    tTaskHarness::Run({new tTask(120, &SubscriberTask, nullptr, 8192, "Subscriber"),
                       new tTask(110, &HolderTask, nullptr, 8192, "Holder"),
                       new tTask(100, &FeederTask, nullptr, 8192, "Feeder")});
    EXPECT_TRUE(WaitUntil([] { return gSeen.load(); }));
    EXPECT_TRUE(WaitUntil([] { return gSeenWhileHeld.load(); }));
    EXPECT_GE(gAlarmCount.load(), 1);  // alarm 36, 3 nm inside the 4 nm
  }
  gSubscriberBox.Reset();
  gNavigation.Destroy();
  gEventGenerator.Destroy();
}

}  // namespace
}  // namespace navigation
