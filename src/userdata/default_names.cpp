/*
 * Gives default names in the UI language and picks free numbers for them. The word comes from a
 * table indexed by language, so each table has to keep the same language order. For a numbered
 * name, the existing names go through MarkNumberedName first, one call each into a shared bit set;
 * NumberedName then takes the lowest clear bit.
 */
#include "userdata/default_names.h"

#include "kernel/date_time.h"
#include "kernel/settings_store.h"

namespace userdata {

namespace {

// 8-bit text with bank escapes: Latin-1 in bank 0, the Russian words in
// bank 1 (Windows-1251 letter codes).
// clang-format off
constexpr const char* kHomeNames[kLanguageCount] = {
    "Home", "Base", "Home", "Home", "Casa", "Home", "Home",
    "|1|\xC4\xEE\xEC",  // Дом
    "Home", "Home", "Koti",
};
constexpr const char* kRouteWords[kLanguageCount] = {
    "Route", "Route", "Route", "Ruta", "Rotta", "Rute", "Rutt",
    "|1|\xCC\xE0\xF0\xF8\xF0\xF3\xF2",  // Маршрут
    "Trasa", "Route", "Reitti",
};
constexpr const char* kTrailWords[kLanguageCount] = {
    "Trail", "Trac\xE9", "Strecke", "Camino", "Traccia", "Spor", "Sp\xE5r",
    "|1|\xD2\xF0\xE5\xEA",  // Трек
    "Stezka", "Spoor", "J\xE4lki",
};
// clang-format on

tString FromTable(const char* const (&table)[kLanguageCount], int32_t language) {
  return tString::FromText(table[language >= 0 && language < kLanguageCount ? language : 0]);
}

}  // namespace

tString HomeWaypointName(int32_t language) { return FromTable(kHomeNames, language); }
tString RouteNameWord(int32_t language) { return FromTable(kRouteWords, language); }
tString TrailNameWord(int32_t language) { return FromTable(kTrailWords, language); }

int32_t StoredUiLanguage() {
  int32_t language = 0;
  if (!LoadSettingsRecordWith(kUiLanguageRecord, [&](tStream& s) { s.ReadInt(language); })) return 0;
  return language >= 0 && language < kLanguageCount ? language : 0;
}

void MarkNumberedName(const tString& name, const tString& word, tBitSet& taken) {
  const int32_t n = word.Length();
  // The length is checked first, so that At(n) stays inside the name.
  if (name.Length() <= n || name.CommonPrefixLength(word) < n || name.At(n) != kBlankUnit) return;
  // In "Route 12" n is 5, the text from unit 6 on converts to 12, and bit 11 is set.
  const int32_t number = name.Mid(n + 1, name.Length() - 1).ToInt();
  if (number >= 1 && number <= taken.Size()) taken.Set(number - 1);
}

tString NumberedName(const tString& word, const tBitSet& taken) {
  tString name = word;
  name.AppendUnit(kBlankUnit);
  // With bits 0 and 1 set and bit 2 clear, the number is 3.
  name.AppendInt(taken.FindFirstClear() + 1);
  return name;
}

}  // namespace userdata
