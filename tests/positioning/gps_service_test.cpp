// The GPS service's sentence intake and publication: fix assembly from the
// stored sentences and their expiry, the fix time-out, the DGPS state,
// received waypoints and distress calls, the receiver's test and command
// sentences, the power command and the settings it keeps.
#include <gtest/gtest.h>

#include "gps_fixture.h"
#include "gpsdecode_oracle.h"
#include "kernel/system_events.h"
#include "positioning/gps_client.h"
#include "positioning/nmea_dsc.h"

namespace positioning::testing {
namespace gps_service_test {
namespace {

constexpr double kDegree = 0.017453292519943295;

const char* kRmc = "GPRMC,090000,A,4807.038,N,01131.000,E,000.0,084.4,230324,003.1,W";
// Differential, so that a fix shows whether this GGA was still used.
const char* kGga = "GPGGA,090000,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,0,0123";
const char* kPlainGga = "GPGGA,090000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const char* kGsv = "GPGSV,1,1,02,01,40,083,46,02,17,308,41";

// ---- Intake and publication ------------------------------------------------------------

TEST_F(GpsServiceTest, AGgaAloneMakesNoFixAndTheNextRmcUsesItWhileItIsFresh) {
  Feed(kGga);
  EXPECT_TRUE(Fixes().empty());
  Advance(5900);
  Feed(kRmc);
  auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].positionValid, 1);
  EXPECT_EQ(fixes[0].differential, 1);
  EXPECT_NEAR(fixes[0].position.latitude, (48 + 7.038 / 60) * kDegree, 1e-9);

  // The same GGA 6.1 s old no longer counts.
  Feed(kGga);
  Advance(6100);
  Feed(kRmc);
  fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].positionValid, 1);
  EXPECT_EQ(fixes[0].differential, 0);
}

TEST_F(GpsServiceTest, AnRmcSevenSecondsAfterTheLastGsvGivesAnEmptySatelliteTable) {
  Feed(kGsv);
  Advance(1000);
  Feed(kRmc);
  auto mail = Mail();
  auto sats = Notices<tGpsSatelliteNotice>(mail);
  ASSERT_EQ(sats.size(), 1u);
  EXPECT_EQ(sats[0]->tag, kTag);
  EXPECT_EQ(sats[0]->satellitesInView, 2);
  EXPECT_EQ(sats[0]->satellites[1].prn, 2);

  Advance(6000);  // 7 s after the GSV
  Feed(kRmc);
  mail = Mail();
  sats = Notices<tGpsSatelliteNotice>(mail);
  ASSERT_EQ(sats.size(), 1u);
  EXPECT_EQ(sats[0]->satellitesInView, 0);
  for (const tGpsSatellite& s : sats[0]->satellites) EXPECT_EQ(s.prn, 0);
}

TEST_F(GpsServiceTest, PositionSentencesOnTheCommunicationPortNeedItsNmeaGpsInput) {
  link_.comm.nmeaInput = 1;  // sentences are expected there, but not position ones
  link_.nmeaMode = false;    // and the receiver is silent
  for (const char* body : {kGga, kGsv, kRmc}) Feed(body, 1);
  EXPECT_TRUE(Mail().empty());

  link_.comm.nmeaGpsInput = 1;
  Feed(kRmc, 1);
  EXPECT_EQ(Fixes().size(), 1u);
}

TEST_F(GpsServiceTest, SentencesAreDroppedWhileNoPortExpectsPositions) {
  link_.nmeaMode = false;  // the receiver speaks binary; no port takes NMEA
  Feed(kRmc);
  EXPECT_TRUE(Mail().empty());
  link_.comm.secondNmeaGpsInput = 1;
  Feed(kRmc);
  EXPECT_EQ(Fixes().size(), 1u);
}

