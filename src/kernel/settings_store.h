#pragma once
// The store of settings records. Every subsystem keeps its settings as
// records (record id 0 .. 199, entry 0 .. 16) in the user data store, which
// binds itself here at start-up; callers reach it only through the free
// functions below. While no store is bound every load reports a missing
// record, so callers run on their defaults, and saves and commits keep
// nothing.

#include <cstdint>

#include "kernel/stream.h"

// Results. Load: kSettingsOk, kSettingsRecordMissing (the record id has no
// data), kSettingsEntryMissing (the entry is missing or empty). Save:
// kSettingsOk, kSettingsBadRecordId, kSettingsBadEntry, kSettingsNoRoom (the
// store's memory budget would be exceeded). Commit: kSettingsOk or an error
// code of the record store. Callers that only read treat every non-zero load
// result as a missing record.
enum : int32_t {
  kSettingsOk = 0,
  kSettingsRecordMissing = 2,
  kSettingsEntryMissing = 3,
  kSettingsNoRoom = 2,
  kSettingsBadRecordId = 3,
  kSettingsBadEntry = 4,
};

class tSettingsStore {
 public:
  virtual ~tSettingsStore() = default;
  // Puts the entry's stored payload into the stream, readable from its start
  // and exactly that long; on failure the stream is left empty.
  virtual int32_t LoadSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream) = 0;
  // The payload is the stream's bytes from its start to its write position.
  // It becomes the entry's content in memory, marked for writing to the
  // non-volatile record store; an unchanged payload changes nothing.
  virtual int32_t SaveSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream) = 0;
  // Writes an entry that is marked for writing to the non-volatile store.
  virtual int32_t CommitSettingsRecord(int32_t record, int32_t entry) = 0;
};

// Binds the store (null unbinds). Start-up binds it before any task loads
// settings.
void SetSettingsStore(tSettingsStore* store);
tSettingsStore* GetSettingsStore();

int32_t LoadSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream);
int32_t SaveSettingsRecord(int32_t record, int32_t entry, tMemoryStream& stream);
int32_t CommitSettingsRecord(int32_t record, int32_t entry);

// Makes a stream hold exactly the given payload, readable from its start
// (for stores: the form a load hands back). False, with the stream empty,
// when there is no memory for it.
bool SetSettingsPayload(tMemoryStream& stream, const uint8_t* bytes, int32_t count);
