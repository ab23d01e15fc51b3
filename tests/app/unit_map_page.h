#pragma once
// A map page of the running unit, looked at with the unit's tasks parked.

#include "kernel/handle.h"
#include "kernel/interrupt.h"
#include "ui/framework/group_manager.h"
#include "ui/pages/map_page.h"

namespace app::testing {

// Runs f on the map page of the window shown in the layout, with the
// unit's tasks parked; false when no such page is shown.
template <class F>
bool WithMapPage(int32_t window, F f) {
  kernel::tInterruptGuard bracket;
  const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
  for (int16_t i = 0; i < manager.LayoutCount(); ++i) {
    const ui::framework::tWindowEntry& entry = manager.LayoutWindow(i);
    if (entry.id.id != window || !entry.HasWindow()) continue;
    kernel::tHandleTargetPtr object;
    entry.ref.window.GetObject(object);
    auto* page = dynamic_cast<ui::pages::tMapPage*>(object.Get());
    if (!page) return false;
    f(*page);
    return true;
  }
  return false;
}

}  // namespace app::testing
