#pragma once
// Copies, by value, of what the screens read of the navigation side: the
// map cursor, the last fix, the clocks, the route timing and the navigation
// target. Each is taken under the EventGenerator's one recursive lock (the
// navigation state's, the find runner's and the sun/moon request's are the
// same mutex), so a screen never holds a reference into guarded state.
//
// Lock order: a window's own lock, then the EventGenerator's, then the
// user data store's. A screen takes its snapshot, lets the lock go and only
// then opens windows, waits or changes the store.
//
// Context: tasks. Before the EventGenerator is built every snapshot is
// empty (nothing active, nothing valid).

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "navigation/nav_target.h"
#include "navigation/navigation_results.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// The map page's cursor: shown or not, where, and the map page it is on.
struct tMapCursorSnapshot {
  bool active = false;
  tMercatorPos position;
  int16_t page = 0;
};

// The navigation state's last fix.
struct tFixSnapshot {
  bool valid = false;
  bool altitudeValid = false;
  double latitude = 0;   // radians
  double longitude = 0;  // radians
  double altitude = 0;   // feet
};

struct tClockSnapshot {
  tDateTime fix;      // the GPS clock: the creation time of new waypoints
  tDateTime display;  // the present local time the screens show
  tDateTime local;
  bool localValid = false;
  tDateTime gps;      // UTC
};

struct tRouteTimingSnapshot {
  int32_t timeEnRoute = 0;  // seconds to the active point
  double speed = 0;         // knots
};

tMapCursorSnapshot MapCursorSnapshot();
tFixSnapshot FixSnapshot();
tClockSnapshot ClockSnapshot();
tRouteTimingSnapshot RouteTimingSnapshot();
// Record 27 as it stands (written back when missing).
tNavTarget NavigationTargetSnapshot();
// The DGPS beacon's status as the GPS service last reported it (system
// event 12 follows each report).
tDgpsStatus DgpsStatusSnapshot();

}  // namespace ui::screens::common
