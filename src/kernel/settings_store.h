#pragma once
// The settings records of every subsystem live in the user data store. The
// subsystems below it load and save their records through this seam, which
// the store binds at start-up; until then (and in tests without a store) a
// load finds nothing and a save keeps nothing.
//
// Records are identified by a record id (0..199) and an entry (0..16); the
// payload travels in a stream.

#include <cstdint>

#include "kernel/stream.h"

namespace kernel {

// Results of the store's operations.
enum : int32_t {
  kSettingsOk = 0,
  kSettingsNoRecord = 2,  // load: the record id has no data; save: memory budget exceeded
  kSettingsNoEntry = 3,   // load: the entry is missing or empty; save: bad record id
  kSettingsBadEntry = 4,  // save: bad entry
};

class tSettingsStore {
 public:
  virtual ~tSettingsStore() = default;
  // Copies the stored payload into the stream, readable from its start, and
  // returns 0; otherwise returns an error with the stream emptied.
  virtual int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) = 0;
  // Keeps the stream's written bytes as the entry's new content, marked for
  // writing to the non-volatile store (nothing changes when they equal the
  // stored bytes).
  virtual int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) = 0;
  // Writes an entry that is marked for writing to the non-volatile store.
  virtual int32_t CommitSettingsRecord(int32_t record, int32_t entry) = 0;
};

// Binds the store (null unbinds).
void SetSettingsStore(tSettingsStore* store);
tSettingsStore* GetSettingsStore();

// The operations on the bound store; without one a load returns
// kSettingsNoRecord and a save or commit does nothing and returns 0.
int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream);
int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream);
int32_t CommitSettingsRecord(int32_t record, int32_t entry);

// Loads entry 0 of a record and hands it to read; false when the record is
// missing or its payload ran short.
template <class Read>
bool LoadSettingsRecordWith(int32_t record, Read read) {
  tMemoryStream stream;
  if (LoadSettingsRecord(record, 0, stream) != kSettingsOk) return false;
  read(stream);
  return !stream.ReadPastEnd();
}

// The load of a settings record whose value already holds its defaults: when
// the record is missing or short, what the value then holds is stored as the
// record (written by write), so that the next load finds it.
template <class Read, class Write>
void LoadSettingsRecordOrStore(int32_t record, Read read, Write write) {
  if (LoadSettingsRecordWith(record, read)) return;
  tMemoryStream stream;
  write(stream);
  SaveSettingsRecord(record, 0, stream);
}

}  // namespace kernel
