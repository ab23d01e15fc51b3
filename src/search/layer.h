#pragma once
// The search service sees the names of the layers below it unqualified (see
// host/layer.h): the kernel, the host, graphics, the controls, the user data
// store, positioning, navigation, the map and the main pages. A name two
// lower layers both define is qualified where it is used.

#include "ui/pages/layer.h"

namespace search {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace ui::controls;
using namespace userdata;
using namespace positioning;
using namespace navigation;
using namespace map;
using namespace ui::pages;
using ui::controls::tRect;
}  // namespace search
