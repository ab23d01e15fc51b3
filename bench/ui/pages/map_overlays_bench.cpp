// The map page's heading line as every paint of a moving map draws it: the
// projection of its far end, the line, the sixteen distance marks with
// their two labels, the compass ring and the time marks, on a 180 x 240
// surface through a flat north-up view. Reported per second: whole lines.
#include <benchmark/benchmark.h>

#include "graphics/display.h"
#include "kernel/position.h"
#include "map/map_view.h"
#include "ui/pages/map_page_overlays.h"

using namespace ui::pages;

namespace {

void BM_HeadingLine(benchmark::State& state) {
  tHandle surface;
  if (TheDisplay().CreateSurface(180, 240, false, 0, surface) != 0) {
    state.SkipWithError("no surface");
    return;
  }
  tCanvas canvas(surface);
  const tMercatorPos position = GeoToMercator(tGeoPos{40 * kDegree, -70 * kDegree});
  // About 30 Mercator metres to the pixel.
  map::tMapView view;
  view.Setup(tMercatorPos{position.northing - 3600, position.easting - 2700},
             tMercatorPos{position.northing + 3570, position.easting + 2670}, tPoint{180, 240}, 0,
             position);
  tMapPageOptions options;
  options.headingLineLength = 1.0f;
  options.headingLineMarks = true;
  options.headingLineTimes = true;
  tUnitsSettings units;
  units.distance = 1;
  for (auto _ : state) {
    DrawHeadingLine(canvas, tPoint{0, 0}, position, 12.0, 0.7, options, units, 0, view);
  }
  state.SetItemsProcessed(state.iterations());
  canvas.Attach(tHandle());
}
BENCHMARK(BM_HeadingLine);

}  // namespace
