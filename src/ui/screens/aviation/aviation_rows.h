#pragma once
// The window factory rows of the aviation screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens::aviation {

std::span<const tWindowFactoryRow> AviationWindowRows();

}  // namespace ui::screens::aviation
