#include "ui/screens/common/snapshots.h"

#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "positioning/gps_service.h"

namespace ui::screens {

namespace {

tEventGenerator* Events() {
  return gEventGenerator.Built() ? &*gEventGenerator : nullptr;
}

}  // namespace

tMapCursorSnapshot MapCursorSnapshot() {
  tMapCursorSnapshot out;
  tEventGenerator* events = Events();
  if (!events) return out;
  tMutexGuard guard(events->Lock());
  const tStoredPosition stored = events->StoredPosition();
  out.active = stored.flag != 0;
  out.position = stored.position;
  out.page = stored.value;
  return out;
}

tFixSnapshot FixSnapshot() {
  tFixSnapshot out;
  tEventGenerator* events = Events();
  if (!events) return out;
  tMutexGuard guard(events->Lock());
  const tNavigationResult fix = events->Results().CurrentData();
  out.valid = fix.present != 0 && fix.positionValid != 0;
  out.altitudeValid = fix.altitudeValid != 0;
  out.latitude = fix.position.latitude;
  out.longitude = fix.position.longitude;
  out.altitude = fix.altitude;
  return out;
}

tClockSnapshot ClockSnapshot() {
  tClockSnapshot out;
  tEventGenerator* events = Events();
  if (!events) return out;
  tMutexGuard guard(events->Lock());
  const tPresentTime present = events->Results().PresentTime();
  out.local = present.local;
  out.localValid = present.valid;
  out.gps = present.utc;
  out.display = present.local;
  if (gGps.Built()) out.fix = gGps->GetDateTime();
  return out;
}

tRouteTimingSnapshot RouteTimingSnapshot() {
  tRouteTimingSnapshot out;
  tEventGenerator* events = Events();
  if (!events) return out;
  tMutexGuard guard(events->Lock());
  const tNavigationResult data = events->Results().CurrentData();
  out.timeEnRoute = data.timeEnRoute;
  out.speed = data.speed;
  return out;
}

tNavTarget NavigationTargetSnapshot() {
  tNavTarget out;
  tEventGenerator* events = Events();
  if (!events) return out;
  tMutexGuard guard(events->Lock());
  LoadNavigationTarget(out);
  return out;
}

}  // namespace ui::screens
