#include "ui/screens/aviation/aviation_texts.h"

namespace ui::screens::aviation::aviation_texts {

#include "ui/screens/aviation/generated/aviation_screen_texts.inc"

}  // namespace ui::screens::aviation::aviation_texts
