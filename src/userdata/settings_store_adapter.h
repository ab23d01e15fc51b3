#pragma once
// The settings seam of the subsystems below the user data store
// (kernel/settings_store.h) served by the store's settings records: the
// static set-up binds the one of gUserData (data_storage_task.h) with
// SetSettingsStore, and from then on every LoadSettingsRecord,
// SaveSettingsRecord and CommitSettingsRecord of the kernel, the host, the
// graphics and the window framework reaches the records kept in the unit's
// memory, waiting, like every client of the store, until the DataStorage task
// has started it. The result codes are the records' own, which the seam's
// constants name.

#include <cstdint>

#include "kernel/settings_store.h"
#include "userdata/layer.h"
#include "userdata/settings_records.h"

namespace userdata {

class tSettingsStoreAdapter : public tSettingsStore {
 public:
  explicit tSettingsStoreAdapter(tSettingsRecords& records) : records_(records) {}

  // The payload becomes the stream's content, readable from its start (a
  // memory stream is sized to it); emptied on an error.
  int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) override;
  // The stream's written bytes.
  int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) override;
  int32_t CommitSettingsRecord(int32_t record, int32_t entry) override;

 private:
  tSettingsRecords& records_;
};

}  // namespace userdata
