// The GPS service's receiver operations (initialisation, DGPS control,
// Position Pinning) in both receiver modes, and the GPS settings records 79,
// 80 and 81.
#include <gtest/gtest.h>

#include <cstring>

#include "gps_fixture.h"
#include "kernel/component_registry.h"
#include "kernel/stream.h"
#include "positioning/gps_client.h"

namespace positioning::testing {
namespace {

// A valid fix whose time and date, 09:00:00 on 23 March 2024, equal the fixture's host time.
const char* kRmc = "GPRMC,090000,A,4807.038,N,01131.000,E,000.0,084.4,230324,003.1,W";

tDateTime At(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes,
             int16_t seconds) {
  tDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hours = hours;
  t.minutes = minutes;
  t.seconds = seconds;
  return t;
}

uint16_t Low(int32_t v) {
  // Going through uint32_t gives negative values their two's complement bits: -25000000 is
  // 0xFE8287C0, so Low is 0x87C0 and High 0xFE82.
  return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF);
}
uint16_t High(int32_t v) {
  // The cast comes before the shift, so that zeros and not sign bits move in from the left.
  return static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
}

using GpsReceiverTest = GpsServiceTest;

TEST_F(GpsReceiverTest, InitialisationWithAValidFixSendsNothingButMarksThePositionInitialised) {
  Feed(kRmc);
  // Takes the notice of the valid fix out of the inbox, so that the count at the end sees only the
  // lost one.
  Fixes();
  link_.receiver.clear();  // the power command of the first fix
  for (bool nmea : {true, false}) {
    link_.nmeaMode = nmea;
    gps_->InitReceiver({0.5, 0.5}, 1000, 1, At(2024, 3, 23, 9, 0, 0));
  }
  EXPECT_TRUE(link_.receiver.empty());
  EXPECT_TRUE(link_.messages.empty());
  EXPECT_EQ(gps_->CurrentFix().positionValid, 1);
  // Initialised: the lost fix is published again, not valid.
  Advance(10000);
  // Ten seconds have passed without a sentence, and this call is what makes the service notice it.
  gps_->OnSecond(1);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].positionValid, 0);
}

TEST_F(GpsReceiverTest, BinaryInitialisationIsMessage1200InTheReceiversUnits) {
  link_.nmeaMode = false;
  const int32_t longitude = -25000000;  // -0.25 rad
  gps_->InitReceiver({0.5, -0.25}, 1000, 1, At(2024, 3, 23, 9, 8, 7));
  ASSERT_EQ(link_.messages.size(), 1u);
  EXPECT_EQ(link_.messages[0].first, 1200);
  // Word by word: 28 carries the flag argument, then come day, month, year, hours, minutes and
  // seconds. Each 32-bit value follows with its low word first, and 1000 ft times 30.48 is 30480,
  // which leaves the high word 0.
  const std::vector<uint16_t> expected = {0,
                                          28,
                                          0,
                                          0,
                                          0,
                                          23,
                                          3,
                                          2024,
                                          9,
                                          8,
                                          7,
                                          Low(50000000),
                                          High(50000000),  // latitude x 1e8
                                          Low(longitude),
                                          High(longitude),
                                          30480,
                                          0,  // 1000 ft in cm
                                          0,
                                          0,
                                          0,
                                          0};
  EXPECT_EQ(link_.messages[0].second, expected);

  // The fix takes the position, not valid; without the flag word 1 is 24.
  const tGpsFix fix = gps_->CurrentFix();
  // Compared exactly: the fix holds the radians as they were given, not values converted back from
  // the receiver's units.
  EXPECT_EQ(fix.position, (tGeoPos{0.5, -0.25}));
  EXPECT_EQ(fix.altitude, 1000);
  EXPECT_EQ(fix.positionValid, 0);
  // Negative latitude and altitude check the sign in both halves: -381 is 0xFFFFFE83, so word 15
  // is 0xFE83 and word 16 is 0xFFFF.
  gps_->InitReceiver({-0.5, 0.25}, -12.5, 0, At(2024, 3, 23, 9, 8, 7));
  ASSERT_EQ(link_.messages.size(), 2u);
  EXPECT_EQ(link_.messages[1].second[1], 24);
  const int32_t centimetres = -381;  // -12.5 ft, truncated
  EXPECT_EQ(link_.messages[1].second[15], Low(centimetres));
  EXPECT_EQ(link_.messages[1].second[16], High(centimetres));
  // -50000000 is 0xFD050F80, sent as 0x0F80 and then 0xFD05.
  EXPECT_EQ(link_.messages[1].second[11], Low(-50000000));
  EXPECT_EQ(link_.messages[1].second[12], High(-50000000));
}

