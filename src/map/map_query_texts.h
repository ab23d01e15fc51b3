#pragma once
// The information texts of the map query at the cursor: what a runway area
// and an airspace area of an aviation library say about themselves, the
// names of a street with its direction prefix and suffix, the house number
// along a street with address ranges, and the elevation or depth between
// contour lines. Each is a title (the item's name) and detail lines (its
// second label), in the UI language.
//
// Heights are kept in feet; the caller passes the factor of the user's
// height unit (the fourth units selection: 1.0 feet, 0.3048 metres) and its
// short name.
//
// Context: any task; nothing here takes a lock but what the map texts
// (tMapStrings) take.

#include <cstdint>
#include <span>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_features.h"
#include "map/ky5_records.h"
#include "map/ky5_shape.h"
#include "map/layer.h"

namespace map {

inline constexpr int32_t kRunwaySurfaceCount = 8;
inline constexpr int32_t kRunwayLightingCount = 4;
inline constexpr int32_t kAirspaceClassCount = 16;

// The name of index in the UI language; an index outside the table gives
// the table's "Unknown" (lighting: "None").
tString RunwaySurfaceName(int32_t index, int32_t language);
tString RunwayLightingName(int32_t index, int32_t language);
tString AirspaceClassName(int32_t type, int32_t language);

struct tQueryInfoText {
  tString title;
  tString details;
  // The record has no such runway or airspace: the title is "Runway\n" or
  // "Airspace\n" and the airport's names (a runway's item then lies at the
  // airport's position).
  bool fallback = false;
};

// A runway area's texts: "09/27", then "\nLen: " length, "\nSurface: "
// surface, "\nLighting: " end 1 "/" end 2.
tQueryInfoText RunwayInfoText(const tKy5AirportRecord& record, int32_t runway, int16_t library,
                              const tMapStrings& strings, int32_t language, double heightFactor);
// An airspace area's texts: its name, the class name and the vertical
// limits as the title; its second text as the details.
tQueryInfoText AirspaceInfoText(const tKy5AirportRecord& record, int32_t airspace,
                                int16_t library, const tMapStrings& strings, int32_t language,
                                double heightFactor);
// "upper/lower": the upper limit's reference is named only where it differs
// from the lower one's or the lower limit is not a plain value.
tString AirspaceLimitsText(const tKy5AirspacePart& part, int32_t language, double heightFactor);

// The single words of the limits, for texts that show the upper and lower
// limit apart (the airspace alert rows).
enum class tAirspaceLimitWord { kUnlimited, kNotam, kGround, kMsl, kAgl };
tString AirspaceLimitWord(tAirspaceLimitWord word, int32_t language);

// ---- streets ----------------------------------------------------------------------

// A street record's name with the prefix of the type byte's high nibble
// ("N ", ... "Hwy ") and the suffix of its low nibble (" N", ... " NW"),
// the street type (before version 8) after a blank. From version 8 on the
// record has no type: the type byte counts as 0.
tString LineNamesText(const tKy5LinkList& street, int32_t version);

// The text of a line's name reference: entry `reference` of the library's
// sorted record list (its street records in name order; entry 0 is none),
// through LineNamesText. Empty for a reference outside the list or a record
// that cannot be read. Reads through s, the library's open file, in the
// library's version, and leaves its position as it was.
class tKY5Library;
tString ReadLineNamesText(tStream& s, const tKY5Library& library, int32_t reference);

// The house number at the query point along a street whose vertices carry
// address ranges (positions absolute, in one unit with the query point):
// the segment nearest the point, the range that covers it, the number
// interpolated along the range on the side of the street the point lies
// (first side: left, looking along the street) and, where the range keeps
// one parity, made odd or even like that side's start. The number and a
// blank; empty when the street has no range there.
tString AddressAt(std::span<const tShapeVertex> vertices, const tMercatorPos& query);

// ---- contours ---------------------------------------------------------------------

// The nearest contour line in one quadrant round the query point.
struct tContourSlot {
  int32_t squaredDistance = 2147483647;  // 2147483647: none
  int32_t value = 0;                     // 1/256 metre
  bool IsFilled() const { return squaredDistance != 2147483647; }
};
inline constexpr int32_t kContourSlotCount = 4;

// The value weighted by the inverse distance (1 / sqrt(d)) of the filled
// slots, in feet times the height factor, rounded; false when no slot is
// filled.
bool ContourValue(const tContourSlot (&slots)[kContourSlotCount], double heightFactor,
                  int32_t& value);

}  // namespace map
