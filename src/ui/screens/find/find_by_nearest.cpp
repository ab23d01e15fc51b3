#include "ui/screens/find/find_by_nearest.h"

#include <new>

namespace ui::screens {

tFindByNearestDialog::tFindByNearestDialog(const tDialogRef& parent, bool userData,
                                           bool recentFinds, int32_t findMode,
                                           const tString& category, const tString& subcategory,
                                           bool subcategoryFlag, const tString& itemName,
                                           bool exactName, const tDialogRequest& request,
                                           bool closeOpener)
    : tDialog(parent, tWindowId{kDialogWindowKind, kFindByNearestWindow}, 0, 0, 180, 240, false) {}

tFindByNearestDialog::~tFindByNearestDialog() = default;

bool OpenFindByNearest(tDialog& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory, bool subcategoryFlag,
                       const tString& itemName, bool exactName, const tDialogRequest& request,
                       bool closeOpener) {
  return new (std::nothrow) tFindByNearestDialog(tDialogRef(&parent), userData, recentFinds,
                                                 findMode, category, subcategory, subcategoryFlag,
                                                 itemName, exactName, request,
                                                 closeOpener) != nullptr;
}

}  // namespace ui::screens
