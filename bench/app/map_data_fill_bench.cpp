// The Map Data screen's chart list, built whenever the screen opens and at
// every media change: one entry per chart file of the card, each title read
// through a tFile (through the block cache) from the file's first bytes or
// its title block past 64 KiB. Timed from the request to open the screen to
// the screen composed, with 500 chart files on the card (half of each
// generation) and with none (the screen's own cost).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/framework/group_manager_client.h"
#include "unit_fixture.h"

namespace {

using tBytes = std::vector<uint8_t>;

void Put16(tBytes& b, size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

tBytes FirstGeneration(int n) {
  const size_t block = 65536 + 58;
  tBytes b(block + 54, 0);
  Put16(b, 0, 58);
  Put16(b, 2, 1);
  Put16(b, block, 58);
  const std::string title = "CHART " + std::to_string(n);
  for (size_t i = 0; i < title.size(); ++i) b[block + 34 + i] = static_cast<uint8_t>(title[i]);
  return b;
}

tBytes SecondGeneration(int n) {
  tBytes b(2048, 0);
  Put16(b, 2, 20);
  Put16(b, 17, 9);
  Put16(b, 24, 1);
  Put16(b, 26, 2);
  Put16(b, 36, 93);
  const std::string title = "HARBOR " + std::to_string(n);
  Put16(b, 100, 9);
  Put16(b, 102, static_cast<int32_t>(title.size()));
  for (size_t i = 0; i < title.size(); ++i) b[104 + i] = static_cast<uint8_t>(title[i]);
  return b;
}

void OpenMapData() {
  ui::framework::tGroupManagerClient().OpenWindow(ui::framework::tWindowId{1, 2044});
}

void BM_MapDataOpensWithChartFiles(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  app::testing::tUnitRun unit;
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  for (int n = 0; n < files; ++n) {
    const bool second = n % 2 != 0;
    const tBytes bytes = second ? SecondGeneration(n) : FirstGeneration(n);
    std::ofstream(folder + "/c" + std::to_string(n) + (second ? ".nv2" : ".nav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  if (!unit.Start()) {
    state.SkipWithError("the unit did not start");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool opened = unit.RunOnTask(&OpenMapData) && unit.Settle();
    const auto end = std::chrono::steady_clock::now();
    if (!opened) {
      state.SkipWithError("the screen did not open");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    unit.Press(app::testing::tUnitRun::kExit);
    unit.Settle();
  }
  unit.Close();
}
BENCHMARK(BM_MapDataOpensWithChartFiles)
    ->Arg(0)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
