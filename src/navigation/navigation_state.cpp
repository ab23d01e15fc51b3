/*
 * Starts a go-to in three steps: StartGoTo clears the previous target's flags under the lock and
 * answers the origin, the route follower takes the new target, and NotifyChanged tells the owner.
 * Deletions ask the follower first and reset the flags only when it answers true. The flags and
 * the alarm record are kept here and the target in route_, both under the owner's one mutex.
 * ConnectNavigationService picks all this up again at start-up and needs the service port and own
 * address set before it.
 */
#include "navigation/navigation_state.h"

#include "navigation/event_generator.h"
#include "navigation/later_ports.h"
#include "userdata/data_storage_client.h"
#include "userdata/default_names.h"

namespace navigation {

using userdata::tDataStorageClient;

namespace {

// 8-bit text with bank escapes, in the order of the UI languages.
// clang-format off
constexpr const char* kCursorTexts[kLanguageCount] = {
    "Cursor", "Curseur", "Cursor", "Cursor", "Cursore", "Mark\xF8r", "Mark\xF6r",
    "|1|\xCA\xF3\xF0\xF1\xEE\xF0",  // Курсор
    "Kurzor", "Cursor", "Kohdistin",
};
constexpr const char* kAnchorTexts[kLanguageCount] = {
    "Anchor", "Ancre", "Anker", "Ancla", "Ancora", "Anker", "Ankare",
    "|1|\xDF\xEA\xEE\xF0\xFC",  // Якорь
    "Kotva", "Anker", "Ankkuri",
};
// clang-format on

tString FromTable(const char* const (&table)[kLanguageCount], int32_t language) {
  return tString::FromText(table[language >= 0 && language < kLanguageCount ? language : 0]);
}

// The altitude of a waypoint whose altitude is not known.
constexpr int32_t kUnknownAltitude = -10000;
constexpr int32_t kNewWaypointFlags = 1;
constexpr int32_t kMapItemWaypointFlags = 2;

}  // namespace

tString CursorText(int32_t language) { return FromTable(kCursorTexts, language); }
tString AnchorText(int32_t language) { return FromTable(kAnchorTexts, language); }

// The route follower is given the owner's mutex instead of one of its own, so its state and the
// flags here can change as one step. The owner must be able to hand out that mutex while this
// member is being built.
tNavigationState::tNavigationState(tEventGenerator& owner)
    : owner_(owner), route_(owner.Lock()) {}

tMutex& tNavigationState::Lock() { return owner_.Lock(); }

void tNavigationState::SetServicePort(tNavigationServicePort* port) {
  tMutexGuard guard(Lock());
  // The port is kept as a plain pointer here and in route_, so it must outlive both. Null is
  // accepted: ConnectNavigationService then skips the subscription and the vertical navigation
  // settings.
  service_ = port;
  route_.SetServicePort(port);
}

void tNavigationState::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(Lock());
  ownAddress_ = address;
}

void tNavigationState::NotifyChanged() { owner_.OnNavigationChanged(); }

// ---- Go-to ---------------------------------------------------------------------------

void tNavigationState::ResetNavigationFlags() {
  navigationActive_ = 0;
  navigationStopped_ = 1;
  alarmsSuppressed_ = 0;
  // The settings are stored and committed only if the anchor alarm was on, so an ordinary change
  // of target writes nothing here. DropAnchor comes through here too, so it also leaves anchorOn
  // false.
  if (!alarmSettings_.anchorOn) return;
  alarmSettings_.anchorOn = false;
  userdata::SaveNavAlarmSettings(alarmSettings_);
  tDataStorageClient().CommitSettingsRecord(userdata::kNavAlarmSettingsId, 0);
}

tGeoPos tNavigationState::StartGoTo(const tAlarmGivenFlags& given, uint8_t ignorePassed) {
  ResetNavigationFlags();
  inArrivalCircle_ = 0;
  destinationPassed_ = 0;
  ignorePassed_ = ignorePassed;
  // A flag preset to 1 counts its alarm as already given and so keeps it silent for this target.
  // GoToManOverboard passes {1, 1, 1, 1} and silences all four; DropAnchor passes {0, 1, 1, 1},
  // which leaves just the anchor alarm able to sound.
  alarmGiven_.anchorRaised = given.anchor != 0;
  alarmGiven_.offCourseRaised = given.offCourse != 0;
  alarmGiven_.arrivalRaised = given.arrival != 0;
  alarmGiven_.fourthRaised = given.passed != 0;
  userdata::SaveNavigationModeFlags(alarmGiven_);
  // Must follow ResetNavigationFlags, which sets this to 1. navigationActive_ stays 0 here; the
  // handling of navigation results reaches it through NavigationActiveLocked.
  navigationStopped_ = 0;
  return currentPosition_;
}

