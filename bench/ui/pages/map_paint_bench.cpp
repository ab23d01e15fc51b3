// One full paint of the moving-map page on top, as the compositor asks for
// it at every blink and fix: the drawn map copied from its surface, the
// range rings, the marker with its heading line and marks, the cursor
// lines, the frame's overlays, the cursor strip and the information box,
// on the page's 180 x 240 screen surface. The page's neighbours and
// services are the tests' fakes, its settings in the user data store over
// a file of its own (tMapPageSurroundings). Reported per second: whole paints.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/display.h"
#include "ui/controls/control.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_fixture.h"

using namespace ui::pages;

namespace {

void BM_MapPagePaint(benchmark::State& state) {
  tMapPageSurroundings around;
  tFakeMapPageNeighbours& unit = around.unit;
  {
    tHandle screen;
    TheDisplay().CreateSurface(180, 240, false, 0, screen);
    ui::framework::tWindowParams params{};
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, kMapPageWindow};
    args.width = 180;
    args.height = 240;
    args.params = &params;
    args.canvas = MakeSharedCanvas(screen);
    unit.trackerIdle = true;
    unit.fix.valid = true;
    unit.fix.speed = 12;
    unit.fix.heading = 0.7;
    auto page = std::make_unique<tMapPage>(args);
    page->Init();
    page->OnUpdate();
    page->HandleEvent(kEventRedraw);
    // A drawn map in the map surface.
    tHandle map;
    TheDisplay().CreateSurface(page->surfaceWidth, page->surfaceHeight, false, 0, map);
    {
      tCanvas c(map);
      c.SetColorValue(0, 80);
      for (int x = 0; x < page->surfaceWidth; x += 6) c.DrawLine(x, 0, x, page->surfaceHeight - 1, 0, true, 0);
    }
    page->drawing.mapSurface = map;
    page->drawing.mapShown = 1;
    page->options.rangeRings = true;
    page->options.headingLineLength = 1.0f;
    page->cursor.SetUp(true);
    page->settings.cursorUp = true;
    page->cursor.MoveTo(70, 90);
    page->positionLine1 = tString::FromText("N 40 00.000");
    page->positionLine2 = tString::FromText("W070 00.000");
    page->distanceText = tString::FromText("1.25");
    page->bearingText = tString::FromText("123");
    page->trailFound = 1;
    page->trailName = tString::FromText("MORNING TRACK");
    for (auto _ : state) {
      page->infoBoxStart = 0;
      page->infoBoxExpired = 0;
      page->HandleEvent(kEventRedraw);
    }
    state.SetItemsProcessed(state.iterations());
    page->OnHide();
  }
}
BENCHMARK(BM_MapPagePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
