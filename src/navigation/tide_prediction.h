#pragma once
// tTidePrediction: a tide station's day as the tide station reply carries
// it (DataSearch command 69, reply 70) and the find runner hands it to the
// tide screens: the station's name, up to five high and low waters and up
// to 180 points of the day's curve, every time in local tDateTime seconds.
// The map library's predictor and the chart engine fill the same record.
//
// The order of the fields is the record's layout. Slots past the counts
// keep kind 0; the two slots after the curve are never filled.
//
// The reply's result is a tTidePredictionHolder: one shared copy of the
// record, released by its last holder (the reply, the find runner's
// channel, a screen).

#include <cstdint>

#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "navigation/layer.h"
#include "navigation/tide_event.h"

namespace navigation {

inline constexpr int32_t kTidePredictionEvents = 5;
inline constexpr int32_t kTidePredictionSamples = 180;
inline constexpr int32_t kTidePredictionSpare = 2;

struct tTidePrediction {
  tString name;
  int32_t eventCount = kTidePredictionEvents;
  tTideEvent events[kTidePredictionEvents];
  int32_t sampleCount = 0;
  tTideEvent samples[kTidePredictionSamples];
  tTideEvent spare[kTidePredictionSpare];
};

class tTidePredictionHolder : public tSharedObject {
 public:
  tTidePrediction value;
};

}  // namespace navigation
