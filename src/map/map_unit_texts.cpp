// 8-bit text with bank escapes: Latin-1 letters in bank 0, the Russian
// names in bank 1 (Windows-1251 letter codes).

#include "map/map_unit_texts.h"

#include "kernel/date_time.h"

namespace map {

namespace {

constexpr int32_t kUnits = static_cast<int32_t>(tMapUnit::kCount);

// clang-format off
constexpr const char* kUnitNames[kLanguageCount * kUnits] = {
    // feet, fathoms, metres, miles per hour, knots, kilometres per hour
    "ft", "fa", "m", "mph", "kt", "km/h",            // English
    "pi", "bra", "m", "mph", "nd", "km/h",           // French
    "ft", "Fd", "m", "mph", "kn", "km/h",            // German
    "pie", "bz", "m", "mph", "nd", "km/h",           // Spanish
    "ft", "br", "m", "mph", "nd", "km/h",            // Italian
    "fod", "fv", "m", "mph", "kn", "km/h",           // Danish
    "fot", "fa", "m", "mph", "kn", "km/h",           // Swedish
    "|1|\xF4\xF2",                                   // фт
    "|1|\xF1\xE6",                                   // сж
    "|1|\xEC",                                       // м
    "|1|\xEC\xE8|0|/|1|\xF7|0|",  // ми/ч (миль/ч overruns a data field's unit box)
    "|1|\xF3\xE7",                                   // уз
    "|1|\xEA\xEC|0|/|1|\xF7|0|",  // км/ч
    "stp", "s\xE1h", "m", "mph", "uzl", "km/h",      // Czech
    "vt", "vd", "m", "mph", "kn", "km/h",            // Dutch
    "jl", "syl", "m", "mph", "sol", "km/h",          // Finnish
};
// clang-format on

}  // namespace

tString MapUnitName(int32_t language, tMapUnit unit) {
  const int32_t u = static_cast<int32_t>(unit);
  if (u < 0 || u >= kUnits) return tString();
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kUnitNames[language * kUnits + u]);
}

}  // namespace map
