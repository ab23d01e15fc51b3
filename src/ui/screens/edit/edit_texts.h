#pragma once
// The texts of the small edit dialogs, each a UI text of the eleven UI
// languages (generated/edit_texts.inc, from tools/edit_texts.py).

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "ui/screens/edit/layer.h"

namespace ui::screens::edit::edit_texts {

extern const char* const kEditNameTitle[kLanguageCount];
extern const char* const kNameLabel[kLanguageCount];
extern const char* const kSaveWaypointLabel[kLanguageCount];
extern const char* const kEditAltitudeTitle[kLanguageCount];
extern const char* const kAltitudeLabel[kLanguageCount];
extern const char* const kEditPositionTitle[kLanguageCount];
extern const char* const kZoneLabel[kLanguageCount];
extern const char* const kEastingLabel[kLanguageCount];
extern const char* const kNorthingLabel[kLanguageCount];
extern const char* const kHemisphereLabel[kLanguageCount];
extern const char* const kNorthernText[kLanguageCount];
extern const char* const kSouthernText[kLanguageCount];
extern const char* const kIncompleteError[kLanguageCount];
extern const char* const kInvalidError[kLanguageCount];
extern const char* const kTrailStyleTitle[kLanguageCount];
extern const char* const kColorLabel[kLanguageCount];
extern const char* const kPatternLabel[kLanguageCount];
extern const char* const kPreviewLabel[kLanguageCount];

// The trail colours in the order of the Color list.
inline constexpr int kTrailColourCount = 4;
// The colour name of a list position in a UI language, laid out as one
// table of language x 4 + position; English outside the languages.
tString TrailColourName(int32_t language, int position);

}  // namespace ui::screens::edit::edit_texts
