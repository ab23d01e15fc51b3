#pragma once
// The arrow rule the Routes list and Edit Route share: from the top row of
// the list UP goes to the action field, and DOWN from the action field goes
// to the list, each time leaving the control the user was working (as EXIT
// leaves it) and activating the other (as ENT activates it), so that one
// arrow press carries the user between the two.
//
// Context: the window's event handling, under its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens {

// Leaves the focused control's editing, moves the focus one step along the
// focus table and activates the control found there.
void MoveActiveControl(tDialog& dialog, tFocusDirection direction);
// Moves the focus to the control at index without activating it.
void FocusOn(tDialog& dialog, int16_t index);

}  // namespace ui::screens
