#pragma once
// The "Find By" popup (tFindByDialog, window (1, 2037)): asks how to look
// for a point of one category, by "Nearest", "Name", "Identifier" or "City".
// It searches nothing itself: a button closes the popup (and its opener)
// and opens Find By Nearest or the find-by-name screen for the category,
// handing on the opener's request.
//
// The user's waypoints ("My Waypoints", the page manager's row) show
// "Nearest" and "Name"; a map or aviation category shows all four buttons
// when it is "Aviation" (the English word, as every opener passes it, in
// every UI language), and "Nearest" and "Identifier" (the "Name" button
// relabelled, searching by identifier) for the aviation intersections.
// Without "Identifier" and "City" the popup is 64 pixels shorter.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kFindByWindow = 2037;

// The category kinds of the popup.
enum : uint8_t {
  kMapCategory = 0,
  kUserWaypointCategory = 1,
};

class tFindByDialog : public tDialog {
 public:
  // The page manager's: the user's waypoints, the standard request.
  explicit tFindByDialog(const tWindowArgs& args);
  // request: the opener's, copied; null for the standard one.
  tFindByDialog(const tDialogRef& parent, uint8_t categoryKind, const tString& category,
                const tString& subcategory, uint8_t subcategoryFlag,
                const tDialogRequest* request);

  void Create() override;
  void Init() override;
  // Each time the popup refreshes: the user's waypoints must hold an
  // ordinary one, else the error box and the popup closes.
  void OnUpdate() override;
  void OnButtonPressed(int16_t index) override;

 private:
  // Opens the find-by-name screen for the category, searching by mode.
  void OpenByName(int32_t findMode);
  bool IsIntersections() const;

  tDialogControls<5> controls_;
  uint8_t categoryKind_ = kUserWaypointCategory;
  tString category_;
  tString subcategory_;
  uint8_t subcategoryFlag_ = 0;
  tDialogRequest request_;
};

tDialog* MakeFindByDialog(const tWindowArgs& args);

// Opens the popup over parent; false when it could not be made.
bool OpenFindBy(tDialog& parent, uint8_t categoryKind, const tString& category,
                const tString& subcategory, uint8_t subcategoryFlag,
                const tDialogRequest* request);

// Whether the store holds an ordinary user waypoint (flags 0), walking the
// slots in order and stopping at the first.
bool HasOrdinaryWaypoint();

}  // namespace ui::screens::find
