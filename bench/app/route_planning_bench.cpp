// Route planning on the whole unit. The legs of a 100-point route as Edit
// Route computes them, round after round of ComputeNextLeg (the distance,
// the bearing and the texts of one leg a round, mode "Total Dist/Brg"), with
// true and with magnetic bearings, in legs per second; and the Routes list
// filled from a store of 100 routes (read, sorted by name, rows built).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/time_settings.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/route_data_mode.h"
#include "ui/screens/routes/routes_dialog.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

namespace {

using app::testing::tUnitRun;
using namespace kernel;

constexpr int16_t kPoints = 100;
constexpr int16_t kRoutes = 100;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// 100 waypoints on a zig-zag across the North Atlantic, and routes over
// them: one of all 100 points, or 100 of two points each.
bool SeedStore(const tUnitRun& unit, int16_t routes, bool magnetic) {
  app::testing::tOpenStore open(unit.MemoryFile());
  if (!open.started) return false;
  userdata::tDataStorageClient store;
  int16_t slots[kPoints];
  for (int16_t i = 0; i < kPoints; ++i) {
    userdata::tWaypoint w;
    w.name = tString::FromText(("L" + std::to_string(i)).c_str());
    w.position = GeoToMercator(tGeoPos{(40.0 + (i % 2) * 0.5) * kDegree, (-70.0 + i * 0.4) * kDegree});
    w.symbol = 18;
    if (store.AddWaypoint(w, slots[i]) != 0) return false;
  }
  for (int16_t r = 0; r < routes; ++r) {
    int16_t slot = -1;
    if (store.AddRoute(0, slot) != 0) return false;
    store.SetRouteName(slot, tString::FromText(("ROUTE " + std::to_string(r * 7 % routes)).c_str()));
    const int16_t points = routes == 1 ? kPoints : 2;
    for (int16_t i = 0; i < points; ++i) store.InsertRoutePoint(slot, i, slots[(r + i) % kPoints]);
    store.CommitRoute(slot);
  }
  kernel::tUnitsSettings units;
  kernel::LoadUnitsSettings(units);
  units.heading = magnetic ? 1 : 0;
  kernel::SaveUnitsSettings(units);
  ui::screens::routes::SaveRouteDataMode(ui::screens::routes::kRouteDataTotal);
  ui::screens::common::CommitSettings(ui::screens::routes::kRouteDataModeRecord);
  return true;
}

// The window on top of the stack, as T; null when it is not one.
template <class T>
T* TopWindow() {
  using namespace ui::framework;
  tGroupManager& manager = *gGroupManager;
  if (manager.StackCount() == 0) return nullptr;
  return dynamic_cast<T*>(manager.StackWindow(manager.StackCount() - 1).ref.window.Get());
}

void OpenRoutes() {
  ui::framework::tGroupManagerClient().OpenWindow(ui::framework::tWindowId{
      ui::framework::kDialogWindowKind, ui::screens::routes::kRoutesWindow});
}

// What the task body measured, read by the benchmark thread after it.
double gRouteSeconds = 0;
int gLegs = 0;

// One full computation: the rows rebuilt (which starts over), then rounds
// until every leg is done.
void ComputeAllLegs() {
  tMutexGuard ui(ui::framework::gPageManager->UiLock());
  auto* edit = TopWindow<ui::screens::routes::tEditRouteDialog>();
  if (!edit) return;
  tMutexGuard lock(*edit->Lock());
  const auto start = std::chrono::steady_clock::now();
  edit->Refresh();
  while (edit->ComputedRows() < edit->PointCount()) edit->ComputeNextLeg();
  gRouteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  gLegs = edit->PointCount() - 1;
}

void FillRoutesList() {
  tMutexGuard ui(ui::framework::gPageManager->UiLock());
  auto* routes = TopWindow<ui::screens::routes::tRoutesDialog>();
  if (!routes) return;
  tMutexGuard lock(*routes->Lock());
  const auto start = std::chrono::steady_clock::now();
  routes->Refresh();
  gRouteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EditRouteLegs(benchmark::State& state) {
  tUnitRun unit;
  if (!SeedStore(unit, 1, state.range(0) != 0) || !unit.Start() || !unit.RunOnTask(&OpenRoutes) ||
      !unit.Settle()) {
    state.SkipWithError("the unit did not start with the Routes list");
    return;
  }
  // ENT on the route's row: Edit Route.
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  int legs = 0;
  for (auto _ : state) {
    gRouteSeconds = 0;
    gLegs = 0;
    if (!unit.RunOnTask(&ComputeAllLegs) || gLegs != kPoints - 1) {
      state.SkipWithError("Edit Route is not on top");
      break;
    }
    state.SetIterationTime(gRouteSeconds);
    legs += gLegs;
  }
  state.counters["legs_per_second"] = benchmark::Counter(legs, benchmark::Counter::kIsRate);
  unit.Close();
}
BENCHMARK(BM_EditRouteLegs)->Arg(0)->Arg(1)->ArgName("magnetic")->UseManualTime()->Iterations(50);

void BM_RoutesListFill(benchmark::State& state) {
  tUnitRun unit;
  if (!SeedStore(unit, kRoutes, false) || !unit.Start() || !unit.RunOnTask(&OpenRoutes) ||
      !unit.Settle()) {
    state.SkipWithError("the unit did not start with the Routes list");
    return;
  }
  for (auto _ : state) {
    gRouteSeconds = 0;
    if (!unit.RunOnTask(&FillRoutesList) || gRouteSeconds <= 0) {
      state.SkipWithError("the Routes list is not on top");
      break;
    }
    state.SetIterationTime(gRouteSeconds);
  }
  unit.Close();
}
BENCHMARK(BM_RoutesListFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
