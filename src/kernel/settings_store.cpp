#include "kernel/settings_store.h"

#include <atomic>

namespace {
std::atomic<tSettingsStore*> gSettingsStore{nullptr};
}  // namespace

void SetSettingsStore(tSettingsStore* store) {
  gSettingsStore.store(store);
}

tSettingsStore* GetSettingsStore() {
  return gSettingsStore.load();
}

bool SetSettingsPayload(tMemoryStream& stream, const uint8_t* bytes, int32_t count) {
  stream.SetReadPosition(0);
  stream.SetWritePosition(0);
  if (count > 0) stream.Write(bytes, count);
  bool ok = !stream.HasWriteFailed() && stream.WritePosition() == (count > 0 ? count : 0);
  int32_t size = ok ? stream.WritePosition() : 0;
  // Readers must see the payload's end, not the buffer's.
  stream.Grow(size);
  stream.SetWritePosition(size);
  stream.SetReadPosition(0);
  stream.ClearReadPastEnd();
  return ok;
}

int32_t LoadSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream) {
  if (tSettingsStore* store = GetSettingsStore()) {
    return store->LoadSettingsRecord(record, entry, stream);
  }
  SetSettingsPayload(stream, nullptr, 0);
  return kSettingsRecordMissing;
}

int32_t SaveSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream) {
  if (tSettingsStore* store = GetSettingsStore()) {
    return store->SaveSettingsRecord(record, entry, stream);
  }
  return kSettingsOk;
}

int32_t CommitSettingsRecord(int32_t record, int32_t entry) {
  if (tSettingsStore* store = GetSettingsStore()) return store->CommitSettingsRecord(record, entry);
  return kSettingsOk;
}
