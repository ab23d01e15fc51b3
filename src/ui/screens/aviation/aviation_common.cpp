/*
 * Converts distances and altitudes between stored and shown units, and moves text and numbers in
 * and out of a dialog's controls. A unit index passes through KnownDistanceUnit or
 * KnownAltitudeUnit before it reaches a table, so a stored index out of range gives the first row
 * instead of a read past the end. The control helpers look their control up on each call; when it
 * is absent, nothing is written and a number reads as 0.
 */
#include "ui/screens/aviation/aviation_common.h"

#include <iterator>

#include "ui/controls/entry_fields.h"
#include "ui/screens/aviation/aviation_texts.h"

namespace ui::screens::aviation {

namespace {

// Feet per nautical mile as the unit's own table has it (1852 / 0.3048,
// rounded in the last digits).
constexpr double kDistanceFactors[] = {1.15077944802, 1.0, 1.852, 6076.1154855456};
// Same order as kDistanceFactors, since one checked index serves both tables.
constexpr tUiText kDistanceUnitTexts[] = {aviation_texts::kMilesUnit,
                                          aviation_texts::kNauticalMilesUnit,
                                          aviation_texts::kKilometresUnit, aviation_texts::kFeetUnit};

// Shown units per foot: 1000 ft in metres is 1000 * 0.3048 = 304.8.
constexpr double kAltitudeFactors[] = {1.0, 0.3048};
constexpr tUiText kAltitudeUnitTexts[] = {aviation_texts::kFeetUnit, aviation_texts::kMetresUnit};

int32_t KnownAltitudeUnit(int32_t unit) {
  return unit >= 0 && unit < static_cast<int32_t>(std::size(kAltitudeFactors)) ? unit : 0;
}

}  // namespace

void SetControlText(tDialog& dialog, int16_t index, const tString& text) {
  if (tControl* control = dialog.ControlAt(index)) control->SetText(text);
}

tString WithUnit(const tString& value, const tString& unit) {
  tString text = value;
  text.Append(tString::FromText(" "));
  text.Append(unit);
  return text;
}

double FieldNumber(const tDialog& dialog, int16_t index) {
  const auto* field = dialog.ControlAs<tNumberField>(index);
  return field ? field->GetText().ToDouble() : 0.0;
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

double AltitudeFactor(int32_t unit) {
  return kAltitudeFactors[KnownAltitudeUnit(unit)];
}

tString AltitudeUnitText(int32_t unit, int32_t language) {
  return UiTextIn(kAltitudeUnitTexts[KnownAltitudeUnit(unit)], language);
}

}  // namespace ui::screens::aviation
