#include "ui/screens/edit/edit_rows.h"

namespace ui::screens::edit {

std::span<const tWindowFactoryRow> EditWindowRows() {
  // The edit dialogs take their opener's value and result function, so
  // they are built with those arguments (edit_dialogs.h), never by id.
  return {};
}

}  // namespace ui::screens::edit
