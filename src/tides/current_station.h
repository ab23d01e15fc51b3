#pragma once
// The current predictor's records of a tidal-current station of a map
// library, made from the two records of the library's tide section
// (map/ky5_tables.h): the station (reference or subordinate, and how a
// subordinate station shifts and scales its reference's events) and the
// harmonic constants its predictions use; and the containers its results
// travel in: event lists, a day's events and curve, and minute series.
//
// Records live in the program heap and travel as shared references; the
// predictor keeps none of them between calls.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "map/ky5_tables.h"
#include "navigation/current_event.h"
#include "tides/constituent_table.h"
#include "tides/event_list.h"
#include "tides/layer.h"

namespace tides {

// Constituents per component: the standard set, slots 0 .. 36.
inline constexpr int32_t kCurrentComponentPairs = 37;
static_assert(2 * kCurrentComponentPairs == map::kKy5CurrentConstituents);

// Component layouts: one signed component along the flood and ebb axis; or
// two, north and east, or (kAxisComponents) along the flood direction and
// 90 degrees clockwise from it.
inline constexpr int32_t kReversingLayout = 0;
inline constexpr int32_t kAxisComponents = 2;

// How a subordinate station's events differ from its reference's. An
// offset's two parts carry its sign each.
struct tCurrentStation {
  bool reference = false;
  int32_t slackBeforeFloodHours = 0, slackBeforeFloodMinutes = 0;
  int32_t maxFloodHours = 0, maxFloodMinutes = 0;
  int32_t slackBeforeEbbHours = 0, slackBeforeEbbMinutes = 0;
  int32_t maxEbbHours = 0, maxEbbMinutes = 0;
  float floodRatio = 0;
  float ebbRatio = 0;
  int32_t floodDirection = 0;  // degrees
  int32_t ebbDirection = 0;
};
using tCurrentStationRef = tShared<tCurrentStation>;

// Fills the station from its record: reference when the flag byte is 1,
// the eight offset bytes sign-extended, the two 8.8 ratios, the flood and
// ebb directions. Always true.
bool SetUpCurrentStation(tCurrentStation& station, const map::tCurrentStationRecord& record);

// A station's harmonic constants as the predictor uses them. Destroying one
// releases both pair arrays; an array of them is destroyed record by record.
struct tCurrentHarmonics {
  int32_t number = 0;
  float mean1 = 0;
  bool flag = false;
  int32_t layout = kReversingLayout;
  int32_t floodDirection = 0;  // degrees
  int32_t ebbDirection = 0;
  int32_t count1 = 0;
  tShared<tHarmonicPair> pairs1;
  float mean2 = 0;
  int32_t count2 = 0;  // 0 for a reversing station
  tShared<tHarmonicPair> pairs2;

  bool Reversing() const { return layout == kReversingLayout; }
};
using tCurrentHarmonicsRef = tShared<tCurrentHarmonics>;

// Fills the record from a constants record as the tide-section reader made
// it: pairs 0 .. 36 become component 1 and, for a rotary station (layout
// not 0), pairs 37 .. 73 component 2 (count 2 is 0 otherwise). The reader
// accepts a record only with exactly its 74 pairs. False, and a record
// without pairs (its means alone), when the arrays cannot be allocated.
bool LoadCurrentHarmonics(tCurrentHarmonics& harmonics, const map::tCurrentConstants& record);

using tCurrentEventList = tEventList<tCurrentEvent>;

// A second count moved by seconds, wrapping as the 32-bit counts do (times
// beyond 2068).
inline int32_t ShiftedSeconds(int32_t seconds, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(seconds) + static_cast<uint32_t>(by));
}

// A day's table: its slacks and maxima, then its curve.
struct tCurrentDay {
  tCurrentEventList events;
  tCurrentEventList samples;
};

// A {count, shared array of count records} pair, the records held by value.
template <class T>
struct tCountedBuffer {
  int32_t count = 0;
  tShared<T> buffer;

  T& operator[](int32_t i) const { return buffer[i]; }
};

// A minute series of current records.
using tCurrentSeries = tCountedBuffer<tCurrentEvent>;

// Negates the speed of every ebb sample and maximum ebb of the series, in
// the array it shares with its copies.
void NegateEbbSpeeds(const tCurrentSeries& series);

}  // namespace tides
