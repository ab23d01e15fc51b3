#include "ui/screens/setup/map_setup_texts.h"

namespace ui::screens::setup::map_setup_texts {

#include "ui/screens/setup/generated/map_setup_texts.inc"

}  // namespace ui::screens::setup::map_setup_texts
