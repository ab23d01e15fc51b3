/*
 * Drives tDataLink from both ends: test bytes go in through OnLinkData, time passes through
 * LinkTick, and a recording host keeps what the link asks of its ports, screen and user data.
 * Helpers build the traffic, nine-byte frames closed by a CRC-8 and payloads or blocks closed by a
 * CRC-16. Each test then compares the host's records and link.Status() with what it expects. The
 * clock moves only when a test changes host.now, so periods and timeouts pass without waiting.
 */
#include "navigation/data_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/checksum.h"

namespace navigation {
namespace data_link_test {

using tBytes = std::vector<uint8_t>;

// Records every call the link makes on the unit around it.
class tRecordingLinkHost : public tDataLinkHost, public tLinkScreen {
 public:
  void SetPortsReserved(bool reserved) override { reservedCalls.push_back(reserved); }
  // The receive function and its context are dropped, so no bytes arrive by way of the port; tests
  // call OnLinkData themselves.
  bool OpenLinkPort(int32_t baud, host::tSerialReceiveFn, void*) override {
    opens.push_back(baud);
    return true;
  }
  void CloseLinkPort() override { ++closes; }
  bool WriteLink(const uint8_t* bytes, int32_t count) override {
    // One entry per call, copied, so tests can check how the link groups its output as well as the
    // bytes.
    writes.emplace_back(bytes, bytes + count);
    return true;
  }
  void ConfigureLink(int32_t baud) override { rates.push_back(baud); }
  uint32_t NowMs() override { return now; }
  bool TestMode() override { return testMode; }
  void SendUserData() override { ++sends; }
  void ReceiveUserData(const uint8_t* bytes, int32_t count) override { received.emplace_back(bytes, bytes + count); }
  void ShowUpdatePage() override { ++pages; }
  // The host is its own screen, which puts the drawing calls in the same record as the port calls.
  tLinkScreen* UpdateScreen() override { return this; }
  void SetColour(int16_t, int16_t) override {}
  void SetFont(int16_t) override {}
  void Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t style) override {
    // Stored in argument order: index 0 is the left edge and index 2 the right edge, as the
    // progress bar test reads them.
    rectangles.push_back({x0, y0, x1, y1, style});
  }
  void Text(int16_t, int16_t, const char* text) override { texts.emplace_back(text); }

  std::vector<bool> reservedCalls;
  std::vector<int32_t> opens;
  int closes = 0;
  std::vector<tBytes> writes;
  std::vector<int32_t> rates;
  uint32_t now = 1000;
  bool testMode = false;
  int sends = 0;
  std::vector<tBytes> received;
  int pages = 0;
  std::vector<std::vector<int16_t>> rectangles;
  std::vector<std::string> texts;
};

// The length is 24 bits, high byte first, and the check byte covers the eight bytes before it.
// Frame(5, 3, 0, 0) gives AA 55 05 00 00 03 00 00 and then its CRC-8.
tBytes Frame(uint8_t command, uint32_t length, uint8_t p1, uint8_t p2) {
  tBytes f{0xAA, 0x55, command, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), p1, p2};
  f.push_back(kernel::Crc8(f.data(), 8));
  return f;
}

// The CRC is taken before anything is appended, so it covers the payload alone, and goes out high
// byte first.
tBytes WithCrc16(tBytes payload) {
  const uint32_t crc = kernel::Crc16(payload.data(), int32_t(payload.size()));
  payload.push_back(uint8_t(crc >> 8));
  payload.push_back(uint8_t(crc));
  return payload;
}

// The resize counts the two number bytes, leaving 1024 bytes of fill; with the CRC a block is 1028
// bytes long.
tBytes Block(uint16_t number, uint8_t fill) {
  tBytes b{uint8_t(number >> 8), uint8_t(number)};
  b.resize(1026, fill);
  return WithCrc16(b);
}

tBytes Text(const std::string& s) { return tBytes(s.begin(), s.end()); }

