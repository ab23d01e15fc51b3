#pragma once
// Entry character sets: the characters an editable position of an entry field
// steps through with Up and Down, one set per UI language and segment kind.
//
// The table is built once by the static set-up and read-only afterwards. A
// set's first unit is its default: clearing a position or arriving at a
// position whose unit is not in the set puts it there, and in a text set it is
// the blank that pads a text to its maximum length. Text sets hold lower-case
// letters only; the field makes the case it shows.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// Rows: the UI languages in the order of the UI text tables.
inline constexpr int kEntryLanguageCount = kLanguageCount;
inline constexpr int kEntryRussianLanguage = 7;

// Columns: the segment kinds of an entry field's format.
enum tEntryCharSetKind : int32_t {
  kEntryDigits = 0,        // "0123456789"
  kEntryBlankOrDigit = 1,  // " 0123456789"
  kEntryText = 2,          // blank, the language's letters, punctuation, digits
  kEntryAmPm = 3,          // "AP" of the 12-hour clock
  kEntryLatitude = 4,      // north, south letters
  kEntryLongitude = 5,     // west, east letters
  kEntryCF = 6,            // "CF"
  kEntryGridSquare = 7,    // 25 letters without I
  kEntryGridFirst = 8,     // first grid-square letter: 20 letters without I, O
  kEntryGridSecond = 9,    // second grid-square letter: 23 letters without I, O, W
  kEntryGridThird = 10,    // third grid-square letter: 20 letters without I, O
  kEntryUpDown = 11,       // up, down letters
  kEntryRightLeft = 12,    // right, left letters
  kEntrySign = 13,         // "+-"
  kEntryDigitsSpare = 14,  // "0123456789"
  kEntryPattern = 15,      // " *": one flag per position
};
inline constexpr int kEntryCharSetKindCount = 16;

class tEntryCharSets {
 public:
  // Decodes every set from its 8-bit text with the bank escapes.
  tEntryCharSets();
  tEntryCharSets(const tEntryCharSets&) = delete;
  tEntryCharSets& operator=(const tEntryCharSets&) = delete;

  // The set of a language and a segment kind. A language outside 0..10 reads
  // row 0, as a field whose language was never set does; a kind outside 0..15
  // (a literal segment has no set) gives an empty set.
  const tString& Get(int32_t language, int32_t kind) const;

 private:
  tString sets_[kEntryLanguageCount][kEntryCharSetKindCount];
  tString none_;
};

// The program's one table, built by the static set-up.
extern tStaticObject<tEntryCharSets> gEntryCharSets;

}  // namespace ui::controls
