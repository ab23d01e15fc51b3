#include "ui/screens/find/find_rows.h"

#include "ui/screens/find/find_address.h"
#include "ui/screens/find/find_by.h"
#include "ui/screens/find/find_exit.h"
#include "ui/screens/find/find_intersection.h"
#include "ui/screens/find/map_category_dialog.h"

namespace ui::screens::find {

namespace {

// "My Waypoints" opens the Find By popup by id, for the user's waypoints.
constexpr tWindowFactoryRow kFindRows[] = {
    {kDialogWindowKind, kFindByWindow, kFindByWindow, &MakeFindByDialog},
    // Map Categories and Map Places: one screen, its form by the id.
    {kDialogWindowKind, kMapCategoriesWindow, kMapPlacesWindow, &MakeMapCategoryDialog},
    // "Find Address" and "Find Streets".
    {kDialogWindowKind, kFindAddressWindow, kFindAddressWindow, &MakeFindAddressDialog},
    {kDialogWindowKind, kFindIntersectionWindow, kFindIntersectionWindow, &MakeFindIntersectionDialog},
    // "Highway Exits".
    {kDialogWindowKind, kFindExitWindow, kFindExitWindow, &MakeFindExitDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> FindWindowRows() {
  return kFindRows;
}

}  // namespace ui::screens::find
