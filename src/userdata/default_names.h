#pragma once
// The names the store gives new items and looks for: the Home waypoint's
// name and the words of default route and trail names, one table per kind
// of text in the eleven UI languages (the order of the UI text tables), and
// the numbering of default names. A language outside 0..10 reads English.

#include <cstdint>

#include "kernel/string.h"
#include "userdata/layer.h"
#include "userdata/store_containers.h"

namespace userdata {

// The settings record that keeps the UI language index.
inline constexpr int32_t kUiLanguageRecord = 64;

tString HomeWaypointName(int32_t language);
tString RouteNameWord(int32_t language);
tString TrailNameWord(int32_t language);

// The UI language index kept in settings record 64 (entry 0, one int32),
// read through the settings seam; 0 when the record is missing or short or
// holds no language.
int32_t StoredUiLanguage();

// Default names "<word> <number>": a name that is the word, a blank and
// more takes the number the rest converts to (tString::ToInt); it is marked
// in taken when it lies in 1 .. taken.Size().
void MarkNumberedName(const tString& name, const tString& word, tBitSet& taken);
// The word, a blank and the lowest number not taken (Size() + 1 when all
// are), in decimal without separators.
tString NumberedName(const tString& word, const tBitSet& taken);

}  // namespace userdata
