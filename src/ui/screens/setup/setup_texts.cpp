#include "ui/screens/setup/setup_texts.h"

namespace ui::screens::setup::setup_texts {

#include "ui/screens/setup/generated/setup_texts.inc"

}  // namespace ui::screens::setup::setup_texts
