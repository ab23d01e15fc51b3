#pragma once
// The map database's neighbours above the map layer: the page settings'
// mode, the window system's requests, the EventGenerator's system events,
// the search service's cancels and the search caches the map layer keeps
// (the airport records), runway guidance after a reload and the release of
// the drawing's chart workspace. The static set-up binds one with
// tMapDatabase::SetPorts, for the program's database; what the later
// subsystems answer (the chart engine, the map settings) keeps the map
// database's unbound defaults until they are built.

#include "app/layer.h"
#include "map/map_database.h"

namespace app {

class tMapDatabaseLinks : public map::tMapDatabasePorts {
 public:
  int32_t PageMode() override;
  void PostWindowRequest(int16_t code) override;
  void RefreshWindows() override;
  void PostSystemEvent(int32_t event) override;
  // Running searches stop early: the point queries' abort and both search
  // cancels, stamped after every request made so far.
  void MarkMapSetChanged() override;
  // No search keeps map data between calls but the airport records.
  void ClearSearchCaches() override;
  // Rebuilds the guidance route only when the followed route is gone.
  void RefreshRunwayGuidance() override;
  void ReleaseChartWorkspace() override;
};

}  // namespace app
