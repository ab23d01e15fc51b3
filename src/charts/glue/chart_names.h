#pragma once
// The first-generation names pass's records: names written in the chart
// fonts, and spot soundings (a text that reads as a depth) written as
// digits in the user's depth unit.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/glue/chart_object_pass.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

// ParseSounding's answer for a text that is no sounding.
inline constexpr kernel::ChartStatus kNotASounding = 0xAAAA;
// The longest text that can be a sounding.
inline constexpr int32_t kMostSoundingCharacters = 19;
// Sounding flags: no tenths shown; a drying height (the text began "-").
inline constexpr int32_t kSoundingWithoutTenths = 1;
inline constexpr int32_t kSoundingNegative = 2;

// Metres in a foot and in a fathom (six feet), by definition.
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMetresPerFathom = 1.8288;
// Feet in a metre as the chart engine has always converted (a hair short of
// 1 / 0.3048).
inline constexpr double kChartFeetPerMetre = 3.2808398544653277;

// Reads a text as a sounding: spaces, an optional "-", digits with at most
// one ".", then spaces and a unit: none or "MT" metres, "FT" or "'" feet,
// "FMS" or "FM" fathoms, then only spaces. The value is converted into the
// wanted unit (kDepthFeet, kDepthFathoms or kDepthMetres) and split into its
// whole part and tenths (rounded to the thousandth first); flags: 2 for a
// "-", 1 when the tenths are 0 or the value is beyond what is shown with
// tenths (30 m, 98.4 ft, 16.4 fathoms). A text of more than 19 characters,
// any other form, another wanted unit, or a value too large for the
// thousandths to count in 32 bits answers 0xAAAA; else 0x80000000.
kernel::ChartStatus ParseSounding(const char* text, int32_t unit, int32_t* whole, int32_t* tenth,
                                  int32_t* flags);

// Draws the text records of a kind (the names pass: 2) of the context's
// current map in the surface's colour: each record's sounding dot (marker
// slot 0, one pixel left of it) unless its flags have bit 7; a sounding as
// digits at its offset while Spot Soundings is on (nothing while it is
// off); any other text at its offset in font slot 2 for a bold record
// (flags bits 1..2), else 1. Stops with the renderer's stop flag, at the
// layer's end or on an error (answered); 0x10008003 without the layer.
kernel::ChartStatus ChartDrawNames(const ChartObjectPass& pass, int32_t kind);

}  // namespace charts::glue
