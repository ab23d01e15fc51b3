#pragma once
// Drawing aids for decoded objects: the drawing settings a layer driver
// hands to the object drawing, the pen set-up, the rotation of object points
// by the view, the stroke of a coordinate buffer and the fill of a
// rectangle given with y growing upwards.
//
// Context: the glue's engine-wide mutex, as for every kernel entry.

#include <cstdint>

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_surface.h"
#include "charts/kernel/chart_view.h"

namespace charts::kernel {

struct AreaFillMask;

// A line filter of this value omits the outline segments of its colours.
inline constexpr int32_t kLineFilterOmit = 1;
// A point switch of this value is on.
inline constexpr int32_t kPointSwitchOn = 2;

// What the layer driver hands to the object drawing with every layer; the
// glue fills it.
struct ChartDrawSettings {
  // Depth unit of the display.
  int32_t unitCode;
  // Depth contour limit; 255: none.
  uint8_t safetyDepth;
  // 1; 2 and 3: no shading; any other value.
  uint8_t depthShading;
  // Its first value is the view rotation in radians.
  const ChartViewTransform* view;
  AreaFillMask* areaMask;
  // Outline segments of colour 8, of colour 0, and of colours 9 and 13.
  int32_t lineFilterColour8;
  int32_t lineFilterColour0;
  int32_t lineFilterColours9And13;
  // Point drawing: aids, the full symbol set, names, soundings.
  int32_t aidSwitch;
  int32_t symbolSetSwitch;
  int32_t nameSwitch;
  int32_t soundingSwitch;
  // 1 or 3: light palettes; 2: the dark one.
  int32_t palette;
};

// Strokes the buffer's points as a polyline on the surface: through the pen
// (dashes, wide lines) when the dash sub-pattern is not 0 or the width not
// 1, else segment by segment, leaving out the colours the settings filter.
// Dashing is off afterwards. 0x401 without a surface, buffer or settings.
ChartStatus StrokeMapData(ChartSurface* surface, const MapData* data,
                          const ChartDrawSettings* settings);

// Replaces `count` points of `values` (x, y pairs) by their rotation by the
// view when rotate is 1 and the view's rotation in whole degrees is not 0.
void RotateMapData(const ChartViewTransform* view, int32_t* values, int32_t count, int32_t rotate);
// The point rotated by the view (rotate 1), else copied.
void RotateObjectPoint(const ChartViewTransform* view, const ChartPoint* point, int32_t rotate,
                       ChartPoint* out);

// The pen for an object: raster op, wide lines for a width above 1, width,
// colour, dashing unless the sub-pattern is 99 or pattern and sub-pattern
// are both 0, then the pattern and the sub-pattern. kChartOk; 0x401
// without a surface.
ChartStatus SetObjectPen(ChartSurface* surface, int32_t rasterOp, int32_t lineWidth,
                         int32_t colour, int32_t dashPattern, int32_t dashSubPattern);
// XOR, wide lines off, width 1, dashing off.
ChartStatus ResetObjectPen(ChartSurface* surface);

// Fills the rectangle whose lower-left corner is (x, y), y up, with the
// surface's colour and raster op, cut to the clip rectangle. 0x401, 0x403;
// kDrawOutsideClip when it lies wholly outside (nothing drawn).
ChartStatus FillChartRect(ChartSurface* surface, int32_t x, int32_t y, int32_t width,
                          int32_t height);

}  // namespace charts::kernel
