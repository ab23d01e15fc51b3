// The definitions of the texts declared in station_screen_texts.h (generated
// tables; see tools/station_screen_texts.py).
#include "ui/screens/tools/generated/station_screen_texts.h"

namespace ui::screens::tools {

#include "ui/screens/tools/generated/station_screen_texts.inc"

}  // namespace ui::screens::tools
