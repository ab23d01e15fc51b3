#pragma once
// The layer list of a second-generation cell: layer records (tag 18), skip
// records (tag 19: a bounding box and the position after the group of
// records that follows it) and a closing tag 0. The drawing and pick passes
// walk it with `ReadNextLayer`, starting with first = true and calling again
// until 0x10008110; the chart choice counts it with `ScanChartLayers`. Also
// the class switches of a map context, the chart view's size and the depth
// unit conversions.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts {
struct ChartKernelContext;
}  // namespace charts

namespace charts::kernel {

inline constexpr int kObjectClassCount = 256;

// Layer classes: bits 0..1 the geometry kind, bits 2..7 a category.
inline constexpr uint8_t kDepthAreaClass = 38;

// Depth kinds of a layer: 0, or 2 + the depth unit of its record.
inline constexpr uint8_t kDepthKindMetres = 2;
inline constexpr uint8_t kDepthKindFeet = 3;
inline constexpr uint8_t kDepthKindFathoms = 4;

// One layer record as read from the layer list.
struct LayerContext {
  // 0; or 2 + the depth unit (2 metres, 3 feet, 4 fathoms) for the depth
  // classes.
  uint8_t depthKind;
  // Consecutive class 38 layers read so far, this one included; 0 for other
  // classes.
  uint16_t depthRun;
  uint8_t layerClass;
  uint16_t layerWord;
  // Tenths of the unit, and the unit itself.
  int32_t valueA, valueB;
  double valueAUnits, valueBUnits;
  // The layer's first object record.
  int32_t objectsStart;
  int32_t layerValue;
  // Per object class code, the pair the record gives (0, 0 when it gives
  // none).
  uint32_t classValues[kObjectClassCount][2];
  // The next object record to read, and the reading state: 1 once the layer
  // record was read.
  int32_t objectPosition;
  uint32_t state;
};

// The layer classes 36..39, 112..115, 140..143 and 180..183.
bool IsDepthClass(uint8_t layerClass);

// Reads the next layer record of the cell in the map context; first = true
// starts at the cell's first layer record. Skip records whose box lies
// wholly outside the view rectangle are jumped past with their group; any
// other record than a skip or a layer record is read as a layer and the walk
// goes on after it. 0x8103 for a missing argument; 0x10008110 at the end of
// the list; 0x8121 once the walk has passed more records than the chart
// holds; else 0x80000000 with one layer read.
ChartStatus ReadNextLayer(MapContext2* map, LayerContext* layer, bool first);

// 0 when the box lies wholly outside the map's view rectangle on one side,
// 2 when both corners lie inside it, 1 otherwise. For a view across the
// 180° meridian (right below left) the x values are wrapped first.
int TestBoxInView(const MapContext2& map, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Counts the leading layer records of the cell and keeps the last four
// distinct depths of its class 38 layers, in tenths of a metre. 0x8103
// without a context; 0x10008110 for an empty list; 0x8121 when the list goes
// round in a circle; else 0x80000000.
ChartStatus ScanChartLayers(MapContext2* map);

// Sets all 256 class switches; 0x8103 without a context.
ChartStatus EnableAllObjectClasses(MapContext2* map);
// 1 or 0; 0x8103 without a context; 0x8102 for a code outside 1..255.
ChartStatus IsObjectClassEnabled(const MapContext2* map, int32_t classCode);

// The caller passes the largest view it accepts; both are replaced by the
// chart view's size in pixels. 0x8103 for a missing argument; 0x8111, with
// both left as they were, when the view is larger than the size passed in.
ChartStatus GetChartViewSize(const ChartKernelContext* context, int32_t* width, int32_t* height);

// A value in feet or fathoms into metres (toMetres) or back.
double ConvertFeet(double value, bool toMetres);
double ConvertFathoms(double value, bool toMetres);

}  // namespace charts::kernel
