#pragma once
// The bindings between the navigation side and the map side, both now
// built: the map database's items and the Plotter's shown waypoints as the
// navigation side's later ports see them, the Plotter's layer registry as
// the map database sees it, and the persisted navigation target as the find
// runner's route display reads it.
//
// Locks: the navigation side calls the first two under the EventGenerator
// lock; each takes only its owner's mutex after it. The target read takes
// the user data store's mutex alone, never the EventGenerator lock.

#include "app/layer.h"
#include "map/map_database.h"
#include "map/map_view.h"
#include "navigation/find_runner.h"
#include "navigation/later_ports.h"
#include "ui/framework/window_ports.h"

namespace app {

// What GetItemInfo hands on as the opaque information: the map database's
// own description of the item.
class tMapItemInfoObject : public tSharedObject {
 public:
  map::tMapItemInfo info;
};

class tMapDatabaseItems final : public navigation::tDatabasePort {
 public:
  void SetShownItems(const tHandle* items, int16_t count) override;
  int32_t GetItemKind(const tHandle& item) override;
  bool GetItemInfo(const tHandle& item, navigation::tMapItemSummary& out) override;
};

// A map picture's view as the navigation side holds it: the pages hand one
// with every picture request, and the trail recorder draws through it.
class tSharedMapView final : public navigation::tMapViewPort {
 public:
  bool WorldToScreenClipped(const tMercatorPos& p, graphics::tPoint& out) const override {
    return view.WorldToScreenClipped(p, out);
  }
  bool LineToScreen(const tMercatorPos& a, const tMercatorPos& b, graphics::tPoint& outA,
                    graphics::tPoint& outB) const override {
    return view.LineToScreen(a, b, outA, outB);
  }
  map::tMapView view;
};

class tPlotterLinks final : public navigation::tPlotterPort, public map::tPlotterLayerPort {
 public:
  void SetShownItems(const int16_t* waypointSlots, int16_t count) override;
  // A request whose view is not a tSharedMapView is drawn over the empty view.
  void Plot(const navigation::tPlotRequest& request) override;
  void Cancel(int16_t number, const tHandle& destinationA) override;
  void RegisterLayer(uint16_t layer, tMailAddress owner) override;
  void UnregisterLayer(uint16_t layer, tMailAddress owner) override;
};

class tNavigationTargets final : public navigation::tAirportTargetSource {
 public:
  navigation::tAirportTarget CurrentTarget() override;
};

// The windows' go-to operations (tDialog::GoToWaypoint, GoToPosition,
// GoToMapItem) as the navigation state's, through the EventGenerator's
// client.
class tWindowGoTos final : public ui::framework::tNavigationTargetPort {
 public:
  void GoToWaypoint(int16_t slot) override;
  void GoToPosition(const tGeoPos& position, const tString& name) override;
  void GoToMapItem(const tHandle& item) override;
};

}  // namespace app
