// The output feed's selection, order and pacing, with a recording output.
#include "navigation/nmea_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace navigation {
namespace {

class tRecordingOutput final : public tSentenceOutput {
 public:
  // Turns the sentence into plain bytes one character at a time, so the tests can use std::string
  // searches. It reports success each time; a refusing output is not covered here.
  bool OutputSentence(const tString& sentence) override {
    std::string text;
    for (int i = 0; i < sentence.Length(); ++i) text += static_cast<char>(UnitChar(sentence.At(i)));
    sent.push_back(text);
    return true;
  }
  // The sentence names ("GPAPB", ...), in sending order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Skips the leading "$" and takes five characters: "$GPGLL,..." gives "GPGLL". An empty
    // sentence would make substr throw.
    for (const std::string& s : sent) names.push_back(s.substr(1, 5));
    return names;
  }
  std::vector<std::string> sent;
};

// A valid fix with PRNs 1 to n, each heard on the channel of the same index. The loop stops at the
// channel count to stay inside the arrays, while satellitesInView keeps the full number asked for.
tNmeaOutputData Fix(int16_t satellites) {
  tNmeaOutputData d;
  d.fixValid = d.altitudeValid = true;
  d.position = {0.8, 0.2};
  d.speed = 5;
  d.time = tDateTime(800000000);
  d.satellitesInView = satellites;
  for (int16_t i = 0; i < satellites && i < kGpsChannelCount; ++i) {
    d.satellites[i].prn = static_cast<int16_t>(i + 1);
    d.satellites[i].elevation = 0.5;
    d.channels[i].prn = static_cast<int16_t>(i + 1);
    d.channels[i].usedA = 1;
    d.channels[i].snr = 40;
  }
  return d;
}

TEST(NmeaFeed, TheMaskSelectsSentencesInTheFeedsOrder) {
  struct tCase {
    uint8_t mask;
    int16_t satellites;
    std::vector<std::string> names;
  };
  // Nine satellites need three GSV sentences, as one carries at most four (4 + 4 + 1), so mask
  // 0x7F gives nine sentences from seven bits. Bit 0x80 selects nothing. The order is not that of
  // the bits: APB, selected by 0x08, goes ahead of GLL, selected by a bit of 0x05.
  const tCase cases[] = {
      {0x00, 9, {}},
      {0x80, 9, {}},
      {0x7F, 9, {"GPAPB", "GPGLL", "GPRMB", "GPRMC", "GPGGA", "GPGSA", "GPGSV", "GPGSV", "GPGSV"}},
      {0x05, 9, {"GPGLL", "GPRMC"}},
      {0x48, 4, {"GPAPB", "GPGSV"}},
      // No satellite in view: the one GSV that says so.
      {0x40, 0, {"GPGSV"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(int(c.mask));
    tRecordingOutput out;
    EXPECT_EQ(SendNmeaOutput(Fix(c.satellites), c.mask, out), static_cast<int32_t>(c.names.size()));
    EXPECT_EQ(out.Names(), c.names);
  }
}

TEST(NmeaFeed, ApbAndRmbGoOutEmptyWhenNotNavigating) {
  tRecordingOutput out;
  tNmeaOutputData d = Fix(4);
  d.navigating = false;
  d.destinationName = tString::FromText("NOWHERE");
  SendNmeaOutput(d, kNmeaApbBit | kNmeaRmbBit, out);
  ASSERT_EQ(out.sent.size(), 2u);
  tString apb, rmb;
  BuildNmeaApb(d, apb);
  BuildNmeaRmb(d, rmb);
  // The builders run on the same data give the expected lengths, so the feed must send their
  // result without adding or dropping characters.
  EXPECT_EQ(out.sent[0].size(), static_cast<size_t>(apb.Length()));
  EXPECT_EQ(out.sent[1].size(), static_cast<size_t>(rmb.Length()));
  EXPECT_EQ(out.sent[0].find("NOWHERE"), std::string::npos);
  // Index 7 is the first character after "$GPAPB,". From there to the end only commas may follow,
  // so even a checksum or line end would fail at this level.
  EXPECT_EQ(out.sent[0].find_first_not_of(",", 7), std::string::npos) << out.sent[0];
}

TEST(NmeaFeed, PacingFollowsTheSlowestOutputPortsBaudIndex) {
  struct tCase {
    const char* name;
    uint8_t firstOn;
    int32_t first;
    uint8_t secondOn;
    int32_t second;
    int32_t divisor;
  };
  // From index 0 to 3 each doubling of the baud rate halves the divisor: 8, 4, 2, 1. Only ports
  // that are switched on count, and the smaller index decides: 3 with 1 gives the divisor of 1,
  // which is 4. Indexes 9 and 10 still give 1, while 40 and -3 are treated as index 2.
  const tCase cases[] = {
      {"first at 1200", 1, 0, 0, 0, 8},
      {"first at 2400", 1, 1, 0, 0, 4},
      {"first at 4800", 1, 2, 0, 5, 2},
      {"first at 9600", 1, 3, 0, 0, 1},
      {"neither on", 0, 0, 0, 0, 1},
      {"second alone at 1200", 0, 3, 1, 0, 8},
      {"the smaller index of both", 1, 3, 1, 1, 4},
      {"second larger than first", 1, 1, 1, 3, 4},
      {"fast indexes beyond the table", 1, 9, 1, 10, 1},
      {"a damaged first index counts as 4800", 1, 40, 0, 0, 2},
      {"a damaged second index counts as 4800", 0, 0, 1, -3, 2},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tCommSettings s;
    s.nmeaOutput = c.firstOn;
    s.baudIndex = c.first;
    s.secondNmeaOutput = c.secondOn;
    s.secondBaudIndex = c.second;
    EXPECT_EQ(NmeaOutputDivisor(s), c.divisor);
    tNmeaOutputPacer pacer;
    std::string due;
    // The pacer counts between calls, so each case gets a new one. It is due at the end of a
    // period, not at its start: with divisor 8 on the 8th and 16th call. Sixteen steps cover two
    // periods of the slowest rate.
    for (int second = 0; second < 16; ++second) due += pacer.Step(s) ? 'x' : '.';
    std::string expected;
    for (int second = 0; second < 16; ++second) expected += (second + 1) % c.divisor == 0 ? 'x' : '.';
    EXPECT_EQ(due, expected);
  }
}

}  // namespace
}  // namespace navigation
