#pragma once
// Small helpers of the current predictor's tests: stations made of chosen
// terms, M2's analytic turning points, and event texts.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/mailbox.h"
#include "navigation/current_event.h"
#include "navigation/current_prediction.h"
#include "search/data_search_messages.h"
#include "tide_fixture.h"
#include "tides/current_day.h"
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

// A rotary station of north (x) and east (y) components turning once an M2
// period: x = a cos(w t - lagX), y = b cos(w t - lagY), t minutes of the
// table's year, no means.
inline tCurrentHarmonics Ellipse(float a, float lagX, float b, float lagY, int32_t flood,
                                 int32_t ebb) {
  tCurrentHarmonics h = Rotary(1, 0.0f, {{0, a, lagX}}, 0.0f, {{0, b, lagY}}, flood);
  h.ebbDirection = ebb;
  return h;
}

// The minute of the year at which M2's angle w t - lag reaches angle.
inline double M2Minute(double angle, double lag = 0) {
  return (angle + lag) / M2PerMinute();
}

// A series of hand-made records, one a minute from the second count.
inline tCurrentSeries Series(const std::vector<tCurrentEvent>& records) {
  tCurrentSeries s;
  s.count = static_cast<int32_t>(records.size());
  tCurrentEvent* block = HeapNewArray<tCurrentEvent>(s.count);
  for (int32_t i = 0; i < s.count; ++i) block[i] = records[i];
  s.buffer = tShared<tCurrentEvent>(block);
  return s;
}

// A list of new records.
inline tCurrentEventList List(const std::vector<tCurrentEvent>& records) {
  tCurrentEventList list;
  for (const tCurrentEvent& r : records) list.PushBack(tCurrentEventRef(HeapNew<tCurrentEvent>(r)));
  return list;
}

// What the requester's mailbox received of a current station reply.
struct tCurrentReceived {
  int32_t messages = 0;
  int32_t componentId = 0;
  int16_t code = 0;
  uint16_t serial = 0;
  int16_t sequence = 0;
  navigation::tCurrentPrediction prediction;
  bool resultIsThePrediction = false;
};

inline tCurrentReceived PostCurrent(const tTideConstituentTable& table,
                                    const tCurrentStation& station,
                                    const tCurrentHarmonics& harmonics, const char* name,
                                    const tDateTime& date, int32_t offset, uint16_t n,
                                    uint16_t serial) {
  tMailbox box;
  EXPECT_TRUE(PostCurrentPrediction(table, station, harmonics, tString::FromText(name), date,
                                    offset, n, serial, box.Address()));
  tCurrentReceived r;
  tMessageRef m;
  while (box.Take(m) == 0) {
    ++r.messages;
    r.componentId = m->componentId;
    r.code = m->code;
    const auto* reply = dynamic_cast<const search::tCurrentStationsReply*>(m.Get());
    if (!reply) continue;
    r.serial = reply->answer.sequence;
    r.sequence = reply->sequence;
    r.prediction = reply->answer.prediction;
    const auto* holder =
        dynamic_cast<const navigation::tCurrentPredictionHolder*>(reply->result.Get());
    const int32_t last = r.prediction.sampleCount - 1;
    r.resultIsThePrediction =
        holder && holder->value.eventCount == r.prediction.eventCount &&
        holder->value.sampleCount == r.prediction.sampleCount &&
        holder->value.name == r.prediction.name &&
        (last < 0 || holder->value.samples[last].speed == r.prediction.samples[last].speed);
  }
  return r;
}

// A subordinate station's record as SetUpCurrentStation leaves it.
inline tCurrentStation Subordinate(std::array<int32_t, 8> offsets, float floodRatio, float ebbRatio,
                                   int32_t flood, int32_t ebb) {
  tCurrentStation s;
  s.slackBeforeFloodHours = offsets[0];
  s.slackBeforeFloodMinutes = offsets[1];
  s.maxFloodHours = offsets[2];
  s.maxFloodMinutes = offsets[3];
  s.slackBeforeEbbHours = offsets[4];
  s.slackBeforeEbbMinutes = offsets[5];
  s.maxEbbHours = offsets[6];
  s.maxEbbMinutes = offsets[7];
  s.floodRatio = floodRatio;
  s.ebbRatio = ebbRatio;
  s.floodDirection = flood;
  s.ebbDirection = ebb;
  return s;
}

inline tCurrentStation ReferenceCurrentStation() {
  tCurrentStation s;
  s.reference = true;
  return s;
}

}  // namespace current_test
}  // namespace tides
