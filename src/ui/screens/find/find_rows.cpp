#include "ui/screens/find/find_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> FindWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
