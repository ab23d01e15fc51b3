/*
 * Holds one table of function pointers, one for each dialog, and opens the dialogs through it.
 * Each open call turns the parent into a reference, tests its entry for null and passes the
 * entry's answer on. A null entry and an entry that returns false end alike, with the key click on
 * the parent. The table starts with null entries, so BindScreenOpener has to run first.
 */
#include "ui/screens/common/screen_opener.h"

namespace ui::screens::common {

namespace {

tScreenOpener gOpener;

// The entry's answer, or the click that tells the user nothing opened.
bool Opened(tDialog& parent, bool opened) {
  if (!opened) parent.PlayKeyClick();
  return opened;
}

}  // namespace

void BindScreenOpener(const tScreenOpener& opener) {
  gOpener = opener;
}

const tScreenOpener& BoundScreenOpener() {
  return gOpener;
}

// The null test comes first in the &&, so an unbound entry is not called.
bool OpenEditName(tDialog& parent, const tString& text, int16_t maximum, tNameResultFn result) {
  return Opened(parent, gOpener.editName && gOpener.editName(tDialogRef(&parent), text, maximum, result));
}

bool OpenEditPosition(tDialog& parent, uint8_t start, const tMercatorPos& position,
                      tPositionResultFn result) {
  return Opened(parent, gOpener.editPosition &&
                            gOpener.editPosition(tDialogRef(&parent), start, position, result));
}

bool OpenTrailStyle(tDialog& parent, uint16_t* pattern, uint8_t* colour) {
  return Opened(parent, gOpener.trailStyle && gOpener.trailStyle(tDialogRef(&parent), pattern, colour));
}

bool OpenSelectPoint(tDialog& parent, const tDialogRequest& request, uint8_t value) {
  return Opened(parent, gOpener.selectPoint && gOpener.selectPoint(tDialogRef(&parent), request, value));
}

bool OpenRouteDataList(tDialog& parent) {
  return Opened(parent, gOpener.routeDataList && gOpener.routeDataList(tDialogRef(&parent)));
}

}  // namespace ui::screens::common
