#include "ui/screens/waypoints/waypoints_rows.h"

#include "ui/screens/waypoints/create_waypoint.h"
#include "ui/screens/waypoints/delete_icons.h"

namespace ui::screens::waypoints {

namespace {

// The map pages' ENT opens Create Waypoint by id; "Delete My Icons" opens
// Delete Icons so.
constexpr tWindowFactoryRow kWaypointsRows[] = {
    {kDialogWindowKind, kCreateWaypointWindow.id, kCreateWaypointWindow.id,
     &MakeCreateWaypointDialog},
    {kDialogWindowKind, kDeleteIconsWindow.id, kDeleteIconsWindow.id, &MakeDeleteIconsDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> WaypointsWindowRows() {
  return kWaypointsRows;
}

}  // namespace ui::screens::waypoints
