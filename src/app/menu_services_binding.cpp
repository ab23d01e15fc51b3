/*
 * Answers the menus' questions and carries out their commands by passing each on to the service
 * that owns the data: the EventGenerator, the GPS and Navigation services, the user data store,
 * the map settings or the search service. The class has no state of its own; clients are made for
 * the call and settings are read afresh each time. Changes to a settings record follow one
 * pattern: load the whole record, alter a few fields, save it back. Finder results and the
 * navigation target are copied into locals first, and the slower lookups and screens then work on
 * the copies.
 */
#include "app/menu_services_binding.h"

#include "kernel/date_time.h"
#include "map/database_service.h"
#include "map/map_settings.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/find_runner.h"
#include "navigation/nav_target.h"
#include "navigation/navigation_client.h"
#include "positioning/gps_client.h"
#include "positioning/gps_settings.h"
#include "positioning/gps_simulator.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "ui/pages/item_screen_opener.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/find/find_by.h"
#include "ui/screens/find/find_by_nearest.h"
#include "ui/screens/find/exit_info.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/route_waypoints.h"
#include "ui/screens/routes/trail_properties.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"
#include "userdata/store_limits.h"

namespace app {

using ui::framework::tMenuSetting;

namespace {

// The navigation state's target, under the EventGenerator lock; not
// navigating before the EventGenerator is built.
navigation::tNavTarget LiveTarget() {
  if (!navigation::gEventGenerator.Built()) return navigation::tNavTarget();
  return navigation::gEventGenerator->Navigation().Route().Target();
}

// The map item the search service finds by the target's name (line breaks
// as blanks) at the target's position; false for none.
bool FindTargetItem(const navigation::tNavTarget& target, tMercatorPos& position, tString& name,
                    tHandle& item) {
  // The name and position are written before the search and stay written when it fails.
  // ResolveDestination depends on that to describe a plain place for which no map item exists.
  name = target.name;
  name.ReplaceUnit(CharUnit('\r'), CharUnit(' '));
  name.ReplaceUnit(CharUnit('\n'), CharUnit(' '));
  position = GeoToMercator(target.to);
  // Both tests are needed: a call that succeeds but leaves the handle empty counts as nothing
  // found.
  return search::tDataSearchClient::FindMapItemByName(position, name, item) == 0 && item;
}

// The map item the find runner selected on the pane; empty for none.
tHandle SelectedFeature(int16_t pane) {
  if (!navigation::gEventGenerator.Built()) return tHandle();
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  // The result is copied into a local under the lock, so the returned handle no longer depends on
  // the find runner's slot, which a later search may refill.
  tMutexGuard guard(events.Lock());
  navigation::tFindResult found;
  if (!events.Finds().GetResult(navigation::tFindChannel::kObjectInfo, pane, found) ||
      found.status == 0) {
    return tHandle();
  }
  return found.item;
}

// The exit the find runner selected on the pane, with its highway and its
// information, read in one hold of its lock; false while any of them is
// missing (the information comes last).
bool SelectedExit(int16_t pane, search::tFindEntry& highway, search::tExitInfo& exit) {
  if (!navigation::gEventGenerator.Built()) return false;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  tMutexGuard guard(events.Lock());
  navigation::tFindRunner& finds = events.Finds();
  navigation::tFindResult found, details, information;
  // The tests run from the general to the particular: a finished selection, then its kind, and
  // only for an exit the two further results. Anything but an exit stops before the exit channels
  // are asked.
  if (!finds.GetResult(navigation::tFindChannel::kObjectInfo, pane, found) || found.status == 0 ||
      found.kind != navigation::kExitItemKind || !finds.GetExitDetails(pane, details) ||
      !finds.GetResult(navigation::tFindChannel::kExitInfo, pane, information)) {
    return false;
  }
  const auto* which = dynamic_cast<const search::tSharedAnswer<search::tExitOfItemAnswer>*>(details.result.Get());
  const auto* info = dynamic_cast<const search::tSharedAnswer<search::tExitInfoAnswer>*>(information.result.Get());
  if (!which || !info) return false;
  // The outputs are written only once both answers are known to be there, so a false return leaves
  // the caller's values as they were.
  highway = which->value.highway;
  exit = info->value.info;
  return true;
}

// The map pages' published cursor, under the EventGenerator lock; nothing
// before the EventGenerator is built.
navigation::tStoredPosition PublishedCursor() {
  if (!navigation::gEventGenerator.Built()) return navigation::tStoredPosition();
  return navigation::gEventGenerator->StoredPosition();
}

// The pane's flag of the map page options (record 30) a menu setting names;
// null for another setting.
bool* PageOptionFlag(map::tMapPageOptions& o, tMenuSetting setting) {
  // The pointer leads into the caller's own copy of the options. It is good only as long as that
  // copy lives, and a change made through it lasts only if the caller saves the record.
  switch (setting) {
    case tMenuSetting::kAutoZoom:
      return &o.autoZoom;
    case tMenuSetting::kViewDestAirport:
      return &o.viewDestination;
    case tMenuSetting::kRangeRings:
      return &o.rangeRings;
    case tMenuSetting::kCompassOverlay:
      return &o.compassOverlay;
    default:
      return nullptr;
  }
}

// The map page's own settings: record 29's popup flag, record 30's flags.
bool IsMapPageSetting(tMenuSetting setting) {
  // The probe's contents don't matter, only whether a flag is found in it. PageOptionFlag thus
  // stays the single list of record 30's settings: a case added there is at once routed to the map
  // page functions by LoadSetting and SaveSetting.
  map::tMapPageOptions probe;
  return setting == tMenuSetting::kPopupMapInformation || PageOptionFlag(probe, setting);
}

// A setting that names no flag reads as off.
bool LoadMapPageSetting(tMenuSetting setting, int16_t pane) {
  if (setting == tMenuSetting::kPopupMapInformation) {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(pane, s);
    return s.popupInfo;
  }
  map::tMapPageOptions o;
  map::LoadMapPageOptions(pane, o);
  const bool* flag = PageOptionFlag(o, setting);
  return flag && *flag;
}

// The whole record is loaded and written back so that the pane's other options survive. Switching
// the compass overlay on also changes the orientation in the same save; switching it off leaves
// the orientation as it is, so off does not undo on.
void SaveMapPageSetting(tMenuSetting setting, int16_t pane, bool on) {
  if (setting == tMenuSetting::kPopupMapInformation) {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(pane, s);
    s.popupInfo = on;
    map::SaveMapPageSettings(pane, s, false);
    return;
  }
  map::tMapPageOptions o;
  map::LoadMapPageOptions(pane, o);
  bool* flag = PageOptionFlag(o, setting);
  if (!flag) return;
  *flag = on;
  // The compass overlay turns the map with the track.
  if (setting == tMenuSetting::kCompassOverlay && on) o.orientation = map::kTrackUp;
  map::SaveMapPageOptions(pane, o);
}

}  // namespace

bool tMenuServicesBinding::IsNavigating() {
  return LiveTarget().navigating != 0;
}

bool tMenuServicesBinding::HasPositionFix() {
  return navigation::gEventGenerator.Built() &&
         navigation::gEventGenerator->Results().CurrentData().positionValid != 0;
}

// True only while a route is followed. A go-to to a single point is navigation too, but gives
// false, and routeSlot is then not written.
bool tMenuServicesBinding::NavigationTargetRoute(int16_t& routeSlot) {
  const navigation::tNavTarget target = LiveTarget();
  if (!target.navigating || !target.following) return false;
  routeSlot = target.route;
  return true;
}

void tMenuServicesBinding::CancelNavigation() {
  navigation::tEventGeneratorClient().CancelNavigation();
}

void tMenuServicesBinding::GoToWaypoint(int16_t slot) {
  navigation::tEventGeneratorClient().GoToWaypoint(slot);
}

// From its first leg, the nearest point not sought, passing not ignored; the
// EventGenerator task starts it, so the menu waits for nothing.
void tMenuServicesBinding::FollowRoute(int16_t routeSlot) {
  navigation::tEventGeneratorClient().PostFollowRoute(routeSlot, 0, 1, 1, 0);
}

bool tMenuServicesBinding::ObsHoldSet() {
  // Zero beforehand, so a call that delivers no state reads as no hold. The course is required by
  // the call and dropped here.
  uint8_t obs = 0;
  double course = 0;
  navigation::tNavigationClient().GetObsState(obs, course);
  return obs != 0;
}

void tMenuServicesBinding::CancelObs() {
  navigation::tNavigationClient().CancelObs();
}

// Only tells the EventGenerator; the store's route is removed by DeleteRoute, and neither calls
// the other. The same split holds for the three notices below and their delete methods, so a menu
// that deletes something has to make both calls.
void tMenuServicesBinding::OnRouteDeleted(int16_t routeSlot) {
  navigation::tEventGeneratorClient().OnRouteDeleted(routeSlot);
}

void tMenuServicesBinding::OnWaypointDeleted(int16_t slot) {
  navigation::tEventGeneratorClient().OnWaypointDeleted(slot);
}

void tMenuServicesBinding::OnAllRoutesDeleted() {
  navigation::tEventGeneratorClient().OnAllRoutesDeleted();
}

void tMenuServicesBinding::OnAllWaypointsDeleted() {
  navigation::tEventGeneratorClient().OnAllWaypointsDeleted();
}

// The unit's clock, local time.
uint32_t tMenuServicesBinding::PresentTime() {
  tDateTime local;
  positioning::tGpsClient().GetDateTime(local);
  return static_cast<uint32_t>(local.ToSeconds());
}

bool tMenuServicesBinding::IsDemoMode() {
  // The Built test comes first because the object may not be used before it is built; until then
  // the answer is no demo.
  return navigation::gEventGenerator.Built() && navigation::gEventGenerator->DemoMode();
}

// Runs on the menu's task, without the EventGenerator lock.
void tMenuServicesBinding::ResetEventGenerator() {
  navigation::tEventGeneratorClient().ReloadSettings();
}

void tMenuServicesBinding::PostSystemEvent(int32_t type) {
  navigation::tEventGeneratorClient().PostSystemEvent(type);
}

bool tMenuServicesBinding::SimulatorOn() {
  positioning::tGpsClient client;
  positioning::tSimulatorSettings settings;
  positioning::LoadSimulatorSettings(client, settings);
  return settings.on != 0;
}

void tMenuServicesBinding::StartAutoSearch() {
  positioning::tGpsClient().RestartSearch();
}

// The pane's slot of the map page's cursor searches at the find runner:
// the waypoint search, the trail search and the map item search, read in
// one hold of its lock.
void tMenuServicesBinding::ReadSelection(ui::framework::tMenuSelection& selection) {
  // Cleared before anything can return, so an early exit hands back an empty selection and not the
  // caller's old one.
  selection = ui::framework::tMenuSelection();
  if (!navigation::gEventGenerator.Built()) return;
  const int16_t pane = ActiveMapPane();
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  tMutexGuard guard(events.Lock());
  navigation::tFindRunner& finds = events.Finds();
  // One local serves all three channels, so each block must test its own GetResult and status
  // before reading it. The blocks are independent: a waypoint, a trail and a map item may all be
  // set at once, and the reader decides which comes first.
  navigation::tFindResult found;
  if (finds.GetResult(navigation::tFindChannel::kPointQueryA, pane, found) && found.status != 0) {
    selection.storedWaypoint = true;
    // What extra[0] holds depends on the channel: the slot for the waypoint and trail searches,
    // the selection class for the map item.
    selection.waypointSlot = found.extra[0];
  }
  if (finds.GetResult(navigation::tFindChannel::kPointQueryC, pane, found) && found.status != 0) {
    selection.trail = true;
    selection.trailSlot = found.extra[0];
  }
  if (finds.GetResult(navigation::tFindChannel::kObjectInfo, pane, found) && found.status != 0 &&
      found.item) {
    // A finished search without an item does not count as a feature, hence the extra test of the
    // handle above.
    selection.mapFeature = true;
    selection.featureType = found.kind;
    selection.selectionClass = found.extra[0];
  }
}

// Gives one of four outcomes: the untouched default when not navigating, a stored waypoint, a map
// item found by the target's name, or a plain place with only name and position. A caller must
// look at kind before using waypointSlot, since the last two do not set it.
void tMenuServicesBinding::ResolveDestination(ui::framework::tMenuDestination& destination) {
  using ui::framework::tMenuDestination;
  destination = tMenuDestination();
  const navigation::tNavTarget target = LiveTarget();
  if (!target.navigating) return;
  userdata::tDataStorageClient store;
  userdata::tWaypoint waypoint;
  if (target.following) {
    // A temporary route's destination is its last point, a stored route's
    // the point of the active leg.
    uint8_t temporary = 0;
    int16_t points = 0, slot = -1;
    // Starts as the active leg and is replaced only for a temporary route whose length could be
    // read. With leg 2, a stored route gives point 2, while a temporary route of 5 points gives
    // point 4, its last.
    int16_t point = target.leg;
    if (store.IsRouteTemporary(target.route, temporary) == 0 && temporary &&
        store.GetRoutePointCount(target.route, points) == 0) {
      point = static_cast<int16_t>(points - 1);
    }
    // If the point or its waypoint cannot be read, control does not return here but goes on to the
    // search by name below, so a followed route can still end as a map item or a place.
    if (store.GetRoutePoint(target.route, point, slot) == 0 && store.GetWaypoint(slot, waypoint) == 0) {
      destination.kind = tMenuDestination::kStoredWaypoint;
      destination.waypointSlot = slot;
      return;
    }
  } else if ((target.kind == navigation::kTargetWaypoint || target.kind == navigation::kTargetPosition) &&
             target.goToPoint) {
    // The slot is taken from the target as it stands, without the look into the store that the
    // route branch makes.
    destination.kind = tMenuDestination::kStoredWaypoint;
    destination.waypointSlot = target.waypointSlot;
    return;
  }
  // Only whether an item turns up matters here; the handle itself is dropped. OpenScreen searches
  // again when the user opens the destination.
  tHandle item;
  destination.anchor = target.anchor != 0;
  // The call fills position and name as well as choosing the kind, so both are set for either
  // result.
  destination.kind = FindTargetItem(target, destination.position, destination.name, item)
                         ? tMenuDestination::kMapItem
                         : tMenuDestination::kPlace;
}

// What value and value2 mean depends on the screen: a waypoint, route or trail slot, or a feature
// type. False means that nothing was opened, whether the value was out of range, the object was
// not found or the screen is not handled here.
bool tMenuServicesBinding::OpenScreen(ui::framework::tMenuScreen screen,
                                      ui::framework::tDialog& parent, int32_t value,
                                      int32_t value2, const tString& text) {
  using ui::framework::tMenuScreen;
  const ui::framework::tDialogRequest standard;
  switch (screen) {
    case tMenuScreen::kPointInformation:
      // The range is tested on the full 32-bit value, before the cast. Cast first, 65537 would
      // become slot 1 and open the wrong waypoint.
      if (value < 0 || value >= userdata::kMaxWaypoints) return false;
      return ui::pages::OpenPointInfo(parent, true, static_cast<int16_t>(value), tHandle(), false,
                                      standard, value2 != 0);
    case tMenuScreen::kDestinationItem: {
      // The target is read anew, as navigation may have stopped or moved on since the menu was
      // built.
      const navigation::tNavTarget target = LiveTarget();
      tMercatorPos position;
      tString name;
      tHandle item;
      if (!target.navigating || !FindTargetItem(target, position, name, item)) return false;
      return ui::pages::OpenPointInfo(parent, false, -1, item, false, standard, false);
    }
    case tMenuScreen::kSelectedFeature: {
      // Exits go their own way because their screen needs the highway and the exit information as
      // well as the item. Until all of these have arrived, SelectedExit is false and nothing
      // opens.
      if (value == navigation::kExitItemKind) {
        search::tFindEntry highway;
        search::tExitInfo exit;
        return SelectedExit(ActiveMapPane(), highway, exit) &&
               ui::screens::find::OpenExitInfo(parent, highway, exit, nullptr, false);
      }
      const tHandle item = SelectedFeature(ActiveMapPane());
      // The selection may have gone since the menu read it, so an empty handle ends here before
      // any screen is tried.
      if (!item) return false;
      // Chart ports and objects, tide and current stations have screens of
      // their own; value is the feature type.
      if (ui::pages::HasItemScreen(value)) return ui::pages::OpenItemScreen(parent, value, item);
      return ui::pages::OpenPointInfo(parent, false, -1, item, false, standard, false);
    }
    case tMenuScreen::kFindBy:
      // The aviation finds: the category "Aviation" and the item's second
      // text as its subcategory (none for the empty text).
      return ui::screens::find::OpenFindBy(parent, ui::screens::find::kMapCategory,
                                           tString::FromText(ui::screens::find::kAviationCategory),
                                           text, text.IsEmpty() ? 0 : 1, &standard);
    case tMenuScreen::kRouteEdit:
      // Tested before the narrowing cast, as for waypoints above; trails below follow the same
      // rule.
      if (value < 0 || value >= userdata::kMaxRoutes) return false;
      return ui::screens::routes::OpenEditRoute(parent, static_cast<int16_t>(value));
    case tMenuScreen::kTrailProperties:
      if (value < 0 || value >= userdata::kMaxTrails) return false;
      return ui::screens::routes::OpenTrailProperties(parent, static_cast<int16_t>(value));
    case tMenuScreen::kRecentFinds:
      return ui::screens::find::OpenFindByNearest(parent, true, true, 0, tString(), tString(),
                                                  false, tString(), false, standard, true);
    default:
      return false;
  }
}

// Only puts the question. The points are fetched separately through RouteFromTrailResult, so true
// here does not yet mean that there is a route.
bool tMenuServicesBinding::RequestRouteFromTrail(int16_t trailSlot) {
  return ui::screens::routes::AskRouteFromTrail(trailSlot);
}

bool tMenuServicesBinding::RouteFromTrailResult(std::vector<tMercatorPos>& points) {
  return ui::screens::routes::TakeRouteFromTrail(points);
}

bool tMenuServicesBinding::SelectionIsAirspace() {
  // Reads the selection afresh, taking the EventGenerator lock inside ReadSelection. A stored
  // waypoint or a trail under the cursor outranks the map item, so class 7 with a trail also
  // selected gives false.
  ui::framework::tMenuSelection selection;
  ReadSelection(selection);
  return !selection.storedWaypoint && !selection.trail &&
         (selection.selectionClass == 7 || selection.selectionClass == 8);
}

int16_t tMenuServicesBinding::ActiveMapPane() {
  // Before the EventGenerator is built this is the value of a default stored position.
  // ReadSelection and the selected-feature screen use it to choose the finder's slot.
  return PublishedCursor().value;
}

bool tMenuServicesBinding::MapCursorShown() {
  return PublishedCursor().flag != 0;
}

void tMenuServicesBinding::GoToCursor() {
  navigation::tEventGeneratorClient().GoToStoredPosition();
}

bool tMenuServicesBinding::LoadSetting(tMenuSetting setting, int16_t pane) {
  // The map page's settings are split off first, since they are kept per pane. Of those left, only
  // the grid lines use pane; the others ignore it.
  if (IsMapPageSetting(setting)) return LoadMapPageSetting(setting, pane);
  positioning::tGpsClient gps;
  // Both start as off, so a loader that leaves its argument alone reads as off, the same answer as
  // for a setting with no case here.
  uint8_t on = 0;
  bool flag = false;
  switch (setting) {
    case tMenuSetting::kUseWaas:
      positioning::LoadUseWaas(gps, on);
      return on != 0;
    case tMenuSetting::kPositionPinning:
      positioning::LoadPositionPinning(gps, on);
      return on != 0;
    case tMenuSetting::kTrackSmoothing:
      positioning::LoadTrackSmoothing(gps, on);
      return on != 0;
    case tMenuSetting::kExtPassiveAntenna:
      positioning::LoadExtPassiveAntenna(gps, on);
      return on != 0;
    case tMenuSetting::kUseIndoors:
      gps.GetUseIndoors(on);
      return on != 0;
    case tMenuSetting::kRequireDgps:
      userdata::LoadRequireDgps(flag);
      return flag;
    case tMenuSetting::kShowWaasAlarm:
      userdata::LoadShowWaasAlarm(flag);
      return flag;
    case tMenuSetting::kChangeBothMaps:
      map::LoadMapFlag(on);
      return on != 0;
    case tMenuSetting::kGridLines: {
      map::tMapOptions options;
      map::LoadMapOptions(pane, options);
      return options.On(map::kShowGrid);
    }
    default:
      return false;
  }
}

// The counterpart of LoadSetting. A setting added to one needs its case in the other: without one
// here the change is silently dropped, and without one there it always reads as off.
void tMenuServicesBinding::SaveSetting(tMenuSetting setting, int16_t pane, bool on) {
  if (IsMapPageSetting(setting)) {
    SaveMapPageSetting(setting, pane, on);
    return;
  }
  positioning::tGpsClient gps;
  const uint8_t value = on ? 1 : 0;
  switch (setting) {
    case tMenuSetting::kUseWaas:
      positioning::SaveUseWaas(gps, value);
      return;
    case tMenuSetting::kPositionPinning:
      positioning::SavePositionPinning(gps, value);
      return;
    case tMenuSetting::kTrackSmoothing:
      positioning::SaveTrackSmoothing(gps, value);
      return;
    case tMenuSetting::kExtPassiveAntenna:
      positioning::SaveExtPassiveAntenna(gps, value);
      return;
    case tMenuSetting::kUseIndoors:
      gps.SetUseIndoors(value);
      return;
    case tMenuSetting::kRequireDgps:
      userdata::SaveRequireDgps(on);
      return;
    case tMenuSetting::kShowWaasAlarm:
      userdata::SaveShowWaasAlarm(on);
      return;
    case tMenuSetting::kChangeBothMaps:
      map::SaveMapFlag(value);
      return;
    case tMenuSetting::kGridLines: {
      map::tMapOptions options;
      // The pane's options are loaded first because the save writes them all; only the grid byte
      // may change.
      map::LoadMapOptions(pane, options);
      options.bytes[map::kShowGrid] = value;
      map::SaveMapOptions(pane, options);
      return;
    }
    default:
      return;
  }
}

void tMenuServicesBinding::LoadGpsPower(ui::framework::tGpsPowerSettings& out) {
  positioning::tGpsClient gps;
  positioning::tGpsPowerSettings s;
  positioning::LoadGpsPowerSettings(gps, s);
  // Filled by position, so it depends on the member order of the menu's structure. The pairs must
  // agree with those SaveGpsPower spells out: fourth with offLimitMs, fifth with searchTimeMs,
  // sixth with count.
  out = {s.mode, s.updatePeriodMs, s.onTimeMs, s.fourth, s.fifth, s.sixth};
}

// Sets all six values that LoadGpsPower reads, so a load followed by a save keeps them.
void tMenuServicesBinding::SaveGpsPower(const ui::framework::tGpsPowerSettings& in) {
  positioning::tGpsClient gps;
  positioning::tGpsPowerSettings s;
  s.mode = in.mode;
  s.updatePeriodMs = in.updatePeriodMs;
  s.onTimeMs = in.onTimeMs;
  s.fourth = in.offLimitMs;
  s.fifth = in.searchTimeMs;
  s.sixth = in.count;
  positioning::SaveGpsPowerSettings(gps, s);
}

int32_t tMenuServicesBinding::PointerMode(int16_t pane) {
  map::tMapPageSettings s;
  map::LoadMapPageSettings(pane, s);
  // The same field that StartFindDistance and StartGpsInitialisation set, so it shows which of
  // these modes the pane is in.
  return s.mode;
}

void tMenuServicesBinding::StartFindDistance(int16_t pane) {
  map::tMapPageSettings s;
  // Loaded first so that the pane's range, cursor and other settings outlast the change of mode.
  map::LoadMapPageSettings(pane, s);
  s.mode = map::kMapModeFindDistance;
  // The distances are measured from the present position until ENT fixes
  // a start.
  s.itemChosen = false;
  map::SaveMapPageSettings(pane, s, false);
}

void tMenuServicesBinding::StartGpsInitialisation(int32_t group, int32_t layout) {
  map::tMapPageSettings s;
  // Works on pane 0 whatever pane is active. The new mode, the window to return to and the saved
  // view go out in a single save, so the mode is not stored without its way back.
  map::LoadMapPageSettings(0, s);
  s.mode = map::kMapModeGpsInit;
  s.returnWindow[0] = group;
  s.returnWindow[1] = layout;
  // The view EXIT (or ENT, once the receiver is told) returns to.
  s.savedRange = s.range;
  s.savedCursorUp = s.cursorUp;
  s.savedCursorPos = s.cursorPos;
  s.savedCentrePos = s.centrePos;
  map::SaveMapPageSettings(0, s, false);
}

void tMenuServicesBinding::LoadMapSettings(int16_t pane) {
  map::tMapSettings settings;
  map::LoadMapSettings(pane, settings);
}

void tMenuServicesBinding::ClearRunwayExtension() {
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.guidanceAirport = tString();
  settings.guidanceRunwayEnd = tString();
  // The emptied names are saved before the Database service is asked to set up the guidance again,
  // so a setup that reads the record finds no runway. The other way round it could still pick up
  // the old one.
  map::SaveMapSettings(0, settings);
  map::tDatabaseClient().SetupRunwayGuidance(0);
}

bool tMenuServicesBinding::RunwayExtensionSet() {
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  // The runway end alone decides; the airport's name is not looked at. ClearRunwayExtension
  // empties both, so this is false after it.
  return !settings.guidanceRunwayEnd.IsEmpty();
}

void tMenuServicesBinding::DeleteSettingsRecord(int32_t id) {
  userdata::tDataStorageClient().DeleteSettingsRecord(id);
}

void tMenuServicesBinding::DeleteAllMapCategories() {
  userdata::tDataStorageClient().DeleteAllMapCategories();
}

// Posted: the Database task reloads when it takes the message.
void tMenuServicesBinding::ReloadMaps() {
  map::tDatabaseClient().ReloadMaps();
}

// A street's house-number ranges ride on the segment controls of its line.
// Read on the menu's task inside the map readers' gate, which a reload
// waits for.
int32_t tMenuServicesBinding::CountStreetNames() {
  int32_t count = 0;
  search::tDataSearchClient::CountStreetNames(count);
  return count;
}

bool tMenuServicesBinding::HasAddressData() {
  // Stays false if the service gives no answer, which the menu sees as a map without address data.
  bool uses = false;
  map::tDatabaseClient().UsesSegmentControls(uses);
  return uses;
}

bool tMenuServicesBinding::HasAirspaceAlerts() {
  // The menu asks with the speed argument 0: any row will do.
  search::tAirspaceAlertRowList rows;
  search::tDataSearchClient::GetAirspaceAlerts(0.0f, rows);
  return rows.count > 0;
}

int16_t tMenuServicesBinding::ActiveTrail() {
  // Stays -1 when the loader supplies no slot, so a caller must check for a negative value before
  // using it.
  int16_t slot = -1;
  userdata::LoadActiveTrail(slot);
  return slot;
}

void tMenuServicesBinding::DeleteTrail(int16_t slot) {
  userdata::tDataStorageClient().DeleteTrail(slot);
}

void tMenuServicesBinding::SaveActiveTrail(int16_t slot) {
  userdata::SaveActiveTrail(slot);
}

int16_t tMenuServicesBinding::RouteCount() {
  // A failed call leaves zero, which to the menu looks the same as an empty store.
  int16_t count = 0;
  userdata::tDataStorageClient().GetRouteCount(count);
  return count;
}

// Turns a running number into the store's slot, which the other route methods take; the two need
// not be equal. Any error gives -1.
int16_t tMenuServicesBinding::RouteSlotAt(int16_t n) {
  int16_t slot = -1;
  return userdata::tDataStorageClient().GetRouteSlot(n, slot) == 0 ? slot : -1;
}

tString tMenuServicesBinding::RouteName(int16_t slot) {
  // Returned empty if the store has no name to give; the status is not passed on.
  tString name;
  userdata::tDataStorageClient().GetRouteName(slot, name);
  return name;
}

int16_t tMenuServicesBinding::RoutePointCount(int16_t slot) {
  int16_t count = 0;
  userdata::tDataStorageClient().GetRoutePointCount(slot, count);
  return count;
}

// Needs two reads, the point's slot and then the waypoint behind it. If the second fails, waypoint
// has already been written although the result is false, so neither output may be used without
// testing the result.
bool tMenuServicesBinding::RoutePointWaypoint(int16_t route, int16_t point, int16_t& waypoint,
                                              uint8_t& flags) {
  userdata::tDataStorageClient store;
  if (store.GetRoutePoint(route, point, waypoint) != 0) return false;
  userdata::tWaypoint stored;
  if (store.GetWaypoint(waypoint, stored) != 0) return false;
  // Only the low eight bits are handed on: stored flags of 0x102 would arrive as 0x02.
  flags = static_cast<uint8_t>(stored.flags);
  return true;
}

// Removes the route from the store only; OnRouteDeleted is the caller's to send.
void tMenuServicesBinding::DeleteRoute(int16_t slot) {
  userdata::tDataStorageClient().DeleteRoute(slot);
}

void tMenuServicesBinding::DeleteWaypoint(int16_t slot) {
  userdata::tDataStorageClient().DeleteWaypoint(slot);
}

// Returns the store's status, with 0 for success as elsewhere in the store's calls. The slot is
// chosen by the store and is what SetRouteName and InsertRoutePoint then need.
int32_t tMenuServicesBinding::AddRoute(int16_t& slot) {
  return userdata::tDataStorageClient().AddRoute(0, slot);
}

void tMenuServicesBinding::SetRouteName(int16_t slot, const tString& name) {
  userdata::tDataStorageClient().SetRouteName(slot, name);
}

int32_t tMenuServicesBinding::InsertRoutePoint(int16_t route, int16_t position,
                                               int16_t waypoint) {
  return userdata::tDataStorageClient().InsertRoutePoint(route, position, waypoint);
}

void tMenuServicesBinding::RenumberRoutePoints(int16_t route) {
  // Uses the routes screens' own function, so routes built by a menu are numbered by the same rule
  // as edited ones.
  ui::screens::routes::RenumberRoutePoints(route);
}

int32_t tMenuServicesBinding::AddWaypoint(const tMercatorPos& position, const tString& name,
                                          int32_t altitude, uint32_t created, int32_t symbol,
                                          uint8_t flags, int16_t& slot) {
  // Fields not set below keep the defaults of a new waypoint.
  userdata::tWaypoint waypoint;
  waypoint.position = position;
  waypoint.altitude = altitude;
  waypoint.name = name;
  waypoint.creationTime = static_cast<int32_t>(created);
  waypoint.symbol = symbol;
  waypoint.flags = flags;
  return userdata::tDataStorageClient().AddWaypoint(waypoint, slot);
}

void tMenuServicesBinding::DeleteAllRoutes() {
  userdata::tDataStorageClient().DeleteAllRoutes();
}

void tMenuServicesBinding::DeleteAllWaypoints() {
  userdata::tDataStorageClient().DeleteAllWaypoints();
}

bool tMenuServicesBinding::FindHomeWaypoint(int32_t language, int16_t& slot) {
  // The store's call fills in the whole waypoint, but the menu needs only its slot.
  userdata::tWaypoint home;
  return userdata::tDataStorageClient().FindHomeWaypoint(language, home, slot) == 0;
}

// Passes the store's status through, so the caller can tell a layout without a stored value from
// one whose value is 0; selected should be read only after a 0 status.
int32_t tMenuServicesBinding::GetLayoutValue(int32_t group, int32_t layout, int16_t& selected) {
  return userdata::tDataStorageClient().GetLayoutValue(group, layout, selected);
}

void tMenuServicesBinding::SetLayoutValue(int32_t group, int32_t layout, int16_t selected) {
  userdata::tDataStorageClient().SetLayoutValue(group, layout, selected);
}

}  // namespace app
