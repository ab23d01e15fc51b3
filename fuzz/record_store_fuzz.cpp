// Fuzz target: the record store opened over arbitrary file contents, then
// read at offsets the input chooses, written, compacted to the end and
// opened again. The store's offsets and counts must stay inside the file,
// every record it reads must be a valid one, and compaction must end. A file
// found damaged, or holding records it cannot read, is kept under a new name
// with its bytes as they were, and the log (a fresh one for a damaged file)
// opens sound after the writes and the compaction, with nothing more lost.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store_file.h"
#include "userdata/record_store.h"

namespace {

using namespace userdata;

tRecordStore* gStore = nullptr;
int32_t gLastReplayed = -1;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Replay(int32_t offset, int32_t type) {
  Check(type >= 0 && type < kRecordTypeCount);
  Check(gStore->Size() - gStore->ReadPosition() <= kMaxRecordDataBytes);
  uint8_t byte = 0;
  while (gStore->ReadPosition() < gStore->Size()) gStore->ReadByte(byte);
  gLastReplayed = offset;
}

// Keeps every other record, so that both answers are taken.
bool Move(int32_t newOffset, int32_t, int32_t oldOffset) {
  return ((newOffset ^ oldOffset) & 1) == 0;
}

void CheckCounts(const tRecordStore& store) {
  Check(store.StartOffset() >= 0 && store.StartOffset() < kRecordStoreBytes);
  Check(store.StartOffset() % kRecordSectorBytes == 0);
  Check(store.WriteOffset() >= 0 && store.WriteOffset() < kRecordStoreBytes);
  Check(store.FreeCount() >= 0 && store.FreeCount() <= kRecordStoreBytes);
  Check(store.GarbageCount() >= 0 && store.GarbageCount() <= kRecordStoreBytes - store.FreeCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::StoreFilePath("record_store_fuzz");
  const size_t length = std::min<size_t>(size, kRecordStoreBytes + kRecordSectorBytes);
  fuzz::RemoveKeptFiles(path);
  if (!fuzz::WriteStoreFile(path, data, length)) return 0;
  bool recovered = false;
  bool copied = false;

  {
    tRecordStore store;
    gStore = &store;
    gLastReplayed = -1;
    Check(store.Open(path.c_str(), &Replay) == 0);
    CheckCounts(store);
    if (store.KeptDamagedFile()[0]) {
      recovered = store.FoundDamaged();
      copied = !recovered;
      Check(store.KeptDamagedFile() == fuzz::KeptFileName(path, 1));
      // The bytes as they were: a short file that held records exactly so,
      // one of erased bytes only completed with erased bytes.
      FILE* kept = std::fopen(store.KeptDamagedFile(), "rb");
      Check(kept != nullptr);
      const size_t keptLength = store.CutShortAt() >= 0 ? length : std::max<size_t>(length, kRecordStoreBytes);
      for (size_t i = 0; i <= keptLength; ++i) {
        const int c = std::fgetc(kept);
        Check(c == (i == keptLength ? EOF : i < length ? data[i] : kErasedByte));
      }
      std::fclose(kept);
      if (recovered) Check(store.GarbageCount() == 0 && store.StartOffset() == 0);
      // A copy is kept only for something lost.
      if (copied) Check(store.LostRecordCount() > 0 || store.CutShortAt() >= 0);
    }
    for (size_t i = 0; i + 3 <= size && i < 96; i += 3) {
      const int32_t offset = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % (kRecordStoreBytes + 16) - 8;
      int32_t type = -1;
      uint16_t n = 0;
      if (store.Read(offset, type, n) == kRecordOk) {
        Check(type >= 0 && type < kRecordTypeCount && n <= kMaxRecordDataBytes);
        Check(offset + n + kRecordOverheadBytes <= kRecordStoreBytes);
      }
    }
    store.BeginRecord(static_cast<int32_t>(size % kRecordTypeCount));
    store.Write(data, static_cast<int32_t>(std::min<size_t>(size, 300)));
    int32_t offset = -1;
    if (store.Commit(offset) == kRecordOk) {
      int32_t type = -1;
      uint16_t n = 0;
      Check(store.Read(offset, type, n) == kRecordOk);
    }
    for (int steps = 0; !store.Compact(&Move); ++steps) Check(steps < 2 * kRecordSectorCount);
    CheckCounts(store);
    store.Delete(gLastReplayed);
    CheckCounts(store);
  }
  tRecordStore again;
  gStore = &again;
  Check(again.Open(path.c_str(), &Replay) == 0);
  CheckCounts(again);
  if (recovered) Check(!again.FoundDamaged());
  // What was kept aside is gone from the log: nothing more is found lost.
  if (recovered || copied) Check(again.LostRecordCount() == 0 && !again.KeptDamagedFile()[0]);
  gStore = nullptr;
  return 0;
}
