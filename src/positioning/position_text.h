#pragma once
// A position as text in one of the 18 coordinate systems, and entered text
// read back into a position.
//
// The text of a position has up to three parts, each laid out as the
// coordinate entry field of its system expects it (latitude and longitude;
// zone, easting and northing; and so on), and two display lines joined from
// them. Compass letters (N S E W, U D L R for Map Fix) are the UI language's,
// from the context. Where a system has no value for a position (outside the
// UTM latitudes, outside a grid's area, Map Fix not set up, no Loran chain)
// the parts hold the system's placeholders of dashes instead.
//
// Positions handed in and out are on WGS 84: formatting moves a copy onto
// the context's datum first, reading moves the result back to WGS 84 last.
// Mercator metres (system 17) are the unit's own WGS 84 Mercator values both
// ways, on every datum.
//
// Context: any task. Plain functions of their arguments; the text buffers
// come from the program heap, the trigonometry from the kernel's memo cache.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/coord_context.h"

#include "positioning/layer.h"

namespace positioning {

// ---- Compass letters ---------------------------------------------------------------

enum class tCompass : int32_t {
  kNorth = 0,
  kSouth,
  kEast,
  kWest,
  kUp,
  kDown,
  kLeft,
  kRight,
};
inline constexpr int32_t kCompassLetterCount = 8;

// The letter of a UI language (0..10; another language reads English's).
// The eighth language's letters are in character bank 1.
tUnit CompassLetter(int32_t language, tCompass which);

// ---- System names ------------------------------------------------------------------

// The name of a coordinate system 0..17 in a UI language, as the coordinate
// system list shows it (English for a language outside 0..10); empty for
// another system.
tString CoordSystemName(int32_t system, int32_t language);

// ---- Position text -----------------------------------------------------------------

enum class tPositionText : int32_t {
  kValue = 0,         // the parts hold the position
  kPlaceholders = 1,  // the system has no value for it (or no such system)
};

// The three parts of a position in `system` (0..17, or kContextSystem for
// the context's own); a part the system lacks is empty. fill pads the
// leading degrees of systems 0..2 and the Map Fix values (" " on display
// lines, "0" in entry fields). north is set to whether the position, on the
// context's datum, lies in the northern hemisphere (latitude >= 0), which
// the UTM entry asks. A system above 17 gives kPlaceholders with empty parts
// and a position that is not a number the placeholders, both leaving north
// alone.
tPositionText FormatPosition(const tCoordContext& context, const tGeoPos& position, tString& part1,
                             tString& part2, tString& part3, bool& north, char fill,
                             int32_t system = kContextSystem);

// The two display lines of a position in the context's system, fill " ".
tPositionText FormatPositionText(const tCoordContext& context, const tGeoPos& position,
                                 tString& line1, tString& line2);

// The placeholder parts, and lines, of the context's system in its
// language (Map Fix with its measure unit, Loran TD with its chain).
void FormatBlankMasks(const tCoordContext& context, tString& part1, tString& part2, tString& part3);
void FormatBlankPosition(const tCoordContext& context, tString& line1, tString& line2);

// The Loran TD parts of two time differences (microseconds) on the
// context's chain: the chain, then each TD with two decimals in 8 units
// filled with "0". A TD outside 0 .. 99999.99 shows the placeholders (the
// chain part still names the chain).
tPositionText FormatLoranParts(const tCoordContext& context, double td1, double td2,
                               tString& part1, tString& part2, tString& part3);

// ---- Entered text ------------------------------------------------------------------

enum class tPositionEntry : int32_t {
  kRead = 0,      // position holds the entered position
  kRejected = 1,  // the text is no position of the system; position unchanged
};

// Reads the parts of the context's system, laid out as FormatPosition
// writes them, into a WGS 84 position. Letters are the context's language's:
// a South (West, Down, Left) letter at unit 0 of a degrees or Map Fix part
// turns its value, any other letter leaves it positive. north is the UTM
// hemisphere. A part shorter than its system's layout, a number field that
// holds no number, a value out of range (latitude 90 or more, longitude past
// 180) or a position the system cannot reach is rejected.
tPositionEntry ParsePosition(const tCoordContext& context, tGeoPos& position, const tString& part1,
                             const tString& part2, const tString& part3, bool north);

}  // namespace positioning
