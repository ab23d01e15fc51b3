/*
 * Draws the area and line objects of a chart layer. Each layer loop decodes one object at a time,
 * chooses its style and walks its geometry in chunks, until decoding reports the end of the
 * objects or an error. Outlines are stroked as the chunks arrive, while fills collect edges in a
 * shared mask that is painted after the walk, so an object's fill covers its own outline where
 * they overlap. Drawing goes through an ObjectPen; the overloads that take a surface wrap it in a
 * pen for the length of the call.
 */
#include "charts/kernel/chart_layer_objects.h"

#include <algorithm>
#include <cmath>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/area_fill_budget.h"

namespace charts::kernel {

namespace {

// Set once an area pass meets a dredged area that has a style to draw. It stays set across layers
// until ClearDrawPassFlag is called.
bool gPassFlag = false;

constexpr uint32_t kDrawTests = kTestView | kTestScale;
// Up to this rotation (radians) the object's box still bounds its pixels,
// so the fill is cut to it.
constexpr double kUnrotatedLimit = 0.01;

enum class AreaPass { kEveryObject, kDredgedFillsOnly };

bool Fills(int32_t kind) {
  return kind == kAreaOutlineAndFill || kind == kAreaFillOnly;
}
bool Strokes(int32_t kind) {
  return kind == kAreaOutlineAndFill || kind == kAreaOutlineOnly;
}

// Strokes the same points once for each line style, in array order, so later styles lie on top.
// The pen is reset after each style so that its settings do not reach the next one. An error
// returns at once without that reset; warnings are dropped.
ChartStatus StrokeChunk(ObjectPen& pen, const LineData* lines, int32_t count,
                        const MapData& data, const ChartDrawSettings& settings) {
  for (int32_t i = 0; i < count; ++i) {
    ChartStatus s = pen.ApplyLine(lines[i]);
    if (!IsChartError(s)) s = pen.Stroke(data, settings);
    if (!IsChartError(s)) s = pen.Reset();
    if (IsChartError(s)) return s;
  }
  return kChartOk;
}

// Reads the decoded object's geometry to its end, handing each chunk, its
// points rotated by the view, to onChunk(data, points, vector, read result).
template <class OnChunk>
ChartStatus WalkGeometry(const ChartDrawSettings& settings, MapContext2* map, LayerContext* layer,
                         FeatureContext* feature, OnChunk onChunk) {
  // Kept outside the loop, because each read carries on from where the last one left this state.
  VectorContext vector{};
  MapData data{};
  for (;;) {
    const ChartStatus read = ReadObjectGeometry(map, layer, feature, &vector, &data);
    if (IsChartError(read)) return read;
    // The count is in values, two to a point, so 7 values give 3 points. The clamp keeps a bad
    // count inside the buffer.
    const int32_t points = std::clamp(data.count, 0, kMapDataValues) / 2;
    // Rotated in place before the callback, so that fill and outline work from the same points.
    RotateMapData(settings.view, data.values, points, 1);
    const ChartStatus s = onChunk(data, points, vector, read);
    if (IsChartError(s)) return s;
    // kChartOk closes a ring or part, and the walk ends there only if the layer announces no
    // further parts. A warning means that more chunks of the same ring follow.
    if (read == kChartOk && layer->state != kGeometryMoreParts) return kChartOk;
  }
}

ChartStatus DrawAreaObject(ObjectPen& pen, const ChartDrawSettings& settings, MapContext2* map,
                           LayerContext* layer, FeatureContext* feature,
                           const AreaLayerData& style) {
  AreaFillMask* mask = settings.areaMask;
  const bool fills = Fills(style.kind);
  const bool strokes = Strokes(style.kind);
  if (fills) {
    const AreaBox box{feature->boxX1, feature->boxY1, feature->boxX2, feature->boxY2};
    // Without a view the object counts as unrotated, and the fill is limited to its box.
    const double rotation = settings.view ? settings.view->angle : 0.0;
    const ChartStatus s =
        BeginAreaFill(mask, std::fabs(rotation) <= kUnrotatedLimit ? &box : nullptr, 1);
    if (IsChartError(s)) return s;
  }
  bool fillLost = false;
  // Rings past the fill budget are dropped; what was taken is painted.
  AreaFillBudget& budget = CurrentAreaFillBudget();
  if (fills) budget.BeginObject(glue::ChartFileSize(map->record.file));
  bool overBudget = false;
  bool ringStarts = true;
  bool repeatedRing = false;
  // Whether the chunk under way goes into the fill.
  auto filling = [&] { return fills && !fillLost && !overBudget && !repeatedRing; };
  const ChartStatus walked = WalkGeometry(
      settings, map, layer, feature,
      [&](const MapData& data, int32_t points, const VectorContext& vector,
          ChartStatus read) -> ChartStatus {
        // Asked only for a ring's first chunk; the answer then holds for all chunks of that ring.
        if (fills && ringStarts) repeatedRing = budget.RepeatsRing(vector.partPosition);
        ringStarts = read == kChartOk;
        // The filling() test comes first, so points that will not be filled are not charged to the
        // budget. Once over budget, the object takes no further rings.
        if (filling() && !budget.Take(points)) {
          overBudget = true;
          // The ring under way stays open: its edges go.
          ResetAreaEdges(mask);
        }
        if (filling()) {
          const ChartStatus s = AddAreaRing(mask, data.values, points);
          if (s == kAreaTooManyEdges) {
            // Too large to fill: the outline still goes on, and so does
            // the layer.
            fillLost = true;
            ResetAreaEdges(mask);
          } else if (IsChartError(s)) {
            return s;
          }
        }
        // Independent of the fill's state: a ring that is repeated, over budget or too large to
        // fill still gets its outline.
        if (strokes && vector.partFlag == 0) {
          const ChartStatus s = StrokeChunk(pen, style.lines, style.lineCount, data, settings);
          if (IsChartError(s)) return s;
        }
        // A ring may run over several parts: its edges are scanned once it
        // is closed.
        if (read == kChartOk && filling()) return RasteriseAreaEdges(mask);
        return kChartOk;
      });
  if (IsChartError(walked)) return walked;
  // Being over budget does not stop the painting, since the rings scanned before that point are
  // complete in the mask.
  if (!fills || fillLost) return kChartOk;
  for (int32_t i = 0; i < style.fillCount; ++i) {
    // A copy, so that replacing the colour leaves the style as it was. The replaced value goes to
    // both ApplyArea and Paint.
    AreaData fill = style.fills[i];
    if (fill.colour == 0 || fill.colour == 8) fill.colour = 7;
    ChartStatus s = pen.ApplyArea(fill);
    if (!IsChartError(s)) s = pen.Paint(mask, fill.colour);
    if (!IsChartError(s)) s = pen.Reset();
    if (IsChartError(s)) return s;
  }
  return kChartOk;
}

ChartStatus DrawAreas(ObjectPen& pen, const ChartDrawSettings* settings, MapContext2* map,
                      LayerContext* layer, AreaPass pass) {
  if (!settings || !map || !layer || !settings->areaMask) return kChart2MissingArgument;
  const uint8_t classByte = layer->layerClass;
  // Leaves before any object is decoded, so such a layer answers kChartOk, whereas a layer that
  // was walked through answers kChart2EndOfObjects.
  if (AreaClassEntryOf(classByte).kind == kAreaDrawsNothing) return kChartOk;
  FeatureContext feature{};
  for (;;) {
    ChartStatus s = DecodeChartObject(map, layer, &feature, kDrawTests);
    if (s == kChart2EndOfObjects || IsChartError(s)) return s;
    const bool dredged = feature.objectClass == kDredgedAreaClass;
    // Skipped before a style is chosen and before any geometry is read.
    if (pass == AreaPass::kDredgedFillsOnly && !dredged) continue;
    AreaLayerInfo info{classByte, kNoDepth, kNoDepth, 0};
    // Only depth areas hand the layer's depths to the style choice; the other classes keep
    // kNoDepth.
    if (classByte == kDepthAreaClass) {
      info.depth1 = layer->valueA;
      info.depth2 = layer->valueB;
      info.depthUnit = layer->depthKind;
    }
    AreaLayerData style{};
    s = ChooseAreaStyle(settings, map, &feature, &info, &style);
    if (IsChartError(s)) return s;
    if (style.kind == kAreaDrawsNothing) continue;
    // Applies in both passes: a dredged area loses its lines and is drawn as a fill only. One
    // whose style is an outline alone draws nothing, yet has already set the flag.
    if (dredged) {
      gPassFlag = true;
      style.lineCount = 0;
      if (style.kind == kAreaOutlineOnly) continue;
      style.kind = kAreaFillOnly;
    }
    s = DrawAreaObject(pen, *settings, map, layer, &feature, style);
    if (IsChartError(s)) return s;
  }
}

using LayerDrawing = ChartStatus (*)(ObjectPen&, const ChartDrawSettings*, MapContext2*,
                                     LayerContext*);

ChartStatus OnSurface(ChartSurface* surface, const ChartDrawSettings* settings, MapContext2* map,
                      LayerContext* layer, LayerDrawing draw) {
  if (!surface) return kDrawMissingArgument;
  SurfaceObjectPen pen(surface);
  return draw(pen, settings, map, layer);
}

}  // namespace

ChartStatus SurfaceObjectPen::ApplyLine(const LineData& line) {
  return ApplyLineData(surface_, &line);
}
ChartStatus SurfaceObjectPen::ApplyArea(const AreaData& area) {
  return ApplyAreaData(surface_, &area);
}
ChartStatus SurfaceObjectPen::Stroke(const MapData& data, const ChartDrawSettings& settings) {
  return StrokeMapData(surface_, &data, &settings);
}
ChartStatus SurfaceObjectPen::Reset() {
  return ResetObjectPen(surface_);
}
ChartStatus SurfaceObjectPen::Paint(AreaFillMask* mask, int32_t colour) {
  return PaintAreaMask(mask, surface_, colour);
}

ChartStatus DrawCellObjects(ObjectPen& pen, const ChartDrawSettings* settings, MapContext2* map,
                            LayerContext* layer) {
  return DrawAreas(pen, settings, map, layer, AreaPass::kEveryObject);
}

ChartStatus DrawCellObjects(ChartSurface* surface, const ChartDrawSettings* settings,
                            MapContext2* map, LayerContext* layer) {
  // The name is overloaded; the LayerDrawing parameter type selects the version that takes a pen,
  // so this does not call itself.
  return OnSurface(surface, settings, map, layer, DrawCellObjects);
}

ChartStatus DrawCellObjectFills(ObjectPen& pen, const ChartDrawSettings* settings,
                                MapContext2* map, LayerContext* layer) {
  return DrawAreas(pen, settings, map, layer, AreaPass::kDredgedFillsOnly);
}

ChartStatus DrawCellObjectFills(ChartSurface* surface, const ChartDrawSettings* settings,
                                MapContext2* map, LayerContext* layer) {
  return OnSurface(surface, settings, map, layer, DrawCellObjectFills);
}

ChartStatus DrawLineObjects(ObjectPen& pen, const ChartDrawSettings* settings, MapContext2* map,
                            LayerContext* layer) {
  if (!settings || !map || !layer) return kChart2MissingArgument;
  const uint8_t classByte = layer->layerClass;
  if (LineClassStyleOf(classByte).subPattern == kLineNotDrawn) return kChartOk;
  FeatureContext feature{};
  for (;;) {
    ChartStatus s = DecodeChartObject(map, layer, &feature, kDrawTests);
    if (s == kChart2EndOfObjects || IsChartError(s)) return s;
    LineLayerData style{};
    s = ChooseLineObjectStyle(settings, map, &feature, classByte, &style);
    if (IsChartError(s)) return s;
    // Nothing to stroke, so the object's geometry is not read.
    if (style.count == 0) continue;
    // Unlike the area outlines, every chunk is stroked, whatever its part flag.
    s = WalkGeometry(*settings, map, layer, &feature,
                     [&](const MapData& data, int32_t, const VectorContext&, ChartStatus) {
                       return StrokeChunk(pen, style.lines, style.count, data, *settings);
                     });
    if (IsChartError(s)) return s;
  }
}

ChartStatus DrawLineObjects(ChartSurface* surface, const ChartDrawSettings* settings,
                            MapContext2* map, LayerContext* layer) {
  return OnSurface(surface, settings, map, layer, DrawLineObjects);
}

void ClearDrawPassFlag() {
  gPassFlag = false;
}

bool DrawPassFlag() {
  return gPassFlag;
}

}  // namespace charts::kernel
