// The record store against a plain file: commits of small records (each
// written and read back) against appends with write() and no fsync; and
// opening a full store (scan and replay) against reading an appended file
// of the same records back.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "userdata/record_store.h"
#include "userdata/temp_folder.h"

namespace {

using namespace userdata;
using userdata_test::tTempFolder;

constexpr int32_t kSmallData = 24;  // a settings entry, say: 30 bytes on file

void WriteSmallRecord(tRecordStore& store, int32_t i) {
  store.BeginRecord(kRecordSettings);
  store.WriteInt(i);
  for (int32_t k = 4; k < kSmallData; ++k) store.WriteByte(static_cast<uint8_t>(i + k));
}

void BM_CommitSmallRecord(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("unit.dat");
  auto store = std::make_unique<tRecordStore>();
  store->Open(path.c_str(), nullptr);
  int32_t i = 0;
  for (auto _ : state) {
    WriteSmallRecord(*store, ++i);
    int32_t offset = 0;
    if (store->Commit(offset) != kRecordOk) {
      state.PauseTiming();
      store.reset();
      std::filesystem::remove(path);
      store = std::make_unique<tRecordStore>();
      store->Open(path.c_str(), nullptr);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitSmallRecord);

// Items replaced in turn, as settings are: commit the new record, delete the
// old one, and a compaction step whenever garbage has piled up.
void BM_ReplaceSmallRecord(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("unit.dat");
  tRecordStore store;
  store.Open(path.c_str(), nullptr);
  std::vector<int32_t> offsets(200, -1);
  static std::vector<int32_t>* gOffsets;
  gOffsets = &offsets;
  auto move = [](int32_t newOffset, int32_t, int32_t oldOffset) {
    for (int32_t& o : *gOffsets) {
      if (o == oldOffset) {
        o = newOffset;
        return true;
      }
    }
    return false;
  };
  int32_t i = 0;
  for (auto _ : state) {
    int32_t& slot = offsets[static_cast<size_t>(i % 200)];
    WriteSmallRecord(store, ++i);
    int32_t offset = 0;
    if (store.Commit(offset) != kRecordOk) {
      state.SkipWithError("out of storage");
      break;
    }
    store.Delete(slot);
    slot = offset;
    if (store.GarbageCount() >= kCompactionThreshold) store.Compact(move);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplaceSmallRecord);

// The baseline: the same 30 bytes appended to a plain file, no fsync.
void BM_AppendToPlainFile(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("plain.log");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  uint8_t record[kSmallData + kRecordOverheadBytes] = {0x5A, 7, kSmallData, 0};
  int64_t size = 0;
  int32_t i = 0;
  for (auto _ : state) {
    record[4] = static_cast<uint8_t>(++i);
    if (write(fd, record, sizeof record) != static_cast<ssize_t>(sizeof record)) {
      state.SkipWithError("write failed");
      break;
    }
    size += static_cast<int64_t>(sizeof record);
    if (size > kRecordStoreBytes) {
      state.PauseTiming();
      if (ftruncate(fd, 0) != 0) state.SkipWithError("truncate failed");
      size = 0;
      state.ResumeTiming();
    }
  }
  close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendToPlainFile);

int32_t gReplayed = 0;
tRecordStore* gReplayStore = nullptr;
void CountReplay(int32_t, int32_t) {
  int32_t value = 0;
  gReplayStore->ReadInt(value);
  benchmark::DoNotOptimize(value);
  ++gReplayed;
}

// A store filled with small records up to its reserve, one in ten of them
// deleted: about 7900 live records to replay.
void BM_OpenFullStore(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("unit.dat");
  {
    tRecordStore store;
    store.Open(path.c_str(), nullptr);
    int32_t offset = 0;
    for (int32_t i = 0;; ++i) {
      WriteSmallRecord(store, i);
      if (store.Commit(offset) != kRecordOk) break;
      if (i % 10 == 0) store.Delete(offset);
    }
  }
  int32_t records = 0;
  for (auto _ : state) {
    tRecordStore store;
    gReplayStore = &store;
    gReplayed = 0;
    store.Open(path.c_str(), &CountReplay);
    records = gReplayed;
  }
  state.counters["records"] = records;
  state.SetBytesProcessed(state.iterations() * kRecordStoreBytes);
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMillisecond);

// The baseline: a plain file of the same number of 30-byte records read
// back and walked record by record.
void BM_ReadAppendedFile(benchmark::State& state) {
  tTempFolder folder;
  const std::string path = folder.File("plain.log");
  const int32_t count = 7900;
  {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t record[kSmallData + kRecordOverheadBytes] = {0x5A, 7, kSmallData, 0,
                                                                 static_cast<uint8_t>(i)};
      bytes.insert(bytes.end(), record, record + sizeof record);
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("write failed");
    }
    close(fd);
  }
  std::vector<uint8_t> buffer(kRecordStoreBytes);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    close(fd);
    int32_t records = 0;
    for (ssize_t at = 0; at + kRecordHeaderBytes <= n;) {
      const int32_t length = buffer[static_cast<size_t>(at) + 2] | buffer[static_cast<size_t>(at) + 3] << 8;
      benchmark::DoNotOptimize(buffer[static_cast<size_t>(at) + 4]);
      at += length + kRecordOverheadBytes;
      ++records;
    }
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * kRecordStoreBytes);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadAppendedFile)->Unit(benchmark::kMillisecond);

}  // namespace
