#pragma once
// What the merged name lists (merged_names.h) and their pages share: the
// three lists described as types (which libraries a list takes, how its
// index opens, how its entries are read, compared and searched), the map
// readers' gate of one call, and the libraries of one call, each opened at
// most once.
//
// Context: the caller's task, inside one call of merged_names.h; nothing
// here outlives the call.

#include <cstdint>
#include <optional>

#include "kernel/name_search.h"
#include "kernel/shared_ptr.h"
#include "map/ky5_library.h"
#include "map/map_database.h"
#include "search/layer.h"
#include "search/lower_bound.h"
#include "search/name_index.h"
#include "search/search_records.h"
#include "storage/file_handle.h"

namespace search {
namespace merged {

// Name indexes older than this have no place in the merged lists.
inline constexpr int32_t kMergedIndexVersion = 3;

// ---- the three lists ------------------------------------------------------------------

struct tStreetNames {
  using tEntry = tFindEntry;
  using tRow = tNameEntry;
  // Backup base maps never give street names.
  static bool TakesBackup(bool fullBaseMapLoaded) { return false; }
  static bool Open(const tKY5Library& l, tStream& f, tIndexReadContext& c) {
    return OpenStreetIndex(l, f, c);
  }
  static bool Fetch(const tIndexReadContext& c, int32_t i, tEntry& e) {
    return FetchStreetEntry(c, i, e);
  }
  static constexpr tNameFetch kFetchName =
      static_cast<void (*)(const void*, int32_t, tString&)>(&FetchStreetName);
  static void Bound(const tEntry& key, tIndexReadContext& c, int32_t& lo, tEntry& lower,
                    int32_t& hi, tEntry& upper) {
    FindEntryLowerBound(key, c.count, false, &c,
                        static_cast<void (*)(void*, int32_t, tFindEntry&)>(&FetchStreetEntry), lo,
                        lower, hi, upper);
  }
  static int Compare(const tEntry& x, const tEntry& y) { return CompareFindEntries(x, y); }
  static const tString& Name(const tEntry& e) { return e.name; }
};

struct tHighwayNames {
  using tEntry = tFindEntry;
  using tRow = tNameEntry;
  // The backup base map stands in for the highways while no regular
  // library offers any.
  static bool TakesBackup(bool fullBaseMapLoaded) { return !fullBaseMapLoaded; }
  static bool Open(const tKY5Library& l, tStream& f, tIndexReadContext& c) {
    return OpenHighwayIndex(l, f, c);
  }
  static bool Fetch(const tIndexReadContext& c, int32_t i, tEntry& e) {
    return FetchHighwayEntry(c, i, e);
  }
  static constexpr tNameFetch kFetchName =
      static_cast<void (*)(const void*, int32_t, tString&)>(&FetchHighwayName);
  static void Bound(const tEntry& key, tIndexReadContext& c, int32_t& lo, tEntry& lower,
                    int32_t& hi, tEntry& upper) {
    FindEntryLowerBound(key, c.count, false, &c,
                        static_cast<void (*)(void*, int32_t, tFindEntry&)>(&FetchHighwayEntry),
                        lo, lower, hi, upper);
  }
  static int Compare(const tEntry& x, const tEntry& y) { return CompareFindEntries(x, y); }
  static const tString& Name(const tEntry& e) { return e.name; }
};

struct tCityStreets {
  using tEntry = tNameQuad;
  using tRow = tCityStreetEntry;
  static bool TakesBackup(bool fullBaseMapLoaded) { return false; }
  static bool Open(const tKY5Library& l, tStream& f, tIndexReadContext& c) {
    return OpenCityStreetIndex(l, f, c);
  }
  static bool Fetch(const tIndexReadContext& c, int32_t i, tEntry& e) {
    return FetchCityStreetEntry(c, i, e);
  }
  static constexpr tNameFetch kFetchName =
      static_cast<void (*)(const void*, int32_t, tString&)>(&FetchCityStreetName);
  static void Bound(const tEntry& key, tIndexReadContext& c, int32_t& lo, tEntry& lower,
                    int32_t& hi, tEntry& upper) {
    NameQuadLowerBound(key, c.count, false, &c,
                       static_cast<void (*)(void*, int32_t, tNameQuad&)>(&FetchCityStreetEntry),
                       lo, lower, hi, upper);
  }
  static int Compare(const tEntry& x, const tEntry& y) { return CompareNameQuads(x, y); }
  static const tString& Name(const tEntry& e) { return e.text1; }
};

// ---- one call ----------------------------------------------------------------------------

// The map readers' gate, held as a reader for the whole call, so that the
// library list stays as it is; no gate (and no library) while the map
// database is not built.
class tReadersGate {
 public:
  tReadersGate() {
    if (map::gMapDatabase.Built()) busy_.emplace(map::gMapDatabase->Busy());
  }
  bool Open() const { return busy_.has_value(); }

