// The vector chart under the moving-map page on the whole unit: a card with
// a first-generation island chart, a second-generation chart and a card map;
// the map settings choose charts and name each chart in turn (one chart is
// mounted at a time). The page shows the named chart at three zoom steps,
// the island's land grey once Fill Land With Gray is on, and the card map
// again once the map source is the card's maps. A finer island chart with a
// port directory shows its harbour and tide station where ports are drawn.
// (The cursor over a first-generation chart is chart_cursor_unit_test.cpp's;
// what the cursor's query answers over a second-generation chart is
// chart_object_info_binding_test.cpp's, without the unit's tasks.)
//
// Set UNIT_PRINT_GOLDENS=1 to print the pictures a test takes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_page_golden.h"
#include "charts/glue/chart_glue.h"
#include "charts/kernel/chart_projection.h"
#include "charts/pass_charts.h"
#include "kernel/interrupt.h"
#include "kernel/position.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "search_maps.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "ui/pages/map_page.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_pictures.h"
#include "unit_store.h"

using namespace kernel;

namespace app::testing {
namespace chart_page_unit_test {

constexpr int32_t kMapLayout = 0;
// The map area's width at the first picture: some 6 km, the island
// filling the window.
constexpr double kFirstRange = 6000;
// Zoom presses between pictures: the chart is drawn at the scale of the
// level the view's scale chooses, so a picture changes only when the zoom
// crosses into another level.
constexpr int kPressesPerStep = 3;
// The map area's width where the finer chart's ports show: some 2.8 km.
constexpr double kPortsRange = 2800;

// The middle of the charts' plain cell as a world position.
tMercatorPos CellCentre() {
  const charts::kernel::ChartPoint centre{1050000, 1050000};
  charts::kernel::ChartGeoPoint geo{};
  EXPECT_EQ(charts::kernel::ChartMercatorToGeo(&centre, &geo), charts::kernel::kChartOk);
  return GeoToMercator({geo.latitude * kDegree, geo.longitude * kDegree});
}

// Due east of the middle, beyond the charts' cell.
tMercatorPos FarFromTheCharts() {
  tMercatorPos far = CellCentre();
  far.easting += 200000;
  return far;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The card: the island chart, a chart of two nested squares (grey with a
// white one inside), the finer island chart with ports and a card map of two upright strips west of the
// cell's middle and two alike west of a place far from the charts.
void StoreCard(const tUnitRun& unit) {
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/island.nav", pass_charts::IslandChart1());
  WriteFile(folder + "/squares.nv2", pass_charts::SquaresChart2({{62, 74, 1000, 3000}, {34, 74, 1700, 2300}}));
  WriteFile(folder + "/harbour.nav", pass_charts::HarbourChart1());

  search_test::tLibrarySpec spec;
  spec.file = "strips.ky5";
  spec.name = "STRIPS";
  spec.places = {{"STRIPS", "", "", "USA"}};
  for (const tMercatorPos& c : {CellCentre(), FarFromTheCharts()}) {
    for (const int32_t half : {3000, 1500}) {
      spec.areas.push_back({{{c.northing - half, c.easting - half},
                             {c.northing + half, c.easting - half},
                             {c.northing + half, c.easting - half + 400},
                             {c.northing - half, c.easting - half + 400}},
                            search_test::tNaming{0, "00001"}});
    }
  }
  spec.mapSource = 0;
  std::string error;
  search_test::tBuiltLibrary built = search_test::BuildLibrary(spec, error);
  ASSERT_TRUE(error.empty()) << error;
  ky5::tScale& scale = built.library.maps[0].scales[0];
  scale.drawUpper = 100000 << 8;
  scale.preferUpper = 5000 << 8;
  scale.preferLower = 0;
  const ky5::tWritten written = ky5::WriteLibrary(built.library);
  ASSERT_TRUE(written.Ok()) << written.error;
  WriteFile(folder + "/" + spec.file, written.bytes);
}

// The chart files' names as the card gives them, gen-1 first.
tString gIslandName, gSquaresName, gHarbourName;
void FindChartNames() {
  storage::tFlashClient flash;
  int16_t count = 0;
  if (flash.GetFileCount(count) != 0) return;
  storage::tFileInfo info;
  for (int16_t i = 0; i < count; ++i) {
    if (flash.GetFileInfo(i, info) != 0 || info.type != storage::kChartFileType) continue;
    const std::string name = info.name.ToUtf8();
    if (name.find("island") != std::string::npos) gIslandName = info.name;
    if (name.find("squares") != std::string::npos) gSquaresName = info.name;
    if (name.find("harbour") != std::string::npos) gHarbourName = info.name;
  }
}

// The map settings another screen would write, and the reload it asks for.
std::atomic<int32_t> gChoice{map::kChartChoiceCharts};
std::atomic<const tString*> gChartName{&gIslandName};
std::atomic<uint8_t> gGrey{0};
std::atomic<int32_t> gReloaded{-1};
void ChooseAndReload() {
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.chartChoice = gChoice.load();
  settings.chartName = *gChartName.load();
  settings.landShading = gGrey.load();
  map::SaveMapSettings(0, settings);
  gReloaded = map::tDatabaseClient().ReloadMaps();
}

// The card written, the names found on a first start, the map page shown
// north up about the cell's middle with the cursor up (no fix needed).
void PrepareUnit(tUnitRun& unit, const tMercatorPos& centre = CellCentre(),
                 double range = kFirstRange) {
  ASSERT_NO_FATAL_FAILURE(StoreCard(unit));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunOnTask(&FindChartNames));
  ASSERT_EQ(unit.Close(), 0);
  ASSERT_GT(gIslandName.Length(), 0);
  ASSERT_GT(gSquaresName.Length(), 0);
  ASSERT_GT(gHarbourName.Length(), 0);
  StoreShownLayout(unit, kMapLayout);
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::tMapPageSettings view = map::DefaultMapPageSettings(0, 0);
  view.range = range;
  view.cursorUp = true;
  view.cursorPos = centre;
  view.centrePos = centre;
  map::SaveMapPageSettings(0, view, false);
  map::tMapPageOptions options = map::DefaultMapPageOptions(0);
  options.orientation = map::kNorthUp;
  map::SaveMapPageOptions(0, options);
}

// The settings chosen and the maps reloaded; then the page drawn again. The
// page shows the earlier drawing until the Database has reloaded and a new
// drawing, started after the reload (a drawing waits for the page's delay),
// has ended: what is waited for is that new drawing.
void Choose(tUnitRun& unit, int32_t choice, const tString& chart, bool grey = false) {
  gChoice = choice;
  gChartName = &chart;
  gGrey = grey ? 1 : 0;
  uint32_t before = 0;
  WithMapPage(ui::pages::kMapPageWindow,
              [&](ui::pages::tMapPage& p) { before = p.drawing.lastDrawTime; });
  ASSERT_TRUE(unit.RunOnTask(&ChooseAndReload));
  ASSERT_EQ(gReloaded.load(), 0);
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    bool drawn = false;
    WithMapPage(ui::pages::kMapPageWindow, [&](ui::pages::tMapPage& p) {
      drawn = p.drawing.mapShown && !p.drawing.requestPending && p.drawing.lastDrawTime != before;
    });
    return drawn;
  }));
}

