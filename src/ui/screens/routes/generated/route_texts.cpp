// The definitions of the texts declared in route_texts.h (generated tables;
// see tools/route_texts.py).
#include "ui/screens/routes/generated/route_texts.h"

namespace ui::screens::routes {

#include "ui/screens/routes/generated/route_texts.inc"

}  // namespace ui::screens::routes
