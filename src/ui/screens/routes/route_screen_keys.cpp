#include "ui/screens/routes/route_screen_keys.h"

#include "ui/controls/focus_control.h"

namespace ui::screens {

void MoveActiveControl(tDialog& dialog, tFocusDirection direction) {
  // The base EXIT: without an editing control it would close the screen.
  if (dialog.IsEditing()) {
    dialog.tDialog::OnExit(true);
    dialog.tDialog::OnExit(false);
  }
  dialog.MoveFocus(true, direction);
  dialog.MoveFocus(false, direction);
  dialog.OnEnter(true);
  dialog.OnEnter(false);
}

void FocusOn(tDialog& dialog, int16_t index) {
  if (index == dialog.FocusIndex()) return;
  if (auto* old = dynamic_cast<tFocusControl*>(dialog.ControlAt(dialog.FocusIndex()))) {
    old->SetFocus(false);
  }
  dialog.SetFocusIndex(index);
  if (auto* now = dynamic_cast<tFocusControl*>(dialog.ControlAt(index))) now->SetFocus(true);
}

}  // namespace ui::screens