TEST_F(GpsServiceTest, TenSecondsWithoutAnRmcClearTheSatellitesOnceAndRepublishNotValid) {
  gps_->MarkPositionInitialised();
  Feed(kGsv);
  Feed(kRmc);
  ASSERT_EQ(Fixes().size(), 1u);
  EXPECT_TRUE(gps_->HasSentenceData());

  Advance(9999);
  gps_->OnSecond(1);
  for (const tMessageRef& m : Mail()) EXPECT_NE(m->code, kGpsFixNoticeCode);

  Advance(1);
  gps_->OnSecond(2);
  auto mail = Mail();
  auto sats = Notices<tGpsSatelliteNotice>(mail);
  ASSERT_EQ(sats.size(), 1u);
  EXPECT_EQ(sats[0]->satellitesInView, 0);
  for (const tGpsChannel& c : sats[0]->channels) EXPECT_EQ(c, tGpsChannel());
  auto fixes = Notices<tGpsFixNotice>(mail);
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0]->fix.positionValid, 0);
  EXPECT_EQ(fixes[0]->fix.present, 0);
  EXPECT_NEAR(fixes[0]->fix.position.latitude, (48 + 7.038 / 60) * kDegree, 1e-9);
  EXPECT_FALSE(gps_->HasSentenceData());

  // Every further second: the fix again, the satellites not.
  for (int s = 3; s < 6; ++s) {
    Advance(1000);
    gps_->OnSecond(s);
    mail = Mail();
    EXPECT_TRUE(Notices<tGpsSatelliteNotice>(mail).empty());
    EXPECT_EQ(Notices<tGpsFixNotice>(mail).size(), 1u);
  }
}

TEST_F(GpsServiceTest, WithoutTheReceiverInitialisedALostFixIsNotRepublished) {
  Feed(kRmc);
  Mail();
  Advance(10000);
  gps_->OnSecond(1);
  EXPECT_TRUE(Notices<tGpsFixNotice>(Mail()).empty());
  EXPECT_EQ(gps_->CurrentFix().present, 0);
}

TEST_F(GpsServiceTest, TheTickWrapDoesNotStopExpiryOrTheTimeOut) {
  gGpsTestNow = 0xFFFFF000u;  // 4 s before the host tick wraps
  Feed(kGga);
  Advance(5000);  // past the wrap, the GGA 5 s old
  Feed(kRmc);
  auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].differential, 1);
  Feed(kGga);
  Advance(7000);
  Feed(kRmc);
  fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].differential, 0);

  // An RMC just before the wrap times out just after it.
  gps_->MarkPositionInitialised();
  gGpsTestNow = 0xFFFFFC00u;
  Feed(kRmc);
  Mail();
  Advance(10000);
  gps_->OnSecond(1);
  fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].positionValid, 0);
}

TEST_F(GpsServiceTest, ADeadlineLeftAloneForWeeksStaysPassed) {
  // A beacon report, then nothing for 30 days (past half the tick's range),
  // with the one-second work running throughout: DGPS is not valid then.
  gps_->SetBeaconStatus(10, 20, 3, 299.0f);
  Mail();
  for (uint32_t day = 0; day < 30; ++day) {
    Advance(86400000u);
    gps_->OnSecond(static_cast<int32_t>(day));
  }
  Mail();
  gps_->SetBeaconStatus(10, 20, 3, 299.0f);
  auto mail = Mail();
  auto dgps = Notices<tGpsDgpsNotice>(mail);
  ASSERT_EQ(dgps.size(), 1u);
  EXPECT_EQ(dgps[0]->state, kDgpsStateValid);
  Advance(2000);
  Feed(kRmc);  // not differential
  mail = Mail();
  dgps = Notices<tGpsDgpsNotice>(mail);
  ASSERT_EQ(dgps.size(), 1u);
  EXPECT_EQ(dgps[0]->state, kDgpsStateNone);
}

TEST_F(GpsServiceTest, ADifferentialFixNamesItsSourceAndKeepsDgpsValidByItsAge) {
  const char* dgga = "GPGGA,090000,4807.038,N,01131.000,E,2,08,0.9,545.4,M,,M,1,0123";
  Feed(dgga);
  Feed(kRmc);
  auto mail = Mail();
  auto fixes = Notices<tGpsFixNotice>(mail);
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0]->fix.differential, 1);
  EXPECT_EQ(fixes[0]->fix.dgpsSource, 1);
  auto dgps = Notices<tGpsDgpsNotice>(mail);
  ASSERT_EQ(dgps.size(), 1u);
  EXPECT_EQ(dgps[0]->state, kDgpsStateValid);
  EXPECT_EQ(dgps[0]->dgpsAge, 1);
  EXPECT_EQ(dgps[0]->stationId, 123);

  // Valid for 2 s after the correction.
  link_.lastSourceWasOne = false;
  Advance(2000);
  Feed(kPlainGga);
  Feed(kRmc);
  mail = Mail();
  dgps = Notices<tGpsDgpsNotice>(mail);
  ASSERT_EQ(dgps.size(), 1u);
  EXPECT_EQ(dgps[0]->state, kDgpsStateNone);
  Feed(dgga);
  Feed(kRmc);
  EXPECT_EQ(Notices<tGpsFixNotice>(Mail())[0]->fix.dgpsSource, 2);
}

