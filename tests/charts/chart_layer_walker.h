#pragma once
// A stand-in for the glue's layer driver, for the chart tests, benchmarks
// and fuzz targets: walks the layers of the map context's cell with
// ReadNextLayer and hands each one, by its geometry, to the object drawing
// (areas to DrawCellObjects, or to DrawLineObjects with area filling off;
// lines to DrawLineObjects). Point layers go to DrawPointObjects when the
// walk has a kernel context and a surface, and are passed over otherwise.
// Also the drawing settings and the fill mask a walk needs, and charts of
// several layers, each with its own object list.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "charts/chart_object_writer.h"
#include "charts/kernel/area_fill.h"
#include "charts/kernel/chart_layer_objects.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_view.h"
#include "charts/kernel/point_objects.h"

namespace chart_layer_walker {

using charts::kernel::AreaFillMask;
using charts::kernel::ChartDrawSettings;
using charts::kernel::ChartStatus;
using charts::kernel::ChartSurface;
using charts::kernel::ChartViewTransform;
using charts::kernel::IsChartError;
using charts::kernel::kChart2EndOfLayers;
using charts::kernel::kChartOk;
using charts::kernel::LayerContext;
using charts::kernel::MapContext2;
using charts::kernel::ObjectPen;
using charts::kernel::SurfaceObjectPen;

// What a walk draws with: the settings, the view transform and the fill
// mask over its raster, for a view of width x height pixels.
struct DrawKit {
  std::vector<uint32_t> maskRaster;
  std::unique_ptr<AreaFillMask> mask = std::make_unique<AreaFillMask>();
  ChartViewTransform view{};
  ChartDrawSettings settings{};

  DrawKit(int32_t width, int32_t height) {
    maskRaster.assign(static_cast<size_t>((width + 31) / 32) * height, 0);
    InitAreaFillMask(mask.get(), width, height, maskRaster.data());
    ChartInitViewTransform(&view);
    settings.unitCode = 1;
    settings.safetyDepth = 255;
    settings.depthShading = 0;
    settings.view = &view;
    settings.areaMask = mask.get();
    settings.palette = 1;
  }
};

// Draws every layer of the map's cell; the first error ends the walk with
// it. The end of a layer's objects counts as success. Point layers are
// drawn when the walk has a kernel context and a surface.
inline ChartStatus WalkChartLayers(ObjectPen& pen, const ChartDrawSettings& settings,
                                   MapContext2& map, bool areaFilling = true,
                                   charts::ChartKernelContext* chart = nullptr,
                                   ChartSurface* surface = nullptr) {
  auto layer = std::make_unique<LayerContext>();
  for (bool first = true;; first = false) {
    ChartStatus s = ReadNextLayer(&map, layer.get(), first);
    if (s == kChart2EndOfLayers) return kChartOk;
    if (IsChartError(s)) return s;
    switch (layer->layerClass & 3) {
      case 0:
        if (!chart || !surface) continue;
        s = charts::kernel::DrawPointObjects(chart, surface, &settings, &map, layer.get());
        break;
      case 1:
        s = DrawLineObjects(pen, &settings, &map, layer.get());
        break;
      case 2:
        s = areaFilling ? DrawCellObjects(pen, &settings, &map, layer.get())
                        : DrawLineObjects(pen, &settings, &map, layer.get());
        break;
      default:
        continue;
    }
    if (IsChartError(s)) return s;
  }
}

inline ChartStatus WalkChartLayers(ChartSurface* surface, const ChartDrawSettings& settings,
                                   MapContext2& map, bool areaFilling = true,
                                   charts::ChartKernelContext* chart = nullptr) {
  SurfaceObjectPen pen(surface);
  return WalkChartLayers(pen, settings, map, areaFilling, chart, surface);
}

// A tag 24 record of one line or area object whose box bounds its parts.
inline chart_fixture::ObjectRecordSpec ObjectRecord(uint8_t objectClass,
                                                    std::vector<chart_fixture::PartSpec> parts,
                                                    const chart_fixture::tBytes& attributes = {}) {
  chart_fixture::ObjectRecordSpec r;
  r.tag = 24;
  uint16_t x0 = 0xFFFF, y0 = 0xFFFF, x1 = 0, y1 = 0;
  for (const chart_fixture::PartSpec& p : parts)
    for (const chart_fixture::StoredPoint& s : p.points) {
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x);
      y1 = std::max(y1, s.y);
    }
  r.box[0] = x0;
  r.box[1] = y0;
  r.box[2] = x1;
  r.box[3] = y1;
  chart_fixture::ObjectSpec o;
  o.objectClass = objectClass;
  o.attributes = attributes;
  o.parts = std::move(parts);
  r.objects.push_back(std::move(o));
  return r;
}

// One layer of a chart: its record and its objects.
struct LayerObjects {
  chart_fixture::LayerRecordFields layer;
  std::vector<chart_fixture::ObjectRecordSpec> objects;
};

// A chart of one cell whose layers come in the given order, each pointing
// at its own object list.
inline chart_fixture::tBytes ChartOfLayers(const chart_fixture::CellRecordFields& cell,
                                           const std::vector<LayerObjects>& layers) {
  using namespace chart_fixture;
  return WriteChartWithLayerList(cell, [&](ChartFixtureWriter& w) {
    std::vector<uint32_t> records;
    for (const LayerObjects& l : layers) records.push_back(w.LayerRecord(l.layer, LengthWidth::kWord));
    w.Jump(chart_fixture::kEndOfChain);
    for (size_t i = 0; i < layers.size(); ++i) {
      const ObjectListLayout layout = WriteObjectList(w, layers[i].objects);
      // A two-byte length: the objects start after the header (4 bytes),
      // the class byte and the layer word.
      w.PatchU32(records[i] + 4 + 3, layout.start);
    }
  });
}

}  // namespace chart_layer_walker
