/*
 * Drives the gTests service with a hand-set tick, recorded backlight and exit calls, and a timer
 * port that never fires. The fixture builds gTests afresh for each test, and the tests feed it
 * samples, timer ids and settings calls directly, then read back its state. Battery tests rest on
 * a level taken as the lowest of five slots, each renewed after 25 samples. Settings tests add a
 * fake store, and the checksum test at the end needs no service at all.
 */
#include "kernel/tests_service.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/heap.h"
#include "kernel/service_ports.h"
#include "kernel/stream.h"
#include "support/fake_settings_store.h"

using namespace kernel;

namespace {

uint32_t gFakeTick = 0;
std::vector<bool> gBacklight;
int gExits = 0;

// Keeps the ids of requested timers instead of running them, so a test decides when, and with
// which id, OnTimer is called.
struct tFakeTimers : tEventGeneratorPort {
  std::vector<int16_t> ids;
  void StartOneShotTimer(int32_t delayMs, int16_t id, tMailAddress) override {
    EXPECT_EQ(delayMs, 1000);
    ids.push_back(id);
  }
  bool AlarmSoundsOn() override { return true; }
  int32_t AlarmStyle() override { return 0; }
  bool DemoMode() override { return false; }
};

class TestsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTests.Build();
    gFakeTick = 0;
    gBacklight.clear();
    gExits = 0;
    gTestsHostHooks.hostTickMs = [] { return gFakeTick; };
    gTestsHostHooks.setLcdBacklight = [](bool on) { gBacklight.push_back(on); };
    gTestsHostHooks.requestHostExit = [] { ++gExits; };
    gTestsHostHooks.programFileName = [] { return "GPSMAP60"; };
    SetEventGeneratorPort(&timers);
  }
  void TearDown() override {
    // The port points at this fixture's own timers member, so it is withdrawn before that member
    // is destroyed.
    SetEventGeneratorPort(nullptr);
    gTestsHostHooks = tTestsHostHooks();
    gTests.Destroy();
  }
  int32_t Level() {
    int32_t level = 0;
    bool external = true;
    gTests->GetBatteryLevel(level, external);
    return level;
  }
  tFakeTimers timers;
};

TEST_F(TestsServiceTest, HostLevelReadsInitialMinimaThenTheLevel) {
  gFakeTick = 20000;
  EXPECT_TRUE(gTests->ExternalPower());
  // The slots start at 225 and the reported level is their minimum. 124 samples of 240 still leave
  // one old slot, so 225 stands; the 125th (5 x 25) renews the last one and 240 shows.
  for (int i = 0; i < 124; ++i) {
    gTests->PowerSample(240, 2);
    ASSERT_EQ(Level(), 225) << i;
  }
  EXPECT_FALSE(gTests->ExternalPower());
  gTests->PowerSample(240, 2);
  EXPECT_EQ(Level(), 240);
  EXPECT_FALSE(gTests->LowBattery());
  float volts = 0;
  bool external = true;
  gTests->GetBatteryVolts(volts, external);
  // Levels are hundredths of a volt: 240 reads as 2.40.
  EXPECT_FLOAT_EQ(volts, 2.40f);
}

TEST_F(TestsServiceTest, BeforeTheHostSettlesTheRawLevelCounts) {
  // At tick 5000 the first sample is reported as it is; at 20000, as in the test above, the minima
  // would still hold it at 225.
  gFakeTick = 5000;
  gTests->PowerSample(240, 2);
  EXPECT_EQ(Level(), 240);
}

TEST_F(TestsServiceTest, LowBatteryHasHysteresisThroughTheMinima) {
  gFakeTick = 20000;
  gTests->PowerSample(205, 2);
  EXPECT_TRUE(gTests->LowBattery());
  // Comparing the whole list also proves that the backlight was switched just once.
  EXPECT_EQ(gBacklight, std::vector<bool>{false});
  // 230 clears it only once no slot holds 225 or less: the slot with 205
  // and the four initial 225 slots must all be renewed.
  int samples = 1;
  // The limit of 1000 ends the loop if the low state never clears, so the test fails instead of
  // hanging.
  while (gTests->LowBattery() && samples < 1000) {
    gTests->PowerSample(230, 2);
    ++samples;
  }
  EXPECT_FALSE(gTests->LowBattery());
  EXPECT_EQ(samples, 5 * 25);  // the fifth renewal, of the slot that held 205
  EXPECT_EQ(Level(), 230);
}

TEST_F(TestsServiceTest, ThresholdsTable) {
  struct tCase {
    int32_t level;
    bool low;
  };
  const tCase cases[] = {{211, false}, {210, true}, {99, true}};
  for (const tCase& c : cases) {
    // A low battery stays low until the minima recover, so each case needs a new service.
    gTests.Build();
    gFakeTick = 20000;
    // 300 lies above all the tested levels, so the one sample is the minimum and alone decides:
    // 211 is fine, 210 is low.
    gTests->SetBatteryMinima(300);
    gTests->PowerSample(c.level, 1);
    EXPECT_EQ(gTests->LowBattery(), c.low) << c.level;
  }
  // Other sources go to their average, not the battery level.
  gTests.Build();
  gTests->PowerSample(100, 0);
  EXPECT_EQ(Level(), 290);
  EXPECT_FALSE(gTests->LowBattery());
}

