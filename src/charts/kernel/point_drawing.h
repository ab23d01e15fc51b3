#pragma once
// The drawing steps of chart point objects: a symbol image placed by its
// anchor, a text at a point, a light sector's limit leg, spot soundings
// (the depth in the display unit, split into whole part and tenths) and the
// text origin of a placement code.
//
// All positions are kernel coordinates (y up) on the chart surface.
//
// Context: the task that draws the point layer, under the glue's
// engine-wide mutex.
// Returns: kChartOk; the first error of the surface (0x401 without a
// surface or a font, 0x403 for a closed one, 0x405 for an image set slot
// outside 0..29); warnings of pixels outside the clip rectangle count as
// success.

#include <cstdint>

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

// Sounding units.
enum SoundingUnit : int32_t {
  kSoundingMetres = 0,
  kSoundingFeet = 1,
  kSoundingFathoms = 2,
};

// FormatSoundingDepth's flags.
inline constexpr int32_t kSoundingNoTenths = 1;
inline constexpr int32_t kSoundingDrying = 2;

// The unit of a layer's soundings by its depth kind (3 feet, 4 fathoms,
// any other metres), and the display's by the settings' unit code (2 feet,
// 3 fathoms, any other metres).
int32_t SoundingUnitOfLayer(uint8_t depthKind);
int32_t SoundingUnitOfDisplay(int32_t unitCode);

// |depth| in the display unit (through metres when the units differ),
// rounded to thousandths: the whole part and the tenths digit. Flags:
// kSoundingDrying for a negative depth; kSoundingNoTenths when the tenths
// digit is 0 or the depth exceeds 30 m, 98.42519685 ft or 30 / 1.8288 fm.
// Depths beyond the int32 range of thousandths are held to it.
void FormatSoundingDepth(double depth, int32_t valueUnit, int32_t displayUnit, int32_t* whole,
                         int32_t* tenths, int32_t* flags);

// The sounding's digits at (x, y) through the glue's digit drawing, without
// the tenths when FormatSoundingDepth drops them.
ChartStatus DrawSounding(ChartSurface* s, int32_t x, int32_t y, double depth, int32_t valueUnit,
                         int32_t displayUnit);

// Image `glyph` of image set `set` with its drawing origin (the image's
// bottom-left pixel) at (x - dx, y - dy).
ChartStatus DrawPointSymbol(ChartSurface* s, int32_t x, int32_t y, int32_t dx, int32_t dy,
                            int32_t set, int32_t glyph);

// The zero-terminated text in bitmap font slot `slot` from (x, y).
ChartStatus DrawPointText(ChartSurface* s, const char* text, int32_t slot, int32_t x, int32_t y);

// One limit line of a light sector: wide lines off, the colour, dash
// pattern 0 with the sub-pattern when dashed; a line of `length` pixels in
// direction `angle` (radians, counter-clockwise from east) that starts
// `gap` pixels from (x, y). Dashing is off afterwards when dashed.
ChartStatus DrawSectorLeg(ChartSurface* s, int32_t x, int32_t y, int32_t colour, int32_t length,
                          int32_t gap, double angle, bool dashed, int32_t subPattern);

// The origin of a text of `length` characters in font slot `slot` placed
// by code 0..11 at the position: with w = length x the font's cell width,
// h its cell height and s its spacing value, x stays (codes 0, 3, 9), moves
// by -w/2 (1, 4, 7, 10) or by -w (2, 5, 8, 11); y moves down by h (0..2),
// by s + (h - s)/2 (3..5), by s (9..11), or stays (7, 8). Any other code
// (6 among them) keeps the position.
ChartPoint PlaceText(ChartPoint position, int32_t length, int32_t slot, int32_t code);

}  // namespace charts::kernel
