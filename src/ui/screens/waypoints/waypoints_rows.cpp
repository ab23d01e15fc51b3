#include "ui/screens/waypoints/waypoints_rows.h"

#include "ui/screens/waypoints/delete_icons.h"

namespace ui::screens {

namespace {

// "Delete My Icons" opens Delete Icons by id.
constexpr tWindowFactoryRow kWaypointsRows[] = {
    {kDialogWindowKind, kDeleteIconsWindow.id, kDeleteIconsWindow.id, &MakeDeleteIconsDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> WaypointsWindowRows() {
  return kWaypointsRows;
}

}  // namespace ui::screens
