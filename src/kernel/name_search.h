#pragma once
// Lookup in lists of names kept sorted by collation order (cities, streets,
// points of interest): the neighbouring units of the order, the binary search
// of a text, and the letter wheel of name entry. The list stays with its
// owner; names are fetched one at a time, so a list may be a table in memory
// or records of a map file.

#include <cstdint>

#include "kernel/string.h"

namespace kernel {

// Gives the name at index (0 <= index < count) of the list.
using tNameFetch = void (*)(const void* list, int32_t index, tString& name);

// The unit with the next higher / next lower collation weight; among units
// of equal weight the first in bank, then character order (so the upper-case
// letter). An unordered unit counts as weight 1 going up; weight 0 counts as
// the top going down, so the steps wrap round.
tUnit NextCollatedUnit(tUnit unit);
tUnit PreviousCollatedUnit(tUnit unit);

// Binary search of text in a list of count names sorted by collation.
// When a name equals the text (collated, whole strings) both results are
// that name. Otherwise low is the last name before the text and high the
// first name not before it; an index outside the list (-1 or count) comes
// with an empty name. With wrap, the search wraps round the ends: -1 becomes
// count - 1 and count becomes 0.
void SearchSortedNames(const tString& text, int32_t count, bool wrap, const void* list,
                       tNameFetch fetch, int32_t& lowIndex, tString& lowName, int32_t& highIndex,
                       tString& highName);

// The letter wheel of name entry: steps the unit under the cursor of the
// entered name up or down to the next letter with which a name of the list
// continues the entered units before the cursor, wrapping round. Returns the
// index of the first name with that letter, or currentIndex when there is
// none. The name itself is not changed.
int32_t AdvanceNameLetter(bool up, int32_t count, int32_t currentIndex, const tString& name,
                          int cursor, const void* list, tNameFetch fetch);

}  // namespace kernel
