#pragma once
// MGRS references on top of UTM: latitude band, 100 km column and row
// letters from the 24-letter alphabet (no I, no O), and the metres within
// the square. System 4 letters the rows in the standard way, system 5 ten
// places further on in their 20-letter cycle. The text layout belongs to the
// position text; here the numbers and letters go in and out.

#include <cstdint>

#include "positioning/coord_context.h"
#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

inline constexpr int32_t kMgrsStandard = 4;
inline constexpr int32_t kMgrsStandardPlus10 = 5;

struct tMgrs {
  int16_t zone = 0;  // 1..60
  char band = 0;     // 'C'..'X'
  char column = 0;
  char row = 0;
  int32_t easting = 0;   // metres within the square, 0..99999
  int32_t northing = 0;  // likewise
};

// The 24-letter alphabet; the index of a letter in it, or -1.
extern const char kMgrsAlphabet[25];
int32_t MgrsLetterIndex(char letter);

// false outside the UTM latitudes.
bool MgrsFromGeo(const tCoordContext& context, const tGeoPos& geo, int32_t system, tMgrs& mgrs);
// Reads a reference back into a position on the context's datum; false for
// a zone outside 1..60, a letter outside the alphabet, a column letter not
// of the zone's set, a row that meets the band in none of ten 2000 km tries,
// or a position outside the UTM latitudes or in another zone (beyond what
// the metre's rounding explains, see UtmFitsZone). When the first try that
// meets the band lies outside the zone, the try nearest the band's middle
// is read before the reference is refused.
bool MgrsToGeo(const tCoordContext& context, const tMgrs& mgrs, int32_t system, tGeoPos& geo);

}  // namespace positioning
