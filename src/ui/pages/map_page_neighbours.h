#pragma once
// What the moving-map page reads of, and asks from, the rest of the unit
// outside its settings records: the navigation state's fix and destination,
// the persisted navigation target, the find runner's current result, the
// chart engine's scale, the plot request tracker's users and idle flag, the
// page manager's settings, the compositor and the MenuServer, and the
// clock. Its settings records and the other settings it loads go through
// the settings store directly.
//
// The unit's services answer unless a test binds neighbours of its own.
// Before the EventGenerator is built the default answers nothing valid.
//
// Context: the page's handlers (GroupManager and EventGenerator tasks),
// under the page's lock. Each call takes the lock of the state it reads for
// that read only; none waits for another task except ChartScale, which asks
// the Database task.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "map/map_view.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// The navigation state's copy of the last fix and its destination, read in
// one go under the navigation state's lock.
struct tMapPageFix {
  tGeoPos position;        // the present (or last known) position
  double heading = 0;      // track, radians true
  bool valid = false;      // the fix is valid
  double speed = 0;        // knots
  double course = 0;       // radians true
  bool courseValid = false;
  bool simulating = false;
  bool navigating = false;
  tGeoPos destination;
  int16_t activeTrail = -1;  // the trail being recorded, -1 none
  bool differential = false;         // a DGPS (or WAAS) fix
  double destinationDistance = 0;    // nautical miles
  double destinationBearing = 0;     // radians true
  double odometer = 0;               // nautical miles
};

// The find runner's current result: the airport the aviation map windows
// show, its position and its two extents in metres.
struct tMapFindResult {
  bool valid = false;
  tMercatorPos position;
  int32_t extentNorth = 0;
  int32_t extentEast = 0;
};

class tMapPageNeighbours {
 public:
  // The host's millisecond tick (wrapping; compare by difference).
  virtual uint32_t Now() = 0;
  virtual tMapPageFix ReadFix() = 0;
  // The trail's shown-on-map flag; false for a trail that is not stored.
  virtual bool TrailVisible(int16_t trail) = 0;
  // The persisted navigation target's destination; false when the unit
  // navigates nowhere.
  virtual bool NavigationTarget(tMercatorPos& destination) = 0;
  virtual tMapFindResult FindResult() = 0;
  // Rebuilds the find runner's current result; it ends by broadcasting
  // system event 36.
  virtual void RefreshFindResult() = 0;
  // The chart engine's scale (metres per pixel) for a view about centre;
  // false when it gives none.
  virtual bool ChartScale(const tMercatorPos& centre, double metresPerPixel, double lowerLimit,
                          int32_t step, double& scale) = 0;
  // The plot request tracker: one user more or less, and whether no draw
  // job is pending (its flag that event 15 reports).
  virtual void AddPlotUser() = 0;
  virtual void RemovePlotUser() = 0;
  virtual bool PlotTrackerIdle() = 0;
  // The page manager's settings (record 26) as applied.
  virtual ui::framework::tPageSettings PageSettings() = 0;
  // The active window-layout group and its current layout.
  virtual void ReadLayout(int32_t& group, int32_t& layout) = 0;
  // How many windows the compositor shows together.
  virtual int16_t ShownWindowCount() = 0;
  virtual void ShowPage(int32_t group, int32_t layout) = 0;
  // The MenuServer's pair: whether MENU may go on to the main menu, and the
  // note it shows instead.
  virtual void SetMenuHint(bool mainMenuAllowed, const tString& note) = 0;
  // Whether the model has the second page ring (its pages in group 2).
  virtual bool SecondPageRing() = 0;

  // ---- what the paint reads and publishes ------------------------------------------
  // The EventGenerator's blink phase (on 9 ticks, off 5).
  virtual bool BlinkPhase() = 0;
  // The cursor the other screens act at instead of the present position:
  // the cursor-up flag, the cursor and the page's index.
  virtual void PublishCursor(bool cursorUp, const tMercatorPos& cursor, int16_t pageIndex) = 0;
  // The plot request tracker's mark that the pane's last picture was drawn
  // beyond the map's detail.
  virtual bool OverZoomed(int16_t pane) = 0;
  // The top-left corner of the active window of the layout; false when the
  // layout names none.
  virtual bool ActiveLayoutWindow(int32_t group, int32_t layout, tPoint& topLeft) = 0;
  // The trail's dash pattern (0xFFFF solid) and raw colour; false when the
  // trail is not stored.
  virtual bool TrailStyle(int16_t trail, uint16_t& pattern, uint8_t& colour) = 0;
  virtual bool BacklightOn() = 0;
  // The map database draws the item highlighted at once onto the surface,
  // offset by the map area's place in it.
  virtual void DrawItemNow(int16_t pane, const tHandle& surface, tPoint offset,
                           const map::tMapView& view, const tHandle& item) = 0;

 protected:
  ~tMapPageNeighbours() = default;
};

// Null binds the unit's services again.
void SetMapPageNeighbours(tMapPageNeighbours* neighbours);
tMapPageNeighbours& MapPageNeighbours();

}  // namespace ui::pages