 private:
  std::optional<tBusyGuard> busy_;
};

// One library's index, its file open for the call.
struct tLibraryIndex {
  // 0 not looked at yet; 1 open with entries; 2 not in the list.
  uint8_t state = 0;
  tKy5LibraryRef library;
  storage::tFile file;
  tIndexReadContext context;
};

// The libraries of one call, each opened the first time it is asked for.
// Made inside the gate.
template <class List>
class tMergedIndex {
 public:
  tMergedIndex() {
    if (!gate_.Open()) return;
    map::tMapDatabase& db = *map::gMapDatabase;
    count_ = db.libraryCount;
    fullBaseMapLoaded_ = db.FullBaseMapLoaded();
    if (count_ > 0) indexes_.Assign(HeapNewArray<tLibraryIndex>(count_));
    if (!indexes_) count_ = 0;
  }
  tMergedIndex(const tMergedIndex&) = delete;
  tMergedIndex& operator=(const tMergedIndex&) = delete;

  int16_t LibraryCount() const { return count_; }

  // The index of library n (a list position) when the list takes the
  // library and it holds entries; null otherwise.
  tIndexReadContext* Open(int16_t n) {
    if (n < 0 || n >= count_) return nullptr;
    tLibraryIndex& l = indexes_[n];
    if (l.state == 0) l.state = OpenLibrary(n, l) ? 1 : 2;
    return l.state == 1 ? &l.context : nullptr;
  }

  // A position that names an entry of the list as it is now. Positions
  // come from callers and may be from before a reload.
  bool Valid(const tNamePos& p) {
    const tIndexReadContext* c = Open(p.library);
    return c && p.entry >= 0 && p.entry < c->count;
  }

  // f(library number, index) for every library the list takes, in list
  // order, until f answers false.
  template <class F>
  void ForEach(F f) {
    for (int16_t n = 0; n < count_; ++n) {
      tIndexReadContext* c = Open(n);
      if (c && !f(n, *c)) return;
    }
  }

  // The entry at a valid position.
  void Read(const tNamePos& p, typename List::tEntry& entry) {
    List::Fetch(*Open(p.library), p.entry, entry);
  }

 private:
  bool OpenLibrary(int16_t n, tLibraryIndex& l) {
    l.library = map::gMapDatabase->Library(n);
    if (!l.library) return false;
    const tKY5Library& library = *l.library;
    if (library.header.version < kMergedIndexVersion) return false;
    if (library.isBackground && !List::TakesBackup(fullBaseMapLoaded_)) return false;
    if (!l.file.Open(library.fileId, true)) return false;
    l.file.SetVersion(library.header.version);
    return List::Open(library, l.file, l.context) && l.context.count > 0;
  }

  tReadersGate gate_;
  int16_t count_ = 0;
  bool fullBaseMapLoaded_ = false;
  tShared<tLibraryIndex> indexes_;
};

}  // namespace merged
}  // namespace search
