#pragma once
// tCurrentEvent: one tidal-current value of a station, the record every
// current prediction hands out: the current at a moment, a point of a
// minute series, a slack water or a maximum flood or ebb. It is also the
// event and curve slot of the current station reply that the find runner
// delivers to the current screens (DataSearch command 72), so the screens,
// the search service and the predictor share this one declaration.
//
// 16 bytes: kind, speed, direction, time, each 4 bytes in that order. A
// prediction hands a single record out in a shared heap block
// (tCurrentEventRef); a minute series holds its records by value in one
// block.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "navigation/layer.h"

namespace navigation {

enum tCurrentEventKind : int32_t {
  kCurrentSample = 0,  // a rotary station's current at a moment (also an empty slot)
  kEbbSample = 1,      // a reversing station's current while it ebbs
  kFloodSample = 2,    // the same while it floods, or stands at exactly 0
  kMaxFlood = 4,
  kMaxEbb = 5,
  kSlackBeforeFlood = 6,
  kSlackBeforeEbb = 7,
};

struct tCurrentEvent {
  int32_t kind = kCurrentSample;
  // In the unit of the station's constants (knots); a magnitude unless the
  // producing call says it is signed (negative while ebbing).
  float speed = 0;
  float direction = 0;  // degrees
  int32_t time = 0;     // tDateTime seconds since 2000-01-01 00:00
};
static_assert(sizeof(tCurrentEvent) == 16);

using tCurrentEventRef = tShared<tCurrentEvent>;

}  // namespace navigation
