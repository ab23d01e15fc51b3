#pragma once
// The user data store of the running unit: its global objects, its start-up
// and its two tasks.
//
// gUserData holds the one record store (the unit's ".dat" file), the
// compaction event, the store core and every kind's keeper, bound to the core
// as they are built, and the settings seam of the subsystems below the store.
// The static set-up builds it before any task runs; the store then answers
// no task until the DataStorage task has started it (tDataStorage::AwaitStart):
// a test that runs tasks over the static set-up without that task's row
// starts the store itself (StartDataStorage) before its tasks use it.
//
// Task "DataStorage" (priority 160, stack 4608 bytes, component 6): starts
// the store, registers component 6 and serves its mailbox, where nothing but
// the no-op message 142 is understood: clients call the store directly, in
// their own task, under the store mutex (data_storage_client.h).
//
// Task "Compaction" (priority 30, stack 4096 bytes, no mailbox): sleeps on the
// compaction event, which the store sets after every record it deletes and
// once after start-up; woken, it compacts one sector per turn of the store
// mutex until the record store has nothing left to do, so that a writer
// waiting for the mutex gets it between two sectors. Being below every task
// that works for the user, it runs when they are idle.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/event_flags.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/static_object.h"
#include "userdata/data_storage.h"
#include "userdata/layer.h"
#include "userdata/map_categories.h"
#include "userdata/record_store.h"
#include "userdata/route_keeper.h"
#include "userdata/settings_records.h"
#include "userdata/settings_store_adapter.h"
#include "userdata/trail_keeper.h"
#include "userdata/waypoint_keeper.h"
#include "userdata/window_layouts.h"

namespace userdata {

inline constexpr uint8_t kDataStoragePriority = 160;
inline constexpr int32_t kDataStorageStackBytes = 4608;
inline constexpr uint8_t kCompactionPriority = 30;
inline constexpr int32_t kCompactionStackBytes = 4096;

// The one message of component 6: a 512-byte block and an int16 that the
// task takes and drops.
inline constexpr int16_t kDataStorageBlockCode = 142;
inline constexpr int32_t kDataStorageBlockBytes = 512;
inline constexpr int32_t kDataStoragePostTimeoutMs = 12000;

class tDataStorageBlockMessage : public tMessage {
 public:
  tDataStorageBlockMessage(const uint8_t* bytes, int16_t value);
  uint8_t block[kDataStorageBlockBytes] = {};
  int16_t value = 0;
};

// The store's objects, in the order they depend on each other.
struct tUserData {
  tUserData();
  ~tUserData();
  tUserData(const tUserData&) = delete;
  tUserData& operator=(const tUserData&) = delete;

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tWaypointKeeper waypoints;
  tIconKeeper icons;
  tRouteKeeper routes;
  tTrailKeeper trails;
  tWindowLayouts layouts;
  tSettingsRecords settings;
  tMapCategorySwitches categories;
  // What SetSettingsStore binds for the kernel, the host and the graphics.
  tSettingsStoreAdapter settingsSeam;
};

extern tStaticObject<tUserData> gUserData;

// Where the store's file is: asked by the start-up, bound by the static
// set-up to the host's unit file names (built before they are derived).
// Unbound, or naming nothing, the store keeps items in memory only and
// refuses every write.
using tUserDataFileQuery = const char* (*)();
void SetUserDataFileQuery(tUserDataFileQuery query);

// The start-up, once, in the DataStorage task: opens the file (created when
// missing) and replays it into the store, runs the repairs and the clearing
// the repair flags ask for, wakes the compaction once, and then lets the
// store answer its clients. A file that cannot be opened, or one found
// damaged (and kept beside under a new name), is said in one line on
// standard error. Answers the record store's Open (1: no file).
int32_t StartDataStorage();

// Entries of the tasks "DataStorage" and "Compaction". Without gUserData
// they end at once.
void DataStorageTask();
void CompactionTask();

// The Compaction task's loop, over any store and its compaction event: waits
// for the event, then compacts one step per turn of the store mutex until
// there is nothing left to do, and waits again. Never returns.
[[noreturn]] void CompactOnSignal(tEventFlags& event, tDataStorage& store);

// The DataStorage task's mailbox, made by the task; released by the
// program's tear-down once no task runs.
extern tMailboxRef gDataStorageMailbox;
void ReleaseDataStorageMailbox();

}  // namespace userdata
