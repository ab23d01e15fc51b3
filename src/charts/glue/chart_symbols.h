#pragma once
// The chart engine's built-in drawing data: the nine chart fonts with the
// sounding dot (LoadChartFonts, after every chart mount), and what the
// second-generation view set-up registers (RegisterChartViewData): fonts
// 9..11, the symbol image sets 20 and 22..27 with their anchor tables, and
// the 1-bit fill patterns 1..3.
//
// The symbol pictures are ours (tools/chart_symbols.py); their numbers carry
// the meanings the kernel's symbol rules give them. Each set exists in the
// two variants a colour mode chooses; every drawing pass sets mode 0, so
// variant 1 shows the same pictures as variant 0.
//
// Context: the glue's engine-wide mutex, as for every kernel entry. All the
// data is static and lives for the whole program, so registering it again
// (after every mount, every view set-up) only puts the same pointers back.

#include <cstdint>

#include "charts/kernel/chart_draw_state.h"

namespace charts::glue {

inline constexpr int32_t kChartSymbolSetCount = 7;
inline constexpr int32_t kChartFillPatternCount = 3;
// The sounding dot's marker slot.
inline constexpr int32_t kSoundingMarkerSlot = 0;

struct ChartSymbolSet {
  int32_t slot;
  int32_t width, height;
  int32_t bytesPerImage;
  int32_t imageCount;
  const uint8_t* images;
  const kernel::ChartImageAnchor* anchors;
};

struct ChartFillPattern {
  int32_t slot;
  int32_t width, height;
  int32_t byteCount;
  const uint8_t* bytes;
};

// Made by tools/chart_symbols.py (generated/chart_symbol_data.cpp).
extern const ChartSymbolSet kChartSymbolSets[kChartSymbolSetCount];
extern const ChartFillPattern kChartFillPatterns[kChartFillPatternCount];

// The set of a slot in a colour mode (0 or 1; any other value reads as 0);
// null for a slot that holds no built-in set.
const ChartSymbolSet* ChartSymbolSetOf(int32_t slot, int32_t colourMode);

// The font records of slots 0..8 (and the view's 9..11), built on first use;
// null outside 0..11.
const kernel::ChartFont* ChartFontRecord(int32_t slot);

// Registers the nine chart fonts in slots 0..8 of the kernel's bitmap font
// table and the sounding dot (a 3 x 3 image whose one centre pixel is 15)
// as marker slot 0. False when the generated fonts lack the cell sizes
// and character ranges of the font table.
bool LoadChartFonts();

// Registers fonts 9..11, the symbol sets of colourMode (each selected on s
// as it is registered, as ChartRegisterMarkerSet does) and fill patterns
// 1..3. The first error of a registration is answered.
kernel::ChartStatus RegisterChartViewData(kernel::ChartSurface* s, int32_t colourMode);

}  // namespace charts::glue