// The sum starts at index 1 to leave out the leading '$'. For "$AB" it is 41 xor 42 = 03, giving
// "$AB*03" and the line end.
std::string Sentence(const std::string& body) {
  uint8_t sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= uint8_t(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

class DataLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link.OpenDataLink(115200)); }
  void Feed(const tBytes& bytes) { link.OnLinkData(bytes.data(), int32_t(bytes.size())); }
  void FeedByByte(const tBytes& bytes) {
    for (uint8_t b : bytes) link.OnLinkData(&b, 1);
  }
  // The length field carries two values here: the rate index in its top byte and the block count
  // in the low 16 bits, so four blocks give 0x040004. The rates are cleared afterwards so that
  // tests see only later changes.
  void StartBlocks(uint16_t count) {
    Feed(Frame(9, uint32_t{4} << 16 | count, 2, 63));
    host.rates.clear();
  }

  // Must be declared before link, which takes its address and is destroyed first.
  tRecordingLinkHost host;
  tDataLink link{&host};
};

TEST_F(DataLinkTest, OpenReservesThePortsAndReopensPortOne) {
  EXPECT_EQ(host.reservedCalls, std::vector<bool>{true});
  EXPECT_EQ(host.opens, std::vector<int32_t>{115200});
  link.CloseDataLink();
  EXPECT_EQ(host.reservedCalls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(DataLinkTest, LinkCheckInNoiseIsAnsweredOnceOnItsNinthByte) {
  // Opens like a real link check, AA 55 04, and then goes astray, so the link meets a false start
  // before the true frame.
  tBytes noise{0xAA, 0x55, 0x04, 0x13, 0xAA, 0x00, 0xFF, 0x55};
  FeedByByte(noise);
  // The same frame with a broken check byte is ignored.
  tBytes broken = Frame(4, 0, 0xBA, 0xBE);
  broken[8] ^= 1;
  FeedByByte(broken);
  const tBytes frame = Frame(4, 0, 0xBA, 0xBE);
  // Everything but the check byte must stay unanswered; the single byte fed next triggers the
  // reply.
  FeedByByte(tBytes(frame.begin(), frame.end() - 1));
  EXPECT_TRUE(host.writes.empty());
  FeedByByte({frame.back()});
  ASSERT_EQ(host.writes.size(), 1u);
  // The answer repeats the command and both parameters, announces one payload byte, and is
  // expected in a single write of 9 + 3 bytes.
  tBytes ack = Frame(4, 1, 0xBA, 0xBE);
  const tBytes payload = WithCrc16({0x01});
  ack.insert(ack.end(), payload.begin(), payload.end());
  EXPECT_EQ(host.writes[0], ack);
  FeedByByte(noise);
  EXPECT_EQ(host.writes.size(), 1u);
  EXPECT_TRUE(link.Status().linkConnected);
}

TEST_F(DataLinkTest, SerialNumberLineStopsAfter38Characters) {
  // 49 characters without a line end: collecting stops at 38 and line mode is left, so an endless
  // line cannot hold the link.
  Feed(Text("$PBVNSNUM" + std::string(40, 'x')));
  EXPECT_EQ(link.LineLength(), 38);
  EXPECT_FALSE(link.Status().lineMode);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(DataLinkTest, SerialNumberIsSetOnlyInTestModeFromAPlainDecimal) {
  // The limits of the parser: 18446744073709551615 is the largest 64-bit value and is taken, one
  // more is refused. The zero-padded 1 is refused although its value would fit. A '*' ends the
  // digits, while a letter among them or an empty field spoils the number.
  struct tCase {
    bool testMode;
    const char* line;
    uint64_t expected;
  } cases[] = {
      {true, "$PBVNSNUM,13,12345678901\r", 12345678901u},
      {true, "$PBVNSNUM,13,12345678901*3A\r", 12345678901u},
      {true, "$PBVNSNUM,13,18446744073709551615\r", 18446744073709551615u},
      {false, "$PBVNSNUM,13,12345678901\r", 0},
      {true, "$PBVNSNUM,13,18446744073709551616\r", 0},
      {true, "$PBVNSNUM,13,000000000000000000001\r", 0},
      {true, "$PBVNSNUM,13,12a\r", 0},
      {true, "$PBVNSNUM,13,\r", 0},
      {true, "$PBXXXXXX,13,5\r", 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A new host and link for each case, so a number set by an earlier one cannot show up in the
    // report.
    tRecordingLinkHost h;
    h.testMode = c.testMode;
    tDataLink l{&h};
    ASSERT_TRUE(l.OpenDataLink(115200));
    const tBytes set = Text(c.line);
    l.OnLinkData(set.data(), int32_t(set.size()));
    EXPECT_EQ(l.Status().serialNumber, c.expected);
    EXPECT_EQ(l.Status().serialNumberChanged, c.expected != 0);
    // The report is answered in test mode or out of it; after a refused number it says 0.
    const tBytes report = Text("$PBVNSNUM,12\r");
    l.OnLinkData(report.data(), int32_t(report.size()));
    ASSERT_FALSE(h.writes.empty());
    const std::string answer = Sentence("$PBVNSNUM," + std::to_string(c.expected));
    EXPECT_EQ(h.writes.back(), Text(answer));
  }
}

TEST_F(DataLinkTest, BaudChangeTakesOnlyTheLinkRates) {
  struct tCase {
    uint32_t rate;
    bool corrupt;
    std::vector<int32_t> expected;
  } cases[] = {
      {57600, false, {57600}},
      {230400, false, {230400}},
      {12345, false, {}},
      {4800, false, {}},
      {57600, true, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.rate);
    host.rates.clear();
    // Three bytes, high first: 57600 is 00 E1 00. With the CRC behind them, data[4] is the CRC's
    // low byte, so the corrupt case damages the check and not the rate.
    tBytes data = WithCrc16({uint8_t(c.rate >> 16), uint8_t(c.rate >> 8), uint8_t(c.rate)});
    if (c.corrupt) data[4] ^= 0x80;
    Feed(Frame(5, 3, 0, 0));
    FeedByByte(data);
    EXPECT_EQ(host.rates, c.expected);
  }
  // The block transfer's index: 5 is 230400, 6 selects nothing.
  host.rates.clear();
  Feed(Frame(9, uint32_t{5} << 16 | 1, 2, 63));
  EXPECT_EQ(host.rates, std::vector<int32_t>{230400});
  link.OpenDataLink(115200);
  host.rates.clear();
  Feed(Frame(10, uint32_t{6} << 16 | 1, 2, 63));
  EXPECT_TRUE(host.rates.empty());
  EXPECT_TRUE(link.Status().transferActive);
}

TEST_F(DataLinkTest, UserDataIsCheckedAndHandedOver) {
  const tBytes data{1, 2, 3, 4, 5};
  // The announced length, 5, leaves out the two CRC bytes that follow the data.
  tBytes sent = Frame(8, 5, 0, 0);
  const tBytes payload = WithCrc16(data);
  sent.insert(sent.end(), payload.begin(), payload.end());
  Feed(sent);  // frame and payload in one read
  link.LinkTick();
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0], data);
  EXPECT_TRUE(link.Status().userDataDone);
  // A broken payload is dropped.
  Feed(Frame(7, 5, 0, 0));
  tBytes bad = payload;
  bad[2] ^= 1;
  FeedByByte(bad);
  link.LinkTick();
  EXPECT_EQ(host.received.size(), 1u);
  EXPECT_FALSE(link.Status().userDataReceiving);
  // Length 0 asks for the unit's data.
  Feed(Frame(7, 0, 0, 0));
  link.LinkTick();
  EXPECT_EQ(host.sends, 1);
}

// The length is judged when the frame arrives, before any payload. The limit itself is allowed,
// and its buffer must also take the two CRC bytes.
TEST_F(DataLinkTest, UserDataLongerThanTheLargestImageIsRefused) {
  Feed(Frame(8, kLinkMaxUserData + 1, 0, 0));
  EXPECT_FALSE(link.Status().userDataReceiving);
  EXPECT_EQ(link.Status().userDataRefused, 1);
  Feed(Frame(8, kLinkMaxUserData, 0, 0));
  EXPECT_TRUE(link.Status().userDataReceiving);
  const tBytes full = WithCrc16(tBytes(kLinkMaxUserData, 0x5A));
  Feed(full);
  link.LinkTick();
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].size(), size_t(kLinkMaxUserData));
}

