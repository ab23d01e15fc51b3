#include "ui/framework/page_texts.h"

namespace ui::framework {

#include "ui/framework/generated/page_texts.inc"

}  // namespace ui::framework
