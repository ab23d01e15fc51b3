#include "ui/screens/setup/position_setup_texts.h"

namespace ui::screens::setup::position_setup_texts {

#include "ui/screens/setup/generated/position_setup_texts.inc"

}  // namespace ui::screens::setup::position_setup_texts
