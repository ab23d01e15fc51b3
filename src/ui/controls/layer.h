#pragma once
// The controls see the kernel's, the host's and the graphics layer's names
// unqualified (see host/layer.h). Their own `tRect` hides the host's window
// rectangle of the same name.

#include "graphics/layer.h"

namespace ui::controls {
using namespace kernel;
using namespace host;
using namespace graphics;
}  // namespace ui::controls
