#include "ui/screens/routes/routes_rows.h"

#include "ui/screens/routes/routes_dialog.h"
#include "ui/screens/routes/trails_dialog.h"

namespace ui::screens::routes {

namespace {

// "Route Planning" opens the Routes list by id, "My Trails" the Trails list.
constexpr tWindowFactoryRow kRoutesRows[] = {
    {kDialogWindowKind, kRoutesWindow, kRoutesWindow, &MakeRoutesDialog},
    {kDialogWindowKind, kTrailsWindow, kTrailsWindow, &MakeTrailsDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> RoutesWindowRows() {
  return kRoutesRows;
}

}  // namespace ui::screens::routes
