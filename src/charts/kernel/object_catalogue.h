#pragma once
// The object vocabulary of the chart kernel: the S-57 object classes and
// attributes with the chart vendor's additions, as constant tables
// (generated/object_catalogue_tables.cpp, written by tools/chart_catalogue.py
// from the S-57 catalogue files), the one table of built-in chart texts
// (error texts, attribute value names, class names and definitions, all
// English), the layer category names and the unit names, and the lookups
// over them.
//
// Object class codes come from chart files: every lookup takes any code and
// answers "none" (0, -1, nullptr, an empty text) for codes the tables do not
// hold; no lookup fails.
//
// Layer class codes: bits 0..1 the geometry kind (0 point, 1 line, 2 area,
// 3 other), bits 2..7 the category.

#include <cstdint>

namespace charts::kernel {

inline constexpr int kClassRecordCount = 256;
inline constexpr int kClassAttributeSlots = 64;
// Attribute records 0..201; record 0 is blank.
inline constexpr int kAttributeRecordCount = 202;
inline constexpr int kChartTextCount = 1594;
inline constexpr int kLayerClassCount = 256;
inline constexpr int kChartUnitCount = 13;

// Text table indices.
inline constexpr int32_t kTextNotAvailable = 1;
inline constexpr int32_t kTextUnknown = 2;
// Name and definition of class c (codes 0..159) at kClassTexts + 2c and the
// one after; of vendor class c (200..214) at kVendorClassTexts + 2(c - 200).
inline constexpr int32_t kClassTexts = 1244;
inline constexpr int32_t kVendorClassTexts = 1564;
// The vendor's pair that names every code without a class.
inline constexpr int32_t kUnknownClassCode = 214;

struct ClassRecord {
  // Six letters and a zero; "undef " for codes without a class.
  char acronym[7];
  uint8_t point;
  uint8_t line;
  uint8_t area;
  // Equal to the record's index except for C_ASSO, C_AGGR and SPRING.
  uint8_t code;
  // The layer class code of the layer that shows the class.
  uint8_t layerCategory;
  // Codes of the attributes objects of the class may carry, in the order
  // their values are stored, ended by 0.
  uint16_t attributes[kClassAttributeSlots];
};

struct AttributeRecord {
  // Six letters, padded with zeros.
  char acronym[8];
  // Equal to the record number.
  uint16_t code;
  // The value type letter (see object_attributes.h); 0 in record 0.
  char type;
  // 1 minutes, 2 a depth or length in the chart's depth unit, 5 degrees,
  // 7 nautical miles, 8 knots, 9 tonnes, 10 seconds, 11 metres of an
  // accuracy; 0 none.
  uint8_t unit;
  // Not interpreted.
  uint8_t format;
  // E and L: the text index of value 1's name (0: no value texts); the
  // numeric types: the divisor of the stored value (0: undivided).
  int16_t valueTexts;
  // E and L: the values that have an entry in the text table (1..count).
  uint8_t valueCount;
};

extern const ClassRecord ClassCatalogue[kClassRecordCount];
extern const AttributeRecord AttributeCatalogue[kAttributeRecordCount];
extern const char* const ChartTextTable[kChartTextCount];
// A category name at each geometry kind the category's classes have; empty
// elsewhere.
extern const char* const LayerClassNames[kLayerClassCount];
// Indexed by unit code; empty for units without a name.
extern const char* const ChartUnitNames[kChartUnitCount];

// The text table entry; "" past the table.
const char* GetChartBuiltinText(int32_t index);

constexpr int32_t ObjectGeometryKind(uint8_t layerClass) {
  return layerClass & 3;
}
constexpr int32_t ObjectCategory(uint8_t layerClass) {
  return layerClass & 0xFC;
}
constexpr int32_t ObjectCategoryIndex(uint8_t layerClass) {
  return (layerClass >> 2) & 0x3F;
}

// The class record of a code 0..255 (codes without a class give an "undef "
// record); nullptr outside.
const ClassRecord* GetClassRecord(int32_t classCode);
// Attribute code i of the class's list; 0 when i is outside 0..63 or the
// code has no record.
uint16_t GetClassAttribute(int32_t classCode, int32_t i);
// The position of the attribute in the class's list (0..63), -1 when the
// list does not hold it before its first 0.
int32_t FindClassAttribute(int32_t classCode, int32_t attributeCode);

// The name and definition of a class. Every code that is not a class (the
// codes 160..199 and 214..255, and codes outside 0..255) gets the vendor's
// "Unknown code" pair; code 0 is "Invalid feature".
const char* GetObjectClassName(int32_t classCode);
const char* GetObjectClassDefinition(int32_t classCode);

// The record number 0..201 of an attribute code, -1 when absent.
int32_t FindAttributeIndex(int32_t attributeCode);
// The attribute record, searching from record 1 up to the first record whose
// code is 0; nullptr when absent.
const AttributeRecord* FindAttributeRecord(int32_t attributeCode);
// The type letter; 0 when absent.
char GetAttributeType(int32_t attributeCode);
// 0 with the divisor, the unit and the format byte; -1 when absent (the
// outputs are left as they were). Any output may be null.
int32_t GetAttributeFormat(int32_t attributeCode, int32_t* divisor, uint8_t* unit,
                           uint8_t* format);
// The name of a value of an E or L attribute with value texts: 254 "Data not
// available", 255 "Unknown", 1..count the value's name; nullptr for value 0,
// for a value beyond the attribute's names, for a value whose entry is empty
// and for any other attribute (callers show "UNAVAILABLE").
const char* GetAttributeValueText(int32_t attributeCode, int32_t value);

}  // namespace charts::kernel
