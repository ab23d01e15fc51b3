#pragma once
// A chart of one plain cell with one layer whose objects the test gives,
// installed in the data port, and a map context and layer read on it.

#include <memory>
#include <vector>

#include "chart_files.h"
#include "charts/chart_object_writer.h"
#include "charts/chart_text_writer.h"
#include "charts/kernel/chart_objects.h"

namespace object_fixture {

using namespace chart_fixture;

// The layer's class pair for class 7 and its class.
inline constexpr uint8_t kPairClass = 7;
inline constexpr uint32_t kPairA = 0x11223344, kPairB = 0x55667788;
inline constexpr uint8_t kLayerClass = 38;

struct ObjectChart {
  tBytes bytes;
  ObjectListLayout layout;
};

// `before` writes between the layer list and the object list, `extra` after
// the object list (hostile tests patch through it).
inline ObjectChart ChartWithObjects(
    const std::vector<ObjectRecordSpec>& list,
    const std::function<void(ChartFixtureWriter&, ObjectListLayout&)>& extra = {},
    const std::function<void(ChartFixtureWriter&)>& before = {}) {
  ObjectChart chart;
  chart.bytes = WriteChartWithLayerList(chart_files::PlainCell(), [&](ChartFixtureWriter& w) {
    LayerRecordFields f;
    f.layerClass = kLayerClass;
    f.unit = DepthUnit::kFeet;
    f.pairs = {{kPairClass, kPairA, kPairB}};
    const uint32_t layer = WriteLayerList(w, {Layer(f)});
    if (before) before(w);
    chart.layout = WriteObjectList(w, list);
    // The layer record has a one-byte length: objects start at body + 3.
    w.PatchU32(layer + 3 + 3, chart.layout.start);
    if (extra) extra(w, chart.layout);
  });
  return chart;
}

// A view in stored units at a level shift, `pixels` square, with the view
// rectangle in chart coordinates.
struct ViewSpec {
  int32_t shift = 0;
  int32_t originX = 0, originY = 0;
  int32_t pixels = 256;
  int32_t left = 1000000, bottom = 1000000, right = 1100000, top = 1100000;
  int32_t scaleIndex = 0;
};

struct LayerOnView {
  charts::kernel::MapContext2 map;
  std::unique_ptr<charts::kernel::LayerContext> layer;
};

// Reads the cell's only layer (state 1) under the view.
inline LayerOnView ReadLayer(const ViewSpec& v) {
  using namespace charts::kernel;
  LayerOnView out{chart_files::MapOnCell(0, v.left, v.bottom, v.right, v.top),
                  std::make_unique<LayerContext>()};
  out.map.view.levelDifference = v.shift;
  out.map.view.x = v.originX;
  out.map.view.y = v.originY;
  out.map.pixelWidth = v.pixels;
  out.map.pixelHeight = v.pixels;
  out.map.scaleIndex = v.scaleIndex;
  EXPECT_EQ(ReadNextLayer(&out.map, out.layer.get(), true), kChartOk);
  return out;
}

// A line object of one part through the points.
inline ObjectSpec LineObject(std::vector<StoredPoint> points, uint8_t objectClass = 0) {
  ObjectSpec o;
  o.objectClass = objectClass;
  PartSpec part;
  part.points = std::move(points);
  o.parts.push_back(std::move(part));
  return o;
}

// A chart of one point object whose layer gives the class its presence
// word.
inline tBytes ChartWithPoint(uint8_t objectClass, uint8_t scale,
                             const EncodedAttributes& attributes, uint8_t layerClass = 88,
                             DepthUnit unit = DepthUnit::kMetres) {
  return WriteChartWithLayerList(chart_files::PlainCell(), [&](ChartFixtureWriter& w) {
    LayerRecordFields f;
    f.layerClass = layerClass;
    f.unit = unit;
    f.pairs = {{objectClass, attributes.presence, 0}};
    const uint32_t layer = WriteLayerList(w, {Layer(f)});
    ObjectRecordSpec r;
    r.tag = 40;
    ObjectSpec o;
    o.objectClass = objectClass;
    o.scale = scale;
    o.attributes = attributes.block;
    o.x = 1050000;
    o.y = 1050000;
    r.objects = {o};
    const ObjectListLayout layout = WriteObjectList(w, {r});
    // The layer record has a one-byte length: objects start at body + 3.
    w.PatchU32(layer + 3 + 3, layout.start);
  });
}

struct DecodedObject {
  LayerOnView view;
  charts::kernel::FeatureContext feature{};
};

// The first object of the installed chart's only layer, decoded on the
// default view.
inline DecodedObject DecodeTheObject() {
  using namespace charts::kernel;
  DecodedObject d{ReadLayer({})};
  EXPECT_EQ(DecodeChartObject(&d.view.map, d.view.layer.get(), &d.feature, 0), kChartOk);
  return d;
}

}  // namespace object_fixture
