// The dial's two costs, so that a later change can be compared: laying out
// and drawing the face (once per set-up) against putting the dial on a page
// for a new value (needles redrawn, both layers blitted).
#include <benchmark/benchmark.h>

#include "graphics/display.h"
#include "ui/controls/dial_gauge.h"

using namespace ui::controls;

namespace {

tGaugeSpec BenchSpec() {
  tGaugeSpec s(0);
  s.startAngle = 225;
  s.endAngle = 135;
  s.maximum = 200;
  s.tickStep = 5;
  s.majorInterval = 50;
  s.needleStyle = 2;
  s.compact = 1;
  s.caption1 = tString::FromText("Speed");
  s.bandOn[0] = 1;
  s.bandFrom[0] = 150;
  s.bandTo[0] = 200;
  return s;
}

struct tPage {
  tHandle surface;
  tCanvasRef canvas;
  tPage() {
    TheDisplay().CreateSurface(180, 240, false, 0, surface);
    canvas = MakeSharedCanvas(surface);
  }
};

void BM_DialSetUp(benchmark::State& state) {
  tPage page;
  tDial dial(PackPoint(100, 100), page.canvas);
  const tGaugeSpec spec = BenchSpec();
  for (auto _ : state) dial.CreateCanvases(spec);
}
BENCHMARK(BM_DialSetUp);

void BM_DialNewValue(benchmark::State& state) {
  tPage page;
  tDial dial(PackPoint(100, 100), page.canvas);
  dial.CreateCanvases(BenchSpec());
  float v = 0;
  for (auto _ : state) {
    dial.SetValue(v);
    dial.DrawAt(PackPoint(40, 60));
    v = v >= 200 ? 0 : v + 7;
  }
}
BENCHMARK(BM_DialNewValue);

}  // namespace