TEST_F(GpsServiceTest, AFixWithoutPositionKeepsTheLastPositionNotValid) {
  Feed(kRmc);
  Mail();
  Feed("GPRMC,090001,V,,,,,,,230324,,");
  auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].positionValid, 0);
  EXPECT_EQ(fixes[0].present, 1);
  EXPECT_NEAR(fixes[0].position.latitude, (48 + 7.038 / 60) * kDegree, 1e-9);
}

TEST_F(GpsServiceTest, SubscriptionsAreCountedAndRemoved) {
  tMailbox other;
  EXPECT_TRUE(gps_->Subscribe(tGps::kFixList, 9, other.Address()));
  gps_->Unsubscribe(tGps::kFixList, kTag, inbox_->Address());
  Feed(kRmc);
  EXPECT_TRUE(Notices<tGpsFixNotice>(Mail()).empty());
  tMessageRef m;
  ASSERT_EQ(other.Take(m), kMailOk);
  EXPECT_EQ(dynamic_cast<tGpsFixNotice*>(m.Get())->tag, 9);
  // The list holds 20: the 21st is refused.
  for (int i = 1; i < kGpsSubscriberCapacity; ++i) {
    EXPECT_TRUE(gps_->Subscribe(tGps::kFixList, static_cast<uint16_t>(100 + i), other.Address()));
  }
  EXPECT_FALSE(gps_->Subscribe(tGps::kFixList, 200, other.Address()));
}

// ---- Received waypoints and distress calls ------------------------------------------------

const char* kWpl = "GPWPL,4917.16,N,12310.64,W,003";
const char* kDsc = "CDDSC,12,3380400790,12,06,00,1423108312,2019,,,S,E";
const char* kDse = "CDDSE,1,1,A,3380400790,00,45894494,06,0007";

TEST_F(GpsServiceTest, AWaypointListSentAgainAddsNothing) {
  link_.comm.nmeaInput = 1;
  Feed(kWpl, 1);
  Feed(kWpl, 1);
  EXPECT_EQ(waypoints_.Used(), 1);
  EXPECT_EQ(waypoints_.slots[0]->name.ToUtf8(), "003");
  EXPECT_EQ(neighbours_.events, std::vector<int32_t>{kSystemEventUserData});
  // Same name elsewhere is another waypoint.
  Feed("GPWPL,4917.16,N,12310.65,W,003", 1);
  EXPECT_EQ(waypoints_.Used(), 2);
}

TEST_F(GpsServiceTest, WaypointsNeedTheNmeaInputAndAFullStoreIsTraced) {
  Feed(kWpl, 1);
  EXPECT_EQ(waypoints_.Used(), 0);
  link_.comm.nmeaInput = 1;
  waypoints_.slots.assign(1, tWaypoint());
  Feed(kWpl, 1);
  EXPECT_EQ(waypoints_.Used(), 1);
  EXPECT_TRUE(neighbours_.events.empty());
  bool traced = false;
  for (const std::string& line : PeekDebugTraceLines()) {
    traced = traced || line.find("not stored (3)") != std::string::npos;
  }
  EXPECT_TRUE(traced);
}

TEST_F(GpsServiceTest, ADistressCallAndItsExpansionReplaceOnlyTheWaypointTheyMade) {
  link_.comm.nmeaInput = 1;
  Feed(kDsc, 1);
  EXPECT_EQ(waypoints_.Used(), 0);  // the expansion is awaited
  Feed(kDse, 1);
  ASSERT_EQ(waypoints_.Used(), 1);
  // The user keeps a copy of the call in slot 5.
  const tWaypoint users = *waypoints_.slots[0];
  waypoints_.slots[5] = users;

  // The station calls again from a little further on: the call's own slot
  // follows it.
  Feed(kDsc, 1);
  Feed("CDDSE,1,1,A,3380400790,00,12345678,06,0007", 1);
  EXPECT_EQ(waypoints_.Used(), 2);
  EXPECT_EQ(waypoints_.sets, 1);
  EXPECT_NE(waypoints_.slots[0]->position, users.position);
  EXPECT_TRUE(waypoints_.slots[5]->IsIdentical(users));
  EXPECT_EQ(neighbours_.events, (std::vector<int32_t>{kSystemEventUserData, kSystemEventUserData}));
  // And again, with the first position.
  Feed(kDsc, 1);
  Feed(kDse, 1);
  EXPECT_EQ(waypoints_.sets, 2);
  EXPECT_EQ(waypoints_.slots[0]->position, users.position);
}

