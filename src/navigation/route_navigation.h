#pragma once
// tRouteNavigation: what the unit navigates to, turned into one leg at a
// time for the Navigation service. A target is a go-to to a stored waypoint,
// a position (possibly an anchor) or a map item, or a stored route followed
// leg by leg; it follows the user's edits of the route and its waypoints,
// keeps the target in settings record 27 (stored and committed at every
// change, so a restart resumes the same leg: Restore) and measures the
// distance still to go along the route.
//
// Legs are numbered by their end point: leg i runs from point i - 1 to point
// i; leg 0 from where navigation started to point 0.
//
// Lock: the EventGenerator's (nesting) mutex, which every public operation
// takes itself; it may be held by the caller. The store's and the Navigation
// service's mutexes are taken inside it, never the reverse.

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "navigation/layer.h"
#include "navigation/nav_target.h"
#include "navigation/navigation_client.h"

namespace navigation {

// The calls the navigation state and its route follower make of the
// Navigation service (navigation_client.h): its client in the unit, a
// recording stand-in in tests.
class tNavigationServicePort {
 public:
  virtual ~tNavigationServicePort() = default;
  virtual void NavigateLeg(const tGeoPos& origin, const tGeoPos& destination,
                           uint8_t immediate) = 0;
  virtual void StopNavigation() = 0;
  virtual void SetSimulatorAutoSteer(uint8_t on) = 0;
  virtual void Subscribe(uint16_t tag, tMailAddress address) = 0;
  virtual void Unsubscribe(uint16_t tag, tMailAddress address) = 0;
  virtual void LoadVnavSettings(tVnavSettings& settings) = 0;
  virtual void SaveVnavSettings(const tVnavSettings& settings) = 0;
};

class tRouteNavigation {
 public:
  // Not navigating; legs go to the port (none: nowhere) until one is bound.
  explicit tRouteNavigation(tMutex& lock);
  tRouteNavigation(const tRouteNavigation&) = delete;
  tRouteNavigation& operator=(const tRouteNavigation&) = delete;

  void SetServicePort(tNavigationServicePort* port) { legs_ = port; }

  // ---- Targets (each stops the current leg first, then stores the target
  // and adds the destination to the recent finds) -----------------------------
  // A missing waypoint leaves the unit not navigating (the record unchanged).
  void GoToWaypoint(int16_t slot, const tGeoPos& origin, uint8_t noSteering);
  void GoToPosition(const tGeoPos& destination, const tGeoPos& origin, const tString& name,
                    int32_t symbol, uint8_t anchor);
  void GoToMapItem(int32_t kind, const tGeoPos& destination, const tGeoPos& origin,
                   const tString& name, int32_t symbol);
  // With useNearest the leg is the one nearest the origin (firstLeg then set
  // for leg 0 only).
  void FollowRoute(int16_t route, int16_t leg, uint8_t useNearest, const tGeoPos& origin,
                   uint8_t firstLeg);
  // Not navigating, stored; the service stops.
  void Stop();

  // The next leg of a followed route; 0 for a go-to or at the route's end,
  // where the last leg stays active and the simulator stops steering.
  uint8_t AdvanceOnArrival();
  uint8_t AdvanceOnPassed();

  // ---- Edits of routes and waypoints: each answers 1 when navigation had
  // to stop ---------------------------------------------------------------------
  void OnRoutePointInserted(int16_t route, int16_t index);
  uint8_t OnRoutePointRemoved(int16_t route, int16_t index);
  uint8_t OnRouteDeleted(int16_t route);
  uint8_t OnAllRoutesDeleted();
  uint8_t OnAllWaypointsDeleted();
  // Removes (and commits the route without) every point of the followed
  // route that is this waypoint.
  uint8_t OnWaypointDeleted(int16_t slot);
  void OnRouteReversed(int16_t route);
  void OnWaypointChanged(int16_t slot);
  void OnWaypointRenamed(int16_t slot, const tString& name);

  // Start-up: reads record 27 and asks the service for the stored leg again;
  // a followed route that lost its active point stops.
  void Restore(tMailAddress own);

  // ---- Queries (under the lock) -----------------------------------------------
  bool Navigating();
  tGeoPos From();
  tGeoPos To();
  tGeoPos FinalPosition();
  // Empty when not navigating.
  tString DestinationName();
  tString FinalName();
  // -1 when no route is followed.
  int16_t ActiveLeg();
  // The active leg's start point; -1 on a first leg or without a route.
  int16_t PreviousPoint();
  int16_t Route();
  bool IsManOverboardTarget();
  // Nautical miles from the active leg's end to the route's last point.
  double RemainingDistance();
  tNavTarget Target();

  // The leg whose segment lies nearest p (a later one wins a tie); leg 0
  // when that is leg 1 at its start point, or the route has under 2 points.
  int16_t NearestLeg(int16_t route, const tGeoPos& p);

 private:
  void StopLeg();
  void SaveTargetLocked();
  bool NavigateToWaypoint(int16_t slot, const tGeoPos& origin, uint8_t immediate,
                          const tString& fallbackName, bool remember, const tString& finalName);
  bool SetLeg(int16_t leg, bool clearFirstLeg, uint8_t immediate);
  void ReloadTarget();
  void ComputeRemainingDistance();
  bool IsFollowing() const { return target_.navigating != 0 && target_.following != 0; }
  uint8_t Advance();

  tMutex& lock_;
  double remaining_ = 0;
  tNavTarget target_;
  tMailAddress own_ = kEmptyMailAddress;
  tNavigationServicePort* legs_ = nullptr;
};

// The point's waypoint position, false when the point or its waypoint is
// missing.
bool RoutePointPosition(int16_t route, int16_t index, tGeoPos& position, int16_t* slot = nullptr);

}  // namespace navigation
