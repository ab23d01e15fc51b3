#pragma once
// tCurrentPrediction: a current station's day as the current station reply
// carries it (DataSearch command 72, reply 73) and the find runner hands it
// to the current screens: the station's name, up to eleven slacks and
// maximum currents and up to 180 points of the day's curve, every time in
// local tDateTime seconds. The map library's predictor and the chart
// engine fill the same record.
//
// The order of the fields is the record's layout. Event and curve slots
// past the counts keep kind 0; the two words after the curve are never
// filled.
//
// The reply's result is a tCurrentPredictionHolder: one shared copy of the
// record, released by its last holder (the reply, the find runner's
// channel, a screen).

#include <cstdint>

#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "navigation/current_event.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int32_t kCurrentPredictionEvents = 11;
inline constexpr int32_t kCurrentPredictionSamples = 180;
inline constexpr int32_t kCurrentPredictionSpare = 2;

struct tCurrentPrediction {
  tString name;
  int32_t eventCount = kCurrentPredictionEvents;
  tCurrentEvent events[kCurrentPredictionEvents];
  int32_t sampleCount = kCurrentPredictionSamples;
  tCurrentEvent samples[kCurrentPredictionSamples];
  int32_t spare[kCurrentPredictionSpare] = {};
};

class tCurrentPredictionHolder : public tSharedObject {
 public:
  tCurrentPrediction value;
};

}  // namespace navigation
