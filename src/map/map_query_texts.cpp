/*
 * Turns decoded map records into the texts and numbers shown for the query at the cursor. The
 * composers for runways, airspaces and streets append table words, names and converted heights in
 * a fixed order, with the wording picked by language index. Street names can also be read through
 * an open stream, whose version and position are put back afterwards. House numbers come from
 * interpolating along an address range, contour values from inverse-distance weighting. Nothing is
 * cached between calls, so results depend only on the arguments and the stream.
 */
#include "map/map_query_texts.h"

#include <cmath>

#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "navigation/segment.h"

namespace map {

namespace {

#include "map/generated/map_query_texts.inc"

// Direction prefixes (high nibble of a street's type byte) and suffixes
// (low nibble); index 0 is none.
constexpr const char* kStreetPrefixes[] = {"",   "N ",  "NE ", "E ",  "SE ", "S ",  "SW ",
                                           "W ", "NW ", "I-",  "US ", "SH ", "Hwy "};
// Both tables are indexed directly by a nibble, so their order is part of the data format. Type
// byte 0x35 has prefix 3, "E ", and suffix 5, " S".
constexpr const char* kStreetSuffixes[] = {"", " N", " NE", " E", " SE", " S", " SW", " W", " NW"};
// A nibble reaches 15 but the tables hold 13 and 9 entries, so LineNamesText checks against these
// counts before indexing.
constexpr int32_t kPrefixCount = sizeof kStreetPrefixes / sizeof kStreetPrefixes[0];
constexpr int32_t kSuffixCount = sizeof kStreetSuffixes / sizeof kStreetSuffixes[0];

// Limit flags of an airspace part.
constexpr uint8_t kLowerKindMask = 0x03;
constexpr uint8_t kLowerAboveGround = 0x08;
// The upper limit's two kind bits are bits 4 and 5, mirroring bits 0 and 1 of the lower one. Flags
// 0x90 give upper kind 1 (open) with the above-ground bit set.
constexpr int32_t kUpperKindShift = 4;
constexpr uint8_t kUpperAboveGround = 0x80;
enum : int32_t { kLimitValue = 0, kLimitOpen = 1, kLimitNotam = 2, kLimitUnknown = 3 };

// 1/256 metre in feet.
constexpr double kContourUnitToFeet = 0.012815780937671661;

tString In(const char* const* table, int32_t language) {
  // An unknown language falls back to entry 0 instead of reading past the table.
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(table[language]);
}

tString Text(const char* text) {
  return tString::FromText(text);
}

// "Runway\n" or "Airspace\n" and the airport's identifier texts.
tQueryInfoText Fallback(const char* const* title, const tKy5AirportRecord& record,
                        int16_t library, const tMapStrings& strings, int32_t language) {
  tQueryInfoText out;
  out.fallback = true;
  out.title = In(title, language);
  out.title.AppendChar('\n');
  // Names are parted by single blanks. A record without names leaves the title ending in the line
  // feed.
  for (int32_t i = 0; i < record.names.Count(); ++i) {
    if (i > 0) out.title.AppendChar(' ');
    out.title.Append(strings.GetMapString(library, record.names[i]));
  }
  return out;
}

// Scales first and rounds once: 1000 feet at factor 0.3048 is 304.8 and shows as 305. No unit name
// is added.
tString Height(double feet, double factor) {
  return tString::FromInt(RoundToInt(feet * factor));
}

// Positive when p lies left of the direction a to b, with east as x and north as y. For a line due
// north of length 10 and a point 5 to its east the result is -50, so right. The operands are
// widened before subtracting, as a 32-bit difference could overflow.
int64_t Cross(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& p) {
  return (int64_t{b.easting} - a.easting) * (int64_t{p.northing} - a.northing) -
         (int64_t{b.northing} - a.northing) * (int64_t{p.easting} - a.easting);
}

double Length(const tMercatorPos& a, const tMercatorPos& b) {
  return std::hypot(static_cast<double>(b.northing) - a.northing, static_cast<double>(b.easting) - a.easting);
}

double Squared(const tMercatorPos& a, const tMercatorPos& b) {
  const double dn = static_cast<double>(b.northing) - a.northing;
  const double de = static_cast<double>(b.easting) - a.easting;
  return dn * dn + de * de;
}

bool Odd(int32_t n) {
  // The bit test also holds for negative numbers, where n % 2 would give -1.
  return (n & 1) != 0;
}

}  // namespace

tString RunwaySurfaceName(int32_t index, int32_t language) {
  if (index < 0 || index >= kRunwaySurfaceCount) index = 0;
  return In(kSurfaceNames[index], language);
}

tString RunwayLightingName(int32_t index, int32_t language) {
  if (index < 0 || index >= kRunwayLightingCount) index = 0;
  return In(kLightingNames[index], language);
}

tString AirspaceClassName(int32_t type, int32_t language) {
  if (type < 0 || type >= kAirspaceClassCount) type = 0;
  return In(kAirspaceClassNames[type], language);
}

tString AirspaceLimitWord(tAirspaceLimitWord word, int32_t language) {
  switch (word) {
    case tAirspaceLimitWord::kUnlimited:
      return In(kUnlimitedText, language);
    case tAirspaceLimitWord::kNotam:
      return In(kNotamText, language);
    case tAirspaceLimitWord::kGround:
      return In(kGroundText, language);
    case tAirspaceLimitWord::kMsl:
      return In(kMslText, language);
    case tAirspaceLimitWord::kAgl:
      return In(kAglText, language);
  }
  // Reached only for a value outside the enumeration.
  return tString();
}

tQueryInfoText RunwayInfoText(const tKy5AirportRecord& record, int32_t runway, int16_t library,
                              const tMapStrings& strings, int32_t language, double heightFactor) {
  if (runway < 0 || runway >= record.runways.Count()) {
    return Fallback(kRunwayTitleText, record, library, strings, language);
  }
  const tKy5Runway& r = record.runways[runway];
  tQueryInfoText out;
  out.title = r.end1;
  out.title.AppendChar('/');
  out.title.Append(r.end2);
  out.details = Text("\n");
  out.details.Append(In(kLengthLabelText, language));
  out.details.Append(Height(r.length, heightFactor));
  out.details.AppendChar('\n');
  out.details.Append(In(kSurfaceLabelText, language));
  // The first code byte holds two things: surface in the bits from 5 up, lighting of end 1 in the
  // low two. 0x42 gives surface 2 and lighting 2. Of the second byte only the lighting of end 2 is
  // used.
  out.details.Append(RunwaySurfaceName(r.code1 >> 5, language));
  out.details.AppendChar('\n');
  out.details.Append(In(kLightingLabelText, language));
  out.details.Append(RunwayLightingName(r.code1 & 3, language));
  out.details.AppendChar('/');
  out.details.Append(RunwayLightingName(r.code2 & 3, language));
  return out;
}

tString AirspaceLimitsText(const tKy5AirspacePart& part, int32_t language, double heightFactor) {
  const int32_t upperKind = (part.limitFlags >> kUpperKindShift) & 3;
  const int32_t lowerKind = part.limitFlags & kLowerKindMask;
  const bool upperAgl = (part.limitFlags & kUpperAboveGround) != 0;
  const bool lowerAgl = (part.limitFlags & kLowerAboveGround) != 0;
  tString text;
  switch (upperKind) {
    case kLimitOpen:
      text = In(kUnlimitedText, language);
      break;
    case kLimitNotam:
      text = In(kNotamText, language);
      break;
    case kLimitUnknown:
      text = AirspaceClassName(0, language);
      break;
    default:
      // The conversion to unsigned makes a stored value with its top bit set a very large height
      // instead of a negative one. The lower limit is not converted this way.
      text = Height(static_cast<uint32_t>(part.upper), heightFactor);
      // With two plain values of the same reference, the word after the lower limit serves both.
      // If the lower limit is ground, NOTAM or unknown, no such word follows, so the upper limit
      // must carry its own.
      if (upperAgl != lowerAgl || lowerKind != kLimitValue) {
        text.Append(In(upperAgl ? kAglText : kMslText, language));
      }
  }
  text.AppendChar('/');
  switch (lowerKind) {
    case kLimitOpen:
      // The same kind means unlimited for the upper limit but the ground for the lower one.
      text.Append(In(kGroundText, language));
      break;
    case kLimitNotam:
      text.Append(In(kNotamText, language));
      break;
    case kLimitUnknown:
      text.Append(AirspaceClassName(0, language));
      break;
    default:
      text.Append(Height(part.lower, heightFactor));
      text.Append(In(lowerAgl ? kAglText : kMslText, language));
  }
  return text;
}

tQueryInfoText AirspaceInfoText(const tKy5AirportRecord& record, int32_t airspace,
                                int16_t library, const tMapStrings& strings, int32_t language,
                                double heightFactor) {
  if (airspace < 0 || airspace >= record.airspaces.Count()) {
    return Fallback(kAirspaceTitleText, record, library, strings, language);
  }
  const tKy5AirspacePart& part = record.airspaces[airspace];
  tQueryInfoText out;
  out.title = strings.GetMapString(library, part.nameId);
  const bool named = !out.title.IsEmpty();
  // Added only after a real name, so that a nameless airspace's title does not begin with a blank.
  if (named) out.title.AppendChar(' ');
  out.title.Append(AirspaceClassName(part.type, language));
  if (named) out.title.AppendChar('\n');
  out.title.Append(AirspaceLimitsText(part, language, heightFactor));
  out.details = strings.GetMapString(library, part.third);
  return out;
}

tString LineNamesText(const tKy5LinkList& street, int32_t version) {
  // Type 0 selects the empty entry in both tables, so newer records pass through the same steps
  // with nothing added.
  const int32_t type = version < 8 ? street.type : 0;
  const int32_t prefix = type >> 4;
  const int32_t suffix = type & 0xF;
  tString text;
  if (prefix < kPrefixCount) text = Text(kStreetPrefixes[prefix]);
  text.Append(street.name);
  if (version < 8 && !street.second.IsEmpty()) {
    text.AppendChar(' ');
    text.Append(street.second);
  }
  if (suffix < kSuffixCount) text.Append(Text(kStreetSuffixes[suffix]));
  return text;
}

tString ReadLineNamesText(tStream& s, const tKY5Library& library, int32_t reference) {
  const tKy5Description& d = library.description;
  if (reference <= 0 || reference >= d.sortedListCount) return tString();
  // Version and position are saved before anything changes them. Each read step below nests inside
  // the previous success, so all paths past this point reach the restoring lines at the end.
  const int64_t kept = Ky5Position(s);
  const int32_t version = s.Version();
  s.SetVersion(library.header.version);
  tString text;
  tKy5LinkList street;
  int32_t offset = 0;
  // List entries are 4-byte offsets: reference 3 in a list at 1000 is read at 1012. The offset
  // found there counts from the record area, not from the start of the file.
  if (Ky5Seek(s, int64_t{d.sortedListOffset} + int64_t{4} * reference)) {
    ReadKy5Long(s, offset);
    if (!Ky5Failed(s) && Ky5Seek(s, int64_t{library.recordArea} + offset)) {
      ReadKy5LinkList(s, street);
      if (!Ky5Failed(s)) text = LineNamesText(street, library.header.version);
    }
  }
  s.SetVersion(version);
  Ky5Seek(s, kept);
  return text;
}

tString AddressAt(std::span<const tShapeVertex> vertices, const tMercatorPos& query) {
  const int32_t n = static_cast<int32_t>(vertices.size());
  if (n < 2) return tString();
  // The nearest segment, and the range in force on it with the vertices
  // where that range begins and ends.
  tAddressRange running;
  tAddressRange best;
  int32_t bestSegment = -1;
  int32_t bestStart = 0;
  int32_t rangeStart = 0;
  double bestSquared = 0;
  tMercatorPos bestFoot;
  for (int32_t i = 0; i + 1 < n; ++i) {
    // The first vertex's control is applied even when it is not marked, so that a range start
    // exists from vertex 0 on.
    if (i == 0 || vertices[i].hasControl) {
      running.Apply(vertices[i].control);
      rangeStart = i;
    }
    const tMercatorPos& a = vertices[i].position;
    const tMercatorPos& b = vertices[i + 1].position;
    const tMercatorPos foot =
        navigation::NearestPointOnSegment(a, b, navigation::ProjectPointOnLine(a, b, query));
    const double squared = Squared(foot, query);
    // The strict comparison keeps the earlier segment on a tie, for instance when the nearest
    // place is a vertex shared by two segments. The range is copied because later vertices go on
    // changing the running one.
    if (bestSegment < 0 || squared < bestSquared) {
      bestSquared = squared;
      bestSegment = i;
      bestStart = rangeStart;
      bestFoot = foot;
      best = running;
    }
  }
  if (best.kind == 0 || best.kind > 8) return tString();
  // The range ends at the next vertex with a control or at the last vertex. With six vertices,
  // controls at 0 and 3 and nearest segment 1, it covers vertices 0 to 3.
  int32_t rangeEnd = bestSegment + 1;
  while (rangeEnd < n - 1 && !vertices[rangeEnd].hasControl) ++rangeEnd;
  double along = 0;
  double length = 0;
  for (int32_t i = bestStart; i < rangeEnd; ++i) {
    const double piece = Length(vertices[i].position, vertices[i + 1].position);
    if (i < bestSegment) along += piece;
    length += piece;
  }
  along += Length(vertices[bestSegment].position, bestFoot);
  // A range without length yields its start number instead of a division by zero.
  const double fraction = length > 0 ? along / length : 0;

  const bool firstSide =
      Cross(vertices[bestSegment].position, vertices[bestSegment + 1].position, query) >= 0;
  const int32_t start = firstSide ? best.firstStart : best.secondStart;
  const int32_t span = firstSide ? best.firstSpan : best.secondSpan;
  // Start 101, span 98 and fraction 0.25 give 125.5, rounded to 126. If parity is kept, 126 is
  // even and 101 odd, so 125 (0.5 away) beats 127 (1.5 away).
  const double exact = start + fraction * span;
  int32_t number = RoundToInt(exact);
  const bool keepParity =
      best.oneParity || (best.kind == 2 && !firstSide) || (best.kind == 3 && firstSide);
  if (keepParity && Odd(number) != Odd(start)) {
    // The neighbour of that parity nearer the exact place; towards the
    // range's start on a tie.
    const int32_t up = number + 1;
    const int32_t down = number - 1;
    const double toUp = std::fabs(up - exact);
    const double toDown = std::fabs(exact - down);
    if (toUp < toDown) {
      number = up;
    } else if (toDown < toUp) {
      number = down;
    } else {
      number = span >= 0 ? down : up;
    }
  }
  tString text = tString::FromInt(number);
  text.AppendChar(' ');
  return text;
}

bool ContourValue(const tContourSlot (&slots)[kContourSlotCount], double heightFactor,
                  int32_t& value) {
  double weighted = 0;
  double weights = 0;
  bool any = false;
  for (const tContourSlot& slot : slots) {
    if (!slot.IsFilled()) continue;
    any = true;
    // Taken apart because the weight below would divide by zero. It replaces the sums gathered so
    // far and ends the loop.
    if (slot.squaredDistance <= 0) {
      // A contour through the point itself gives its own value.
      weighted = slot.value;
      weights = 1;
      break;
    }
    // Values 2560 and 5120 at squared distances 4 and 16 weigh 0.5 and 0.25, giving 3413.3 units,
    // or 44 feet after rounding.
    const double w = 1.0 / std::sqrt(static_cast<double>(slot.squaredDistance));
    weighted += slot.value * w;
    weights += w;
  }
  // Returns before dividing by a zero weight sum and leaves value untouched.
  if (!any) return false;
  value = RoundToInt(weighted / weights * kContourUnitToFeet * heightFactor);
  return true;
}

}  // namespace map