void tNavigationState::GoToWaypoint(int16_t slot) {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({0, 0, 0, 0}, 0);
  }
  route_.GoToWaypoint(slot, origin, 0);
  NotifyChanged();
}

void tNavigationState::GoToPosition(const tGeoPos& destination, const tString& name) {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({0, 0, 0, 0}, 0);
  }
  route_.GoToPosition(destination, origin, name, kPositionSymbol, 0);
  NotifyChanged();
}

void tNavigationState::GoToCursor(const tGeoPos& cursor) {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({0, 0, 0, 0}, 0);
  }
  route_.GoToPosition(cursor, origin, CursorText(userdata::StoredUiLanguage()), kPositionSymbol, 0);
  NotifyChanged();
}

void tNavigationState::GoToMapItem(const tHandle& item) {
  tGeoPos origin;
  tMapItemSummary summary;
  tString& name = summary.name;
  {
    tMutexGuard guard(Lock());
    // Navigating to an item nobody can describe would head for (0, 0)
    // under an empty name.
    tDatabasePort* database = LaterPorts().database;
    // Checked before StartGoTo, so a failed lookup returns with the old target, its flags and its
    // alarm record untouched and without a notice.
    if (!database || !database->GetItemInfo(item, summary)) return;
    // `name` refers into `summary`, so this edits the text GetItemInfo has just filled in. Line
    // breaks become blanks to keep the destination's name on one line.
    name.ReplaceUnit(CharUnit('\r'), kBlankUnit);
    name.ReplaceUnit(CharUnit('\n'), kBlankUnit);
    origin = StartGoTo({0, 0, 0, 0}, 0);
  }
  route_.GoToMapItem(kTargetMapItem, MercatorToGeo(summary.position), origin, name, kMapItemSymbol);
  NotifyChanged();
}

void tNavigationState::GoToManOverboard(int16_t slot) {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({1, 1, 1, 1}, 0);
    // Has to come after StartGoTo, whose flag reset clears it.
    alarmsSuppressed_ = 1;
  }
  route_.GoToWaypoint(slot, origin, 1);
  NotifyChanged();
}

void tNavigationState::DropAnchor() {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({0, 1, 1, 1}, 0);
  }
  route_.GoToPosition(origin, origin, AnchorText(userdata::StoredUiLanguage()), kAnchorSymbol, 1);
  NotifyChanged();
}

void tNavigationState::FollowRoute(int16_t route, int16_t leg, uint8_t useNearest,
                                   uint8_t firstLeg, uint8_t ignorePassed) {
  tGeoPos origin;
  {
    tMutexGuard guard(Lock());
    origin = StartGoTo({0, 0, 0, 0}, ignorePassed);
  }
  route_.FollowRoute(route, leg, useNearest, origin, firstLeg);
  NotifyChanged();
}

void tNavigationState::CancelNavigation() {
  {
    tMutexGuard guard(Lock());
    // Stop runs with the lock held and the follower takes the same mutex again, which works only
    // because that mutex is recursive. Holding it across both calls keeps other tasks from seeing
    // a stopped route with the old flags.
    route_.Stop();
    ResetNavigationFlags();
  }
  NotifyChanged();
}

// ---- The temporary route ---------------------------------------------------------------