TEST_F(GpsReceiverTest, NmeaInitialisationIsTheSentenceWithResetOneAndTheAltitudeRounded) {
  // tDateTime(0) is midnight on 1 January 2000, 7300 days after 6 January 1980. That is 1042 weeks
  // and 6 days, and 6 * 86400 + 13 gives the 518413 in the sentence. The angles go out in degrees:
  // 0.5 rad is 28.6479.
  gps_->InitReceiver({0.5, -0.25}, 1000.6, 0, tDateTime(0));
  ASSERT_EQ(link_.receiver.size(), 1u);
  // Cut before the '*', so the expected text needs no checksum.
  EXPECT_EQ(link_.receiver[0].substr(0, link_.receiver[0].find('*')),
            "$PSRF104,28.6479,-14.3239,1001,96000,518413,1042,12,1");
  EXPECT_TRUE(link_.messages.empty());
}

TEST_F(GpsReceiverTest, DgpsControlSaysWhetherABeaconIsConfiguredOnEitherPort) {
  link_.nmeaMode = false;
  // Pointers to members let one loop set each flag alone in otherwise default settings, which
  // shows that any one of them is enough.
  uint8_t tCommSettings::*flags[] = {&tCommSettings::magnavoxDgps, &tCommSettings::starlinkDgps,
                                     &tCommSettings::secondMagnavoxDgps,
                                     &tCommSettings::secondStarlinkDgps};
  for (auto flag : flags) {
    tCommSettings s;
    s.*flag = 1;
    gps_->ConfigureReceiverDgps(s);
  }
  gps_->ConfigureReceiverDgps(tCommSettings());
  ASSERT_EQ(link_.messages.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(link_.messages[i].first, 1214);
    // The first four messages come from the flags and carry 2; the fifth comes from default
    // settings and carries 1.
    const uint16_t word1 = i < 4 ? 2 : 1;
    EXPECT_EQ(link_.messages[i].second, (std::vector<uint16_t>{0, word1, 60})) << i;
  }
  link_.nmeaMode = true;
  tCommSettings s;
  s.magnavoxDgps = 1;
  // In NMEA mode the same request, now made through the client, sends neither a message nor a
  // sentence, so the count stays at 5.
  tGpsClient().ConfigureReceiverDgps(s);
  EXPECT_EQ(link_.messages.size(), 5u);
  EXPECT_TRUE(link_.receiver.empty());
}

TEST_F(GpsReceiverTest, SavedCommunicationSettingsConfigureTheReceiverOnceStarted) {
  link_.nmeaMode = false;
  tCommSettings s;
  s.starlinkDgps = 1;
  SaveCommSettings(s);
  EXPECT_TRUE(link_.messages.empty());
  // Start binds the configurator that SaveCommSettings calls. The save before it reached no
  // receiver, so the single message below belongs to the second save.
  gps_->Start();
  SaveCommSettings(s);
  ASSERT_EQ(link_.messages.size(), 1u);
  EXPECT_EQ(link_.messages[0].second, (std::vector<uint16_t>{0, 2, 60}));
}

// ---- Records 79, 80 and 81 ------------------------------------------------------------

