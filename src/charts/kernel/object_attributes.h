#pragma once
// Attribute values of a decoded chart object. An object's class lists the
// attributes its objects may carry (object_catalogue.h); the attribute at
// list position p (0..31) is present when bit 31 - p of the object's
// classValueA is set (no class lists more than 28, so positions 32..63 are
// never present). The object's attribute block holds the values of the
// present attributes in list order, without codes, each encoded by its
// attribute's type letter:
//
//   A, S  byte n, n bytes (n 255 not available, 254 "Unknown")    kind 7
//   B, T  u16 chart text index (1 / 2)                            kind 8
//   D     a 5-byte display record for the object's first level;
//         for each further level 0xFF (as the level before) or a
//         5-byte record                                           kind 9
//   E     byte (255 / 254)                                        kind 1
//   G     u16 (1 / 2)                                             kind 3
//   H     u16 (0x7FFF / 0x7FFE), / divisor as a double            kind 4
//   I     u32 (0x7FFFFFFF / 0x7FFFFFFE), signed / divisor         kind 5
//   J     u16 (0xFFFF / 0xFFFE), / divisor as a double            kind 4
//   K     u32 (0xFFFFFFFF / 0xFFFFFFFE), / divisor as a double    kind 4
//   L     byte n, n enumerated values (255 / 254)                 kind 2
//   M     s32 (0x7FFFFFFF / 0x7FFFFFFE), / divisor as a double    kind 4
//   N     u16, integer / divisor, no sentinels                    kind 5
//   O     u16 (0xFFFF / 0xFFFE), unsigned / divisor               kind 6
//   P     u32 (0xFFFFFFFF / 0xFFFFFFFE), unsigned / divisor       kind 6
//   other letters: no value (an invalid type)                     kind 0
//
// A divisor of 0 leaves the value undivided. Display record: flags byte
// (bits 0..3 alignment, bit 4 multi-line, bits 5..6 drawing direction, bit 7
// dotted), u16 w (bits 0..8 rotation angle, bits 9..13 symbol), byte offset
// x, byte offset y.
//
// Also the kernel's small text tools: its number formatter, copy, append and
// comparison of zero-terminated texts, and safety contour steps between
// depth units.
//
// Context: the task that walks the object, under the glue's engine-wide
// mutex.

#include <cstdint>

#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"
#include "charts/kernel/record_stream.h"