// The pictures at the range shown and two zoom steps out, then back in.
void ThreeZoomSteps(tUnitRun& unit, const char* names[3], const tPicture* goldens[3]) {
  // The cursor's information box shows for three seconds from the last key:
  // a step out and back in starts the first picture's box as the zoom keys
  // start the others', however long the reload's drawing took.
  for (int i = 0; i < kPressesPerStep; ++i) unit.Press(tUnitRun::kZoomOut);
  for (int i = 0; i < kPressesPerStep; ++i) unit.Press(tUnitRun::kZoomIn);
  for (int step = 0; step < 3; ++step) {
    for (int i = 0; step > 0 && i < kPressesPerStep; ++i) unit.Press(tUnitRun::kZoomOut);
    ExpectPicture(names[step], SteadyScreen(unit).Coarse(3), *goldens[step]);
  }
  for (int i = 0; i < 2 * kPressesPerStep; ++i) unit.Press(tUnitRun::kZoomIn);
}

TEST(ChartPageUnit, EachNamedChartShowsAtThreeZoomStepsAndTheCardMapReturns) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(PrepareUnit(unit));
  ASSERT_TRUE(unit.Start());

  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCharts, gIslandName));
  const char* island[] = {"kIsland0", "kIsland1", "kIsland2"};
  const tPicture* islandGoldens[] = {&kIsland0, &kIsland1, &kIsland2};
  ThreeZoomSteps(unit, island, islandGoldens);

  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCharts, gIslandName, true));
  ExpectPicture("kGreyIsland", SteadyScreen(unit).Coarse(3), kGreyIsland);

  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCharts, gSquaresName));
  const char* squares[] = {"kSquares0", "kSquares1", "kSquares2"};
  const tPicture* squaresGoldens[] = {&kSquares0, &kSquares1, &kSquares2};
  ThreeZoomSteps(unit, squares, squaresGoldens);

  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCardMaps, gIslandName));
  ExpectPicture("kCardMap", SteadyScreen(unit).Coarse(3), kCardMap);
  ASSERT_EQ(unit.Close(), 0);
}

