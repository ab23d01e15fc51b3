/*
 * Looks up display texts for aviation codes in generated tables that hold one block of entries per
 * language. Each table function first brings its code into range, or returns an empty text, and
 * then calls Entry, which checks the language but not the code.
 */
#include "search/aviation_texts.h"

#include "kernel/date_time.h"

namespace search {

namespace {

#include "search/generated/aviation_texts.inc"

// The generated tables must have as many entries per language as the header's constants say,
// because these constants are both the range limit and the row width in Entry.
static_assert(kFrequencyKindTextsCount == kFrequencyKindCount);
static_assert(kAirportServiceTextsCount == kAirportServiceCount);
static_assert(kObstacleTypeTextsCount == kObstacleTypeCount);
static_assert(kObstacleLightingTextsCount == kObstacleLightingCount);
static_assert(kObstacleAccuracyTextsCount == kObstacleAccuracyCount);

constexpr int32_t kUnknownFrequencyKind = 0;
constexpr int32_t kOtherLighting = 7;
constexpr int32_t kUnknownAccuracy = 9;
constexpr uint8_t kAccuracyBits = 0x0F;

tString Entry(const char* const* table, int32_t entries, int32_t language, int32_t code) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  // Rows are languages: frequency kind 5 in language 2 is element 2 * 34 + 5 = 73.
  return tString::FromText(table[language * entries + code]);
}

}  // namespace

tString FrequencyKindText(int32_t kind, int32_t language) {
  if (kind < 0 || kind >= kFrequencyKindCount) kind = kUnknownFrequencyKind;
  return Entry(kFrequencyKindTexts, kFrequencyKindCount, language, kind);
}

tString AirportServiceText(int32_t bit, int32_t language) {
  if (bit < 0 || bit >= kAirportServiceCount) return tString();
  return Entry(kAirportServiceTexts, kAirportServiceCount, language, bit);
}

tString ObstacleTypeText(int32_t type, int32_t language) {
  if (type < 0 || type >= kObstacleTypeCount) type = 0;
  return Entry(kObstacleTypeTexts, kObstacleTypeCount, language, type);
}

tString ObstacleLightingText(uint8_t letter, int32_t language) {
  int32_t code = kOtherLighting;
  for (int32_t i = 0; i < kObstacleLightingCount; ++i) {
    if (static_cast<uint8_t>(kObstacleLightingLetters[i]) == letter) code = i;
  }
  return Entry(kObstacleLightingTexts, kObstacleLightingCount, language, code);
}

tString ObstacleAccuracyText(uint8_t code, int32_t language) {
  // Only the low four bits count: 0x23 gives entry 3, while 0x0C gives 12, which is past the table
  // and becomes 9.
  int32_t entry = code & kAccuracyBits;
  if (entry >= kObstacleAccuracyCount) entry = kUnknownAccuracy;
  return Entry(kObstacleAccuracyTexts, kObstacleAccuracyCount, language, entry);
}

tString AviationCategoryText() {
  return tString::FromText("Aviation");
}

tString AirportsCategoryText() {
  return tString::FromText("Airports");
}

}  // namespace search
