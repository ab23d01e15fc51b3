#include "userdata/data_storage_task.h"

#include <atomic>
#include <cstring>
#include <new>

#include "kernel/component_registry.h"

namespace userdata {

tStaticObject<tUserData> gUserData;
tMailboxRef gDataStorageMailbox;

namespace {

std::atomic<tUserDataFileQuery> gFileQuery{nullptr};

// Component 6 understands one message and does nothing with it.
void HandleDataStorageBlock(const tMessage&) {}

}  // namespace

tDataStorageBlockMessage::tDataStorageBlockMessage(const uint8_t* bytes, int16_t value)
    : tMessage(kDataStorageId, kDataStorageBlockCode), value(value) {
  if (bytes) std::memcpy(block, bytes, sizeof block);
}

tUserData::tUserData()
    : store(records, compaction),
      waypoints(store),
      icons(store),
      routes(store),
      trails(store),
      layouts(store),
      settings(store),
      categories(store),
      settingsSeam(settings) {}

tUserData::~tUserData() {
  // The seam must not outlive what it serves.
  if (GetSettingsStore() == &settingsSeam) SetSettingsStore(nullptr);
}

void SetUserDataFileQuery(tUserDataFileQuery query) {
  gFileQuery.store(query);
}

int32_t StartDataStorage() {
  tUserDataFileQuery query = gFileQuery.load();
  const char* path = query ? query() : nullptr;
  return gUserData->store.Start(path ? path : "");
}

void ReleaseDataStorageMailbox() {
  gDataStorageMailbox.Reset();
}

void DataStorageTask() {
  if (!gUserData.Built()) return;
  gDataStorageMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gDataStorageMailbox.Get();
  // The store is started whatever becomes of the mailbox: its clients wait
  // for that, not for the component.
  StartDataStorage();
  if (!mailbox || mailbox->Address().index < 0) return;
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kDataStorageId, kDefaultComponentOrder, mailbox->Address(), tComponentInfo());
  }
  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    if (mailbox->Take(message) != kMailOk) continue;
    if (message->componentId == kDataStorageId && message->code == kDataStorageBlockCode) {
      HandleDataStorageBlock(*message);
    }
    message.Reset();
  }
}

void CompactionTask() {
  if (!gUserData.Built()) return;
  CompactOnSignal(gUserData->compaction, gUserData->store);
}

void CompactOnSignal(tEventFlags& event, tDataStorage& store) {
  for (;;) {
    event.Wait();
    // One sector per turn of the store mutex (CompactStep takes and leaves
    // it), so a writer waiting for the store goes between two sectors.
    while (!store.CompactStep()) {
    }
  }
}

}  // namespace userdata
