// A whole chart picture of a 180 x 240 map window, every pass from the
// start pass to the symbols, in milliseconds per picture: a dense
// first-generation cell (an island, a contour of 2000 points and 100 nav
// aids) and a dense second-generation view (400 overlapping areas in as
// many layers, every one in view: most of them cover the whole window, or,
// in the second variant, each has two sides across the window's middle).

#include <benchmark/benchmark.h>

#include <memory>

#include "charts/chart1_drawing.h"
#include "charts/chart1_writer.h"
#include "charts/chart_views.h"
#include "charts/glue/chart_draw_passes.h"
#include "charts/glue/chart_glue.h"
#include "charts/mounted_charts.h"
#include "charts/pass_charts.h"
#include "graphics/graphics_fixture.h"
#include "map/map_database.h"
#include "map/map_renderer.h"
#include "userdata/data_storage_task.h"

namespace chart_passes_bench {
namespace {

using namespace charts::glue;

chart_fixture::tBytes DenseChart1() {
  chart_fixture::Cell1 cell = chart_fixture::LongContourCell1(2000);
  for (const chart_fixture::Cell1& more :
       {chart_fixture::IslandCell1(), chart_fixture::NavAidsCell1(100)}) {
    for (const auto& block : more.blocks) cell.blocks.push_back(block);
  }
  chart_fixture::Chart1 chart;
  chart.cells.push_back(cell);
  return chart_fixture::WriteChart1(chart);
}

// The switches all on in a user data store in memory, the chart mounted,
// and a renderer of slot 0 drawing into a window; `picture` draws one.
template <class Picture>
void RunPictures(benchmark::State& state, const chart_fixture::tBytes& bytes, uint8_t generation,
                 Picture picture) {
  if (!gChartGlue.Built()) gChartGlue.Build();
  pass_charts::StartStoreWithChartSwitchesOn();
  {
    mounted_charts::MountedChart chart(bytes, generation);
    graphics::tFakeDisplay display;
    ::kernel::tHandle window;
    graphics::CreateSurface(display, 180, 240, false, 0, window);
    auto db = std::make_unique<map::tMapDatabase>();
    chart1_drawing::CanvasRecorder canvas;
    map::tMapRenderer r(*db, 0, chart_views::ViewAt({1050000, 1050000}, 4), canvas);
    r.chartIndex = 2;
    r.workSurface = window;
    r.settings.chartChoice = map::kChartChoiceCharts;
    for (auto _ : state) {
      canvas.calls.clear();
      db->overzoom[0] = false;
      benchmark::DoNotOptimize(ChartStartDraw(r));
      picture(r);
    }
  }
  userdata::gUserData.Destroy();
}

void BM_WholeChart1Picture(benchmark::State& state) {
  RunPictures(state, DenseChart1(), kFirstGenerationChart, [](map::tMapRenderer& r) {
    ChartDrawCoastPass(r);
    ChartDrawContourPass(r);
    ChartDrawNamesPass(r);
    ChartDrawCellOutlines(r);
    ChartDrawSymbolPass(r);
  });
}
BENCHMARK(BM_WholeChart1Picture)->Unit(benchmark::kMillisecond);

// Squares each a little larger than the one before, in solid fills of
// alternating colours: about the cell's middle, or from just below and left
// of it (the view's middle) up and right.
chart_fixture::tBytes DenseChart2(bool acrossTheMiddle) {
  std::vector<pass_charts::Square> squares;
  for (uint16_t i = 0; i < 400; ++i) {
    const uint16_t low = acrossTheMiddle ? static_cast<uint16_t>(2040 - i / 40) : 1900 - i;
    squares.push_back({static_cast<uint8_t>(i % 2 ? 62 : 34), 74, low,
                       static_cast<uint16_t>(2200 + i)});
  }
  return pass_charts::SquaresChart2(squares);
}

void BM_WholeChart2Picture(benchmark::State& state) {
  RunPictures(state, DenseChart2(state.range(0) != 0), kSecondGenerationChart,
              [](map::tMapRenderer& r) {
                ChartDrawMainPass(r);
                ChartDrawCellOutlines(r);
              });
}
BENCHMARK(BM_WholeChart2Picture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_passes_bench
