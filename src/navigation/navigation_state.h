#pragma once
// tNavigationState: the unit's one navigation state, a member of the
// EventGenerator object, guarded by its lock (reached through the owner). It
// holds where the unit is going and why (the route follower), what has been
// said about it (the alarm-given flags, settings record 76) and the flags the
// pages read. This file gives the target operations: go to a waypoint, a
// position, the cursor, a map item, man overboard, drop anchor, follow a
// route, cancel, add to the temporary route, and the notifications that keep
// the target right when the user edits waypoints and routes.
//
// Every operation takes the EventGenerator lock for its own steps and calls
// the route follower (which takes it again) after. Every one that changes the
// target ends, after unlocking, with the EventGenerator's navigation-changed
// notice (system event kSystemEventTarget).
//
// Context: tasks (the screens' and the EventGenerator's); never the interrupt
// bracket. Lock order: EventGenerator lock -> {Navigation mutex; store mutex}.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "navigation/layer.h"
#include "navigation/route_navigation.h"
#include "userdata/settings_groups.h"

namespace navigation {

class tEventGenerator;

inline constexpr int16_t kReceiverWatchdogStart = 10;
inline constexpr int16_t kSatelliteWatchdogStart = 120;
// The name of the route that collects the points added on the way.
inline constexpr const char* kTemporaryRouteName = "Temporary Route";

// The UI texts of the cursor and the anchor as destinations, in the UI
// language (0..10; any other reads English).
tString CursorText(int32_t language);
tString AnchorText(int32_t language);

class tNavigationState {
 public:
  explicit tNavigationState(tEventGenerator& owner);
  tNavigationState(const tNavigationState&) = delete;
  tNavigationState& operator=(const tNavigationState&) = delete;

  // Bound by the static set-up before any task runs (tests: a stand-in).
  void SetServicePort(tNavigationServicePort* port);
  // The EventGenerator's mailbox, under which it subscribes.
  void SetOwnAddress(tMailAddress address);

  // ---- Targets -----------------------------------------------------------------
  void GoToWaypoint(int16_t slot);
  void GoToPosition(const tGeoPos& destination, const tString& name);
  void GoToCursor(const tGeoPos& cursor);
  // An item whose details cannot be had (empty handle, no map database)
  // leaves the target as it is.
  void GoToMapItem(const tHandle& item);
  // The man-overboard waypoint, made by the caller: no alarm is given and
  // the simulator is not steered.
  void GoToManOverboard(int16_t slot);
  // Origin and destination the present position; only the anchor alarm can
  // be given.
  void DropAnchor();
  void FollowRoute(int16_t route, int16_t leg, uint8_t useNearest, uint8_t firstLeg,
                   uint8_t ignorePassed);
  void CancelNavigation();
  // Adds waypoint w to the followed route, or to a new temporary route that
  // starts at the present destination: as the next point (insertNext) or at
  // the end.
  void AddToTemporaryRoute(int16_t w, uint8_t insertNext);

  // ---- Edits of routes and waypoints -------------------------------------------
  void OnRoutePointInserted(int16_t route, int16_t index);
  void OnRoutePointRemoved(int16_t route, int16_t index);
  void OnRouteDeleted(int16_t route);
  void OnAllRoutesDeleted();
  void OnAllWaypointsDeleted();
  void OnWaypointDeleted(int16_t slot);
  void OnRouteReversed(int16_t route);
  void OnWaypointChanged(int16_t slot);
  void OnWaypointRenamed(int16_t slot, const tString& name);

  // ---- Queries -----------------------------------------------------------------
  // Empty when not navigating.
  tString GetDestinationName();
  tGeoPos GetDestination();
  tString GetFinalDestinationName();
  tGeoPos GetFinalDestination();
  // -1 when no route is followed.
  int16_t GetActiveLegIndex();

  // Start-up: subscribes to the Navigation service, restores the stored
  // target and turns vertical navigation off.
  void ConnectNavigationService();

  // Navigation stopped: 0 once a go-to starts, 1 after a reset.
  bool NavigationStopped();
  // Navigation active: read by the pages.
  bool NavigationActive();
  bool AlarmsSuppressed();
  userdata::tNavigationAlarmStates AlarmGiven();
  userdata::tNavAlarmSettings AlarmSettings();
  void SetAlarmSettings(const userdata::tNavAlarmSettings& settings);
  // The present position, written by the handler of navigation results.
  void SetCurrentPosition(const tGeoPos& position);
  tGeoPos CurrentPosition();
  void SetLocalTime(const tDateTime& local);
  // The map item the map pages have chosen (empty: none), kept here for the
  // pages window, which passes over the "Two Maps" page while there is none.
  void SetMapItem(const tHandle& item);
  bool HasMapItem();
  tRouteNavigation& Route() { return route_; }

  // ---- For the navigation results (navigation_results.h); the lock is held -----
  uint8_t& NavigationActiveLocked() { return navigationActive_; }
  uint8_t& InArrivalCircleLocked() { return inArrivalCircle_; }
  uint8_t& DestinationPassedLocked() { return destinationPassed_; }
  uint8_t& IgnorePassedLocked() { return ignorePassed_; }
  userdata::tNavigationAlarmStates& AlarmGivenLocked() { return alarmGiven_; }
  const userdata::tNavAlarmSettings& AlarmSettingsLocked() const { return alarmSettings_; }

 private:
  struct tAlarmGivenFlags {
    uint8_t anchor, offCourse, arrival, passed;
  };
  // The lock must be held.
  void ResetNavigationFlags();
  // Steps 1 to 5 of every go-to, under the lock; answers the origin.
  tGeoPos StartGoTo(const tAlarmGivenFlags& given, uint8_t ignorePassed);
  void NotifyChanged();
  tMutex& Lock();
  int16_t CreateTemporaryRoute(const tNavTarget& target);

  // ---- Navigation state and targets (go-to, route following) -----------------
  tEventGenerator& owner_;
  // Current data: the present position of the last navigation result.
  tGeoPos currentPosition_;
  tDateTime localTime_;
  tHandle mapItem_;
  uint8_t navigationStopped_ = 0;
  uint8_t navigationActive_ = 0;
  userdata::tNavAlarmSettings alarmSettings_;
  uint8_t alarmsSuppressed_ = 0;
  int16_t receiverWatchdog_ = kReceiverWatchdogStart;
  int16_t satelliteWatchdog_ = kSatelliteWatchdogStart;
  int16_t thirdWatchdog_ = 0;
  tNavigationServicePort* service_ = nullptr;
  bool subscribed_ = false;
  tRouteNavigation route_;
  uint8_t inArrivalCircle_ = 0;
  uint8_t destinationPassed_ = 0;
  uint8_t ignorePassed_ = 0;
  userdata::tNavigationAlarmStates alarmGiven_;
  tMailAddress ownAddress_ = kEmptyMailAddress;
};

}  // namespace navigation
