#pragma once
// What the screens tell the user when the user data store refuses to keep
// something: one table of texts, in the eleven UI languages, by the store's
// result and what was being kept.
//
// Creating a waypoint, a route or a trail: result 2 (the byte budget is
// spent, or the write failed) "Out of data storage space. ..."; result 3
// (every slot is used) the "No more waypoints/routes/trails are allowed."
// text of the kind. Inserting a route point: result 4 "This route is full.
// ..."; any other refusal "The waypoint could not be added to the route.".

#include <cstdint>

#include "kernel/string.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// Store results the texts are chosen by.
enum : int32_t {
  kStoreDone = 0,
  kStoreOutOfSpace = 2,
  kStoreNoMoreSlots = 3,
  kStoreRouteFull = 4,
};

enum class tStoredKind : int { kWaypoint, kRoute, kTrail };

// The text for a refused creation; empty for kStoreDone. A result the
// store does not give for a creation counts as out of space.
tString CreateRefusalText(tStoredKind kind, int32_t result, int32_t language);
// The text for a refused route point insertion; empty for kStoreDone.
tString InsertRefusalText(int32_t result, int32_t language);

}  // namespace ui::screens::common
