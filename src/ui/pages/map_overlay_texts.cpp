// The map page's overlay texts in the page's languages.
#include "ui/framework/dialog_template.h"
#include "ui/pages/map_overlay_geometry.h"

namespace ui::pages {

namespace {
#include "ui/pages/generated/map_overlay_texts.inc"

// Has to agree with the constant of the same name in map_overlay_geometry.cpp, or the box's label
// and its distance would follow different modes.
constexpr int32_t kAviationUnitsMode = 2;
}  // namespace

tString MapActiveMapText(int32_t language) {
  return UiTextIn(kActiveMapText, language);
}

tString MapOverZoomedText(int32_t language) {
  return UiTextIn(kOverZoomedText, language);
}

// A northing of 0 counts as south. No separator is added, so the line break has to come from the
// texts themselves.
tString LatitudeBannerText(int32_t northing, int32_t language) {
  tString text = UiTextIn(northing > 0 ? kTooFarNorthText : kTooFarSouthText, language);
  text.Append(UiTextIn(kMapNotAvailableText, language));
  return text;
}

tString DestinationLabel(int32_t unitsMode, int32_t language) {
  if (unitsMode == kAviationUnitsMode) return UiTextIn(kToText, language);
  return ShortGoToLabel(UiTextIn(kGoToText, language));
}

}  // namespace ui::pages
