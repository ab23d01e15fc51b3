#pragma once
// What stands before the unit starts, and what a test seeds or reads in the
// unit's store: the emulated model, the page settings (record 26), user
// data (waypoints of each kind, icons, routes, trails, raw settings records,
// the full stores) and the card's maps.
//
// The store functions open the unit's memory file themselves: call them
// with the unit stopped (before Start or after Close); a run started later
// finds what they committed. Inside a running unit, use RunOnUnitTask with
// userdata::tDataStorageClient instead.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "search_maps.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

// The program file name of the first model of the table with the family
// and the feature words 2 and 4 given (-1: any), which the model table
// picks back for that name; "" when none has them.
std::string ModelWith(int32_t family, int32_t feature2 = -1, int32_t feature4 = -1);

// Record 26: Easy Mode and the operating mode (2: aviation).
void StorePageSettings(const app::testing::tUnitRun& unit, bool easyMode, int32_t operatingMode);

struct tSeedWaypoint {
  std::string name;
  tMercatorPos position;
  int32_t flags = 0;  // 0 ordinary, 1 route point, 2 map item
  int32_t symbol = 18;
  int32_t altitude = -10000;
};

// Each returns the slots the store gave, in order; an item the store
// refused ends the seeding (fewer slots than items).
std::vector<int16_t> SeedWaypoints(const app::testing::tUnitRun& unit,
                                   const std::vector<tSeedWaypoint>& waypoints);
std::vector<int16_t> SeedIcons(const app::testing::tUnitRun& unit,
                               const std::vector<tMercatorPos>& positions, int32_t symbol);
// A route named name over the waypoint slots given.
int16_t SeedRoute(const app::testing::tUnitRun& unit, const std::string& name,
                  const std::vector<int16_t>& waypointSlots);
// A trail named name through the points.
int16_t SeedTrail(const app::testing::tUnitRun& unit, const std::string& name,
                  const std::vector<tMercatorPos>& points);
// Raw settings record (id, entry) of the stream's bytes.
bool SeedSettingsRecord(const app::testing::tUnitRun& unit, int32_t id, int16_t entry,
                        const std::vector<uint8_t>& bytes);
// Runs save with the unit's store open, as the settings helpers
// (kernel::SaveUnitsSettings, SaveDateTimeFormat, ...) store a record; false
// when the store could not be opened.
bool StoreSettings(const app::testing::tUnitRun& unit, const std::function<void()>& save);
// Record 25, the last position (radians): where the unit stands until a
// fix comes. With no receiver on its line the GPS service publishes a fix
// of its own each second, invalid, at that position, and the navigation
// takes it in place of a test's published fix; a fix far from the one
// published before it is refused as a jump. A test whose fixes are at this
// place keeps their position, and their validity, whenever a second falls.
bool SeedLastPosition(const app::testing::tUnitRun& unit, const tGeoPos& position);
// Every slot used: 1000 waypoints, 100 routes, 100 trails (each made with
// the store's own names).
void FillWaypoints(const app::testing::tUnitRun& unit);
void FillRoutes(const app::testing::tUnitRun& unit);
void FillTrails(const app::testing::tUnitRun& unit);
// The byte budget of points used up (full trails, then icons, then
// waypoints until the store refuses each), with waypoint slots still free:
// a new waypoint is refused for its bytes, not for want of a slot.
void FillByteBudget(const app::testing::tUnitRun& unit);

// What the store holds, read the same way.
struct tStoreCounts {
  int16_t waypoints = 0, icons = 0, routes = 0, trails = 0;
};
tStoreCounts ReadStoreCounts(const app::testing::tUnitRun& unit);
std::vector<std::string> ReadWaypointNames(const app::testing::tUnitRun& unit);
bool ReadSettingsRecord(const app::testing::tUnitRun& unit, int32_t id, int16_t entry,
                        std::vector<uint8_t>& bytes);

// The real search: the search fixture kit's scenario libraries written to
// the card folder (Maps0) before Start, for the real DataSearch and map
// database to load. The libraries the scenarios keep on device 0 (the
// backup base maps) are left out.
// The number of libraries written; -1 when one could not be built.
int PutScenariosOnCard(const app::testing::tUnitRun& unit,
                       const std::vector<search_test::tCardSpec>& scenarios);
// The aviation, highway, address and intersection scenarios: airports with
// runways, VORs, NDBs and intersections; highways with numbered and
// unnumbered exits and their services; cities of long state names and,
// added here, one of a two-letter state.
std::vector<search_test::tCardSpec> ScreenScenarios();

}  // namespace screens_kit