namespace charts::kernel {

inline constexpr ChartStatus kChart2NoAttributeBlock = 0x10008116;
inline constexpr ChartStatus kChart2AttributeNotPresent = 0x10008117;
inline constexpr ChartStatus kChart2NoMoreAttributes = 0x10008118;
inline constexpr ChartStatus kChart2ValueNotAvailable = 0x10008119;
inline constexpr ChartStatus kChart2ValueUnknown = 0x1000811A;
inline constexpr ChartStatus kChart2InvalidAttributeType = 0x811D;
inline constexpr ChartStatus kChart2AttributeNotInCatalogue = 0x811E;
inline constexpr ChartStatus kChart2AttributeNotFound = 0x811F;
inline constexpr ChartStatus kChart2NoAttributeAtPosition = 0x8120;

// What a decoded value is.
enum AttributeKind : uint8_t {
  kAttributeNone = 0,
  kAttributeEnumerated = 1,
  kAttributeList = 2,
  kAttributeWord = 3,
  kAttributeNumber = 4,
  kAttributeSigned = 5,
  kAttributeUnsigned = 6,
  kAttributeBytes = 7,
  kAttributeText = 8,
  kAttributeDisplay = 9,
};

inline constexpr int kAttributeDataBytes = 260;
inline constexpr int kDisplayRecordBytes = 5;
// The positions a presence word can mark.
inline constexpr int kPresencePositions = 32;
// NextPresentAttribute's answer when no position remains.
inline constexpr int32_t kNoPresentPosition = 64;

// One decoded attribute.
struct AttributeInfo {
  uint16_t code;
  uint8_t kind;
  // Kinds 1, 3, 5, 6, 8: the value (kind 6 as its 32 bits); 2 and 7: the
  // byte count; 9: the level count.
  int32_t integer;
  // Kind 4.
  double number;
  // Kinds 2 and 7: the bytes; 9: one 5-byte display record per level, as
  // stored.
  uint8_t data[kAttributeDataBytes];
  // The attribute's unit; a depth's (unit 2) is the object's depth kind
  // when the object has one.
  uint8_t unit;
};

// Decodes one attribute of the object. 0x8103 for a missing argument or a
// code of 256 or more; 0x10008116 when the object has no attribute block;
// 0x10008117 when the class does not list the attribute or it is not
// present; 0x811D when a value of an invalid type lies before it; 0x811F when
// it is not found among the 64 list positions; else as DecodeAttributeValue.
ChartStatus GetObjectAttribute(MapContext2* map, FeatureContext* feature, AttributeInfo* info,
                               int32_t attributeCode);

// The walk of GetObjectAttribute over a given list of 64 attribute codes
// instead of the class's.
ChartStatus GetListedObjectAttribute(MapContext2* map, FeatureContext* feature,
                                     const uint16_t* list, AttributeInfo* info,
                                     int32_t attributeCode);

// Decodes the object's next present attribute; first = true starts at the
// block's beginning (the walk's state lives in the FeatureContext).
// 0x10008118 when no present attribute remains; 0x8120 when the class list
// has no code at the next present position; else as DecodeAttributeValue.
ChartStatus NextObjectAttribute(MapContext2* map, FeatureContext* feature, AttributeInfo* info,
                                bool first);

// Decodes the value at the context's position, which moves past it.
// 0x80000000; 0x10008119 the value is not available; 0x1000811A it is marked
// "Unknown"; 0x811D code 0 or an invalid type; 0x811E an attribute the
// catalogue lacks; 0x8103 a missing argument.
ChartStatus DecodeAttributeValue(RecordContext* context, const FeatureContext* feature,
                                 int32_t attributeCode, AttributeInfo* info);

// The decoding of DecodeAttributeValue by a type letter, a divisor and a
// unit instead of an attribute's record; the code is left as it was.
ChartStatus DecodeTypedValue(RecordContext& context, const FeatureContext& feature, char type,
                             int32_t divisor, uint8_t unit, AttributeInfo& info);

// 1 when the class lists the attribute and the object has it, else 0.
int IsClassAttributePresent(const FeatureContext& feature, int32_t classCode,
                            int32_t attributeCode);
// The attribute code at a list position when present, else 0.
uint16_t PresentClassAttribute(const FeatureContext& feature, int32_t classCode,
                               int32_t position);
// The first present position at or after `position`; 64 when none.
int32_t NextPresentAttribute(const FeatureContext& feature, int32_t position);

// The levels of a display attribute: the object's scale range, one level
// when its top lies below its bottom.
int32_t DisplayLevelCount(const FeatureContext& feature);

// Unpacks a 5-byte display record. 0x8103 when any argument is missing.
ChartStatus UnpackDisplayRecord(const uint8_t* record, int32_t* direction, int32_t* alignment,
                                int32_t* multiLine, int32_t* dotted, int32_t* symbol,
                                int32_t* rotation, int32_t* offsetX, int32_t* offsetY);

// Formats a number by a format of literal text, then "%", a pad character,
// a width, ".", a precision 0..9 and "f" ("% 4.2f", "%02.0f"); halves round
// away from zero. Returns the characters written (the literal text
// included); the result is zero-terminated. A format without "%" copies its
// text and returns 0; one without "." after the width, with a precision
// above 9, or a value that is not finite or whose scaled magnitude exceeds
// 2^62 writes only the literal text and returns 0.
int32_t FormatChartNumber(char* buffer, const char* format, double value);

// Zero-terminated byte strings; both return the destination.
char* CopyText(char* destination, const char* source);
char* AppendText(char* destination, const char* source);
// Byte by byte until a difference or the end of a: the difference of the
// first differing bytes as signed characters, 0 when equal. The second
// folds A..Z to a..z on both sides first.
int32_t CompareText(const char* a, const char* b);
int32_t CompareTextNoCase(const char* a, const char* b);

// Safety contour steps: scale 1 = 2, 5, 10, 20 (metres); scale 2 = 6, 18,
// 30, 60 (feet); scale 3 = 1, 2, 5, 10 (fathoms). A value found in the
// from-scale becomes the to-scale's step at the same position; a value not
// found, or a scale outside 1..3, leaves it unchanged. 0x80000000; 0x8103
// without a value.
ChartStatus ConvertContourStep(double* value, int32_t toScale, int32_t fromScale);
// The contour scale of a kernel depth unit (2 metres, 3 feet, 4 fathoms).
constexpr int32_t ContourScaleOfDepthUnit(int32_t unit) {
  return unit - 1;
}

}  // namespace charts::kernel
