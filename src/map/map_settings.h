#pragma once
// The settings records the map windows, the map database, the setup
// screens, the Plotter and the search service share:
// - record 28, entry 0: one byte, 1 when a change of map options applies to
//   both map panes (default 0);
// - record 29, entry = map window, tMapPageSettings: the view (range,
//   cursor, centre), the mode another screen asked the window for, the
//   window to return to and the view to restore when the mode ends;
// - record 30, entry = map window, tMapPageOptions: the user's display
//   options of the window;
// - record 31, entry = pane: the nine map option bytes (tMapOptions);
// - record 32, entry = pane: tMapSettings.
// Panes: 0 and 1 the moving-map page's (the map dialog uses 1), 2 the
// navigation page's map. Map windows: 0 and 1 the map pages of the page
// ring, 2 to 4 the other map windows.
//
// A load fills the defaults and reads the stored record over them; when the
// record is missing or runs short, what the output then holds is stored, so
// the next load finds it. Records 28, 30, 31 and 32 are then committed, and
// a save of them stores and commits; record 29 is never committed here (its
// owners commit it).
//
// Records 29 and 30 are not stored in memory order (see the .cpp); their
// 32-bit fields are stored in 16 bits and read back with their sign, flags
// in one byte, and record 30 has no version field. Such a record that ends
// early keeps the defaults from the first field it does not hold whole;
// bytes after the last known field (a newer layout) are ignored.
//
// Context: any task (and tests without a kernel); the settings store takes
// its own lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/layer.h"

namespace map {

inline constexpr int32_t kMapFlagRecord = 28;
inline constexpr int32_t kMapPageSettingsRecord = 29;
inline constexpr int32_t kMapPageOptionsRecord = 30;
inline constexpr int32_t kMapOptionsRecord = 31;
inline constexpr int32_t kMapSettingsRecord = 32;

// The option bytes, in stored order.
enum : int32_t {
  kShowWaypoints = 0,
  kShowIcons = 1,
  kShowNavigation = 2,
  kShowGrid = 3,
  kShowTrails = 4,
  kTrailsOnSecondWork = 5,  // trails drawn into the second work surface instead
  kShowNames = 6,
  kShowSymbols = 7,
  kShowDistances = 8,
  kMapOptionCount = 9,
};

struct tMapOptions {
  uint8_t bytes[kMapOptionCount] = {};
  bool operator==(const tMapOptions&) const = default;
  bool On(int32_t option) const { return bytes[option] != 0; }
};

// Stream form: the nine bytes as booleans (0 or 1; any non-zero byte reads
// as 1).
void WriteMapOptions(tStream& stream, const tMapOptions& options);
void ReadMapOptions(tStream& stream, tMapOptions& options);

// The defaults: 1, 1, 1, 0, X, 1, 1, 1, 0, where X (trails) is 0 in the
// aviation operating mode of the page settings (record 26) and 1 otherwise.
tMapOptions DefaultMapOptions();

struct tMapSettings {
  int32_t detailLevel = 2;  // 0 (none) .. 3 (most)
  uint8_t outlines = 1;
  int32_t chartChoice = 0;  // 4: a vector chart, named by chartName
  uint8_t landShading = 0;
  uint8_t extraByte = 0;
  int16_t extraShort = 0;
  tString chartName;
  tString guidanceAirport;
  tString guidanceRunwayEnd;
  bool operator==(const tMapSettings&) const = default;
};

// Stream form: detail level as int16, outlines byte, chart choice as int16,
// land shading byte, chart name, the further byte, the further int16,
// airport, runway end. The int16s are read back widened with their sign.
void WriteMapSettings(tStream& stream, const tMapSettings& settings);
void ReadMapSettings(tStream& stream, tMapSettings& settings);


// Entries of records 29 and 30: the map windows.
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

void LoadMapFlag(uint8_t& flag);
void SaveMapFlag(uint8_t flag);
void LoadMapOptions(int16_t pane, tMapOptions& options);
void SaveMapOptions(int16_t pane, const tMapOptions& options);
void LoadMapSettings(int16_t pane, tMapSettings& settings);
void SaveMapSettings(int16_t pane, const tMapSettings& settings);

}  // namespace map
