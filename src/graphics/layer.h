#pragma once
// The graphics layer's code sees the kernel's and the host's names
// unqualified (see host/layer.h).

#include "host/layer.h"

namespace graphics {
using namespace kernel;
using namespace host;
}  // namespace graphics
