// NMEA line assembly on the receiver port and the communication port: what
// the GPS service is handed for the bytes a peer writes, chunk by chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial_server_fixture.h"

namespace positioning::testing {
namespace serial_lines_test {
namespace {

const std::string kRmc =
    WireSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGga =
    WireSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

using SerialLinesTest = SerialServerTest;

TEST_F(SerialLinesTest, AnRmcSplitOverThreeChunksIsPostedOnceWithItsLineEnd) {
  StartServer();
  const std::vector<std::string> chunks = {kRmc.substr(0, 20), kRmc.substr(20, 30),
                                           kRmc.substr(50)};
  size_t buffered = 0;
  for (size_t i = 0; i + 1 < chunks.size(); ++i) {
    ASSERT_TRUE(peer_->Write(0, chunks[i]));
    buffered += chunks[i].size();
    Await([&] { return server_->LineBufferFill(0) == static_cast<int32_t>(buffered); });
  }
  ASSERT_TRUE(peer_->Write(0, chunks.back()));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 0 " + kRmc});
  Await([&] { return server_->LineBufferFill(0) == 0; });
  EXPECT_TRUE(Posts(0).empty());
}

TEST_F(SerialLinesTest, TwoSentencesInOneChunkArePostedInOrder) {
  StartServer();
  ASSERT_TRUE(peer_->Write(0, kGga + kRmc));
  EXPECT_EQ(Posts(2), (std::vector<std::string>{"nmea 0 " + kGga, "nmea 0 " + kRmc}));
}

TEST_F(SerialLinesTest, TheCommunicationPortsSentencesCarryItsPortNumber) {
  StartServer();
  tCommSettings s;
  s.nmeaInput = 1;
  Apply(s);
  ASSERT_TRUE(peer_->Write(1, "noise" + kRmc));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 1 " + kRmc});
}

TEST_F(SerialLinesTest, BytesWithoutASentenceStartEmptyTheBuffer) {
  StartServer();
  ASSERT_TRUE(peer_->Write(0, std::string(400, 'x')));
  // The next sentence comes whole: nothing of the 400 bytes was kept.
  ASSERT_TRUE(peer_->Write(0, kGga));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 0 " + kGga});
  EXPECT_EQ(server_->LineBufferFill(0), 0);
  // Nothing was lost that could have been a sentence.
  EXPECT_TRUE(TraceLinesWith("Overrun").empty());
}

// What a host read hands over at once (a USB receiver's buffer, a file fed
// through socat, a simulator) is taken in pieces the line buffer has room
// for: every sentence of one write is posted, in order, and nothing is
// traced as lost.
TEST_F(SerialLinesTest, EverySentenceOfOneLargeWriteIsPostedInOrder) {
  struct tCase {
    const char* name;
    std::vector<std::string> sentences;
  };
  std::vector<std::string> seconds;
  for (int second = 0; seconds.size() * 70 < 4096; ++second) {
    for (const std::string& s : WireEpoch(second)) seconds.push_back(s);
  }
  const tCase cases[] = {
      {"one epoch", WireEpoch(19)},
      {"4 KB of epochs", seconds},
  };
  StartServer();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = Joined(c.sentences);
    ASSERT_GT(written.size(), static_cast<size_t>(kNmeaLineBufferBytes));
    ASSERT_TRUE(peer_->Write(0, written));
    std::vector<std::string> expected;
    for (const std::string& s : c.sentences) expected.push_back("nmea 0 " + s);
    EXPECT_EQ(Posts(expected.size()), expected);
    EXPECT_TRUE(TraceLinesWith("Overrun").empty());
  }
}

// A line longer than the buffer, written at once with what follows: the
// line is given up with the trace line, and the sentence after it is read.
TEST_F(SerialLinesTest, ALineLongerThanTheBufferIsDroppedAndTheNextSentenceRead) {
  StartServer();
  const std::string line = "$GPLONG," + std::string(392, '1');
  ASSERT_EQ(line.size(), 400u);
  ASSERT_TRUE(peer_->Write(0, line + kGga + kRmc));
  EXPECT_EQ(Posts(2), (std::vector<std::string>{"nmea 0 " + kGga, "nmea 0 " + kRmc}));
  EXPECT_EQ(TraceLinesWith("Overrun NMEA input serial buffer!").size(), 1u);
}

// A chunk of 100 bytes after 300 that hold no sentence: the 28 bytes the
// buffer has room for hold a whole sentence and the start of the next one,
// which the rest of the chunk completes; nothing of it is lost.
TEST_F(SerialLinesTest, AChunkBeyondTheBuffersRoomLosesNoSentence) {
  StartServer();
  const std::string first = WireSentence("GPXXX,123456789012345");
  ASSERT_EQ(first.size(), 27u);
  const std::string second = WireSentence("GPGGA,lost,here");
  std::string tail = first.substr(0, 26) + second;
  tail.resize(100, 'y');
  ASSERT_TRUE(peer_->Write(0, std::string(300, 'x') + tail));
  ASSERT_TRUE(peer_->Write(0, kRmc));
  EXPECT_EQ(Posts(3), (std::vector<std::string>{"nmea 0 " + first, "nmea 0 " + second,
                                                "nmea 0 " + kRmc}));
  EXPECT_TRUE(TraceLinesWith("Overrun").empty());
}

// A start without an end within a sentence's length leaves only the last 82
// bytes; a sentence that ends later is cut at its front and so never valid.
TEST_F(SerialLinesTest, AStartWithoutAnEndIsCutToTheLastEightyTwoBytes) {
  StartServer();
  ASSERT_TRUE(peer_->Write(0, "$GPLONG," + std::string(100, '1')));
  Await([&] { return server_->LineBufferFill(0) == kNmeaLineLimit; });
  ASSERT_TRUE(peer_->Write(0, "\r\n" + kGga));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 0 " + kGga});
}

TEST_F(SerialLinesTest, ABridgedCommunicationPortPassesItsBytesToTheReceiver) {
  StartServer();
  tCommSettings s;
  s.nmeaInput = 1;
  Apply(s);
  server_->SetBridge(true, kCommPort);
  ASSERT_TRUE(peer_->Write(1, kRmc));
  EXPECT_EQ(peer_->Read(0, kRmc.size(), kReadMs), Text(kRmc));
  EXPECT_TRUE(Posts(0).empty());
}

// Sync bytes in a chunk of the receiver port switch it to binary once no
// sentence start is left; the same bytes on the communication port say
// nothing about the receiver.
TEST_F(SerialLinesTest, SyncBytesSwitchOnlyTheReceiverPortToBinary) {
  StartServer();
  tCommSettings s;
  s.nmeaInput = 1;
  Apply(s);
  ASSERT_TRUE(peer_->Write(1, Concat({tBytes{0xFF, 0x81}, Text(kGga)})));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 1 " + kGga});
  EXPECT_TRUE(server_->ReceiverPortNmeaMode());

  // A start left in the buffer keeps the port in NMEA mode.
  ASSERT_TRUE(peer_->Write(0, Concat({tBytes{0xFF, 0x81}, Text("$GPG")})));
  Await([&] { return server_->LineBufferFill(0) == 6; });
  EXPECT_TRUE(server_->ReceiverPortNmeaMode());
  ASSERT_TRUE(peer_->Write(0, Concat({Text("GA\r\n"), tBytes{0xFF, 0x81}})));
  Await([&] { return !server_->ReceiverPortNmeaMode(); });
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 0 $GPGGA\r\n"});
}

}  // namespace
}  // namespace serial_lines_test
}  // namespace positioning::testing
