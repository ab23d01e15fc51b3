#pragma once
// The search service sees the names of the layers below it unqualified (see
// host/layer.h): the kernel, the host, graphics, the user data store,
// positioning, navigation and the map. The window framework and the main
// pages stay qualified: the service answers the pages, it does not draw on
// them. A name two lower layers both define is qualified where it is used.

#include "map/layer.h"
#include "navigation/layer.h"

namespace search {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace userdata;
using namespace positioning;
using namespace navigation;
using namespace map;
}  // namespace search
