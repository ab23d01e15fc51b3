/*
 * Keeps the active navigation target and steers it through go-tos, route legs and edits of the
 * stored routes and waypoints. A go-to or SetLeg reads positions from the data store, hands origin
 * and destination to legs_, fills target_ and saves it; each save also refreshes remaining_. Route
 * following moves by SetLeg, whether the cause is an arrival, an edit or a reversal, and the edit
 * handlers expect the store to hold the change already. Public methods take lock_ and call one
 * another while holding it, so lock_ must allow nested locking by the same task.
 */
#include "navigation/route_navigation.h"

#include "navigation/nav_leg.h"
#include "navigation/recent_finds.h"
#include "navigation/segment.h"
#include "userdata/data_storage_client.h"

namespace navigation {

using userdata::tDataStorageClient;
using userdata::tWaypoint;

namespace {

int16_t PointCount(int16_t route) {
  int16_t count = 0;
  // A route that cannot be read counts as empty, so callers need no separate error path.
  if (tDataStorageClient().GetRoutePointCount(route, count) != 0) return 0;
  return count;
}

// The waypoint of a route point; false when the point or the waypoint is
// missing.
bool RouteWaypoint(int16_t route, int16_t index, tWaypoint& waypoint, int16_t& slot) {
  tDataStorageClient client;
  if (index < 0 || client.GetRoutePoint(route, index, slot) != 0) return false;
  return client.GetWaypoint(slot, waypoint) == 0;
}

}  // namespace

bool RoutePointPosition(int16_t route, int16_t index, tGeoPos& position, int16_t* slot) {
  tWaypoint waypoint;
  int16_t s = -1;
  // On failure position and slot are left untouched. SetLeg relies on this to keep its fallback
  // origin.
  if (!RouteWaypoint(route, index, waypoint, s)) return false;
  position = MercatorToGeo(waypoint.position);
  if (slot) *slot = s;
  return true;
}

tRouteNavigation::tRouteNavigation(tMutex& lock) : lock_(lock) {}

// ---- Legs and the stored target ---------------------------------------------------

void tRouteNavigation::StopLeg() {
  target_.navigating = 0;
  if (legs_) legs_->StopNavigation();
}

// The remaining distance depends on the route and leg in target_, so it is worked out again with
// each save.
void tRouteNavigation::SaveTargetLocked() {
  SaveNavigationTarget(target_);
  ComputeRemainingDistance();
}

void tRouteNavigation::ReloadTarget() {
  // Replaces the partly changed target in memory with the stored one after a leg could not be set.
  LoadNavigationTarget(target_);
  ComputeRemainingDistance();
}

void tRouteNavigation::Stop() {
  // Handlers such as OnRouteDeleted call this with the lock already held.
  tMutexGuard guard(lock_);
  target_.navigating = 0;
  SaveTargetLocked();
  if (legs_) legs_->StopNavigation();
  target_.finalName = tString();
}

bool tRouteNavigation::NavigateToWaypoint(int16_t slot, const tGeoPos& origin, uint8_t immediate,
                                          const tString& fallbackName, bool remember,
                                          const tString& finalName) {
  tWaypoint waypoint;
  // Leaves before target_ or legs_ is touched. On success the navigating, following and goToPoint
  // flags, and the save, are still the caller's task.
  if (tDataStorageClient().GetWaypoint(slot, waypoint) != 0) return false;
  const tGeoPos destination = MercatorToGeo(waypoint.position);
  if (legs_) legs_->NavigateLeg(origin, destination, immediate);
  target_.from = origin;
  target_.to = destination;
  // SetLeg passes the route's name here, so an unnamed route point shows that instead of nothing.
  // The recent finds below get the waypoint's own name, even when empty.
  target_.name = waypoint.name.Length() > 0 ? waypoint.name : fallbackName;
  target_.symbol = waypoint.symbol;
  target_.waypointSlot = slot;
  target_.kind = kTargetWaypoint;
  target_.finalName = finalName;
  if (remember) RememberRecentFind(waypoint.position, waypoint.name);
  return true;
}

void tRouteNavigation::GoToWaypoint(int16_t slot, const tGeoPos& origin, uint8_t noSteering) {
  tMutexGuard guard(lock_);
  StopLeg();
  if (!NavigateToWaypoint(slot, origin, 1, tString(), true, tString())) return;
  target_.noSteering = noSteering;
  target_.navigating = 1;
  target_.anchor = 0;
  // goToPoint with following at 0 marks a single target, which the waypoint handlers match by kind
  // and slot. With noSteering also set, IsManOverboardTarget answers true.
  target_.goToPoint = 1;
  target_.following = 0;
  if (legs_) legs_->SetSimulatorAutoSteer(noSteering == 0);
  SaveTargetLocked();
}

void tRouteNavigation::GoToPosition(const tGeoPos& destination, const tGeoPos& origin,
                                    const tString& name, int32_t symbol, uint8_t anchor) {
  tMutexGuard guard(lock_);
  StopLeg();
  target_.kind = kTargetPosition;
  target_.navigating = 1;
  target_.anchor = anchor;
  // With goToPoint and following both 0 the target depends on no stored waypoint, so renaming,
  // moving or deleting waypoints leaves it alone.
  target_.goToPoint = 0;
  target_.following = 0;
  if (legs_) {
    legs_->NavigateLeg(origin, destination, 1);
    legs_->SetSimulatorAutoSteer(anchor == 0);
  }
  target_.name = name;
  target_.from = origin;
  target_.to = destination;
  target_.symbol = symbol;
  target_.finalName = tString();
  RememberRecentFind(GeoToMercator(destination), name);
  SaveTargetLocked();
}

void tRouteNavigation::GoToMapItem(int32_t kind, const tGeoPos& destination, const tGeoPos& origin,
                                   const tString& name, int32_t symbol) {
  tMutexGuard guard(lock_);
  StopLeg();
  target_.navigating = 1;
  target_.anchor = 0;
  target_.goToPoint = 1;
  target_.following = 0;
  if (legs_) {
    legs_->NavigateLeg(origin, destination, 1);
    legs_->SetSimulatorAutoSteer(1);
  }
  target_.name = name;
  target_.from = origin;
  target_.to = destination;
  target_.symbol = symbol;
  target_.kind = kind;
  target_.finalName = tString();
  RememberRecentFind(GeoToMercator(destination), name);
  SaveTargetLocked();
}

// ---- Routes ---------------------------------------------------------------------------

int16_t tRouteNavigation::NearestLeg(int16_t route, const tGeoPos& p) {
  // The result is the index of the point the nearest leg ends at: beside the line from point 1 to
  // point 2 it is 2. Fewer than two points give 0.
  const int16_t n = PointCount(route);
  if (n < 2) return 0;
  const tMercatorPos at = GeoToMercator(p);
  int16_t best = 0;
  int32_t bestDistance = 0;
  bool bestAtStart = false;
  tGeoPos previous;
  bool havePrevious = RoutePointPosition(route, 0, previous);
  for (int16_t i = 1; i < n; ++i) {
    tGeoPos point;
    const bool havePoint = RoutePointPosition(route, i, point);
    if (havePrevious && havePoint) {
      int32_t distance = 0;
      bool atStart = false;
      SegmentDistance(GeoToMercator(previous), GeoToMercator(point), at, distance, atStart);
      // best == 0 means no leg has been measured yet, since legs are numbered from 1. On equal
      // distances the later leg wins, which avoids going back over a shared point.
      if (best == 0 || distance <= bestDistance) {
        best = i;
        bestDistance = distance;
        bestAtStart = atStart;
      }
    }
    // A point that cannot be read takes out both legs that touch it; no leg is drawn across the
    // gap.
    previous = point;
    havePrevious = havePoint;
  }
  // When the nearest place is the start of the first leg, the route is joined at its first point,
  // index 0, rather than on the way to point 1.
  return best == 1 && bestAtStart ? 0 : best;
}

bool tRouteNavigation::SetLeg(int16_t leg, bool clearFirstLeg, uint8_t immediate) {
  target_.leg = leg;
  // Point 0 has no point before it, so that leg must start from target_.from. firstLeg may also
  // stay set for a later index, when a route is joined directly at that point.
  if (leg == 0) {
    target_.firstLeg = 1;
  } else if (clearFirstLeg) {
    target_.firstLeg = 0;
  }
  tGeoPos origin = target_.from;
  // Leg 3 normally runs from point 2 to point 3. If point 2 cannot be read, the origin stays
  // target_.from.
  if (!target_.firstLeg) RoutePointPosition(target_.route, static_cast<int16_t>(leg - 1), origin);
  int16_t slot = -1;
  // This is also how the end of a route shows: after the last of 4 points, Advance asks for leg 4,
  // the store has no such point, and the stored target comes back.
  if (leg < 0 || tDataStorageClient().GetRoutePoint(target_.route, leg, slot) != 0) {
    ReloadTarget();
    return false;
  }
  target_.following = 1;
  tString routeName;
  tDataStorageClient().GetRouteName(target_.route, routeName);
  // NavigateToWaypoint overwrites target_.finalName with its argument, so the route's final name
  // is passed through as a separate copy.
  const tString finalName = target_.finalName;
  if (!NavigateToWaypoint(slot, origin, immediate, routeName, false, finalName)) {
    target_.following = 0;
    ReloadTarget();
    return false;
  }
  target_.navigating = 1;
  target_.anchor = 0;
  target_.goToPoint = 0;
  SaveTargetLocked();
  return true;
}

void tRouteNavigation::FollowRoute(int16_t route, int16_t leg, uint8_t useNearest,
                                   const tGeoPos& origin, uint8_t firstLeg) {
  tMutexGuard guard(lock_);
  if (useNearest) {
    leg = NearestLeg(route, origin);
    // The caller's leg and firstLeg are both replaced. Joining midway starts from the preceding
    // route point, not from origin; only index 0 starts from origin.
    firstLeg = leg == 0 ? 1 : 0;
  }
  StopLeg();
  const int16_t n = PointCount(route);
  tWaypoint last;
  int16_t lastSlot = -1;
  const bool haveLast = n > 0 && RouteWaypoint(route, static_cast<int16_t>(n - 1), last, lastSlot);
  if (haveLast) {
    target_.finalPosition = MercatorToGeo(last.position);
    target_.finalName = last.name;
    target_.finalSymbol = last.symbol;
  }
  // Must be set before SetLeg, which reads the route, firstLeg and the fallback origin from
  // target_.
  target_.from = origin;
  target_.route = route;
  target_.firstLeg = firstLeg;
  SetLeg(leg, false, 1);
  // Only the route's last waypoint is remembered. SetLeg turns remembering off, so passing each
  // point does not fill the list.
  if (haveLast) RememberRecentFind(last.position, last.name);
  if (legs_) legs_->SetSimulatorAutoSteer(1);
}

uint8_t tRouteNavigation::Advance() {
  tMutexGuard guard(lock_);
  // Clearing firstLeg makes the new leg start at the route point just left behind. When no further
  // leg can be set, the simulator's steering is switched off below.
  if (IsFollowing() && SetLeg(static_cast<int16_t>(target_.leg + 1), true, 0)) return 1;
  if (legs_) legs_->SetSimulatorAutoSteer(0);
  return 0;
}

uint8_t tRouteNavigation::AdvanceOnArrival() { return Advance(); }
uint8_t tRouteNavigation::AdvanceOnPassed() { return Advance(); }

void tRouteNavigation::ComputeRemainingDistance() {
  // Sums the legs beyond the active point, without the way still to go to it. With leg 1 of 4
  // points, the distances 1 to 2 and 2 to 3 are added.
  remaining_ = 0.0;
  if (!IsFollowing()) return;
  const int16_t n = PointCount(target_.route);
  tGeoPos previous;
  bool havePrevious = RoutePointPosition(target_.route, target_.leg, previous);
  for (int16_t i = static_cast<int16_t>(target_.leg + 1); i < n; ++i) {
    tGeoPos point;
    const bool havePoint = RoutePointPosition(target_.route, i, point);
    if (havePrevious && havePoint) {
      tNavLeg leg;
      leg.position = previous;
      leg.SetDestination(point);
      leg.PrepareTrig();
      leg.ComputeDistance();
      remaining_ += leg.distance;
    }
    previous = point;
    havePrevious = havePoint;
  }
}

// ---- Edits ------------------------------------------------------------------------------

void tRouteNavigation::OnRoutePointInserted(int16_t route, int16_t index) {
  tMutexGuard guard(lock_);
  if (IsFollowing() && route == target_.route) {
    // The active point moved one index on.
    if (index <= target_.leg) {
      // With leg 2 active, a point inserted at 1 or 2 moves the same destination to index 3. If
      // inserted at 2, the new point becomes the start of the leg unless firstLeg is set.
      SetLeg(static_cast<int16_t>(target_.leg + 1), false, 1);
    } else {
      ComputeRemainingDistance();
    }
  }
  SaveTargetLocked();
}

uint8_t tRouteNavigation::OnRoutePointRemoved(int16_t route, int16_t index) {
  tMutexGuard guard(lock_);
  uint8_t stopped = 0;
  if (IsFollowing() && route == target_.route) {
    if (index < target_.leg) {
      // The destination stays the same under a lower index: removing point 0 turns leg 2 into leg
      // 1.
      SetLeg(static_cast<int16_t>(target_.leg - 1), false, 1);
    } else if (index == target_.leg) {
      // The count is the one after the removal. Losing active point 1 of 4 leaves 3, so index 1
      // now names the following point and navigation goes there; losing point 3 leaves nothing at
      // that index, so it stops.
      if (target_.leg < PointCount(route)) {
        SetLeg(target_.leg, true, 1);
      } else {
        Stop();
        stopped = 1;
      }
    }
  }
  SaveTargetLocked();
  return stopped;
}

uint8_t tRouteNavigation::OnRouteDeleted(int16_t route) {
  tMutexGuard guard(lock_);
  if (!IsFollowing() || route != target_.route) return 0;
  Stop();
  return 1;
}

uint8_t tRouteNavigation::OnAllRoutesDeleted() {
  tMutexGuard guard(lock_);
  uint8_t stopped = 0;
  if (IsFollowing()) {
    Stop();
    stopped = 1;
  }
  SaveTargetLocked();
  return stopped;
}

uint8_t tRouteNavigation::OnAllWaypointsDeleted() {
  tMutexGuard guard(lock_);
  uint8_t stopped = 0;
  // A plain position target has both flags at 0 and carries on.
  if (target_.navigating && (target_.goToPoint || target_.following)) {
    Stop();
    stopped = 1;
  }
  SaveTargetLocked();
  return stopped;
}

uint8_t tRouteNavigation::OnWaypointDeleted(int16_t slot) {
  tMutexGuard guard(lock_);
  if (IsFollowing()) {
    const int16_t route = target_.route;
    uint8_t stopped = 0;
    bool removed = false;
    tDataStorageClient client;
    // A waypoint can occur several times in a route. After a removal the next point slides into
    // index i, so i stays and the count is read again: slots 5, 7, 7 lose both 7s at index 1.
    for (int16_t i = 0; i < PointCount(route);) {
      int16_t point = -1;
      if (client.GetRoutePoint(route, i, point) != 0 || point != slot) {
        ++i;
        continue;
      }
      client.RemoveRoutePoint(route, i);
      removed = true;
      // The point must already be gone from the store here. Once this has stopped navigation,
      // later calls answer 0, so the first stop is kept in the flag while the remaining points are
      // still removed.
      if (OnRoutePointRemoved(route, i)) stopped = 1;
    }
    // The leg was shifted to match: the route must survive a restart so.
    if (removed) client.CommitRoute(route);
    return stopped;
  }
  if (target_.navigating && target_.goToPoint && target_.kind == kTargetWaypoint &&
      target_.waypointSlot == slot) {
    Stop();
    return 1;
  }
  return 0;
}

void tRouteNavigation::OnRouteReversed(int16_t route) {
  tMutexGuard guard(lock_);
  if (!IsFollowing() || route != target_.route) return;
  const int16_t n = PointCount(route);
  // Reversing moves point k to n - 1 - k. On a first leg the destination is kept: point 1 of 5
  // becomes 3. Otherwise the leg is turned around: going from 2 to 3 of 5, the new leg is 2, which
  // runs from old point 3 back to old point 2.
  if (target_.firstLeg) {
    SetLeg(static_cast<int16_t>(n - target_.leg - 1), false, 1);
  } else {
    SetLeg(static_cast<int16_t>(n - target_.leg), true, 1);
  }
}

void tRouteNavigation::OnWaypointChanged(int16_t slot) {
  tMutexGuard guard(lock_);
  if (!target_.navigating || slot < 0) return;
  if (target_.following) {
    int16_t end = -1;
    int16_t start = -1;
    tDataStorageClient client;
    client.GetRoutePoint(target_.route, target_.leg, end);
    // On a first leg start stays -1, which cannot equal slot because negative slots were turned
    // away above.
    if (!target_.firstLeg) client.GetRoutePoint(target_.route, static_cast<int16_t>(target_.leg - 1), start);
    if (slot == end || slot == start) {
      // Either end of the active leg moved, so its course is set again. A change elsewhere on the
      // route can only alter the remaining distance.
      SetLeg(target_.leg, false, 1);
    } else {
      ComputeRemainingDistance();
    }
  } else if (target_.goToPoint && target_.kind == kTargetWaypoint && target_.waypointSlot == slot) {
    // Starts again from the stored origin, so the line keeps its starting point and only the
    // destination moves.
    GoToWaypoint(slot, target_.from, target_.noSteering);
  }
}

void tRouteNavigation::OnWaypointRenamed(int16_t slot, const tString& name) {
  tMutexGuard guard(lock_);
  if (!target_.navigating || target_.waypointSlot != slot) return;
  if (!target_.following && !target_.goToPoint) return;
  // A new name changes no geometry, so the running leg is left alone and only the target is saved.
  target_.name = name;
  SaveTargetLocked();
}

void tRouteNavigation::Restore(tMailAddress own) {
  tMutexGuard guard(lock_);
  own_ = own;
  LoadNavigationTarget(target_);
  // With as many points as the leg index, the active point is gone as well.
  if (IsFollowing() && PointCount(target_.route) <= target_.leg) Stop();
  if (target_.navigating && legs_) {
    // The stored end points are used as they are, without reading the route again.
    legs_->NavigateLeg(target_.from, target_.to, 1);
    // Steering stays off for an anchor or man overboard target, matching what GoToPosition and
    // GoToWaypoint set when they began.
    legs_->SetSimulatorAutoSteer(!(target_.anchor || IsManOverboardTarget()));
  }
  ComputeRemainingDistance();
}

// ---- Queries ------------------------------------------------------------------------------

bool tRouteNavigation::Navigating() {
  tMutexGuard guard(lock_);
  return target_.navigating != 0;
}

tGeoPos tRouteNavigation::From() {
  tMutexGuard guard(lock_);
  // Stop does not clear the positions, so the last ones are still returned; Navigating tells
  // whether they are in use.
  return target_.from;
}

tGeoPos tRouteNavigation::To() {
  tMutexGuard guard(lock_);
  return target_.to;
}

tGeoPos tRouteNavigation::FinalPosition() {
  tMutexGuard guard(lock_);
  return target_.finalPosition;
}

tString tRouteNavigation::DestinationName() {
  tMutexGuard guard(lock_);
  // target_.name outlives a stop, so it is hidden while nothing is being navigated.
  return target_.navigating ? target_.name : tString();
}

tString tRouteNavigation::FinalName() {
  tMutexGuard guard(lock_);
  return target_.navigating ? target_.finalName : tString();
}

int16_t tRouteNavigation::ActiveLeg() {
  tMutexGuard guard(lock_);
  return IsFollowing() ? target_.leg : -1;
}

int16_t tRouteNavigation::PreviousPoint() {
  tMutexGuard guard(lock_);
  // On a first leg the origin is target_.from and not a route point, hence -1.
  return IsFollowing() && !target_.firstLeg ? static_cast<int16_t>(target_.leg - 1) : -1;
}

int16_t tRouteNavigation::Route() {
  tMutexGuard guard(lock_);
  return IsFollowing() ? target_.route : -1;
}

bool tRouteNavigation::IsManOverboardTarget() {
  tMutexGuard guard(lock_);
  return target_.navigating && target_.goToPoint && target_.kind == kTargetWaypoint &&
         target_.noSteering;
}

double tRouteNavigation::RemainingDistance() {
  tMutexGuard guard(lock_);
  // This is the value from the last recalculation; reading it does not touch the store.
  return remaining_;
}

tNavTarget tRouteNavigation::Target() {
  tMutexGuard guard(lock_);
  // Returns a copy, so the fields belong together even if the target changes right afterwards.
  return target_;
}

}  // namespace navigation
