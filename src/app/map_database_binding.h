#pragma once
// The map database's neighbours above the map layer: the page settings'
// mode, the window system's requests, the EventGenerator's system events,
// the search service's cancels and the search caches the map layer keeps
// (the airport records), runway guidance after a reload and the release of
// the drawing's chart workspace, and the chart engine: the chart choice of
// map settings entry 0, the card mount, the chart state flag and the chart
// scale question. The static set-up binds one with tMapDatabase::SetPorts,
// for the program's database; what the later subsystems answer keeps the
// map database's unbound defaults until they are built.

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
  uint8_t ChartChoice() override;
  void RemountChartCard() override;
  void ReleaseChartWorkspace() override;
  bool ChartStateFlag(int32_t context) override;
  // Database request 10008: a = the map's metres per pixel, b = the limit,
  // c = the request type; found and the chart's metres per pixel. Always
  // answered (0).
  int32_t ChartPositionQuery(const tMercatorPos& position, double a, double b, int32_t c,
                             uint8_t& outByte, double& outValue) override;
  // The chart picture of a draw job: the start pass, and the passes by the
  // renderer's hooks.
  bool ChartCoversView(map::tMapRenderer& renderer) override;
  void RunChartPass(map::tMapRenderer& renderer, int32_t pass) override;
  // Database requests 10009 (a harbour's services) and 10010 (the objects
  // picked at a point): 0 when the list was filled.
  int32_t ChartItemDetails(const tHandle& item, map::tChartDetailsList& out) override;
  int32_t ChartItemList(const tHandle& item, map::tChartDetailsList& out) override;
  // The map query over a chart: what the chart shows within the point
  // radius of the world position (the cursor's offset plays no part).
  bool ChartObjectInfo(map::tMapRenderer& renderer, const tMercatorPos& world, tPoint offset,
                       int32_t radius, tHandle& item, tString& text) override;
};

}  // namespace app
