#pragma once
// What the Plotter's own layers read of the user data store (waypoints,
// icons, routes, trails): a narrow interface, built here over
// tDataStorageClient (StorePlotterData), which tests replace. The navigation
// target and the map page settings the navigation layer reads are records
// of the store read directly (navigation/nav_target.h, map/map_settings.h).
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

struct tPlotterPorts {
  tPlotterData* data = nullptr;
};

// Binds the ports (a null data port leaves the data to the user data
// store).
void SetPlotterPorts(const tPlotterPorts& ports);
tPlotterPorts GetPlotterPorts();

// The user data store's side, over tDataStorageClient.
tPlotterData& StorePlotterData();

}  // namespace map
