#include "ui/screens/edit/edit_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> EditWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
