#pragma once
// The presentation rules of chart areas and lines: which outline and fill
// styles an object gets from its layer's class byte (a per-class table),
// refined by its object class code and attribute values; depth shading of
// depth areas; and the records that carry the styles to the surface.
//
// Class byte: bits 0..1 the geometry (0 point, 1 line, 2 area), bits 2..7
// the class index 0..63 of the tables below.
//
// Context: the task that draws the layer, under the glue's engine-wide
// mutex. Nothing here keeps state.
// Returns: kChartOk; kDrawMissingArgument (0x401) without a surface or a
// record; a rule passes an error of the attribute reader up unchanged (a
// missing attribute is no error: it adds nothing).

#include <cstdint>

#include "charts/kernel/chart_object_pen.h"
#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

inline constexpr int32_t kMaxObjectStyles = 10;
// A dash sub-pattern that draws solid.
inline constexpr uint8_t kSolidFill = 99;
// A line class entry of this sub-pattern is not drawn.
inline constexpr uint8_t kLineNotDrawn = 8;
// Object class codes the rules name.
inline constexpr uint8_t kDredgedAreaClass = 46;

// What an object's styles do.
enum AreaStyleKind : int32_t {
  kAreaDrawsNothing = 1,
  kAreaOutlineAndFill = 2,
  kAreaOutlineOnly = 3,
  kAreaFillOnly = 4,
};

struct LineData {
  uint8_t colour;
  // 0 solid, 1..5 dashes, 15 the wave line.
  uint8_t subPattern;
  uint8_t width;
  // kRasterCopy or kRasterXor.
  uint8_t rasterOp;
};

struct AreaData {
  uint8_t colour;
  // Dash pattern 0..4.
  uint8_t pattern;
  // kSolidFill: solid; any other: through the pattern.
  uint8_t subPattern;
};

// The styles of one area object; ten of each at most, more are ignored.
struct AreaLayerData {
  int32_t kind;
  uint8_t lineCount;
  LineData lines[kMaxObjectStyles];
  uint8_t fillCount;
  AreaData fills[kMaxObjectStyles];
};

// The styles of one line object.
struct LineLayerData {
  uint8_t count;
  LineData lines[kMaxObjectStyles];
};

// What the rules know of an area besides its decoded record. The depths are
// the layer's for class byte 38, else kNoDepth.
struct AreaLayerInfo {
  uint8_t classByte;
  // The shallow and the deep limit, in tenths of the unit; kNoDepth and
  // above: no value.
  int32_t depth1, depth2;
  // The layer's depth kind: 2 metres, 3 feet, 4 fathoms (0 none).
  uint8_t depthUnit;
};

// One entry of the area class table; -1: no such style.
struct AreaClassEntry {
  int32_t kind;
  int8_t lineStyle;
  int8_t fillStyle;
};

// At most this many values of a list attribute are looked at.
inline constexpr int kListValuesRead = 15;

// The values of an enumerated or list attribute, at most kListValuesRead of
// them; an attribute the object lacks, or one not available, gives none.
struct AttributeValues {
  int count = 0;
  uint8_t values[kListValuesRead] = {};
};

// Reads them; an error of the attribute reader is passed up, a warning
// (absent, not available, unknown) gives no values and kChartOk.
ChartStatus ReadAttributeValues(MapContext2* map, FeatureContext* feature, int32_t code,
                                AttributeValues& out);

// The entry of the class byte's class index (kind 1 for unlisted ones).
const AreaClassEntry& AreaClassEntryOf(uint8_t classByte);
// The line class table's sub-pattern and width of the class byte's index.
LineData LineClassStyleOf(uint8_t classByte);

// Raster op, width, colour, dash pattern 0 and the sub-pattern.
ChartStatus ApplyLineData(ChartSurface* surface, const LineData* line);
// Copy, width 1, the colour, the pattern and the sub-pattern.
ChartStatus ApplyAreaData(ChartSurface* surface, const AreaData* area);

// The table step: both counts cleared, then one line style and one fill
// style as the entry names them; the kind from what it gave.
ChartStatus LookUpAreaClassStyle(const AreaClassEntry* entry, AreaLayerData* out,
                                 uint8_t classByte);

// The area rules: the table, then the class byte's refinements by the
// object's class code and attributes, then the kind.
ChartStatus ChooseAreaStyle(const ChartDrawSettings* settings, MapContext2* map,
                            FeatureContext* feature, const AreaLayerInfo* info,
                            AreaLayerData* out);

// The fill colour of a depth area's first fill style by its depths and the
// settings' depth shading; a fill left at colour 15 becomes colour 0 in the
// dark palette and is dropped in the light ones. Kind not changed.
ChartStatus ShadeDepthArea(const ChartDrawSettings* settings, const FeatureContext* feature,
                           const AreaLayerInfo* info, AreaLayerData* data);

// The line rules by the object's class code, falling back to the line class
// table of the class byte. Count 0: the object is not drawn.
ChartStatus ChooseLineObjectStyle(const ChartDrawSettings* settings, MapContext2* map,
                                  FeatureContext* feature, uint8_t classByte,
                                  LineLayerData* out);

}  // namespace charts::kernel
