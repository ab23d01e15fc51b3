#pragma once
// Numbered items (0..63) kept in the store core with its record discipline,
// as the real kinds keep theirs: one record per item (type 2, keyed by the
// item as a route slot, an ItemPayload after the key), replaced by StoreItem
// and deleted by DeleteItemRecord; the compaction's moves followed through
// FollowMove. Fixed tables and payloads checked in place: the crash
// harness's task bodies call it, and a task body allocates nothing from the
// C library.

#include <atomic>
#include <cstdint>

#include "log_image.h"
#include "userdata/data_storage.h"

namespace userdata_test {

using namespace userdata;

class tItemKeeper : public userdata::tKindKeeper {
 public:
  static constexpr int kItems = 64;

  struct tItem {
    uint32_t version = 0;  // 0: absent
    int32_t size = 0;
    userdata::tRecordLink record;
  };

  explicit tItemKeeper(userdata::tDataStorage& store) : store_(store) {
    store_.BindKeeper(userdata::tUserDataKind::kRoutes, this);
  }
  ~tItemKeeper() override { store_.BindKeeper(userdata::tUserDataKind::kRoutes, nullptr); }

  // Called at each move the compaction makes, before it is followed.
  void SetMoveWatcher(void (*watcher)()) { watcher_ = watcher; }

  // Writes the item's new version; false when the record store refused it
  // (the item keeps its old one).
  bool Put(uint16_t item, uint32_t version, int32_t size) {
    tMutexGuard guard(store_.Mutex());
    tItem& entry = items_[item];
    const int32_t n = size < 8 ? 8 : size;
    const bool stored = store_.StoreItem(entry.record, userdata::tRecordKey::Route(item), [&](tStream& s) {
      FillItemPayload(buffer_, static_cast<size_t>(n), item, version);
      s.Write(buffer_, n);
    });
    if (stored) {
      entry.version = version;
      entry.size = n;
    }
    return stored;
  }
  void Remove(uint16_t item) {
    tMutexGuard guard(store_.Mutex());
    tItem& entry = items_[item];
    if (entry.version == 0) return;
    store_.DeleteItemRecord(entry.record);
    entry = tItem();
  }

  uint32_t VersionOf(int item) const { return items_[item].version; }
  int64_t LiveBytes() const {
    int64_t bytes = 0;
    for (const tItem& item : items_) bytes += item.size;
    return bytes;
  }
  // Records replayed or moved whose payload did not hold what it should.
  int32_t DamagedRecords() const { return damaged_; }

  void ReplayRecord(const userdata::tRecordKey& key, int32_t offset, tStream& data) override {
    const tItemValue value = Take(data);
    if (!value.intact || value.item != key.index || key.index >= kItems) {
      ++damaged_;
      return;
    }
    tItem& entry = items_[key.index];
    store_.AdoptReplayed(entry.record, offset);
    entry.version = value.version;
    entry.size = taken_;
  }
  bool MoveRecord(const userdata::tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override {
    if (watcher_) watcher_();
    const tItemValue value = Take(data);
    if (key.index >= kItems) return false;
    tItem& entry = items_[key.index];
    if (!userdata::tDataStorage::FollowMove(entry.record, newOffset, oldOffset)) return false;
    if (!value.intact || value.version != entry.version) ++damaged_;
    return true;
  }
  void DeleteAll() override {
    for (int i = 0; i < kItems; ++i) Remove(static_cast<uint16_t>(i));
  }

 private:
  tItemValue Take(tStream& data) {
    taken_ = data.Size() - data.ReadPosition();
    if (taken_ < 0 || taken_ > static_cast<int32_t>(sizeof buffer_)) taken_ = 0;
    if (taken_ > 0) data.Read(buffer_, taken_);
    return ReadItemPayload(buffer_, static_cast<size_t>(taken_));
  }

  userdata::tDataStorage& store_;
  tItem items_[kItems];
  int32_t damaged_ = 0;
  void (*watcher_)() = nullptr;
  uint8_t buffer_[userdata::kMaxRecordDataBytes];
  int32_t taken_ = 0;
};

}  // namespace userdata_test
