#pragma once
// "Delete Icons" (tDeleteIconsDialog, window (1, 2018), 164 x 114): the
// three ways to remove the user's icons. "Delete All Icons" asks first;
// "Delete By Symbol" opens Select Symbol and deletes every icon of the
// symbol chosen, then says so (also when none had it); "Delete From Map"
// takes the screens and menus down and puts the map page the user came
// from into its icon-deletion mode, where ENT deletes the icon under the
// cursor. Every deletion is announced as "user data changed" so that the
// map redraws without the icons.
//
// The menu item "Delete My Icons" opens it by id through the page manager.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

inline constexpr tWindowId kDeleteIconsWindow{kDialogWindowKind, 2018};

class tDeleteIconsDialog : public tDialog {
 public:
  enum : int16_t {
    kDeleteAll = 0,
    kDeleteBySymbol = 1,
    kDeleteFromMap = 2,
    kTitleItem = 3,
    kCount = 4
  };

  explicit tDeleteIconsDialog(const tWindowArgs& args);

  void Create() override;
  // "Delete From Map" is greyed while the map page is in one of the route
  // or find modes (4 to 8), which icon deletion would end.
  void Init() override;
  void OnButtonPressed(int16_t index) override;
  void OnChildResult(int16_t result) override;

 private:
  static void SymbolChosen(const tDialogRef& dialog, int32_t symbol);
  void DeleteIconsOf(int32_t symbol);
  void DeleteFromMap();

  tDialogControls<kCount> controls_;
  int16_t mapPage_ = 0;
};

// The window factory's maker of (1, 2018).
tDialog* MakeDeleteIconsDialog(const tWindowArgs& args);

}  // namespace ui::screens::waypoints
