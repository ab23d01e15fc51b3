#pragma once
// Colours of the unit's screen. The user interface names logical colours
// 0..99; a colour scheme turns them into colour values 0..255, and the grey
// table turns colour values into the panel's 16 grey levels.
//
// Colour values 0..15 are a 16-colour palette of which only black (0), grey
// (7), dark grey (8) and white (15) show; 16..31 address the grey levels
// directly; 255 gives level 1, the transparent level of images; 254 and 253
// give levels 2 and 3, which raster copies replace with the caller's levels.

#include <cstdint>

#include "graphics/layer.h"

namespace graphics {

inline constexpr int kGreyTableSize = 256;
inline constexpr int kLogicalColors = 100;
inline constexpr int kColorSchemes = 4;
// The user's own table, which the colour settings overwrite.
inline constexpr int kUserColorScheme = 3;
// Logical colour 0 in every scheme: transparent in images.
inline constexpr uint8_t kTransparentColorValue = 255;

// Fills table with the grey table the panel starts with.
void InitialGreyTable(uint8_t table[kGreyTableSize]);

// The four schemes' tables, in static storage: schemes 0..2 are fixed,
// scheme 3 (the user's) starts as its built-in table and is overwritten by
// SetUserColorScheme. Callers read them under the display mutex.
const uint8_t* ColorScheme(int scheme);
// Copies up to kLogicalColors values into the user's scheme, from logical
// colour 0 on; the rest keep their values.
void SetUserColorScheme(const uint8_t* values, int count);
// Puts the user's scheme back to its built-in table.
void ResetUserColorScheme();

}  // namespace graphics
