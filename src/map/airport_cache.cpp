/*
 * Finds an airport record in a ring of shared references, or reads it from a library's file and
 * keeps it. The lookup searches from the newest slot backwards; on a miss it asks the source,
 * which here opens the library's file and follows a list entry to the record. Keys, references and
 * write position change together under the cache's mutex. The free functions at the end work on
 * one program-wide cache.
 */
#include "map/airport_cache.h"

#include "kernel/static_object.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "storage/file_handle.h"

namespace map {

namespace {

// Wraps slot numbers in both directions, which works only for a power of two: with 128 slots, (0 -
// 1) & 127 is 127.
constexpr int32_t kSlotMask = kAirportRecordSlots - 1;
static_assert((kAirportRecordSlots & kSlotMask) == 0);
// The record kind of an airport list (bits 0 to 5 of a sub-list's flags).
constexpr int32_t kAirportListKind = 1;
constexpr int32_t kListKindMask = 0x3F;

// Reads a miss from the library's own file.
class tLibraryFileAirports : public tAirportRecordSource {
 public:
  bool ReadAirportRecord(int16_t library, int32_t record, tKy5AirportRecord& out) override {
    if (!gMapDatabase.Built()) return false;
    const tKy5LibraryRef lib = gMapDatabase->Library(library);
    if (!lib) return false;
    storage::tFile file;
    if (!file.Open(lib->fileId, true)) return false;
    const bool read = ReadListedAirportRecord(file, *lib, record, out);
    file.Close();
    return read;
  }
};

kernel::tStaticObject<tAirportRecordCache> gCache;

}  // namespace

tAirportRecordCache::tAirportRecordCache() {
  for (int32_t i = 0; i < kAirportRecordSlots; ++i) {
    libraries_[i] = -1;
    records_[i] = 0;
  }
}

void tAirportRecordCache::Swap(int32_t a, int32_t b) {
  const int16_t library = libraries_[a];
  const int32_t record = records_[a];
  tAirportRecordRef held = static_cast<tAirportRecordRef&&>(slots_[a]);
  libraries_[a] = libraries_[b];
  records_[a] = records_[b];
  slots_[a] = static_cast<tAirportRecordRef&&>(slots_[b]);
  libraries_[b] = library;
  records_[b] = record;
  slots_[b] = static_cast<tAirportRecordRef&&>(held);
}

tAirportRecordRef tAirportRecordCache::Get(int16_t library, int32_t record,
                                           tAirportRecordSource& source) {
  tMutexGuard guard(mutex_);
  const int32_t newest = (write_ - 1) & kSlotMask;
  for (int32_t k = 0; k < kAirportRecordSlots; ++k) {
    const int32_t i = (newest - k) & kSlotMask;
    // The reference tells whether a slot is filled; by key alone, library -1 with record 0 would
    // match a cleared slot.
    if (!slots_[i] || libraries_[i] != library || records_[i] != record) continue;
    int32_t now = i;
    if (i != newest) {
      // A filled write slot means the ring is full. With write_ 5 and a hit in slot 2, the two
      // swap and write_ becomes 6, so slot 5 is the newest.
      if (slots_[write_]) {
        // The hit becomes the newest; the entry it displaces takes its slot.
        Swap(i, write_);
        now = write_;
        write_ = (write_ + 1) & kSlotMask;
      } else {
        // The ring still has empty slots: with slots 0 to 2 filled, a hit in slot 0 swaps with
        // slot 2 and write_ stays 3, so no gap forms.
        Swap(i, newest);
        now = newest;
      }
    }
    return slots_[now];
  }
  tAirportRecordRef fresh(HeapNew<tKy5AirportRecord>());
  // No slot is written before the read succeeds, so a failure leaves the older entry and write_ as
  // they were.
  if (!fresh || !source.ReadAirportRecord(library, record, *fresh)) return tAirportRecordRef();
  libraries_[write_] = library;
  records_[write_] = record;
  slots_[write_] = fresh;
  write_ = (write_ + 1) & kSlotMask;
  return fresh;
}

void tAirportRecordCache::Clear() {
  tMutexGuard guard(mutex_);
  for (int32_t i = 0; i < kAirportRecordSlots; ++i) {
    libraries_[i] = -1;
    records_[i] = 0;
    slots_[i].Reset();
  }
  write_ = 0;
}

bool ReadListedAirportRecord(tStream& s, const tKY5Library& library, int32_t n,
                             tKy5AirportRecord& out) {
  if (library.categoryCount <= 0 || library.categories.Count() <= 0) return false;
  const tFeatureCategory& first = library.categories[0];
  if (first.subListCount <= 0) return false;
  const tCategorySubList& list = first.subLists[0];
  if (list.position == 0 || (list.flags & kListKindMask) != kAirportListKind) return false;
  if (n < 0 || n >= first.itemCount) return false;
  tKy5LongShort entry;
  if (!Ky5Seek(s, int64_t{list.position} + int64_t{kKy5ExtraItemBytes} * n)) return false;
  ReadKy5LongShort(s, entry);
  // The entry's offset is used only once its read is known to have worked.
  if (Ky5Failed(s) || !Ky5Seek(s, int64_t{library.recordArea} + entry.value)) return false;
  ReadAirportRecord(s, out);
  return !Ky5Failed(s);
}

tAirportRecordCache& ProgramAirportRecordCache() {
  if (!gCache.Built()) gCache.Build();
  return *gCache.Get();
}

void GetCachedAirportRecord(tAirportRecordRef& out, int16_t library, int32_t record) {
  tLibraryFileAirports source;
  out = ProgramAirportRecordCache().Get(library, record, source);
}

void ClearAirportRecordCache() {
  ProgramAirportRecordCache().Clear();
}

}  // namespace map
