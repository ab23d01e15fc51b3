#pragma once
// The chart passes of a map window's picture. When a window's map settings
// choose the vector chart, the drawing task runs the start pass (which picks
// the chart cell for the view and paints the chart's background) and then,
// layer by layer, the passes below; while the start pass answers true the
// map database draws none of its own maps in the window.
//
//   start            ChartStartDraw          both generations
//   278              ChartDrawMainPass       second: every chart layer, copy, ports
//   278              ChartDrawCoastPass      first: land, coastline, nav-aid labels
//   398              ChartDrawContourPass    first: depth contours
//   900              ChartDrawNamesPass      first: names and soundings, copy
//   901              ChartDrawCellOutlines   both: the outline of every chart cell
//   902              ChartDrawSymbolPass     first: nav-aid symbols, ports, stations
//
// The passes draw on the chart raster (chart_window.h) and copy it into the
// window; symbols go on the window canvas on top. The per-window state is
// the drawing slot's: its layer switches (chart_layer_switches.h), its
// hidden flag (the map database's overzoom mark, set here when the chosen
// level would magnify the cell's data), its label table and its settings.
//
// Context: the drawing task. Every pass takes the glue's engine-wide mutex
// (the caller already holds the slot's drawing mutex), and resets the
// stream slot of the renderer's chart kernel context when it ends.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/chart_object_pass.h"
#include "charts/kernel/chart_object_pen.h"
#include "charts/kernel/chart_status.h"
#include "map/map_renderer.h"

namespace charts::glue {

// The chart raster's size the passes choose maps for.
inline constexpr int32_t kChartPassViewSize = 768;
// Minutes of latitude per 256 pixels from radians per pixel.
inline constexpr double kScalePerRadianPixel = 880063.173320944421;
// Above these scales the view set-up turns off ports, tides and currents,
// and the live tide detail.
inline constexpr double kMostPortScale = 3.0;
inline constexpr double kMostTideScale = 12.0;
inline constexpr double kMostTideDetailScale = 0.75;
// The surface tile the first generation's origin is held to.
inline constexpr int32_t kChartTile = 256;
// The window canvas colour of the cell outlines.
inline constexpr int kCellOutlineColour = 99;
// Layer classes the second-generation walk never draws.
inline constexpr int32_t kSkippedLayerClasses[][2] = {{52, 55}, {76, 79}};

// The scale of a view: the latitude span of its corners in radians per
// pixel of height, as minutes of latitude per 256 pixels, at least 0.125.
// False for a view less than a pixel high (or a span that is no number).
bool ChartViewScale(const map::tMapView& view, double* scale);

// Chooses the map at a chart point into the context (one point, type 2,
// kind 1) and sets its view transform there: the point's pixel as origin,
// the view's rotation. False when no cell covers the point.
bool ChartCentreViewAt(ChartKernelContext* c, kernel::ChartPoint centre, double scale,
                       int16_t rotation, kernel::ChartPoint* pixel);

// The tile origin of a first-generation view: the centre pixel less the
// view origin's place on the screen (y from the bottom), each rounded down
// to a multiple of 256 (also below 0).
int32_t ChartTileFloor(int64_t value);

// Registers dash pattern 0 (8 x 1, byte 0x0F; sub-patterns 1..5 its other
// bytes) and leaves the pen plain: pattern off, copy, thin lines of width 1.
void ChartResetPen(kernel::ChartSurface* surface);

// The start pass: reads the slot's layer switches, sets up the view and,
// when a chart cell shows it, paints the background. True: the chart takes
// over the window.
bool ChartStartDraw(map::tMapRenderer& renderer);
// The view set-up of the renderer's context (steps of the start pass); true
// when a chart cell was chosen for the view.
bool ChartSetUpView(ChartObjectPass& pass);
// The chart's background over the chosen cell, unless the window's chart is
// hidden.
void ChartDrawBackground(const ChartObjectPass& pass);

// The second generation's one content pass.
void ChartDrawMainPass(map::tMapRenderer& renderer);
// The drawing options of the second generation's walk from the renderer's
// units and settings, the window's switches and the context's view.
kernel::ChartDrawSettings ChartMainPassSettings(const ChartObjectPass& pass);
// A later main pass of the same view: the global view's scale refreshed,
// then the layers drawn.
kernel::ChartStatus ChartUpdateView(const ChartObjectPass& pass,
                                    const kernel::ChartDrawSettings& settings);
// Walks the layers of the context's second-generation map and draws each by
// its geometry; then, when an area of class 46 asked for it, repaints the
// fills of class 46 over the later areas. The first error ends the walk.
kernel::ChartStatus ChartDrawLayers(const ChartObjectPass& pass,
                                    const kernel::ChartDrawSettings& settings);
// The part of the chart raster the window shows: its lower-left corner (y
// up) and size, and where that corner lands in the window (y up).
struct ChartVisibleRect {
  int32_t x, y, width, height;
  int32_t targetX, targetY;
};
// False when the window shows none of the raster.
bool ChartVisiblePart(const ChartObjectPass& pass, ChartVisibleRect* part);
// Copies the part of the chart raster the window shows into the window.
void ChartCopyVisible(const ChartObjectPass& pass);

// The first generation's content passes.
void ChartDrawCoastPass(map::tMapRenderer& renderer);
void ChartDrawContourPass(map::tMapRenderer& renderer);
void ChartDrawNamesPass(map::tMapRenderer& renderer);
void ChartDrawSymbolPass(map::tMapRenderer& renderer);
// The outline of every chart cell on the window canvas.
void ChartDrawCellOutlines(map::tMapRenderer& renderer);

}  // namespace charts::glue
