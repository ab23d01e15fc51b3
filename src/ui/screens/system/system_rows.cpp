#include "ui/screens/system/system_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> SystemWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
