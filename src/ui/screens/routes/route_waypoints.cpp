/*
 * Acts on one place of a route from a popup of buttons. Init disables what the place does not
 * allow, and OnButtonPressed checks the same conditions again before it starts navigation, edits
 * the route or opens another screen. A point picked in a finder comes back through
 * InsertDelivered, after the popup has closed, to Insert, which works from the row snapshot.
 * Inserting and removing renumber the route, tell the navigation state and refresh the screens,
 * and a waypoint that lived only for its route is deleted when left unused.
 */
#include "ui/screens/routes/route_waypoints.h"

#include <cstdio>
#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "map/map_database.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "search/data_search_client.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "map/map_settings.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/store_texts.h"
#include "ui/screens/find/find_by.h"
#include "ui/screens/find/find_request.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::routes {

namespace {

#include "ui/screens/routes/generated/route_waypoints_texts.inc"

using D = tRouteWaypointsDialog;

// clang-format off
constexpr tDialogItem kRouteWaypointsItems[] = {
    ScreenItem(kKindButton, D::kDirectTo, D::kAddIntersection, D::kAddFromMap, D::kDirectTo, D::kDirectTo, 4, 20, 172, 29, kDirectToButton),
    ScreenItem(kKindButton, D::kAddFromMap, D::kDirectTo, D::kAddWaypoint, D::kAddFromMap, D::kAddFromMap, 4, 56, 172, 29, kAddFromMapButton),
    ScreenItem(kKindButton, D::kAddWaypoint, D::kAddFromMap, D::kRemoveWaypoint, D::kAddWaypoint, D::kAddWaypoint, 5, 92, 172, 29, kAddWaypointButton),
    ScreenItem(kKindButton, D::kRemoveWaypoint, D::kAddWaypoint, D::kViewWaypoint, D::kRemoveWaypoint, D::kRemoveWaypoint, 5, 128, 172, 29, kRemoveWaypointButton),
    ScreenItem(kKindButton, D::kViewWaypoint, D::kRemoveWaypoint, D::kAddIntersection, D::kViewWaypoint, D::kViewWaypoint, 5, 164, 172, 29, kViewWaypointButton),
    ScreenItem(kKindButton, D::kAddIntersection, D::kViewWaypoint, D::kDirectTo, D::kAddIntersection, D::kAddIntersection, 5, 200, 172, 29, kAddIntersectionButton),
    TitleItem(D::kTitle, kRouteWaypointsTitle),
};
// clang-format on

const char* const kIntersections = "Intersections";

bool InAviationMode() {
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  return page.operatingMode == kAviationMode;
}

bool AviationDataLoaded() {
  // Built is tested first because the database must exist before it is asked; without one the
  // answer is simply no.
  return map::gMapDatabase.Built() && map::gMapDatabase->AviationDataLoaded();
}

// A route point's own waypoint (flags 1 or 2) goes with its route: deleted
// once no route uses it. An ordinary waypoint always stays.
void DeleteIfRoutePointOnly(int16_t slot) {
  tDataStorageClient store;
  tWaypoint waypoint;
  if (store.GetWaypoint(slot, waypoint) != 0 || waypoint.flags == 0) return;
  int16_t routes = 0;
  // If the routes cannot be counted the waypoint stays, since a route still holding its slot would
  // otherwise point at nothing.
  if (search::tDataSearchClient::CountRoutesWithWaypoint(slot, routes) != 0 || routes != 0) return;
  // Navigation hears of the deletion while the slot still holds this waypoint; afterwards the slot
  // may be given to another.
  navigation::tEventGeneratorClient().OnWaypointDeleted(slot);
  store.DeleteWaypoint(slot);
}

bool PointPosition(int16_t route, int16_t index, tMercatorPos& position) {
  tDataStorageClient store;
  int16_t slot = -1;
  tWaypoint waypoint;
  if (store.GetRoutePoint(route, index, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) {
    return false;
  }
  position = waypoint.position;
  return true;
}

}  // namespace

tRouteWaypointsDialog::tRouteWaypointsDialog(const tDialogRef& parent, int16_t route,
                                             int16_t pointIndex, int16_t waypointSlot,
                                             bool mapItem, const tHandle& item)
    : tDialog(parent, tWindowId{kDialogWindowKind, kRouteWaypointsWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {
  row_.pointIndex = pointIndex;
  row_.route = route;
  row_.waypointSlot = waypointSlot;
  row_.mapItem = mapItem ? 1 : 0;
  row_.item = item;
}

tRouteWaypointsDialog::~tRouteWaypointsDialog() = default;

void tRouteWaypointsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kRouteWaypointsItems);
}

void tRouteWaypointsDialog::Init() {
  auto enable = [this](int16_t index, bool on) {
    if (tControl* button = ControlAt(index)) button->SetEnabled(on);
  };
  int16_t count = 0;
  int16_t limit = 0;
  // Both values start at 0, so if neither call fills its value, 0 >= 0 counts as a full route and
  // the adding buttons go off.
  tDataStorageClient().GetRoutePointCount(row_.route, count);
  tDataStorageClient::GetMaxRoutePoints(limit);
  routeFull_ = count >= limit ? 1 : 0;
  if (routeFull_) {
    enable(kAddFromMap, false);
    enable(kAddWaypoint, false);
  }
  const bool endRow = row_.pointIndex < 0;
  if (endRow) {
    enable(kRemoveWaypoint, false);
    enable(kDirectTo, false);
  }
  if (InAviationMode()) {
    if (tControl* button = ControlAt(kDirectTo)) button->SetText(UiTextIn(kAddAviationButton, Language()));
    const bool aviation = AviationDataLoaded();
    // This overrides the end-row rule above: in aviation mode the button adds a point instead of
    // starting navigation, and a point can be added on an end row too.
    enable(kDirectTo, aviation);
    enable(kAddIntersection, aviation);
  } else if (tControl* intersection = ControlAt(kAddIntersection)) {
    intersection->SetVisible(false);
  }
  if (row_.waypointSlot < 0) enable(kViewWaypoint, false);
}

tDialogRequest tRouteWaypointsDialog::AddToRouteRequest() {
  return MakePointActionRequest(tPointAction::kAddToRoute, Language(), this, &InsertDelivered,
                                nullptr);
}

int16_t tRouteWaypointsDialog::InsertionIndex() const {
  // On an end row the count is read anew at each call, so the place is the route's end at that
  // moment: with 4 points, at 0 to 3, the index is 4.
  if (row_.pointIndex >= 0) return row_.pointIndex;
  int16_t count = 0;
  tDataStorageClient().GetRoutePointCount(row_.route, count);
  return count;
}

void tRouteWaypointsDialog::OnButtonPressed(int16_t index) {
  const bool aviationMode = InAviationMode();
  const bool endRow = row_.pointIndex < 0;
  // What cannot be done at this place answers with the key click, and the
  // popup stays for another choice.
  bool possible = true;
  switch (index) {
    case kDirectTo:
      possible = aviationMode ? AviationDataLoaded() : !endRow;
      break;
    case kAddFromMap:
    case kAddWaypoint:
      possible = routeFull_ == 0;
      break;
    case kRemoveWaypoint:
      possible = !endRow;
      break;
    case kViewWaypoint:
      possible = row_.waypointSlot >= 0;
      break;
    case kAddIntersection:
      possible = aviationMode && AviationDataLoaded();
      break;
    default:
      return;
  }
  if (!possible) {
    PlayKeyClick();
    return;
  }
  // End rows were refused above, so pointIndex is 0 or more here and the cast to uint16_t cannot
  // wrap.
  if (index == kDirectTo && !aviationMode) {
    navigation::tEventGeneratorClient().PostFollowRoute(row_.route,
                                                        static_cast<uint16_t>(row_.pointIndex), 0,
                                                        1, 0);
    CloseWithParents(false);
    tGroupManagerClient().Refresh();
    return;
  }
  // The popup closes before the next screen opens, but its members are still used afterwards: row_
  // by the actions below and, later, by Insert.
  Close();
  // Made for each choice that gets this far, though only those that open a finder hand it on.
  const tDialogRequest request = AddToRouteRequest();
  const tString aviation = tString::FromText(kAviationCategory);
  switch (index) {
    case kDirectTo:
      OpenFindBy(*this, kMapCategory, aviation, tString(), 0, &request);
      break;
    case kAddFromMap:
      AddFromMap();
      break;
    case kAddWaypoint:
      OpenSelectPoint(*this, request, 0);
      break;
    case kRemoveWaypoint:
      RemovePoint();
      break;
    case kViewWaypoint:
      ViewPoint();
      break;
    case kAddIntersection:
      OpenFindBy(*this, kMapCategory, aviation, tString::FromText(kIntersections), 1, &request);
      break;
    default:
      break;
  }
}

void tRouteWaypointsDialog::InsertDelivered(tHandleTargetPtr target, uint16_t waypointSlot) {
  // A missing target, or one of another type, is dropped, as is a popup without a lock.
  auto* popup = dynamic_cast<tRouteWaypointsDialog*>(target.Get());
  if (!popup || !popup->Lock()) return;
  tMutexGuard guard(*popup->Lock());
  popup->Insert(static_cast<int16_t>(waypointSlot));
}

void tRouteWaypointsDialog::Insert(int16_t waypointSlot) {
  // The index is taken before the insertion: on the end row of a 4-point route it is 4, while
  // afterwards the count would give 5 and navigation would be told of the wrong place.
  const int16_t index = InsertionIndex();
  const int32_t result = tDataStorageClient().InsertRoutePoint(row_.route, index, waypointSlot);
  if (result == kStoreDone) {
    RenumberRoutePoints(row_.route);
    navigation::tEventGeneratorClient().OnRoutePointInserted(row_.route, index);
    tGroupManagerClient().Refresh();
    return;
  }
  // The route filled or changed since the popup took its row: nothing was
  // inserted. A waypoint a finder stored for this point alone must not stay
  // behind as an orphan.
  DeleteIfRoutePointOnly(waypointSlot);
  // The popup has closed by now, so the box opens over the screen beneath it; the popup itself
  // serves only when there is no parent.
  tDialog* under = Parent().Get();
  ShowErrorBox(under ? *under : *this, InsertRefusalText(result, Language()));
  if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
}

void tRouteWaypointsDialog::AddFromMap() {
  const int16_t index = InsertionIndex();
  tMercatorPos centre;
  // The map opens on the point before the insertion place; at the start of
  // the route on its first point.
  const bool found = PointPosition(row_.route, index > 0 ? index - 1 : 0, centre);
  EnterMapMode(kMapModeRoute, row_.route, index, found ? &centre : nullptr);
}

void tRouteWaypointsDialog::RemovePoint() {
  // The removal must come first: DeleteIfRoutePointOnly counts the routes that use the waypoint,
  // and this one would still count while it holds the point.
  tDataStorageClient().RemoveRoutePoint(row_.route, row_.pointIndex);
  navigation::tEventGeneratorClient().OnRoutePointRemoved(row_.route, row_.pointIndex);
  if (row_.waypointSlot >= 0) DeleteIfRoutePointOnly(row_.waypointSlot);
  // Later points have moved up: on a forward route with (1), (2), (3), removing the second renames
  // the last from (3) to (2).
  RenumberRoutePoints(row_.route);
  tGroupManagerClient().Refresh();
}

void tRouteWaypointsDialog::ViewPoint() {
  const bool onItem = row_.mapItem != 0;
  // A map item is passed by its handle with slot -1, a stored waypoint by its slot.
  OpenPointInfo(*this, !onItem, onItem ? int16_t{-1} : row_.waypointSlot, row_.item, false,
                tDialogRequest::WithoutAction(), false);
}

bool OpenRouteWaypoints(tDialog& parent, int16_t route, int16_t pointIndex, int16_t waypointSlot,
                        bool mapItem, const tHandle& item) {
  return new (std::nothrow) tRouteWaypointsDialog(tDialogRef(&parent), route, pointIndex,
                                                  waypointSlot, mapItem, item) != nullptr;
}

void RenumberRoutePoints(int16_t route) {
  tDataStorageClient store;
  int16_t count = 0;
  uint8_t reversed = 0;
  if (store.GetRoutePointCount(route, count) != 0) return;
  store.GetRouteReversed(route, reversed);
  navigation::tEventGeneratorClient events;
  for (int16_t i = 0; i < count; ++i) {
    int16_t slot = -1;
    tWaypoint waypoint;
    // An unreadable point is passed over but still takes up its number, so those after it keep the
    // right place.
    if (store.GetRoutePoint(route, i, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
    // Named points and map items are skipped yet counted: an unnamed, a named and an unnamed point
    // give (1), the name, (3).
    if (waypoint.flags != 1) continue;
    // A reversed route counts from its end, so that reversing it leaves
    // every point its name.
    const int32_t number = reversed ? count - i : i + 1;
    char text[16];
    std::snprintf(text, sizeof text, "(%d)", static_cast<int>(number));
    const tString name = tString::FromText(text);
    if (waypoint.name.IsEqual(name)) continue;
    waypoint.name = name;
    // The navigation state hears only of a name the store took.
    if (store.SetWaypoint(slot, waypoint) == 0) events.OnWaypointRenamed(slot, name);
  }
}

}  // namespace ui::screens::routes
