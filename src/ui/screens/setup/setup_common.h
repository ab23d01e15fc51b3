#pragma once
// What the set-up screens of this folder share: the full-screen window, the
// template font, typed access to a template's controls and the commit of a
// settings record they saved.

#include <cstdint>

#include "ui/controls/buttons.h"
#include "ui/framework/dialog.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens {

inline constexpr int16_t kSetupScreenWidth = 180;
inline constexpr int16_t kSetupScreenHeight = 240;
// Every control of these templates uses it.
inline constexpr uint8_t kSetupFont = 11;

// The control in the slot as its class, or null (an empty slot, another
// class).
template <class tKind>
tKind* ControlAs(const tDialog& dialog, int16_t index) {
  return dynamic_cast<tKind*>(dialog.ControlAt(index));
}

bool IsBoxChecked(const tDialog& dialog, int16_t index);
void CheckBox(tDialog& dialog, int16_t index, bool on);

// Writes entry 0 of the record, saved earlier, to the non-volatile store.
void CommitSettings(int32_t record);

}  // namespace ui::screens
