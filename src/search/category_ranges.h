#pragma once
// Which entries of the libraries' category tables a category search reads,
// and the stretch of each entry's sort list it reads.
//
// An entry is used when the chosen sort list exists (below the entry's
// number of lists, position not 0), an entry with exactly three lists
// stands at table position 0 to 3, its definition is 0 or more and the map
// database's enable flags of that definition say searchable (and, without
// a subcategory, not linked-hidden), and its major name (and with a
// subcategory its minor name) equals the request's exactly.
//
// Record counts and list positions come from the card: a range is cut to
// the records whose entries lie inside the library's file.
//
// Context: inside the map readers' gate.

#include <algorithm>
#include <cstdint>

#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_library.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "search/category_items.h"
#include "search/layer.h"
#include "storage/file_handle.h"

namespace search {

struct tCategoryChoice {
  int32_t sortList = 0;
  tString major;
  tString minor;
  bool useMinor = false;
};

// The selection rule for entry p of a library; flags: the enable flags of
// the library's definitions (flagCount of them).
bool CategoryEntryUsed(const map::tFeatureCategory& entry, int32_t p, const tCategoryChoice& choice,
                       const uint8_t* flags, int32_t flagCount);

// The records of one used entry: its sort list, and [start, end) counted
// from the entry's first record.
struct tCategoryRange {
  int16_t library = 0;
  int32_t entry = 0;
  int32_t listBase = 0;
  int32_t listValue = 0;
  int32_t start = 0;
  int32_t end = 0;

  int32_t Length() const { return end - start; }
  tCategoryRecordRef Record(int32_t r) const {
    return tCategoryRecordRef{library, listBase, listValue, start + r};
  }
};

// How many of count entries of width bytes from value lie inside a file
// of fileSize bytes.
int32_t RecordsInside(int32_t value, int32_t count, int32_t width, int64_t fileSize);

// The range of a used entry through the library's open file: all its
// records, or with a name only those carrying exactly that name (empty when
// none does). False when the entry lists nothing.
bool CategoryRangeOf(const map::tKY5Library& library, tStream& file, int32_t p,
                     const tCategoryChoice& choice, const tString* name, tCategoryRange& out);

// Every used entry of every loaded library, in library order and, within
// one, in table order: visit(library, file, p, range) with the library's
// file open and the entry's range (a name narrows it, as CategoryRangeOf);
// visit answers whether to go on. False when a visit stopped the walk.
template <class Visit>
bool ForEachUsedEntry(const tCategoryChoice& choice, const tString* name, Visit visit) {
  if (!map::gMapDatabase.Built()) return true;
  map::tMapDatabase& db = *map::gMapDatabase;
  const int32_t libraries = std::min<int32_t>(db.libraryCount, db.libraries.Count());
  for (int32_t l = 0; l < libraries; ++l) {
    const tKy5LibraryRef lib = db.Library(l);
    if (!lib || !lib->IsUsable() || l >= db.enableFlags.Count()) continue;
    const tKy5Array<uint8_t>& flags = db.enableFlags[l];
    storage::tFile file;
    if (!file.Open(lib->fileId, true)) continue;
    file.SetVersion(lib->header.version);
    const int32_t entries = std::min<int32_t>(lib->categoryCount, lib->categories.Count());
    for (int32_t p = 0; p < entries; ++p) {
      tCategoryRange range;
      if (!CategoryEntryUsed(lib->categories[p], p, choice, flags.Count() > 0 ? &flags[0] : nullptr,
                             flags.Count()) ||
          !CategoryRangeOf(*lib, file, p, choice, name, range)) {
        continue;
      }
      if (!visit(*lib, file, p, range)) return false;
    }
  }
  return true;
}

}  // namespace search
