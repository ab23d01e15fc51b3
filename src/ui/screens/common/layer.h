#pragma once
// The screens of subsystems 11 and 12 see the names of every layer below them
// unqualified (see host/layer.h): the kernel, the host, graphics, the controls
// and the window framework, the user data store, positioning, navigation, the
// map, the main pages and the search service. A name two lower layers both
// define is qualified where it is used. The other screens folders reach all of
// these through their own using-directive of ui::screens::common.

#include "search/layer.h"
#include "ui/pages/layer.h"

namespace ui::screens::common {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace ui::controls;
using namespace ui::framework;
using namespace userdata;
using namespace positioning;
using namespace navigation;
using namespace map;
using namespace ui::pages;
using namespace search;
using ui::controls::tRect;
}  // namespace ui::screens::common
