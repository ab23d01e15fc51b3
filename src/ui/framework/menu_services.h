#pragma once
// What the menu's routines need of the subsystems built after the window
// framework (positioning, the user data store, navigation and events, the
// map database and the search service), as one narrow interface that the
// composition root binds. Each call runs in the caller's task and takes the
// lock of the state it reads for that read only.
//
// Unbound (and for every operation a binding leaves alone) the unit reads as
// one with nothing to offer: not navigating, no fix, no navigation target,
// settings off, no street or address data, no airspace alert, nothing
// stored; commands that would change that state are dropped.

#include <cstdint>
#include <vector>

#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"

namespace ui::framework {

class tDialog;

// The screens of later subsystems that a menu command opens with its entry
// as the parent.
enum class tMenuScreen : int32_t {
  kPointInformation,   // value: a stored waypoint's slot; value2: passed on
  kRouteEdit,          // value: the route slot
  kFindBy,             // text: the second text ("Airports", ... or empty)
  kRecentFinds,        // the "Find By Nearest" screen of the recent finds
  kTrailProperties,    // value: the trail slot
  kSelectedFeature,    // the active pane's selected map feature; value: its type
  kDestinationItem,    // the navigation target as a map item or a hidden waypoint
};

// Where the navigation target lies: a stored waypoint, a map item found by
// the target's name near its position (the screen is then opened with
// tMenuScreen::kDestinationItem), or a place known only by its position and
// name.
struct tMenuDestination {
  enum tKind : int32_t { kNone, kStoredWaypoint, kMapItem, kPlace };
  tKind kind = kNone;
  int16_t waypointSlot = -1;
  tMercatorPos position;
  tString name;
  bool anchor = false;
};

// The active map pane's selection as the find runner holds it.
struct tMenuSelection {
  bool storedWaypoint = false;
  int16_t waypointSlot = -1;
  bool trail = false;
  int16_t trailSlot = -1;
  bool mapFeature = false;
  int32_t featureType = 0;
  // The map feature's class: 7 and 8 are airspaces.
  int32_t selectionClass = 0;
};

// The settings flags the menu's check boxes show. The map pane ones are
// kept per map pane (0 or 1).
enum class tMenuSetting : int32_t {
  kUseWaas,             // record 68
  kPositionPinning,     // record 21
  kTrackSmoothing,      // record 80
  kRequireDgps,         // record 65
  kShowWaasAlarm,       // record 83
  kExtPassiveAntenna,   // record 79
  kChangeBothMaps,      // record 28
  kGridLines,           // record 31, per pane
  kAutoZoom,            // record 30, per pane
  kViewDestAirport,     // record 30, per pane
  kRangeRings,          // record 30, per pane
  kCompassOverlay,      // record 30, per pane
  kPopupMapInformation, // record 29, per pane
  kUseIndoors,          // the GPS service's, not stored
};

// The GPS power settings (record 81), in the record's field order.
struct tGpsPowerSettings {
  int32_t mode = 0;
  int32_t updatePeriodMs = 1000;
  int32_t onTimeMs = 1000;
  int32_t offLimitMs = 1000;
  int32_t searchTimeMs = 2000000000;
  int32_t count = 10;
};

// Results of the store's route and waypoint operations.
enum : int32_t {
  kMenuStoreOk = 0,
  kMenuStoreNoRoom = 2,    // out of data storage
  kMenuStoreNoSlot = 3,    // every slot used, or a position out of range
};

class tMenuServices {
 public:
  virtual ~tMenuServices() = default;

  // ---- navigation state and the EventGenerator --------------------------
  virtual bool IsNavigating() { return false; }
  virtual bool HasPositionFix() { return false; }
  // The persisted navigation target is a route target; its route slot.
  virtual bool NavigationTargetRoute(int16_t& routeSlot) { return false; }
  virtual uint32_t PresentTime() { return 0; }
  virtual bool IsDemoMode() { return false; }
  virtual int16_t ActiveMapPane() { return 0; }
  virtual bool MapCursorShown() { return false; }
  // The active map pane's selection is neither a stored waypoint nor a
  // trail and of an airspace class (7 or 8); read under the find runner's
  // lock.
  virtual bool SelectionIsAirspace() { return false; }
  virtual void GoToCursor() {}
  virtual void CancelNavigation() {}
  virtual void GoToWaypoint(int16_t slot) {}
  virtual void FollowRoute(int16_t routeSlot) {}
  virtual bool ObsHoldSet() { return false; }
  virtual void CancelObs() {}
  virtual void ResetEventGenerator() {}
  virtual void PostSystemEvent(int32_t type) {}
  virtual void OnRouteDeleted(int16_t routeSlot) {}
  virtual void OnWaypointDeleted(int16_t slot) {}
  virtual void OnAllRoutesDeleted() {}
  virtual void OnAllWaypointsDeleted() {}
  // The find runner's route built from a trail: the request, and the
  // latest answer (false while none has arrived). The points come in the
  // order the search service gave them. The request answers false when it
  // could not be made: then no answer will ever come.
  virtual bool RequestRouteFromTrail(int16_t trailSlot) { return false; }
  virtual bool RouteFromTrailResult(std::vector<tMercatorPos>& points) { return false; }

