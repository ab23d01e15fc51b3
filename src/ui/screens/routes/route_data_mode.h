#pragma once
// What the Edit Route screen shows under its point list for the highlighted
// point (settings record 45, entry 0: one int32). Edit Route reads it at each
// refresh and commits it when it closes; the "Display Route Data" list
// changes it in between.
//
// Context: tasks. Lock: the user data store's own, inside each call.

#include <cstdint>

#include "kernel/stream.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

inline constexpr int32_t kRouteDataModeRecord = 45;

enum tRouteDataMode : int32_t {
  kRouteDataNone = 0,
  kRouteDataTotal = 1,  // distance from the first point, bearing of the leg
  kRouteDataLeg = 2,    // distance and bearing of the leg
  kRouteDataEte = 3,
  kRouteDataEta = 4,
};

// The stored mode; kRouteDataTotal when the record is missing or does not
// hold a whole int32.
int32_t LoadRouteDataMode();
// The record's stream form read back: the mode, or kRouteDataTotal for a
// stream that does not hold a whole int32.
int32_t ReadRouteDataMode(tStream& stream);
// Stores the mode in memory; CommitSettings(kRouteDataModeRecord) writes it
// through.
void SaveRouteDataMode(int32_t mode);

}  // namespace ui::screens::routes