// Where no chart cell covers the view the card maps are drawn, as with the
// charts off: the picture of the card map at the cell but for the cursor's
// position text.
TEST(ChartPageUnit, WhereNoChartCoversTheViewTheCardMapShows) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(PrepareUnit(unit, FarFromTheCharts()));
  ASSERT_TRUE(unit.Start());
  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCharts, gIslandName));
  ExpectPicture("kNoChartCell", SteadyScreen(unit).Coarse(3), kNoChartCell);
  ASSERT_EQ(unit.Close(), 0);
}

// The finer island chart's harbour (its image beside the west coast) and
// tide station (its image in the water east of the island: no tide detail
// at this scale), drawn from the chart's own port directory where the
// view's scale shows ports; zoomed out past that scale the harbour is gone
// while the tide station, shown to a larger scale, stays.
TEST(ChartPageUnit, TheHarbourAndTheTideStationShowAtTheirScales) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(PrepareUnit(unit, CellCentre(), kPortsRange));
  ASSERT_TRUE(unit.Start());
  ASSERT_NO_FATAL_FAILURE(Choose(unit, map::kChartChoiceCharts, gHarbourName));
  ExpectPicture("kHarbour", SteadyScreen(unit).Coarse(3), kHarbour);
  for (int i = 0; i < kPressesPerStep; ++i) unit.Press(tUnitRun::kZoomOut);
  ExpectPicture("kHarbourNoPorts", SteadyScreen(unit).Coarse(3), kHarbourNoPorts);
  ASSERT_EQ(unit.Close(), 0);
}

// A chart slow to draw, honestly: layers of filled areas, each one ring of
// thousands of points zigzagging across the view, so that every row of the
// fill crosses thousands of edges.
std::vector<uint8_t> SlowChart() {
  constexpr int kLayers = 12;
  constexpr int kTeeth = 2000;
  std::vector<chart_layer_walker::LayerObjects> layers;
  for (int n = 0; n < kLayers; ++n) {
    chart_fixture::PartSpec ring;
    for (int i = 0; i < kTeeth; ++i) {
      const uint16_t x = static_cast<uint16_t>(1900 + i * 300 / kTeeth);
      ring.points.push_back({x, 1900});
      ring.points.push_back({x, static_cast<uint16_t>(2200 - n)});
    }
    ring.points.push_back({1900, 1900});
    chart_layer_walker::LayerObjects l;
    l.layer.layerClass = 62;
    l.objects = {chart_layer_walker::ObjectRecord(74, {ring})};
    layers.push_back(std::move(l));
  }
  return chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), layers);
}

tString gSlowName;
void FindSlowChart() {
  storage::tFlashClient flash;
  int16_t count = 0;
  if (flash.GetFileCount(count) != 0) return;
  storage::tFileInfo info;
  for (int16_t i = 0; i < count; ++i) {
    if (flash.GetFileInfo(i, info) == 0 && info.name.ToUtf8().find("slow") != std::string::npos) {
      gSlowName = info.name;
    }
  }
}

// Whether a chart drawing pass holds the chart engine now. Looked at from
// the test's thread inside the interrupt bracket, which stops whichever task
// runs: a look from a task of the unit gets the processor only when the
// drawing lets it, which on a busy machine may be only once the drawing is
// over.
bool ChartEngineHeld() {
  tInterruptGuard bracket;
  return charts::glue::gChartGlue.Built() && charts::glue::gChartGlue->engineMutex.Owner() != nullptr;
}

// The window's close while a drawing pass holds the chart engine: the tasks
// stop where they stand, and the take-down must not wait for a lock the
// stopped pass will never give back.
TEST(ChartPageUnit, ClosesWhileASlowChartDraws) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(PrepareUnit(unit));
  WriteFile(unit.Folder() + "/Maps0/slow.nv2", SlowChart());
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunOnTask(&FindSlowChart));
  ASSERT_GT(gSlowName.Length(), 0);
  gChoice = map::kChartChoiceCharts;
  gChartName = &gSlowName;
  ASSERT_TRUE(unit.RunOnTask(&ChooseAndReload));
  ASSERT_EQ(gReloaded.load(), 0);
  ASSERT_TRUE(unit.RunUntil(20, [] { return ChartEngineHeld(); }));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace chart_page_unit_test
}  // namespace app::testing
