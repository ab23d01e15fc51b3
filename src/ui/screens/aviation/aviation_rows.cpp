#include "ui/screens/aviation/aviation_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> AviationWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
