/*
 * Translates calls between the navigation side and the map side. Item handles, waypoint slots and
 * plot requests go to the map database and the Plotter through client objects made for the single
 * call, and what comes back is copied into navigation types. The port classes hold no data
 * themselves. Map types cross the navigation side as shared objects: GetItemInfo hands one out as
 * opaque information, and Plot gets its view back from one by a dynamic cast.
 */
#include "app/navigation_binding.h"

#include "map/database_service.h"
#include "map/plotter.h"
#include "navigation/event_generator_client.h"
#include "navigation/nav_target.h"
#include "navigation/plot_request_tracker.h"

namespace app {

void tMapDatabaseItems::SetShownItems(const tHandle* items, int16_t count) {
  map::tHandleArray shown;
  // Without room for the copy the display shows no items rather than stale ones.
  if (count > 0 && shown.Allocate(count)) {
    for (int16_t i = 0; i < count; ++i) shown[i] = items[i];
  }
  // The count is taken from the array itself, so it matches the handles sent even when the copy
  // could not be made.
  map::tDatabaseClient().SetShownItems(static_cast<int16_t>(shown.Count()), shown);
}

int32_t tMapDatabaseItems::GetItemKind(const tHandle& item) {
  int32_t kind = 0;
  // A failed lookup comes back as -1, so one return value carries both the kind and the failure.
  if (map::tDatabaseClient().GetItemKind(item, kind) != 0) return -1;
  return kind;
}

bool tMapDatabaseItems::GetItemInfo(const tHandle& item, navigation::tMapItemSummary& out) {
  auto* object = HeapNew<tMapItemInfoObject>();
  // The reference takes the object before the lookup, so the failing return leaves nothing to free
  // by hand; on success out.info shares the same object.
  tSharedObjectRef held(object);
  if (!object || map::tDatabaseClient().GetItemInfo(item, object->info) != 0) return false;
  const map::tMapItemInfo& info = object->info;
  out.name = info.name;
  out.position = {info.north, info.east};
  out.runwayCount = static_cast<int16_t>(info.airport.runways.Count());
  out.info = held;
  return true;
}

void tPlotterLinks::SetShownItems(const int16_t* waypointSlots, int16_t count) {
  tShared<int16_t> slots;
  if (count > 0) {
    slots.Assign(HeapNewArray<int16_t>(count));
    // Without room for the copy no waypoint is marked shown.
    if (!slots) count = 0;
    // A count reset to 0 also keeps this loop from indexing the null array.
    for (int16_t i = 0; i < count; ++i) slots[i] = waypointSlots[i];
  }
  map::tPlotterClient().SetShownItems(count > 0 ? count : 0, slots);
}

void tPlotterLinks::Plot(const navigation::tPlotRequest& request) {
  map::tPlotArgs args;
  args.requestNumber = request.number;
  args.clientAddress = request.client;
  args.pane = request.pane;
  args.destinationA = request.destinationA;
  args.destinationB = request.destinationB;
  if (const auto* shared = dynamic_cast<const tSharedMapView*>(request.view.Get())) {
    const map::tMapView& view = shared->view;
    args.firstCorner = view.origin;
    args.secondCorner = view.farCorner;
    args.rotation = view.rotation;
    // ViewToWorld rewrites its argument in place, so a copy is converted and the shared view keeps
    // its own reference.
    tMercatorPos reference = view.reference;
    view.ViewToWorld(reference);
    args.reference = reference;
  }
  args.background = request.background;
  args.progressive = request.progressive;
  args.perspective = request.perspective;
  args.perspectiveSize = {request.perspectiveWidth, request.perspectiveHeight};
  args.replyAddress = request.replyTo;
  map::tPlotterClient().Plot(args);
}

void tPlotterLinks::Cancel(int16_t number, const tHandle& destinationA) {
  map::tPlotterClient().Cancel(number, destinationA);
}

void tPlotterLinks::RegisterLayer(uint16_t layer, tMailAddress owner) {
  // The cast wraps layers above 32767 to negative numbers, 40000 to -25536; UnregisterLayer casts
  // the same way, so both calls name the same layer.
  map::tPlotterClient().RegisterLayer(static_cast<int16_t>(layer), owner);
}

void tPlotterLinks::UnregisterLayer(uint16_t layer, tMailAddress owner) {
  map::tPlotterClient().UnregisterLayer(static_cast<int16_t>(layer), owner);
}

navigation::tAirportTarget tNavigationTargets::CurrentTarget() {
  navigation::tNavTarget t;
  navigation::PeekNavigationTarget(t);
  navigation::tAirportTarget out;
  if (!t.navigating) return out;
  // Following a route is tested first: it yields the route alone, while a single waypoint yields
  // position, name and flags. Without navigation the default target is returned.
  if (t.following) {
    out.kind = navigation::tAirportTarget::tKind::kRoute;
    out.route = t.route;
    return out;
  }
  out.kind = navigation::tAirportTarget::tKind::kWaypoint;
  out.position = GeoToMercator(t.to);
  out.name = t.name;
  out.flags = t.kind;
  return out;
}

void tWindowGoTos::GoToWaypoint(int16_t slot) {
  navigation::tEventGeneratorClient().GoToWaypoint(slot);
}

void tWindowGoTos::GoToPosition(const tGeoPos& position, const tString& name) {
  navigation::tEventGeneratorClient().GoToPosition(position, name);
}

void tWindowGoTos::GoToMapItem(const tHandle& item) {
  navigation::tEventGeneratorClient().GoToMapItem(item);
}

}  // namespace app
