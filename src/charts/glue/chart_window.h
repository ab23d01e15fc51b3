#pragma once
// The chart passes' surfaces: the chart raster the kernel draws into, the
// map window surface a pass draws for, and the copy of the chart picture
// into that window.
//
// The chart raster is a 768 x 768 4-bit raster of its own (kChartRasterBytes),
// not the window surface's buffer: a copy into the window after every pass
// (a job's progressive flag, for the Plotter's intermediate pictures) then
// leaves the chart picture intact, and the next pass draws on top of what
// the earlier passes drew. The raster is cleared, in colour 15 on a
// background picture and 1 otherwise, by the start pass of a picture, and by
// the first pass after a picture's closing copy (a job without the
// progressive flag), so that a picture drawn without a start pass begins on
// a clear raster too. Area fills are painted only over the part of the
// raster the window shows (ChartDrawLayers): the rest is never copied.
//
// Context: every entry under the glue's engine-wide mutex (chart_glue.h),
// on the drawing task.

#include <cstdint>

#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_surface.h"
#include "graphics/surface.h"
#include "kernel/handle.h"
#include "kernel/shared_ptr.h"

namespace charts::glue {

inline constexpr int32_t kChartRasterSize = 768;
inline constexpr int32_t kChartRasterBytes = kChartRasterSize * kChartRasterSize / 2;

// What a pass takes from the map renderer it draws for.
struct ChartPassRenderer {
  // The map window surface (null: the renderer has none).
  ::kernel::tHandle surface;
  // The picture is drawn on a background: the raster is cleared in 15.
  bool background = false;
  // The picture is copied into the window after every pass.
  bool progressive = false;
};

// The pass's state, one in tChartGlue.
struct ChartPassSurface {
  // The chart raster (kChartRasterBytes), while the chart workspace stands.
  ::kernel::tSharedPtr raster;
  // The current pass's window surface, between prepare and release.
  graphics::tSurfacePtr current;
  // The chart state over the raster and the window state (no pixels,
  // closed: it only describes the copy's target).
  kernel::ChartSurface chart{};
  kernel::ChartSurface window{};
  // The next prepared pass clears the raster.
  bool clearDue = true;
  // The current pass's picture copies after every pass.
  bool progressive = false;
};

enum class ChartPrepare {
  // The pass only takes the surface (a pass that draws nothing on the
  // chart raster).
  kSurfaceOnly,
  // A layer pass: the states are set up; the raster is cleared only after
  // a picture's closing copy.
  kLayerPass,
  // The start pass of a picture: the raster is cleared as well.
  kStartPass,
};

// Allocates the chart raster (zero) unless it stands; false when the heap
// cannot hold it. The chart workspace's set-up.
bool AllocateChartRaster();
// Drops the chart raster (the workspace's release); the next allocation
// starts clear.
void ReleaseChartRaster();

// Takes the renderer's surface as the current surface; false without one
// (the pass then does nothing), or, for a drawing pass, without a chart
// raster. A drawing pass sets up the chart state (768 x 768 over the
// raster) and the window state (the window's canvas size, closed), and
// clears the raster as ChartPrepare says.
bool ChartPrepareSurface(const ChartPassRenderer& renderer, ChartPrepare mode);
// Drops the current surface (the end of every pass).
void ChartReleaseSurface();
// The window copy of a copy whose target is the window state: the window
// raster is cleared, then each chart pixel (x, y) of the rectangle is ORed
// into canvas pixel (x + dx, y + dy); pixels off the canvas are skipped.
// Nothing without a current surface.
void ChartCopyToWindow(const kernel::ChartWindowCopy& copy);

}  // namespace charts::glue
