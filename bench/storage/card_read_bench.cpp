// Reading a 10 MB file from a FAT card: through the card block device and the
// block cache as the file handles read (512-byte blocks), and through the FAT
// library directly in large reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/block_cache.h"
#include "storage/card_device.h"
#include "storage/fat_volume.h"

namespace {

using namespace storage;

// 10485760 bytes, which is exactly 20480 blocks of 512, so no block is read in part.
constexpr int32_t kFileBytes = 10 << 20;
// One megabyte is 2048 sectors of 512 bytes, hence the shift by 11: 131072 sectors in all.
constexpr int32_t kCardSectors = 64 << 11;  // 64 MB

class tBenchCard : public tFatImageDevice {
 public:
  explicit tBenchCard(const std::string& path) : tFatImageDevice(0, 0, kCardKind, path, kCardSectors) {}
};

tSectorCard* gCard = nullptr;
tSectorCard* Source(int16_t volume) {
  return volume == 0 ? gCard : nullptr;
}

// A formatted card holding one 10 MB file, made once.
class tCardSetup {
 public:
  tCardSetup() {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/card_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    card_ = std::make_unique<tBenchCard>(folder_ + "/card.img");
    gCard = card_.get();
    SetFatVolumeSource(&Source);
    card_->Mount();
    card_->Format(tString::FromText("BENCH"));
    int16_t index = -1;
    card_->CreateFile(1, tString::FromText("big.bin"), 0, 0, 0, kFileBytes, index);
    std::vector<uint8_t> unit(static_cast<size_t>(card_->GetAllocationUnit()));
    for (int32_t at = 0; at < kFileBytes; at += static_cast<int32_t>(unit.size())) {
      // Each byte is the low eight bits of its file offset; offset 300 holds 44.
      for (size_t i = 0; i < unit.size(); ++i) unit[i] = static_cast<uint8_t>(at + i);
      for (size_t s = 0; s < unit.size(); s += 512) card_->WriteBlock(index, at + static_cast<int32_t>(s), unit.data() + s);
      // The file grows by a unit only when more data follows. With units of 4096, for example, the
      // last begins at 10481664 and ends exactly at kFileBytes, so it adds none.
      if (at + static_cast<int32_t>(unit.size()) < kFileBytes) card_->ExtendFile(index);
    }
    card_->CloseWrite(index, kFileBytes);
    card_->Mount();
  }
  ~tCardSetup() {
    // The device is destroyed before the folder holding its image is deleted.
    card_.reset();
    SetFatVolumeSource(nullptr);
    std::filesystem::remove_all(folder_);
  }
  tBenchCard& Card() { return *card_; }

 private:
  std::string folder_;
  std::unique_ptr<tBenchCard> card_;
};

tCardSetup& Setup() {
  // Built on the first call and shared by both benchmarks, so the card is written once per
  // process.
  static tCardSetup setup;
  return setup;
}

const uint8_t* DeviceReader(tStorageDevice* device, int16_t slot, int32_t offset) {
  return device->ReadBlock(slot, offset);
}

void BM_ReadThroughCardDevice(benchmark::State& state) {
  tBenchCard& card = Setup().Card();
  const bool cached = state.range(0) != 0;
  uint64_t sum = 0;
  for (auto _ : state) {
    // A new cache for each pass starts empty, and each offset is asked for once, so the cached run
    // shows the cache's cost on a first sequential read rather than the gain of repeated ones.
    tBlockCache cache;
    card.OpenFile(0);
    for (int32_t offset = 0; offset < kFileBytes; offset += 512) {
      const uint8_t* data;
      // Declared outside the branch so that the reference keeps the cached block alive until its
      // byte is added below.
      tSharedPtr block;
      if (cached) {
        bool ok = false;
        block = cache.GetBlock(0, offset, card.SectorSize(), &DeviceReader, 0, &card, ok);
        data = static_cast<const uint8_t*>(block.Get());
      } else {
        data = card.ReadBlock(0, offset);
      }
      sum += data[0];
    }
    card.CloseFile(0);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_ReadThroughCardDevice)->Arg(0)->Arg(1)->ArgNames({"cached"})->Unit(benchmark::kMillisecond);

void BM_ReadThroughFatLibrary(benchmark::State& state) {
  // Called for its effect: the card and the volume source must exist before FatOpen.
  Setup();
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const int32_t handle = FatOpen("A:\\big.bin", kFatOpenRead, kFatModeReadOnly);
    int64_t total = 0;
    // Zero and negative results both end the loop, so an error stops the pass like the end of the
    // file.
    int32_t got;
    while ((got = FatRead(handle, buffer.data(), static_cast<int32_t>(buffer.size()))) > 0) total += got;
    FatClose(handle);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_ReadThroughFatLibrary)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace
