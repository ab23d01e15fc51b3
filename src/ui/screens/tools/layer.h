#pragma once
// The tool screens see the names of the screens folders they are built on
// (find, routes and waypoints), the shared screen layer and, through it, every
// layer below (see ui/screens/common/layer.h). A name two of these folders both
// define is qualified where it is used.

#include "ui/screens/common/layer.h"
#include "ui/screens/find/layer.h"
#include "ui/screens/routes/layer.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::tools {
using namespace ui::screens::common;
using namespace ui::screens::find;
using namespace ui::screens::routes;
using namespace ui::screens::waypoints;
}  // namespace ui::screens::tools
