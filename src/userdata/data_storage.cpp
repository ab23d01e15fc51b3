#include "userdata/data_storage.h"

#include <algorithm>

#include "kernel/task.h"

namespace userdata {

namespace {

// The store whose Start or compaction step is running: the record store's
// callbacks are plain functions and reach it through this.
tDataStorage* gCallbackStore = nullptr;

class tCallbackScope {
 public:
  explicit tCallbackScope(tDataStorage* store) : previous_(gCallbackStore) { gCallbackStore = store; }
  ~tCallbackScope() { gCallbackStore = previous_; }
  tCallbackScope(const tCallbackScope&) = delete;
  tCallbackScope& operator=(const tCallbackScope&) = delete;

 private:
  tDataStorage* previous_;
};

constexpr int32_t KindIndex(tUserDataKind kind) { return static_cast<int32_t>(kind); }

// CommitAll's order of the kinds with unstored items.
constexpr tUserDataKind kCommitOrder[] = {tUserDataKind::kLayouts, tUserDataKind::kSettings,
                                          tUserDataKind::kRoutes, tUserDataKind::kTrails,
                                          tUserDataKind::kMapCategories};
// The repairs after the replay: trails, then layouts, then the rest.
constexpr tUserDataKind kRepairOrder[] = {tUserDataKind::kTrails,    tUserDataKind::kLayouts,
                                          tUserDataKind::kSettings,  tUserDataKind::kWaypoints,
                                          tUserDataKind::kIcons,     tUserDataKind::kRoutes,
                                          tUserDataKind::kMapCategories};

}  // namespace

bool KindOfRecord(int32_t type, tUserDataKind& kind) {
  switch (type) {
    case kRecordWaypoint: kind = tUserDataKind::kWaypoints; return true;
    case kRecordIcon: kind = tUserDataKind::kIcons; return true;
    case kRecordRoute: kind = tUserDataKind::kRoutes; return true;
    case kRecordTrailHeader:
    case kRecordTrailBlock: kind = tUserDataKind::kTrails; return true;
    case kRecordLayoutGroup:
    case kRecordLayout:
    case kRecordLayoutIndex: kind = tUserDataKind::kLayouts; return true;
    case kRecordSettings: kind = tUserDataKind::kSettings; return true;
    case kRecordMapCategories: kind = tUserDataKind::kMapCategories; return true;
    default: return false;
  }
}

tDataStorage::tDataStorage(tRecordStore& records, tEventFlags& compactionEvent)
    : records_(records), compactionEvent_(compactionEvent) {}

tDataStorage::~tDataStorage() {
  if (gCallbackStore == this) gCallbackStore = nullptr;
}

void tDataStorage::BindKeeper(tUserDataKind kind, tKindKeeper* keeper) {
  // No lock: binding is the set-up's and the tear-down's, when no task runs;
  // at the program's end a task the kernel's take-down abandoned may still
  // hold the mutex.
  keepers_[KindIndex(kind)] = keeper;
}

tKindKeeper* tDataStorage::Keeper(tUserDataKind kind) const {
  return keepers_[KindIndex(kind)];
}

// --- Start-up and compaction ---------------------------------------------------------------

int32_t tDataStorage::Start(const char* path) {
  int32_t opened = 0;
  {
    tMutexGuard guard(mutex_);
    {
      tCallbackScope scope(this);
      replaying_ = true;
      opened = records_.Open(path, &ReplayRecordCallback);
      replaying_ = false;
    }
    RepairAfterReplay();
    ApplyRepairFlags();
    // The compaction looks at the store once after every start-up.
    SignalCompaction();
  }
  // Opened after the mutex is let go: a woken task of higher priority would
  // otherwise only run to wait for it.
  started_.store(true, std::memory_order_release);
  startGate_.Set(1);
  return opened;
}

void tDataStorage::AwaitStart() {
  if (Started() || !CurrentTask()) return;
  startGate_.Wait();
  // The gate's opening wakes only the tasks waiting at that moment, and
  // clears it: pass it on to one that saw the store unstarted just before.
  startGate_.Set(1);
}

bool tDataStorage::CompactStep() {
  tMutexGuard guard(mutex_);
  tCallbackScope scope(this);
  return records_.Compact(&MoveRecordCallback);
}

void tDataStorage::CompactAll() {
  while (!CompactStep()) {
  }
}

void tDataStorage::ReplayRecordCallback(int32_t offset, int32_t type) {
  if (gCallbackStore) gCallbackStore->ReplayRecord(offset, type);
}

bool tDataStorage::MoveRecordCallback(int32_t newOffset, int32_t type, int32_t oldOffset) {
  return gCallbackStore ? gCallbackStore->MoveRecord(newOffset, type, oldOffset) : true;
}

// --- Dispatch ----------------------------------------------------------------------------

bool tDataStorage::TakeRecord(int32_t type, tRecordKey& key) {
  tUserDataKind kind{};
  if (!KindOfRecord(type, kind)) return false;
  const int32_t length = std::clamp(records_.Size() - records_.ReadPosition(), 0, kMaxRecordDataBytes);
  if (length > 0) records_.Read(recordData_, length);
  recordStream_.SetBuffer(recordData_, length);
  recordStream_.ClearReadPastEnd();
  return ReadRecordKey(recordStream_, type, key);
}

void tDataStorage::ReplayRecord(int32_t offset, int32_t type) {
  tMutexGuard guard(mutex_);
  tRecordKey key;
  if (!TakeRecord(type, key) || !IsKeyInRange(key)) return;
  tUserDataKind kind{};
  KindOfRecord(type, kind);
  if (tKindKeeper* keeper = keepers_[KindIndex(kind)]) keeper->ReplayRecord(key, offset, recordStream_);
}

bool tDataStorage::MoveRecord(int32_t newOffset, int32_t type, int32_t oldOffset) {
  tMutexGuard guard(mutex_);
  tUserDataKind kind{};
  // Records no kind owns are none of the store's business: they stay.
  if (!KindOfRecord(type, kind)) return true;
  tRecordKey key;
  if (!TakeRecord(type, key) || !IsKeyInRange(key)) return false;
  tKindKeeper* keeper = keepers_[KindIndex(kind)];
  if (!keeper) return true;
  return keeper->MoveRecord(key, newOffset, oldOffset, recordStream_);
}

int32_t tDataStorage::CommitAll() {
  tMutexGuard guard(mutex_);
  for (tUserDataKind kind : kCommitOrder) {
    if (tKindKeeper* keeper = keepers_[KindIndex(kind)]) keeper->CommitUnstored();
  }
  if (tKindKeeper* layouts = keepers_[KindIndex(tUserDataKind::kLayouts)]) layouts->CommitIndex();
  return kStoreDone;
}

void tDataStorage::RepairAfterReplay() {
  tMutexGuard guard(mutex_);
  for (tUserDataKind kind : kRepairOrder) {
    if (tKindKeeper* keeper = keepers_[KindIndex(kind)]) keeper->RepairAfterReplay();
  }
}

// --- Repair flags --------------------------------------------------------------------------

void tDataStorage::SetAllRepairFlags() {
  tMutexGuard guard(mutex_);
  repairFlags_ = kAllRepairFlags;
}

void tDataStorage::ApplyRepairFlags() {
  tMutexGuard guard(mutex_);
  for (int32_t bit = 0; bit < kUserDataKindCount; ++bit) {
    if ((repairFlags_ & (1 << bit)) == 0) continue;
    if (tKindKeeper* keeper = keepers_[bit]) keeper->DeleteAll();
  }
}

// --- Status ------------------------------------------------------------------------------

bool tDataStorage::IsStoreNearlyFull() {
  tMutexGuard guard(mutex_);
  return bytesInUse_ > kNearlyFullBudget || records_.IsNearlyFull();
}

float tDataStorage::GetStoreUsedFraction() {
  tMutexGuard guard(mutex_);
  return records_.GetUsedFraction();
}

// --- Budget ------------------------------------------------------------------------------

bool tDataStorage::Fits(int32_t added, int32_t ceiling) const {
  return int64_t{bytesInUse_} + added <= ceiling;
}

bool tDataStorage::TakeBytes(int32_t added, int32_t ceiling) {
  if (!Fits(added, ceiling)) return false;
  bytesInUse_ += added;
  return true;
}

void tDataStorage::GiveBytes(int32_t cost) {
  bytesInUse_ -= cost;
}

// --- Records -----------------------------------------------------------------------------

void tDataStorage::DeleteItemRecord(tRecordLink& link) {
  if (link.offset >= 0) DeleteRecord(link.offset);
  link.offset = -1;
  link.stored = 0;
}

void tDataStorage::AdoptReplayed(tRecordLink& link, int32_t offset) {
  if (link.offset >= 0 && link.offset != offset) DeleteRecord(link.offset);
  link.offset = offset;
  link.stored = 1;
}

bool tDataStorage::FollowMove(tRecordLink& link, int32_t newOffset, int32_t oldOffset) {
  if (link.offset != oldOffset || oldOffset < 0) return false;
  link.offset = newOffset;
  return true;
}

void tDataStorage::DeleteRecord(int32_t offset) {
  tMutexGuard guard(mutex_);
  records_.Delete(offset);
  SignalCompaction();
}

void tDataStorage::SignalCompaction() {
  compactionEvent_.Set(1);
}

}  // namespace userdata
