#pragma once
// The unit's window factory: the rows of the main pages and the later
// screens (each screen folder exports its own), kept here so that the
// window framework never sees the folders above it, followed by the
// framework's own rows. The static set-up builds
// the page manager with it.

#include <span>

#include "app/layer.h"
#include "ui/framework/page_manager.h"

namespace app {

// The pages' rows: the map page for windows (0, 3002), (0, 3003) and
// (0, 2091), the data window (0, 2090), the data panes (0, 2000) to
// (0, 2003), the satellite page (0, 3004) with its pop-up (1, 2071) and the
// navigation page (0, 3005).
std::span<const ui::framework::tWindowFactoryRow> PageWindowRows();
// The pages' rows, the screen folders' rows, then the framework's built-in
// ones; made on the first call and kept for the program's life.
std::span<const ui::framework::tWindowFactoryRow> UnitWindowFactory();

}  // namespace app
