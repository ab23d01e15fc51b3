#pragma once
// The map pages' settings records (29 and 30, ui/pages/map_page_settings.h)
// as the subsystems below the pages reach them through their ports: the
// navigation side's find runner, demo set-up and settings reload
// (navigation::tMapPagePort), the Plotter's navigation layer
// (map::tMapPagePort) and the page keys' commit of every map page's
// settings.
//
// Every call takes the user data store's mutex alone, so it may be made
// under the EventGenerator lock or from the PlotterDrawing task.

#include "app/layer.h"
#include "map/plotter_ports.h"
#include "navigation/later_ports.h"

namespace app {

class tMapPageSettingsLinks final : public navigation::tMapPagePort, public map::tMapPagePort {
 public:
  // ---- navigation::tMapPagePort ------------------------------------------
  bool LoadRouteDisplay(int16_t page, int32_t& mode, int16_t& routeSlot) override;
  // The box around the runway ends of the airport's information (the
  // Database's item information the navigation binding holds); false for
  // anything else.
  bool MeasureRunwayBox(const tSharedObjectRef& info, tMercatorPos& corner,
                        tMercatorPos& size) override;
  // The mode, and on request the pick flag, cleared.
  void ResetOnReload(int16_t page, bool clearFlag) override;
  // The range, the cursor taken down and the centre.
  bool SaveMapPageView(int16_t page, double rangeMetres, const tMercatorPos& centre) override;
  // byteIndex counts the bytes of the options as a 32-bit unit holds them:
  // 0..3 the orientation, 4 range rings, 5 auto zoom, 6 the destination
  // view, 8..11 the heading line's length, 12 its marks, 13 its times,
  // 14 the kept flag, 15 the compass overlay; false for any other index.
  bool SaveMapPageOption(int16_t page, int16_t byteIndex, uint8_t value) override;

  // ---- map::tMapPagePort ----------------------------------------------------
  // The mode, the route and its insertion point.
  void LoadMapPageSettings(int16_t pane, map::tPlotMapPage& page) override;
};

// Loads and saves the settings of every map page 0..4, which stores the
// defaults of a missing one (not committed).
void WriteEveryMapPageSettings();

}  // namespace app
