#pragma once
// What the first-generation object drawing reads of the pass in progress:
// the renderer it draws for (its window, view, units, settings, canvas and
// stop flag), the renderer's chart kernel context (its current map, view
// transform and tile origin), the chart surface, and the window's layer
// switches. The draw passes fill one per pass.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>
#include <functional>

#include "charts/chart_context.h"
#include "charts/glue/chart_records.h"
#include "charts/kernel/chart_surface.h"
#include "map/map_renderer.h"

namespace charts::glue {

// A map window's chart layer switches, one byte each (non-zero: on).
struct ChartLayerSwitchSet {
  uint8_t coastline = 1;
  uint8_t text = 1;
  uint8_t depthContours = 1;
  uint8_t navAids = 1;
  uint8_t ports = 1;
  uint8_t tidesAndCurrents = 1;
  // The second Tides & Currents switch: live tide and current symbols.
  uint8_t tideDetail = 1;
  uint8_t spotSoundings = 1;
};

// The renderer's depth unit (record 4): 0 feet, 1 fathoms, 2 metres.
inline constexpr int32_t kDepthFeet = 0;
inline constexpr int32_t kDepthFathoms = 1;
inline constexpr int32_t kDepthMetres = 2;

// The grey land colours: land, and the colour of the chart's water, with
// Fill Land With Gray and without it.
inline constexpr int32_t kGreyLandColour = 11;
inline constexpr int32_t kWhiteLandColour = 15;
inline constexpr int32_t kCoastlineColour = 0;

struct ChartObjectPass {
  map::tMapRenderer* renderer = nullptr;
  ChartKernelContext* context = nullptr;
  kernel::ChartSurface* surface = nullptr;
  ChartLayerSwitchSet switches;

  // The renderer's job is being abandoned: every chunk loop ends.
  bool Stopped() const { return renderer && renderer->cancel; }
  bool FillLandWithGray() const { return renderer && renderer->settings.landShading != 0; }
  int32_t LandColour() const { return FillLandWithGray() ? kGreyLandColour : kWhiteLandColour; }
  int32_t DepthUnit() const { return renderer ? renderer->Units().depth : kDepthMetres; }
  // The pixel of the chart surface under a map pixel (kernel coordinates).
  int32_t SurfaceX(int32_t x) const;
  int32_t SurfaceY(int32_t y) const;
};

// Reads a layer in chunks of 128 words, `read`(start, buffer) giving each
// (0x80000000 at the layer's end, 0x10008004 with more to come), and hands
// each chunk to `draw`(buffer), until the layer's end, the renderer's stop
// flag, or an error of either (answered).
template <class Read, class Draw>
kernel::ChartStatus ForEachChunk(const ChartObjectPass& pass, Read read, Draw draw) {
  int32_t buffer[kChartChunkWords];
  for (int32_t start = 1; !pass.Stopped(); start = 0) {
    const kernel::ChartStatus status = read(start, buffer);
    if (status != kernel::kChartOk && status != kChart1BufferFull) return status;
    const kernel::ChartStatus drawn = draw(buffer);
    if (kernel::IsChartError(drawn)) return drawn;
    if (status == kernel::kChartOk) break;
  }
  return kernel::kChartOk;
}

// The context's current first-generation map; null (with the reason in
// *status) without a context or a map.
kernel::MapContext* PassMap(const ChartObjectPass& pass, kernel::ChartStatus* status);

// Reads the text records of a kind of the context's current map in chunks
// of 128 words (turned with the view) and hands each to `each` (false from
// it ends the walk), until the layer's end, the renderer's stop flag or an
// error (answered; 0x10008003 for a cell without the layer).
kernel::ChartStatus ForEachTextRecord(const ChartObjectPass& pass, int32_t kind,
                                      const std::function<bool(const TextRecord&)>& each);

}  // namespace charts::glue
