#pragma once
// Keepers of our own for the store core's tests: a recording fake that logs
// every call the core makes to it, and a small kind of numbered notes kept
// with the core's record discipline, the way the real kinds keep theirs.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "kernel/event_flags.h"
#include "temp_folder.h"
#include "userdata/data_storage.h"

namespace userdata_test {

using namespace userdata;

// The rest of a record's data as the keeper gets it.
inline tBytes RestOf(tStream& data) {
  tBytes bytes(static_cast<size_t>(std::max(data.Size() - data.ReadPosition(), 0)));
  if (!bytes.empty()) data.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

// Logs every call as "<name> <what>" into a log shared by several keepers.
class tLogKeeper : public tKindKeeper {
 public:
  struct tCall {
    tRecordKey key;
    int32_t offset;
    int32_t oldOffset;
    tBytes rest;
  };

  tLogKeeper(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override {
    log_.push_back(name_ + " replay");
    replayed.push_back({key, offset, -1, RestOf(data)});
    if (onReplay) onReplay(key);
  }
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override {
    log_.push_back(name_ + " move");
    moved.push_back({key, newOffset, oldOffset, RestOf(data)});
    return moveAnswer;
  }
  void DeleteAll() override { log_.push_back(name_ + " delete all"); }
  void CommitUnstored() override { log_.push_back(name_ + " commit"); }
  void CommitIndex() override { log_.push_back(name_ + " index"); }
  void RepairAfterReplay() override { log_.push_back(name_ + " repair"); }

  std::vector<tCall> replayed;
  std::vector<tCall> moved;
  bool moveAnswer = true;
  std::function<void(const tRecordKey&)> onReplay;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Numbered notes (slots 0..99, an int32 value each, record type 2 keyed by
// slot), each costing kNoteCost bytes. Put writes at once; Set keeps the
// change in memory, unstored, until Commit or CommitAll.
class tNoteKeeper : public tKindKeeper {
 public:
  static constexpr int32_t kNoteCost = 1000;
  static constexpr int32_t kCeiling = kPointDataCeiling;

  struct tNote {
    int32_t value = 0;
    tRecordLink record;
  };

  explicit tNoteKeeper(tDataStorage& store) : store_(store) {
    store_.BindKeeper(tUserDataKind::kRoutes, this);
  }
  ~tNoteKeeper() override { store_.BindKeeper(tUserDataKind::kRoutes, nullptr); }

  // kStoreDone, or kStoreRefused over the budget (nothing changed).
  int32_t Set(int32_t slot, int32_t value) {
    tMutexGuard guard(store_.Mutex());
    auto found = notes_.find(slot);
    if (found == notes_.end()) {
      if (!store_.TakeBytes(kNoteCost, kCeiling)) return kStoreRefused;
      found = notes_.emplace(slot, tNote{}).first;
    }
    found->second.value = value;
    found->second.record.MarkUnstored();
    return kStoreDone;
  }
  // Set and written at once; a note the write refused is not kept.
  int32_t Put(int32_t slot, int32_t value) {
    tMutexGuard guard(store_.Mutex());
    const bool existed = notes_.count(slot) != 0;
    if (Set(slot, value) != kStoreDone) return kStoreRefused;
    if (Commit(slot) == kStoreDone) return kStoreDone;
    if (!existed) Delete(slot);
    return kStoreRefused;
  }
  int32_t Commit(int32_t slot) {
    tMutexGuard guard(store_.Mutex());
    auto found = notes_.find(slot);
    if (found == notes_.end()) return kStoreBadIndex;
    const int32_t value = found->second.value;
    const bool stored = store_.CommitItem(found->second.record, tRecordKey::Route(slot),
                                          [&](tStream& s) { s.WriteInt(value); });
    return stored ? kStoreDone : kStoreRefused;
  }
  void Delete(int32_t slot) {
    tMutexGuard guard(store_.Mutex());
    auto found = notes_.find(slot);
    if (found == notes_.end()) return;
    store_.DeleteItemRecord(found->second.record);
    store_.GiveBytes(kNoteCost);
    notes_.erase(found);
  }

  std::map<int32_t, int32_t> Values() const {
    std::map<int32_t, int32_t> values;
    for (const auto& [slot, note] : notes_) values[slot] = note.value;
    return values;
  }
  const tNote* Find(int32_t slot) const {
    auto found = notes_.find(slot);
    return found == notes_.end() ? nullptr : &found->second;
  }

  // A record too short for its value is passed over, as the kinds pass
  // over records they cannot read.
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override {
    if (data.Size() - data.ReadPosition() < 4) return;
    auto found = notes_.find(key.index);
    if (found == notes_.end()) {
      if (!store_.TakeBytes(kNoteCost, kCeiling)) return;
      found = notes_.emplace(key.index, tNote{}).first;
    }
    // The older copy goes before this record's data is read: the core
    // handed over a copy of it.
    store_.AdoptReplayed(found->second.record, offset);
    data.ReadInt(found->second.value);
  }
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) override {
    auto found = notes_.find(key.index);
    return found != notes_.end() && tDataStorage::FollowMove(found->second.record, newOffset, oldOffset);
  }
  void DeleteAll() override {
    while (!notes_.empty()) Delete(notes_.begin()->first);
  }
  void CommitUnstored() override {
    for (auto& entry : notes_) Commit(entry.first);
  }

 private:
  tDataStorage& store_;
  std::map<int32_t, tNote> notes_;
};

// A unit's memory: the record store file, the compaction event and the
// store core, with the notes kept in it.
struct tUnitMemory {
  tUnitMemory() : store(records, compaction), notes(store) {}

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tNoteKeeper notes;
};

}  // namespace userdata_test
