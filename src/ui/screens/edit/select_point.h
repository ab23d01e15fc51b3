#pragma once
// "Select Point" (tSelectPointDialog, window (1, 2055)): the first step
// whenever a screen needs the user to pick a point from the unit's data. It
// offers the sources as buttons, "My Waypoints", "Map Places", "Highway
// Exits" and, in aviation mode, "Aviation Wpts", and hands the opener's
// request to the finder of the chosen source, whose result screens then
// offer the request's action and deliver the point to its callbacks. EXIT
// closes it and hands nothing to anyone.
//
// The finders of the user's waypoints and of the aviation data (Find By)
// are opened over this dialog; Map Places and Find Exit over its opener.
//
// Other screens open it only through the screen opener's entry
// (ui/screens/common/screen_opener.h), which src/app binds to OpenSelectPoint.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/edit/layer.h"

namespace ui::screens::edit {

inline constexpr tWindowId kSelectPointWindow{kDialogWindowKind, 2055};

class tSelectPointDialog : public tDialog {
 public:
  enum : int16_t {
    kMyWaypoints = 0,
    kMapPlaces = 1,
    kHighwayExits = 2,
    kTitleItem = 3,
    kAviationWpts = 4,
    kCount = 5
  };

  // request: the opener's, copied (the opener may drop its own at once);
  // null for the standard one. value goes to Map Places unchanged.
  tSelectPointDialog(const tDialogRef& opener, const tDialogRequest* request, uint8_t value);

  void Create() override;
  // Outside aviation mode "Aviation Wpts" is hidden and the dialog ends
  // below "Highway Exits".
  void Init() override;
  void OnButtonPressed(int16_t index) override;

 private:
  tDialogControls<kCount> controls_;
  tDialogRequest request_;
  uint8_t value_ = 0;
};

// The screen opener's entry: Select Point over parent.
bool OpenSelectPointDialog(const tDialogRef& parent, const tDialogRequest& request, uint8_t value);

}  // namespace ui::screens::edit
