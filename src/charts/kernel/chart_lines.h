#pragma once
// Every straight line the chart kernel draws on its surface: clipping,
// rasterising, the dash pattern, the square-dot wide pen, the wave line of
// dash sub-pattern 15 and the patterned run of the area fill.
//
// All of these take surface coordinates (rows down) and a surface the caller
// has checked (present, with a raster, not closed). The pen and the dash
// state persist on the surface: consecutive lines of one polyline continue
// the pattern where the previous line stopped. Results: kChartOk, or
// kDrawOutsideClip when nothing lay inside the clip rectangle; the pen moves
// to the end point either way.

#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

// A line from the pen to (x, row): the wide pen when wide lines are on, the
// width is above 1 and dash is off; else solid, or dashed with dash on (a
// dashed line is one pixel wide).
ChartStatus DrawChartLine(ChartSurface* s, int32_t x, int32_t row);
// DrawChartLine to pen + (dx, drow).
ChartStatus DrawChartLineBy(ChartSurface* s, int32_t dx, int32_t drow);

// A clipped one-pixel line from (x0, row0) up to, not including, (x1, row1)
// when both ends are inside the clip rectangle; a clipped line is drawn up
// to the point where it leaves, that point included.
ChartStatus DrawSolidLine(ChartSurface* s, int32_t x0, int32_t row0, int32_t x1, int32_t row1);
// The same, each pixel drawn only where NextDashBit says so (the end point of
// a clipped line is drawn without asking); sub-pattern 15 of pattern 0 hands
// the line to DrawWaveLine.
ChartStatus DrawDashedLine(ChartSurface* s, int32_t x0, int32_t row0, int32_t x1, int32_t row1);
// Square dots (PutSurfaceDot) at every point from the start up to, not
// including, the end. Equal ends draw nothing.
ChartStatus DrawWideLine(ChartSurface* s, int32_t x0, int32_t row0, int32_t x1, int32_t row1);
// Humps 4 pixels long and 2 high on alternating sides of the line, their
// phase taken from x0 mod 5. Dash is off while it draws.
ChartStatus DrawWaveLine(ChartSurface* s, int32_t x0, int32_t row0, int32_t x1, int32_t row1);

// Advances the dash state by one pixel, then answers whether that pixel is
// drawn: always with dash off, and with a pattern that has no bytes.
bool NextDashBit(ChartSurface* s);
// Byte index, bit index, repeat counter and dash counter B back to 0.
void ResetDashState(ChartSurface* s);
// A horizontal run of |count| pixels (a negative count mirrored as in
// FillSurfaceRow) drawn only where the dash pattern's bit image is set,
// tiled from pixel (0, 0); a pattern without bytes fills solid. Resets the
// dash state. Unchecked, as FillSurfaceRow.
void FillPatternedRow(ChartSurface* s, int32_t x, int32_t row, int32_t count);

}  // namespace charts::kernel
