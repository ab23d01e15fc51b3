#pragma once
// The composition root sees every layer's names unqualified (see
// host/layer.h); a name that two layers define (`tRect`) is qualified.

#include "ui/controls/layer.h"

namespace app {
using namespace kernel;
using namespace host;
using namespace graphics;
using namespace ui::controls;
}  // namespace app
