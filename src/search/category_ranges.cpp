/*
 * Decides which category entries a search may read and turns an accepted entry into a range of
 * record numbers. CategoryEntryUsed has to pass first, because CategoryRangeOf indexes subLists
 * with choice.sortList unchecked. CategoryRangeOf then cuts the item count with RecordsInside and,
 * given a name, narrows the range by two searches of the sorted list.
 */
#include "search/category_ranges.h"

#include <algorithm>

#include "kernel/char_bank.h"
#include "kernel/name_search.h"
#include "map/map_database.h"

namespace search {

bool CategoryEntryUsed(const map::tFeatureCategory& entry, int32_t p, const tCategoryChoice& choice,
                       const uint8_t* flags, int32_t flagCount) {
  const int32_t lists = std::min<int32_t>(entry.subListCount, 3);
  if (choice.sortList < 0 || choice.sortList >= lists) return false;
  if (entry.subLists[choice.sortList].position == 0) return false;
  if (entry.subListCount == 3 && (p < 0 || p > 3)) return false;
  if (entry.definition < 0) {
    // The extra section's categories (airports, navaids, ...) carry no
    // feature definition and so no enable flags; refusing them would leave
    // every aviation find empty.
    if (entry.subListCount != 3) return false;
  } else {
    // A library without flags passes null and 0 here, which refuses every entry that has a
    // definition.
    if (entry.definition >= flagCount || !flags) return false;
    const uint8_t f = flags[entry.definition];
    if ((f & map::kEnableSearchable) == 0) return false;
    if (!choice.useMinor && (f & map::kEnableLinkedHidden) != 0) return false;
  }
  if (!entry.major.IsEqual(choice.major)) return false;
  return !choice.useMinor || entry.minor.IsEqual(choice.minor);
}

// With value 1000, count 10, width 6 and fileSize 1030, the room is 30 / 6 = 5, so 5 is returned;
// a record cut by the file's end is not counted.
int32_t RecordsInside(int32_t value, int32_t count, int32_t width, int64_t fileSize) {
  if (count <= 0 || value < 0 || width <= 0 || value >= fileSize) return 0;
  const int64_t room = (fileSize - value) / width;
  return static_cast<int32_t>(std::min<int64_t>(count, room));
}

bool CategoryRangeOf(const map::tKY5Library& library, tStream& file, int32_t p,
                     const tCategoryChoice& choice, const tString* name, tCategoryRange& out) {
  const map::tFeatureCategory& entry = library.categories[p];
  const map::tCategorySubList& list = entry.subLists[choice.sortList];
  out = tCategoryRange();
  out.library = library.libraryNumber;
  out.entry = p;
  out.listBase = list.flags;
  out.listValue = list.position;
  const int32_t width = CategoryRecordWidth(list.flags, library);
  const int32_t n = RecordsInside(list.position, entry.itemCount, width, file.DataSize());
  if (n <= 0) return false;
  out.end = n;
  if (!name) return true;
  const tCategoryNameList names{library.libraryNumber, &file, list.flags, list.position};
  int32_t low = 0, high = 0;
  tString lowName, highName;
  SearchSortedNames(*name, n, false, &names, &FetchCategoryRecordName, low, lowName, high,
                    highName);
  // A name not found still returns true, with the range 0 to 0, so ForEachUsedEntry visits the
  // entry all the same.
  if (low != high || !highName.IsEqual(*name)) {
    out.end = 0;
    return true;
  }
  out.start = high;
  // The name plus one blank marks the upper bound: if the two searches land on 4 and 7, the range
  // holds records 4, 5 and 6.
  tString after = *name;
  after.AppendUnit(kBlankUnit);
  SearchSortedNames(after, n, false, &names, &FetchCategoryRecordName, low, lowName, high,
                    highName);
  out.end = std::max(out.start, high);
  return true;
}

}  // namespace search
