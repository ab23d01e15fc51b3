#pragma once
// A settings store in memory for tests: keeps records by (record, entry),
// records every call in order, can be told to refuse saves or commits, and
// binds itself as the settings store for its lifetime.
//
// Header-only on purpose: tests/support/*.cpp is linked into every test
// binary, also those that do not link the kernel.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kernel/settings_store.h"
#include "kernel/stream.h"

namespace kernel {

class tFakeSettingsStore : public tSettingsStore {
 public:
  enum class tOp { kLoad, kSave, kCommit };
  struct tCall {
    tOp op;
    int32_t record;
    int32_t entry;
    std::vector<uint8_t> payload;  // what a save was handed
  };
  using tKey = std::pair<int32_t, int32_t>;

  tFakeSettingsStore() { SetSettingsStore(this); }
  ~tFakeSettingsStore() override {
    if (GetSettingsStore() == this) SetSettingsStore(nullptr);
  }
  tFakeSettingsStore(const tFakeSettingsStore&) = delete;
  tFakeSettingsStore& operator=(const tFakeSettingsStore&) = delete;

  // As the store hands a payload over: readable from its start exactly to
  // its end (a memory stream is sized to it), or empty.
  static void PutPayload(tStream& stream, const std::vector<uint8_t>& payload) {
    const int32_t n = static_cast<int32_t>(payload.size());
    stream.SetReadPosition(0);
    stream.SetWritePosition(0);
    if (n > 0) stream.Write(payload.data(), n);
    if (auto* memory = dynamic_cast<tMemoryStream*>(&stream)) {
      memory->Grow(n);
      memory->ClearReadPastEnd();
    }
    stream.SetReadPosition(0);
  }

  int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) override {
    calls.push_back({tOp::kLoad, record, entry, {}});
    auto it = records.find({record, entry});
    if (it == records.end() || it->second.empty()) {
      PutPayload(stream, {});
      return HasRecord(record) ? kSettingsNoEntry : kSettingsNoRecord;
    }
    PutPayload(stream, it->second);
    return kSettingsOk;
  }

  int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) override {
    std::vector<uint8_t> payload(stream.Buffer(), stream.Buffer() + stream.WritePosition());
    calls.push_back({tOp::kSave, record, entry, payload});
    if (saveResult != kSettingsOk) return saveResult;
    if (records[{record, entry}] != payload) {
      records[{record, entry}] = payload;
      pending[{record, entry}] = true;
    }
    return kSettingsOk;
  }

  int32_t CommitSettingsRecord(int32_t record, int32_t entry) override {
    calls.push_back({tOp::kCommit, record, entry, {}});
    if (commitResult != kSettingsOk) return commitResult;
    auto it = pending.find({record, entry});
    if (it != pending.end() && it->second) {
      committed[{record, entry}] = records[{record, entry}];
      it->second = false;
    }
    return kSettingsOk;
  }

  bool HasRecord(int32_t record) const {
    for (const auto& [key, payload] : records) {
      if (key.first == record && !payload.empty()) return true;
    }
    return false;
  }

  // The operations called, in order, without their details.
  std::vector<tOp> Ops() const {
    std::vector<tOp> ops;
    for (const tCall& c : calls) ops.push_back(c.op);
    return ops;
  }

  std::map<tKey, std::vector<uint8_t>> records;    // in memory
  std::map<tKey, std::vector<uint8_t>> committed;  // in the non-volatile store
  std::map<tKey, bool> pending;                    // saved, not yet committed
  std::vector<tCall> calls;
  int32_t saveResult = kSettingsOk;
  int32_t commitResult = kSettingsOk;
};

}  // namespace kernel
