#pragma once
// "Create Waypoint" (tCreateWaypointDialog, window (1, 2003)): the six ways
// to make a new waypoint, chosen with a radio button and done with
// "Create": "Quick Save" (the cursor or the present position at once, told
// in a notice), "Current Pos" (the last valid fix), "Cursor Pos" (the map
// cursor), "Entered Pos" (a position typed into Edit Position), "Average
// Pos" and "Projected Pos" (their own screens). The new waypoint gets the
// store's next free name, the default symbol and the fix clock's time; its
// point information screen follows, where the user can rename it.
//
// The page manager builds it by id (the map pages' ENT opens it so).
//
// Context: the window's event handling, on the compositor's task, under
// its lock. The entered position arrives through the screen opener's
// result function, which takes the lock itself.

#include <cstdint>

#include "kernel/position.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

inline constexpr tWindowId kCreateWaypointWindow{kDialogWindowKind, 2003};

class tCreateWaypointDialog : public tDialog {
 public:
  enum : int16_t {
    kCreate = 0,
    kQuickSave = 1,
    kCurrentPos = 2,
    kCursorPos = 3,
    kEnteredPos = 4,
    kAveragePos = 5,
    kProjectedPos = 6,
    kTitleItem = 7,
    kCreateFromFrame = 8,
    kCount = 9
  };

  explicit tCreateWaypointDialog(const tWindowArgs& args);

  void Create() override;
  // Opens on "Quick Save"; "Cursor Pos" is greyed while the map cursor is
  // not shown.
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;

 private:
  static void PositionEntered(const tDialogRef& dialog, const tMercatorPos& position);
  int16_t CheckedChoice() const;
  void CloseWithOpener();
  void CreateAtCurrentPosition();
  void CreateAtCursor();
  // A new waypoint at the position: "user data changed" and its point
  // information screen, or the store's refusal in an error box.
  void CreateAt(const tMercatorPos& position, int32_t altitude);

  tDialogControls<kCount> controls_;
  tDialogRequest request_;
};

// The window factory's maker of (1, 2003).
tDialog* MakeCreateWaypointDialog(const tWindowArgs& args);

// The end of every way but Quick Save (Create, Average and Project
// Waypoint): a new waypoint at the position, then (after "user data
// changed" when announce is set) its point information screen over window
// with the request; or the store's refusal in an error box over window (the
// out-of-storage text for result 2, the no-more-waypoints text for 3).
void AddWaypointAndShowIt(tDialog& window, const tMercatorPos& position, int32_t altitude,
                          const tDialogRequest& request, bool announce);

}  // namespace ui::screens::waypoints
