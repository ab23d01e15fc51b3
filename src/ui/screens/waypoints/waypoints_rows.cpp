#include "ui/screens/waypoints/waypoints_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> WaypointsWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
