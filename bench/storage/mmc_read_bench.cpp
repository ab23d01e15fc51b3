// Reading sectors from an MMC card through the parallel-port card reader,
// bit by bit, against the emulated card over an image file: what one sector
// costs on the reader's wire protocol.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "storage/mmc_card_model.h"
#include "storage/parallel_port_card.h"

namespace {

using namespace storage;

constexpr int32_t kSectors = 64;

class tBenchReader : public tParallelPortMmcCard {
 public:
  tBenchReader() : tParallelPortMmcCard(0, 0, false) {}

 protected:
  void Pause(int32_t) override {}
};

void BM_ReadSectorsThroughTheReader(benchmark::State& state) {
  char path[] = "/tmp/mmc_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || ftruncate(fd, 4 << 20) != 0) {
    state.SkipWithError("no image");
    return;
  }
  close(fd);
  AttachParallelPort(std::make_unique<tCardModelPort>(std::make_unique<tMmcCardModel>(path, 2)));
  tBenchReader reader;
  reader.ProbeMedia();
  int32_t count = 0;
  if (!reader.IsMediaPresent() || !reader.ReadCsd()) {
    state.SkipWithError("no card");
  } else {
    reader.GetSectorCount(count);
    uint64_t sum = 0;
    for (auto _ : state) {
      for (int32_t s = 0; s < kSectors; ++s) {
        const uint8_t* data = reader.ReadSectors(s, 1);
        sum += data ? data[0] : 0;
      }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSectors * 512);
  }
  CloseParallelPort();
  unlink(path);
}
BENCHMARK(BM_ReadSectorsThroughTheReader)->Unit(benchmark::kMillisecond);

}  // namespace
