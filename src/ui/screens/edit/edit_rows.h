#pragma once
// The window factory rows of the small edit dialogs: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/edit/layer.h"

namespace ui::screens::edit {

std::span<const tWindowFactoryRow> EditWindowRows();

}  // namespace ui::screens::edit
