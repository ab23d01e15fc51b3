// The find-by-name screen's street list on the whole unit, over a merged
// index of 100,000 street names in three libraries of the search fixture
// kit (the names interleaved: library j holds the roads whose number is j
// modulo 3): from a key press on the headless emulator window to the new
// screen image. A letter step (UP on the last digit of the name field: the
// step in the merged index, the ordinal, the page around the new name and
// the redraw) and a page move (DOWN on the list's last visible row: the page
// that starts at the new top and the redraw). A held key repeats every
// 200 ms: steps_per_second must stay above 5 for the list to keep up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/screen_image.h"
#include "kernel/mutex.h"
#include "search_maps.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/find_by_name.h"
#include "unit_fixture.h"

namespace {

using app::testing::tUnitRun;

constexpr int32_t kNames = 100000;
constexpr int kLibraries = 3;
// The name field's last digit: "ROAD 012345".
constexpr int kLastDigit = 10;

bool WriteRoads(const tUnitRun& unit) {
  search_test::tCardSpec card;
  card.title = "roads";
  for (int j = 0; j < kLibraries; ++j) {
    search_test::tLibrarySpec l;
    l.file = "roads_" + std::to_string(j) + ".ky5";
    l.number = 900 - j;
    for (int32_t i = j; i < kNames; i += kLibraries) {
      char name[16];
      std::snprintf(name, sizeof name, "ROAD %06d", i);
      l.streets.push_back({name, "", 0, 0, {}});
    }
    card.libraries.push_back(l);
  }
  const search_test::tBuiltCard built = search_test::Build(card);
  if (!built.Ok()) return false;
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  for (const search_test::tBuiltLibrary& library : built.libraries) {
    const ky5::tBytes& bytes = library.written.bytes;
    std::ofstream(folder + "/" + library.spec.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return true;
}

// Opens the street finder over the front window, on a task of the unit.
void OpenStreetFinder() {
  using namespace ui::framework;
  kernel::tMutexGuard ui(gPageManager->UiLock());
  tGroupManager& manager = *gGroupManager;
  tDialog* front = manager.StackCount() > 0
                       ? dynamic_cast<tDialog*>(manager.StackWindow(manager.StackCount() - 1).ref.window.Get())
                       : dynamic_cast<tDialog*>(manager.LayoutWindow(manager.GetActiveWindow()).ref.window.Get());
  if (!front) return;
  kernel::tMutexGuard lock(*front->Lock());
  ui::screens::find::tFindRequest request;
  request.kind = ui::screens::find::tFindKind::kStreet;
  ui::screens::find::OpenFindByName(*front, request);
}

// Times presses of key, `before` keys pressed first; each press must give
// a new screen image.
void TimePresses(benchmark::State& state, const std::vector<int32_t>& before, int32_t key) {
  tUnitRun unit;
  if (!WriteRoads(unit) || !unit.Start() || !unit.RunOnTask(&OpenStreetFinder) || !unit.Settle()) {
    state.SkipWithError("the unit did not start with the finder");
    return;
  }
  for (int32_t k : before) {
    unit.Press(k);
    unit.Settle();
  }
  for (auto _ : state) {
    const uint32_t generation = host::TheScreenImage().Generation();
    const auto start = std::chrono::steady_clock::now();
    unit.Press(key);
    const bool changed = unit.StepUntil([&] { return host::TheScreenImage().Generation() != generation; });
    const auto end = std::chrono::steady_clock::now();
    if (!changed) {
      state.SkipWithError("no new screen image");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    unit.Settle();
  }
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  unit.Close();
}

void BM_FindByNameLetterStep(benchmark::State& state) {
  TimePresses(state, std::vector<int32_t>(kLastDigit, tUnitRun::kRight), tUnitRun::kUp);
}
BENCHMARK(BM_FindByNameLetterStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FindByNamePageMove(benchmark::State& state) {
  // ENT takes the list; the list's rows are fewer than 20, so after these the
  // highlight is on the last visible row and every DOWN scrolls.
  std::vector<int32_t> before{tUnitRun::kEnter};
  before.insert(before.end(), 20, tUnitRun::kDown);
  TimePresses(state, before, tUnitRun::kDown);
}
BENCHMARK(BM_FindByNamePageMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
