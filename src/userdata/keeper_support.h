#pragma once
// What the keepers of the slotted kinds (waypoints, routes, trails) share:
// the table of entries indexed by slot with its list of used slots in
// ascending order, and the reading of an item's own record back from the
// record store.
//
// No lock of their own: the keepers use them under the store mutex.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "userdata/layer.h"
#include "userdata/record_key.h"
#include "userdata/record_store.h"
#include "userdata/store_containers.h"
#include "userdata/store_limits.h"

namespace userdata {

// Bytes left to read in a stream that holds a whole record.
inline int32_t BytesLeft(const tStream& stream) { return stream.Size() - stream.ReadPosition(); }

// Entries (with an int16 listPosition) in slots 0 .. limit - 1, built with
// HeapNew and held by the table; the list of used slots ascending, each
// entry's listPosition its index there.
template <class Entry>
class tSlotTable {
 public:
  explicit tSlotTable(int32_t limit) : limit_(limit) {}
  tSlotTable(const tSlotTable&) = delete;
  tSlotTable& operator=(const tSlotTable&) = delete;

  int32_t Limit() const { return limit_; }
  int16_t Count() const { return static_cast<int16_t>(slots_.Count()); }
  bool IsValidSlot(int32_t slot) const { return slot >= 0 && slot < limit_; }
  // The entry in the slot; null for an empty slot or one outside the table.
  Entry* Find(int32_t slot) const { return IsValidSlot(slot) ? table_.Get(slot) : nullptr; }
  // The slot of the n-th used slot; -1 for n outside 0 .. Count() - 1.
  int32_t SlotAt(int32_t n) const { return n >= 0 && n < slots_.Count() ? slots_.Get(n) : -1; }
  // The lookups of the slot list, as the kinds' operations answer them:
  // kStoreDone, or kStoreRefused with 0 for n out of range, or a slot bad
  // or empty.
  int32_t GetSlot(int32_t n, int16_t& slot) const {
    const int32_t found = SlotAt(n);
    slot = static_cast<int16_t>(found < 0 ? 0 : found);
    return found < 0 ? kStoreRefused : kStoreDone;
  }
  int32_t GetListPosition(int32_t slot, int16_t& position) const {
    const Entry* entry = Find(slot);
    position = entry ? entry->listPosition : 0;
    return entry ? kStoreDone : kStoreRefused;
  }
  // The lowest empty slot; -1 when every slot is used.
  int32_t FirstFree() const {
    int32_t n = 0;
    while (n < slots_.Count() && slots_.Get(n) == n) ++n;
    return n < limit_ ? n : -1;
  }

  // A new entry in the empty slot, listed before the first greater slot
  // (the later entries' positions move up); null without memory, with
  // nothing changed.
  Entry* Create(int32_t slot) {
    if (!IsValidSlot(slot) || Find(slot)) return nullptr;
    tShared<Entry> entry(HeapNew<Entry>());
    if (!entry) return nullptr;
    if (!table_.SetAt(slot, entry.Get())) return nullptr;
    const int32_t position = slots_.InsertAscending(static_cast<int16_t>(slot));
    if (position < 0) {
      table_.SetAt(slot, nullptr);
      return nullptr;
    }
    Renumber(position);
    return entry.Get();
  }
  // Empties the slot: it leaves the list (the later entries' positions move
  // down, the list's storage shrinks once it is sparse) and the entry goes
  // unless an operation still holds it.
  void Remove(int32_t slot) {
    Entry* entry = Find(slot);
    if (!entry) return;
    const int32_t position = entry->listPosition;
    slots_.RemoveAt(position);
    Renumber(position);
    slots_.ShrinkIfSparse();
    table_.SetAt(slot, nullptr);
  }
  // No entries and no storage.
  void Clear() {
    table_.Clear();
    slots_.Clear();
  }

 private:
  void Renumber(int32_t from) {
    for (int32_t n = from; n < slots_.Count(); ++n) table_.Get(slots_.Get(n))->listPosition = static_cast<int16_t>(n);
  }

  int32_t limit_;
  tSharedVector<Entry> table_;
  tShortVector slots_;
};

// Reads the valid record at offset when it is of the type: body (key, data)
// gets its key and the data after it, and answers whether it took the
// record. False, with body not called, for an offset that holds no valid
// record of the type (-1 included); the record store's lock is held only
// while body runs, and its record buffer is reused by the next read.
template <class Body>
bool ReadItemRecord(tRecordStore& records, int32_t offset, int32_t type, Body&& body) {
  if (offset < 0) return false;
  int32_t found = -1;
  uint16_t length = 0;
  bool taken = false;
  if (records.BeginRead(offset, found, length) == kRecordOk && found == type) {
    tRecordKey key;
    taken = ReadRecordKey(records, type, key) && body(key, static_cast<tStream&>(records));
  }
  records.EndRead();
  return taken;
}

// Reads a counted string (tStream::ReadString) only when its count lies in
// 0..1024 and its bytes are all there; false, with nothing consumed and the
// string untouched, otherwise.
bool ReadWholeString(tStream& stream, tString& value);

}  // namespace userdata
