#pragma once
// The window factory rows of the system and card screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

std::span<const tWindowFactoryRow> SystemWindowRows();

}  // namespace ui::screens::system