TEST_F(TestsServiceTest, SampleRingWrapsAfter180) {
  gTests->sampleSource = kSampleUsageCounter;
  gTests->TakeSample();
  // The index moves on before the write: the first sample lands in slot 1, and slot 0 counts as
  // the oldest.
  EXPECT_EQ(gTests->Newest(), 1);
  EXPECT_EQ(gTests->Oldest(), 0);
  // 179 more samples make 180, and the newest index wraps to 0. The 181st then overwrites slot 1,
  // which moves the oldest to 2.
  for (int i = 1; i < 180; ++i) gTests->TakeSample();
  EXPECT_EQ(gTests->Newest(), 0);
  EXPECT_EQ(gTests->Oldest(), 1);
  gTests->TakeSample();
  EXPECT_EQ(gTests->Newest(), 1);
  EXPECT_EQ(gTests->Oldest(), 2);
  gTests->sampleSource = kSampleHeapBytes;
  gTests->TakeSample();
  // The 182nd sample lands in slot 2. Nothing may allocate or free between taking it and this
  // check, or the two counts would differ.
  EXPECT_EQ(static_cast<uint32_t>(gTests->Sample(2)), GetHeapBytesInUse());
}

TEST_F(TestsServiceTest, TimerChainFollowsOnlyTheNewestId) {
  gTests->OnComponentNotice();
  ASSERT_EQ(timers.ids, std::vector<int16_t>{1});
  gTests->OnComponentNotice();  // a second chain supersedes the first
  // Id 1 is stale after the second notice: it starts no timer and takes no sample, so the newest
  // index stays 0. Id 2 does both.
  gTests->OnTimer(1);
  EXPECT_EQ(timers.ids.size(), 2u);
  EXPECT_EQ(gTests->Newest(), 0);
  gTests->OnTimer(2);
  EXPECT_EQ(timers.ids.back(), 3);
  EXPECT_EQ(gTests->Newest(), 1);
}

TEST_F(TestsServiceTest, SoftwareDescription) {
  tSoftwareVersion v;
  tTestsClient().GetSoftwareVersion(v);
  // The name comes from the programFileName hook that SetUp installs.
  EXPECT_EQ(v.name, tString::FromText("GPSMAP60"));
  EXPECT_EQ(v.first, 26);
  EXPECT_EQ(v.second, 0);
  EXPECT_EQ(v.version[0], 1);
  EXPECT_EQ(v.version[1], 7);
  EXPECT_EQ(v.version[2], 0);
  EXPECT_EQ(v.build, tString::FromText("Jun  9 2005  15:19:05"));
}

TEST_F(TestsServiceTest, TestFlagLivesInRecord97) {
  // Constructing the fake is enough to make it the store the service uses; no separate bind call
  // is needed.
  tFakeSettingsStore store;
  tTestsClient client;
  // Starts as true so that a false result must have been written by the call.
  bool flag = true;
  client.GetTestFlag(flag);
  EXPECT_FALSE(flag);
  // Must come before the lookup by [], which would itself insert an empty record. Reading a
  // missing flag has already stored a 0.
  ASSERT_TRUE(store.records.count(std::make_pair(97, 0)));
  EXPECT_EQ(store.records[std::make_pair(97, 0)], std::vector<uint8_t>{0});
  client.SetTestFlag(true);
  EXPECT_TRUE(gTests->TestFlag());
  client.GetTestFlag(flag);
  EXPECT_TRUE(flag);
}

TEST_F(TestsServiceTest, UnitTextRoundTripsAndReportsStoreFailure) {
  tFakeSettingsStore store;
  EXPECT_EQ(gTests->SetUnitText(tString::FromText("Unit 7")), 0);
  tString text;
  gTests->GetUnitText(text);
  EXPECT_EQ(text, tString::FromText("Unit 7"));
  store.commitResult = 7;
  // The store's own code 7 is not passed on; the caller gets 3.
  EXPECT_EQ(gTests->SetUnitText(tString::FromText("x")), 3);
}

TEST_F(TestsServiceTest, PowerOffEndsTheHost) {
  gTests->PowerOff();
  EXPECT_EQ(gExits, 1);
}

TEST_F(TestsServiceTest, MemoryTestStaysInsideTheCommittedHeap) {
  void* block = MemAlloc(64);  // the region exists
  ASSERT_NE(block, nullptr);
  // Both start as true, so the test has to clear them to pass.
  bool addressError = true, dataError = true;
  EXPECT_EQ(gTests->MemoryTest(addressError, dataError), 0);
  EXPECT_FALSE(addressError);
  EXPECT_FALSE(dataError);
  MemFree(block);
}

// Published NMEA 0183 example sentences and their checksums.
TEST(NmeaChecksum, PublishedSentences) {
  struct tCase {
    const char* sentence;
    const char* expected;
  };
  const tCase cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
       "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
      {"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
       "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"},
  };
  for (const tCase& c : cases) {
    // The checksum is appended in place, so the buffer needs room for three more characters and
    // the terminator.
    char buffer[128];
    std::strcpy(buffer, c.sentence);
    AppendNmeaChecksum(buffer);
    EXPECT_STREQ(buffer, c.expected);
  }
  // The key sentence: "$" stays out of the sum; without "$" everything counts.
  char key[32] = "$PBVNKEY,5";
  AppendNmeaChecksum(key);
  uint8_t sum = 0;
  for (const char* p = "PBVNKEY,5"; *p; ++p) sum ^= static_cast<uint8_t>(*p);
  char expected[32];
  std::snprintf(expected, sizeof expected, "$PBVNKEY,5*%02X", sum);
  EXPECT_STREQ(key, expected);
  char bare[16] = "AB";
  AppendNmeaChecksum(bare);
  // 0x41 ^ 0x42 is 0x03, which also shows that the sum is padded to two digits.
  EXPECT_STREQ(bare, "AB*03");
}

}  // namespace
