#include "ui/screens/tools/tools_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> ToolsWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
