#pragma once
// What the moving-map page's drawing and cursor searches ask of the rest of
// the unit: the plot request tracker (submit, restart, the finished and
// staged jobs), the find runner's cursor searches (waypoint, trail, map item
// and icon at a point, and the highway exit a map item is), the
// WindowCalculation board, the cursor flag the EventGenerator publishes,
// the trail recorder's last drawn point, the map database's items, the
// display's surfaces, the UTC time and the position text.
//
// The unit's services answer unless a test binds services of its own. The
// search requests and answers and the Plotter's view object are types of
// subsystems built after the pages: the static set-up binds a
// tMapPageRequestPort that makes and reads them; unbound, no search is
// asked and no picture is submitted.
//
// Context: the page's handlers (GroupManager and EventGenerator tasks) under
// the page's lock, and CalculateCursorInfo on the WindowCalculation task.
// Each call takes only the lock of what it reads or posts.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/position.h"
#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "map/map_database.h"
#include "map/map_view.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// The four searches at the cursor, by the system event that announces each.
enum class tCursorSearch : int16_t {
  kMapItem,   // event 16
  kWaypoint,  // event 17
  kTrail,     // event 18
  kIcon,      // event 19
};

// A picture request as the page hands it to the tracker.
struct tPlotJob {
  tMailAddress client;
  int16_t pane = 0;
  tHandle surface;
  tHandle backSurface;
  map::tMapViewPtr view;
  int32_t background = 0;
  uint8_t progressive = 0;
  bool perspective = false;
  int16_t width = 0;  // the map area
  int16_t height = 0;
};

// One search at a point of the page's shown picture.
struct tCursorQuery {
  tMailAddress window;
  int16_t slot = 0;  // the page's index; also its map options entry
  tMercatorPos position;
  map::tMapView view;
  int16_t radius = 0;  // pixels; the map item search's first radius
  // The map item search only: its second radius and the map area's origin
  // in surface pixels.
  int16_t secondRadius = 0;
  tPoint offset;
};

// What a search answered.
struct tCursorAnswer {
  bool found = false;
  int16_t index = -1;  // the waypoint's, trail's or icon's slot
  tMercatorPos point;  // the trail's nearest point
  tHandle item;        // the map item
  tString texts[3];    // the map item's three texts, in the search's order
};

// The highway exit the map item under the cursor is, from the find runner's
// exit slot of the page.
struct tExitAnswer {
  bool known = false;  // the exit record names an exit of a loaded map
  float values[3] = {0, 0, 0};
  tString texts[2];
  // What the exit's box shows: its number, or else its mile marker, and
  // its distinct service symbols in order, the first six at most (a sixth
  // makes the box show "..."), of the image list of the exit's item.
  tString number;
  tString mile;
  static constexpr int kMostServices = 6;
  int32_t services[kMostServices] = {};
  int16_t serviceCount = 0;
  int32_t imageList = 0;
};

class tMapPageServices {
 public:
  // ---- the plot request tracker ------------------------------------------------
  // The job's number.
  virtual int16_t SubmitPlot(const tPlotJob& job) = 0;
  // Cancels the running job; event 15 follows once nothing is pending.
  virtual void RestartPlot(int16_t number, const tHandle& surface) = 0;
  // The job is among the tracker's last finished ones.
  virtual bool PlotCompleted(int16_t number) = 0;
  // Takes a drawn stage of the job; false when there was none.
  virtual bool TakePlotProgress(int16_t number) = 0;

  // ---- the find runner -----------------------------------------------------------
  // False when the search could not be asked (no answer will come).
  virtual bool StartCursorSearch(tCursorSearch search, const tCursorQuery& query) = 0;
  // Takes the slot's answer of the search, clearing it (the map item's
  // stays for the menu's "Selected Item"); false when there is none or a
  // newer search of the slot is still out.
  virtual bool TakeCursorAnswer(tCursorSearch search, int16_t slot, tCursorAnswer& out) = 0;
  // Drops the slot's pending searches and answers; no answer is announced
  // for a search dropped this way.
  virtual void ClearCursorAnswers(int16_t slot) = 0;
  virtual void ReadExit(int16_t slot, tExitAnswer& out) = 0;

  // ---- the WindowCalculation board ----------------------------------------------
  // The board holds a reference of its own to the page.
  virtual void PostCalculation(int16_t slot, ui::framework::tDialog& page) = 0;
  virtual void WithdrawCalculation(int16_t slot) = 0;

  // ---- the rest -------------------------------------------------------------------
  // Clears the cursor-up flag published with the stored position.
  virtual void ClearCursorFlag() = 0;
  // The trail recorder's last drawn point, whether the fix continues from
  // it, and whether there is one.
  virtual void LastTrailPoint(tMercatorPos& point, bool& continuing, bool& have) = 0;
  // -1 for an empty handle.
  virtual int32_t ItemKind(const tHandle& item) = 0;
  virtual bool ItemInfo(const tHandle& item, map::tMapItemInfo& out) = 0;
  // 0 with the surface; non-zero with an empty handle.
  virtual int CreateSurface(int16_t width, int16_t height, tHandle& out) = 0;
  virtual void RequestFullRefresh() = 0;
  // Seconds since 2000-01-01 00:00 UTC, read under the navigation lock.
  virtual int32_t UtcSeconds() = 0;
  // The two display lines of a position.
  virtual void FormatPosition(const positioning::tCoordContext& context, const tGeoPos& position,
                              tString& line1, tString& line2) = 0;

 protected:
  ~tMapPageServices() = default;
};

// Null binds the unit's services again.
void SetMapPageServices(tMapPageServices* services);
tMapPageServices& MapPageServices();

// The search requests, their answers and the Plotter's view object, made
// and read by the subsystems that own their types.
class tMapPageRequestPort {
 public:
  // The Plotter's view of a picture request.
  virtual tSharedObjectRef PlotView(const map::tMapViewPtr& view) = 0;
  // The find runner's arguments of the search; empty when none can be made.
  virtual tSharedObjectRef SearchArguments(tCursorSearch search, const tCursorQuery& query) = 0;
  // The answer kept as a find result's opaque part; false when it is none
  // of the search's.
  virtual bool ReadAnswer(tCursorSearch search, const tSharedObjectRef& result,
                          tCursorAnswer& out) = 0;
  // The exit a map item is (the runner's exit details) and its information
  // (the exit slot's result).
  virtual void ReadExit(const tSharedObjectRef& details, const tSharedObjectRef& information,
                        tExitAnswer& out) = 0;

 protected:
  ~tMapPageRequestPort() = default;
};

void SetMapPageRequestPort(tMapPageRequestPort* port);

}  // namespace ui::pages
