#pragma once
// The window factory rows of the shared screen layer (its own windows, when it has any): each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

std::span<const tWindowFactoryRow> CommonWindowRows();

}  // namespace ui::screens::common
