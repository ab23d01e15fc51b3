#include "ui/screens/routes/routes_rows.h"

#include "ui/screens/routes/routes_dialog.h"

namespace ui::screens {

namespace {

// "Route Planning" opens the Routes list by id.
constexpr tWindowFactoryRow kRoutesRows[] = {
    {kDialogWindowKind, kRoutesWindow, kRoutesWindow, &MakeRoutesDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> RoutesWindowRows() {
  return kRoutesRows;
}

}  // namespace ui::screens
