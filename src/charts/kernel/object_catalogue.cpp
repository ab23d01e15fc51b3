#include "charts/kernel/object_catalogue.h"

namespace charts::kernel {

namespace {

constexpr int32_t kStandardClassEnd = 160;
constexpr int32_t kVendorClassFirst = 200;

// The text pair of a class code: codes without a class read the vendor's
// "Unknown code" pair instead of another class's text or a text past the
// table.
int32_t ClassTextIndex(int32_t classCode) {
  // Class 159 gives 1244 + 318 = 1562 with its definition at 1563, right before the vendor texts
  // at 1564.
  if (classCode >= 0 && classCode < kStandardClassEnd) return kClassTexts + 2 * classCode;
  if (classCode >= kVendorClassFirst && classCode < kUnknownClassCode) {
    return kVendorClassTexts + 2 * (classCode - kVendorClassFirst);
  }
  // 1564 + 2 * 14 = 1592, with the definition at 1593, the last of the 1594 entries; the + 1 in
  // GetObjectClassDefinition therefore stays inside the table.
  return kVendorClassTexts + 2 * (kUnknownClassCode - kVendorClassFirst);
}

}  // namespace

const char* GetChartBuiltinText(int32_t index) {
  if (index < 0 || index >= kChartTextCount) return "";
  return ChartTextTable[index];
}

const ClassRecord* GetClassRecord(int32_t classCode) {
  if (classCode < 0 || classCode >= kClassRecordCount) return nullptr;
  return &ClassCatalogue[classCode];
}

uint16_t GetClassAttribute(int32_t classCode, int32_t i) {
  const ClassRecord* record = GetClassRecord(classCode);
  if (!record || i < 0 || i >= kClassAttributeSlots) return 0;
  return record->attributes[i];
}

int32_t FindClassAttribute(int32_t classCode, int32_t attributeCode) {
  const ClassRecord* record = GetClassRecord(classCode);
  if (!record) return -1;
  // The first 0 ends the list, so attribute code 0 is never found; the slot bound covers a list
  // that fills all 64 places.
  for (int32_t i = 0; i < kClassAttributeSlots && record->attributes[i] != 0; ++i) {
    if (record->attributes[i] == attributeCode) return i;
  }
  return -1;
}

const char* GetObjectClassName(int32_t classCode) {
  return ChartTextTable[ClassTextIndex(classCode)];
}

const char* GetObjectClassDefinition(int32_t classCode) {
  return ChartTextTable[ClassTextIndex(classCode) + 1];
}

int32_t FindAttributeIndex(int32_t attributeCode) {
  for (int32_t i = 1; i < kAttributeRecordCount && AttributeCatalogue[i].code != 0; ++i) {
    if (AttributeCatalogue[i].code == attributeCode) return i;
  }
  return -1;
}

const AttributeRecord* FindAttributeRecord(int32_t attributeCode) {
  const int32_t i = FindAttributeIndex(attributeCode);
  return i < 0 ? nullptr : &AttributeCatalogue[i];
}

char GetAttributeType(int32_t attributeCode) {
  const AttributeRecord* record = FindAttributeRecord(attributeCode);
  return record ? record->type : 0;
}

int32_t GetAttributeFormat(int32_t attributeCode, int32_t* divisor, uint8_t* unit,
                           uint8_t* format) {
  const AttributeRecord* record = FindAttributeRecord(attributeCode);
  if (!record) return -1;
  // For types E and L this field is a text index, so the divisor has a meaning only for the
  // numeric types.
  if (divisor) *divisor = record->valueTexts;
  if (unit) *unit = record->unit;
  if (format) *format = record->format;
  return 0;
}

const char* GetAttributeValueText(int32_t attributeCode, int32_t value) {
  const AttributeRecord* record = FindAttributeRecord(attributeCode);
  if (!record || (record->type != 'E' && record->type != 'L') || record->valueTexts == 0) {
    return nullptr;
  }
  // The catalogue's own pairing of the two top values; the attribute decoder
  // reports them as sentinels first, so the information lines never ask.
  if (value == 254) return ChartTextTable[kTextNotAvailable];
  if (value == 255) return ChartTextTable[kTextUnknown];
  if (value < 1 || value > record->valueCount) return nullptr;
  // Names start at value 1: with valueTexts 100, value 3 reads entry 102.
  const char* text = GetChartBuiltinText(record->valueTexts + value - 1);
  return text[0] != 0 ? text : nullptr;
}

}  // namespace charts::kernel
