#pragma once
// Seed fills and small polygons on the chart surface.
//
// The seed fill is a boundary fill: the pixels already in the current colour
// are the boundary, and every pixel reached from the seed through
// 4-connected pixels of any other colour, inside the clip rectangle, takes
// the current colour. It runs by spans on a fixed stack of
// kChartFillStackDepth entries, so a maze that needs more pending spans
// stops with kFillStackFull and keeps what it drew. Filled pixels are
// stored in the current colour whatever the raster operation: a pixel that
// did not end up in the boundary colour would be found again and again.
//
// Polygons have at most kChartPolygonVertices vertices; they are filled row
// by row between pairs of edge crossings, a vertex that is a local top or
// bottom counting twice (so an apex lying on a row gets a one-pixel span).
// Spans are solid runs in the current colour and raster operation, both ends
// included, cut to the clip rectangle.
//
// Coordinates are kernel coordinates (y up, row = height - 1 - y).
// Context: the glue's engine-wide mutex, as for every kernel entry.
// Returns: kChartOk; 0x401 without a surface, raster or polygon; 0x403 for a
// closed surface; the codes named below.

#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

inline constexpr int32_t kChartFillStackDepth = 1000;
inline constexpr int32_t kChartPolygonVertices = 20;
inline constexpr int32_t kChartPolygonCrossings = 40;
inline constexpr int32_t kChartPolygonSpans = 20;

// The fill's stack ran full: the fill stopped, what it drew stays.
inline constexpr ChartStatus kFillStackFull = 0x10000403;
inline constexpr ChartStatus kPolygonTooManyVertices = 0x41E;
inline constexpr ChartStatus kPolygonOddCrossings = 0x41F;
inline constexpr ChartStatus kPolygonTooManySpans = 0x420;
inline constexpr ChartStatus kPolygonTooManyCrossings = 0x421;

struct ChartPolygon {
  int32_t count;
  int32_t x[kChartPolygonVertices];
  int32_t y[kChartPolygonVertices];
  // The vertices' bounding box (kernel coordinates); meaningless while
  // count is 0.
  int32_t minX, minY, maxX, maxY;
};

// A seed outside the clip rectangle answers kDrawOutsideClip; a seed already
// in the current colour answers kChartOk and draws nothing.
ChartStatus ChartFill(ChartSurface* s, int32_t x, int32_t y);
// As ChartFill, but nothing is done (kChartOk) when one of the seed's eight
// neighbours inside the clip rectangle already has the current colour: a
// seed turned with a rotated view may land on the boundary's other side.
ChartStatus ChartFillGuarded(ChartSurface* s, int32_t x, int32_t y);

// Empties the polygon. 0x401 without one.
ChartStatus ChartPolygonInit(ChartPolygon* p);
// Appends a vertex and grows the box; a 21st vertex is refused (0x41E).
ChartStatus ChartPolygonAdd(ChartPolygon* p, int32_t x, int32_t y);
// Fills the polygon; fewer than two vertices draw nothing. Stops with
// 0x421 (more than 40 crossings on a row), 0x41F (an odd count) or 0x420
// (more than 20 spans) on the first row that reaches them; the rows above
// it stay drawn.
ChartStatus ChartFillPolygon(ChartSurface* s, const ChartPolygon* p);
// Moves to vertex i and draws a line to vertex i + 1 (modulo the count), for
// every vertex, with the surface's pen (ChartMoveTo, ChartLineTo). An error
// of a line ends it; a clip warning is answered once all are drawn.
ChartStatus ChartOutlinePolygon(ChartSurface* s, const ChartPolygon* p);

// The spans of one row from its crossings (sorted here, in place): 0x421 for
// more than 40 crossings, 0x41F for an odd count, 0x420 for more than 20
// spans; *spanCount pairs (crossings[2i], crossings[2i + 1]) then stand in
// the array. The polygon fill's last step, apart so that its limits can be
// tested beyond what 20 vertices reach.
ChartStatus ChartPairCrossings(int32_t* crossings, int32_t count, int32_t* spanCount);

}  // namespace charts::kernel
