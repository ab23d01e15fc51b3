#pragma once
// What the aviation screens share: the screen base (common/screen_base.h),
// the text of a template's controls, and the units of the units settings
// (record 4) as these screens show them.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/aviation/layer.h"
#include "ui/screens/common/screen_base.h"

namespace ui::screens::aviation {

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

}  // namespace ui::screens::aviation
