/*
 * Reads attribute values out of an object's packed attribute block. A bit mask tells which slots
 * of the class's attribute list have a value, and the values follow each other in slot order
 * without codes of their own. Reaching one therefore means passing over those before it by type,
 * as GetListedObjectAttribute does; NextObjectAttribute instead keeps a cursor in the feature
 * context and decodes one value per call. Both end in DecodeAttributeValue, which takes the type
 * from the catalogue and leaves the reading to DecodeTypedValue. SkipValue and DecodeTypedValue
 * have to agree on the length of each type, or later values are read from the wrong place.
 */
#include "charts/kernel/object_attributes.h"

#include <algorithm>
#include <cstring>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/object_catalogue.h"

namespace charts::kernel {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

namespace {

// As the flag byte of a display level after the first, this repeats the previous level's record,
// and no further bytes follow it.
constexpr uint8_t kSameAsBefore = 0xFF;
// The unit code that gives way to the feature's own depthKind when that is set.
constexpr int32_t kDepthUnit = 2;

// Position 0 is the highest bit: a mask of 0xA0000000 marks positions 0 and 2. The range check
// precedes the shift, so the -1 of a failed search simply counts as absent.
bool IsPresent(const FeatureContext& feature, int32_t position) {
  if (position < 0 || position >= kPresencePositions) return false;
  return (feature.classValueA >> (31 - position)) & 1;
}

// Passes over the value of a type; false for an invalid type.
bool SkipValue(RecordContext& r, const FeatureContext& feature, char type) {
  switch (type) {
    case 'A':
    case 'S':
    case 'L': {
      const uint8_t n = ChartReadByte(r);
      // Counts of 254 and 255 are markers for a value that is unknown or not available, and no
      // bytes follow them.
      if (n < 254) AdvanceRecord(r, n);
      return true;
    }
    case 'B':
    case 'G':
    case 'H':
    case 'J':
    case 'N':
    case 'O':
    case 'T':
      AdvanceRecord(r, 2);
      return true;
    case 'E':
      AdvanceRecord(r, 1);
      return true;
    case 'I':
    case 'K':
    case 'M':
    case 'P':
      AdvanceRecord(r, 4);
      return true;
    case 'D':
      // The first level is always a full record. Each further level is either the single repeat
      // byte or a full record whose first byte has just been read, hence one byte less to skip.
      AdvanceRecord(r, kDisplayRecordBytes);
      for (int32_t level = 1; level < DisplayLevelCount(feature); ++level) {
        if (ChartReadByte(r) != kSameAsBefore) AdvanceRecord(r, kDisplayRecordBytes - 1);
      }
      return true;
    default:
      return false;
  }
}

// The sentinel result of a value, with the kind set.
ChartStatus Sentinel(AttributeInfo& info, uint8_t kind, uint32_t value, uint32_t notAvailable,
                     uint32_t unknown) {
  // Callers pass the raw value, not the divided one, because the markers are raw bit patterns. The
  // kind is set for a marker too, so the caller still learns what sort of value is lacking.
  info.kind = kind;
  if (value == notAvailable) return kChart2ValueNotAvailable;
  if (value == unknown) return kChart2ValueUnknown;
  return kChartOk;
}

ChartStatus ReadCountedBytes(RecordContext& r, AttributeInfo& info, uint8_t kind) {
  const uint8_t n = ChartReadByte(r);
  const ChartStatus status = Sentinel(info, kind, n, 255, 254);
  if (status != kChartOk) return status;
  // The marker check leaves n at 253 or less. Bytes of data beyond n keep their earlier content,
  // so readers must go by the count in integer.
  for (uint8_t i = 0; i < n; ++i) info.data[i] = ChartReadByte(r);
  info.integer = n;
  return kChartOk;
}

void ReadDisplayLevels(RecordContext& r, const FeatureContext& feature, AttributeInfo& info) {
  // Held to the number of records that fit into the data array.
  const int32_t levels =
      std::min(DisplayLevelCount(feature), kAttributeDataBytes / kDisplayRecordBytes);
  for (int32_t level = 0; level < levels; ++level) {
    uint8_t* record = info.data + level * kDisplayRecordBytes;
    const uint8_t flags = ChartReadByte(r);
    // Level 0 has no predecessor to copy, so its flag byte is taken literally even when it is
    // 0xFF.
    if (level > 0 && flags == kSameAsBefore) {
      std::memcpy(record, record - kDisplayRecordBytes, kDisplayRecordBytes);
      continue;
    }
    const uint16_t w = ChartReadWord(r);
    record[0] = flags;
    // The word is stored low byte first, 0x1234 as 0x34 and 0x12, which is the order
    // UnpackDisplayRecord puts together again.
    record[1] = static_cast<uint8_t>(w & 0xFF);
    record[2] = static_cast<uint8_t>(w >> 8);
    record[3] = ChartReadByte(r);
    record[4] = ChartReadByte(r);
  }
  info.kind = kAttributeDisplay;
  info.integer = levels;
}

// A divisor of 0 means the value is not scaled. 125 with divisor 10 gives 12.5.
double Divided(double value, int32_t divisor) {
  return divisor == 0 ? value : value / divisor;
}

}  // namespace

// Both ends count: levels 2 to 5 are four. A reversed range still gives one, as a display value
// has at least one record.
int32_t DisplayLevelCount(const FeatureContext& feature) {
  if (feature.maxLevel < feature.minLevel) return 1;
  return feature.maxLevel - feature.minLevel + 1;
}

ChartStatus DecodeAttributeValue(RecordContext* context, const FeatureContext* feature,
                                 int32_t attributeCode, AttributeInfo* info) {
  if (!context || !feature || !info) return kChart2MissingArgument;
  // Code and kind are set before the lookup, so after a failure the caller holds the code asked
  // for and an empty kind.
  info->code = static_cast<uint16_t>(attributeCode);
  info->kind = kAttributeNone;
  if (attributeCode == 0) return kChart2InvalidAttributeType;
  const AttributeRecord* record = FindAttributeRecord(attributeCode);
  if (!record) return kChart2AttributeNotInCatalogue;
  // The record's valueTexts field serves as the divisor of numeric types.
  return DecodeTypedValue(*context, *feature, record->type, record->valueTexts, record->unit,
                          *info);
}

// Clears the result, reads exactly one value and stores it before testing for markers. After a
// not-available or unknown status integer or number may therefore hold the marker, so the status
// has to be checked first. A new type needs a case here and in SkipValue.
ChartStatus DecodeTypedValue(RecordContext& r, const FeatureContext& feature, char type,
                             int32_t divisor, uint8_t unit, AttributeInfo& out) {
  out.kind = kAttributeNone;
  out.integer = 0;
  out.number = 0;
  out.unit = unit == kDepthUnit && feature.depthKind != 0 ? feature.depthKind : unit;
  switch (type) {
    case 'A':
    case 'S':
      return ReadCountedBytes(r, out, kAttributeBytes);
    case 'L':
      return ReadCountedBytes(r, out, kAttributeList);
    case 'B':
    case 'T': {
      const uint16_t v = ChartReadWord(r);
      out.integer = v;
      return Sentinel(out, kAttributeText, v, 1, 2);
    }
    case 'D':
      ReadDisplayLevels(r, feature, out);
      return kChartOk;
    case 'E': {
      const uint8_t v = ChartReadByte(r);
      out.integer = v;
      return Sentinel(out, kAttributeEnumerated, v, 255, 254);
    }
    case 'G': {
      const uint16_t v = ChartReadWord(r);
      out.integer = v;
      return Sentinel(out, kAttributeWord, v, 1, 2);
    }
    case 'H': {
      const uint16_t v = ChartReadWord(r);
      out.number = Divided(v, divisor);
      return Sentinel(out, kAttributeNumber, v, 0x7FFF, 0x7FFE);
    }
    case 'I': {
      const uint32_t v = ChartReadLong(r);
      const auto s = static_cast<int32_t>(v);
      // Integer division drops the fraction towards zero: -25 with divisor 10 gives -2.
      out.integer = divisor == 0 ? s : s / divisor;
      return Sentinel(out, kAttributeSigned, v, 0x7FFFFFFF, 0x7FFFFFFE);
    }
    case 'J': {
      const uint16_t v = ChartReadWord(r);
      out.number = Divided(v, divisor);
      return Sentinel(out, kAttributeNumber, v, 0xFFFF, 0xFFFE);
    }
    case 'K': {
      const uint32_t v = ChartReadLong(r);
      out.number = Divided(v, divisor);
      return Sentinel(out, kAttributeNumber, v, 0xFFFFFFFF, 0xFFFFFFFE);
    }
    case 'M': {
      const uint32_t v = ChartReadLong(r);
      // The cast restores the sign before dividing: 0xFFFFFF83 is -125 and gives -12.5 with
      // divisor 10. Case 'K' reads the same four bytes as unsigned.
      out.number = Divided(static_cast<int32_t>(v), divisor);
      return Sentinel(out, kAttributeNumber, v, 0x7FFFFFFF, 0x7FFFFFFE);
    }
    // This type has no markers; every word is an ordinary value.
    case 'N': {
      const uint16_t v = ChartReadWord(r);
      out.integer = divisor == 0 ? v : v / divisor;
      out.kind = kAttributeSigned;
      return kChartOk;
    }
    case 'O': {
      const uint16_t v = ChartReadWord(r);
      out.integer = divisor == 0 ? v : v / static_cast<uint32_t>(divisor);
      return Sentinel(out, kAttributeUnsigned, v, 0xFFFF, 0xFFFE);
    }
    case 'P': {
      const uint32_t v = ChartReadLong(r);
      // The division is unsigned; the cast to int32_t afterwards keeps the bit pattern, so an
      // undivided value from 0x80000000 up passes through as negative.
      out.integer = static_cast<int32_t>(divisor == 0 ? v : v / static_cast<uint32_t>(divisor));
      return Sentinel(out, kAttributeUnsigned, v, 0xFFFFFFFF, 0xFFFFFFFE);
    }
    default:
      return kChart2InvalidAttributeType;
  }
}

ChartStatus GetObjectAttribute(MapContext2* map, FeatureContext* feature, AttributeInfo* info,
                               int32_t attributeCode) {
  // Checked here as well as in the callee because objectClass is read before the call. That class
  // indexes the catalogue directly and must be a valid one.
  if (!feature) return kChart2MissingArgument;
  return GetListedObjectAttribute(map, feature, ClassCatalogue[feature->objectClass].attributes,
                                  info, attributeCode);
}

ChartStatus GetListedObjectAttribute(MapContext2* map, FeatureContext* feature,
                                     const uint16_t* list, AttributeInfo* info,
                                     int32_t attributeCode) {
  if (!map || !feature || !list || !info || attributeCode >= 256) return kChart2MissingArgument;
  const FeatureContext& f = *feature;
  if (f.attributeLength == 0) return kChart2NoAttributeBlock;
  int32_t position = -1;
  // The list ends at the first code 0 or after kClassAttributeSlots entries.
  for (int32_t p = 0; p < kClassAttributeSlots && list[p] != 0 && position < 0; ++p) {
    if (list[p] == attributeCode) position = p;
  }
  if (!IsPresent(f, position)) return kChart2AttributeNotPresent;
  // A record context of its own leaves the feature's cursor alone, so a lookup can be made in the
  // middle of a NextObjectAttribute walk.
  RecordContext r;
  InitRecordContext(r, map->record.file, f.attributeStart);
  SetRecordSource(r, kSourceObjects);
  // Absent slots take no bytes. With mask 0xB0000000 and the attribute in slot 3, the values of
  // slots 0 and 2 are skipped, slot 1 is passed without reading, and slot 3 is decoded.
  for (int32_t p = 0; p < kClassAttributeSlots; ++p) {
    if (!IsPresent(f, p)) continue;
    if (list[p] == attributeCode) return DecodeAttributeValue(&r, feature, attributeCode, info);
    if (!SkipValue(r, f, GetAttributeType(list[p]))) return kChart2InvalidAttributeType;
  }
  return kChart2AttributeNotFound;
}

// The first call must pass first = true to set the cursor and index; later calls go on from the
// state kept in the feature.
ChartStatus NextObjectAttribute(MapContext2* map, FeatureContext* feature, AttributeInfo* info,
                                bool first) {
  if (!map || !feature || !info) return kChart2MissingArgument;
  FeatureContext& f = *feature;
  if (first) {
    f.attributeCursor = f.attributeStart;
    f.attributeIndex = -1;
  }
  const int32_t p = NextPresentAttribute(f, f.attributeIndex + 1);
  if (p >= kNoPresentPosition) return kChart2NoMoreAttributes;
  const uint16_t code = GetClassAttribute(f.objectClass, p);
  if (code == 0) return kChart2NoAttributeAtPosition;
  RecordContext r;
  InitRecordContext(r, map->record.file, f.attributeCursor);
  SetRecordSource(r, kSourceObjects);
  const ChartStatus status = DecodeAttributeValue(&r, feature, code, info);
  // Cursor and index advance whatever the decoding status, so an unknown or not-available value
  // doesn't stop the walk. The returns above leave both alone, and a repeated call then gives the
  // same answer.
  f.attributeCursor = r.position;
  f.attributeIndex = p;
  return status;
}

int IsClassAttributePresent(const FeatureContext& feature, int32_t classCode,
                            int32_t attributeCode) {
  return IsPresent(feature, FindClassAttribute(classCode, attributeCode)) ? 1 : 0;
}

uint16_t PresentClassAttribute(const FeatureContext& feature, int32_t classCode,
                               int32_t position) {
  return IsPresent(feature, position) ? GetClassAttribute(classCode, position) : 0;
}

// The start position itself is tested, so callers pass the last one plus 1. With mask 0xA0000000 a
// start of 1 finds 2, and a start of 3 finds none.
int32_t NextPresentAttribute(const FeatureContext& feature, int32_t position) {
  for (int32_t p = position < 0 ? 0 : position; p < kPresencePositions; ++p) {
    if (IsPresent(feature, p)) return p;
  }
  return kNoPresentPosition;
}

ChartStatus UnpackDisplayRecord(const uint8_t* record, int32_t* direction, int32_t* alignment,
                                int32_t* multiLine, int32_t* dotted, int32_t* symbol,
                                int32_t* rotation, int32_t* offsetX, int32_t* offsetY) {
  if (!record || !direction || !alignment || !multiLine || !dotted || !symbol || !rotation ||
      !offsetX || !offsetY) {
    return kChart2MissingArgument;
  }
  // Flags 0xB2 give alignment 2, multiLine 1, direction 1 and dotted 1.
  const uint8_t flags = record[0];
  // The bytes 0x5A and 0x0C form 0x0C5A: the low nine bits are rotation 90, the five above them
  // symbol 6.
  const uint32_t w = record[1] | uint32_t{record[2]} << 8;
  *alignment = flags & 0x0F;
  *multiLine = (flags >> 4) & 1;
  *direction = (flags >> 5) & 3;
  *dotted = (flags >> 7) & 1;
  *symbol = (w >> 9) & 0x1F;
  *rotation = w & 0x1FF;
  *offsetX = record[3];
  *offsetY = record[4];
  return kChartOk;
}

}  // namespace charts::kernel
