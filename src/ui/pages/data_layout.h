#pragma once
// The data layouts: which data fields a data box strip shows, one entry of
// settings record 66 per combination of window layout and unit mode, with
// the built-in defaults of entries 0..11.
//
// Stored form of an entry: the reset-pending flag (one byte), the count
// (int16), then `count` field references in the layout window's content
// form (data_field_sources.h). A stored count above the 12 places is read
// as 12 and the rest of the entry is left unread; a negative count reads as
// none. An entry whose bytes end early is unreadable and is replaced.
//
// Context: any task (and tests without a kernel); the settings store takes
// its own lock. LayoutEntryOfCurrentWindow also asks the user data store
// and reads the page manager's applied settings.

#include <cstdint>

#include "kernel/stream.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/data_field_sources.h"
#include "ui/pages/layer.h"

namespace ui::pages {

inline constexpr int32_t kDataLayoutRecord = 66;
inline constexpr int16_t kDataLayoutPlaces = 12;
// Entries 0..11 have built-in defaults; from 12 on the caller's layout is
// kept.
inline constexpr int32_t kDefaultDataLayouts = 12;
// The entry of a window layout without data boxes of its own.
inline constexpr int32_t kOtherLayoutEntry = 12;

struct tDataLayout {
  uint8_t resetPending = 0;
  int16_t count = 0;
  tDataFieldRef refs[kDataLayoutPlaces];

  bool operator==(const tDataLayout&) const = default;
};

void WriteDataLayout(tStream& stream, const tDataLayout& layout);
// Reads over layout; false, with layout unchanged, when the bytes end
// before the entry does.
bool ReadDataLayout(tStream& stream, tDataLayout& layout);

// The built-in layout of entries 0..11; false (layout unchanged) for any
// other entry.
bool DefaultDataLayout(int32_t entry, tDataLayout& layout);

// The entry of record 66 for a window layout of the page ring in a unit
// mode: layout 0 -> 0 (land) or 1, 4 -> 2 or 3, 2 -> 6 or 7, any other 12.
int32_t DataLayoutEntry(int32_t windowLayout, int32_t unitMode);
// The same for the user data store's active group's current layout and the
// page manager's operating mode.
int32_t LayoutEntryOfCurrentWindow();

// How many data boxes the data viewer lets a window layout hold: 8 in
// layouts 0 and 2, 4 in layout 4, none elsewhere.
int32_t MaxDataBoxes(int32_t windowLayout);

// For entries 0..11 layout first takes the default; then the stored entry
// is read over it. A missing or unreadable entry is written back (the
// default, or the caller's layout from entry 12 on) and committed.
void LoadDataLayout(int32_t entry, tDataLayout& layout);
// Writes the entry and commits it.
void SaveDataLayout(int32_t entry, const tDataLayout& layout);

inline bool IsPositionBoxKind(int32_t kind) {
  return kind == kPositionField;
}
inline bool IsArrowKind(int32_t kind) {
  return kind == kDestArrowField;
}

}  // namespace ui::pages
