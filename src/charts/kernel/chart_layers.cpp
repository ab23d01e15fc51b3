/*
 * Decodes a cell's layer records, either one at a time for a pass or in one sweep that counts them
 * and gathers depths. ReadNextLayer keeps its place in the map's walk state, so a pass must begin
 * with first set and then go on with the same map and layer. Skip records are settled by testing
 * their box against the view, which lets whole groups go unread. The sweep in ScanChartLayers uses
 * the same record context and walk state, and sets the layer counter back to zero. The class
 * switches, view size and unit conversions are small helpers beside these walks.
 */
#include "charts/kernel/chart_layers.h"

#include <cmath>

#include "charts/chart_context.h"
#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

constexpr double kFeetPerMetre = 3.280839895;
// A fathom is six feet: 1.8288 m exactly.
constexpr double kFathomsPerMetre = 1.0 / 1.8288;

// Depth units in bits 8..10 of a layer record's tag word.
enum DepthUnit : uint32_t { kUnitMetres = 0, kUnitFeet = 1, kUnitFathoms = 2 };

uint32_t DepthUnitOf(const RecordContext& context) {
  return (context.tagWord >> 8) & 7;
}

// Outcode of a point against a box: 1 above, 2 below, 4 right of it, 8 left
// of it.
int Outcode(int32_t x, int32_t y, int32_t left, int32_t bottom, int32_t right, int32_t top) {
  // The comparisons are strict, so a point exactly on an edge counts as inside.
  int code = y > top ? 1 : (y < bottom ? 2 : 0);
  code |= x > right ? 4 : (x < left ? 8 : 0);
  return code;
}

// Reads the layer record whose header the context holds into the layer.
void ReadLayerBody(RecordContext& context, LayerContext& layer) {
  layer.depthKind = 0;
  const uint8_t layerClass = ChartReadByte(context);
  if (IsDepthClass(layerClass)) {
    layer.depthKind = static_cast<uint8_t>(kDepthKindMetres + DepthUnitOf(context));
  }
  // The run builds on the count left in the layer by the previous call, so a caller that swaps or
  // clears the layer between calls restarts it. Classes 38, 38, 36, 38 give 1, 2, 0, 1.
  layer.depthRun = layerClass == kDepthAreaClass ? static_cast<uint16_t>(layer.depthRun + 1) : 0;
  layer.layerClass = layerClass;
  layer.layerWord = ChartReadWord(context);
  layer.objectsStart = static_cast<int32_t>(ChartReadLong(context));
  layer.layerValue = static_cast<int32_t>(ChartReadLong(context));
  layer.valueA = static_cast<int32_t>(ChartReadLong(context));
  layer.valueB = static_cast<int32_t>(ChartReadLong(context));
  layer.valueAUnits = layer.valueA / 10.0;
  layer.valueBUnits = layer.valueB / 10.0;
  // The layer is reused from record to record, so pairs of the previous one must be cleared before
  // this record's are stored.
  for (auto& pair : layer.classValues) pair[0] = pair[1] = 0;
  // A body that claims to run past the chart's end holds only zeros there:
  // its pairs end with the file, not billions of bytes later.
  const uint32_t size = glue::ChartFileSize(context.file);
  while (InRecordBody(context) && context.position < size) {
    // The code is one byte, so it cannot index past the 256 entries; a code given twice keeps its
    // last pair.
    const uint8_t c = ChartReadByte(context);
    layer.classValues[c][0] = ChartReadLong(context);
    layer.classValues[c][1] = ChartReadLong(context);
  }
}

}  // namespace

bool IsDepthClass(uint8_t layerClass) {
  return (layerClass >= 36 && layerClass <= 39) || (layerClass >= 112 && layerClass <= 115) ||
         (layerClass >= 140 && layerClass <= 143) || (layerClass >= 180 && layerClass <= 183);
}

ChartStatus ReadNextLayer(MapContext2* map, LayerContext* layer, bool first) {
  if (!map || !layer) return kChart2MissingArgument;
  LayerWalk& walk = map->walk;
  if (first) {
    walk.layerCounter = 1;
    walk.nextLayerPosition = map->cell.position4;
    walk.recordsPassed = 0;
    layer->depthRun = 0;
  } else {
    ++walk.layerCounter;
  }
  const uint32_t limit = RecordWalkLimit(map->cell.file);
  RecordContext& context = map->record;
  for (;;) {
    // The context is set up afresh on every turn from the saved position, so other reads through
    // map->record between two calls do not disturb the walk.
    context.file = map->cell.file;
    context.position = walk.nextLayerPosition;
    context.source = kSourceLayers;
    const uint32_t tag = ReadRecordHeader(context);
    if (tag == kJumpTag) return kChart2EndOfLayers;
    // Skip records count too, so a list whose jumps lead back on themselves still ends.
    if (++walk.recordsPassed > limit) return kChart2Damaged;
    if (tag == kSkipTag) {
      const int32_t x1 = static_cast<int32_t>(ChartReadLong(context));
      const int32_t y1 = static_cast<int32_t>(ChartReadLong(context));
      const int32_t x2 = static_cast<int32_t>(ChartReadLong(context));
      const int32_t y2 = static_cast<int32_t>(ChartReadLong(context));
      // The jump target is read only when the box is out of view; otherwise the walk steps to the
      // end of this record and so enters the group.
      walk.nextLayerPosition =
          TestBoxInView(*map, x1, y1, x2, y2) == 0 ? ChartReadLong(context) : context.bodyEnd;
      continue;
    }
    // A record of another tag is also decoded into the layer, so it can alter depthRun before the
    // next layer record overwrites the rest.
    ReadLayerBody(context, *layer);
    walk.nextLayerPosition = context.position;
    layer->state = 1;
    if (tag == kLayerTag) return kChartOk;
  }
}

