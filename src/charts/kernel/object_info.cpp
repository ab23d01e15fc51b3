/*
 * Finds the chart objects near a position and turns them into lines of text. PickChartObjects runs
 * the hit tests for points, lines and areas, and CollectObjectEntries walks each accepted object's
 * attributes, which FormatAttributeLine stores as small binary entries. BuildInfoLines then calls
 * FormatInfoEntry for one entry after another, drops some category headings and keeps the rest as
 * lines. All of this works in the caller's PickResult, whose picked object also carries the state
 * of the attribute walk. Entries hold raw values and text indices, so texts are read and depths
 * converted only when a line is formatted.
 */
#include "charts/kernel/object_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charts/chart_context.h"
#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_texts.h"
#include "charts/kernel/chart_values.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/object_catalogue.h"

namespace charts::kernel {

namespace {

// How far from the cursor pixel, in x or in y, a picked point or line may
// lie.
constexpr int64_t kPointPixelLimit = 9;
constexpr int64_t kLinePixelLimit = 4;

// The depth unit conversions, as the unit has always shown them (the
// factors are single-precision values).
constexpr double kMetresToFeet = 3.2808399200439453;
constexpr double kMetresToFathoms = 0.5468066334724426;
constexpr double kFathomsToMetres = 1.8287999629974365;
constexpr double kFathomsToFeet = 6.0;
constexpr double kFeetToMetres = 0.30480000376701355;
constexpr double kFeetToFathoms = 0.1666666716337204;

constexpr const char* kNotImplemented = "NOT IMPLEMENTED";
constexpr const char* kUnavailable = "UNAVAILABLE";
constexpr const char* kInvalidType = "INVALID ATTRIBUTE TYPE";
constexpr const char* kNumberFormat = "% 4.2f";
constexpr const char* kIntegerFormat = "% 1.0f";

// Lines of these categories are not shown, or shown once.
constexpr const char* kCoastlineCategory = "Coastline";
constexpr const char* kCoverageCategory = "Coverage";
constexpr const char* kLineCategory = "Line";
constexpr const char* kAnnotationCategory = "Annotation";

int32_t Length(const char* text) {
  return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

const char* AttributeAcronym(int32_t code) {
  const AttributeRecord* r = FindAttributeRecord(code);
  return r ? r->acronym : "";
}

const char* ClassAcronym(int32_t code) {
  const ClassRecord* r = GetClassRecord(code);
  return r ? r->acronym : "";
}

// The bound matters because a unit taken from an entry's upper four bits can be as high as 15,
// while the name table ends at 12.
const char* UnitName(uint8_t unit) {
  return unit < kChartUnitCount ? ChartUnitNames[unit] : "";
}

const char* ValueTextOrUnavailable(int32_t code, int32_t value) {
  const char* text = GetAttributeValueText(code, value);
  return text ? text : kUnavailable;
}

// Appends one entry, or returns false and changes nothing when the list is full. The value is kept
// as plain bytes, so the reader must know from the kind and the attribute's type whether to use
// EntryInteger, EntryDouble or the bytes as text. The length is that of the line to come and only
// feeds the running maximum.
bool AddEntry(InfoEntries& entries, uint16_t code, uint8_t kind, const void* value, size_t bytes,
              int32_t length) {
  if (entries.count < 0 || entries.count >= kMaxInfoEntries) return false;
  InfoEntry& e = entries.entries[entries.count++];
  // Clearing the reused slot first leaves zeros behind a value shorter than the value field.
  e = InfoEntry{};
  e.code = code;
  e.kind = kind;
  std::memcpy(e.value, value, std::min<size_t>(bytes, kInfoValueBytes));
  entries.longest = std::max(entries.longest, length);
  return true;
}

bool AddInteger(InfoEntries& entries, uint16_t code, uint8_t kind, int32_t value,
                int32_t length) {
  return AddEntry(entries, code, kind, &value, sizeof value, length);
}

// Clamping the count keeps the result within 0..kMaxInfoEntries even for a count out of range.
int32_t Room(const InfoEntries& entries) {
  return kMaxInfoEntries - std::clamp(entries.count, 0, kMaxInfoEntries);
}

// "[zlvlNN]: R:r,S:s,D:d,X:x,Y:y" of display record i.
void DisplayRecordText(const uint8_t* record, int32_t level, char* out) {
  int32_t direction = 0, alignment = 0, multiLine = 0, dotted = 0, symbol = 0, rotation = 0,
          offsetX = 0, offsetY = 0;
  UnpackDisplayRecord(record, &direction, &alignment, &multiLine, &dotted, &symbol, &rotation,
                      &offsetX, &offsetY);
  // A level is 0..15: two digits.
  char number[32];
  FormatChartNumber(number, "%02.0f", level);
  char text[kInfoLineBytes];
  // S shows 1 only for symbol value 1, so a symbol of 2 prints as 0; D shows 1 for any nonzero
  // dotted flag.
  std::snprintf(text, sizeof text, "[zlvl%s]: R:%d,S:%c,D:%c,X:%d,Y:%d", number, rotation,
                symbol == 1 ? '1' : '0', dotted ? '1' : '0', offsetX, offsetY);
  // The text has to fit an entry's value field, which is smaller than the line it was built in,
  // hence this tighter limit.
  ChartCopyText(out, text, kInfoValueBytes - 1);
}

// Kind 6 holds its 32 bits in a signed field: 0xFFFFFFF0 is stored as -16 and has to be widened
// through uint32_t to give 4294967280.
double IntegerValue(const AttributeInfo& info) {
  return info.kind == kAttributeUnsigned ? static_cast<double>(static_cast<uint32_t>(info.integer))
                                         : static_cast<double>(info.integer);
}

}  // namespace

// Reads a chart text into a buffer that must hold kInfoTextBytes and returns its length. Without
// an open chart, or when the read fails, the buffer is the empty text and the result 0.
int32_t ReadEntryText(ChartKernelContext& context, int32_t index, char* buffer) {
  buffer[0] = 0;
  TextContext* texts = nullptr;
  if (glue::GetOpenChart(&context, &texts) != kChartOk) return 0;
  int32_t length = kInfoTextBytes - 1;
  const ChartStatus s = GetChartText(index, texts, buffer, &length);
  // A text served from the built-in table has its own status and counts as success here.
  if (s != kChartOk && s != kChart2BuiltinText) {
    buffer[0] = 0;
    return 0;
  }
  // The length is clamped before it is used as an index, so the closing zero lands inside the
  // buffer whatever came back.
  length = std::clamp(length, 0, kInfoTextBytes - 1);
  buffer[length] = 0;
  // Counted again because a zero inside the text ends it earlier than the reported length.
  return Length(buffer);
}

int32_t EntryInteger(const InfoEntry& e) {
  int32_t v;
  // Copied rather than cast, as the bytes of an entry carry no promise of alignment for a wider
  // type.
  std::memcpy(&v, e.value, sizeof v);
  return v;
}

double EntryDouble(const InfoEntry& e) {
  double v;
  std::memcpy(&v, e.value, sizeof v);
  return v;
}

// Converts a depth only when both units are depth units and they differ; anything else, such as
// degrees, comes back as it was. The unit in the result names the value actually returned: 10
// metres shown in feet gives about 32.81 with the feet unit.
DisplayValue ToDisplayDepthUnit(double value, uint8_t unit, int32_t displayUnit) {
  const bool depthUnit = unit >= kDepthKindMetres && unit <= kDepthKindFathoms;
  const bool depthDisplay = displayUnit >= kDepthKindMetres && displayUnit <= kDepthKindFathoms;
  if (!depthUnit || !depthDisplay || unit == displayUnit) return {value, unit};
  double factor = 1;
  switch (unit) {
    case kDepthKindMetres:
      // Equal units have already returned, so a display unit other than feet can only be fathoms;
      // the other cases lean on the same fact.
      factor = displayUnit == kDepthKindFeet ? kMetresToFeet : kMetresToFathoms;
      break;
    case kDepthKindFathoms:
      factor = displayUnit == kDepthKindMetres ? kFathomsToMetres : kFathomsToFeet;
      break;
    default:
      factor = displayUnit == kDepthKindMetres ? kFeetToMetres : kFeetToFathoms;
      break;
  }
  return {value * factor, static_cast<uint8_t>(displayUnit)};
}

// Stores an attribute as one or more entries and measures the lines they will make; the text
// itself is written later by FormatInfoEntry. A full list gives kPickEntriesFull.
ChartStatus FormatAttributeLine(ChartKernelContext& context, InfoEntries* entries,
                                const AttributeInfo* info, ChartStatus status, int32_t maxLevel) {
  if (!entries || !info) return kPickMissingArgument;
  InfoEntries& e = *entries;
  const uint16_t code = info->code;
  const int32_t labelLength = Length(AttributeAcronym(code)) + 4;
  if (status == kChart2ValueNotAvailable || status == kChart2ValueUnknown) {
    const bool notAvailable = status == kChart2ValueNotAvailable;
    // The entry keeps the index of the built-in text, which FormatInfoEntry looks up again.
    const int32_t text = notAvailable ? kTextNotAvailable : kTextUnknown;
    const uint8_t kind = notAvailable ? kEntryNotAvailable : kEntryUnknown;
    return AddInteger(e, code, kind, text, labelLength + Length(GetChartBuiltinText(text)))
               ? kChartOk
               : kPickEntriesFull;
  }
  // Any other status means there is no value to show; it adds nothing and is not reported as a
  // failure.
  if (status != kChartOk) return kChartOk;
  char text[kInfoTextBytes];
  switch (info->kind) {
    case kAttributeEnumerated:
      return AddInteger(e, code, kEntryValue, info->integer,
                        labelLength + Length(ValueTextOrUnavailable(code, info->integer)))
                 ? kChartOk
                 : kPickEntriesFull;
    case kAttributeList: {
      const int32_t n = std::clamp(info->integer, 0, kAttributeDataBytes);
      // Checked for the whole list up front, so a list is never stored in part and the results of
      // AddInteger below need no test.
      if (e.count + n >= kMaxInfoEntries) return kPickEntriesFull;
      for (int32_t i = 0; i < n; ++i) {
        AddInteger(e, code, kEntryValue, info->data[i],
                   labelLength + Length(ValueTextOrUnavailable(code, info->data[i])));
      }
      return kChartOk;
    }
    case kAttributeNumber: {
      const int32_t digits = FormatChartNumber(text, kNumberFormat, info->number);
      // The unit shares the byte with the entry kind: unit 11 becomes 0xB0 with kEntryValue in the
      // low four bits. FormatInfoEntry splits them again, so entry kinds must stay below 16.
      const uint8_t kind = static_cast<uint8_t>(kEntryValue | (info->unit & 0x0F) << 4);
      // The 5 stands for the leading blank, the two brackets, the colon and the blank after it;
      // the final 1 is the blank before the unit name.
      const int32_t length = digits + Length(AttributeAcronym(code)) + 5 + Length(UnitName(info->unit)) + 1;
      return AddEntry(e, code, kind, &info->number, sizeof info->number, length) ? kChartOk
                                                                                 : kPickEntriesFull;
    }
    case kAttributeSigned:
    case kAttributeUnsigned: {
      const int32_t digits = FormatChartNumber(text, kIntegerFormat, IntegerValue(*info));
      return AddInteger(e, code, kEntryValue, info->integer, labelLength + digits)
                 ? kChartOk
                 : kPickEntriesFull;
    }
    case kAttributeText: {
      // Testing for room first avoids reading a text that could not be stored.
      if (Room(e) == 0) return kPickEntriesFull;
      // The text is read only for its length; the entry keeps the index, and FormatInfoEntry reads
      // the text again.
      const int32_t length = ReadEntryText(context, info->integer, text);
      AddInteger(e, code, kEntryValue, info->integer, labelLength + length);
      return kChartOk;
    }
    case kAttributeDisplay: {
      const int32_t n =
          std::clamp(info->integer, 0, kAttributeDataBytes / kDisplayRecordBytes);
      if (n > Room(e)) return kPickEntriesFull;
      for (int32_t i = 0; i < n; ++i) {
        char prepared[kInfoValueBytes];
        // Records run downwards from the object's top level: with maxLevel 12 and three records
        // the lines are labelled 12, 11 and 10.
        DisplayRecordText(info->data + i * kDisplayRecordBytes, maxLevel - i, prepared);
        AddEntry(e, code, kEntryValue, prepared, sizeof prepared, labelLength + Length(prepared));
      }
      return kChartOk;
    }
    // Words, byte strings and values without a kind add no entry.
    default:
      return kChartOk;
  }
}

// Adds a heading entry for the picked object's class, then one or more entries for each attribute
// that can be shown. Entries already stored stay in place when the list fills up on the way.
ChartStatus CollectObjectEntries(ChartKernelContext& context, MapContext2* map,
                                 PickResult* result) {
  if (!map || !result) return kPickMissingArgument;
  InfoEntries& e = result->entries;
  FeatureContext& f = result->picked;
  const int32_t headerLength =
      e.classDetail == 1
          ? Length(ClassAcronym(f.objectClass)) + 4 + Length(GetObjectClassDefinition(f.objectClass))
          : Length(GetObjectClassName(f.objectClass));
  // In a heading the code field holds the object class, not an attribute code, and the value is
  // unused.
  if (!AddInteger(e, f.objectClass, kEntryClassHeader, 0, headerLength)) return kPickEntriesFull;
  // A continue still runs first = false, so skipping an attribute goes on with the walk instead of
  // starting it again.
  for (bool first = true;; first = false) {
    // The work record is overwritten on each turn, so it must be turned into entries before the
    // next call.
    const ChartStatus s = NextObjectAttribute(map, &f, &result->work, first);
    if (s == kChart2NoMoreAttributes) return kChartOk;
    // A value that cannot be read leaves the rest of the block unreadable.
    if (IsChartError(s)) return kChartOk;
    const bool missing = s == kChart2ValueNotAvailable || s == kChart2ValueUnknown;
    // The decoder has already moved past a missing value, so skipping it keeps the walk in step
    // with the attribute block.
    if (missing && e.allAttributes != 1) continue;
    if (FormatAttributeLine(context, &e, &result->work, s, f.maxLevel) == kPickEntriesFull)
      return kPickEntriesFull;
  }
}

// Writes the indent, an optional "[label]: " and the text, always closed with a zero.
void JoinInfoLine(char* line, int32_t size, int32_t indent, const char* label, const char* text) {
  if (!line || size <= 0) return;
  line[0] = 0;
  if (!text) text = "";
  indent = std::max(indent, 0);
  const size_t length = std::strlen(text);
  // A text too long for the line leaves it empty instead of cut off. With size 80 and indent 1, 74
  // characters are accepted and 75 are not. The label is not part of this sum, so a long one can
  // still make the copy below stop early.
  if (static_cast<size_t>(indent) + length + 4 >= static_cast<size_t>(size)) return;
  int32_t n = 0;
  // Stops one byte short of the size, which keeps room for the closing zero.
  auto put = [&](const char* s) {
    while (*s != 0 && n < size - 1) line[n++] = *s++;
  };
  while (n < indent && n < size - 1) line[n++] = ' ';
  if (label) {
    put("[");
    put(label);
    put("]: ");
  }
  put(text);
  line[n] = 0;
}

// Formats entry number index of the InfoEntries passed as user. A bad index or an unknown entry
// kind leaves the line empty. Headings start in the first column and attribute lines with a blank,
// a difference BuildInfoLines relies on to tell them apart.
void FormatInfoEntry(ChartKernelContext& context, void* user, int32_t index, char* line,
                     int32_t size) {
  if (!line || size <= 0) return;
  line[0] = 0;
  const auto* entries = static_cast<const InfoEntries*>(user);
  if (!entries || index < 0 || index >= std::min(entries->count, kMaxInfoEntries)) return;
  const InfoEntry& e = entries->entries[index];
  const uint8_t unit = e.kind >> 4;
  char text[kInfoTextBytes];
  switch (e.kind & 0x0F) {
    case kEntryClassHeader:
      // classDetail is read again here, so it must not change after collection or the measured
      // longest length no longer fits the headings.
      if (entries->classDetail == 1) {
        JoinInfoLine(line, size, 0, ClassAcronym(e.code), GetObjectClassDefinition(e.code));
      } else {
        JoinInfoLine(line, size, 0, nullptr, GetObjectClassName(e.code));
      }
      return;
    case kEntryClassAcronym:
      JoinInfoLine(line, size, 1, ClassAcronym(e.code), GetObjectClassName(e.code));
      return;
    case kEntryCount:
      FormatChartNumber(text, kIntegerFormat, EntryInteger(e));
      break;
    case kEntryNotAvailable:
    case kEntryUnknown:
      ChartCopyText(text, GetChartBuiltinText(EntryInteger(e)), kInfoTextBytes - 1);
      break;
    case kEntryValue:
      // An entry does not record how its value was decoded, so the catalogue's type letter decides
      // how to read the bytes.
      switch (GetAttributeType(e.code)) {
        case 'A':
        case 'G':
        case 'S':
          ChartCopyText(text, kNotImplemented, kInfoTextBytes - 1);
          break;
        case 'B':
        case 'T':
          ReadEntryText(context, EntryInteger(e), text);
          break;
        case 'D':
          // Display records were turned into text when the entry was stored.
          ChartCopyText(text, reinterpret_cast<const char*>(e.value), kInfoValueBytes - 1);
          break;
        case 'E':
        case 'L':
          ChartCopyText(text, ValueTextOrUnavailable(e.code, EntryInteger(e)), kInfoTextBytes - 1);
          break;
        case 'H':
        case 'J':
        case 'K':
        case 'M': {
          // Converting here leaves the stored value and unit untouched, so the same entry can be
          // formatted for another depth unit.
          const DisplayValue v = ToDisplayDepthUnit(EntryDouble(e), unit, context.depthUnit);
          FormatChartNumber(text, kNumberFormat, v.value);
          const int32_t n = Length(text);
          // A unit without a name adds just the blank.
          std::snprintf(text + n, sizeof text - n, " %s", UnitName(v.unit));
          break;
        }
        case 'I':
          FormatChartNumber(text, kIntegerFormat, EntryInteger(e));
          break;
        case 'N':
        case 'O':
        case 'P':
          // The cast undoes the signed storage, so large P values do not come out negative.
          FormatChartNumber(text, kIntegerFormat, static_cast<uint32_t>(EntryInteger(e)));
          break;
        default:
          ChartCopyText(text, kInvalidType, kInfoTextBytes - 1);
          break;
      }
      break;
    default:
      return;
  }
  JoinInfoLine(line, size, 1, AttributeAcronym(e.code), text);
}

// Formats up to count entries and keeps the resulting lines, stopping at kInfoLineCount. Dropped
// entries use up no line. The category tests compare the whole line without regard to case, so a
// heading with an acronym label in front never matches them.
ChartStatus BuildInfoLines(ChartKernelContext& context, InfoLines* lines, int32_t longest,
                           int32_t count, InfoEntryFormatter formatter, void* user) {
  if (!lines || !formatter) return kPickMissingArgument;
  InfoLines& l = *lines;
  l.longest = longest;
  l.count = count;
  l.formatter = formatter;
  // Only the pointer is kept, so the entries must stay where they are for as long as the formatter
  // may be called with it.
  l.user = user;
  int32_t written = 0;
  bool coastlineShown = false, inAnnotation = false;
  char text[kInfoTextBytes];
  for (int32_t i = 0; i < count && written < kInfoLineCount; ++i) {
    text[0] = 0;
    formatter(context, user, i, text, kInfoTextBytes);
    // The line is cut to its final size before the comparisons, so they see just what would be
    // stored.
    text[kInfoLineBytes - 1] = 0;
    if (inAnnotation) {
      // Drops the indented lines under an annotation heading. The first line that is not indented
      // ends the skipping and still passes through the tests below, so a second annotation heading
      // is dropped as well.
      if (text[0] == ' ') continue;
      inAnnotation = false;
    }
    if (CompareTextNoCase(text, kCoastlineCategory) == 0) {
      if (!coastlineShown) {
        coastlineShown = true;
      } else {
        // Together with the loop's own increment this drops a repeated coastline heading and the
        // entry right after it.
        ++i;
        continue;
      }
    } else if (CompareTextNoCase(text, kCoverageCategory) == 0) {
      ++i;
      continue;
    } else if (CompareTextNoCase(text, kLineCategory) == 0) {
      // Only the heading goes; the lines that follow it are kept.
      continue;
    } else if (CompareTextNoCase(text, kAnnotationCategory) == 0) {
      inAnnotation = true;
      continue;
    }
    ChartCopyText(l.lines[written++], text, kInfoLineBytes - 1);
  }
  // Until here the count was the number of entries; from now on it is the number of lines stored.
  l.count = written;
  l.state = kInfoLinesBuilt;
  return kChartOk;
}

// Replaces the entries of the result with those of the objects found at the chart position x, y,
// then rebuilds the lines. The kinds are tried in the order points and soundings, lines, areas,
// and an error or a full list ends the search. When nothing is found the lines are not rebuilt.
ChartStatus PickChartObjects(ChartKernelContext& context, PickResult* result, int32_t x,
                             int32_t y, uint32_t kinds) {
  if (!result) return kPickMissingArgument;
  InfoEntries& entries = result->entries;
  entries.count = 0;
  entries.longest = 0;
  if (result->lines.state == kInfoLinesBusy) return kPickNothing;
  MapContext2* map = nullptr;
  ChartStatus s = glue::GetMapContext2(&context, &map);
  if (IsChartError(s)) return s;
  const ChartPoint position{x, y};
  ChartPoint cell{}, cursor{};
  s = MapChartToCell2(map, &position, &cell);
  if (IsChartError(s)) return s;
  // The position goes through the cell to a pixel so that it can be compared with the pixel
  // coordinates of the picked objects.
  s = MapCellToPixel2(map, &cell, &cursor);
  if (IsChartError(s)) return s;

  PickState& state = result->state;
  state.filterClass = 0;
  state.uniqueId = 0;
  state.x = x;
  state.y = y;
  FeatureContext& picked = result->picked;
  // Collects each object a hit test hands out until it stops, or until one
  // lies beyond the limit (a negative limit: none).
  auto collect = [&](auto hitTest, int64_t limit) -> ChartStatus {
    // Restart is 1 only for the first call of a kind, which begins a new search; later calls
    // continue it through the shared pick state.
    for (int32_t restart = 1;; restart = 0) {
      const ChartStatus found = hitTest(restart);
      if (IsChartError(found)) return found;
      // A status that is neither success nor an error ends this kind normally, so the next kind is
      // still tried.
      if (found != kChartOk) return kChartOk;
      // Each axis is tested by itself, so the limit describes a square: with limit 9 and the
      // cursor at x 100, an object at 109 is taken and one at 110 ends the search. The subtraction
      // is done in 64 bits so that distant coordinates cannot overflow.
      if (limit >= 0 && (std::llabs(int64_t{picked.pixelX} - cursor.x) > limit ||
                         std::llabs(int64_t{picked.pixelY} - cursor.y) > limit)) {
        return kChartOk;
      }
      const ChartStatus added = CollectObjectEntries(context, map, result);
      if (added != kChartOk) return added;
    }
  };
  s = kChartOk;
  if (kinds & (kPickKindPoints | kPickKindSoundings)) {
    const bool both = (kinds & kPickKindPoints) && (kinds & kPickKindSoundings);
    // Points and soundings share one hit test, so asking for both takes a combined kind instead of
    // two searches.
    state.pointKind = both ? kPickPointsAndSoundings
                           : (kinds & kPickKindPoints) ? kPickPointObjects : kPickSoundings;
    s = collect([&](int32_t r) { return PickPointObjects(map, 0, &picked, &state, r, 1, 0); },
                kPointPixelLimit);
  }
  if (s == kChartOk && (kinds & kPickKindLines)) {
    s = collect([&](int32_t r) { return PickLineObjects(map, 0, &picked, &state, r, 1, 0, 0); },
                kLinePixelLimit);
  }
  if (s == kChartOk && (kinds & kPickKindAreas)) {
    s = collect([&](int32_t r) { return PickAreaObjects(map, 0, &picked, &state, r, 1, 0, 0); },
                -1);
  }
  if (IsChartError(s)) return s;
  if (entries.count == 0) return kPickNothing;
  // Full entries are still shown: the lines of the last pick would
  // otherwise stand for this one.
  const ChartStatus built =
      BuildInfoLines(context, &result->lines, entries.longest, entries.count, FormatInfoEntry,
                     &entries);
  // The full list is reported in preference to the result of building the lines, so the caller can
  // tell that objects may be missing.
  return s == kPickEntriesFull ? kPickEntriesFull : built;
}

}  // namespace charts::kernel
