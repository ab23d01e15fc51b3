/*
 * Answers the map page's questions about the rest of the unit by passing each one on to the
 * service that holds the state: the event generator, the data storage, the map database, the
 * managers or the display. Nothing is cached here, so two calls in a row may give different
 * answers. Services that may not exist yet are tested with Built() first, and until then a call
 * returns a default or does nothing. The page reaches all this through MapPageNeighbours(), which
 * picks a bound replacement over the unit's own object.
 */
#include "ui/pages/map_page_neighbours.h"

#include "graphics/display.h"
#include "host/model_table.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

// The model feature word of the models whose pages are in group 2.
constexpr int kSecondPageRingFeature = 4;

// Holds no data, so one static instance can serve every page; the storage, database and manager
// clients are built afresh in the calls that use them.
class tUnitMapPageNeighbours final : public tMapPageNeighbours {
 public:
  uint32_t Now() override { return platform::TickCount(); }

  tMapPageFix ReadFix() override {
    tMapPageFix fix;
    if (!navigation::gEventGenerator.Built()) return fix;
    navigation::tEventGenerator& events = *navigation::gEventGenerator;
    // One copy of the result feeds the position, speed and destination fields, so these belong to
    // the same fix.
    const navigation::tNavigationResult r = events.Results().CurrentData();
    fix.position = r.position;
    // The same track fills both heading and course; only course has a validity flag of its own,
    // taken from the speed's.
    fix.heading = r.track;
    fix.valid = r.positionValid != 0;
    fix.speed = r.speed;
    fix.course = r.track;
    fix.courseValid = r.speedValid != 0;
    fix.simulating = r.simulated != 0;
    fix.navigating = r.navigating != 0;
    fix.destination = r.destination;
    fix.differential = r.differential != 0;
    fix.destinationDistance = r.distance;
    fix.destinationBearing = r.bearingToDestination;
    fix.odometer = events.Odometer();
    const uint16_t trail = events.Trails().GetActiveTrail();
    // The generator marks "no trail" with 0xFFFF, the page with -1: trail 3 stays 3, 0xFFFF
    // becomes -1.
    fix.activeTrail = trail == 0xFFFF ? int16_t{-1} : static_cast<int16_t>(trail);
    return fix;
  }

  bool TrailVisible(int16_t trail) override {
    uint8_t shown = 0;
    // A failed read counts as hidden, whatever it left in the flag.
    return userdata::tDataStorageClient().GetTrailVisible(trail, shown) == 0 && shown != 0;
  }

  bool NavigationTarget(tMercatorPos& destination) override {
    navigation::tNavTarget target;
    // Needs no event generator, so it answers even while ReadFix still returns defaults. The
    // destination is written only on true.
    navigation::LoadNavigationTarget(target);
    if (!target.navigating) return false;
    destination = GeoToMercator(target.to);
    return true;
  }

  tMapFindResult FindResult() override {
    tMapFindResult result;
    if (!navigation::gEventGenerator.Built()) return result;
    const navigation::tSelectedAirport airport = navigation::gEventGenerator->Finds().SelectedAirport();
    // Only a measured airport has a box; an item alone places nothing.
    result.valid = airport.box.northing != 0 || airport.box.easting != 0;
    result.position = airport.centre;
    result.extentNorth = airport.box.northing;
    result.extentEast = airport.box.easting;
    return result;
  }

  void RefreshFindResult() override {
    if (navigation::gEventGenerator.Built()) {
      navigation::gEventGenerator->Finds().RebuildRouteAirportsAndNotify();
    }
  }

  bool ChartScale(const tMercatorPos& centre, double metresPerPixel, double lowerLimit,
                  int32_t step, double& scale) override {
    uint8_t answered = 0;
    double value = 0;
    if (map::tDatabaseClient().QueryChartAt(centre, metresPerPixel, lowerLimit, step, answered,
                                            value) != 0) {
      return false;
    }
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // scales; the caller's scale then keeps its old value.
    if (!answered || !(value > 0)) return false;
    scale = value;
    return true;
  }

  void AddPlotUser() override {
    // A call made before the generator is built is dropped, not kept for later.
    if (navigation::gEventGenerator.Built()) navigation::gEventGenerator->PlotRequests().AddUser();
  }
  void RemovePlotUser() override {
    if (navigation::gEventGenerator.Built()) {
      navigation::gEventGenerator->PlotRequests().RemoveUser();
    }
  }
  bool PlotTrackerIdle() override {
    // Before the generator is built the tracker counts as busy, not idle.
    return navigation::gEventGenerator.Built() && navigation::gEventGenerator->PlotRequests().Notify();
  }

