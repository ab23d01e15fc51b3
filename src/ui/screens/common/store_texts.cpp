/*
 * Turns a store result into the text for the user. Results with a text of their own are picked out
 * first and the rest fall through to a general one. The texts come from the page key table, the
 * menu message table and the generated screen texts.
 */
#include "ui/screens/common/store_texts.h"

#include "kernel/date_time.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_keys.h"

namespace ui::screens::common {

namespace {

#include "ui/screens/common/generated/screen_texts.inc"

tString LimitText(tStoredKind kind, int32_t language) {
  switch (kind) {
    case tStoredKind::kWaypoint:
      return PageKeyText(tPageKeyText::kWaypointLimit, language);
    case tStoredKind::kRoute:
      return MenuMessageText(tMenuMessageText::kNoMoreRoutes, language);
    case tStoredKind::kTrail:
      // Leaves the switch for the shared return below.
      break;
  }
  return UiTextIn(kTrailLimitError, language);
}

}  // namespace

tString CreateRefusalText(tStoredKind kind, int32_t result, int32_t language) {
  if (result == kStoreDone) return tString();
  if (result == kStoreNoMoreSlots) return LimitText(kind, language);
  // kStoreOutOfSpace is not tested by name: 2 and an unexpected 4 both end here.
  return PageKeyText(tPageKeyText::kOutOfStorage, language);
}

tString InsertRefusalText(int32_t result, int32_t language) {
  if (result == kStoreDone) return tString();
  return UiTextIn(result == kStoreRouteFull ? kRouteFullError : kPointNotAddedError, language);
}

}  // namespace ui::screens::common