TEST_F(GpsServiceTest, ADistressExpansionNeverTouchesAUserWaypointOfTheSameName) {
  link_.comm.nmeaInput = 1;
  Feed(kDsc, 1);
  Feed(kDse, 1);
  tWaypoint call = *waypoints_.slots[0];
  // The user deleted it and made one of their own in its slot: the call's
  // name and comment, somewhere else.
  waypoints_.slots.assign(1000, std::nullopt);
  tWaypoint users = call;
  users.position.easting += 100000;
  waypoints_.slots[0] = users;

  Feed(kDsc, 1);
  Feed(kDse, 1);
  EXPECT_EQ(waypoints_.Used(), 2);
  EXPECT_EQ(waypoints_.slots[0]->position, users.position);
  EXPECT_EQ(waypoints_.slots[1]->position, call.position);
  EXPECT_EQ(waypoints_.sets, 0);
}

TEST_F(GpsServiceTest, AnExpansionSentAgainDoesNotMoveTheCompletedCall) {
  link_.comm.nmeaInput = 1;
  Feed(kDsc, 1);
  Feed(kDse, 1);
  ASSERT_EQ(waypoints_.Used(), 1);
  const tWaypoint call = *waypoints_.slots[0];
  Feed(kDse, 1);
  Feed(kDse, 1);
  EXPECT_EQ(waypoints_.Used(), 1);
  EXPECT_EQ(waypoints_.sets, 0);
  EXPECT_TRUE(waypoints_.slots[0]->IsIdentical(call));
}

TEST_F(GpsServiceTest, ADistressCallWithoutAPositionAddsNoWaypoint) {
  link_.comm.nmeaInput = 1;
  Feed("CDDSC,12,3380400790,12,06,00,9999999999,2019,,,S,", 1);
  Feed("CDDSC,12,3380400790,12,06,00,,2019,,,S,", 1);
  Feed(kDse, 1);
  EXPECT_EQ(waypoints_.Used(), 0);
  EXPECT_TRUE(neighbours_.events.empty());
}

TEST_F(GpsServiceTest, ACompleteDistressCallIsStoredWithTheLocalTime) {
  link_.comm.nmeaInput = 1;
  gps_->OnSecond(gps_->ClockSeconds());
  Feed("CDDSC,12,3380400790,12,06,00,1423108312,2019,,,S,", 1);
  ASSERT_EQ(waypoints_.Used(), 1);
  EXPECT_EQ(waypoints_.slots[0]->name.ToUtf8(), "3380400790");
  EXPECT_EQ(waypoints_.slots[0]->symbol, kDistressSymbol);
}

// ---- The receiver's test request and commands ----------------------------------------

TEST_F(GpsServiceTest, TheSelfTestRequestIsAnsweredOnlyWithTheTestFlag) {
  const char* wii = "PRWIILOG,ZCH,V,,";
  ASSERT_EQ(DispatchNmeaSentence(Sentence(wii)), kNmeaWii);
  Feed(wii);
  EXPECT_TRUE(link_.output.empty());
  gTests.Build();
  gTests->SetTestFlag(true);
  Feed(wii);
  ASSERT_EQ(link_.output.size(), 1u);
  EXPECT_EQ(link_.output[0].rfind("$PRWIBIT,0000,0000,0000,0000,0001,0001,0,0,13,0,01.41*", 0), 0u);
  Feed(kRmc);
  Feed(wii);
  ASSERT_EQ(link_.output.size(), 2u);
  EXPECT_EQ(link_.output[1].rfind("$PRWIBIT,0000,0000,0000,0000,0000,0001,0,0,13,0,01.41*", 0), 0u);
}

TEST_F(GpsServiceTest, AReceiverCommandFromTheCommunicationPortIsRefused) {
  const std::string rf1 = nmea_text::Finished("PSRF101,0,0,0,0,0,0,12,4");
  ASSERT_EQ(DispatchNmeaSentence(Sentence("PSRF101,0,0,0,0,0,0,12,4")), kNmeaRf1);
  Feed("PSRF101,0,0,0,0,0,0,12,4", 1);
  EXPECT_TRUE(link_.receiver.empty());
  EXPECT_TRUE(link_.versions.empty());

  // From the receiver port (or the test rig's) it goes on once, unchanged.
  Feed("PSRF101,0,0,0,0,0,0,12,4", 0);
  EXPECT_EQ(link_.receiver, std::vector<std::string>{rf1});
  EXPECT_EQ(link_.versions.size(), 1u);
  neighbours_.testMode = 1;
  Feed("PSRF101,0,0,0,0,0,0,12,4", 1);
  EXPECT_EQ(link_.receiver.size(), 2u);
}

