#pragma once
// Reading and copying the chart surface: one pixel, a rectangle onto another
// chart surface or (through the glue) into the map window, and the number
// formatting the drawing passes write their texts with.
//
// Context: the glue's engine-wide mutex, as for every kernel entry.

#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

// The pixel at kernel (x, y), row height - y - 1, when the surface is
// drawable and the pixel lies inside the clip rectangle; 255 otherwise.
uint8_t ChartGetPixel(const ChartSurface* s, int32_t x, int32_t y);

// What a copy into the window hands the glue: chart surface columns x0..x1
// and rows y0..y1 (inclusive, inside the chart raster), to go to window
// canvas column x + dx and row y + dy, and the chart raster they come from.
struct ChartWindowCopy {
  int32_t x0, x1, y0, y1;
  int32_t dx, dy;
  const uint32_t* pixels;
  int32_t wordsPerRow;
};

// The rectangle of width x height whose bottom-left corner is kernel (x, y)
// of the source goes to kernel (tx, ty) of the target, cut to both clip
// rectangles (a cut copy answers kDrawOutsideClip; nothing left to copy
// too). A closed target stands for the map window: the copy goes through
// the glue's ChartCopyToWindow. Otherwise each pixel is combined with the
// target's raster operation. 0x401 without either surface or the source's
// raster, 0x403 for a closed source.
ChartStatus ChartCopySurface(const ChartSurface* source, int32_t x, int32_t y, int32_t width,
                             int32_t height, ChartSurface* target, int32_t tx, int32_t ty);

// value in radix 2, 10 or 16 (lower-case digits) into buffer, zero-ended; a
// minus sign only in radix 10. Any other radix writes the empty text. The
// buffer holds kChartIntegerTextBytes. Returns the characters written.
inline constexpr int32_t kChartIntegerTextBytes = 34;
int32_t ChartFormatInteger(int32_t value, char* buffer, int32_t radix);

}  // namespace charts::kernel
