#pragma once
// The texts of the airport and obstacle details that the map items of the
// category records carry, in the eleven UI languages (0 English .. 10
// Finnish; any other index reads English): the radio frequency kinds, the
// airport services, and the type, lighting and height accuracy of an
// obstacle. The runway surface and lighting names are the map query's
// (map/map_query_texts.h).
//
// Codes come from the map file. A code the tables have no entry for reads:
// a frequency kind above 33 "Unknown" (entry 0); an obstacle type above 28
// the empty text (entry 0); a lighting letter that is none of "SMRHDFNL"
// "Other, lighting not listed" (entry 7); an accuracy whose four lowest bits
// are 10 to 15 "Unknown" (entry 9). Services have texts for bits 0 to 8
// only (AirportServiceCount).
//
// Context: any task; constant tables.

#include <cstdint>

#include "kernel/string.h"
#include "search/layer.h"

namespace search {

inline constexpr int32_t kFrequencyKindCount = 34;
inline constexpr int32_t kAirportServiceCount = 9;
inline constexpr int32_t kObstacleTypeCount = 29;
inline constexpr int32_t kObstacleLightingCount = 8;
inline constexpr int32_t kObstacleAccuracyCount = 10;
// The letters of the obstacle lighting codes, in table order.
inline constexpr char kObstacleLightingLetters[] = "SMRHDFNL";

tString FrequencyKindText(int32_t kind, int32_t language);
// The text of one bit of the services mask; empty for a bit without one.
tString AirportServiceText(int32_t bit, int32_t language);
tString ObstacleTypeText(int32_t type, int32_t language);
tString ObstacleLightingText(uint8_t letter, int32_t language);
tString ObstacleAccuracyText(uint8_t code, int32_t language);

// The category texts of an airport item: the English texts "Aviation" and
// "Airports" in every language.
tString AviationCategoryText();
tString AirportsCategoryText();

}  // namespace search
