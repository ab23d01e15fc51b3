#pragma once
// tRecordStore: the unit's non-volatile memory. A circular, append-only log
// of small typed records in one file of exactly 262144 bytes beside the
// program (".dat"), laid out as a flash memory of 64 sectors of 4096 bytes:
// erased bytes read 0xFF, a record is written once into erased space, a
// record no longer wanted is zeroed (it becomes garbage), and space comes
// back only when a whole sector is erased after its live records were copied
// forward.
//
// File format (little-endian, no file or sector header), one record:
//   0      mark 0x5A
//   1      type 0..11
//   2..3   data length L, 0..4090
//   4..    L bytes of data
//   4+L    checksum: the complement of the 16-bit sum of the 4 + L bytes
//          before it, each taken unsigned
// A record occupies L + 6 bytes, may cross a sector boundary but never the
// end of the file. A type-7 record without data is 5A 07 00 00 9E FF.
//
// Every byte of the file is part of a valid record, erased (free) or
// garbage. The log runs from the start offset (the first byte of its oldest
// sector) forward, wrapping at the end of the file, to the write offset; the
// erased gap from the write offset to the start offset is the free space.
// There is no header: on opening, the file is scanned for the longest erased
// gap, which gives both offsets, and the valid records are handed back in
// log order, oldest first, so that of two copies of an item left by an
// interrupted replacement the newer one comes last and wins.
//
// An item is replaced by committing its new record and only then deleting
// the old one, and compaction copies a record before it deletes the
// original: a process killed at any moment leaves every item either at its
// old or at its new value.
//
// Locks. The store lock (a recursive kernel mutex) covers BeginRecord ..
// Commit, BeginRead .. EndRead, Open, Compact, Erase, IsNearlyFull and
// GetUsedFraction. Read, Delete and CopyRecord take no lock of their own:
// they share the record buffer, so their callers hold the store lock or the
// user data store's lock (which is always taken before the store lock).
// Every operation that takes the store lock may block; none may be called
// inside the interrupt bracket or with the system lock held.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/stream.h"
#include "userdata/layer.h"

namespace userdata {

inline constexpr int32_t kRecordStoreBytes = 0x40000;
inline constexpr int32_t kRecordSectorBytes = 4096;
inline constexpr int32_t kRecordSectorCount = kRecordStoreBytes / kRecordSectorBytes;
inline constexpr uint8_t kRecordMark = 0x5A;
inline constexpr uint8_t kErasedByte = 0xFF;
inline constexpr int32_t kRecordTypeCount = 12;
inline constexpr int32_t kRecordHeaderBytes = 4;
inline constexpr int32_t kRecordChecksumBytes = 2;
inline constexpr int32_t kRecordOverheadBytes = kRecordHeaderBytes + kRecordChecksumBytes;
// The longest record fills one sector.
inline constexpr int32_t kMaxRecordBytes = kRecordSectorBytes;
inline constexpr int32_t kMaxRecordDataBytes = kMaxRecordBytes - kRecordOverheadBytes;
// Compaction starts once 5 % of the file is garbage.
inline constexpr int32_t kCompactionThreshold = kRecordStoreBytes / 20;
// Below this much garbage and free space together the store counts as
// nearly full.
inline constexpr int32_t kNearlyFullBytes = 65536;

// Record types, with the room each must leave free when it is written.
enum : int32_t {
  kRecordWaypoint = 0,      // reserve 12288
  kRecordIcon = 1,          // 16384
  kRecordRoute = 2,         // 16384
  kRecordTrailHeader = 3,   // 20480
  kRecordTrailBlock = 4,    // 20480
  kRecordLayoutGroup = 5,   // 12288
  kRecordLayout = 6,        // 12288
  kRecordSettings = 7,      // 8192
  kRecordLayoutIndex = 8,   // 12288
  kRecordUnused9 = 9,       // 8192; written by nothing
  kRecordMapCategories = 10,  // 8192
  kRecordUnused11 = 11,     // 16384; written by nothing
};

// The free space a record of the type must leave behind; the larger, the
// earlier the type is refused when space runs short. -1 for a type outside
// 0..11.
int32_t RecordReserve(int32_t type);

// Results.
enum : int32_t {
  kRecordOk = 0,
  kRecordOutOfStorage = 1,  // Commit: nothing written
  kRecordInvalid = 1,       // Read, BeginRead, CopyRecord: not a valid record
  kRecordNoRoom = 2,        // CopyRecord: no room for the copy
};

// Called by Open for each valid record, oldest first, with the record's data
// waiting in the store's stream (read position at the first data byte).
// The callback may read, delete and commit records; Read and Delete reuse
// the record buffer, so it reads its record's data first.
using tRecordReplayCallback = void (*)(int32_t offset, int32_t type);
// Called by Compact after a live record was copied: true when the record's
// owner now refers to the new offset, false when nothing refers to the
// record any more (the copy is deleted too). The copied record's data is
// waiting in the store's stream.
using tRecordMoveCallback = bool (*)(int32_t newOffset, int32_t type, int32_t oldOffset);

// A record is built by writing its data into the store itself (it is the
// stream) between BeginRecord and Commit, and read back from it after Read.
class tRecordStore : public tStream {
 public:
  tRecordStore();
  // Closes the file.
  ~tRecordStore() override;

