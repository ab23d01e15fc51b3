// The map page's data box strip: made at every refresh, laid out under the
// map area and redrawn with the page.
#include "ui/pages/data_strip.h"
#include "ui/pages/map_page.h"

namespace ui::pages {

tDialogRef tMapPage::CreateDataStrip(int32_t placement) {
  return ui::pages::CreateDataStrip(*this, LayoutEntryOfCurrentWindow(), placement);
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
  const bool secondOfTwo = layoutIndex == 4 && pageIndex == 1;
  if (tDialog* strip = dataWindow.Get(); strip && !secondOfTwo) {
    strip->HandleEvent(kEventRedrawInactive);
  }
}

void tMapPage::Paint() {
  tDialog::Paint();
  DrawDataStrip();
  if (tCanvas* canvas = Canvas()) canvas->SetClipRect(X(), Y(), Right(), Bottom());
}

}  // namespace ui::pages
