// Month names in the eleven UI languages, as 8-bit text with bank escapes.
// Letters outside ASCII are Latin-1 bytes in bank 0; the Russian names are in
// bank 1 (Windows-1251 letter codes). The Czech names write their caron
// letters as the plain letter behind a "|2|" escape, which selects bank 0.

#include <algorithm>

#include "kernel/date_time.h"

namespace kernel {

namespace {

// clang-format off
constexpr const char* kMonthNames[kLanguageCount * 12] = {
    // English
    "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December",
    // French
    "Janvier", "F\xE9vrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Ao\xFBt", "Septembre",
    "Octobre", "Novembre", "D\xE9" "cembre",
    // German
    "Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August", "September",
    "Oktober", "November", "Dezember",
    // Spanish
    "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
    "Octubre", "Noviembre", "Diciembre",
    // Italian
    "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
    "Ottobre", "Novembre", "Dicembre",
    // Danish
    "Januar", "Februar", "Marts", "April", "Maj", "Juni", "Juli", "August", "September",
    "Oktober", "November", "December",
    // Swedish
    "Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September",
    "Oktober", "November", "December",
    // Russian
    "|1|\xDF\xED\xE2\xE0\xF0\xFC",          // Январь
    "|1|\xD4\xE5\xE2\xF0\xE0\xEB\xFC",      // Февраль
    "|1|\xCC\xE0\xF0\xF2",                  // Март
    "|1|\xC0\xEF\xF0\xE5\xEB\xFC",          // Апрель
    "|1|\xCC\xE0\xE9",                      // Май
    "|1|\xC8\xFE\xED\xFC",                  // Июнь
    "|1|\xC8\xFE\xEB\xFC",                  // Июль
    "|1|\xC0\xE2\xE3\xF3\xF1\xF2",          // Август
    "|1|\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFC",  // Сентябрь
    "|1|\xCE\xEA\xF2\xFF\xE1\xF0\xFC",      // Октябрь
    "|1|\xCD\xEE\xFF\xE1\xF0\xFC",          // Ноябрь
    "|1|\xC4\xE5\xEA\xE0\xE1\xF0\xFC",      // Декабрь
    // Czech
    "Leden", "\xDAnor", "B|2|r|0|ezen", "Duben", "Kv|2|e|0|ten", "|2|C|0|erven",
    "|2|C|0|ervenec", "Srpen", "Z\xE1|2|r|0|\xED", "|2|R|0|\xEDjen", "Listopad", "Prosinec",
    // Dutch
    "Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September",
    "Oktober", "November", "December",
    // Finnish
    "Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu", "Toukokuu", "Kes\xE4kuu", "Hein\xE4kuu",
    "Elokuu", "Syyskuu", "Lokakuu", "Marraskuu", "Joulukuu",
};
// clang-format on

}  // namespace

tString MonthName(int32_t language, int32_t month) {
  if (month < 1 || month > 12) return tString();
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kMonthNames[language * 12 + month - 1]);
}

}  // namespace kernel
