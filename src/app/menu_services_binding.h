#pragma once
// The menu's view of the later subsystems (ui/framework/menu_services.h),
// served by what is built of them: the GPS service's settings, clock and
// automatic search, the user data store's routes, waypoints, trails,
// layouts and settings records, the map settings (records 28, 31 and 32),
// the EventGenerator's system events and demo flag, the find runner's
// selection of the active map pane, the navigation state's target, go-tos,
// route following and edit notices, the Navigation service's OBS hold, the
// Database service's reload and address data, and the map pages' published
// cursor (the EventGenerator's stored position: cursor flag, position, page
// index) and their settings records (29 and 30 per map pane). What is not
// built yet (the search service with the route from a trail, the airspace
// searches, the screens of later subsystems) keeps the unbound answers:
// nothing found, nothing opened. The street names are the search service's
// merged street-name list; the map item behind a destination is the search
// service's map item found by its name at its position.
//
// A menu runs in a window's task under the dialog's lock: every navigation
// call here takes the EventGenerator lock (or the Navigation service's
// mutex) after it, and none waits for another task's reply.

#include "app/layer.h"
#include "ui/framework/menu_services.h"

namespace app {

class tMenuServicesBinding : public ui::framework::tMenuServices {
 public:
  bool IsNavigating() override;
  bool HasPositionFix() override;
  bool NavigationTargetRoute(int16_t& routeSlot) override;
  void CancelNavigation() override;
  void GoToWaypoint(int16_t slot) override;
  void FollowRoute(int16_t routeSlot) override;
  bool ObsHoldSet() override;
  void CancelObs() override;
  void OnRouteDeleted(int16_t routeSlot) override;
  void OnWaypointDeleted(int16_t slot) override;
  void OnAllRoutesDeleted() override;
  void OnAllWaypointsDeleted() override;

  uint32_t PresentTime() override;
  bool IsDemoMode() override;
  int16_t ActiveMapPane() override;
  bool MapCursorShown() override;
  void GoToCursor() override;
  void ResetEventGenerator() override;
  void PostSystemEvent(int32_t type) override;
  bool SimulatorOn() override;
  void StartAutoSearch() override;
  void ReadSelection(ui::framework::tMenuSelection& selection) override;
  // Looks the target up as a map item by its name at its position after the
  // EventGenerator lock is left.
  void ResolveDestination(ui::framework::tMenuDestination& destination) override;
  bool SelectionIsAirspace() override;
  // The find runner's route-from-trail channel (DataSearch command 20,
  // system event 24), which Trail Properties' "Navigate" asks too.
  bool RequestRouteFromTrail(int16_t trailSlot) override;
  bool RouteFromTrailResult(std::vector<tMercatorPos>& points) override;
  // The point information screen: of a stored waypoint (value2 non-zero:
  // going to it also closes the screens that led there), of the map item
  // behind the navigation target, of the active pane's selected feature.
  bool OpenScreen(ui::framework::tMenuScreen screen, ui::framework::tDialog& parent,
                  int32_t value, int32_t value2, const tString& text) override;

  bool LoadSetting(ui::framework::tMenuSetting setting, int16_t pane) override;
  void SaveSetting(ui::framework::tMenuSetting setting, int16_t pane, bool on) override;
  void LoadGpsPower(ui::framework::tGpsPowerSettings& settings) override;
  void SaveGpsPower(const ui::framework::tGpsPowerSettings& settings) override;
  int32_t PointerMode(int16_t pane) override;
  // Map page settings of the pane (record 29): finding distances, the
  // start not chosen yet.
  void StartFindDistance(int16_t pane) override;
  // Map pane 0's GPS initialisation mode, with the layout and the view to
  // return to.
  void StartGpsInitialisation(int32_t group, int32_t layout) override;
  void LoadMapSettings(int16_t pane) override;
  void ClearRunwayExtension() override;
  bool RunwayExtensionSet() override;
  void DeleteSettingsRecord(int32_t id) override;
  void DeleteAllMapCategories() override;
  void ReloadMaps() override;
  int32_t CountStreetNames() override;
  bool HasAddressData() override;
  bool HasAirspaceAlerts() override;

  int16_t ActiveTrail() override;
  void DeleteTrail(int16_t slot) override;
  void SaveActiveTrail(int16_t slot) override;
  int16_t RouteCount() override;
  int16_t RouteSlotAt(int16_t n) override;
  tString RouteName(int16_t slot) override;
  int16_t RoutePointCount(int16_t slot) override;
  bool RoutePointWaypoint(int16_t route, int16_t point, int16_t& waypoint,
                          uint8_t& flags) override;
  void DeleteRoute(int16_t slot) override;
  void DeleteWaypoint(int16_t slot) override;
  int32_t AddRoute(int16_t& slot) override;
  void SetRouteName(int16_t slot, const tString& name) override;
  int32_t InsertRoutePoint(int16_t route, int16_t position, int16_t waypoint) override;
  void RenumberRoutePoints(int16_t route) override;
  int32_t AddWaypoint(const tMercatorPos& position, const tString& name, int32_t altitude,
                      uint32_t created, int32_t symbol, uint8_t flags, int16_t& slot) override;
  void DeleteAllRoutes() override;
  void DeleteAllWaypoints() override;
  bool FindHomeWaypoint(int32_t language, int16_t& slot) override;
  int32_t GetLayoutValue(int32_t group, int32_t layout, int16_t& selected) override;
  void SetLayoutValue(int32_t group, int32_t layout, int16_t selected) override;
};

}  // namespace app
