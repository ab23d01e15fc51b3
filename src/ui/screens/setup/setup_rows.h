#pragma once
// The window factory rows of the set-up screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

std::span<const tWindowFactoryRow> SetupWindowRows();

}  // namespace ui::screens::setup
