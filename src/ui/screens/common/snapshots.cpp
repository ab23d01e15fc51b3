/*
 * Reads navigation state into plain values through one helper, UnderEvents, which takes the lock,
 * runs the reader it is given and returns the filled copy. The public functions differ in the
 * reader they supply.
 */
#include "ui/screens/common/snapshots.h"

#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "positioning/gps_service.h"

namespace ui::screens::common {

namespace {

// read(events) under the EventGenerator's lock; the empty snapshot before
// the EventGenerator is built.
template <class tSnapshot, class tRead>
tSnapshot UnderEvents(tRead read) {
  tSnapshot out;
  // Must stay ahead of the dereference below.
  if (!gEventGenerator.Built()) return out;
  tEventGenerator& events = *gEventGenerator;
  tMutexGuard guard(events.Lock());
  read(events, out);
  return out;
}

}  // namespace

tMapCursorSnapshot MapCursorSnapshot() {
  return UnderEvents<tMapCursorSnapshot>([](tEventGenerator& events, tMapCursorSnapshot& out) {
    const tStoredPosition stored = events.StoredPosition();
    out.active = stored.flag != 0;
    // Position and page are copied even when the flag is 0, so a screen has to test active first.
    out.position = stored.position;
    out.page = stored.value;
  });
}

tFixSnapshot FixSnapshot() {
  return UnderEvents<tFixSnapshot>([](tEventGenerator& events, tFixSnapshot& out) {
    const tNavigationResult fix = events.Results().CurrentData();
    out.valid = HasPresentPosition(fix);
    out.altitudeValid = fix.altitudeValid != 0;
    out.latitude = fix.position.latitude;
    out.longitude = fix.position.longitude;
    out.altitude = fix.altitude;
  });
}

tClockSnapshot ClockSnapshot() {
  return UnderEvents<tClockSnapshot>([](tEventGenerator& events, tClockSnapshot& out) {
    const tPresentTime present = events.Results().PresentTime();
    out.local = present.local;
    out.localValid = present.valid;
    out.gps = present.utc;
    out.display = present.local;
    // The GPS service is tested on its own: without it fix keeps its default while the other
    // clocks are filled.
    if (gGps.Built()) out.fix = gGps->GetDateTime();
  });
}

tRouteTimingSnapshot RouteTimingSnapshot() {
  return UnderEvents<tRouteTimingSnapshot>([](tEventGenerator& events, tRouteTimingSnapshot& out) {
    const tNavigationResult data = events.Results().CurrentData();
    out.timeEnRoute = data.timeEnRoute;
    out.speed = data.speed;
  });
}

tNavTarget NavigationTargetSnapshot() {
  // The reader needs no generator, but going through UnderEvents makes the load, and the
  // write-back of a missing record, run under the lock.
  return UnderEvents<tNavTarget>([](tEventGenerator&, tNavTarget& out) { LoadNavigationTarget(out); });
}

tDgpsStatus DgpsStatusSnapshot() {
  return UnderEvents<tDgpsStatus>(
      [](tEventGenerator& events, tDgpsStatus& out) { out = events.Results().DgpsStatus(); });
}

}  // namespace ui::screens::common
