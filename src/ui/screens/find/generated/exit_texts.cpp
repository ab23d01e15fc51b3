// The definitions of the texts declared in exit_texts.h (generated tables;
// see tools/exit_texts.py).
#include "ui/screens/find/generated/exit_texts.h"

namespace ui::screens::find {

#include "ui/screens/find/generated/exit_texts.inc"

}  // namespace ui::screens::find
