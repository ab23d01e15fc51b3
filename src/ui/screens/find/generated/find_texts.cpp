// The definitions of the texts declared in find_texts.h (generated tables;
// see tools/find_texts.py).
#include "ui/screens/find/generated/find_texts.h"

namespace ui::screens::find {

#include "ui/screens/find/generated/find_texts.inc"

}  // namespace ui::screens::find
