// From a key press on the headless emulator window to the new screen image:
// the window's key path, the KeyServer, the compositor task and its
// composition, and the host's screen image. MENU opens the Main Menu over
// the page and EXIT closes it again, so every press changes the screen;
// both are composed at the compositor's next idle moment (an update of level
// 2): the 200 ms coalescing of lower levels is not in the time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/screen_image.h"
#include "unit_fixture.h"

namespace {

void BM_KeyPressToNewScreenImage(benchmark::State& state) {
  app::testing::tUnitRun unit;
  if (!unit.Start()) {
    state.SkipWithError("the unit did not start");
    return;
  }
  bool menuOpen = false;
  for (auto _ : state) {
    const uint32_t before = host::TheScreenImage().Generation();
    const auto start = std::chrono::steady_clock::now();
    unit.Press(menuOpen ? app::testing::tUnitRun::kExit : app::testing::tUnitRun::kMenu);
    const bool changed = unit.StepUntil([&] { return host::TheScreenImage().Generation() != before; });
    const auto end = std::chrono::steady_clock::now();
    if (!changed) {
      state.SkipWithError("no new screen image");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    menuOpen = !menuOpen;
    unit.Settle();
  }
  unit.Close();
}
BENCHMARK(BM_KeyPressToNewScreenImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
