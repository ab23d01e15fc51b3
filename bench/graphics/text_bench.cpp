// Text drawing speed: a screenful of text (30 lines of font 11, as canvas
// text goes through the general renderer) per second, and the same through
// the axis-aligned renderer; and wrapping a paragraph.
#include <benchmark/benchmark.h>

#include "bench_display.h"
#include "graphics/fonts.h"
#include "graphics/surface.h"
#include "graphics/text_layout.h"

using namespace graphics;

namespace {

// With the unit's fonts.
class tFontBenchDisplay : public tBenchDisplay {
 public:
  const tFont* Font(int index) override { return FontEntry(index); }
};

struct tTextScreen {
  tFontBenchDisplay display;
  tHandle handle;
  tSurface* surface = nullptr;
  tTextScreen() {
    CreateSurface(display, 180, 240, false, 0, handle);
    surface = static_cast<tSurface*>(handle.Get());
    surface->SetColorValue(kSlotText, 0);
    surface->SelectFont(11);
  }
};

// 30 lines of about 20 characters, each on its own line as screens draw them.
const char* const kLines[] = {"Waypoint 001  12.5km",
                              "Bearing 273\xB0 Speed 45",
                              "N 59\xB0"
                              "20.125'",
                              "E 018\xB0"
                              "04.331'",
                              "Accuracy  5 m",
                              "Trip odometer 1234.5"};

void BM_ScreenOfText(benchmark::State& state, bool upright) {
  tTextScreen screen;
  tString lines[30];
  for (int i = 0; i < 30; ++i) lines[i] = tString::FromText(kLines[i % 6]);
  // The screen holds 14 lines of font 11 (17 pixels apart); the 30 lines
  // go down it twice and more, each drawn whole.
  for (auto _ : state) {
    screen.surface->FillBox(0, 0, 239, 179, 15);
    for (int i = 0; i < 30; ++i) {
      if (upright) {
        // Canvas (2, 17 k): surface (W - 1 - 17 k, 2) at surface angle -90.
        screen.surface->DrawText(239 - 17 * (i % 14), 2, 0, -90, lines[i]);
      } else {
        screen.surface->DrawText(2, 17 * (i % 10), 0, 0, lines[i]);
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["screens/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ScreenOfText, canvas_upright, true);
BENCHMARK_CAPTURE(BM_ScreenOfText, axis_aligned, false);

void BM_ScreenOfOutlinedText(benchmark::State& state) {
  tTextScreen screen;
  screen.surface->SetColorValue(kSlotTextBox, 15);
  const tString line = tString::FromText(kLines[0]);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i)
      screen.surface->DrawText(239 - 17 * (i % 14), 2, kTextOutline | kTextShadow, -90, line);
    benchmark::ClobberMemory();
  }
  state.counters["screens/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenOfOutlinedText);

void BM_WrapParagraph(benchmark::State& state) {
  const tString text = tString::FromText(
      "The route is longer than the unit can show on one page. Use the arrow keys to scroll "
      "through its legs, or press MENU to see the options for the active route and its turns.");
  tString out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WrapText(FontEntry(11), text, 176, &out));
  }
}
BENCHMARK(BM_WrapParagraph);

}  // namespace
