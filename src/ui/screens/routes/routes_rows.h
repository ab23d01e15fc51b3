#pragma once
// The window factory rows of the route and trail screens: each screen built
// adds its (1, dialog id) row here, and src/app joins these rows to the
// unit's factory.

#include <span>

#include "ui/framework/page_manager.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

std::span<const tWindowFactoryRow> RoutesWindowRows();

}  // namespace ui::screens::routes
