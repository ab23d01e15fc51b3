#pragma once
// The airport record cache: the airport records of the libraries' first
// aviation list (the first category's first sub-list), by library number
// and record number, in 128 slots shared by every reader (the airspace
// alerts, the map items, the map drawing's airspace labels, runway
// guidance). The airspace passes ask for the same airports again and again
// while the aircraft stays in their area; a hit costs a lock and no file
// access.
//
// Slots are replaced least recently used first: a write position names the
// slot the next miss fills, and the slot just before it (cyclically) holds
// the most recently used record. A hit elsewhere is promoted to the write
// position. Records are shared references: one handed out stays valid for
// its holder while the cache replaces or clears its slot.
//
// Library numbers are list positions, so the map database clears the cache
// whenever its category scan runs (ClearAirportRecordCache).
//
// Locks: the cache's own mutex, held through the file read of a miss.
// Callers hold the map readers' busy count (or run where the database
// coordinates with them), so the library list stays as it is.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "map/ky5_records.h"
#include "map/layer.h"

namespace map {

class tKY5Library;

inline constexpr int32_t kAirportRecordSlots = 128;

using tAirportRecordRef = tShared<tKy5AirportRecord>;

// Where a miss reads a record from.
class tAirportRecordSource {
 public:
  virtual ~tAirportRecordSource() = default;
  // False when the record cannot be read (the cache then keeps nothing).
  virtual bool ReadAirportRecord(int16_t library, int32_t record, tKy5AirportRecord& out) = 0;
};

class tAirportRecordCache {
 public:
  tAirportRecordCache();
  tAirportRecordCache(const tAirportRecordCache&) = delete;
  tAirportRecordCache& operator=(const tAirportRecordCache&) = delete;

  // The record (library, record): from its slot, or read through source
  // into the slot at the write position. Empty when the read fails.
  tAirportRecordRef Get(int16_t library, int32_t record, tAirportRecordSource& source);
  // Every slot empty (library -1, records released), write position 0.
  void Clear();

  // For tests: the key of a slot (library -1: none) and the write position.
  int16_t SlotLibrary(int32_t slot) const { return libraries_[slot]; }
  int32_t SlotRecord(int32_t slot) const { return records_[slot]; }
  int32_t WritePosition() const { return write_; }

 private:
  void Swap(int32_t a, int32_t b);

  int16_t libraries_[kAirportRecordSlots];
  int32_t records_[kAirportRecordSlots];
  tAirportRecordRef slots_[kAirportRecordSlots];
  int32_t write_ = 0;
  tMutex mutex_;
};

// Record n of the library's first aviation list, read through s (the
// library's file): the list entry at the first category's first sub-list +
// 6 n (record offset, uint16), then the airport record at the record area
// + offset. False when the library has no such list, n is not one of its
// items, or the read fails.
bool ReadListedAirportRecord(tStream& s, const tKY5Library& library, int32_t n,
                             tKy5AirportRecord& out);

// The program's cache; a miss reads from the map database's library.
tAirportRecordCache& ProgramAirportRecordCache();
void GetCachedAirportRecord(tAirportRecordRef& out, int16_t library, int32_t record);
void ClearAirportRecordCache();

}  // namespace map
