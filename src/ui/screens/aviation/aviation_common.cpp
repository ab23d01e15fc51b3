#include "ui/screens/aviation/aviation_common.h"

#include <iterator>

#include "ui/screens/aviation/aviation_texts.h"

namespace ui::screens {

namespace {

// Feet per nautical mile as the unit's own table has it (1852 / 0.3048,
// rounded in the last digits).
constexpr double kDistanceFactors[] = {1.15077944802, 1.0, 1.852, 6076.1154855456};
constexpr tUiText kDistanceUnitTexts[] = {aviation_texts::kMilesUnit,
                                          aviation_texts::kNauticalMilesUnit,
                                          aviation_texts::kKilometresUnit, aviation_texts::kFeetUnit};

}  // namespace

void SetControlText(tDialog& dialog, int16_t index, const tString& text) {
  if (tControl* control = dialog.ControlAt(index)) control->SetText(text);
}

int32_t KnownDistanceUnit(int32_t unit) {
  return unit >= 0 && unit < static_cast<int32_t>(std::size(kDistanceFactors)) ? unit : 0;
}

double DistanceFactor(int32_t unit) {
  return kDistanceFactors[KnownDistanceUnit(unit)];
}

tString DistanceUnitText(int32_t unit, int32_t language) {
  return UiTextIn(kDistanceUnitTexts[KnownDistanceUnit(unit)], language);
}

}  // namespace ui::screens