TEST_F(DataLinkTest, BlockTransferCountsResynchronisesAndFinishes) {
  StartBlocks(4);
  tBytes stream;
  // Block 7 is out of turn and block 2 is damaged, so only 0 and 1 count: two blocks, 2048 bytes
  // without numbers and CRCs.
  for (const tBytes& b : {Block(0, 1), Block(7, 2), Block(1, 3)}) stream.insert(stream.end(), b.begin(), b.end());
  tBytes badCrc = Block(2, 4);
  badCrc[500] ^= 1;
  stream.insert(stream.end(), badCrc.begin(), badCrc.end());
  Feed(stream);
  link.LinkTick();
  EXPECT_EQ(host.pages, 1);
  tLinkStatus s = link.Status();
  EXPECT_EQ(s.blocksReceived, 2);
  EXPECT_EQ(s.bytesWritten, 2048);
  EXPECT_FALSE(s.failed);
  // The sender hears where to go on from after two seconds.
  host.now += kLinkStatusPeriodMs + 1;
  link.LinkTick();
  ASSERT_EQ(host.writes.size(), 1u);
  // The payload is the count of good blocks, which is also the number of the next one wanted, here
  // 2.
  tBytes status = Frame(9, 2, 0, 0);
  const tBytes count = WithCrc16({0x00, 0x02});
  status.insert(status.end(), count.begin(), count.end());
  EXPECT_EQ(host.writes[0], status);
  EXPECT_EQ(link.Status().statusCount, 1);
  Feed(Block(2, 5));
  Feed(Block(3, 6));
  link.LinkTick();
  s = link.Status();
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(s.transferActive);
  EXPECT_EQ(s.blocksReceived, 4);
  EXPECT_EQ(host.rates, std::vector<int32_t>{115200});
}

