// The chart engine behind the map database on the whole unit: a reload
// whose map settings choose charts mounts the card's chart (contexts ready,
// fonts registered, the draw loop's chart state flag set), the map page's
// chart scale question (Database request 10008) is answered from it, and a
// reload with charts switched off releases everything and answers no chart.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_projection.h"
#include "charts/mounted_charts.h"
#include "kernel/position.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "unit_fixture.h"

using namespace kernel;

namespace app::testing {
namespace chart_binding_unit_test {

// What the probe saw; plain values only.
struct tChartSeen {
  std::atomic<int32_t> posted{-1};
  std::atomic<int32_t> mounted{-1};
  std::atomic<bool> workspace{false};
  std::atomic<bool> fonts{false};
  std::atomic<int32_t> generation{-1};
  std::atomic<bool> stateFlag{false};
  std::atomic<int32_t> cells{-1};
  std::atomic<int32_t> status{-1};
  std::atomic<int32_t> found{-1};
  std::atomic<double> metres{-1};
};
tChartSeen gSeen;
std::atomic<int32_t> gChoice{map::kChartChoiceCharts};
tMercatorPos gPosition;

// The chart choice in map settings entry 0, and a reload of the maps.
void ChooseAndReload() {
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.chartChoice = gChoice.load();
  settings.chartName = tString();
  map::SaveMapSettings(0, settings);
  gSeen.posted = map::tDatabaseClient().ReloadMaps();
}

// The chart engine's state and the answer to request 10008 at the chart's
// centre for a map of 20 m a pixel.
void LookAtCharts() {
  gSeen.mounted = charts::glue::gChartGlue->fileCount;
  gSeen.workspace = charts::glue::ChartWorkspaceMade();
  gSeen.fonts = charts::kernel::ChartBitmapFontTable()[0] != nullptr;
  gSeen.generation = charts::glue::ChartGenerationFlag(2);
  gSeen.stateFlag = map::gMapDatabase->BoundPorts().ChartStateFlag(2);
  charts::glue::ChartWorkspace* w = charts::glue::ChartWorkspaceIfMade();
  gSeen.cells = w ? w->contexts[1].cells2.count : -1;
  uint8_t found = 9;
  double metres = -1;
  gSeen.status = map::tDatabaseClient().QueryChartAt(gPosition, 20.0, 0.0, 0, found, metres);
  gSeen.found = found;
  gSeen.metres = metres;
}

void WriteFile(const std::string& path, const chart_fixture::tBytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reloads with the choice and looks until the chart engine shows `done`.
template <class tDone>
bool ReloadUntil(tUnitRun& unit, int32_t choice, tDone done) {
  gChoice = choice;
  if (!unit.RunOnTask(&ChooseAndReload) || gSeen.posted.load() != 0) return false;
  for (int i = 0; i < 200; ++i) {
    if (!unit.RunOnTask(&LookAtCharts)) return false;
    if (done()) return true;
    unit.RunUntil(1, [] { return false; });
  }
  return false;
}

TEST(ChartBindingUnit, ChartsMountAnswerTheMapPageAndReleaseThroughTheReload) {
  tUnitRun unit;
  std::filesystem::create_directories(unit.Folder() + "/Maps0");
  WriteFile(unit.Folder() + "/Maps0/fx2.nv2", mounted_charts::PlainChart2());
  const chart_fixture::CellRecordFields cell = chart_files::PlainCell();
  const charts::kernel::ChartPoint centre{(cell.left + cell.right) / 2,
                                          (cell.bottom + cell.top) / 2};
  charts::kernel::ChartGeoPoint geo{};
  ASSERT_EQ(charts::kernel::ChartMercatorToGeo(&centre, &geo), charts::kernel::kChartOk);
  gPosition = GeoToMercator({geo.latitude * kDegree, geo.longitude * kDegree});
  ASSERT_TRUE(unit.Start());

  ASSERT_TRUE(ReloadUntil(unit, map::kChartChoiceCharts, [] { return gSeen.found.load() == 1; }));
  EXPECT_EQ(gSeen.mounted.load(), 1);
  EXPECT_TRUE(gSeen.workspace.load());
  EXPECT_TRUE(gSeen.fonts.load());
  EXPECT_EQ(gSeen.generation.load(), charts::kChartGeneration2);
  EXPECT_TRUE(gSeen.stateFlag.load());
  EXPECT_EQ(gSeen.cells.load(), 1);
  EXPECT_EQ(gSeen.status.load(), 0);
  EXPECT_GT(gSeen.metres.load(), 0.0);

  ASSERT_TRUE(ReloadUntil(unit, map::kChartChoiceCardMaps,
                          [] { return !gSeen.workspace.load(); }));
  EXPECT_EQ(gSeen.status.load(), 0);
  EXPECT_EQ(gSeen.found.load(), 0);
  EXPECT_EQ(gSeen.metres.load(), 0.0);
  EXPECT_FALSE(gSeen.stateFlag.load());
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace chart_binding_unit_test
}  // namespace app::testing
