#pragma once
// The NMEA output feed: which sentences go out to other equipment, in which
// order, and how often.
//
// The navigation state fills one tNmeaOutputData under the EventGenerator's
// lock and hands it here with the selection mask (the low byte of record
// 19's sentence mask); each selected sentence is built and sent before the
// next is built. The EventGenerator paces the feed once a second by the
// output ports' speed (settings record 20): at the slowest rate every eighth
// second, from 4800 bits per second on every second.
//
// Plain functions and a counter: no lock of their own.

#include <cstdint>

#include "kernel/string.h"
#include "navigation/layer.h"
#include "positioning/comm_settings.h"
#include "positioning/nmea_output.h"

namespace navigation {

// Selection mask bits, one per sentence; 0x80 selects nothing.
enum : uint8_t {
  kNmeaGllBit = 0x01,
  kNmeaRmbBit = 0x02,
  kNmeaRmcBit = 0x04,
  kNmeaApbBit = 0x08,
  kNmeaGgaBit = 0x10,
  kNmeaGsaBit = 0x20,
  kNmeaGsvBit = 0x40,
};

// Where the finished sentences go: the SerialServer in the unit.
class tSentenceOutput {
 public:
  // The sentence from "$" to its last field; the receiver finishes it.
  virtual bool OutputSentence(const tString& sentence) = 0;

 protected:
  ~tSentenceOutput() = default;
};

// The SerialServer's communication port (tSerialServerClient).
class tSerialSentenceOutput final : public tSentenceOutput {
 public:
  bool OutputSentence(const tString& sentence) override;
};

// Builds and sends the selected sentences in the feed's order: APB, GLL,
// RMB, RMC, GGA, GSA, GSV (the first GSV text always, then the following
// ones up to the first empty one). Answers the number of sentences sent.
int32_t SendNmeaOutput(const tNmeaOutputData& data, uint8_t mask, tSentenceOutput& out);

// The divisor of the once-a-second pacing: by the lowest baud index of the
// ports whose NMEA output is on (7 when neither), from {8, 4, 2, 1, 1, 1,
// 1, 1}. The faster indexes 8..10 take 1; an index outside the rate table
// (a damaged record) counts as the default index 2.
int32_t NmeaOutputDivisor(const tCommSettings& settings);

// Counts the seconds between two outputs.
class tNmeaOutputPacer {
 public:
  // One second: true when the feed is due now (and the count restarts).
  bool Step(const tCommSettings& settings);
  int16_t Counter() const { return counter_; }

 private:
  int16_t counter_ = 0;
};

}  // namespace navigation
