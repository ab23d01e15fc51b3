#include "ui/screens/routes/routes_rows.h"

namespace ui::screens {

std::span<const tWindowFactoryRow> RoutesWindowRows() {
  // No screen of this folder is opened by id yet.
  return {};
}

}  // namespace ui::screens
