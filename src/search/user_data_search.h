#pragma once
// The DataSearch bodies that work on the user's own data rather than on the
// map libraries:
//   2  FindWaypointAtPoint, 4 FindIconAtPoint, 75 FindTrailAtPoint: what of
//      the user's waypoints, icons and trails lies under a map window's
//      cursor, within a pick radius in pixels;
//   22 FindNearestWaypoints: the n stored waypoints nearest a position;
//   8  GetRouteLength, 10 GetRouteLegLength: great-circle lengths;
//   20 TrailToRoutePoints: a trail cut down to at most 29 points a route
//      can be built from;
//   and CountRoutesWithWaypoint, synchronous on the caller's task.
//
// Each body computes its answer from the store (through a tUserDataReader,
// so that a test can stand between the body and the store) and from the
// settings of the requesting map window: map options (record 31), Easy Mode
// (record 26), the UI language (record 64), the page's mode (record 29) and
// the active trail (record 33), read from the settings store as their owners
// keep them. The navigation target and the Plotter's shown waypoints come
// through tUserDataSurroundings. The handlers of data_search_task.cpp post
// the answers; the bodies post nothing.
//
// The point queries clear the point-query abort (search_cancel.h) when they
// start and test it after each candidate of each list, so a list still looks
// at its first candidate once the abort is up; the answer always carries the
// best candidate seen.
//
// Context: the DataSearch task, except CountRoutesWithWaypoint (any task).
// Each store read takes the store mutex for that read alone, so the store
// may change between two reads: an item gone in between is skipped.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "navigation/nav_target.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "userdata/data_storage_client.h"
#include "userdata/point_list.h"
#include "userdata/value_types.h"

namespace search {

// What the bodies read of the user data store. Every call answers 0 when it
// found what it was asked for.
class tUserDataReader {
 public:
  virtual ~tUserDataReader() = default;
  virtual int32_t GetWaypointCount(int16_t& count) = 0;
  virtual int32_t GetWaypointSlot(int16_t n, int16_t& slot) = 0;
  virtual int32_t GetWaypoint(int16_t slot, userdata::tWaypoint& waypoint) = 0;
  // The waypoint named "Home" in the language.
  virtual int32_t FindHomeWaypoint(int32_t language, userdata::tWaypoint& waypoint, int16_t& slot) = 0;
  virtual int32_t GetIconCount(int16_t& count) = 0;
  virtual int32_t GetIcon(int16_t n, userdata::tIcon& icon) = 0;
  virtual int32_t GetRouteCount(int16_t& count) = 0;
  virtual int32_t GetRouteSlot(int16_t n, int16_t& slot) = 0;
  virtual int32_t GetRoutePointCount(int16_t route, int16_t& count) = 0;
  virtual int32_t GetRoutePoint(int16_t route, int16_t n, int16_t& waypoint) = 0;
  virtual int32_t GetTrailCount(int16_t& count) = 0;
  virtual int32_t GetTrailSlot(int16_t n, int16_t& slot) = 0;
  virtual int32_t GetTrailVisible(int16_t slot, uint8_t& shown) = 0;
  virtual int32_t GetTrailPointCount(int16_t slot, int16_t& count) = 0;
  virtual int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, userdata::tPointList& points) = 0;
};

// The unit's store, through a tDataStorageClient made for the reader's life.
class tStoreReader final : public tUserDataReader {
 public:
  int32_t GetWaypointCount(int16_t& count) override;
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override;
  int32_t GetWaypoint(int16_t slot, userdata::tWaypoint& waypoint) override;
  int32_t FindHomeWaypoint(int32_t language, userdata::tWaypoint& waypoint, int16_t& slot) override;
  int32_t GetIconCount(int16_t& count) override;
  int32_t GetIcon(int16_t n, userdata::tIcon& icon) override;
  int32_t GetRouteCount(int16_t& count) override;
  int32_t GetRouteSlot(int16_t n, int16_t& slot) override;
  int32_t GetRoutePointCount(int16_t route, int16_t& count) override;
  int32_t GetRoutePoint(int16_t route, int16_t n, int16_t& waypoint) override;
  int32_t GetTrailCount(int16_t& count) override;
  int32_t GetTrailSlot(int16_t n, int16_t& slot) override;
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown) override;
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override;
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, userdata::tPointList& points) override;

 private:
  userdata::tDataStorageClient client_;
};

// What the waypoint search reads besides the store and the settings.
class tUserDataSurroundings {
 public:
  virtual ~tUserDataSurroundings() = default;
  // The persisted navigation target (record 27), as it stands.
  virtual void LoadNavigationTarget(navigation::tNavTarget& target) = 0;
  // The Plotter's shown waypoints: the user waypoints of the navigated route.
  virtual void GetShownWaypoints(int16_t& count, tShared<int16_t>& slots) = 0;
};

// The unit's: record 27 read without being written, and the Plotter's list
// (none before the Plotter is built).
tUserDataSurroundings& UnitSurroundings();

// ---- The bodies -------------------------------------------------------------------------

tPointFoundAnswer FindIconAtPoint(const tPointQueryArgs& request, tUserDataReader& store);
tPointFoundAnswer FindWaypointAtPoint(const tPointQueryArgs& request, tUserDataReader& store,
                                      tUserDataSurroundings& surroundings);
// A view without a usable scale (pixels per unit not a positive finite
// number, or a radius in world units too large to scale into 32 bits)
// finds nothing, at once.
tTrailAtPointAnswer FindTrailAtPoint(const tPointQueryArgs& request, tUserDataReader& store);

// A negative row count is taken as 0: the answer then carries no rows. How
// many candidates the distance box turned away goes to boxRejected.
tNearestWaypointsAnswer FindNearestWaypoints(const tNearestWaypointsArgs& request, tUserDataReader& store,
                                             int32_t* boxRejected = nullptr);

// False when no reply goes out: the route, a point or a waypoint could not
// be read (a route without points included), or the leg's end point is not
// 1 or more.
bool GetRouteLength(const tRouteLengthArgs& request, tUserDataReader& store, tRouteLengthAnswer& out);
bool GetRouteLegLength(const tRouteLegLengthArgs& request, tUserDataReader& store, tRouteLegLengthAnswer& out);

tTrailToRouteAnswer TrailToRoutePoints(const tTrailToRouteArgs& request, tUserDataReader& store);
// The same on the trail's n points already read.
tPositionList SimplifyTrail(const tMercatorPos* trail, int32_t n);

// The routes that use the waypoint slot, each counted once; 0 always.
int32_t CountRoutesWithWaypoint(int16_t waypoint, int16_t& count, tUserDataReader& store);

}  // namespace search
