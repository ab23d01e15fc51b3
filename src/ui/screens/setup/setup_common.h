#pragma once
// What the set-up screens of this folder share: the screen base
// (common/screen_base.h), their check boxes by slot and the commit of a
// settings record they saved.

#include <cstdint>

#include "ui/controls/buttons.h"
#include "ui/framework/dialog.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

bool IsBoxChecked(const tDialog& dialog, int16_t index);
void CheckBox(tDialog& dialog, int16_t index, bool on);

}  // namespace ui::screens::setup
