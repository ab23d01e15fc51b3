#pragma once
// Showing a place or a route on the map page from a screen: the map page
// is told what to show through its settings record (29) and then brought
// to the front, so that the page, not the screen, draws it.
//
// Context: a window's event handling, on its task. The record is stored,
// not committed (the map page's owners commit it).

#include <cstdint>

#include "kernel/position.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// The layout group and layout that show the map page: group 1, or 2 on
// models whose page ring sits in group 2 (model feature word 4).
struct tPageIdPair {
  int32_t group = 1;
  int32_t layout = 0;
};
tPageIdPair MapPageIdPair();

// The map page's closest range when a screen shows a place, in metres.
inline constexpr double kShowPositionRange = 2000.0;

// Puts the cursor of map page entry on the position (the view centred on
// it, the range brought down to kShowPositionRange), shows the map page,
// broadcasts "user data changed" when asked and takes the screens down.
void ShowPositionOnMapPage(int16_t entry, const tMercatorPos& position, bool announce);

// Opens map page entry 0 in a mode (route editing, route preview and the
// rest of the map page's modes) for a route slot and point index, centred
// on centre when one is given. The present view is kept in the saved
// fields and the window to return to is the layout shown now; the mode's
// end restores both. A range limit above 0 brings the range down to it.
void EnterMapMode(int32_t mode, int16_t routeSlot, int16_t index, const tMercatorPos* centre,
                  double rangeLimit = 0);

}  // namespace ui::screens::common
