/*
 * Keeps two maps in step over the record store: items_ from item to its current record, and
 * owners_ from record offset back to item. Replay fills both during Open, Put and Remove change
 * them, and compaction looks up a moved record's owner by its old offset. An offset in items_
 * needs its match in owners_, or compaction would drop a live record.
 */
#include "item_client.h"

#include <vector>

#include "log_image.h"

namespace userdata_test {

using namespace userdata;

namespace {

tItemClient* gClient = nullptr;

tBytes StreamBytes(tRecordStore& store) {
  const int32_t n = store.Size() - store.ReadPosition();
  tBytes data(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0) store.Read(data.data(), n);
  return data;
}

}  // namespace

// Clients nest: each remembers the one before it, so they must be destroyed in the reverse order
// of their making.
tItemClient::tItemClient(tRecordStore& store) : store_(store), previous_(gClient) {
  gClient = this;
}

tItemClient::~tItemClient() {
  gClient = previous_;
}

// The maps are emptied first because the replay fills them during the call; damaged_ keeps
// counting across openings.
int32_t tItemClient::Open(const char* path) {
  items_.clear();
  owners_.clear();
  return store_.Open(path, &tItemClient::ReplayRecord);
}

void tItemClient::ReplayRecord(int32_t offset, int32_t type) {
  tItemClient& c = *gClient;
  const tBytes data = StreamBytes(c.store_);
  const tItemValue value = ReadItemPayload(data);
  if (type != kRecordWaypoint || !value.intact) {
    // The record stays in the file without an owner, so MoveRecord answers false when compaction
    // reaches it.
    ++c.damaged_;
    return;
  }
  auto [it, fresh] = c.items_.try_emplace(value.item);
  if (!fresh) {
    c.owners_.erase(it->second.offset);
    c.store_.Delete(it->second.offset);
  }
  it->second = {value.version, offset, static_cast<int32_t>(data.size())};
  c.owners_[offset] = value.item;
}

bool tItemClient::MoveRecord(int32_t newOffset, int32_t type, int32_t oldOffset) {
  tItemClient& c = *gClient;
  const tItemValue value = ReadItemPayload(StreamBytes(c.store_));
  auto owner = c.owners_.find(oldOffset);
  if (owner == c.owners_.end()) return false;
  tEntry& entry = c.items_[owner->second];
  if (!value.intact || value.item != owner->second || value.version != entry.version) ++c.damaged_;
  entry.offset = newOffset;
  // Copied before the erase, which invalidates owner.
  const uint16_t item = owner->second;
  c.owners_.erase(owner);
  c.owners_[newOffset] = item;
  return true;
}

int32_t tItemClient::Write(uint16_t item, uint32_t version, int32_t size, int32_t& offset) {
  const tBytes payload = ItemPayload(item, version, size);
  store_.BeginRecord(kRecordWaypoint);
  store_.Write(payload.data(), static_cast<int32_t>(payload.size()));
  return store_.Commit(offset);
}

void tItemClient::Adopt(uint16_t item, uint32_t version, int32_t size, int32_t offset) {
  auto [it, fresh] = items_.try_emplace(item);
  if (!fresh) {
    owners_.erase(it->second.offset);
    store_.Delete(it->second.offset);
  }
  // Sizes below 8 count as 8, so an item put with size 3 adds 8 to LiveBytes.
  it->second = {version, offset, size < 8 ? 8 : size};
  owners_[offset] = item;
}

int32_t tItemClient::Put(uint16_t item, uint32_t version, int32_t size) {
  int32_t offset = -1;
  int32_t result = Write(item, version, size, offset);
  if (result == kRecordOutOfStorage) {
    CompactAll();
    result = Write(item, version, size, offset);
  }
  if (result == kRecordOk) Adopt(item, version, size, offset);
  return result;
}

void tItemClient::Remove(uint16_t item) {
  auto it = items_.find(item);
  if (it == items_.end()) return;
  owners_.erase(it->second.offset);
  store_.Delete(it->second.offset);
  items_.erase(it);
}

// MoveRecord works on gClient, so this has to be the client made last.
bool tItemClient::CompactStep() {
  return store_.Compact(&tItemClient::MoveRecord);
}

void tItemClient::CompactAll() {
  while (!CompactStep()) {
  }
}

int64_t tItemClient::LiveBytes() const {
  int64_t bytes = 0;
  for (const auto& [item, entry] : items_) bytes += entry.size;
  return bytes;
}

}  // namespace userdata_test