  // Nothing more to read beyond the record buffer.
  bool Refill() override;
  // Nothing can be flushed: a record must fit the record buffer.
  bool Flush() override;

  // Opens the file at path, creating it erased (owner read and write only)
  // when it does not exist, or extending a short one with erased bytes; then
  // scans it, sets the offsets and counts, traces them and replays every
  // valid record through replay (may be null) in log order. Once, at
  // start-up.
  // A file the store never wrote in this shape (random bytes, no erased gap,
  // erased bytes strewn through the log) cannot hold a working log: it is
  // kept beside the store under a new name (KeptDamagedFile) and a fresh log
  // takes its place, holding its valid records in log order, the oldest
  // dropped first when they would leave no room to write.
  // A workable log that holds records no longer readable (a record whose
  // checksum fails, bytes of records whose head is gone, a file cut short)
  // is copied beside the store under such a name before anything reclaims
  // those bytes, and the store goes on with every record it can read.
  // Returns 0, or 1 when the file cannot be opened or created (OpenError
  // says why): the store then stays empty and refuses every write.
  int32_t Open(const char* path, tRecordReplayCallback replay);
  // What the last Open met: the errno of a file it could not open (0 when
  // it opened one); whether the file was damaged beyond use; the name the
  // damaged file was kept under, moved aside or copied (empty when it could
  // not be kept: the store then goes on with it as it is) and how many of
  // its records a fresh log took over; how many committed records it found
  // unreadable (each damaged stretch between two readable records counts
  // once: a lower bound); the length of a file that was cut short with
  // records in it (-1 for none).
  int OpenError() const { return openError_; }
  bool FoundDamaged() const { return damaged_; }
  const char* KeptDamagedFile() const { return keptPath_; }
  int32_t KeptRecordCount() const { return keptRecords_; }
  int32_t LostRecordCount() const { return lostRecords_; }
  int64_t CutShortAt() const { return cutShortAt_; }

  // Takes the store lock (held until Commit), attaches the record buffer to
  // the stream and writes the record's header. The caller then writes the
  // data with the stream writers and calls Commit.
  void BeginRecord(int32_t type);
  // Writes the record built since BeginRecord at the write offset, reads it
  // back and, when it differs, zeroes it and tries again further on.
  // Returns kRecordOk with offset = where the record begins, or
  // kRecordOutOfStorage when too little room is left for the type (or the
  // data ran past 4090 bytes, or the type is outside 0..11): nothing written.
  // Always releases the lock taken by BeginRecord.
  int32_t Commit(int32_t& offset);

  // The record at offset into the record buffer: kRecordOk with its type and
  // data length, the stream's read position at its first data byte and
  // nothing readable beyond its data; kRecordInvalid (traced, type and length
  // 0) when no valid record begins there; kRecordInvalid untraced, with type
  // and length untouched, for an offset outside the file. No lock.
  int32_t Read(int32_t offset, int32_t& type, uint16_t& length);
  // The stream's reader of raw bytes stays in reach.
  using tStream::Read;
  // Read under the store lock; the caller reads the data and then calls
  // EndRead, whatever Read answered.
  int32_t BeginRead(int32_t offset, int32_t& type, uint16_t& length);
  void EndRead();

  // Zeroes the valid record at offset and counts it as garbage; an offset
  // holding no valid record (-1 stands for none) changes nothing. No lock.
  void Delete(int32_t offset);

  // One compaction step: when garbage has reached 5 % of the file, copies
  // the live records of the start sector forward (telling move of each),
  // deletes the originals and erases the sector. Returns true when there is
  // nothing (more) to do, or no room to copy into; false after one sector
  // (call again).
  bool Compact(tRecordMoveCallback move);
  // Copies the valid record at oldOffset to the write offset (read back and
  // retried as Commit does), leaving the original in place. Returns kRecordOk
  // with the copy's offset, type and data length, kRecordInvalid or
  // kRecordNoRoom. For Compact; no lock.
  int32_t CopyRecord(int32_t oldOffset, int32_t& newOffset, int32_t& type, uint16_t& length);

  // Fills every sector with erased bytes under the store lock; the offsets
  // and counts in memory stay as they are, so the next start-up finds an
  // empty store.
  void Erase();
  // Garbage and free space together below 65536 bytes.
  bool IsNearlyFull();
  // The used part of the file, (262144 - free) / 228557, at most 1.
  float GetUsedFraction();

