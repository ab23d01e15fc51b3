#pragma once
// tDataStorage: the core of the user data store, the one object that holds
// the unit's waypoints, icons, routes, trails, window layouts, map category
// switches and the settings records of every subsystem in memory and mirrors
// each item, one record per item, into the record store (record_store.h).
//
// The core owns what the kinds of data share: the store mutex, the byte
// budget, the record discipline, the start-up replay and the compaction's
// moves (both dispatched by record type), CommitAll, the post-replay repairs
// and the repair flags. Each kind of data is kept by a tKindKeeper bound to
// the core, which holds the kind's tables and operations and builds on the
// core's helpers below.
//
// The record discipline. The record store is a log: an item's newest record
// is its stored copy. An item is replaced by writing its new record first;
// only when that write succeeded is its previous record deleted (zeroed) and
// the compaction event set, so that a failure or a crash at any moment
// leaves the item either at its old or at its new value. Some items are
// written before their operation returns (waypoints, icons, layout group
// names, full trail blocks, and every deletion); the others stay in memory,
// marked unstored, until a commit writes them (routes, trails, layouts,
// settings entries, map category switches), and the window layout index and
// active group are written only by CommitAll. A change that was never
// committed is gone after a restart.
//
// Locks. Every public operation of the store, the keepers' included, runs
// under the store mutex (recursive for its owner) for its whole run, in the
// caller's task; operations call each other freely while holding it. Lock
// order: the store mutex first, then the record store's own lock. The
// compaction holds the store mutex for each step, so records never move
// while an operation runs. Every keeper hook below is called with the store
// mutex held.

#include <atomic>
#include <cassert>
#include <cstdint>

#include "kernel/event_flags.h"
#include "kernel/mutex.h"
#include "kernel/stream.h"
#include "userdata/layer.h"
#include "userdata/record_key.h"
#include "userdata/record_store.h"
#include "userdata/store_entries.h"
#include "userdata/store_limits.h"

namespace userdata {

// The kinds of user data, numbered as the repair flags' bits.
enum class tUserDataKind : int32_t {
  kSettings = 0,       // record type 7
  kLayouts = 1,        // 5 group names, 6 layouts, 8 the layout index
  kWaypoints = 2,      // 0
  kIcons = 3,          // 1
  kRoutes = 4,         // 2
  kTrails = 5,         // 3 headers, 4 point blocks
  kMapCategories = 6,  // 10
};
inline constexpr int32_t kUserDataKindCount = 7;
// Every repair flag: what saving a demo mode record asks the next start-up
// to clear.
inline constexpr int16_t kAllRepairFlags = (1 << kUserDataKindCount) - 1;

// The kind whose items a record type holds; false for 9, 11 and anything
// else, which belong to nobody.
bool KindOfRecord(int32_t type, tUserDataKind& kind);

// The part of the store that keeps one kind of user data. The kinds are
// built on top of the core; each binds its keeper with
// tDataStorage::BindKeeper before the store starts. A kind with no keeper
// bound leaves its records in the file untouched: the replay skips them,
// the compaction keeps them, CommitAll and the repairs pass it by.
class tKindKeeper {
 public:
  virtual ~tKindKeeper() = default;

  // A record of the kind met by the start-up replay, oldest first, with its
  // key read and in range; the rest of its data waits in data (a copy: the
  // keeper may delete records while reading it). Nothing is written while
  // replaying; a newer record of an item takes the item over through
  // tDataStorage::AdoptReplayed, which deletes the older one.
  virtual void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) = 0;
  // The compaction copied the record at oldOffset to newOffset (key read,
  // the rest of the data in data): true, with the owner's link set to
  // newOffset, when the record is an item's current record (see
  // tDataStorage::FollowMove); false when none owns it any more (both
  // copies are then deleted).
  virtual bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) = 0;
  // Deletes every item of the kind with its records: what a repair flag
  // asks at start-up (settings records keep their ids 85 and 86).
  virtual void DeleteAll() = 0;
  // The kind's step of CommitAll: writes every item still unstored. Asked
  // of layouts, settings, routes, trails and map categories, in that order.
  virtual void CommitUnstored() {}
  // The last step of CommitAll, after every kind's unstored items: what only
  // CommitAll writes (the window layout index, asked of layouts).
  virtual void CommitIndex() {}
  // Run once after the replay, trails first, then layouts, then the rest in
  // kind order: brings back what the records alone cannot say.
  virtual void RepairAfterReplay() {}
};

