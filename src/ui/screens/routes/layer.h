#pragma once
// The route and trail screens see the names of the screens folders they are
// built on (find), the shared screen layer and, through it, every layer below
// (see ui/screens/common/layer.h). A name two of these folders both define is
// qualified where it is used.

#include "ui/screens/common/layer.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::routes {
using namespace ui::screens::common;
using namespace ui::screens::find;
}  // namespace ui::screens::routes
