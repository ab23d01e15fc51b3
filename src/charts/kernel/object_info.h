#pragma once
// The object pick: what lies under the cursor on a chart. The point objects
// and soundings near the cursor, the line objects passing near it and the
// area objects containing it (object_pick.h), nearest first, each turned
// into information entries (a header with the object class's name, one
// entry per attribute value), then rendered into at most 40 text lines of
// at most 127 characters for the glue's object information window.
//
// A `PickResult` is some 15 KB: it never lives on a task stack (the
// DataSearch task's is 40,000 bytes, and the glue's own frames sit on it);
// its owner keeps it on the heap or in the chart workspace.
//
// Context: the task that uses the chart kernel context, under the glue's
// engine-wide mutex.

#include <cstdint>

#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/object_attributes.h"
#include "charts/kernel/object_pick.h"

namespace charts {
struct ChartKernelContext;
}  // namespace charts

namespace charts::kernel {

inline constexpr ChartStatus kPickMissingArgument = 0x1001;
// The line list refused the pick, or no entry was collected.
inline constexpr ChartStatus kPickNothing = 0x10040001;
inline constexpr ChartStatus kPickEntriesFull = 0x10040002;

inline constexpr int32_t kMaxInfoEntries = 100;
inline constexpr int32_t kInfoValueBytes = 64;
inline constexpr int32_t kInfoLineCount = 40;
inline constexpr int32_t kInfoLineBytes = 128;
// The room of one line as the entry formatter writes it, and of a chart
// text read for an entry (1023 bytes and the terminating zero).
inline constexpr int32_t kInfoTextBytes = 1024;

// Chart text `index` of the open chart into a buffer of kInfoTextBytes,
// zero-terminated; a text that cannot be read (no open chart, no such text)
// is empty. Returns its length.
int32_t ReadEntryText(ChartKernelContext& context, int32_t index, char* buffer);

// Line list states.
inline constexpr uint32_t kInfoLinesBusy = 1;
inline constexpr uint32_t kInfoLinesBuilt = 2;

// Entry kinds (bits 0..3 of an entry's kind byte; bits 4..7 a unit).
enum InfoEntryKind : uint8_t {
  kEntryClassHeader = 0,
  kEntryValue = 1,
  kEntryNotAvailable = 2,
  kEntryUnknown = 3,
  kEntryClassAcronym = 4,
  kEntryCount = 5,
};

// Pick kinds.
inline constexpr uint32_t kPickKindPoints = 1;
inline constexpr uint32_t kPickKindSoundings = 2;
inline constexpr uint32_t kPickKindLines = 4;
inline constexpr uint32_t kPickKindAreas = 8;
inline constexpr uint32_t kPickKindAll = 15;

struct InfoEntry {
  // An object class code or an attribute code.
  uint16_t code;
  uint8_t kind;
  // An integer, a double, a text index or a prepared text of at most 63
  // characters (read with the accessors below).
  uint8_t value[kInfoValueBytes];
};

struct InfoEntries {
  // 1: attributes whose value is "Data not available" or "Unknown" are
  // listed too.
  uint32_t allAttributes;
  // 1: a class header shows the class's acronym and definition.
  uint8_t classDetail;
  int32_t count;
  int32_t longest;
  InfoEntry entries[kMaxInfoEntries];
};

// Writes the text of entry `index` into `line` (zero-terminated, at most
// size - 1 characters).
using InfoEntryFormatter = void (*)(ChartKernelContext& context, void* user, int32_t index,
                                    char* line, int32_t size);

struct InfoLines {
  // kInfoLinesBuilt after a build; kInfoLinesBusy makes the pick refuse.
  uint32_t state;
  int32_t longest;
  // The entries given to the renderer; after it, the lines written.
  int32_t count;
  InfoEntryFormatter formatter;
  void* user;
  char lines[kInfoLineCount][kInfoLineBytes];
};

struct PickResult {
  uint32_t leading;
  InfoLines lines;
  InfoEntries entries;
  // The object the last hit test returned.
  FeatureContext picked;
  PickState state;
  AttributeInfo work;
};

// Finds the objects at a chart position and renders their entries.
// kinds: kPickKind* bits (the glue passes kPickKindAll). Points and
// soundings within 9 pixels of the cursor in x and y, lines within 4,
// areas containing it, nearest first. 0x1001 without a result; 0x10040001
// when the line list is busy or no entry was collected; 0x10040002 when the
// entries became full (the lines are built from the entries collected);
// an error of the kernel as it is; else the result of BuildInfoLines.
ChartStatus PickChartObjects(ChartKernelContext& context, PickResult* result, int32_t x,
                             int32_t y, uint32_t kinds);

// Adds the entries of the result's picked object: its class header, then
// its attributes (all of them with the all-attributes flag). 0x10040002
// when the entries are full; else 0x80000000 (an attribute that cannot be
// read ends the object's walk, the entries so far kept).
ChartStatus CollectObjectEntries(ChartKernelContext& context, MapContext2* map,
                                 PickResult* result);

// The entries of one attribute value read with `status` (0x80000000,
// 0x10008119 "Data not available", 0x1000811A "Unknown"; anything else adds
// nothing). maxLevel numbers display records. 0x10040002 when the value's
// entries do not fit; else 0x80000000.
ChartStatus FormatAttributeLine(ChartKernelContext& context, InfoEntries* entries,
                                const AttributeInfo* info, ChartStatus status, int32_t maxLevel);

// The entry formatter over an InfoEntries (user).
void FormatInfoEntry(ChartKernelContext& context, void* user, int32_t index, char* line,
                     int32_t size);

// indent blanks, "[label]: " when a label is given, then the text, cut to
// the line's size; an empty line when indent + text length + 4 reaches the
// size.
void JoinInfoLine(char* line, int32_t size, int32_t indent, const char* label, const char* text);

// Renders `count` entries through the formatter into the lines, passing
// over the category headers no user asks about; the state becomes
// kInfoLinesBuilt and the count the lines written. 0x1001 without lines or
// formatter.
ChartStatus BuildInfoLines(ChartKernelContext& context, InfoLines* lines, int32_t longest,
                           int32_t count, InfoEntryFormatter formatter, void* user);

// A double in the display depth unit: {value, unit}. Depths in metres,
// feet or fathoms other than the display unit are converted; every other
// unit is kept.
struct DisplayValue {
  double value;
  uint8_t unit;
};
DisplayValue ToDisplayDepthUnit(double value, uint8_t unit, int32_t displayUnit);

// The value bytes of an entry.
int32_t EntryInteger(const InfoEntry& e);
double EntryDouble(const InfoEntry& e);

}  // namespace charts::kernel
