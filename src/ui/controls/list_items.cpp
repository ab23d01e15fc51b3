/*
 * Adds text entries to the paged store and reads them back, turning a null element into false or
 * an empty text for the caller.
 */
#include "ui/controls/list_items.h"

namespace ui::controls {

bool tListItems::Append(const tString& text, uint8_t enabled) {
  tListItem* item = store_.Append();
  if (!item) return false;
  item->text = text;
  item->enabled = enabled;
  return true;
}

tString tListItems::TextAt(int32_t i) const {
  const tListItem* item = store_.At(i);
  return item ? item->text : tString();
}

bool tListItems::IsEnabled(int32_t i) const {
  const tListItem* item = store_.At(i);
  return item && item->enabled != 0;
}

}  // namespace ui::controls
