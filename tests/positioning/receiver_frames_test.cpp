// The receiver port's binary frames: what reaches the GPS service for the
// bytes the receiver writes, the switch back to NMEA, and the frames the
// unit writes, checked against gpsd's packet lexer (gpscat).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpscat_oracle.h"
#include "kernel/shared_ptr.h"
#include "serial_server_fixture.h"

namespace positioning::testing {
namespace {

const std::string kGga =
    WireSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

std::string Described(uint16_t id, const std::vector<uint16_t>& words) {
  std::string d = "frame " + std::to_string(id) + " w" + std::to_string(words.size());
  for (uint16_t w : words) d += " " + std::to_string(w);
  return d;
}

std::vector<uint16_t> Counting(size_t n) {
  std::vector<uint16_t> words(n);
  for (size_t i = 0; i < n; ++i) words[i] = static_cast<uint16_t>(i * 3 + 1);
  return words;
}

tBytes BadDataCheck(tBytes frame) {
  frame.back() ^= 0x10;
  return frame;
}

using ReceiverFramesTest = SerialServerTest;

TEST_F(ReceiverFramesTest, AFrameSplitOverThreeChunksIsForwardedOnce) {
  StartServer();
  EnterBinaryMode();
  const tBytes frame = Frame(1000, {1, 2, 3, 4});
  const tBytes parts[3] = {tBytes(frame.begin(), frame.begin() + 3),
                           tBytes(frame.begin() + 3, frame.begin() + 11),
                           tBytes(frame.begin() + 11, frame.end())};
  ASSERT_TRUE(peer_->Write(0, parts[0]));
  Await([&] { return server_->ReceiverBufferFill() == 3; });
  ASSERT_TRUE(peer_->Write(0, parts[1]));
  Await([&] { return server_->ReceiverBufferFill() == 11; });
  ASSERT_TRUE(peer_->Write(0, parts[2]));
  EXPECT_EQ(Posts(1), std::vector<std::string>{Described(1000, {1, 2, 3, 4})});
  EXPECT_EQ(server_->ReceiverBufferFill(), 0);
}

// Each case: the bytes of one chunk, and what is forwarded.
struct tFramingCase {
  const char* name;
  tBytes bytes;
  std::vector<std::string> forwarded;
};

TEST_F(ReceiverFramesTest, FramesAreFoundAmongNoiseAndCorruptHeadersCostTwoBytes) {
  StartServer();
  EnterBinaryMode();
  const tFramingCase cases[] = {
      // Ten bytes, no data check: the next frame follows at once.
      {"no data words", Concat({Frame(1001, {}, false), Frame(1002, {7})}),
       {Described(1001, {}), Described(1002, {7})}},
      {"seven bytes of noise", Concat({tBytes{1, 2, 3, 0xFF, 5, 0x81, 7}, Frame(1003, {9, 9})}),
       {Described(1003, {9, 9})}},
      {"a header check off by one", Concat({Frame(1004, {5, 6}, true, 1), Frame(1005, {8})}),
       {Described(1005, {8})}},
      // The sync bytes in front make a corrupt header of the frame's first
      // eight bytes: two bytes dropped, and the frame is found behind them.
      {"a frame two bytes into a corrupt header", Concat({tBytes{0xFF, 0x81}, Frame(1006, {4})}),
       {Described(1006, {4})}},
      {"a bad data check", BadDataCheck(Frame(1007, {1, 2})), {}},
  };
  for (const tFramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(peer_->Write(0, c.bytes));
    // A marker frame shows that the chunk has been handled.
    ASSERT_TRUE(peer_->Write(0, Frame(2000, {})));
    std::vector<std::string> expected = c.forwarded;
    expected.push_back(Described(2000, {}));
    EXPECT_EQ(Posts(expected.size()), expected);
  }
}

TEST_F(ReceiverFramesTest, TwoHundredFiftyWordsAreRefusedAndTwoHundredFortyNineFitTheBuffer) {
  StartServer();
  EnterBinaryMode();
  ASSERT_TRUE(peer_->Write(0, Frame(1010, Counting(250))));
  // Refused at its header: the search leaves its last byte.
  Await([&] { return server_->ReceiverBufferFill() == 1; });
  const tBytes largest = Frame(1011, Counting(249));
  ASSERT_EQ(largest.size(), 510u);
  ASSERT_TRUE(peer_->Write(0, largest));
  EXPECT_EQ(Posts(1), std::vector<std::string>{Described(1011, Counting(249))});
  EXPECT_TRUE(TraceLinesWith("Overrun").empty());
}

TEST_F(ReceiverFramesTest, MoreThanTheBufferHoldsIsDroppedWithOneTraceLine) {
  StartServer();
  EnterBinaryMode();
  ASSERT_TRUE(peer_->Write(0, tBytes(600, 0x11)));
  Await([&] { return server_->ReceiverBufferFill() == 1; });
  EXPECT_EQ(TraceLinesWith("Overrun GPS serial buffer!").size(), 1u);
}

// A "$" only turns the port back to NMEA once 3 s have passed without a
// good frame, counted by the one-second timer.
TEST_F(ReceiverFramesTest, ASentenceTwoSecondsAfterAFrameIsDroppedAndAfterThreeItIsRead) {
  StartServer();
  EnterBinaryMode();
  ASSERT_TRUE(peer_->Write(0, Frame(1020, {3})));
  EXPECT_EQ(Posts(1), std::vector<std::string>{Described(1020, {3})});
  server_->OnTimer(1000);
  server_->OnTimer(1000);
  ASSERT_TRUE(peer_->Write(0, kGga));
  // Dropped byte by byte, up to its last.
  Await([&] { return server_->ReceiverBufferFill() == 1; });
  EXPECT_FALSE(server_->ReceiverPortNmeaMode());

  server_->OnTimer(1000);
  ASSERT_TRUE(peer_->Write(0, kGga));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 0 " + kGga});
  EXPECT_TRUE(server_->ReceiverPortNmeaMode());
}

TEST_F(ReceiverFramesTest, FramesReachTheReceiverAsTheProtocolWritesThem) {
  StartServer();
  tReceiverMessage m;
  m.id = 1214;
  m.count = 3;
  m.words = tSharedPtr(AllocArrayBlock(3, sizeof(uint16_t)));
  const uint16_t words[3] = {0, 2, 60};
  for (int i = 0; i < 3; ++i) *m.words.AtWord(i) = words[i];
  EXPECT_TRUE(tSerialServerClient().SendReceiverMessage(m));
  EXPECT_EQ(peer_->Read(0, 18, kReadMs), Frame(1214, {0, 2, 60}));

  // Without data words the check is written all the same.
  tReceiverMessage empty;
  empty.id = 1216;
  EXPECT_TRUE(server_->SendReceiverMessage(empty));
  EXPECT_EQ(peer_->Read(0, 12, kReadMs), Frame(1216, {}, true));

  tReceiverMessage broken;
  broken.id = 1;
  broken.count = 2;  // and no words
  EXPECT_FALSE(server_->SendReceiverMessage(broken));
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
}

TEST_F(ReceiverFramesTest, EveryFrameTheUnitWritesIsOneWholePacketForGpsdsLexer) {
  if (!HaveGpscat()) {
    GTEST_SKIP() << "gpscat (gpsd-clients) is not installed";
  }
  StartServer();
  struct tSent {
    int16_t id;
    std::vector<uint16_t> words;
  };
  const tSent sent[] = {{1200, Counting(21)}, {1214, {0, 2, 60}}, {1216, {0, 0, 0}},
                        {1221, {0, 4, 0, 0, 0, 0, 0, 0, 0}}, {1351, Counting(33)}};
  tBytes captured;
  for (const tSent& s : sent) {
    tReceiverMessage m;
    m.id = s.id;
    m.count = static_cast<int16_t>(s.words.size());
    m.words = tSharedPtr(AllocArrayBlock(m.count, sizeof(uint16_t)));
    for (int i = 0; i < m.count; ++i) *m.words.AtWord(i) = s.words[static_cast<size_t>(i)];
    ASSERT_TRUE(server_->SendReceiverMessage(m));
    const size_t length = 12 + 2 * s.words.size();
    const tBytes frame = peer_->Read(0, length, kReadMs);
    ASSERT_EQ(frame.size(), length);
    captured.insert(captured.end(), frame.begin(), frame.end());
  }
  std::vector<std::string> expected;
  size_t offset = 0;
  for (const tSent& s : sent) {
    const size_t length = 12 + 2 * s.words.size();
    expected.push_back("5 (" + std::to_string(length) + "@" + std::to_string(offset) + ")");
    offset += length;
  }
  EXPECT_EQ(GpscatPackets(captured, true), expected);

  // The lexer drops a frame with a damaged header check, as the unit does,
  // and finds every frame behind it whole.
  const tBytes withDamage = Concat({Frame(1214, {0, 2, 60}, true, 1), captured});
  std::vector<std::string> lengths;
  for (const tSent& s : sent) lengths.push_back("5 (" + std::to_string(12 + 2 * s.words.size()) + ")");
  EXPECT_EQ(GpscatPackets(withDamage, false), lengths);
}

}  // namespace
}  // namespace positioning::testing
