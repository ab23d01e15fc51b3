/*
 * Reaches a check box by its slot; a slot without one reads as unchecked and ignores being set.
 */
#include "ui/screens/setup/setup_common.h"

namespace ui::screens::setup {

bool IsBoxChecked(const tDialog& dialog, int16_t index) {
  const tCheckBox* box = dialog.ControlAs<tCheckBox>(index);
  return box && box->IsChecked();
}

void CheckBox(tDialog& dialog, int16_t index, bool on) {
  if (tCheckBox* box = dialog.ControlAs<tCheckBox>(index)) box->SetChecked(on);
}

}  // namespace ui::screens::setup
