#pragma once
// The arrow rule the Routes list and Edit Route share: from the top row of
// the list UP goes to the action field, and DOWN from the action field goes
// to the list, each time leaving the control the user was working (as EXIT
// leaves it) and activating the other (as ENT activates it), so that one
// arrow press carries the user between the two.
//
// Context: the window's event handling, under its lock.

#include <cstdint>
#include <vector>

#include "ui/controls/list_control.h"
#include "ui/framework/dialog.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

// Leaves the focused control's editing, moves the focus one step along the
// focus table and activates the control found there.
void MoveActiveControl(tDialog& dialog, tFocusDirection direction);
// Moves the focus to the control at index without activating it.
void FocusOn(tDialog& dialog, int16_t index);

// UP or DOWN on a screen with its action field and its list: a press of UP
// on the list's first row goes to the action field, a press of DOWN on the
// action field to the list when it takes ENT; anything else is the
// dialog's default arrow.
void ArrowBetweenFieldAndList(tDialog& dialog, bool press, tFocusDirection direction,
                              int16_t field, int16_t list);
// EXIT: the press ends an edit as everywhere; the release closes the screen.
void ExitClosesScreen(tDialog& dialog, bool press);

// The row of rows the list at index highlights; null for none.
template <class tRow>
const tRow* HighlightedRowOf(const tDialog& dialog, int16_t list, const std::vector<tRow>& rows) {
  const auto* control = dynamic_cast<const tListControl*>(dialog.ControlAt(list));
  if (!control) return nullptr;
  const int32_t row = control->GetSelection();
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(row)];
}

}  // namespace ui::screens::routes
