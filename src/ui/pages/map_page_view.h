#pragma once
// The map pages' range table and scale text, for the view computation of
// tMapPage (map_page_view.cpp) and for the screens that show a range.
//
// The table holds 41 ranges in the user's distance unit (statute miles,
// nautical miles or kilometres by the units settings): 0.02 .. 4000, and
// 8000 for kilometres only. Pure functions: no lock.

#include <cstdint>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "ui/pages/layer.h"

namespace ui::pages {

inline constexpr int16_t kRangeTableSize = 41;

// The entry in the user's unit (an index outside the table is clamped).
double RangeTableValue(int16_t index);
// 39 (4000) for miles, 40 (8000) for kilometres.
int16_t HighestRangeIndex(const tUnitsSettings& units);
// The entry in metres.
double RangeMetres(int16_t index, const tUnitsSettings& units);
// The index of the entry nearest to range (metres); a tie goes to the
// smaller entry; beyond the table, the highest index.
int16_t RangeIndexIn(const tUnitsSettings& units, double range);
// The scale shown on the map: with a chart scale the chart's scale number
// ("1/..." below 0.6), else the range in the user's unit, without the
// trailing zeros of its decimals.
tString ScaleText(double range, bool chartScale, const tUnitsSettings& units);
// Drops trailing zeros of a decimal text: "1.00" -> "1", "2.0" -> "2",
// "1.50" -> "1.5"; a text without a point stays.
void TrimScaleText(tString& text);

}  // namespace ui::pages
