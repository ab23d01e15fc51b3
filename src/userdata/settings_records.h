#pragma once
// The settings records of every subsystem, kept in the user data store. A
// record id (0..199) names a settings group; each id holds up to 17 entries
// (0..16), each an opaque payload that its owner writes and reads with a
// memory stream. An owner loads its entry at start-up (falling back to its
// defaults and saving them when the entry is missing or short), saves every
// change in memory and commits it when the change is to be kept.
//
// A payload only grows: saving a shorter payload overwrites the front of the
// longer one saved before and keeps its tail, and the entry then loads and
// is stored with the longer length. Owners read their fields from the front
// and ignore what follows, so a block that gained fields in a later version
// still loads.
//
// Record type 7, one per entry, little-endian: int16 id, int16 entry, int16 n,
// n payload bytes. A record carries at most 4090 bytes, so a payload of at
// most 4084 bytes can be kept; a longer one is refused when it is saved,
// rather than kept in memory where no commit could ever write it.
//
// Budget against the settings ceiling (0x90000): a new id 28, plus 28 for
// each entry slot it gets, plus the length of each payload.
//
// Saving a non-zero one-byte payload to id 85 (the demo mode flag) sets all
// of the store's repair flags: the start-up that replays such a record
// clears the user data after the replay (ids 85 and 86 stay).
//
// Locks: every call takes the store mutex for its whole run.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "userdata/data_storage.h"
#include "userdata/layer.h"
#include "userdata/store_containers.h"

namespace userdata {

// The longest payload a settings record can carry.
inline constexpr int32_t kMaxSettingsPayloadBytes = kMaxRecordDataBytes - 6;
// The demo mode record, and the record a clearing start-up keeps beside it
// (the distance totals).
inline constexpr int32_t kDemoModeSettingsId = 85;
inline constexpr int32_t kDistanceTotalsSettingsId = 86;

struct tSettingsEntry {
  // Length 0: the entry is empty.
  int16_t length = 0;
  tSharedPtr bytes;
  tRecordLink record;
};

struct tSettingsTable {
  // The id's index in the id list.
  int16_t listPosition = -1;
  // Entries 0 .. entryCount - 1 exist.
  int16_t entryCount = 0;
  tShared<tSettingsEntry> entries;
};

class tSettingsRecords : public tKindKeeper {
 public:
  // Binds itself to the store as the keeper of settings; unbinds when it goes.
  explicit tSettingsRecords(tDataStorage& store);
  ~tSettingsRecords() override;
  tSettingsRecords(const tSettingsRecords&) = delete;
  tSettingsRecords& operator=(const tSettingsRecords&) = delete;

  // Keeps the payload's written bytes (from its first byte to its write
  // position) as the entry's content, marked unstored; the id and the
  // entries below it are created as needed (empty). Nothing changes, the
  // stored flag included, when the bytes equal the entry's. 3 for an id
  // outside 0..199, 4 for an entry outside 0..16, 2 over the budget or for
  // a payload longer than a record carries.
  int32_t SaveSettingsRecord(int32_t id, int32_t entry, const tStream& payload);
  int32_t SaveSettingsBytes(int32_t id, int32_t entry, const uint8_t* bytes, int32_t length);
  // Makes the entry's payload the content of the stream (readable from its
  // start, sized to it). 2 for an id outside 0..199 or not in use; 3 for an
  // entry outside 0..16, missing or empty; the stream is emptied on every
  // error.
  int32_t LoadSettingsRecord(int32_t id, int32_t entry, tMemoryStream& payload);
  // Writes an unstored entry (a stored one answers 0 at once). 1 for an id
  // outside 0..199 or not in use; 2 for an entry outside 0..16, missing or
  // empty; 3 when the record store refused the record (the entry stays
  // unstored with its payload).
  int32_t CommitSettingsRecord(int32_t id, int32_t entry);
  // The id, its entries and their records go at once.
  void DeleteSettingsRecord(int32_t id);
  // Every id but 85 and 86.
  void DeleteAllSettingsRecords();
  int32_t GetSettingsRecordCount(int16_t& count);
  // The n-th id in ascending order; 2 (out 0) for n out of range.
  int32_t GetSettingsRecordIdAt(int16_t n, int32_t& id);
  // The id's place in the id list; 2 (out 0) for an id bad or not in use.
  int32_t GetSettingsRecordPosition(int32_t id, int16_t& position);
  // 0, with count 0 for an id bad or not in use.
  int32_t GetSettingsRecordEntryCount(int32_t id, int16_t& count);

  // The entry, for tests; null when missing.
  const tSettingsEntry* Entry(int32_t id, int32_t entry) const;
  // The store the records are kept in.
  tDataStorage& Store() const { return store_; }

  // --- Keeper hooks (store mutex held) ---------------------------------------------------------

  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override;
  void CommitUnstored() override;

 private:
  static bool IsId(int32_t id) { return id >= 0 && id < kMaxSettingsIds; }
  static bool IsEntry(int32_t entry) { return entry >= 0 && entry < kMaxSettingsEntries; }
  tSettingsEntry* Find(int32_t id, int32_t entry) const;
  // The id's table with at least entry + 1 entries, made or grown within the
  // budget with length more bytes to come; null when refused.
  tSettingsTable* MakeRoom(int32_t id, int32_t entry, int32_t length);
  int16_t IdCount() const { return static_cast<int16_t>(idList_.Count()); }
  void Renumber();

  tDataStorage& store_;
  tShared<tSettingsTable> tables_[kMaxSettingsIds];
  // The ids in use, ascending.
  tIntVector idList_;
};

}  // namespace userdata
