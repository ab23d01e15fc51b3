#pragma once
// The chart fonts as tools/fontgen (--chart) makes them: one bit a pixel,
// which LoadChartFonts expands into the glyph layout the kernel's painters
// read (chart_glyphs.h).
//
// Per code from first to last: one advance byte (1 .. width), then height
// rows, the bottom row first, each of (width + 7) / 8 bytes with the
// leftmost pixel in bit 0.

#include <cstdint>

namespace charts::glue {

inline constexpr int32_t kChartFontCount = 9;

struct ChartFontSource {
  const char* name;
  int32_t cellWidth, cellHeight;
  int32_t firstChar, lastChar;
  const uint8_t* bits;
};

// By font table slot.
extern const ChartFontSource kChartFontSources[kChartFontCount];

}  // namespace charts::glue
