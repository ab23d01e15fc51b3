#pragma once
// The screens of the map page's item under the cursor that belong to the
// screens built above the pages: a chart port (feature type 5), picked chart
// objects (6), a tide station (10) and a current station (11), each built
// with the item's handle over the page. src/app binds the one opener; an
// unbound opener opens nothing.
//
// Context: the page's key handling, under its lock.

#include <cstdint>

#include "kernel/handle.h"
#include "ui/framework/dialog.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// False when the type has no such screen or it could not be made.
using tItemScreenOpener = bool (*)(tDialog& parent, int32_t featureType, const tHandle& item);

// Bound by the static set-up before any task runs; null unbinds.
void BindItemScreenOpener(tItemScreenOpener opener);
// The feature types the opener serves.
bool HasItemScreen(int32_t featureType);
// False when unbound, for another type, or when nothing opened.
bool OpenItemScreen(tDialog& parent, int32_t featureType, const tHandle& item);

}  // namespace ui::pages
