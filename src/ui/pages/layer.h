#pragma once
// The main pages see the names of every layer below them unqualified (see
// host/layer.h): the kernel, the host, graphics, the controls and the window
// framework, the user data store, positioning, navigation and the map. The
// controls' `tRect` hides the host's window rectangle of the same name; a
// name two lower layers both define is qualified where it is used.

#include "ui/framework/layer.h"
#include "map/layer.h"
#include "navigation/layer.h"
#include "ui/controls/control.h"

namespace ui::pages {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace ui::controls;
using namespace ui::framework;
using namespace userdata;
using namespace positioning;
using namespace navigation;
using namespace map;
using ui::controls::tRect;
}  // namespace ui::pages