  virtual void ReadSelection(tMenuSelection& selection) { selection = tMenuSelection(); }
  // The persisted navigation target, resolved (kNone while not navigating).
  virtual void ResolveDestination(tMenuDestination& destination) {
    destination = tMenuDestination();
  }
  // Starts the receiver's automatic satellite search.
  virtual void StartAutoSearch() {}
  virtual bool SimulatorOn() { return false; }

  // ---- screens of later subsystems ----------------------------------------
  // False when no such screen is built: then nothing opens.
  virtual bool OpenScreen(tMenuScreen screen, tDialog& parent, int32_t value, int32_t value2,
                          const tString& text) {
    return false;
  }

  // ---- settings -----------------------------------------------------------
  virtual bool LoadSetting(tMenuSetting setting, int16_t pane) { return false; }
  // Stores (and where the owner does so, applies) the flag; commits are the
  // caller's. The compass overlay, turned on, also sets the first field of
  // the record it is saved in to 1.
  virtual void SaveSetting(tMenuSetting setting, int16_t pane, bool on) {}
  virtual void LoadGpsPower(tGpsPowerSettings& settings) { settings = tGpsPowerSettings(); }
  virtual void SaveGpsPower(const tGpsPowerSettings& settings) {}
  // The pane's pointer mode (map page settings).
  virtual int32_t PointerMode(int16_t pane) { return 0; }
  // Pointer mode 3 (finding distances), the follow flag cleared.
  virtual void StartFindDistance(int16_t pane) {}
  // Map pane 0's map page in its GPS initialisation mode, remembering the
  // layout (group, layout) and its view to return to.
  virtual void StartGpsInitialisation(int32_t group, int32_t layout) {}
  // Loads the pane's map settings, storing their defaults when missing.
  virtual void LoadMapSettings(int16_t pane) {}
  // Clears map pane 0's airport and runway texts and the runway guidance.
  virtual void ClearRunwayExtension() {}
  virtual void DeleteSettingsRecord(int32_t id) {}
  virtual void DeleteAllMapCategories() {}
  virtual void ReloadMaps() {}
  // The runway text of map pane 0's map settings is not empty.
  virtual bool RunwayExtensionSet() { return false; }

  // ---- search service and map database -------------------------------------
  virtual int32_t CountStreetNames() { return 0; }
  virtual bool HasAddressData() { return false; }
  virtual bool HasAirspaceAlerts() { return false; }

  // ---- the user data store --------------------------------------------------
  virtual int16_t ActiveTrail() { return -1; }
  virtual void DeleteTrail(int16_t slot) {}
  virtual void SaveActiveTrail(int16_t slot) {}
  virtual int16_t RouteCount() { return 0; }
  virtual int16_t RouteSlotAt(int16_t n) { return -1; }
  virtual tString RouteName(int16_t slot) { return tString(); }
  virtual int16_t RoutePointCount(int16_t slot) { return 0; }
  // The waypoint slot of a route point and its flags (non-zero: hidden).
  virtual bool RoutePointWaypoint(int16_t route, int16_t point, int16_t& waypoint,
                                  uint8_t& flags) {
    return false;
  }
  virtual void DeleteRoute(int16_t slot) {}
  virtual void DeleteWaypoint(int16_t slot) {}
  // A new route, temporary flag clear.
  virtual int32_t AddRoute(int16_t& slot) { return kMenuStoreNoRoom; }
  virtual void SetRouteName(int16_t slot, const tString& name) {}
  virtual int32_t InsertRoutePoint(int16_t route, int16_t position, int16_t waypoint) {
    return kMenuStoreNoSlot;
  }
  virtual void RenumberRoutePoints(int16_t route) {}
  // A waypoint with an empty comment and the values given.
  virtual int32_t AddWaypoint(const tMercatorPos& position, const tString& name, int32_t altitude,
                              uint32_t created, int32_t symbol, uint8_t flags, int16_t& slot) {
    return kMenuStoreNoRoom;
  }
  virtual void DeleteAllRoutes() {}
  virtual void DeleteAllWaypoints() {}
  virtual bool FindHomeWaypoint(int32_t language, int16_t& slot) { return false; }
  // The selected window of a layout (its value).
  virtual int32_t GetLayoutValue(int32_t group, int32_t layout, int16_t& selected) {
    selected = 0;
    return 2;
  }
  virtual void SetLayoutValue(int32_t group, int32_t layout, int16_t selected) {}
};

// Binds the services (null unbinds).
void SetMenuServices(tMenuServices* services);
// The bound services, or the unbound defaults.
tMenuServices& MenuServices();

}  // namespace ui::framework
