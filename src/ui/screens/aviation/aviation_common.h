#pragma once
// What the aviation screens share: the full-screen window, the template
// font, typed access to a template's controls, and the units of the units
// settings (record 4) as these screens show them.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens {

inline constexpr int16_t kAviationScreenWidth = 180;
inline constexpr int16_t kAviationScreenHeight = 240;
inline constexpr uint8_t kAviationFont = 11;
inline constexpr int8_t kNoFocusLink = -1;

// A template item in font 11: kind, slot, the up, down, left and right
// neighbours, the rectangle relative to the dialog, the label.
constexpr tDialogItem AviationItem(int8_t kind, int8_t index, int8_t up, int8_t down, int8_t left,
                                   int8_t right, int16_t x, int16_t y, int16_t width,
                                   int16_t height, tUiText label, uint8_t font = kAviationFont,
                                   uint8_t labelShare = 0) {
  return TemplateItem(kind, index, up, down, left, right, 0, x, y, width, height, label, nullptr,
                      font, labelShare);
}

// A control that never takes the focus.
constexpr tDialogItem AviationFixedItem(int8_t kind, int8_t index, int16_t x, int16_t y,
                                        int16_t width, int16_t height, tUiText label,
                                        uint8_t font = kAviationFont) {
  return AviationItem(kind, index, kNoFocusLink, kNoFocusLink, kNoFocusLink, kNoFocusLink, x, y,
                      width, height, label, font);
}

// The item's control without a caption band above it: a list without a
// label (its focused band would be an empty bar) or a one-line choice field
// (the band would cover its arrows).
constexpr tDialogItem WithoutCaption(tDialogItem item) {
  item.parameter = 1;
  return item;
}

constexpr tDialogItem AviationTitleItem(int8_t index, tUiText title) {
  tDialogItem item = AviationFixedItem(kKindDialogTitle, index, 0, 0, 0, 0, title);
  item.font = 0;
  return item;
}

// The control in the slot as its class, or null (an empty slot, another
// class).
template <class tKind>
tKind* AviationControl(const tDialog& dialog, int16_t index) {
  return dynamic_cast<tKind*>(dialog.ControlAt(index));
}

void SetControlText(tDialog& dialog, int16_t index, const tString& text);
// "value unit".
tString WithUnit(const tString& value, const tString& unit);
// A number field's value as its text reads, to the last decimal shown (0.1
// is read as the double nearest it, not through a float); 0 without the
// field.
double FieldNumber(const tDialog& dialog, int16_t index);

// The distance units of record 4: 0 statute, 1 nautical, 2 metric, 3 feet;
// an index outside them counts as statute. Shown units per nautical mile,
// and the unit's abbreviation in the language.
int32_t KnownDistanceUnit(int32_t unit);
double DistanceFactor(int32_t unit);
tString DistanceUnitText(int32_t unit, int32_t language);
// The altitude units of record 4: 0 feet, 1 metres; another index counts as
// feet. Shown units per foot, and the abbreviation.
double AltitudeFactor(int32_t unit);
tString AltitudeUnitText(int32_t unit, int32_t language);

}  // namespace ui::screens
