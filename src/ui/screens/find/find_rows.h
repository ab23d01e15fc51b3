#pragma once
// The window factory rows of the find screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

std::span<const tWindowFactoryRow> FindWindowRows();

}  // namespace ui::screens::find
