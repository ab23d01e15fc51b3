#pragma once
// The find screens see the shared screen layer's names and, through it, every
// layer below it (see ui/screens/common/layer.h).

#include "ui/screens/common/layer.h"

namespace ui::screens::find {
using namespace ui::screens::common;
}  // namespace ui::screens::find
