#pragma once
// Runway guidance: the airport and runway end the user chose in the map
// settings (record 32, entry 0) are looked up in every loaded library and
// marked there (guidanceRecord, guidanceRunway); asked to build, it then
// replaces the temporary guidance route by a four-point approach from 8.5
// nautical miles out on the runway's extended centreline to the airport,
// and has the navigation follow it.
//
// It runs in the Database task inside the reload frame (every slot mutex
// and the busy count's mutex held), for the runway request and at the end
// of every reload, so no drawing job and no search reads the libraries
// meanwhile.
//
// A build that the settings store refuses at any step (no room for the
// route or a waypoint) deletes what it created and follows nothing: a route
// with missing points is never followed. Every library that has the runway
// is marked, but the route is built once, from the last such library in
// list order.

#include <cstdint>
#include <span>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/airport_cache.h"
#include "map/ky5_library.h"
#include "map/layer.h"
#include "map/map_renderer.h"
#include "userdata/value_types.h"

namespace map {

class tMapDatabase;

inline constexpr double kApproachDistanceNm = 8.5;
inline constexpr int32_t kGuidanceWaypointSymbol = 10043;
inline constexpr int32_t kGuidanceRunwayPointFlags = 1;
inline constexpr int32_t kGuidanceAirportFlags = 2;
// The guidance waypoints in route order.
inline constexpr int32_t kGuidanceRoutePoints = 4;

// What FindGuidanceRunway tells of the runway it found.
struct tGuidanceRunway {
  tMercatorPos airport;
  tMercatorPos threshold;  // the chosen runway end
  tMercatorPos farEnd;     // the other end
  tString airportName;     // the airport's identifier, as the library spells it
  tString runwayName;      // the chosen end's name
  int32_t elevation = 0;   // feet
};

// The chosen airport and runway end (map settings entry 0).
struct tGuidanceChoice {
  tString airport;
  tString runwayEnd;
};

// Looks the chosen runway up in one library read through file (its open
// file): the airport by its identifier in the library's first aviation list
// (halving search), its record through the cache (keyed by the library's
// number), then the runway end by name. Marks the library: guidanceRecord =
// the airport's list number and guidanceRunway = 2 x runway + end when
// found, -1 and 0 otherwise.
bool FindGuidanceRunway(tKY5Library& library, tStream& file, const tGuidanceChoice& choice,
                        tAirportRecordCache& cache, tGuidanceRunway& out);

// The approach point: the threshold moved 8.5 nm along the great-circle
// course from the far end back towards the threshold.
tMercatorPos ApproachPoint(const tMercatorPos& threshold, const tMercatorPos& farEnd);
tGeoPos ApproachGeo(const tGeoPos& threshold, const tGeoPos& farEnd);
// The runway's midpoint: each coordinate's int32 sum shifted right
// arithmetically (rounds towards minus infinity).
tMercatorPos RunwayMidpoint(const tMercatorPos& a, const tMercatorPos& b);

// The settings store and the navigation, as guidance uses them. Results
// are the store's codes (0 done).
class tGuidanceRouteStore {
 public:
  virtual ~tGuidanceRouteStore() = default;
  virtual void DeleteTemporaryRoutes() = 0;
  virtual int32_t AddTemporaryRoute(int16_t& slot) = 0;
  virtual int32_t SetRouteName(int16_t slot, const tString& name) = 0;
  virtual int32_t AddWaypoint(const userdata::tWaypoint& waypoint, int16_t& slot) = 0;
  virtual int32_t InsertRoutePoint(int16_t route, int16_t n, int16_t waypoint) = 0;
  virtual void DeleteWaypoint(int16_t slot) = 0;
  virtual void DeleteRoute(int16_t slot) = 0;
  // The navigation follows the route from leg 1.
  virtual void FollowRoute(int16_t route) = 0;
};

// The program's: the user data store's client and the EventGenerator's
// (code 20: leg 1, flags 0, 0, 1).
class tProgramGuidanceRoutes : public tGuidanceRouteStore {
 public:
  void DeleteTemporaryRoutes() override;
  int32_t AddTemporaryRoute(int16_t& slot) override;
  int32_t SetRouteName(int16_t slot, const tString& name) override;
  int32_t AddWaypoint(const userdata::tWaypoint& waypoint, int16_t& slot) override;
  int32_t InsertRoutePoint(int16_t route, int16_t n, int16_t waypoint) override;
  void DeleteWaypoint(int16_t slot) override;
  void DeleteRoute(int16_t slot) override;
  void FollowRoute(int16_t route) override;
};

// What a set-up did, for the caller's trace and for tests.
enum class tGuidanceOutcome : int32_t {
  kNotFound = 0,    // no library has the runway
  kMarked = 1,      // found and marked; no build asked
  kFollowed = 2,    // the route was built and is followed
  kStoreRefused = 3,  // found, but the store refused the route; nothing followed
};

// Marks the runway in every library of the list; with build, replaces the
// guidance route (from the last library that has the runway) and follows
// it. Build false never touches routes or navigation.
tGuidanceOutcome SetupRunwayGuidance(std::span<const tKy5LibraryRef> libraries,
                                     const tGuidanceChoice& choice, bool build,
                                     tMapLibraryFiles& files, tAirportRecordCache& cache,
                                     tGuidanceRouteStore& store);

// The builder of the route alone (the step after the lookup).
tGuidanceOutcome BuildGuidanceRoute(const tGuidanceRunway& runway, tGuidanceRouteStore& store);

// The program's set-up over the database's libraries: the choice from map
// settings entry 0, the program's airport record cache, the storage
// manager's files, the user data store and the EventGenerator.
// Context: the Database task, inside the reload frame.
tGuidanceOutcome SetupRunwayGuidance(tMapDatabase& database, bool build);

}  // namespace map
