#pragma once
// Conversions on the chosen cell of a map context: chart points to cell units
// and back, and cell units to surface pixels and back. Chart to cell: the
// cell's lower-left corner subtracted, divided by the metres per cell unit;
// for a cell across the 180° meridian (right below left) both x values are
// wrapped into 0..40076600 first. Rounding adds 0.5 with the value's sign
// and truncates (halves away from zero). Pixels: one pixel is 2^level cell
// units from the view's origin.
//
// First / second generation codes: 0x8003 / 0x8103 a missing argument
// (outputs untouched); 0x8004 / 0x8105 |y| above 15433198 and 0x8005 /
// 0x8106 |x| above 20038300, each with (0, 0), y checked first; 0x10008012
// / 0x1000810F a cell coordinate held to the int32 range; 0x10008005 /
// 0x10008104 a cell coordinate below 0 or beyond the cell's size (extent,
// or width and height); 0x800C a first-generation view without a pixel
// scale.

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

// Cell units to a chart point; an x beyond +-20038300 is wrapped once round
// the world. The cell-range code still gives the point.
ChartStatus MapCellToChart(const MapContext* map, const ChartPoint* cell, ChartPoint* point);
ChartStatus MapCellToChart2(const MapContext2* map, const ChartPoint* cell, ChartPoint* point);

// A chart point to cell units.
ChartStatus MapChartToCell(const MapContext* map, const ChartPoint* point, ChartPoint* cell);
ChartStatus MapChartToCell2(const MapContext2* map, const ChartPoint* point, ChartPoint* cell);

// Cell units to surface pixels from the view's origin: divided by the level
// factor (first generation), shifted right by the level (second).
ChartStatus MapCellToPixel(const MapContext* map, const ChartPoint* cell, ChartPoint* pixel);
ChartStatus MapCellToPixel2(const MapContext2* map, const ChartPoint* cell, ChartPoint* pixel);

// Surface pixels back to cell units (second generation): shifted left by the
// level, the view's origin added; held to the int32 range.
ChartStatus MapPixelToCell2(const MapContext2* map, const ChartPoint* pixel, ChartPoint* cell);

}  // namespace charts::kernel
