#include "ui/screens/common/common_rows.h"

namespace ui::screens::common {

std::span<const tWindowFactoryRow> CommonWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens::common
