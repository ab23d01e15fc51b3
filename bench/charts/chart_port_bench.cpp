// The data port: bytes per second read sequentially through a slot from a
// card file (a folder card's file stream, through the block cache) and from
// a byte buffer, against reads at scattered positions; and a 400-cell
// first-generation catalogue read.
//
// The card is a temporary unit folder's "Maps0" with one 4 MB chart file;
// the storage manager is built over it without the kernel's tasks (its
// poll runs here, as the program's set-up may call it).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_engine.h"
#include "charts/glue/chart_catalogue.h"
#include "host/unit_files.h"
#include "storage/drive_device.h"
#include "storage/flash_manager.h"

using namespace charts::glue;

namespace chart_port_bench {
namespace {

constexpr uint32_t kFileBytes = 4u << 20;

std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> bytes(kFileBytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  return bytes;
}

// The card folder and the storage manager over it, made once.
class CardSetup {
 public:
  CardSetup() {
    char pattern[] = "/tmp/chart_port_bench_XXXXXX";
    folder_ = mkdtemp(pattern);
    chart_fixture::PlaceOnCard(folder_ + "/Maps0", {{"bench.nav", Pattern()}});
    host::SetUnitFileNames(folder_ + "/unit");
    storage::tStorageDeviceRef devices[] = {
        storage::tStorageDeviceRef(new storage::tDriveDevice(0, 0))};
    storage::gFlash.Build(devices, 1);
    storage::gFlash->PollMedia();
    storage::tFileInfo info;
    if (storage::gFlash->GetFileInfo(0, info) == 0) fileId_ = info.fileId;
  }
  ~CardSetup() {
    storage::gFlash.Destroy();
    std::filesystem::remove_all(folder_);
  }
  int32_t FileId() const { return fileId_; }

 private:
  std::string folder_;
  int32_t fileId_ = -1;
};

CardSetup& Card() {
  static CardSetup setup;
  return setup;
}

// Chart 0: the card file (range 0) or the same bytes in a buffer (range 1).
bool Install(const benchmark::State& state) {
  if (state.range(0) == 1) {
    SetChartFileBuffers({Pattern()});
    return true;
  }
  if (Card().FileId() < 0) return false;
  if (!gChartGlue.Built()) gChartGlue.Build();
  ChartFileEntry entry{};
  entry.fileId = Card().FileId();
  return SetChartFiles(&entry, 1);
}

void BM_ChartPortSequential(benchmark::State& state) {
  if (!Install(state)) {
    state.SkipWithError("no card file");
    return;
  }
  uint64_t sum = 0;
  for (auto _ : state) {
    ChartContext cursor{0, 0};
    for (uint32_t i = 0; i < kFileBytes; ++i) sum += ChartStreamReadByte(cursor);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
  ChartStreamResetAll();
  SetChartFileBuffers({});
}
BENCHMARK(BM_ChartPortSequential)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChartPortScattered(benchmark::State& state) {
  if (!Install(state)) {
    state.SkipWithError("no card file");
    return;
  }
  constexpr uint32_t kReads = 1u << 16;
  uint64_t sum = 0;
  uint32_t at = 12345;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kReads; ++i) {
      at = (at * 1103515245u + 12345u) % (kFileBytes - 4);
      ChartContext cursor{0, at};
      sum += ChartStreamReadWord(cursor);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kReads * 2);
  ChartStreamResetAll();
  SetChartFileBuffers({});
}
BENCHMARK(BM_ChartPortScattered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadChartCatalog400(benchmark::State& state) {
  SetChartFileBuffers({chart_fixture::Cells1(400)});
  auto context = std::make_unique<charts::ChartKernelContext>();
  const uint32_t files[] = {0};
  int32_t total = 0;
  for (auto _ : state) {
    ReadChartCatalog(context.get(), files, 1, &total);
  }
  if (total != 400) state.SkipWithError("the catalogue is not full");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 400);
  SetChartFileBuffers({});
}
BENCHMARK(BM_ReadChartCatalog400);

}  // namespace
}  // namespace chart_port_bench