int16_t tNavigationState::CreateTemporaryRoute(const tNavTarget& target) {
  tDataStorageClient client;
  const tString routeName = tString::FromText(kTemporaryRouteName);
  // Only the unit's own temporary routes go: a route the user named so stays.
  int16_t count = 0;
  client.GetRouteCount(count);
  // Counts down because n is a position in the list, not a slot: when a deletion closes the list
  // up, only positions already visited move. A route whose slot, name or temporary mark cannot be
  // read is skipped, not deleted.
  for (int16_t n = static_cast<int16_t>(count - 1); n >= 0; --n) {
    int16_t slot = -1;
    tString name;
    uint8_t temporary = 0;
    if (client.GetRouteSlot(n, slot) != 0 || client.GetRouteName(slot, name) != 0) continue;
    if (client.IsRouteTemporary(slot, temporary) != 0) continue;
    if (temporary && name.IsEqual(routeName)) client.DeleteRoute(slot);
  }
  int16_t route = -1;
  if (client.AddRoute(1, route) != 0) return -1;
  client.SetRouteName(route, routeName);

  int16_t first = -1;
  // A go-to to a stored waypoint reuses its slot. For other targets the destination is stored as a
  // new waypoint, stamped with localTime_, which is why the caller must hold the lock.
  if (target.goToPoint && target.kind == kTargetWaypoint) {
    first = target.waypointSlot;
  } else {
    userdata::tWaypoint waypoint;
    waypoint.position = GeoToMercator(target.to);
    waypoint.name = target.name;
    waypoint.altitude = kUnknownAltitude;
    waypoint.creationTime = localTime_.ToSeconds();
    waypoint.symbol = kNewWaypointSymbol;
    waypoint.flags = target.kind == kTargetMapItem ? kMapItemWaypointFlags : kNewWaypointFlags;
    if (client.AddWaypoint(waypoint, first) != 0) first = -1;
  }
  // If the waypoint could not be stored the route stays empty but is still returned, and the point
  // the caller then adds becomes its first.
  if (first >= 0) client.InsertRoutePoint(route, 0, first);
  return route;
}

void tNavigationState::AddToTemporaryRoute(int16_t w, uint8_t insertNext) {
  int16_t route = -1;
  int16_t index = 0;
  bool created = false;
  int16_t leg = 0;
  {
    tMutexGuard guard(Lock());
    tNavTarget target = route_.Target();
    LoadNavigationTarget(target);
    tDataStorageClient client;
    if (target.navigating && target.following) {
      route = target.route;
      leg = target.leg;
    } else {
      route = CreateTemporaryRoute(target);
      created = true;
      if (route < 0) return;
    }
    int16_t count = 0;
    client.GetRoutePointCount(route, count);
    // A new route holding only destination D becomes w, D with insertNext (index 0) and D, w
    // without (index 1). On a followed route with 4 points and leg 2, insertNext puts w at index 2
    // and moves the point there to 3; otherwise w goes in at 4.
    index = !insertNext ? count : created ? 0 : leg;
    if (client.InsertRoutePoint(route, index, w) != 0) return;
    client.CommitRoute(route);
  }
  // Done after unlocking, because FollowRoute sends the notice. Inserting at the current leg
  // restarts the same leg number, which now stands for w, and resets the alarm flags through
  // StartGoTo. Appending leaves the go-to running, so alarms already given stay given.
  if (created) {
    FollowRoute(route, 0, 0, 1, 0);
  } else if (insertNext) {
    FollowRoute(route, leg, 0, 1, 0);
  } else {
    route_.OnRoutePointInserted(route, index);
    NotifyChanged();
  }
}

// ---- Edits -------------------------------------------------------------------------------

void tNavigationState::OnRoutePointInserted(int16_t route, int16_t index) {
  route_.OnRoutePointInserted(route, index);
  NotifyChanged();
}

void tNavigationState::OnRoutePointRemoved(int16_t route, int16_t index) {
  {
    tMutexGuard guard(Lock());
    // The answer and the reset share one hold of the lock. The notice below goes out whatever the
    // answer, as it does in the deletion handlers that follow.
    if (route_.OnRoutePointRemoved(route, index)) ResetNavigationFlags();
  }
  NotifyChanged();
}

void tNavigationState::OnRouteDeleted(int16_t route) {
  {
    tMutexGuard guard(Lock());
    if (route_.OnRouteDeleted(route)) ResetNavigationFlags();
  }
  NotifyChanged();
}

void tNavigationState::OnAllRoutesDeleted() {
  {
    tMutexGuard guard(Lock());
    if (route_.OnAllRoutesDeleted()) ResetNavigationFlags();
  }
  NotifyChanged();
}

void tNavigationState::OnAllWaypointsDeleted() {
  {
    tMutexGuard guard(Lock());
    if (route_.OnAllWaypointsDeleted()) ResetNavigationFlags();
  }
  NotifyChanged();
}

