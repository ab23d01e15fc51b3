#pragma once
// Charts for the object pick tests: one plain cell whose layers (points,
// lines, areas) the test fills, installed in the data port, and a chart
// kernel context whose second-generation view shows that cell at level 0:
// 10 metres per cell unit, cell unit 2000 at pixel 0, 256 pixels square.

#include <memory>
#include <string>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/chart_object_writer.h"
#include "charts/chart_text_writer.h"

namespace pick_fixture {

using namespace chart_fixture;
using charts::ChartKernelContext;
using charts::kernel::ChartPoint;

inline constexpr int32_t kCellLeft = 1000000;
inline constexpr int32_t kMetresPerUnit = 10;
// The stored (cell) unit at pixel 0.
inline constexpr int32_t kOrigin = 2000;
inline constexpr int32_t kViewPixels = 256;

// Layer classes by geometry (none a depth class).
inline constexpr uint8_t kPointLayer = 40;
inline constexpr uint8_t kLineLayer = 41;
inline constexpr uint8_t kAreaLayer = 42;

// The chart position of a pixel of the view.
inline ChartPoint ChartAt(int32_t px, int32_t py) {
  return {kCellLeft + kMetresPerUnit * (kOrigin + px), kCellLeft + kMetresPerUnit * (kOrigin + py)};
}
// The stored point of a pixel.
inline StoredPoint StoredAt(int32_t px, int32_t py) {
  return {static_cast<uint16_t>(kOrigin + px), static_cast<uint16_t>(kOrigin + py)};
}

// A point object (tag 40) or a sounding (tag 44) at a pixel.
inline ObjectRecordSpec PointAt(uint8_t objectClass, int32_t px, int32_t py,
                                const tBytes& attributes = {}, uint8_t tag = 40) {
  ObjectRecordSpec r;
  r.tag = tag;
  ObjectSpec o;
  o.objectClass = objectClass;
  o.attributes = attributes;
  const ChartPoint p = ChartAt(px, py);
  o.x = p.x;
  o.y = p.y;
  o.coded = 123;
  r.objects.push_back(o);
  return r;
}

// A line object through pixels.
inline ObjectRecordSpec LineThrough(uint8_t objectClass, const std::vector<ChartPoint>& pixels,
                                    const tBytes& attributes = {}) {
  PartSpec part;
  for (const ChartPoint& p : pixels) part.points.push_back(StoredAt(p.x, p.y));
  return chart_layer_walker::ObjectRecord(objectClass, {part}, attributes);
}

// The closed ring of a pixel rectangle.
inline PartSpec RectangleRing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PartSpec part;
  part.points = {StoredAt(x1, y1), StoredAt(x2, y1), StoredAt(x2, y2), StoredAt(x1, y2),
                 StoredAt(x1, y1)};
  return part;
}

// An area of a rectangle, with rectangular holes.
inline ObjectRecordSpec AreaOf(uint8_t objectClass, const PartSpec& outer,
                               const std::vector<PartSpec>& holes = {},
                               const tBytes& attributes = {}) {
  std::vector<PartSpec> parts{outer};
  parts.insert(parts.end(), holes.begin(), holes.end());
  return chart_layer_walker::ObjectRecord(objectClass, parts, attributes);
}

struct LayerSpec {
  uint8_t layerClass;
  std::vector<ObjectRecordSpec> objects;
  // Presence words of the classes whose objects carry attributes.
  std::vector<ClassPair> pairs;
  DepthUnit unit = DepthUnit::kMetres;
};

inline tBytes PickChart(const std::vector<LayerSpec>& layers) {
  std::vector<chart_layer_walker::LayerObjects> list;
  for (const LayerSpec& l : layers) {
    chart_layer_walker::LayerObjects o;
    o.layer.layerClass = l.layerClass;
    o.layer.pairs = l.pairs;
    o.layer.unit = l.unit;
    o.objects = l.objects;
    list.push_back(std::move(o));
  }
  return chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), list);
}

// A kernel context viewing the cell of chart 0; no chart texts open.
inline std::unique_ptr<ChartKernelContext> PickContext() {
  using namespace charts::kernel;
  auto context = std::make_unique<ChartKernelContext>();
  const ChartPoint low = ChartAt(-100, -100), high = ChartAt(kViewPixels + 100, kViewPixels + 100);
  context->map2 = chart_files::MapOnCell(0, low.x, low.y, high.x, high.y);
  MapContext2& map = context->map2;
  map.level.level = 0;
  map.level.xMetresPerUnit = kMetresPerUnit;
  map.level.yMetresPerUnit = kMetresPerUnit;
  map.window.originX = kOrigin;
  map.window.originY = kOrigin;
  map.view.levelDifference = 0;
  map.view.x = kOrigin;
  map.view.y = kOrigin;
  map.pixelWidth = kViewPixels;
  map.pixelHeight = kViewPixels;
  map.scaleIndex = 0;
  context->text.file = charts::glue::kNoChartFile;
  context->depthUnit = charts::kDepthUnitMetres;
  return context;
}

// A kernel context for the entries and lines alone: no view, no chart
// texts, depths in metres.
inline std::unique_ptr<ChartKernelContext> InfoContext() {
  auto context = std::make_unique<ChartKernelContext>();
  context->map2.cell.cell = -1;
  context->text.file = charts::glue::kNoChartFile;
  context->depthUnit = charts::kDepthUnitMetres;
  return context;
}

// A hit test's state around a pixel, unfiltered.
inline std::unique_ptr<charts::kernel::PickState> StateAt(int32_t px, int32_t py,
                                                          uint32_t pointKind = 2) {
  auto state = std::make_unique<charts::kernel::PickState>();
  const ChartPoint p = ChartAt(px, py);
  state->x = p.x;
  state->y = p.y;
  state->pointKind = pointKind;
  return state;
}

}  // namespace pick_fixture
