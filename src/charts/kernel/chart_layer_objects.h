#pragma once
// The drawing of one area layer or line layer of a chart cell: every object
// of the layer is decoded (view and scale tests on), given its styles by the
// presentation rules (chart_object_styles.h), stroked chunk by chunk as its
// geometry arrives (64 points at a time, rotated by the view) and, for
// areas, filled through the view's area fill mask after its outlines, so the
// fill is painted over them.
//
// Every step that touches the surface goes through an ObjectPen: the
// surface pen draws, and a test can put a pen of its own in between to log
// the steps.
//
// An area too large for the fill's edge table (kAreaTooManyEdges) loses its
// fill only: its outline is still stroked and the layer goes on, so one long
// coastline cannot make the rest of its layer vanish.
//
// Context: the task that draws the cell, under the glue's engine-wide mutex;
// the pass flag is a single instance, like the kernel's other tables.
// Returns: kChartOk; kChart2EndOfObjects once the layer's objects are all
// drawn (the layer driver takes it as success); kChart2MissingArgument
// without a context, settings or mask; else the first error of the decoder,
// the rules, the fill or the paint (warnings count as success).

#include <cstdint>

#include "charts/kernel/area_fill.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_object_styles.h"

namespace charts::kernel {

class ObjectPen {
 public:
  virtual ~ObjectPen() = default;
  virtual ChartStatus ApplyLine(const LineData& line) = 0;
  virtual ChartStatus ApplyArea(const AreaData& area) = 0;
  virtual ChartStatus Stroke(const MapData& data, const ChartDrawSettings& settings) = 0;
  virtual ChartStatus Reset() = 0;
  virtual ChartStatus Paint(AreaFillMask* mask, int32_t colour) = 0;
};

// Draws on a chart surface: ApplyLineData, ApplyAreaData, StrokeMapData,
// ResetObjectPen, PaintAreaMask.
class SurfaceObjectPen final : public ObjectPen {
 public:
  explicit SurfaceObjectPen(ChartSurface* surface) : surface_(surface) {}
  ChartStatus ApplyLine(const LineData& line) override;
  ChartStatus ApplyArea(const AreaData& area) override;
  ChartStatus Stroke(const MapData& data, const ChartDrawSettings& settings) override;
  ChartStatus Reset() override;
  ChartStatus Paint(AreaFillMask* mask, int32_t colour) override;

 private:
  ChartSurface* surface_;
};

// Draws every object of an area layer (read by ReadNextLayer, state 1) with
// the settings' mask. A layer whose class draws nothing is left unread.
ChartStatus DrawCellObjects(ObjectPen& pen, const ChartDrawSettings* settings, MapContext2* map,
                            LayerContext* layer);
ChartStatus DrawCellObjects(ChartSurface* surface, const ChartDrawSettings* settings,
                            MapContext2* map, LayerContext* layer);

// The area steps of DrawCellObjects for the objects of class code 46 only,
// fills only: the layer driver's second walk repaints those fills over the
// areas drawn after them.
ChartStatus DrawCellObjectFills(ObjectPen& pen, const ChartDrawSettings* settings,
                                MapContext2* map, LayerContext* layer);
ChartStatus DrawCellObjectFills(ChartSurface* surface, const ChartDrawSettings* settings,
                                MapContext2* map, LayerContext* layer);

// Strokes every object of a line layer (or of an area layer, when the
// driver has area filling off) once per line style. A layer whose line
// class is not drawn is left unread.
ChartStatus DrawLineObjects(ObjectPen& pen, const ChartDrawSettings* settings, MapContext2* map,
                            LayerContext* layer);
ChartStatus DrawLineObjects(ChartSurface* surface, const ChartDrawSettings* settings,
                            MapContext2* map, LayerContext* layer);

// The pass flag: DrawCellObjects raises it on meeting an object of class
// code 46; the layer driver clears it before a pass and reads it after.
void ClearDrawPassFlag();
bool DrawPassFlag();

}  // namespace charts::kernel
