#pragma once
// The navigation subsystem's narrow ports towards the services built above
// it: the map view transform, the Database and the Plotter (map drawing),
// the map panes' and map pages' settings and the DataSearch task. Each is an interface the
// navigation side declares and the static set-up binds once the service
// exists (BindLaterPorts); until then a port is null and its callers skip
// the call. Command arguments and result rows pass through as opaque
// reference-counted objects: only the fields navigation reads are typed.
//
// Lock order: a caller may hold the EventGenerator lock while calling the
// Database, the Plotter and the map page settings (each takes its own
// mutex after it); never the reverse. A call that may wait for the DataSearch
// task (FindMapItemByName) is never made under the EventGenerator lock.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/position.h"
#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace graphics {
struct tPoint;
}

namespace navigation {

struct tPlotRequest;

// A map window's world-to-screen transform, opaque here and shared by
// reference count with the page that made it.
class tMapViewPort : public tSharedObject {
 public:
  // False, out untouched, outside the view's margin rectangle.
  virtual bool WorldToScreenClipped(const tMercatorPos& p, graphics::tPoint& out) const = 0;
  // Whether any of the segment is on the screen, and its clipped ends; ends
  // more than half the world apart are taken the short way round.
  virtual bool LineToScreen(const tMercatorPos& a, const tMercatorPos& b, graphics::tPoint& outA,
                            graphics::tPoint& outB) const = 0;
};

// What the navigation side reads of a map item.
struct tMapItemSummary {
  tString name;
  tMercatorPos position;
  // The item's information, opaque, for the map page settings' runway box,
  // and how many runways it lists (0 for anything but an airport).
  tSharedObjectRef info;
  int16_t runwayCount = 0;
};

// The Database service's map items. None of its calls takes a lock the
// navigation side holds, so each may be made under the EventGenerator lock.
class tDatabasePort {
 public:
  virtual ~tDatabasePort() = default;
  // The map items the route display shows (count 0: none).
  virtual void SetShownItems(const tHandle* items, int16_t count) = 0;
  // The item's kind number (9 an airport); -1 for an empty handle.
  virtual int32_t GetItemKind(const tHandle& item) = 0;
  // False, out untouched, for an empty handle.
  virtual bool GetItemInfo(const tHandle& item, tMapItemSummary& out) = 0;
};

// The Plotter's shown user waypoints and its picture requests.
class tPlotterPort {
 public:
  virtual ~tPlotterPort() = default;
  virtual void SetShownItems(const int16_t* waypointSlots, int16_t count) = 0;
  // Posts the request; the view's rotation and absolute reference are the
  // Plotter's to read. Takes only the Plotter's mutex.
  virtual void Plot(const tPlotRequest& request) = 0;
  virtual void Cancel(int16_t number, const tHandle& destinationA) = 0;
};

// What navigation reads and sets of a map pane's settings (record 32):
// the chart the pane draws and the airport kept for runway guidance.
struct tPaneChartSettings {
  int32_t chartChoice = 0;  // kVectorChartChoice: the vector chart chartName names
  tString chartName;
  tString guidanceAirport;
};
inline constexpr int32_t kVectorChartChoice = 4;

// The map side's settings of panes 0..4 (records 31 and 32). Each call
// takes the user data store's mutex alone.
class tMapSettingsPort {
 public:
  virtual ~tMapSettingsPort() = default;
  // The pane's map options: trails shown, and whether trails go onto the
  // second destination.
  virtual void LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) = 0;
  virtual void LoadMapSettings(int16_t pane, tPaneChartSettings& out) = 0;
  // Stores these fields over the pane's settings; the others stay.
  virtual void SaveMapSettings(int16_t pane, const tPaneChartSettings& in) = 0;
};

// Which route a map window shows, after the mode another screen opened it
// in (the map's record 29 names the modes).
enum class tRouteDisplay : int32_t {
  kTarget,     // the navigation target's
  kPageRoute,  // the route the window edits or views, which its settings keep
  kHidden,     // none: the window shows what a find asked for
};

// The map pages' settings (record 29, entry = page 0..4).
class tMapPagePort {
 public:
  virtual ~tMapPagePort() = default;
  // The page's route display and the route slot it keeps; false when the
  // settings cannot be had.
  virtual bool LoadRouteDisplay(int16_t page, tRouteDisplay& display, int16_t& routeSlot) = 0;
  // The corner and size of the box around an airport's runway ends.
  virtual bool MeasureRunwayBox(const tSharedObjectRef& info, tMercatorPos& corner,
                                tMercatorPos& size) = 0;
  // The settings reload: clears the page's reload field and, when asked,
  // its flag, and saves the page settings.
  virtual void ResetOnReload(int16_t page, bool clearFlag) = 0;
  // The page's settings: the range (metres), the flag after it cleared and
  // the map centred on the position; saved. False when they cannot be had.
  virtual bool SaveMapPageView(int16_t page, double rangeMetres, const tMercatorPos& centre) = 0;
  // One byte of the page's options (record 30) set and saved; false when
  // they cannot be had.
  virtual bool SaveMapPageOption(int16_t page, int16_t byteIndex, uint8_t value) = 0;
};

// One command for the DataSearch task; the reply goes to replyTo with the
// sequence (and the request number) echoed.
struct tDataSearchCommand {
  int16_t command = 0;
  int16_t sequence = 0;
  int32_t requestNumber = 0;
  tMailAddress replyTo;
  tSharedObjectRef arguments;
  // Command 24's named variant: the search by name near a position, with a
  // result limit and a radius in internal units.
  bool named = false;
  int32_t limit = 0;
  int32_t radius = 0;
};

// The arguments of the exit command the runner asks on its own (57, the exit
// a map item is): the item.
class tMapItemArgument : public tSharedObject {
 public:
  explicit tMapItemArgument(const tHandle& item) : item(item) {}
  tHandle item;
};

class tDataSearchPort {
 public:
  virtual ~tDataSearchPort() = default;
  // False when the post failed (no reply will come).
  virtual bool Post(const tDataSearchCommand& command) = 0;
  // Stops the category search running for replyTo (its reply then carries
  // status 1); false when the post failed.
  virtual bool StopSearch(tMailAddress replyTo) = 0;
  // Stops the map search (command 24 and its named variant) running for
  // replyTo; its rows are not read any more. A port without map searches
  // has nothing to stop.
  virtual void StopMapSearch(tMailAddress replyTo) {}
  // Drops the work pending for replyTo's object query of the slot (a map
  // page's); the queries of the other slots run on.
  virtual void DropPending(tMailAddress replyTo, int16_t slot) = 0;
  // 0 when a map item of that name lies near the position, item then set.
  // May wait for the DataSearch task.
  virtual int32_t FindMapItemByName(const tMercatorPos& position, const tString& name,
                                    tHandle& item) = 0;
  // How many routes hold the waypoint slot; negative when it cannot be told.
  virtual int32_t CountRoutesWithWaypoint(int16_t slot) = 0;
};

struct tLaterPorts {
  tMapPagePort* mapPages = nullptr;
  tDatabasePort* database = nullptr;
  tPlotterPort* plotter = nullptr;
  tDataSearchPort* dataSearch = nullptr;
  tMapSettingsPort* mapSettings = nullptr;
};

// Bound by the static set-up before any task runs (and by tests); all null
// unbinds.
void BindLaterPorts(const tLaterPorts& ports);
const tLaterPorts& LaterPorts();

}  // namespace navigation
