// The GPS service behind the SerialServer on pseudo-terminals: sentences a
// peer writes on the receiver's line reach the fix subscribers, and what the
// service sends the receiver arrives on the line byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "date_time_at.h"
#include "gpscat_oracle.h"
#include "positioning/gps_service.h"
#include "serial_server_fixture.h"

namespace positioning::testing {
namespace {

using test_dates::At;

class GpsSerialTest : public SerialServerTest {
 protected:
  void SetUp() override {
    SerialServerTest::SetUp();
    // The service exists and has its subscriber before the server starts, so no sentence can
    // arrive ahead of them.
    gps_ = &gGps.Build();
    subscriber_ = std::make_unique<tMailbox>();
    gps_->Subscribe(tGps::kFixList, 1, subscriber_->Address());
    StartServer();
  }
  void TearDown() override {
    // The service goes first because its fix list holds the subscriber's address.
    gGps.Destroy();
    subscriber_.reset();
    SerialServerTest::TearDown();
  }

  // Hands the n posts the SerialServer made to the service, as the
  // Initialization task does.
  void DeliverGpsMail(size_t n) {
    // The posts come in after the peer's write has returned, so this waits for them, up to
    // kReadMs. A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(
        WaitUntil([&] { return static_cast<size_t>(gpsBox_->QueueCount()) >= n; }, kReadMs));
    tMessageRef m;
    while (gpsBox_->Take(m) == kMailOk) gps_->Dispatch(*m);
  }

  std::vector<tGpsFix> Fixes() {
    std::vector<tGpsFix> out;
    tMessageRef m;
    while (subscriber_->Take(m) == kMailOk) {
      // The fix is copied out because the next Take reuses m.
      if (auto* n = dynamic_cast<tGpsFixNotice*>(m.Get())) out.push_back(n->fix);
    }
    return out;
  }

  tGps* gps_ = nullptr;
  std::unique_ptr<tMailbox> subscriber_;
};

TEST_F(GpsSerialTest, SentencesOnTheReceiversLineReachTheFixSubscribers) {
  ASSERT_TRUE(peer_->Write(
      0, WireSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
             WireSentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
             WireSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W")));
  // Three sentences make three posts but a single fix, which joins the altitude of GGA with the
  // speed and date of RMC.
  DeliverGpsMail(3);
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), 1u);
  const double degree = 0.017453292519943295;
  EXPECT_EQ(fixes[0].positionValid, 1);
  EXPECT_EQ(fixes[0].altitudeValid, 1);
  // NMEA packs degrees and minutes together: 4807.038 is 48 degrees and 7.038 minutes, not 48.07
  // degrees.
  EXPECT_NEAR(fixes[0].position.latitude, (48 + 7.038 / 60) * degree, 1e-9);
  EXPECT_NEAR(fixes[0].position.longitude, (11 + 31.0 / 60) * degree, 1e-9);
  EXPECT_NEAR(fixes[0].speed, 22.4, 1e-9);
  // The clock follows the fix time.
  tDateTime fixTime;
  fixTime.year = 2024;
  fixTime.month = 3;
  fixTime.day = 23;
  fixTime.hours = 12;
  fixTime.minutes = 35;
  fixTime.seconds = 19;
  EXPECT_EQ(gps_->ClockSeconds(), fixTime.ToSeconds());
}

// A receiver (or a file fed through socat, or gpsfake) that writes each
// second's sentences in one go: every epoch gives its fix, in order.
TEST_F(GpsSerialTest, EpochsWrittenWholeEachGiveTheirFix) {
  const int seconds[] = {19, 20, 21};
  for (int second : seconds) {
    const std::vector<std::string> epoch = WireEpoch(second);
    ASSERT_TRUE(peer_->Write(0, Joined(epoch)));
    // Each epoch is delivered before the next is written, so the fixes come out in the order of
    // the seconds.
    DeliverGpsMail(epoch.size());
  }
  const auto fixes = Fixes();
  ASSERT_EQ(fixes.size(), std::size(seconds));
  const double degree = 0.017453292519943295;
  for (size_t i = 0; i < fixes.size(); ++i) {
    SCOPED_TRACE(seconds[i]);
    EXPECT_EQ(fixes[i].positionValid, 1);
    EXPECT_EQ(fixes[i].altitudeValid, 1);
    // The latitude names its epoch: second 19 stands at 7.019 minutes and second 20 at 7.020. That
    // step is about 2.9e-7 rad, far above the tolerance, so a swapped or repeated fix fails.
    EXPECT_NEAR(fixes[i].position.latitude, (48 + (7 + seconds[i] / 1000.0) / 60) * degree, 1e-9);
    EXPECT_NEAR(fixes[i].position.longitude, (11 + 31.0 / 60) * degree, 1e-9);
    EXPECT_NEAR(fixes[i].speed, 22.4, 1e-9);
  }
}

TEST_F(GpsSerialTest, AReceiverCommandIsPassedOnOnceUnchangedAndOnlyFromTheReceiversLine) {
  const std::string command = WireSentence("PSRF100,1,9600,8,1,0");
  // From the communication port: refused.
  tCommSettings s;
  s.nmeaInput = 1;
  Apply(s);
  ASSERT_TRUE(peer_->Write(1, command));
  // The command has to be dispatched before the line is watched; otherwise the silence would only
  // mean that the service had not seen it yet.
  DeliverGpsMail(1);
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());

