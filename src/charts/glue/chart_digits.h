#pragma once
// The chart glue's digit drawing: a spot sounding as digits on the chart
// surface, for both chart generations (the point layers of the second and
// the names pass of the first).
//
// Context: the glue's engine-wide mutex, on the drawing task.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"

namespace charts::glue {

// The bitmap font slots of the whole part and of the tenths.
inline constexpr int32_t kSoundingWholeFont = 1;
inline constexpr int32_t kSoundingTenthsFont = 0;
// A tenths value that draws no tenths digit.
inline constexpr int32_t kNoTenths = -1;

// The whole part as decimal text in font slot 1 with its first glyph's
// bottom-left pixel at kernel (x, y) (y up); a drying height (negative) gets
// an underscore at (x, y - 1); a tenths digit 0..9 goes in font slot 0 at
// (x + 6 x the whole part's characters, y - 2). Colour and raster op are the
// surface's; the surface is left on the font it last drew with. kChartOk;
// the first error of the text drawing (0x401 without a surface or a font in
// the slot, 0x403 for a closed surface); warnings count as success.
kernel::ChartStatus ChartDrawSounding(kernel::ChartSurface* s, int32_t x, int32_t y, bool negative,
                                      int32_t whole, int32_t tenths);

}  // namespace charts::glue
