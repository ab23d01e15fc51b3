/*
 * Carries a chart picture from the kernel's 4-bit raster to the map window. A drawing pass calls
 * prepare, draws through the chart state, copies into the current surface and then releases that
 * surface. The entries share the one pass record in the glue and take no lock themselves. The
 * clear-due flag links passes: allocation and a closing copy set it, and the next drawing prepare
 * uses it up.
 */
#include "charts/glue/chart_window.h"

#include "charts/glue/chart_glue.h"
#include "charts/kernel/chart_draw_state.h"

namespace charts::glue {

namespace {

ChartPassSurface* Pass() {
  return gChartGlue.Built() ? &gChartGlue->pass : nullptr;
}

// Canvas point (x, y) of the window surface: the surface keeps its canvas a
// quarter turn round, canvas (x, y) at raster pixel (W - 1 - y, x).
struct CanvasRaster {
  graphics::tRaster raster;
  int16_t canvasWidth, canvasHeight;

  explicit CanvasRaster(const graphics::tSurface& surface) : raster(surface.Raster()) {
    surface.GetCanvasSize(&canvasWidth, &canvasHeight);
  }
  bool Contains(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < canvasWidth && y < canvasHeight;
  }
  // With a raster 240 wide, canvas (10, 20) is raster pixel (219, 10). There is no bounds check
  // here, so callers test Contains first.
  uint8_t Get(int32_t x, int32_t y) const { return raster.Get(raster.width - 1 - y, x); }
  void Put(int32_t x, int32_t y, uint8_t level) { raster.Put(raster.width - 1 - y, x, level); }
};

}  // namespace

bool AllocateChartRaster() {
  ChartPassSurface* pass = Pass();
  if (pass == nullptr) return false;
  if (pass->raster) return true;
  // 768 x 768 pixels at two per byte are 294912 bytes, asked for as 73728 words.
  void* block = ::kernel::AllocArrayBlock(kChartRasterBytes / 4, sizeof(uint32_t));
  if (block == nullptr) return false;
  pass->raster = ::kernel::tSharedPtr(block);
  pass->clearDue = true;
  return true;
}

void ReleaseChartRaster() {
  ChartPassSurface* pass = Pass();
  if (pass == nullptr) return;
  // The chart state was set up over the raster's memory, so it is blanked before the block's
  // reference is dropped.
  pass->chart = kernel::ChartSurface{};
  pass->raster.Reset();
}

bool ChartPrepareSurface(const ChartPassRenderer& renderer, ChartPrepare mode) {
  ChartPassSurface* pass = Pass();
  if (pass == nullptr || !renderer.surface) return false;
  if (mode != ChartPrepare::kSurfaceOnly && !pass->raster) return false;
  pass->current = graphics::tSurfacePtr(static_cast<graphics::tSurface*>(renderer.surface.Get()));
  // Returning here leaves the progressive flag, both states and a pending clear as they were for
  // the next drawing pass.
  if (mode == ChartPrepare::kSurfaceOnly) return true;
  pass->progressive = renderer.progressive;
  kernel::ChartInitDrawState(&pass->chart, kChartRasterSize, kChartRasterSize,
                             pass->raster.At<uint32_t>(0));
  int16_t width = 0, height = 0;
  pass->current->GetCanvasSize(&width, &height);
  kernel::ChartInitDrawState(&pass->window, width, height, nullptr);
  kernel::ChartMarkReadOnly(&pass->window);
  if (mode == ChartPrepare::kStartPass || pass->clearDue) {
    pass->clearDue = false;
    kernel::ChartSurface& chart = pass->chart;
    kernel::ChartSetRasterOp(&chart, kernel::kRasterCopy);
    kernel::ChartSetColor(&chart, renderer.background ? 15 : 1);
    kernel::FillSurfaceRect(&chart, 0, 0, chart.width - 1, chart.rows - 1);
  }
  return true;
}

void ChartReleaseSurface() {
  if (ChartPassSurface* pass = Pass()) pass->current.Reset();
}

void ChartCopyToWindow(const kernel::ChartWindowCopy& copy) {
  ChartPassSurface* pass = Pass();
  if (pass == nullptr || !pass->current || copy.pixels == nullptr) return;
  graphics::tSurface& surface = *pass->current;
  const graphics::tRaster& raster = surface.Raster();
  if (raster.Bytes() == nullptr) return;
  surface.FillBox(0, 0, raster.width - 1, raster.height - 1, 0);
  CanvasRaster canvas(surface);
  for (int32_t y = copy.y0; y <= copy.y1; ++y) {
    const uint32_t* row = copy.pixels + static_cast<int64_t>(y) * copy.wordsPerRow;
    // The sums are made in 64 bits so that a large offset cannot overflow; they are narrowed only
    // once Contains has bounded them.
    const int64_t cy = int64_t{y} + copy.dy;
    for (int32_t x = copy.x0; x <= copy.x1; ++x) {
      const int64_t cx = int64_t{x} + copy.dx;
      if (!canvas.Contains(cx, cy)) continue;
      // Eight pixels share a word, the leftmost in the lowest four bits: x = 13 reads word 1
      // shifted right by 20.
      const uint8_t v = (row[x >> 3] >> (4 * (x & 7))) & 0xF;
      const auto px = static_cast<int32_t>(cx), py = static_cast<int32_t>(cy);
      canvas.Put(px, py, static_cast<uint8_t>(canvas.Get(px, py) | v));
    }
  }
  // A picture's closing copy: its next pass begins a new picture.
  if (!pass->progressive) pass->clearDue = true;
}

}  // namespace charts::glue
