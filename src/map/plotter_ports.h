#pragma once
// What the Plotter's own layers read from outside the map: the user data
// store (waypoints, icons, routes, trails), the navigation target and the map
// page settings. Each is a narrow interface; the store's side is built here
// over tDataStorageClient (StorePlotterData), the navigation target and the
// map page settings are bound by the static set-up once their owners exist.
// Until then the navigation layer finds no target and draws from it alone.
//
// Context: the PlotterDrawing task; every call takes its owner's own lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "map/layer.h"
#include "userdata/point_list.h"
#include "userdata/value_types.h"

namespace map {

using userdata::tIcon;
using userdata::tPointList;
using userdata::tWaypoint;

// The user data the layers draw. Every call answers 0 when it found what it
// was asked for; out values are undefined otherwise.
class tPlotterData {
 public:
  virtual ~tPlotterData() = default;
  virtual int32_t GetIconCount(int16_t& count) = 0;
  virtual int32_t GetIcon(int16_t n, tIcon& icon) = 0;
  virtual int32_t GetWaypointCount(int16_t& count) = 0;
  virtual int32_t GetWaypointSlot(int16_t n, int16_t& slot) = 0;
  virtual int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint) = 0;
  // The waypoint named "Home" in the language.
  virtual int32_t FindHomeWaypoint(int32_t language, tWaypoint& waypoint) = 0;
  virtual int32_t GetRoutePointCount(int16_t route, int16_t& count) = 0;
  virtual int32_t IsRouteTemporary(int16_t route, uint8_t& temporary) = 0;
  virtual int32_t GetRoutePoint(int16_t route, int16_t n, int16_t& waypointSlot) = 0;
  virtual int32_t GetTrailCount(int16_t& count) = 0;
  virtual int32_t GetTrailSlot(int16_t n, int16_t& slot) = 0;
  virtual int32_t GetTrailVisible(int16_t slot, uint8_t& shown) = 0;
  virtual int32_t GetTrailPointCount(int16_t slot, int16_t& count) = 0;
  virtual int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count,
                                 tPointList& points) = 0;
  // A 16-bit line pattern (0xFFFF solid) and a colour byte.
  virtual int32_t GetTrailStyle(int16_t slot, uint16_t& pattern, uint8_t& colour) = 0;
  // The trail now recording (settings record 33); -1 none.
  virtual void LoadActiveTrail(int16_t& slot) = 0;
  // The last position of the navigation state, the reference of the
  // distances shown under waypoints.
  virtual void LoadLastPosition(tGeoPos& position) = 0;
};

// What the navigation layer needs of the navigation target.
struct tPlotNavTarget {
  uint8_t navigating = 0;
  uint8_t anchor = 0;
  uint8_t goToPoint = 0;
  uint8_t followingRoute = 0;
  tGeoPos from;
  tGeoPos to;
  int32_t symbol = 0;
  int16_t route = -1;
  int16_t leg = -1;
  uint8_t firstLeg = 0;
  int32_t kind = 0;  // 0 stored waypoint, 1 position, 2 map item
  int16_t waypointSlot = -1;
  uint8_t noSteering = 0;
};

class tNavigationTargetPort {
 public:
  virtual ~tNavigationTargetPort() = default;
  virtual void LoadNavigationTarget(tPlotNavTarget& target) = 0;
};

// The part of a map page's settings (record 29, entry = pane) the navigation
// layer reads.
struct tPlotMapPage {
  int32_t mode = 0;  // 4, 5: the page's route; 6: no navigation layer
  int16_t route = -1;
  int16_t leg = -1;
};
inline constexpr int32_t kMapPageRouteLegMode = 4;
inline constexpr int32_t kMapPageRouteMode = 5;
inline constexpr int32_t kMapPageHideNavigationMode = 6;

class tMapPagePort {
 public:
  virtual ~tMapPagePort() = default;
  virtual void LoadMapPageSettings(int16_t pane, tPlotMapPage& page) = 0;
};

struct tPlotterPorts {
  tPlotterData* data = nullptr;
  tNavigationTargetPort* navigation = nullptr;
  tMapPagePort* mapPages = nullptr;
};

// Binds the ports (a null member leaves that part unbound: the data then
// comes from the user data store, the others are not read).
void SetPlotterPorts(const tPlotterPorts& ports);
tPlotterPorts GetPlotterPorts();

// The user data store's side, over tDataStorageClient.
tPlotterData& StorePlotterData();

}  // namespace map
