// A DGPS beacon receiver on the communication port: its status blocks reach
// the GPS service, its RTCM bytes reach the receiver in the receiver's own
// format, and the one-second timer tunes and queries it and tells the
// receiver where its corrections come from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial_server_fixture.h"

namespace positioning::testing {
namespace {

// "$PSRF108,<n>,<b1>,...*hh\r\n"
std::string BytesSentence(const tBytes& bytes) {
  std::string body = "PSRF108," + std::to_string(bytes.size());
  for (uint8_t b : bytes) body += "," + std::to_string(b);
  return WireSentence(body);
}

tBytes Rtcm(size_t n, uint8_t first = 0x40) {
  tBytes out(n);
  // RTCM bytes on this link carry the top bits 01.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(0x40 | ((first + i) & 0x3F));
  return out;
}

class BeaconTest : public SerialServerTest {
 protected:
  void StartWith(bool magnavox, bool starlink) {
    StartServer();
    tCommSettings s;
    s.magnavoxDgps = magnavox ? 1 : 0;
    s.starlinkDgps = starlink ? 1 : 0;
    Apply(s);
  }
  // What the receiver hears: one sentence of known length.
  tBytes ReceiverSentence(const std::string& expected) {
    return peer_->Read(0, expected.size(), kReadMs);
  }
};

TEST_F(BeaconTest, RtcmBytesGoToTheReceiverAndASignalBlockToTheGpsService) {
  StartWith(true, false);
  ASSERT_TRUE(peer_->Write(1, tBytes{0x10, 0x20, 0xC5, 0xC3, 0xC2, 0xC7}));
  const std::string forwarded = BytesSentence({0x10, 0x20});
  EXPECT_EQ(ReceiverSentence(forwarded), Text(forwarded));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"beacon signal 194 quality 7 code 0 0.0 kHz"});
}

TEST_F(BeaconTest, AFrequencyBlockReportingTheConfiguredValuesEndsTheTuning) {
  StartWith(true, false);
  EXPECT_TRUE(server_->TunePending());
  ASSERT_TRUE(peer_->Write(1, tBytes{0xC1, 0xEE, 0xEF, 0xD7, 0xC0, 0xC0, 0xC0}));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"beacon signal 0 quality 0 code 3 299.1 kHz"});
  EXPECT_TRUE(server_->TunePending());
  ASSERT_TRUE(peer_->Write(1, tBytes{0xC1, 0xEE, 0xEE, 0xD7, 0xC0, 0xC0, 0xC0}));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"beacon signal 0 quality 0 code 3 299.0 kHz"});
  EXPECT_FALSE(server_->TunePending());
}

TEST_F(BeaconTest, ABlockCutByRtcmBytesIsDropped) {
  StartWith(true, false);
  ASSERT_TRUE(peer_->Write(1, tBytes{0xC5, 0xC3, 0x41, 0x42, 0xC2, 0xC7, 0xC5, 0xC0, 0xC1, 0xC2}));
  const std::string forwarded = BytesSentence({0x41, 0x42});
  EXPECT_EQ(ReceiverSentence(forwarded), Text(forwarded));
  // Only the second, whole block: signal 0 * 64 + 1, quality 2.
  EXPECT_EQ(Posts(1), std::vector<std::string>{"beacon signal 1 quality 2 code 0 0.0 kHz"});
}

TEST_F(BeaconTest, TheMagnavoxIsQueriedEverySecondAndTunedUntilItReportsTheSettings) {
  StartWith(true, false);
  server_->OnTimer(1000);
  EXPECT_EQ(peer_->Read(1, 6, kReadMs), (tBytes{0xC1, 0xC5, 0xD7, 0xCE, 0xEE, 0xEE}));
  server_->OnTimer(1000);
  EXPECT_EQ(peer_->Read(1, 2, kReadMs), (tBytes{0xC1, 0xC5}));
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());

  // New settings tune it again: 283.5 kHz at 100 bits per second.
  tNmeaDgpsSettings d;
  d.frequency = 283.5f;
  d.bitRateIndex = 2;
  server_->ApplyNmeaDgpsSettings(d);
  server_->OnTimer(1000);
  EXPECT_EQ(peer_->Read(1, 6, kReadMs), (tBytes{0xC1, 0xC5, 0xD6, 0xCE, 0xEC, 0xD3}));
}

TEST_F(BeaconTest, TheStarlinkIsTunedBySentencesOrTunesItself) {
  StartWith(false, true);
  server_->OnTimer(1000);
  const std::string first =
      WireSentence("PSLIB,299.0,200") + WireSentence("PSLIB,,,J") + WireSentence("PSLIB,,,K");
  EXPECT_EQ(peer_->Read(1, first.size(), kReadMs), Text(first));
  server_->OnTimer(1000);
  const std::string queries = WireSentence("PSLIB,,,J") + WireSentence("PSLIB,,,K");
  EXPECT_EQ(peer_->Read(1, queries.size(), kReadMs), Text(queries));

  tNmeaDgpsSettings automatic;
  automatic.automaticTuning = 1;
  server_->ApplyNmeaDgpsSettings(automatic);
  server_->OnTimer(1000);
  const std::string self = WireSentence("PSLIB,0,0") + queries;
  EXPECT_EQ(peer_->Read(1, self.size(), kReadMs), Text(self));
}

