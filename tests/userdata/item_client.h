#pragma once
// A client of the record store that keeps numbered items the way the user
// data store keeps its own: one record per item, remembered by its offset;
// an item replaced by committing its new record and only then deleting the
// old one; on opening, of two records of one item the later in the replay
// wins and the other is deleted; compaction's moves followed through the
// move callback. Each record carries an ItemPayload (log_image.h), so a
// record with wrong bytes is seen.
//
// The store's callbacks are plain functions: they serve the client made
// last, until it goes.

#include <cstdint>
#include <map>

#include "userdata/record_store.h"

namespace userdata_test {

class tItemClient {
 public:
  struct tEntry {
    uint32_t version = 0;
    int32_t offset = -1;
    int32_t size = 0;
  };

  explicit tItemClient(userdata::tRecordStore& store);
  ~tItemClient();
  tItemClient(const tItemClient&) = delete;
  tItemClient& operator=(const tItemClient&) = delete;

  // Opens the store, taking in what it replays; the store's answer.
  int32_t Open(const char* path);

  // Commits a new version of the item with a payload of size bytes (the
  // item still refers to its old record); the store's answer, and the new
  // record's offset.
  int32_t Write(uint16_t item, uint32_t version, int32_t size, int32_t& offset);
  // Makes the item refer to the record Write made and deletes its old one.
  void Adopt(uint16_t item, uint32_t version, int32_t size, int32_t offset);
  // Write and Adopt, with compaction to the end and one more try when the
  // store is out of room; the store's answer.
  int32_t Put(uint16_t item, uint32_t version, int32_t size);
  // Deletes the item's record.
  void Remove(uint16_t item);

  // One compaction step, as the compaction task makes them; true when there
  // is nothing more to do.
  bool CompactStep();
  void CompactAll();

  // Payload bytes of all items.
  int64_t LiveBytes() const;

  const std::map<uint16_t, tEntry>& Items() const { return items_; }
  // Records replayed or moved whose payload did not hold what it should.
  int32_t DamagedRecords() const { return damaged_; }
  userdata::tRecordStore& Store() { return store_; }

 private:
  static void ReplayRecord(int32_t offset, int32_t type);
  static bool MoveRecord(int32_t newOffset, int32_t type, int32_t oldOffset);

  userdata::tRecordStore& store_;
  std::map<uint16_t, tEntry> items_;
  std::map<int32_t, uint16_t> owners_;  // record offset -> item
  int32_t damaged_ = 0;
  tItemClient* previous_;
};

}  // namespace userdata_test