TEST_F(GpsServiceTest, TheTestRigRestartsTheReceiverUntilAVersionReplyWentOut) {
  neighbours_.testMode = 1;
  Feed(kGsv);
  ASSERT_EQ(link_.receiver.size(), 1u);
  EXPECT_EQ(link_.receiver[0].rfind("$PSRF104,", 0), 0u);
  EXPECT_EQ(link_.versions.size(), 1u);
  Feed(kGsv);
  EXPECT_EQ(link_.receiver.size(), 1u);
  // Data and a version text: once more.
  Feed("PBVNE,Build: 1.2,1.0");
  Feed(kRmc);
  Feed(kGsv);
  EXPECT_EQ(link_.versions.size(), 2u);
  Feed(kGsv);
  EXPECT_EQ(link_.versions.size(), 2u);
}

// ---- Power settings and the records of the service ----------------------------------------

TEST_F(GpsServiceTest, NewPowerSettingsAreSentStoredAndClearUseIndoors) {
  gps_->SetUseIndoors(1);
  tGpsPowerSettings p;
  p.mode = 2;
  p.updatePeriodMs = 2000;
  tGpsPowerChange change(p);
  gps_->Dispatch(change);
  ASSERT_EQ(link_.receiver.size(), 1u);
  EXPECT_EQ(link_.receiver[0].rfind("$PBVNPWR,2,2000,400,30000,120000,10*", 0), 0u);
  EXPECT_EQ(gps_->GetUseIndoors(), 0);
  EXPECT_EQ(neighbours_.refreshes, 1);
  EXPECT_EQ(store_.records[std::make_pair(kUseWaasRecord, 0)], std::vector<uint8_t>{0});

  // An update period above 1 s keeps sentences 15 s.
  Feed(kGga);
  Advance(14000);
  Feed(kRmc);
  auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].differential, 1);
}

TEST_F(GpsServiceTest, TheTestFlagSendsTheDefaultsAndTheFirstFixTheStoredSettings) {
  tGpsPowerSettings p;
  p.mode = 1;
  gps_->ApplyPowerSettings(p);
  link_.receiver.clear();
  gTests.Build();
  gTests->SetTestFlag(true);
  gps_->OnSecond(1);
  ASSERT_EQ(link_.receiver.size(), 1u);
  EXPECT_EQ(link_.receiver[0].rfind("$PBVNPWR,0,1000,400,30000,120000,10*", 0), 0u);
  // Settings that arrive under the flag are kept, not sent.
  gps_->ApplyPowerSettings(p);
  EXPECT_EQ(link_.receiver.size(), 1u);
  gTests->SetTestFlag(false);
  gps_->OnSecond(2);
  ASSERT_EQ(link_.receiver.size(), 2u);
  EXPECT_EQ(link_.receiver[1].rfind("$PBVNPWR,1,", 0), 0u);
  // The first valid fix sends them once.
  Feed(kRmc);
  Feed(kRmc);
  ASSERT_EQ(link_.receiver.size(), 3u);
  EXPECT_EQ(link_.receiver[2].rfind("$PBVNPWR,1,", 0), 0u);
}

TEST_F(GpsServiceTest, StartLoadsPinningAndWaasAndStoresTheirDefaults) {
  store_.records[std::make_pair(kPositionPinningRecord, 0)] = {1};
  gps_->Start();
  EXPECT_EQ(store_.records[std::make_pair(kUseWaasRecord, 0)], std::vector<uint8_t>{1});
  // Pinning in binary mode goes to the receiver as message 1221.
  link_.nmeaMode = false;
  tGpsClient client;
  SavePositionPinning(client, 0);
  ASSERT_EQ(link_.messages.size(), 1u);
  EXPECT_EQ(link_.messages[0].first, 1221);
  EXPECT_EQ(link_.messages[0].second, (std::vector<uint16_t>{0, 4, 0, 0, 0, 0, 0, 0, 0}));
  link_.nmeaMode = true;
  SavePositionPinning(client, 1);
  EXPECT_EQ(link_.messages.size(), 1u);
  uint8_t on = 0;
  LoadPositionPinning(client, on);
  EXPECT_EQ(on, 1);
}

