#pragma once
// The map windows' settings records (29 and 30, map/map_settings.h) as the
// navigation side, built below the map, reaches them through its port: the
// find runner's route display, the demo set-up and the settings reload
// (navigation::tMapPagePort); and the page keys' commit of every map page's
// settings.
//
// Every call takes the user data store's mutex alone, so it may be made
// under the EventGenerator lock.

#include "app/layer.h"
#include "navigation/later_ports.h"

namespace app {

class tMapPageSettingsLinks final : public navigation::tMapPagePort {
 public:
  // The route of the route modes, none in the find mode, else the target's.
  bool LoadRouteDisplay(int16_t page, navigation::tRouteDisplay& display,
                        int16_t& routeSlot) override;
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
};

// Loads and saves the settings of every map page 0..4, which stores the
// defaults of a missing one (not committed).
void WriteEveryMapPageSettings();

}  // namespace app