class tDataStorage {
 public:
  // The store keeps its items in records, and sets compactionEvent (with 1)
  // after each record it deletes, so that the compaction task runs.
  tDataStorage(tRecordStore& records, tEventFlags& compactionEvent);
  ~tDataStorage();
  tDataStorage(const tDataStorage&) = delete;
  tDataStorage& operator=(const tDataStorage&) = delete;

  // Binds the keeper of a kind (null unbinds), before Start; a keeper
  // unbinds itself as it goes. Context: the set-up and the tear-down, while
  // no task uses the store.
  void BindKeeper(tUserDataKind kind, tKindKeeper* keeper);
  tKindKeeper* Keeper(tUserDataKind kind) const;

  tMutex& Mutex() { return mutex_; }
  tRecordStore& Records() { return records_; }

  // --- Start-up and compaction -------------------------------------------------

  // The start-up, under the store mutex: opens the record store file at path
  // (created when missing) and replays every valid record, oldest first;
  // runs the post-replay repairs; clears the kinds the repair flags name,
  // bit 0 to bit 6; sets the compaction event once. Answers the record
  // store's Open (0, or 1 when the file cannot be had: the store then keeps
  // items in memory only and refuses every write).
  int32_t Start(const char* path);
  // One compaction step under the store mutex, the moves passed to the
  // keepers; true when there is nothing (more) to do.
  bool CompactStep();
  // Compaction steps until there is nothing left to do.
  void CompactAll();

  // True once Start has finished.
  bool Started() const { return started_.load(std::memory_order_acquire); }
  // Blocks the calling task until Start has finished, so that nobody reads
  // the store before the records are replayed into it (a setting read then
  // would come back as its default, and be saved so). Returns at once once
  // started, and outside a task (the static set-up, tests without a kernel).
  // Context: tasks; never holding the store mutex.
  void AwaitStart();

  // --- Dispatch by record type ---------------------------------------------------

  // The replay of one record (its data waiting in the record store's
  // stream): a type without a kind, a key cut short or out of range, or a
  // kind without a keeper is skipped; else the keeper of the record's kind
  // takes it.
  void ReplayRecord(int32_t offset, int32_t type);
  // The compaction's move of one record: true when an item owns the copy at
  // newOffset. Types 9 and 11 and kinds without a keeper answer true (their
  // records are kept); a key cut short or out of range answers false (the
  // record belongs to nobody and goes); else the keeper answers.
  bool MoveRecord(int32_t newOffset, int32_t type, int32_t oldOffset);
  // Writes everything still unstored, under the store mutex: layouts,
  // settings entries, routes, trails, the map category switches, then the
  // layout index. The steps' own results are not collected; answers 0.
  int32_t CommitAll();
  // The post-replay repairs (Start runs them).
  void RepairAfterReplay();

  // --- Repair flags ------------------------------------------------------------------

  // One bit per kind (tUserDataKind numbers them); 0 at construction.
  int16_t RepairFlags() const { return repairFlags_; }
  // Sets every bit (saving, or replaying, a demo mode record does).
  void SetAllRepairFlags();
  // Deletes every item of each kind whose bit is set, bit 0 to bit 6 (Start
  // runs it after the repairs). The bits stay as they are.
  void ApplyRepairFlags();

  // --- Status ------------------------------------------------------------------------

  // More than 0x80000 bytes in use, else whether the record store is nearly
  // full.
  bool IsStoreNearlyFull();
  // The used part of the record store, 0 .. 1.
  float GetStoreUsedFraction();

  // --- The byte budget, for the keepers ---------------------------------------------

