#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup::system_screen_texts {

#include "ui/screens/setup/generated/system_screen_texts.inc"

}  // namespace ui::screens::setup::system_screen_texts