int TestBoxInView(const MapContext2& map, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t left = map.window.viewLeft;
  int32_t right = map.window.viewRight;
  const int32_t bottom = map.window.viewBottom;
  const int32_t top = map.window.viewTop;
  // A right edge below the left means the view spans the meridian; box and view must be wrapped
  // alike to stay comparable.
  if (right < left) {
    left = ChartWrapX(left);
    right = ChartWrapX(right);
    x1 = ChartWrapX(x1);
    x2 = ChartWrapX(x2);
  }
  const int a = Outcode(x1, y1, left, bottom, right, top);
  const int b = Outcode(x2, y2, left, bottom, right, top);
  if (a == 0 && b == 0) return 2;
  // A shared bit puts both corners beyond the same edge. Corners at left (8) and above (1) share
  // none and give 1, even if the box misses the view, so 1 means only that it may be visible.
  return (a & b) != 0 ? 0 : 1;
}

ChartStatus ScanChartLayers(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  LayerWalk& walk = map->walk;
  walk.layerCount = 0;
  walk.layerCounter = 0;
  for (int32_t& depth : walk.depthValues) depth = kNoDepth;
  int32_t last = kNoDepth;
  RecordContext& context = map->record;
  InitRecordContext(context, map->cell.file, map->cell.position4);
  context.source = kSourceLayers;
  uint32_t tag = ReadRecordHeader(context);
  if (tag == kJumpTag) return kChart2EndOfLayers;
  const uint32_t limit = RecordWalkLimit(map->cell.file);
  // The sweep stops at the first record that is not a layer, a skip record included, and still
  // returns kChartOk with what it has gathered.
  for (uint32_t passed = 1; tag == kLayerTag; ++passed, tag = NextRecord(context)) {
    if (passed > limit) return kChart2Damaged;
    const uint32_t unit = DepthUnitOf(context);
    const uint8_t layerClass = ChartReadByte(context);
    // The layer word, the objects' start and the layer value.
    AdvanceRecord(context, 10);
    const int32_t valueA = static_cast<int32_t>(ChartReadLong(context));
    const int32_t valueB = static_cast<int32_t>(ChartReadLong(context));
    ++walk.layerCount;
    if (layerClass != kDepthAreaClass || (valueA == 0 && valueB == 0)) continue;
    // Values from kNoDepth upwards count as depth 0, so they cannot be mistaken for the marker of
    // an empty slot.
    double v = valueA >= kNoDepth ? 0.0 : valueA;
    if (unit == kUnitFeet) v = ConvertFeet(v, true);
    if (unit == kUnitFathoms) v = ConvertFathoms(v, true);
    const int32_t depth = SaturateToInt32(v);
    // Only a repeat of the depth kept just before is dropped: 50, 50, 100, 50 stores three
    // entries.
    if (depth == last) continue;
    // Shifting from the far end leaves slot 0 free for the newest depth and drops the oldest.
    for (int i = kKeptDepths - 1; i > 0; --i) walk.depthValues[i] = walk.depthValues[i - 1];
    walk.depthValues[0] = depth;
    last = depth;
  }
  return kChartOk;
}

ChartStatus EnableAllObjectClasses(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  for (uint32_t& word : map->walk.classSwitches) word = 0xFFFFFFFFu;
  return kChartOk;
}

ChartStatus IsObjectClassEnabled(const MapContext2* map, int32_t classCode) {
  if (!map) return kChart2MissingArgument;
  if (classCode < 1 || classCode > 255) return kChart2BadClassCode;
  // Success is the bare bit, not kChartOk, so callers must compare with 1. Code 46 is bit 14 of
  // word 1.
  return (map->walk.classSwitches[classCode / 32] >> (classCode % 32)) & 1;
}

ChartStatus GetChartViewSize(const ChartKernelContext* context, int32_t* width, int32_t* height) {
  if (!context || !width || !height) return kChart2MissingArgument;
  // Both sizes are checked before either is written, so a refusal leaves the caller's limits
  // intact.
  if (context->viewWidth > *width || context->viewHeight > *height) return kChart2BadViewSize;
  *width = context->viewWidth;
  *height = context->viewHeight;
  return kChartOk;
}

// The conversion is a plain ratio, so tenths of a foot give tenths of a metre: 300 becomes about
// 91.44.
double ConvertFeet(double value, bool toMetres) {
  return toMetres ? value / kFeetPerMetre : value * kFeetPerMetre;
}

double ConvertFathoms(double value, bool toMetres) {
  return toMetres ? value / kFathomsPerMetre : value * kFathomsPerMetre;
}

}  // namespace charts::kernel