  ui::framework::tPageSettings PageSettings() override {
    if (ui::framework::gPageManager.Built()) return ui::framework::gPageManager->Settings();
    return ui::framework::DefaultPageSettings();
  }

  void ReadLayout(int32_t& group, int32_t& layout) override {
    userdata::tDataStorageClient store;
    // The statuses of both reads are ignored, so the zeros stand if a read leaves its argument
    // alone. The group must come first, since it selects whose layout is read.
    group = 0;
    layout = 0;
    store.GetActiveLayoutGroup(group);
    store.GetCurrentLayout(group, layout);
  }

  // The page runs in the compositor's task: its windows are read there. The
  // windows shown together are the current layout's; its popup stack
  // (menus, dialogs, alarms) shows over them.
  int16_t ShownWindowCount() override {
    if (!ui::framework::gGroupManager.Built()) return 0;
    const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
    int16_t shown = 0;
    for (int16_t i = 0; i < manager.LayoutCount(); ++i) {
      const ui::framework::tWindowEntry& entry = manager.LayoutWindow(i);
      if (entry.shown && !entry.empty) ++shown;
    }
    return shown;
  }

  void ShowPage(int32_t group, int32_t layout) override {
    ui::framework::tGroupManagerClient().ShowPage(group, layout);
  }

  void SetMenuHint(bool mainMenuAllowed, const tString& note) override {
    if (ui::framework::gMenuServer.Built()) {
      ui::framework::tMenuServerClient().SetMenuHint(mainMenuAllowed, note);
    }
  }

  bool SecondPageRing() override {
    // The model table's lock is a host lock: no task may be parked holding it.
    platform::NoParkRegion region;
    // The result is computed before the region is destroyed, so the whole lookup runs inside it.
    return host::GetModelFeature(kSecondPageRingFeature) != 0;
  }

  bool BlinkPhase() override {
    return navigation::gEventGenerator.Built() && navigation::gEventGenerator->BlinkPhase();
  }

  void PublishCursor(bool cursorUp, const tMercatorPos& cursor, int16_t pageIndex) override {
    if (!navigation::gEventGenerator.Built()) return;
    navigation::tStoredPosition stored;
    stored.position = cursor;
    stored.flag = cursorUp ? 1 : 0;
    stored.value = pageIndex;
    navigation::gEventGenerator->SetStoredPosition(stored);
  }

  bool OverZoomed(int16_t pane) override {
    return navigation::gEventGenerator.Built() &&
           navigation::gEventGenerator->PlotRequests().DrawnByPane(pane) != 0;
  }

  bool ActiveLayoutWindow(int32_t group, int32_t layout, tPoint& topLeft) override {
    userdata::tDataStorageClient store;
    // A layout whose active window was never chosen reads as its first.
    int16_t active = 0;
    store.GetLayoutValue(group, layout, active);
    userdata::tLayoutWindow window;
    // Only this read decides the answer; on failure topLeft is left untouched.
    if (store.GetLayoutWindow(group, layout, active, window) != 0) return false;
    topLeft = tPoint{window.originX, window.originY};
    return true;
  }

  bool TrailStyle(int16_t trail, uint16_t& pattern, uint8_t& colour) override {
    return userdata::tDataStorageClient().GetTrailStyle(trail, pattern, colour) == 0;
  }

  bool BacklightOn() override {
    uint8_t on = 0;
    TheDisplay().GetBacklight(&on);
    return on != 0;
  }

  void DrawItemNow(int16_t pane, const tHandle& surface, tPoint offset, const map::tMapView& view,
                   const tHandle& item) override {
    map::tDatabaseClient().DrawItemNow(tMailAddress(), pane, surface, offset, view, item, true);
  }
};

tUnitMapPageNeighbours gUnitNeighbours;
// Not owned: whoever binds an object must keep it alive until another, or null, is bound.
tMapPageNeighbours* gBound = nullptr;

}  // namespace

void SetMapPageNeighbours(tMapPageNeighbours* neighbours) {
  gBound = neighbours;
}

tMapPageNeighbours& MapPageNeighbours() {
  // Chosen anew on each call, so a reference kept across a rebinding still points to the former
  // object.
  return gBound ? *gBound : gUnitNeighbours;
}

}  // namespace ui::pages
