#include "userdata/data_storage_task.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/host_notice.h"
#include "kernel/component_registry.h"
#include "platform/thread.h"

namespace userdata {

tStaticObject<tUserData> gUserData;
tMailboxRef gDataStorageMailbox;

namespace {

std::atomic<tUserDataFileQuery> gFileQuery{nullptr};

// Component 6 understands one message and does nothing with it.
void HandleDataStorageBlock(const tMessage&) {}

// One line on standard error when the unit's memory file could not be
// opened or was found damaged.
void SayHowTheMemoryOpened(const tRecordStore& records, const char* path) {
  // A store that keeps nothing, or that put the person's file aside, must
  // not go unnoticed: the debug trace is seen by nobody.
  platform::NoParkRegion region;
  if (records.OpenError() != 0) {
    host::HostNotice("unit memory %s: cannot open it (%s); nothing is kept past power-off", path,
                     std::strerror(records.OpenError()));
    return;
  }
  // What the damage cost, for the lines below.
  char lost[96] = "";
  if (records.CutShortAt() >= 0) {
    std::snprintf(lost, sizeof lost, "; it was cut short at %lli bytes, the records past the cut are lost",
                  static_cast<long long>(records.CutShortAt()));
  } else if (records.LostRecordCount() > 0) {
    const long n = records.LostRecordCount();
    std::snprintf(lost, sizeof lost, "; at least %li record%s could not be read", n, n == 1 ? "" : "s");
  }
  if (records.FoundDamaged() && records.KeptDamagedFile()[0]) {
    host::HostNotice("unit memory %s was damaged: kept as %s; a new one holds its %li readable records%s", path,
                     records.KeptDamagedFile(), static_cast<long>(records.KeptRecordCount()), lost);
  } else if (records.FoundDamaged()) {
    host::HostNotice("unit memory %s is damaged and could not be kept aside; it is used as it is%s", path, lost);
  } else if (lost[0] && records.KeptDamagedFile()[0]) {
    host::HostNotice("unit memory %s is damaged%s: the file as it was is kept as %s; the unit goes on with "
                     "every record it could read",
                     path, lost, records.KeptDamagedFile());
  } else if (lost[0]) {
    host::HostNotice("unit memory %s is damaged%s, and it could not be kept aside; the unit goes on with "
                     "every record it could read",
                     path, lost);
  }
}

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
  // Without a file named there is nothing to say: tests run the store in
  // memory only.
  if (!path || !path[0]) return gUserData->store.Start("");
  const int32_t opened = gUserData->store.Start(path);
  SayHowTheMemoryOpened(gUserData->records, path);
  return opened;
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
