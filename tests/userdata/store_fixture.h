#pragma once
// A record store file in a folder of its own per test, the replayed records
// collected as they come, and the debug trace read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/debug_trace.h"
#include "log_image.h"
#include "temp_folder.h"
#include "userdata/record_store.h"

namespace userdata_test {

// The test code sees the store's names, and through them the kernel's.
using namespace userdata;

// The rest of the record the store's stream holds.
inline tBytes StreamData(tRecordStore& store) {
  const int32_t n = std::max(store.Size() - store.ReadPosition(), 0);
  tBytes data(static_cast<size_t>(n));
  if (n > 0) store.Read(data.data(), n);
  return data;
}

struct tReplayed {
  int32_t offset;
  int32_t type;
  tBytes data;
};

// The replay callback is a plain function: it reports to the fixture of the
// test that runs.
inline tRecordStore* gReplayStore = nullptr;
inline std::vector<tReplayed>* gReplayed = nullptr;
inline void CollectReplay(int32_t offset, int32_t type) {
  gReplayed->push_back({offset, type, StreamData(*gReplayStore)});
}

// Commits one record of the type with the data; returns Commit's answer.
inline int32_t CommitBytes(tRecordStore& store, int32_t type, const tBytes& data,
                           int32_t& offset) {
  store.BeginRecord(type);
  if (!data.empty()) store.Write(data.data(), static_cast<int32_t>(data.size()));
  return store.Commit(offset);
}

class tStoreTest : public ::testing::Test {
 protected:
  tStoreTest() : path_(folder_.File("unit.dat")) { ResetDebugTrace(); }
  ~tStoreTest() override {
    gReplayStore = nullptr;
    gReplayed = nullptr;
  }

  // Opens store on the test's file, collecting what it replays.
  int32_t OpenStore(tRecordStore& store) {
    replayed_.clear();
    gReplayStore = &store;
    gReplayed = &replayed_;
    return store.Open(path_.c_str(), &CollectReplay);
  }
  int32_t OpenImage(tRecordStore& store, const tLogImage& image) {
    image.Save(path_);
    return OpenStore(store);
  }
  tBytes FileBytes() const { return tLogImage::LoadFile(path_); }
  // Every name a damaged file could be kept under is taken: the store then
  // has to go on with the damaged file as it is.
  void OccupyKeptNames() const {
    for (int n = 1; n <= 100; ++n) {
      const std::string name = path_ + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
      tLogImage::Touch(name);
    }
  }
  std::vector<int32_t> ReplayedOffsets() const {
    std::vector<int32_t> offsets;
    for (const tReplayed& r : replayed_) offsets.push_back(r.offset);
    return offsets;
  }
  static std::vector<std::string> Trace() { return PeekDebugTraceLines(); }
  static bool Traced(const std::string& line) {
    std::vector<std::string> lines = PeekDebugTraceLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  tTempFolder folder_;
  std::string path_;
  std::vector<tReplayed> replayed_;
};

}  // namespace userdata_test
