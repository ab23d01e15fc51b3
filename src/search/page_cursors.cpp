/*
 * Restores the cursor's type, so DeleteObject runs the destructor that drops its links.
 */
#include "search/page_cursors.h"

namespace search {

void ReleasePageCursor(void* cursor) {
  DeleteObject<tPageCursor>(cursor);
}

void ReleaseCategoryCursor(void* cursor) {
  DeleteObject<tCategoryCursor>(cursor);
}

}  // namespace search
