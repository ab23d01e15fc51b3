/*
 * Keeps one bound opener and calls it only for the feature types that HasItemScreen lists and for
 * a handle that is set.
 */
#include "ui/pages/item_screen_opener.h"

#include <atomic>

namespace ui::pages {

namespace {

std::atomic<tItemScreenOpener> gOpener{nullptr};

}  // namespace

void BindItemScreenOpener(tItemScreenOpener opener) {
  gOpener.store(opener);
}

bool HasItemScreen(int32_t featureType) {
  switch (featureType) {
    case 5:
    case 6:
    case 10:
    case 11:
      return true;
    default:
      return false;
  }
}

bool OpenItemScreen(tDialog& parent, int32_t featureType, const tHandle& item) {
  // Loaded once, so the pointer tested is also the pointer called.
  const tItemScreenOpener opener = gOpener.load();
  return opener && HasItemScreen(featureType) && item && opener(parent, featureType, item);
}

}  // namespace ui::pages
