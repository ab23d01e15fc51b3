// One full paint of the navigation page, as the compositor asks for it at
// every fix, in each presentation: the course deviation card with its bar,
// dots, pointers, labels and boxes, and the rose over the copied small map
// with its course and scale lines; each with a strip of four data boxes,
// on the page's 180 x 240 screen surface. The page's neighbours and the
// navigation state are the tests' fakes, its settings in the user data
// store over a file of its own. Reported per second: whole paints.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/display.h"
#include "ui/controls/control.h"
#include "ui/pages/data_field_fixture.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/map_page_fixture.h"
#include "ui/pages/navigation_page.h"

using namespace ui::pages;

namespace {

void PaintPresentation(benchmark::State& state, int32_t operatingMode) {
  tMapPageSurroundings around;
  tFakeDataFieldState navigation;
  SetDataFieldState(&navigation);
  {
    tDataLayout layout;
    layout.count = 4;
    const int32_t kinds[4] = {1, 6, 7, 11};
    for (int i = 0; i < 4; ++i) layout.refs[i] = tDataFieldRef{0, 0, kinds[i]};
    for (int32_t entry = 0; entry <= kOtherLayoutEntry; ++entry) SaveDataLayout(entry, layout);
    navigation.navigation.fix = true;
    navigation.navigation.navigating = true;
    navigation.navigation.track = 0.4;
    navigation.navigation.bearing = 0.9;
    navigation.navigation.course = 0.7;
    navigation.navigation.crossTrack = -0.6;
    navigation.navigation.alongTrack = 3;
    navigation.navigation.cdiScale = 2;
    around.unit.pageSettings.easyMode = 0;
    around.unit.pageSettings.operatingMode = operatingMode;
    tHandle screen;
    TheDisplay().CreateSurface(180, 240, false, 0, screen);
    ui::framework::tWindowParams params{};
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, kNavigationPageWindow};
    args.width = 180;
    args.height = 240;
    args.params = &params;
    args.canvas = MakeSharedCanvas(screen);
    auto page = std::make_unique<tNavigationPage>(args);
    page->Init();
    page->OnUpdate();
    // A drawn small map in the page's surface.
    tHandle map;
    TheDisplay().CreateSurface(page->mapRect.width, page->mapRect.height, false, 2, map);
    {
      tCanvas c(map);
      c.SetColorValue(0, 80);
      for (int x = 0; x < page->mapRect.width; x += 6) {
        c.DrawLine(x, 0, x, page->mapRect.height - 1, 0, true, 0);
      }
    }
    page->mapSurface = map;
    page->mapReady = 1;
    for (auto _ : state) page->HandleEvent(kEventRedraw);
    state.SetItemsProcessed(state.iterations());
    page->OnHide();
  }
  SetDataFieldState(nullptr);
}

void BM_NavigationPageDeviationPaint(benchmark::State& state) {
  PaintPresentation(state, ui::framework::kAviationMode);
}
BENCHMARK(BM_NavigationPageDeviationPaint)->Unit(benchmark::kMicrosecond);

void BM_NavigationPageRosePaint(benchmark::State& state) {
  PaintPresentation(state, ui::framework::kLandMode);
}
BENCHMARK(BM_NavigationPageRosePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
