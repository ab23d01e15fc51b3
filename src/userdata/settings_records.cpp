/*
 * Keeps settings payloads in memory, one table of entries per id, and carries them to and from the
 * store's records. A save finds or makes the slot, charges the budget, overwrites the bytes and
 * marks the entry unstored; a commit writes it later, and replay feeds stored records back through
 * the same save. An ascending id list runs beside the tables, and each table remembers its place
 * in it, so adding or removing an id means renumbering. Nested calls take the store mutex again,
 * so it must let its holder re-enter.
 */
#include "userdata/settings_records.h"

#include <cstring>
#include <utility>

#include "userdata/store_containers.h"

namespace userdata {

namespace {

// The whole charge of an id, given back when it goes: one with a single 28-byte entry costs 28 +
// 28 + 28 = 84. It must match what MakeRoom and SaveSettingsBytes took, or the budget drifts.
int32_t TableCost(const tSettingsTable& table) {
  int32_t cost = kSettingsIdCost + table.entryCount * kSettingsEntryCost;
  for (int16_t e = 0; e < table.entryCount; ++e) cost += table.entries[e].length;
  return cost;
}

}  // namespace

tSettingsRecords::tSettingsRecords(tDataStorage& store) : store_(store) {
  store_.BindKeeper(tUserDataKind::kSettings, this);
}

tSettingsRecords::~tSettingsRecords() {
  // A keeper bound since then stays bound.
  if (store_.Keeper(tUserDataKind::kSettings) == this) store_.BindKeeper(tUserDataKind::kSettings, nullptr);
}

tSettingsEntry* tSettingsRecords::Find(int32_t id, int32_t entry) const {
  if (!IsId(id) || !IsEntry(entry)) return nullptr;
  tSettingsTable* table = tables_[id].Get();
  return table && entry < table->entryCount ? &table->entries[entry] : nullptr;
}

const tSettingsEntry* tSettingsRecords::Entry(int32_t id, int32_t entry) const {
  return Find(id, entry);
}

// Needs a table behind every listed id, since each is dereferenced.
void tSettingsRecords::Renumber() {
  for (int16_t i = 0; i < IdCount(); ++i) tables_[idList_.Get(i)]->listPosition = i;
}

tSettingsTable* tSettingsRecords::MakeRoom(int32_t id, int32_t entry, int32_t length) {
  tSettingsTable* table = tables_[id].Get();
  const int32_t oldCount = table ? table->entryCount : 0;
  if (entry < oldCount) return table;
  // A new id costs its own 28 bytes beside those of its entry slots.
  const int32_t added = (table ? 0 : kSettingsIdCost) + (entry + 1 - oldCount) * kSettingsEntryCost;
  // The payload length is only tested here; SaveSettingsBytes charges it once the bytes have a
  // block. A new id with entry 2 adds 28 + 3 * 28 = 112.
  if (!store_.Fits(added + length, kSettingsCeiling)) return nullptr;
  tShared<tSettingsEntry> entries(HeapNewArray<tSettingsEntry>(entry + 1));
  if (!entries) return nullptr;
  // Entries are moved only out of an existing table, and for such a table nothing after this can
  // fail, so a refusal never leaves it half emptied.
  for (int32_t e = 0; e < oldCount; ++e) entries[e] = std::move(table->entries[e]);
  if (!table) {
    tShared<tSettingsTable> made(HeapNew<tSettingsTable>());
    if (!made || idList_.InsertAscending(id) < 0) return nullptr;
    // The table must be in place before Renumber runs, because the id is already in the list.
    tables_[id] = std::move(made);
    table = tables_[id].Get();
    Renumber();
  }
  table->entries = std::move(entries);
  table->entryCount = static_cast<int16_t>(entry + 1);
  store_.TakeBytes(added, kSettingsCeiling);
  return table;
}

int32_t tSettingsRecords::SaveSettingsRecord(int32_t id, int32_t entry, const tStream& payload) {
  return SaveSettingsBytes(id, entry, payload.Buffer(), payload.WritePosition());
}

int32_t tSettingsRecords::SaveSettingsBytes(int32_t id, int32_t entry, const uint8_t* bytes, int32_t length) {
  tMutexGuard guard(store_.Mutex());
  if (!IsId(id)) return kStoreBadIndex;
  if (!IsEntry(entry)) return kStoreBadSecondIndex;
  if (length < 0 || (length > 0 && !bytes)) length = 0;
  if (length > kMaxSettingsPayloadBytes) return kStoreRefused;
  tSettingsTable* table = MakeRoom(id, entry, length);
  if (!table) return kStoreRefused;
  tSettingsEntry& target = table->entries[entry];
  // MakeRoom tests nothing for a slot that already exists, so the growth is tested here.
  if (!store_.Fits(length - target.length, kSettingsCeiling)) return kStoreRefused;
  // Leaving the stored flag alone spares the next commit a record identical to the last.
  if (length == target.length && (length == 0 || std::memcmp(target.bytes.Get(), bytes, length) == 0)) {
    return kStoreDone;
  }
  if (length > target.length) {
    // The block is had before the budget or the entry changes, so a failure leaves both alone. The
    // old bytes need no copying: the longer payload covers them all.
    tSharedPtr grown(AllocArrayBlock(length, 1));
    if (!grown) return kStoreRefused;
    store_.TakeBytes(length - target.length, kSettingsCeiling);
    target.bytes = std::move(grown);
    target.length = static_cast<int16_t>(length);
  }
  if (length > 0) std::memcpy(target.bytes.Get(), bytes, static_cast<size_t>(length));
  target.record.MarkUnstored();
  // Tested after the copy, so it sees the new value. It goes by the entry's length, not the
  // payload's: one byte saved over a longer entry sets no flags.
  if (id == kDemoModeSettingsId && target.length == 1 && *target.bytes.AtByte(0) != 0) store_.SetAllRepairFlags();
  return kStoreDone;
}

int32_t tSettingsRecords::LoadSettingsRecord(int32_t id, int32_t entry, tMemoryStream& payload) {
  tMutexGuard guard(store_.Mutex());
  int32_t result = kStoreDone;
  const tSettingsEntry* found = Find(id, entry);
  if (!IsId(id) || !tables_[id]) {
    result = kStoreRefused;
  } else if (!found || found->length == 0) {
    result = kStoreBadIndex;
  } else if (!SetStreamContents(payload, found->bytes.Get(), found->length)) {
    result = kStoreRefused;
  }
  // With length 0 nothing is copied, so the null pointer is never read.
  if (result != kStoreDone) SetStreamContents(payload, nullptr, 0);
  return result;
}

int32_t tSettingsRecords::CommitSettingsRecord(int32_t id, int32_t entry) {
  tMutexGuard guard(store_.Mutex());
  if (!IsId(id) || !tables_[id]) return kStoreNoSuchItem;
  tSettingsEntry* found = Find(id, entry);
  if (!found || found->length == 0) return kStoreRefused;
  // Only the count and the payload are written here; the id and entry travel in the key.
  // ReplayRecord reads the same two parts back.
  const bool stored = store_.CommitItem(found->record, tRecordKey::Settings(id, entry), [&](tStream& s) {
    s.WriteShort(found->length).Write(found->bytes.Get(), found->length);
  });
  return stored ? kStoreDone : kStoreBadIndex;
}

void tSettingsRecords::DeleteSettingsRecord(int32_t id) {
  tMutexGuard guard(store_.Mutex());
  if (!IsId(id) || !tables_[id]) return;
  tSettingsTable& table = *tables_[id];
  // The cost is worked out from the table, so it is given back before the table is reset.
  store_.GiveBytes(TableCost(table));
  for (int16_t e = 0; e < table.entryCount; ++e) store_.DeleteItemRecord(table.entries[e].record);
  // The id leaves the list before its table goes, as Renumber follows every listed id. With ids
  // 24, 25 and 33, deleting 25 moves 33 from position 2 to 1.
  idList_.RemoveAt(table.listPosition);
  tables_[id].Reset();
  Renumber();
}

void tSettingsRecords::DeleteAllSettingsRecords() {
  tMutexGuard guard(store_.Mutex());
  // Runs from the back because each deletion moves the later ids down; those have been visited by
  // then.
  for (int32_t at = IdCount() - 1; at >= 0; --at) {
    const int32_t id = idList_.Get(at);
    if (id != kDemoModeSettingsId && id != kDistanceTotalsSettingsId) DeleteSettingsRecord(id);
  }
}

int32_t tSettingsRecords::GetSettingsRecordCount(int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = IdCount();
  return kStoreDone;
}

int32_t tSettingsRecords::GetSettingsRecordIdAt(int16_t n, int32_t& id) {
  tMutexGuard guard(store_.Mutex());
  id = 0;
  if (n < 0 || n >= IdCount()) return kStoreRefused;
  id = idList_.Get(n);
  return kStoreDone;
}

int32_t tSettingsRecords::GetSettingsRecordPosition(int32_t id, int16_t& position) {
  tMutexGuard guard(store_.Mutex());
  position = 0;
  if (!IsId(id) || !tables_[id]) return kStoreRefused;
  position = tables_[id]->listPosition;
  return kStoreDone;
}

int32_t tSettingsRecords::GetSettingsRecordEntryCount(int32_t id, int16_t& count) {
  tMutexGuard guard(store_.Mutex());
  count = IsId(id) && tables_[id] ? tables_[id]->entryCount : 0;
  return kStoreDone;
}

// --- Keeper hooks ------------------------------------------------------------------------------

void tSettingsRecords::ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) {
  int16_t length = 0;
  const int32_t left = data.Size() - data.ReadPosition();
  if (left < 2) return;
  data.ReadShort(length);
  // A count reaching past the end of the data drops the record before any byte is read.
  if (length < 0 || length > left - 2) return;
  const uint8_t* bytes = data.Buffer() + data.ReadPosition();
  if (SaveSettingsBytes(key.index, key.second, bytes, length) != kStoreDone) return;
  // The save succeeded, so the entry exists. It also marked the entry unstored, which is why the
  // record is adopted only afterwards.
  tSettingsEntry& entry = *Find(key.index, key.second);
  store_.AdoptReplayed(entry.record, offset);
  // A record shorter than what an older one left in memory does not hold
  // the whole payload: the next commit writes it.
  if (entry.length != length) entry.record.MarkUnstored();
}

bool tSettingsRecords::MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) {
  tSettingsEntry* entry = Find(key.index, key.second);
  return entry && tDataStorage::FollowMove(entry->record, newOffset, oldOffset);
}

// Ids 85 and 86 survive this too.
void tSettingsRecords::DeleteAll() {
  DeleteAllSettingsRecords();
}

// Results are ignored: empty slots are refused and stored entries answer at once, so neither stops
// the rest from being written.
void tSettingsRecords::CommitUnstored() {
  for (int16_t i = 0; i < IdCount(); ++i) {
    const int32_t id = idList_.Get(i);
    for (int16_t e = 0; e < tables_[id]->entryCount; ++e) CommitSettingsRecord(id, e);
  }
}

}  // namespace userdata
