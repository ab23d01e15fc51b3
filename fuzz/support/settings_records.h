#pragma once
// Settings records kept in memory for a fuzz target, handed over as the
// settings store hands them: a memory stream sized to the record.

#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "kernel/settings_store.h"

namespace fuzz {

// Records kept in memory, as the store hands them over.
class tSettingsRecords : public tSettingsStore {
 public:
  std::vector<std::pair<int32_t, tBytes>> records;
  int32_t LoadSettingsRecord(int32_t id, int32_t entry, tStream& stream) override {
    auto& memory = static_cast<tMemoryStream&>(stream);
    stream.SetReadPosition(0);
    stream.SetWritePosition(0);
    for (const auto& [record, bytes] : records) {
      if (record != id || entry != 0) continue;
      if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
      memory.Grow(static_cast<int32_t>(bytes.size()));
      memory.ClearReadPastEnd();
      stream.SetReadPosition(0);
      return kSettingsOk;
    }
    memory.Grow(0);
    return kSettingsNoRecord;
  }
  int32_t SaveSettingsRecord(int32_t id, int32_t entry, tStream& stream) override {
    tBytes bytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
    for (auto& [record, kept] : records) {
      if (record == id) {
        kept = bytes;
        return kSettingsOk;
      }
    }
    records.emplace_back(id, bytes);
    return kSettingsOk;
  }
  int32_t CommitSettingsRecord(int32_t, int32_t) override { return kSettingsOk; }
};

}  // namespace fuzz
