// The map page's data box strip: made at every refresh, laid out under the
// map area and redrawn with the page.
#include "ui/pages/data_strip.h"
#include "ui/pages/map_page.h"

namespace ui::pages {

namespace {
constexpr int32_t kTwoMapsLayout = 4;
}  // namespace

// The entry of the layout the page read at Init, in the mode of the page
// settings it holds: LayoutEntryOfCurrentWindow through the page's own
// neighbours.
tDialogRef tMapPage::CreateDataStrip(int32_t placement) {
  return ui::pages::CreateDataStrip(*this, DataLayoutEntry(layoutIndex, unitsMode), placement);
}

bool tMapPage::DataStripHasArrow() const {
  const auto* strip = static_cast<const tDataPage*>(dataWindow.Get());
  return strip && strip->HasArrow();
}

bool tMapPage::DataStripIsBar() const {
  const auto* strip = static_cast<const tDataPage*>(dataWindow.Get());
  return !strip || strip->IsBar();
}

void tMapPage::DrawDataStrip() {
  // The second map of "Two Maps" leaves the strip to the first.
  const bool secondOfTwo = layoutIndex == kTwoMapsLayout && pageIndex == 1;
  if (tDialog* strip = dataWindow.Get(); strip && !secondOfTwo) {
    strip->HandleEvent(kEventRedrawInactive);
  }
}

}  // namespace ui::pages
