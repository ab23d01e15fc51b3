#pragma once
// The window factory rows of the tool screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

std::span<const tWindowFactoryRow> ToolsWindowRows();

}  // namespace ui::screens::tools