std::vector<uint8_t> Record81(int16_t mode, uint16_t period, std::initializer_list<int32_t> rest) {
  // Two 16-bit fields, then as many 32-bit ones as the caller lists; an empty list makes the short
  // record of the last case below.
  tMemoryStream s;
  s.WriteShort(mode).WriteWord(period);
  for (int32_t v : rest) s.WriteInt(v);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

TEST_F(GpsReceiverTest, Record81RoundTripsWithThePeriodInTheLowSixteenBits) {
  tGpsClient client;
  tGpsPowerSettings p;
  // With nothing stored, loading returns the defaults and also writes them, which the comparison
  // of the record checks.
  LoadGpsPowerSettings(client, p);
  EXPECT_EQ(p, kDefaultGpsPowerSettings);
  EXPECT_EQ(store_.records[std::make_pair(kGpsPowerRecord, 0)],
            Record81(0, 1000, {400, 30000, 120000, 10}));

  // 60000 does not fit a signed 16-bit value and would read back as -5536, so this period shows
  // that the field is unsigned. The negative numbers do the opposite check for the other fields.
  store_.records[std::make_pair(kGpsPowerRecord, 0)] = Record81(-2, 60000, {-1, 7, 123456789, -5});
  LoadGpsPowerSettings(client, p);
  EXPECT_EQ(p.mode, -2);
  EXPECT_EQ(p.updatePeriodMs, 60000);
  EXPECT_EQ(p.onTimeMs, -1);
  EXPECT_EQ(p.fourth, 7);
  EXPECT_EQ(p.fifth, 123456789);
  EXPECT_EQ(p.sixth, -5);

  // Written back field by field: the same bytes.
  SaveGpsPowerSettings(client, p);
  EXPECT_EQ(store_.records[std::make_pair(kGpsPowerRecord, 0)],
            Record81(-2, 60000, {-1, 7, 123456789, -5}));

  // A short record keeps the defaults it lacks and is stored whole.
  store_.records[std::make_pair(kGpsPowerRecord, 0)] = Record81(1, 2000, {});
  LoadGpsPowerSettings(client, p);
  tGpsPowerSettings expected;
  expected.mode = 1;
  expected.updatePeriodMs = 2000;
  EXPECT_EQ(p, expected);
  EXPECT_EQ(store_.records[std::make_pair(kGpsPowerRecord, 0)],
            Record81(1, 2000, {400, 30000, 120000, 10}));
}

TEST_F(GpsReceiverTest, SavedPowerModeTwoReachesTheServiceAndClearsWaasAndUseIndoors) {
  gComponentRegistry.Build();
  tMailbox service;
  // Saving posts the change to the component registered as kGpsId. The test's own mailbox stands
  // there, so the test can take the notice and dispatch it by hand.
  gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, service.Address(), tComponentInfo());
  // Set first, so that the 0 found after the dispatch is a real change.
  gps_->SetUseIndoors(1);
  tGpsClient client;
  tGpsPowerSettings p;
  p.mode = 2;
  SaveGpsPowerSettings(client, p);
  tMessageRef m;
  ASSERT_EQ(service.Take(m), kMailOk);
  EXPECT_EQ(m->code, kGpsPowerChangeCode);
  gps_->Dispatch(*m);
  // The record is written during the dispatch: mode 2 stores WAAS as off, besides clearing the use
  // indoors setting in the service.
  EXPECT_EQ(store_.records[std::make_pair(kUseWaasRecord, 0)], std::vector<uint8_t>{0});
  EXPECT_EQ(gps_->GetUseIndoors(), 0);
  ASSERT_EQ(link_.receiver.size(), 1u);
  EXPECT_EQ(link_.receiver[0].rfind("$PBVNPWR,2,1000,", 0), 0u);
  gComponentRegistry.Destroy();
}

TEST_F(GpsReceiverTest, ExtPassiveAntennaAndTrackSmoothingAreOneByteRecordsWithTheirDefaults) {
  tGpsClient client;
  // 9 is neither default, so a load that left its argument untouched would fail the checks.
  uint8_t antenna = 9;
  uint8_t smoothing = 9;
  LoadExtPassiveAntenna(client, antenna);
  LoadTrackSmoothing(client, smoothing);
  EXPECT_EQ(antenna, 0);
  EXPECT_EQ(smoothing, 1);
  // The first load has also stored the default, so the record exists before anything is saved.
  EXPECT_EQ(store_.records[std::make_pair(kExtPassiveAntennaRecord, 0)], std::vector<uint8_t>{0});
  EXPECT_EQ(store_.records[std::make_pair(kTrackSmoothingRecord, 0)], std::vector<uint8_t>{1});
  SaveExtPassiveAntenna(client, 1);
  SaveTrackSmoothing(client, 0);
  // Both are loaded again after saving the opposite of each default, so falling back to the
  // defaults would show.
  LoadExtPassiveAntenna(client, antenna);
  LoadTrackSmoothing(client, smoothing);
  EXPECT_EQ(antenna, 1);
  EXPECT_EQ(smoothing, 0);
}

}  // namespace
}  // namespace positioning::testing
