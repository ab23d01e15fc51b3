#pragma once
// "Find By Nearest" (tFindByNearestDialog, window (1, 2038)): the result
// list through which the user picks a destination, nearest first. It lists
// one of three things:
//   - the user's waypoints nearest the search centre (user-data mode);
//   - the recent finds, most recent first (Recent Finds mode, titled
//     "Find Recent");
//   - the map items of one category (and optionally one subcategory, or one
//     exact name) nearest the search centre (map category mode).
// The search centre is the map cursor while it is shown, else the present
// position. The searches run in DataSearch through the find runner, whose
// replies come back as system events 22 (nearest waypoints) and 23 (map
// results, partial ones first while "(Busy)" shows). ENT opens the point
// information screen on the highlighted row, handing on the opener's
// request; WPT starts navigating to it at once.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the runner's results and the search centre are read under
// the EventGenerator's lock, one at a time. Close clears both search
// channels, so no late reply reaches a closed screen.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/find/layer.h"

namespace ui::screens {

inline constexpr int32_t kFindByNearestWindow = 2038;

class tFindByNearestDialog : public tDialog {
 public:
  // userData: the user's waypoints (with recentFinds, the recent finds);
  // else the map category search, to which findMode, category, subcategory
  // (with subcategoryFlag) and, with exactName, itemName are handed.
  // request is copied and handed on to the point information screen;
  // closeOpener closes parent when this screen closes.
  tFindByNearestDialog(const tDialogRef& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory,
                       bool subcategoryFlag, const tString& itemName, bool exactName,
                       const tDialogRequest& request, bool closeOpener);
  ~tFindByNearestDialog() override;
};

// Opens the screen over parent with the values of the constructor; false
// when it could not be made.
bool OpenFindByNearest(tDialog& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory, bool subcategoryFlag,
                       const tString& itemName, bool exactName, const tDialogRequest& request,
                       bool closeOpener);

}  // namespace ui::screens