  // From the receiver's own line: written back exactly as it came.
  ASSERT_TRUE(peer_->Write(0, command));
  DeliverGpsMail(1);
  // Asks for eight bytes more than the command, so that anything written after it enters the
  // comparison too.
  const tBytes written = peer_->Read(0, command.size() + 8, kReadMs);
  EXPECT_EQ(std::string(written.begin(), written.end()), command);
}

// ---- Receiver commands on the line, byte for byte ---------------------------------------

// "<time of week>,<week>" of a UTC time, 13 s ahead of UTC, by Python's calendar.
std::string PythonGpsTime(int y, int mo, int d, int h, int mi, int s) {
  char script[400];
  // snprintf turns each doubled percent sign into one, which leaves Python its own format and
  // modulo operators. For 1 January 2000 the script finds 7300 days, that is week 1042 and day 6,
  // and prints 518413,1042.
  std::snprintf(
      script, sizeof script,
      "python3 -c \"import datetime as t; "
      "x = t.datetime(%d,%d,%d,%d,%d,%d) + t.timedelta(seconds=13) - t.datetime(1980,1,6); "
      "print('%%d,%%d' %% ((x.days %% 7) * 86400 + x.seconds, x.days // 7), end='')\"",
      y, mo, d, h, mi, s);
  return RunTool(script);
}

TEST_F(GpsSerialTest, NmeaModeCommandsAreTheInitialisationSentencesAndNothingElse) {
  const std::string init = WireSentence("PSRF104,28.6479,-14.3239,1000,96000," +
                                    PythonGpsTime(2024, 3, 23, 9, 8, 7) + ",12,1");
  // The restart repeats the position and altitude that InitReceiver left in the fix, with the time
  // of 1 January 2000 and 4 instead of 1 in the last field.
  const std::string restart = WireSentence("PSRF104,28.6479,-14.3239,1000,96000," +
                                       PythonGpsTime(2000, 1, 1, 0, 0, 0) + ",12,4");
  // 1000.4 ft is rounded down to the 1000 in both sentences.
  gps_->InitReceiver({0.5, -0.25}, 1000.4, 1, At(2024, 3, 23, 9, 8, 7));
  // Pinning and DGPS control come between the two sentences on purpose: had either written a byte,
  // init and restart would not follow each other directly.
  gps_->ApplyPositionPinning(1);
  tCommSettings beacon;
  beacon.magnavoxDgps = 1;
  gps_->ConfigureReceiverDgps(beacon);
  gps_->RestartSearch();
  const tBytes written = peer_->Read(0, init.size() + restart.size(), kReadMs);
  EXPECT_EQ(std::string(written.begin(), written.end()), init + restart);
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
}

TEST_F(GpsSerialTest, BinaryModeCommandsAreWholeFramesForGpsdsLexer) {
  EnterBinaryMode();
  gps_->InitReceiver({0.5, -0.25}, 1000, 0, At(2024, 3, 23, 9, 8, 7));
  tCommSettings beacon;
  beacon.secondStarlinkDgps = 1;
  gps_->ConfigureReceiverDgps(beacon);
  gps_->ConfigureReceiverDgps(tCommSettings());
  gps_->RestartSearch();
  gps_->ApplyPositionPinning(1);
  gps_->ApplyPositionPinning(0);
  // One frame for each call above, in the same order. 32-bit values have their low word first:
  // 0xF080, 0x02FA is 50000000, the latitude 0.5 times 1e8. In 1221, word 1 is 0 when pinning is
  // switched on and 4 when it is switched off.
  const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> frames = {
      {1200, {0,      24,     0,      0,      0,     23, 3, 2024, 9, 8, 7,
              0xF080, 0x02FA, 0x87C0, 0xFE82, 30480, 0,  0, 0,    0, 0}},
      {1214, {0, 2, 60}},
      {1214, {0, 1, 60}},
      {1216, {0, 0, 0}},
      {1221, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1221, {0, 4, 0, 0, 0, 0, 0, 0, 0}}};
  tBytes expected;
  std::vector<std::string> packets;
  for (const auto& [id, words] : frames) {
    const tBytes frame = Frame(id, words);
    // Taken before the frame is appended, so the size of expected is the offset where this frame
    // starts: 0 for the first, the first one's length for the second.
    packets.push_back("5 (" + std::to_string(frame.size()) + "@" + std::to_string(expected.size()) +
                      ")");
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  const tBytes written = peer_->Read(0, expected.size(), kReadMs);
  EXPECT_EQ(Hex(written), Hex(expected));
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
  // The bytes have been checked by now, so a machine without gpscat skips only the second opinion
  // on where the frames begin and end.
  if (!HaveGpscat()) GTEST_SKIP() << "gpscat (gpsd-clients) is not installed";
  EXPECT_EQ(GpscatPackets(written, true), packets);
}

}  // namespace
}  // namespace positioning::testing