// In NMEA mode the receiver takes at most 15 bytes a sentence, and gets a
// sentence at most every 100 ms; the one-second timer sends what waits.
TEST_F(BeaconTest, RtcmGoesOutFifteenBytesAtATimeAtMostEveryTenthOfASecond) {
  StartWith(true, false);
  const tBytes rtcm = Rtcm(40);
  ASSERT_TRUE(peer_->Write(1, rtcm));
  const std::string first = BytesSentence(tBytes(rtcm.begin(), rtcm.begin() + 15));
  EXPECT_EQ(ReceiverSentence(first), Text(first));
  Await([&] { return server_->RtcmBufferFill() == 25; });

  gSerialTestNow = 99;
  ASSERT_TRUE(peer_->Write(1, Rtcm(2, 0x30)));
  Await([&] { return server_->RtcmBufferFill() == 27; });
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());

  gSerialTestNow = 100;
  server_->OnTimer(1000);
  const std::string second = BytesSentence(tBytes(rtcm.begin() + 15, rtcm.begin() + 30));
  EXPECT_EQ(ReceiverSentence(second), Text(second));
  EXPECT_EQ(server_->RtcmBufferFill(), 12);
}

TEST_F(BeaconTest, FortyRtcmBytesInBinaryModeAreOneMessageOfTwentyOneWords) {
  StartWith(true, false);
  EnterBinaryMode();
  const tBytes rtcm = Rtcm(40);
  ASSERT_TRUE(peer_->Write(1, rtcm));
  std::vector<uint16_t> words = {0};
  for (size_t i = 0; i < rtcm.size(); i += 2) {
    words.push_back(static_cast<uint16_t>(rtcm[i] | rtcm[i + 1] << 8));
  }
  ASSERT_EQ(words.size(), 21u);
  EXPECT_EQ(peer_->Read(0, 54, kReadMs), Frame(1351, words));
}

// The receiver is told to take corrections from anywhere (source 1) only
// after 5 s without RTCM bytes, and then every 5 s; a status block makes it
// take the beacon's (source 2).
TEST_F(BeaconTest, TheCorrectionSourceFollowsTheBeacon) {
  StartWith(true, false);
  const std::string anywhere = WireSentence("PSRF109,1,-1");
  for (int second = 0; second < 7; ++second) {
    const tBytes rtcm = Rtcm(2, static_cast<uint8_t>(second));
    gSerialTestNow += 1000;
    ASSERT_TRUE(peer_->Write(1, rtcm));
    const std::string forwarded = BytesSentence(rtcm);
    ASSERT_EQ(ReceiverSentence(forwarded), Text(forwarded));
    server_->OnTimer(1000);
  }
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
  EXPECT_TRUE(server_->LastSourceWasOne());

  // The last bytes came one timer tick ago: four more seconds, then every five.
  for (int quiet : {3, 4}) {
    for (int second = 0; second < quiet; ++second) server_->OnTimer(1000);
    EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
    server_->OnTimer(1000);
    EXPECT_EQ(ReceiverSentence(anywhere), Text(anywhere));
  }

  ASSERT_TRUE(peer_->Write(1, tBytes{0xC5, 0xC1, 0xC2, 0xC3}));
  EXPECT_EQ(Posts(1).size(), 1u);
  server_->OnTimer(1000);
  const std::string beacon = WireSentence("PSRF109,2,-1");
  EXPECT_EQ(ReceiverSentence(beacon), Text(beacon));
  EXPECT_FALSE(server_->LastSourceWasOne());
}

// RTCM bytes on this link are 0x40..0x7F, so a "$" from a Starlink receiver
// starts one of its reply lines: traced, and kept out of the corrections.
TEST_F(BeaconTest, AStarlinkReplyLineIsTracedAndNotForwarded) {
  StartWith(false, true);
  const std::string reply = WireSentence("PSLIB,299.0,200,OK");
  ASSERT_TRUE(peer_->Write(1, Concat({tBytes{0x41, 0x42}, Text(reply), tBytes{0x43, 0x44}})));
  const std::string first = BytesSentence({0x41, 0x42});
  EXPECT_EQ(ReceiverSentence(first), Text(first));
  Await([&] { return server_->RtcmBufferFill() == 2; });

  gSerialTestNow = 100;
  server_->OnTimer(1000);
  const std::string second = BytesSentence({0x43, 0x44});
  EXPECT_EQ(ReceiverSentence(second), Text(second));
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
  EXPECT_EQ(TraceLinesWith("Starlink reply"),
            std::vector<std::string>{"Starlink reply: " + reply.substr(0, reply.size() - 2)});

  // A line without its end is given up after 82 bytes; what follows is
  // corrections again.
  gSerialTestNow = 200;
  ASSERT_TRUE(peer_->Write(1, Concat({Text("$" + std::string(81, 'A')), tBytes{0x45, 0x46}})));
  const std::string third = BytesSentence({0x45, 0x46});
  EXPECT_EQ(ReceiverSentence(third), Text(third));
  EXPECT_EQ(TraceLinesWith("Starlink reply cut").size(), 1u);
}

TEST_F(BeaconTest, NoBeaconCommandsWhileThePortsAreReservedOrBridged) {
  StartWith(true, true);
  server_->SetPortsReserved(true);
  server_->OnTimer(1000);
  server_->SetPortsReserved(false);
  server_->SetBridge(true, kCommPort);
  server_->OnTimer(1000);
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
}

}  // namespace
}  // namespace positioning::testing