TEST_F(DataLinkTest, ResynchronisingFindsTheExpectedBlockInsideAShiftedOne) {
  StartBlocks(2);
  // Block 0 now starts at offset 3 and block 1 at 1031. Cutting the stream every 1028 bytes would
  // never meet a valid block, so the link has to search for the number it expects.
  tBytes stream{0x11, 0x22, 0x33};  // three stray bytes shift every block
  for (const tBytes& b : {Block(0, 1), Block(1, 2)}) stream.insert(stream.end(), b.begin(), b.end());
  Feed(stream);
  link.LinkTick();
  EXPECT_TRUE(link.Status().done);
  EXPECT_FALSE(link.Status().failed);
}

TEST_F(DataLinkTest, StagingOverflowIsCountedAndKeepsWhatFits) {
  StartBlocks(70);
  tBytes stream;
  // One block more than the staging area holds, fed without a tick in between so that nothing is
  // drained. The last block is lost whole, which counts as overflow but does not fail the
  // transfer.
  for (uint16_t n = 0; n < kLinkStagingBlocks + 1; ++n) {
    const tBytes b = Block(n, uint8_t(n));
    stream.insert(stream.end(), b.begin(), b.end());
  }
  Feed(stream);
  tLinkStatus s = link.Status();
  EXPECT_EQ(s.staged, kLinkStagingBytes);
  EXPECT_EQ(s.overflowBytes, kLinkBlockBytes);
  link.LinkTick();
  s = link.Status();
  EXPECT_EQ(s.blocksReceived, kLinkStagingBlocks);
  EXPECT_EQ(s.staged, 0);
  EXPECT_FALSE(s.failed);
}

