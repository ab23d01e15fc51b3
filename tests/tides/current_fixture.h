#pragma once
// Small helpers of the current predictor's tests: stations made of chosen
// terms, M2's analytic turning points, and event texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "navigation/current_event.h"
#include "tide_fixture.h"
#include "tides/current_station.h"

namespace tides {
namespace current_test {

using namespace tide_test;

// A component's pairs (slots not named have amplitude 0), all 37.
inline tShared<tHarmonicPair> ComponentPairs(const std::vector<tTerm>& terms) {
  tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(kCurrentComponentPairs);
  for (const tTerm& t : terms) pairs[t.slot] = {t.amplitude, t.phaseLag};
  return tShared<tHarmonicPair>(pairs);
}

// A reversing station: flood 25 degrees, ebb 190.
inline tCurrentHarmonics Reversing(float mean, const std::vector<tTerm>& terms) {
  tCurrentHarmonics h;
  h.layout = kReversingLayout;
  h.floodDirection = 25;
  h.ebbDirection = 190;
  h.mean1 = mean;
  h.count1 = kCurrentComponentPairs;
  h.pairs1 = ComponentPairs(terms);
  return h;
}

// A rotary station of two components.
inline tCurrentHarmonics Rotary(int32_t layout, float mean1, const std::vector<tTerm>& terms1,
                                float mean2, const std::vector<tTerm>& terms2,
                                int32_t flood = 0) {
  tCurrentHarmonics h = Reversing(mean1, terms1);
  h.layout = layout;
  h.floodDirection = flood;
  h.mean2 = mean2;
  h.count2 = kCurrentComponentPairs;
  h.pairs2 = ComponentPairs(terms2);
  return h;
}

// M2 (slot 0) in radians a minute, as the table has it.
inline double M2PerMinute() {
  return 28.9841042 * std::numbers::pi / 180.0 / 60.0;
}

inline const char* KindName(int32_t kind) {
  switch (kind) {
    case kMaxFlood:
      return "MaxFlood";
    case kMaxEbb:
      return "MaxEbb";
    case kSlackBeforeFlood:
      return "SlackBeforeFlood";
    case kSlackBeforeEbb:
      return "SlackBeforeEbb";
    case kFloodSample:
      return "Flood";
    case kEbbSample:
      return "Ebb";
    default:
      return "Sample";
  }
}

// "MaxFlood 12:25" texts; "none" for no event.
inline std::string EventText(const tCurrentEvent* e) {
  return e ? std::string(KindName(e->kind)) + " " + ClockText(e->time) : "none";
}
inline std::string EventText(const tCurrentEventRef& e) {
  return EventText(e.Get());
}
inline std::vector<std::string> EventTexts(const tEventList<tCurrentEvent>& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(EventText(list.Event(i)));
  return out;
}

}  // namespace current_test
}  // namespace tides
