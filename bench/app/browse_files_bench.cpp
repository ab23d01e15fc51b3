// The Browse Files list rebuilt from the storage server's tables for a card
// folder of 1024 files (the most a card folder lists), as it is at every
// update of the screen: the file table walk, the size texts and the list's
// rows. Run on the whole unit, on a task of it, under the window's locks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/mutex.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_screens.h"
#include "unit_fixture.h"

namespace {

constexpr int kFiles = 1024;
constexpr int kRebuildsPerRun = 20;

double gSeconds = 0;
bool gFound = false;

void OpenBrowseFiles() {
  ui::framework::tGroupManagerClient().OpenWindow(ui::framework::tWindowId{
      ui::framework::kDialogWindowKind, ui::screens::system::kBrowseFilesWindow});
}

void TimeRebuilds() {
  kernel::tMutexGuard ui(ui::framework::gPageManager->UiLock());
  const auto& manager = *ui::framework::gGroupManager;
  gFound = false;
  if (manager.StackCount() == 0) return;
  auto* browse = dynamic_cast<ui::screens::system::tBrowseFilesDialog*>(
      manager.StackWindow(static_cast<int16_t>(manager.StackCount() - 1)).ref.window.Get());
  if (!browse) return;
  gFound = true;
  kernel::tMutexGuard own(*browse->Lock());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRebuildsPerRun; ++i) browse->Rebuild();
  gSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BrowseFilesRebuild1024(benchmark::State& state) {
  app::testing::tUnitRun unit;
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kFiles; ++i) {
    std::ofstream(folder + "/FILE" + std::to_string(i) + ".TXT") << std::string(100 + i, 'x');
  }
  if (!unit.Start()) {
    state.SkipWithError("the unit did not start");
    return;
  }
  unit.RunOnTask(&OpenBrowseFiles);
  unit.Settle();
  for (auto _ : state) {
    if (!unit.RunOnTask(&TimeRebuilds) || !gFound) {
      state.SkipWithError("Browse Files is not on top");
      break;
    }
    state.SetIterationTime(gSeconds / kRebuildsPerRun);
  }
  unit.Close();
}
BENCHMARK(BM_BrowseFilesRebuild1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
