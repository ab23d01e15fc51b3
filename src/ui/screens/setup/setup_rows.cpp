#include "ui/screens/setup/setup_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> SetupWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
