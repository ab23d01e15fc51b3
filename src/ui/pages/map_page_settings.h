#pragma once
// The two settings records every map window keeps, one entry per window
// (0 and 1 the map pages of the page ring, 2 to 4 the other map windows):
// - record 29, tMapPageSettings: the view (range, cursor, centre), the mode
//   another screen asked the window for, the window to return to and the
//   view to restore when the mode ends;
// - record 30, tMapPageOptions: the user's display options of the window.
//
// The stored forms are not the memory order (see the .cpp); 32-bit fields
// are stored in 16 bits and read back with their sign, flags in one byte,
// and record 30 has no version field. A record that ends early keeps the
// defaults from the first field it does not hold whole; bytes after the last
// known field (a newer layout) are ignored.
//
// Context: any task (and tests without a kernel); the settings store takes
// its own lock. The loads write a missing or short record back; record 29
// is never committed here (its owners commit it), record 30 always is.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "ui/pages/layer.h"

namespace ui::pages {

inline constexpr int32_t kMapPageSettingsRecord = 29;
inline constexpr int32_t kMapPageOptionsRecord = 30;
// Entries of the records: the map windows.
inline constexpr int16_t kMapPageEntries = 5;

// The modes other screens open a map window in (settings.mode).
enum : int32_t {
  kMapModeNone = 0,
  kMapModeGpsInit = 1,
  kMapModeDeleteIcon = 2,
  kMapModeFindDistance = 3,
  kMapModeRoute = 4,
  kMapModeViewRoute = 5,
  kMapModeFind = 6,
  kMapModeViewVoder = 7,
  kMapModePlanVoder = 8,
  kMapModeCount = 9,
};

// Map orientations (options.orientation).
enum : int32_t {
  kNorthUp = 0,
  kTrackUp = 1,
  kCourseUp = 2,
  kKeepRotation = 3,
  kPerspective = 4,
};

// Record 29, in memory order.
struct tMapPageSettings {
  double range = 0;  // metres across the width of the map area
  bool cursorUp = false;
  tMercatorPos cursorPos;
  tMercatorPos centrePos;
  int32_t mode = kMapModeNone;
  bool itemChosen = false;
  tMercatorPos chosenPos;  // the start of the distance measure
  int16_t routeIndex = 0;
  int16_t routeInsertIndex = 0;
  int32_t returnWindow[2] = {0, 0};  // layout group and layout shown when a mode ends
  double savedRange = 6437376.0;
  bool savedCursorUp = false;
  tMercatorPos savedCursorPos;
  tMercatorPos savedCentrePos;
  bool popupInfo = true;
  // Kept with the record; nothing reads them.
  int16_t spare1 = 0;
  int16_t spare2 = 0;
  int32_t spare3 = 1;

  bool operator==(const tMapPageSettings&) const = default;
};

// Record 30, in memory order.
struct tMapPageOptions {
  int32_t orientation = kNorthUp;
  bool rangeRings = false;
  bool autoZoom = false;
  bool viewDestination = false;
  float headingLineLength = 0;  // in the user's distance unit; 0: no heading line
  bool headingLineMarks = true;
  bool headingLineTimes = true;
  bool spare = false;  // kept with the record; nothing reads it
  bool compassOverlay = false;

  bool operator==(const tMapPageOptions&) const = default;
};

// The defaults of an entry. The range is 2000 statute miles on models of
// family 3, else 50 statute miles for entries 3 and 4 and 4000 for the
// others.
tMapPageSettings DefaultMapPageSettings(int16_t entry, int32_t modelFamily);
// Entry 1 (the second map page) is track up with auto zoom and the
// destination view on; the others are north up with both off.
tMapPageOptions DefaultMapPageOptions(int16_t entry);

// Stream forms. The readers read over what the record holds and stop at the
// first field the stream does not hold whole; true when every field was
// there.
void WriteMapPageSettings(tStream& stream, const tMapPageSettings& settings);
bool ReadMapPageSettings(tStream& stream, tMapPageSettings& settings);
void WriteMapPageOptions(tStream& stream, const tMapPageOptions& options);
bool ReadMapPageOptions(tStream& stream, tMapPageOptions& options);

// The defaults, then the stored entry over them. A mode outside 0..8 reads
// as 0: the mode indexes the page's tables of labels and keys. A missing or
// short record is written back as it then stands, not committed.
void LoadMapPageSettings(int16_t entry, tMapPageSettings& out);
// Stores the entry, not committed. With keepStoredRange and the cursor down,
// the range stored before stays (so ranges the automatic zoom picks are not
// kept).
void SaveMapPageSettings(int16_t entry, tMapPageSettings settings, bool keepStoredRange);
// As LoadMapPageSettings; what is written back is also committed.
void LoadMapPageOptions(int16_t entry, tMapPageOptions& out);
// Stores and commits the entry.
void SaveMapPageOptions(int16_t entry, const tMapPageOptions& options);

// The emulated model's family (the model table's family column).
int32_t MapModelFamily();

}  // namespace ui::pages