  int32_t BytesInUse() const { return bytesInUse_; }
  // True when bytes in use + added (which may be negative, as for a
  // shorter name) stay within ceiling.
  bool Fits(int32_t added, int32_t ceiling) const;
  // Adds added when it fits (true); else changes nothing (false).
  bool TakeBytes(int32_t added, int32_t ceiling);
  // Gives a cost back.
  void GiveBytes(int32_t cost);

  // --- Records, for the keepers --------------------------------------------------------

  // Writes one record: the key, then what body (called with the stream)
  // writes. True with the record's offset, or false: refused (out of
  // storage, a record over 4090 bytes, or no file), nothing written.
  template <class Body>
  bool WriteRecord(const tRecordKey& key, Body&& body, int32_t& offset);
  // Writes the item's record now; when written, its previous record is
  // deleted, the link takes the new offset and is marked stored. False:
  // refused, the link and the file as they were.
  template <class Body>
  bool StoreItem(tRecordLink& link, const tRecordKey& key, Body&& body);
  // StoreItem for an item marked unstored; a stored item is left alone.
  // True when the item is stored afterwards.
  template <class Body>
  bool CommitItem(tRecordLink& link, const tRecordKey& key, Body&& body);
  // The item is going: its record (if any) is deleted and the compaction
  // event set; the link is left never stored.
  void DeleteItemRecord(tRecordLink& link);
  // The replayed record at offset is now the item's: an older record of the
  // item is deleted (compaction event set); the link takes offset and is
  // marked stored.
  void AdoptReplayed(tRecordLink& link, int32_t offset);
  // For a keeper's MoveRecord: true, with the link now at newOffset, when
  // the moved record is the item's current one. A record of the item's key
  // that is not (one the replay passed over as unreadable) is owned by
  // nobody: false, and the compaction drops it, rather than the item
  // losing track of its real record.
  static bool FollowMove(tRecordLink& link, int32_t newOffset, int32_t oldOffset);
  // Deletes the record at offset (none for -1) and sets the compaction event.
  void DeleteRecord(int32_t offset);
  void SignalCompaction();
  bool IsReplaying() const { return replaying_; }

 private:
  static void ReplayRecordCallback(int32_t offset, int32_t type);
  static bool MoveRecordCallback(int32_t newOffset, int32_t type, int32_t oldOffset);

  // Copies the rest of the record waiting in the record store's stream into
  // the record buffer and reads its key; false when the type has no kind or
  // the key is cut short (key.type stays -1 for a type without a kind).
  bool TakeRecord(int32_t type, tRecordKey& key);

  tRecordStore& records_;
  tEventFlags& compactionEvent_;
  tMutex mutex_;
  int32_t bytesInUse_ = 0;
  int16_t repairFlags_ = 0;
  bool replaying_ = false;
  std::atomic<bool> started_{false};
  // Opened (set) by Start; every task woken by it sets it again for the next.
  tEventFlags startGate_{1};
  tKindKeeper* keepers_[kUserDataKindCount] = {};

  // The record being replayed or moved, copied out of the record store's
  // stream, so that its owner may delete and read other records before it
  // has read all of it.
  uint8_t recordData_[kMaxRecordDataBytes];
  tMemoryStream recordStream_;
};

template <class Body>
bool tDataStorage::WriteRecord(const tRecordKey& key, Body&& body, int32_t& offset) {
  assert(!replaying_ && "nothing is written while the records are replayed");
  tMutexGuard guard(mutex_);
  records_.BeginRecord(key.type);
  WriteRecordKey(records_, key);
  body(static_cast<tStream&>(records_));
  int32_t written = -1;
  if (records_.Commit(written) != kRecordOk) return false;
  offset = written;
  return true;
}

template <class Body>
bool tDataStorage::StoreItem(tRecordLink& link, const tRecordKey& key, Body&& body) {
  int32_t offset = -1;
  if (!WriteRecord(key, body, offset)) return false;
  const int32_t previous = link.offset;
  link.offset = offset;
  link.stored = 1;
  if (previous >= 0) DeleteRecord(previous);
  return true;
}

template <class Body>
bool tDataStorage::CommitItem(tRecordLink& link, const tRecordKey& key, Body&& body) {
  if (link.IsStored()) return true;
  return StoreItem(link, key, body);
}

}  // namespace userdata
