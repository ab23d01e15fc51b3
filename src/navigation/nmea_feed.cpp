/*
 * Turns one set of navigation data into NMEA sentences and paces how often that happens.
 * SendNmeaOutput builds the sentences picked by a bit mask and passes each to a tSentenceOutput,
 * while tNmeaOutputPacer counts its calls and answers when a round is due. The two share no state,
 * so joining them is up to the caller.
 */
#include "navigation/nmea_feed.h"

#include "positioning/serial_server.h"

namespace navigation {

namespace {

constexpr int32_t kPaceDivisors[] = {8, 4, 2, 1, 1, 1, 1, 1};
constexpr int32_t kNoOutputIndex = 7;

int32_t UsableBaudIndex(int32_t index) {
  return index >= 0 && index < kBaudRateCount ? index : kDefaultBaudIndex;
}

}  // namespace

bool tSerialSentenceOutput::OutputSentence(const tString& sentence) {
  return tSerialServerClient().OutputSentence(sentence);
}

int32_t SendNmeaOutput(const tNmeaOutputData& data, uint8_t mask, tSentenceOutput& out) {
  using tBuilder = void (*)(const tNmeaOutputData&, tString&);
  struct tStep {
    uint8_t bit;
    tBuilder build;
  };
  static constexpr tStep kOrder[] = {
      {kNmeaApbBit, &BuildNmeaApb}, {kNmeaGllBit, &BuildNmeaGll}, {kNmeaRmbBit, &BuildNmeaRmb},
      {kNmeaRmcBit, &BuildNmeaRmc}, {kNmeaGgaBit, &BuildNmeaGga}, {kNmeaGsaBit, &BuildNmeaGsa},
  };
  int32_t sent = 0;
  tString sentence;
  for (const tStep& step : kOrder) {
    if ((mask & step.bit) == 0) continue;
    step.build(data, sentence);
    out.OutputSentence(sentence);
    ++sent;
  }
  if (mask & kNmeaGsvBit) {
    tString texts[kNmeaGsvTexts];
    BuildNmeaGsv(data, texts);
    for (int i = 0; i < kNmeaGsvTexts && (i == 0 || !texts[i].IsEmpty()); ++i) {
      out.OutputSentence(texts[i]);
      ++sent;
    }
  }
  return sent;
}

// With both outputs on and baud indexes 3 and 1, the lower index 1 is used and gives divisor 4.
int32_t NmeaOutputDivisor(const tCommSettings& settings) {
  int32_t index = settings.nmeaOutput ? UsableBaudIndex(settings.baudIndex) : kNoOutputIndex;
  if (settings.secondNmeaOutput) {
    const int32_t second = UsableBaudIndex(settings.secondBaudIndex);
    if (second < index) index = second;
  }
  return index < static_cast<int32_t>(std::size(kPaceDivisors)) ? kPaceDivisors[index] : 1;
}

bool tNmeaOutputPacer::Step(const tCommSettings& settings) {
  // A divisor of 8 gives seven false answers and then true. If the divisor drops to 2 while the
  // counter stands at 5, the next call is due at once.
  if (counter_ < NmeaOutputDivisor(settings) - 1) {
    ++counter_;
    return false;
  }
  counter_ = 0;
  return true;
}

}  // namespace navigation
