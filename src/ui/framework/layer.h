#pragma once
// The window framework sees the kernel's, the host's, the graphics layer's
// and the controls' names unqualified (see host/layer.h). The controls'
// `tRect` hides the host's window rectangle of the same name.

#include "ui/controls/layer.h"

namespace ui::framework {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace ui::controls;
}  // namespace ui::framework
