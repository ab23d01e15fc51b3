#pragma once
// The "Edit Route Waypoints" popup (tRouteWaypointsDialog, window (1, 2009))
// that Edit Route opens on one row of its point list, and the numbering of
// a route's unnamed points.
//
// The popup acts on one place in the route: start navigation there, insert
// a point (from the map, from the unit's data through Select Point, from
// the aviation data), remove the point, or show it. It works on a snapshot
// of the row taken when it opens; the point a finder screen delivers later
// (through the "Add To Route" request, which holds a reference on the popup)
// is inserted at the snapshot's place even though the popup has closed.
//
// Route points are stored waypoints whose flags tell their kind: 0 an
// ordinary waypoint (the user names it, it outlives the route), 1 a point
// without a name of its own (named "(n)" by its place), 2 a map item taken
// into a route (the item's name). Kinds 1 and 2 go with the route.
//
// Context: the window's event handling, on the compositor's task, under its
// lock; the insertion takes the popup's lock again when the finder calls it.

#include <cstdint>

#include "kernel/handle.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

inline constexpr int32_t kRouteWaypointsWindow = 2009;

// The row the popup was opened on.
struct tRouteRowSnapshot {
  int16_t pointIndex = -1;    // -1 on "(ENT to add)" and "(Route end)"
  int16_t route = -1;         // the route's slot
  int16_t waypointSlot = -1;  // -1 on those rows
  uint8_t mapItem = 0;        // the row shows a found map item, held by item
  tHandle item;
};

class tRouteWaypointsDialog : public tDialog {
 public:
  // The row of parent (Edit Route): the route slot, the row's point index
  // and waypoint slot (-1 on an end row), whether it shows a map item, and
  // that item (copied).
  tRouteWaypointsDialog(const tDialogRef& parent, int16_t route, int16_t pointIndex,
                        int16_t waypointSlot, bool mapItem, const tHandle& item);
  ~tRouteWaypointsDialog() override;

  enum : int16_t {
    kDirectTo = 0,  // "Add Aviation Wpt" in aviation mode
    kAddFromMap = 1,
    kAddWaypoint = 2,
    kRemoveWaypoint = 3,
    kViewWaypoint = 4,
    kTitle = 5,
    kAddIntersection = 6,
    kControlCount = 7
  };

  void Create() override;
  void Init() override;
  void OnButtonPressed(int16_t index) override;

  // The "Add To Route" request's waypoint callback: inserts the delivered
  // waypoint at the snapshot's place, under the popup's lock.
  static void InsertDelivered(tHandleTargetPtr target, uint16_t waypointSlot);

 private:
  tDialogRequest AddToRouteRequest();
  // The snapshot's index, or the route's point count on an end row.
  int16_t InsertionIndex() const;
  void Insert(int16_t waypointSlot);
  void AddFromMap();
  void RemovePoint();
  void ViewPoint();

  tDialogControls<kControlCount> controls_;
  tRouteRowSnapshot row_;
  uint8_t routeFull_ = 0;
};

// Opens the popup over parent (Edit Route) on one row; false when it could
// not be made.
bool OpenRouteWaypoints(tDialog& parent, int16_t route, int16_t pointIndex,
                        int16_t waypointSlot, bool mapItem, const tHandle& item);

// Names each unnamed point (flags 1) of the route "(n)", n its place
// counted from 1 (from the end on a reversed route). Only a changed name is
// stored, and the navigation state is told only of a name the store took.
// Takes the user data store's and the navigation state's own locks.
void RenumberRoutePoints(int16_t route);

}  // namespace ui::screens::routes
