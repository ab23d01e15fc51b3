#pragma once
// The level and the view window of a map context: the level a display scale
// needs, the setting of a level (the view's size in cell units, metres and
// degrees per cell unit), the placing of the window around a point (snapped
// to the level's block grid and kept inside the cell), the window's
// geographic centre and latitude/longitude grid, and the point-in-window
// test. The chart choice drives them after a cell was chosen; the drawing
// and pick passes read the result.
//
// Levels: a view of w pixels spans w * 2^level cell units; level = shift
// (12) is the native level, one pixel per stored unit of the cell's data;
// below it the cell is magnified. The top level shows the whole cell in 512
// pixels. Display scale: nautical miles across 256 pixels, 3704.54 m per
// two nautical miles, so the display scale at level L is
// 2^L * base distance / 3704.54.
//
// Every operation takes its generation's map context and answers a missing
// argument with 0x8003 (first generation) or 0x8103 (second) before
// touching anything; the other codes are given as first / second.

#include <cstdint>

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

// Metres per two nautical miles: display scale = metres / this.
inline constexpr double kMetresPerScaleUnit = 3704.54;
// Degrees of longitude per metre of chart x.
inline constexpr double kDegreesPerChartMetre = 8.982799339438e-6;
// A block of the level grid is this many pixels.
inline constexpr int32_t kLevelBlockPixels = 256;

// The cell part cleared: cell -1 and every other field 0, the first
// generation's file kept; the second generation's file -1 and its layer
// count and counter 0.
ChartStatus ResetMapCell(MapContext* map);
ChartStatus ResetMapCell(MapContext2* map);
// The level part cleared, the level factor 1.0.
ChartStatus ResetMapLevel(MapContext* map);
ChartStatus ResetMapLevel(MapContext2* map);
// The window part cleared.
ChartStatus ResetMapWindow(MapContext* map);
ChartStatus ResetMapWindow(MapContext2* map);
// The scale index and the chart view cleared (second generation).
ChartStatus ResetChartViewWindow(MapContext2* map);

// View width and height in cell units = level factor * max(pixels, 512),
// truncated.
ChartStatus SetMapViewSize(MapContext* map, int32_t widthPixels, int32_t heightPixels);
ChartStatus SetMapViewSize(MapContext2* map, int32_t widthPixels, int32_t heightPixels);

// The level that shows the display scale: round(log2(scale / level-0
// scale)), always stored. 0x10008001 / 0x10008101 above min(top level,
// shift + level span), 0x10008002 / 0x10008102 below 0, else 0x80000000.
// A scale or base distance that is 0, negative or not a number gives no
// level: 0x800A / 0x810B with the level left as it was. On the below-zero
// warning the chart choice shows the cell at level 0 and its level-0 scale.
ChartStatus LevelForScale(const MapContext* map, double scale, int32_t* level);
ChartStatus LevelForScale(const MapContext2* map, double scale, int32_t* level);

// Sets the level for a view of the given pixels (rounded to multiples of
// 256, 0 counting as 512). A level below the top level keeps the pixels;
// from the top level on the view is the whole cell, 512 * 2^top a side,
// whatever the pixels. Also the metres and degrees per cell unit and the
// level block. 0x800A when the cell's extent is below 1, 0x810B when its
// width or height is; the warnings of LevelForScale for a level out of range,
// the level set all the same.
ChartStatus SetMapLevel(MapContext* map, int32_t level, int32_t widthPixels, int32_t heightPixels);
ChartStatus SetMapLevel(MapContext2* map, int32_t level, int32_t widthPixels,
                        int32_t heightPixels);

// One axis of the window: its origin and whether it had to be clamped.
struct AxisPlacement {
  int32_t origin;
  bool clamped;
};

// The origin of a view of `viewSize` cell units centred on `centre`, with
// `maxOrigin` the largest origin that keeps it inside the cell. Below the
// top level the origin snaps to the nearest block of the level grid when the
// view spans at least one block; an origin below 0 or at the top level is
// 0, one beyond the maximum is the maximum (both clamped).
AxisPlacement PlaceWindowAxis(const MapLevel& level, int32_t topLevel, int32_t centre,
                              int32_t viewSize, int32_t maxOrigin);

// The largest origins that keep the view inside the cell, at least 0.
ChartPoint MaxMapOrigin(const MapContext& map);
ChartPoint MaxMapOrigin(const MapContext2& map);

// Places the window around a point in cell units with a margin in pixels:
// origins by PlaceWindowAxis (`centred` = 1 when neither axis was clamped),
// centre, inner corners (the margin inside the view), display scale and grid;
// the second generation keeps the inner corners in chart coordinates too.
// 0x10008005 / 0x10008104 for a point beyond the cell's size; the errors of
// the conversions and of the grid are passed on.
ChartStatus CentreMapContext(MapContext* map, const ChartPoint* point, int32_t marginPixels,
                             int32_t* centred);
ChartStatus CentreMapContext(MapContext2* map, const ChartPoint* point, int32_t marginPixels,
                             int32_t* centred);

// The grid step in minutes of arc for a display scale: by the binary
// exponent of |scale|, truncated and held to -3..16; a scale of no size or
// not finite takes -3.
double GridStepForScale(double scale);

// The point the grid is centred on, from the window's inner corners in chart
// coordinates: the mean on each axis when both values have the same sign;
// else 0, or on the 180° meridian (20038299) for a window across it.
ChartPoint MapWindowCentre(ChartPoint lowerLeft, ChartPoint upperRight);

// Recomputes the grid (step, origin in minutes, minute length) from the
// window; the errors of the conversions are passed on.
ChartStatus UpdateMapGrid(MapContext* map);
ChartStatus UpdateMapGrid(MapContext2* map);

// inside = 1 when the point (cell units) lies within the inner corners
// pulled in by the margin (cell units), edges included, else 0. A missing
// map or point gives inside = 0 and the missing-argument code.
ChartStatus IsPointInMapWindow(const MapContext* map, const ChartPoint* point, int32_t margin,
                               int32_t* inside);
ChartStatus IsPointInMapWindow(const MapContext2* map, const ChartPoint* point, int32_t margin,
                               int32_t* inside);

// The object decoder's view of the window (second generation): scale index =
// round(log2(display scale)) + 3, a scale of no size or not finite counting
// as 2^-3; the level relative to the shift and origin and view size in
// stored units (arithmetic shifts).
ChartStatus SetChartViewWindow(MapContext2* map);

}  // namespace charts::kernel