void tNavigationState::OnWaypointDeleted(int16_t slot) {
  {
    tMutexGuard guard(Lock());
    if (route_.OnWaypointDeleted(slot)) ResetNavigationFlags();
  }
  NotifyChanged();
}

// Reversing, changing and renaming go straight to the follower: no flag is reset and no notice is
// sent from here.
void tNavigationState::OnRouteReversed(int16_t route) { route_.OnRouteReversed(route); }
void tNavigationState::OnWaypointChanged(int16_t slot) { route_.OnWaypointChanged(slot); }
void tNavigationState::OnWaypointRenamed(int16_t slot, const tString& name) {
  route_.OnWaypointRenamed(slot, name);
}

// ---- Queries -------------------------------------------------------------------------------

tString tNavigationState::GetDestinationName() { return route_.DestinationName(); }
tGeoPos tNavigationState::GetDestination() { return route_.To(); }
tString tNavigationState::GetFinalDestinationName() { return route_.FinalName(); }
tGeoPos tNavigationState::GetFinalDestination() { return route_.FinalPosition(); }
int16_t tNavigationState::GetActiveLegIndex() { return route_.ActiveLeg(); }

bool tNavigationState::NavigationStopped() {
  tMutexGuard guard(Lock());
  return navigationStopped_ != 0;
}

bool tNavigationState::NavigationActive() {
  tMutexGuard guard(Lock());
  return navigationActive_ != 0;
}

bool tNavigationState::AlarmsSuppressed() {
  tMutexGuard guard(Lock());
  return alarmsSuppressed_ != 0;
}

userdata::tNavigationAlarmStates tNavigationState::AlarmGiven() {
  tMutexGuard guard(Lock());
  return alarmGiven_;
}

userdata::tNavAlarmSettings tNavigationState::AlarmSettings() {
  tMutexGuard guard(Lock());
  return alarmSettings_;
}

void tNavigationState::SetAlarmSettings(const userdata::tNavAlarmSettings& settings) {
  tMutexGuard guard(Lock());
  // Changes the copy in memory only; unlike ResetNavigationFlags it does not store the settings.
  alarmSettings_ = settings;
}

void tNavigationState::SetCurrentPosition(const tGeoPos& position) {
  tMutexGuard guard(Lock());
  currentPosition_ = position;
}

tGeoPos tNavigationState::CurrentPosition() {
  tMutexGuard guard(Lock());
  return currentPosition_;
}

void tNavigationState::SetLocalTime(const tDateTime& local) {
  tMutexGuard guard(Lock());
  localTime_ = local;
}

void tNavigationState::SetMapItem(const tHandle& item) {
  tMutexGuard guard(Lock());
  mapItem_ = item;
}

// A handle whose item has gone holds none.
bool tNavigationState::HasMapItem() {
  tMutexGuard guard(Lock());
  tHandleTargetPtr item;
  mapItem_.GetObject(item);
  return item.Get() != nullptr;
}

// ---- Start-up ------------------------------------------------------------------------------

void tNavigationState::ConnectNavigationService() {
  tNavigationServicePort* service;
  {
    tMutexGuard guard(Lock());
    service = service_;
    if (service) {
      // On a repeated connect the old entry is taken out first, so the same mailbox is not
      // subscribed twice.
      if (subscribed_) service->Unsubscribe(0, ownAddress_);
      service->Subscribe(0, ownAddress_);
      subscribed_ = true;
    }
  }
  route_.Restore(kEmptyMailAddress);
  {
    tMutexGuard guard(Lock());
    const bool manOverboard = route_.IsManOverboardTarget();
    // Suppression is worked out again from the restored target, so a man-overboard go-to stays
    // silent across a restart.
    alarmsSuppressed_ = manOverboard ? 1 : 0;
    if (route_.Navigating() || manOverboard) {
      navigationActive_ = 1;
      navigationStopped_ = 0;
    }
  }
  // Vertical navigation is always off after a start.
  if (service) {
    // Loaded first so that saving changes `enabled` alone and keeps the rest of the profile. The
    // lock is not held here; `service` is the copy taken under it above.
    tVnavSettings vnav;
    service->LoadVnavSettings(vnav);
    vnav.enabled = 0;
    service->SaveVnavSettings(vnav);
  }
}

}  // namespace navigation