TEST_F(GpsServiceTest, TheClientReachesTheServiceDirectly) {
  tGpsClient client;
  client.SetFixState(42, 3);
  int32_t word = 0;
  uint8_t byte = 0;
  client.GetFixState(word, byte);
  EXPECT_EQ(word, 42);
  EXPECT_EQ(byte, 3);
  client.SetUseIndoors(1);
  client.GetUseIndoors(byte);
  EXPECT_EQ(byte, 1);
  tMailbox other;
  client.SubscribeTime(3, other.Address());
  gps_->OnSecond(100);
  tMessageRef m;
  ASSERT_EQ(other.Take(m), kMailOk);
  auto* notice = dynamic_cast<tGpsTimeNotice*>(m.Get());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->tag, 3);
  EXPECT_EQ(notice->utc.ToSeconds(), 100);
  client.UnsubscribeTime(3, other.Address());
  gps_->OnSecond(101);
  EXPECT_NE(other.Take(m), kMailOk);
}

// ---- The published fix against gpsd's decoder -------------------------------------------

TEST_F(GpsServiceTest, ThePublishedFixAndSatellitesAgreeWithGpsdecode) {
  constexpr double kMetresPerSecondPerKnot = 0.514444;
  constexpr double kFeetPerMetre = 3.2808398950131235;
  for (const gpsdecode_oracle::tLog& log : gpsdecode_oracle::Logs()) {
    SCOPED_TRACE(log.name);
    const gpsdecode_oracle::tOracle o = gpsdecode_oracle::Gpsdecode(log.text);
    ASSERT_TRUE(o.hasTpv);
    Make();
    Mail();
    // The log's lines as the SerialServer hands them over, a second's worth
    // at a time, with the clock running.
    std::istringstream lines(log.text);
    std::string line;
    int rmcs = 0;
    while (std::getline(lines, line)) {
      const tString s = nmea_text::Units(line + "\n");
      gps_->OnSentence(s, 0);
      if (DispatchNmeaSentence(s) == kNmeaRmc) {
        ++rmcs;
        Advance(1000);
        gps_->AdvanceClock(1000);
      }
    }
    ASSERT_EQ(rmcs, 5);
    const auto mail = Mail();
    const auto fixes = Notices<tGpsFixNotice>(mail);
    const auto sats = Notices<tGpsSatelliteNotice>(mail);
    ASSERT_EQ(fixes.size(), 5u);
    ASSERT_EQ(sats.size(), 5u);
    const tGpsFix& f = fixes.back()->fix;
    const int mode = !f.positionValid ? 1 : f.altitudeValid ? 3 : 2;
    EXPECT_EQ(mode, o.mode);
    EXPECT_EQ(f.differential != 0, o.status == 2);
    EXPECT_EQ(f.dgpsSource, f.differential ? 1 : 0);
    EXPECT_NEAR(f.position.latitude / kDegree, o.lat, 1e-8);
    EXPECT_NEAR(f.position.longitude / kDegree, o.lon, 1e-8);
    if (f.altitudeValid) {
      EXPECT_NEAR(f.altitude / kFeetPerMetre, o.alt, 1e-6);
    }
    // Standing still the speed reads 0, and the course is smoothed below 3.5 knots.
    const double knots = o.speed / kMetresPerSecondPerKnot;
    EXPECT_NEAR(f.speed, knots < 0.3 ? 0.0 : knots, 1e-2);
    if (knots >= 3.5) {
      EXPECT_NEAR(f.course / kDegree, o.track, 1e-9);
    }
    // A steady fix: no turn, no climb.
    EXPECT_EQ(f.turnRate, 0);
    EXPECT_EQ(f.verticalSpeed, 0);
    // The clock runs on the fix times.
    EXPECT_NEAR(gps_->ClockSeconds(), o.time, 1);

    const tGpsSatelliteNotice& n = *sats.back();
    ASSERT_EQ(size_t(n.satellitesInView), o.satellites.size());
    for (size_t i = 0; i < o.satellites.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(n.satellites[i].prn, o.satellites[i].prn);
      EXPECT_NEAR(n.satellites[i].elevation / kDegree, o.satellites[i].elevation, 1e-9);
      EXPECT_EQ(n.channels[i].snr, o.satellites[i].snr);
      EXPECT_EQ(n.channels[i].usedA != 0, o.satellites[i].used);
    }
    EXPECT_NEAR(n.precision.hdop, o.hdop, 1e-6);
  }
}

}  // namespace
}  // namespace gps_service_test
}  // namespace positioning::testing
