#pragma once
// The map's code sees the names of the kernel, the host, graphics and
// positioning unqualified (see host/layer.h).

#include "graphics/layer.h"
#include "positioning/layer.h"

namespace map {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace positioning;
}  // namespace map
