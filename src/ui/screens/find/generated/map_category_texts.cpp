// The definitions of the texts declared in map_category_texts.h (generated
// tables; see tools/point_choice_texts.py).
#include "ui/screens/find/generated/map_category_texts.h"

namespace ui::screens::find {

#include "ui/screens/find/generated/map_category_texts.inc"

}  // namespace ui::screens::find