TEST_F(DataLinkTest, BadBlockFailsAfterMoreThan1000StatusFrames) {
  // The clock sits just before its 32-bit wrap: the deadline is compared
  // by difference.
  host.now = 0xFFFFFFFFu - 500;
  StartBlocks(2);
  Feed(Block(0, 1));
  link.LinkTick();
  tBytes bad = Block(1, 2);
  bad[10] ^= 1;
  // Runs once more than the limit, one status frame per tick, because a bad block is fatal only
  // after the limit has been passed.
  for (int i = 0; i <= kLinkMaxStatusFrames; ++i) {
    host.now += kLinkStatusPeriodMs + 1;
    link.LinkTick();
  }
  EXPECT_EQ(link.Status().statusCount, kLinkMaxStatusFrames + 1);
  EXPECT_EQ(host.writes.size(), size_t(kLinkMaxStatusFrames + 1));
  Feed(bad);
  link.LinkTick();
  const tLinkStatus s = link.Status();
  EXPECT_TRUE(s.failed);
  EXPECT_FALSE(s.transferActive);
  // Failure opens the port again at the original rate: one open from SetUp and one from here.
  EXPECT_EQ(host.opens.back(), 115200);
  EXPECT_EQ(host.opens.size(), 2u);
}

TEST_F(DataLinkTest, BadBlockBeforeTheLimitIsResynchronised) {
  StartBlocks(1);
  // The same damage as in the test above, but with no status frames sent yet, so the transfer
  // waits for a good copy.
  tBytes bad = Block(0, 2);
  bad[10] ^= 1;
  Feed(bad);
  link.LinkTick();
  EXPECT_FALSE(link.Status().failed);
  EXPECT_TRUE(link.Status().transferActive);
  Feed(Block(0, 2));
  link.LinkTick();
  EXPECT_TRUE(link.Status().done);
}

TEST_F(DataLinkTest, SingleImageIsCheckedAndDrawnToTheFullBar) {
  // Three full chunks and a rest of 100 bytes make four bar steps. They follow two other
  // rectangles, so index 2 is the first step, and the last must end at 162 although its chunk is
  // short.
  const int32_t size = 3 * kLinkBarChunkBytes + 100;
  Feed(Frame(2, uint32_t(size), 2, 63));
  Feed(WithCrc16(tBytes(size_t(size), 0x42)));
  link.LinkTick();
  EXPECT_TRUE(link.Status().done);
  EXPECT_EQ(host.pages, 1);
  ASSERT_EQ(host.texts, (std::vector<std::string>{"Flash programming status", "DO NOT disconnect power!"}));
  ASSERT_EQ(host.rectangles.size(), 2u + 4u);
  EXPECT_EQ(host.rectangles[2][0], 18);
  EXPECT_EQ(host.rectangles.back()[2], 162);
}

TEST_F(DataLinkTest, ForeignOrOversizedImagesAreRejected) {
  // One fault each: a wrong second parameter, an image one byte too long, and a wrong first
  // parameter on a block transfer.
  const tBytes frames[] = {Frame(2, 10, 2, 62), Frame(2, kLinkMaxImage + 1, 2, 63), Frame(10, 1, 3, 63)};
  for (const tBytes& f : frames) {
    host.rectangles.clear();
    link.OpenDataLink(115200);
    Feed(f);
    EXPECT_TRUE(link.Status().rejected);
    link.LinkTick();
    EXPECT_FALSE(link.Status().transferActive);
    EXPECT_FALSE(link.Status().done);
    EXPECT_TRUE(host.rectangles.empty());
  }
}

}  // namespace data_link_test
}  // namespace navigation
