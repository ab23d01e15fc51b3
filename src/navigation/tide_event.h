#pragma once
// tTideEvent: one tide value of a station, the record every tide
// prediction hands out: a high or low water, a point of a day's curve, or
// the height at a moment with the way the tide goes. It is also the event
// and curve slot of the tide station reply that the find runner delivers to
// the tide screens (DataSearch command 69), so the screens, the search
// service and the predictor share this one declaration.
//
// 12 bytes: kind, height, time, each 4 bytes in that order. A prediction
// hands a new record out in a shared heap block (tTideEventRef).

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "navigation/layer.h"

namespace navigation {

enum tTideEventKind : int32_t {
  kTideNone = 0,  // an empty slot
  kHighWater = 1,
  kLowWater = 2,
  kCurveSample = 3,  // a point of a day's curve, from the minute series
  kRisingTide = 5,   // the height at a moment while the tide rises
  kFallingTide = 6,  // the same while it falls
};

struct tTideEvent {
  int32_t kind = kTideNone;
  float height = 0;  // metres
  int32_t time = 0;  // tDateTime seconds since 2000-01-01 00:00
};
static_assert(sizeof(tTideEvent) == 12);

using tTideEventRef = tShared<tTideEvent>;

}  // namespace navigation
