/*
 * Carries the user between two working controls by replaying the dialog's own EXIT, focus and ENT
 * handling, each as a press followed by its release. The helpers keep no state; what they need is
 * read from the dialog.
 */
#include "ui/screens/routes/route_screen_keys.h"

#include "ui/controls/focus_control.h"

namespace ui::screens::routes {

void MoveActiveControl(tDialog& dialog, tFocusDirection direction) {
  // The base EXIT: without an editing control it would close the screen.
  if (dialog.IsEditing()) {
    // Qualified, so that a screen whose OnExit closes it on release, as ExitClosesScreen does, is
    // not entered here.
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

void ArrowBetweenFieldAndList(tDialog& dialog, bool press, tFocusDirection direction,
                              int16_t field, int16_t list) {
  const auto* rows = dynamic_cast<const tListControl*>(dialog.ControlAt(list));
  const bool up = direction == kFocusUp;
  const bool across = rows && (up ? dialog.FocusIndex() == list && rows->GetSelection() == 0
                                  : dialog.FocusIndex() == field && rows->HasEditingMode());
  // Only a press crosses; every release goes to the default arrow, so one keystroke cannot cross
  // twice.
  if (press && across) {
    MoveActiveControl(dialog, direction);
  } else if (up) {
    dialog.tDialog::OnUp(press);
  } else {
    dialog.tDialog::OnDown(press);
  }
}

void ExitClosesScreen(tDialog& dialog, bool press) {
  if (press) {
    dialog.tDialog::OnExit(true);
  } else {
    dialog.Close();
  }
}

}  // namespace ui::screens::routes