  // File access: each is one positioned transfer of the whole range, which
  // must lie inside the file. False when the file could not take or give
  // every byte.
  bool WriteAt(int32_t offset, const void* bytes, int32_t count);
  bool ReadAt(int32_t offset, void* bytes, int32_t count);
  // 4096 erased bytes from offset.
  bool EraseSector(int32_t offset);
  // The record checksum of count bytes.
  static uint16_t ComputeChecksum(const void* bytes, int32_t count);

  // The log's state.
  bool IsOpen() const { return file_ >= 0; }
  int32_t StartOffset() const { return start_; }
  int32_t WriteOffset() const { return write_; }
  int32_t GarbageCount() const { return garbage_; }
  int32_t FreeCount() const { return free_; }

 protected:
  enum class tDirection { kRead, kWrite };
  // The one routine through which every byte reaches or leaves the file: a
  // positioned read or write of the whole range. Tests override it to play
  // a flash cell that does not take what is written.
  virtual bool Transfer(tDirection direction, int32_t offset, uint8_t* bytes, int32_t count);

 private:
  struct tScan;

  void Close();
  // Brings a file shorter than the store up to full size with erased bytes.
  bool Extend(int64_t size);
  // Finds the gap and sets the offsets and counts.
  void Scan(tScan& scan);
  // The scanned file holds no log the store can go on writing: the write
  // offset sits in the sector compaction would have to erase first, with no
  // room before the next one (so compaction can never move), or erased
  // bytes that no write will reach lie strewn through the log.
  bool Unworkable(const tScan& scan) const;
  // Moves the damaged file at path aside and puts a fresh log in its place
  // with the valid records the scan found; false (the damaged file still in
  // use) when that cannot be done. When a copy of the file was kept already,
  // the file is replaced instead.
  bool StartFreshLog(const char* path, const tScan& scan);
  // Copies the first size bytes of the open file to the first free kept
  // name beside path; false when it could not.
  bool KeepCopy(const char* path, int64_t size);
  // Whether the first size bytes of the open file hold anything but erased
  // bytes.
  bool HoldsData(int64_t size);
  // Walks the log the scan found and counts the committed records that no
  // longer read (into lostRecords_), and notes a record torn by a crash
  // just before the write offset (never committed, so never counted).
  void CountLost(tScan& scan);
  // Zeroes every byte of the log that is neither a valid record's, erased
  // nor zero: what damage left. Once the damaged file is kept.
  void ZeroDamage(const tScan& scan);
  // Walk over the log the scan found, oldest first: from the end of the free
  // gap round to the write offset.
  template <class OnRecord, class OnOther>
  void WalkLog(const tScan& scan, OnRecord&& onRecord, OnOther&& onOther);
  // Walks the log oldest first, handing each valid record to replay (may be
  // null), and zeroes a torn record and stray record marks just before the
  // write offset.
  void Replay(const tScan& scan, tRecordReplayCallback replay);
  // Calls onRecord(offset, bytes, type, length) for every valid record and
  // onOther(offset, byte) for every other byte of [from, to), in file
  // order, stepping over each valid record whole. With trace, a damaged
  // record is traced as Read traces it.
  template <class OnRecord, class OnOther>
  void Walk(int32_t from, int32_t to, bool trace, OnRecord&& onRecord, OnOther&& onOther);
  // Loads the two sectors from sector on into the walk window.
  void LoadWindow(int32_t sector);

  // Writes count bytes of the record buffer at offset and compares what
  // reads back.
  bool WriteAndVerify(int32_t offset, int32_t count);
  // Zero bytes over [offset, offset + count).
  void Zero(int32_t offset, int32_t count);
  // The record in the record buffer (total size bytes) written at the write
  // offset, going on past areas that do not read back; reserve is the room
  // it must leave. kRecordOk with the offset, or kRecordNoRoom.
  int32_t Place(int32_t size, int32_t reserve, bool traceRetries, int32_t& offset);
  // Leaves the stream reading the data of the record in the record buffer.
  void ExposeRecord(uint16_t length);
  void AddGarbage(int32_t bytes);

  tMutex lock_;
  int file_ = -1;
  // Set from BeginRecord to Commit.
  bool building_ = false;
  int32_t start_ = 0;
  int32_t write_ = 0;
  int32_t garbage_ = 0;
  int32_t free_ = 0;
  int32_t currentType_ = 0;
  int openError_ = 0;
  bool damaged_ = false;
  int32_t keptRecords_ = 0;
  int32_t lostRecords_ = 0;
  int64_t cutShortAt_ = -1;
  char keptPath_[4096] = {};
  // Counts writes to the file, so that a walk knows when its window is stale.
  uint32_t writeCount_ = 0;

  // The record being built or read.
  uint8_t record_[kMaxRecordBytes];
  // What a write reads back.
  uint8_t verify_[kMaxRecordBytes];
  // Two sectors: a record that begins in the first ends in the second.
  // Compact reads its sector into the first half.
  uint8_t window_[2 * kRecordSectorBytes];
  int32_t windowStart_ = -1;
  int32_t windowLength_ = 0;
  uint32_t windowWriteCount_ = 0;
};

}  // namespace userdata
