#pragma once
// The window factory rows of the waypoint screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

std::span<const tWindowFactoryRow> WaypointsWindowRows();

}  // namespace ui::screens::waypoints
