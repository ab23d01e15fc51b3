#pragma once
// The screen opener's entries (ui/screens/common/screen_opener.h): the
// dialogs of the set-up and tool screens that the find, route and waypoint
// screens open. Each entry is filled here as its dialog is built; an empty
// one answers with the key click. The point information screen (a main
// page's screen, below the screens) gets its edit dialogs the same way.

#include "app/layer.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/pages/route_renumbering.h"
#include "ui/screens/common/screen_opener.h"

namespace app {

ui::screens::common::tScreenOpener UnitScreenOpener();
// The same dialogs as the point information screen opens them.
ui::pages::tPointInfoOpeners UnitPointInfoOpeners();
// The route screens' renumbering, for the map page and the point
// information screen.
ui::pages::tRouteRenumberingPort& UnitRouteRenumbering();

}  // namespace app
