/*
 * Turns a WGS 84 position into up to three text parts in a chosen coordinate system, and reads
 * such parts back. Writing shifts the position to the context's datum and picks a writer by system
 * number; where the system has no value, a placeholder mask fills the parts instead. Reading takes
 * the parts apart by unit index, converts them and shifts the result back to WGS 84. Writers,
 * masks and readers rely on the same columns, so a layout change has to be made in all three.
 * Nothing is remembered between calls: language, datum, map fix and Loran chain come from the
 * context.
 */
#include "positioning/position_text.h"

#include <cmath>
#include <cstdlib>

#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "positioning/datum.h"
#include "positioning/grids.h"
#include "positioning/loran.h"
#include "positioning/map_fix.h"
#include "positioning/mgrs.h"
#include "positioning/transverse_mercator.h"

namespace positioning {

namespace {

// ---- Tables ------------------------------------------------------------------------

constexpr tUnit Latin(uint8_t c) {
  return MakeUnit(0, c);
}
constexpr tUnit Cyrillic(uint8_t c) {
  return MakeUnit(1, c);
}

// North, South, East, West, Up, Down, Left, Right per UI language. The
// coordinate entry fields offer exactly these letters, so that a typed
// letter is always one the reading knows.
constexpr tUnit kCompassLetters[kLanguageCount][kCompassLetterCount] = {
    {'N', 'S', 'E', 'W', 'U', 'D', 'L', 'R'},  // English
    {'N', 'S', 'E', 'O', 'U', 'D', 'G', 'D'},  // French
    {'N', 'S', 'E', 'W', 'U', 'D', 'L', 'R'},  // German
    {'N', 'S', 'E', 'W', 'U', 'D', 'I', 'D'},  // Spanish
    {'N', 'S', 'E', 'W', 'U', 'D', 'L', 'R'},  // Italian
    {'N', 'S', 0xD8, 'V', 'U', 'D', 'V', 'H'},  // Danish: Ø for east
    {'N', 'S', 'O', 'V', 'U', 'N', 'V', 'H'},  // Swedish
    // Russian: С Ю В З (sever, yug, vostok, zapad), В Н (vverkh, vniz),
    // Л П (levo, pravo).
    {0xD1, 0xDE, 0xC2, 0xC7, 0xC2, 0xCD, 0xCB, 0xCF},
    {'S', 'J', 'V', 'Z', 'U', 'D', 'L', 'P'},  // Czech
    {'N', 'Z', 'O', 'W', 'V', 'N', 'L', 'R'},  // Dutch
    {'P', 'E', 'I', 'L', 'U', 'D', 'V', 'O'},  // Finnish
};
// The index of the Russian row in kCompassLetters. Its bytes are bank 1 units, so CompassLetter
// treats that row apart; if rows are moved, this number must follow.
constexpr int32_t kRussianLanguage = 7;

constexpr const char* kSystemNames[kCoordSystemCount][kLanguageCount] = {
#include "positioning/generated/coord_system_names.inc"
};

constexpr int32_t kMercatorSystem = 17;
constexpr int32_t kLoranSystem = 7;
constexpr int32_t kMapFixSystem = 6;
constexpr int32_t kUtmSystem = 3;
constexpr int32_t kDegreesSystem = 0;
constexpr int32_t kMinutesSystem = 1;
constexpr int32_t kSecondsSystem = 2;
// Grid systems up to this number are written with square letters, those above it as plain
// seven-digit numbers. Both directions test this with <=, so the numbering order matters.
constexpr int32_t kIrishGridSystem = kFirstGridSystem + kIrishGrid;
constexpr int32_t kLastGridSystem = kFirstGridSystem + kGridRowCount - 1;

constexpr tUnit kDegreeSign = Latin(0xB0);
// The easting the unit keeps at most; +180 degrees reads one more.
constexpr int32_t kLargestEnteredEasting = kMaxEasting + 1;

// The parts as an array, so that each system fills what it has.
struct tParts {
  // Borrowed pointers to the caller's strings. Most writers append, so the strings must be empty
  // before a writer gets them.
  tString* part[3];
};

void Append(tString& s, const char* text) {
  for (; *text; ++text) s.AppendChar(*text);
}

// ---- Writing -----------------------------------------------------------------------

// Degrees in whole units of a system's last digit: the turn of a value into
// units, and the text of a magnitude in units after the letter and its gap.
struct tDegreeFormat {
  double unitsPerRadian;
  // The degree width is 2 for a latitude and 3 for a longitude; the fill pads the degrees only,
  // since minutes and seconds are padded with zeros.
  void (*write)(tString& part, int64_t units, int degreeWidth, char fill);
};

// 4712345 units split into 47 and 12345, which gives 47.12345 and the degree sign.
void WriteDecimalDegrees(tString& p, int64_t a, int width, char fill) {
  p.AppendIntPadded(static_cast<int32_t>(a / 100000), width, fill);
  p.AppendChar('.');
  p.AppendIntPadded(static_cast<int32_t>(a % 100000), 5, '0');
  p.AppendUnit(kDegreeSign);
}

// A degree is 60000 units. 2850500 gives 47 degrees and leaves 30500, which is 30 minutes and 500
// thousandths: 47°30.500'.
void WriteDegreesMinutes(tString& p, int64_t a, int width, char fill) {
  p.AppendIntPadded(static_cast<int32_t>(a / 60000), width, fill);
  p.AppendUnit(kDegreeSign);
  p.AppendIntPadded(static_cast<int32_t>(a % 60000 / 1000), 2, '0');
  p.AppendChar('.');
  p.AppendIntPadded(static_cast<int32_t>(a % 1000), 3, '0');
  p.AppendChar('\'');
}

// A degree is 36000 units and a minute 600. 1710305 gives 47 degrees and leaves 18305, which is 30
// minutes and 305 tenths of a second: 47°30'30.5".
void WriteDegreesMinutesSeconds(tString& p, int64_t a, int width, char fill) {
  p.AppendIntPadded(static_cast<int32_t>(a / 36000), width, fill);
  p.AppendUnit(kDegreeSign);
  p.AppendIntPadded(static_cast<int32_t>(a % 36000 / 600), 2, '0');
  p.AppendChar('\'');
  p.AppendIntPadded(static_cast<int32_t>(a % 600 / 10), 2, '0');
  p.AppendChar('.');
  p.AppendIntPadded(static_cast<int32_t>(a % 10), 1, '0');
  p.AppendChar('"');
}

// Indexed by system number, so the rows must stay in the order of systems 0 to 2. Each factor is
// 180/pi times the units in a degree, for example 57.29577951 x 60000 for thousandths of a minute.
constexpr tDegreeFormat kDegreeFormats[3] = {
    {5729577.951308233, &WriteDecimalDegrees},          // 1/100000 degree
    {3437746.770784939, &WriteDegreesMinutes},          // 1/1000 minute
    {2062648.0624709637, &WriteDegreesMinutesSeconds},  // 1/10 second
};

void FormatDegrees(const tCoordContext& c, const tGeoPos& geo, int32_t system, char fill,
                   const tParts& out) {
  const tDegreeFormat& f = kDegreeFormats[system];
  // Rounding to whole units before the split lets a carry run through all fields: 47°59.9996'
  // becomes 2880000 units and is written 48°00.000', not with 60.000 minutes.
  const int32_t lat = RoundToInt(geo.latitude * f.unitsPerRadian);
  const int32_t lon = RoundToInt(geo.longitude * f.unitsPerRadian);
  // A latitude of 0 is north; a longitude of 0 (as shown) is west.
  tString& p1 = *out.part[0];
  // The letter is chosen from the rounded value, so a latitude a hair south of the equator that
  // rounds to 0 is written as north. The two blanks after it make up for the longitude's third
  // degree digit.
  p1.AppendUnit(CompassLetter(c.language, lat < 0 ? tCompass::kSouth : tCompass::kNorth));
  Append(p1, "  ");
  f.write(p1, std::llabs(static_cast<int64_t>(lat)), 2, fill);
  tString& p2 = *out.part[1];
  p2.AppendUnit(CompassLetter(c.language, lon <= 0 ? tCompass::kWest : tCompass::kEast));
  p2.AppendChar(' ');
  f.write(p2, std::llabs(static_cast<int64_t>(lon)), 3, fill);
}

bool FormatUtm(const tCoordContext& c, const tGeoPos& geo, const tParts& out) {
  tUtm utm;
  if (!UtmZoneOf(c, geo, utm)) return false;
  out.part[0]->AppendIntPadded(utm.zone, 2, '0');
  tString& p2 = *out.part[1];
  // This blank puts the six easting digits at units 1 to 6, where ParseUtm reads them, and lines
  // them up with the end of the seven-digit northing when JoinLines sets the parts on two lines.
  p2.AppendChar(' ');
  p2.AppendIntPadded(utm.easting, 6, '0');
  p2.AppendChar(' ');
  p2.AppendUnit(CompassLetter(c.language, tCompass::kEast));
  tString& p3 = *out.part[2];
  p3.AppendIntPadded(utm.northing, 7, '0');
  p3.AppendChar(' ');
  // The letter marks the northing in both hemispheres. The hemisphere itself leaves through
  // FormatPosition's north flag and has to be handed back to ParsePosition with the parts.
  p3.AppendUnit(CompassLetter(c.language, tCompass::kNorth));
  return true;
}

bool FormatMgrs(const tCoordContext& c, const tGeoPos& geo, int32_t system, const tParts& out) {
  tMgrs m;
  if (!MgrsFromGeo(c, geo, system, m)) return false;
  tString& p1 = *out.part[0];
  // Two zone digits keep band, column and row letters at units 2, 3 and 4, the places ParseMgrs
  // takes them from.
  p1.AppendIntPadded(m.zone, 2, '0');
  p1.AppendChar(m.band);
  p1.AppendChar(m.column);
  p1.AppendChar(m.row);
  out.part[1]->AppendIntPadded(m.easting, 5, '0');
  out.part[2]->AppendIntPadded(m.northing, 5, '0');
  return true;
}

void AppendMapFixUnit(const tCoordContext& c, tString& part) {
  if (c.mapFixUnit == kMapFixInches) {
    part.AppendChar('"');
  } else {
    Append(part, " cm");
  }
}

void WriteMapFixValue(const tCoordContext& c, double value, tCompass positive, tCompass negative,
                      char fill, tString& part) {
  // The letter carries the sign, because the number is written as a magnitude; 0 gets the positive
  // letter. In English, -12.5 up with a zero fill becomes "D: 012.50" before the unit.
  part.AppendUnit(CompassLetter(c.language, value < 0 ? negative : positive));
  Append(part, ": ");
  // Five units and the point: "123.45".
  part.Append(FormatDoublePadded(std::fabs(value), 5, 2, fill));
  AppendMapFixUnit(c, part);
}

bool FormatMapFix(const tCoordContext& c, const tGeoPos& geo, char fill, const tParts& out) {
  double up, right;
  if (!MapFixShownValues(c, GeoToMercator(geo), up, right)) return false;
  WriteMapFixValue(c, up, tCompass::kUp, tCompass::kDown, fill, *out.part[0]);
  WriteMapFixValue(c, right, tCompass::kRight, tCompass::kLeft, fill, *out.part[1]);
  return true;
}

// The chain is for display: it comes from the context, and ParseLoran takes it from there too,
// without looking at this part.
void WriteLoranChain(const tCoordContext& c, tString& part) {
  part.AppendIntPadded(c.loranGri, 4, '0');
  part.AppendUnit(Latin(c.loranSecondary1));
  part.AppendUnit(Latin(c.loranSecondary2));
}

bool FormatGridWithLetters(const tCoordContext& c, const tGeoPos& geo, int32_t row,
                           const tParts& out) {
  int32_t e, n;
  char letters[3];
  // GridForward must come first, since the letters are worked out from the easting and northing it
  // sets.
  if (!GridForward(c, row, geo, e, n) || !GridSquareLetters(row, e, n, letters)) return false;
  Append(*out.part[0], letters);
  tString& p2 = *out.part[1];
  // The square letters stand for what the remainder drops: an easting of 523456 is written as
  // 23456 inside its 100 km square.
  p2.AppendIntPadded(e % 100000, 5, '0');
  p2.AppendChar(' ');
  p2.AppendUnit(CompassLetter(c.language, tCompass::kEast));
  tString& p3 = *out.part[2];
  p3.AppendIntPadded(n % 100000, 5, '0');
  p3.AppendChar(' ');
  p3.AppendUnit(CompassLetter(c.language, tCompass::kNorth));
  return true;
}

bool FormatGrid(const tCoordContext& c, const tGeoPos& geo, int32_t row, const tParts& out) {
  int32_t e, n;
  if (!GridForward(c, row, geo, e, n)) return false;
  tString& p1 = *out.part[0];
  // Seven digits fill units 0 to 6, the range ParseGrid reads for these systems. The third part
  // stays empty.
  p1.AppendIntPadded(e, 7, '0');
  p1.AppendChar(' ');
  p1.AppendUnit(CompassLetter(c.language, tCompass::kEast));
  tString& p2 = *out.part[1];
  p2.AppendIntPadded(n, 7, '0');
  p2.AppendChar(' ');
  p2.AppendUnit(CompassLetter(c.language, tCompass::kNorth));
  return true;
}

// Right-aligned in at least width units; a longer number (a pole's
// northing) is kept whole rather than cut.
void AppendRightAligned(tString& part, int32_t value, int width) {
  tString digits = tString::FromInt(value);
  if (digits.Length() < width) digits.PadLeft(width, ' ');
  part.Append(digits);
}

// Systems 1..16 on the datum-shifted position; false when the system has no
// value there.
bool FormatOnDatum(const tCoordContext& c, const tGeoPos& geo, int32_t system, char fill,
                   const tParts& out) {
  if (system <= kSecondsSystem) {
    FormatDegrees(c, geo, system, fill, out);
    return true;
  }
  if (system == kUtmSystem) return FormatUtm(c, geo, out);
  if (system == kMgrsStandard || system == kMgrsStandardPlus10) return FormatMgrs(c, geo, system, out);
  if (system == kMapFixSystem) return FormatMapFix(c, geo, fill, out);
  if (system == kLoranSystem) {
    double td1, td2;
    if (!LoranGeoToTd(c, geo, td1, td2)) return false;
    // FormatLoranParts may have put in the placeholders already. Answering false makes
    // FormatPosition write the same mask again and report it.
    return FormatLoranParts(c, td1, td2, *out.part[0], *out.part[1], *out.part[2]) ==
           tPositionText::kValue;
  }
  int32_t row;
  // FormatPosition keeps Mercator and numbers out of range away from here, and the tests above
  // take the other systems, so what is left is a grid.
  GridIndexOfSystem(system, row);
  if (system <= kIrishGridSystem) return FormatGridWithLetters(c, geo, row, out);
  return FormatGrid(c, geo, row, out);
}

// ---- Placeholders ------------------------------------------------------------------

struct tMask {
  const char* part[3];
  // Units replaced by the language's letters: part, unit, letter.
  struct {
    int8_t part, unit;
    tCompass letter;
  } letters[2];
  int8_t letterCount;
};

// The letters in the mask texts only hold a place; BlankParts overwrites them with those of the
// context's language.
constexpr tMask DegreesMask(const char* latitude, const char* longitude) {
  return {{latitude, longitude, ""}, {{0, 0, tCompass::kNorth}, {1, 0, tCompass::kWest}}, 2};
}
// The east letter goes into part first and the north letter into the part after it, both at the
// same unit.
constexpr tMask EastNorthMask(const char* p1, const char* p2, const char* p3, int8_t first,
                               int8_t unit) {
  return {{p1, p2, p3}, {{first, unit, tCompass::kEast}, {int8_t(first + 1), unit, tCompass::kNorth}}, 2};
}
constexpr tMask PlainMask(const char* p1, const char* p2, const char* p3) {
  return {{p1, p2, p3}, {}, 0};
}
constexpr tMask TenToSixteen() {
  return EastNorthMask("------- E", "------- N", "", 0, 8);
}

// Indexed by system number, so the order of the rows is fixed. Each letter's unit must lie inside
// its text: in " ------ E" one blank, six dashes and another blank put the E at unit 8.
const tMask kMasks[kCoordSystemCount] = {
    DegreesMask("N  --.-----\xB0", "W ---.-----\xB0"),
    DegreesMask("N  --\xB0--.---'", "W ---\xB0--.---'"),
    DegreesMask("N  --\xB0--'--.-\"", "W ---\xB0--'--.-\""),
    EastNorthMask("--", " ------ E", "------- N", 1, 8),
    PlainMask("-----", "-----", "-----"),
    PlainMask("-----", "-----", "-----"),
    {{"U: ---.--", "R: ---.--", ""}, {{0, 0, tCompass::kUp}, {1, 0, tCompass::kRight}}, 2},
    PlainMask("", "-----.--", "-----.--"),
    EastNorthMask("--", "----- E", "----- N", 1, 6),
    EastNorthMask("-", "----- E", "----- N", 1, 6),
    TenToSixteen(), TenToSixteen(), TenToSixteen(), TenToSixteen(),
    TenToSixteen(), TenToSixteen(), TenToSixteen(),
    PlainMask("---------", "---------", ""),
};

void BlankParts(const tCoordContext& c, int32_t system, const tParts& out) {
  // Clearing comes before the range check, so that an unknown system leaves three empty parts and
  // no text from an earlier call.
  for (tString* p : out.part) p->Clear();
  if (system < 0 || system >= kCoordSystemCount) return;
  const tMask& mask = kMasks[system];
  for (int i = 0; i < 3; ++i) *out.part[i] = tString::FromText(mask.part[i]);
  for (int i = 0; i < mask.letterCount; ++i) {
    const auto& l = mask.letters[i];
    out.part[l.part]->SetAt(l.unit, CompassLetter(c.language, l.letter));
  }
  // These texts depend on the context and cannot sit in the constant masks. The Loran chain is
  // known even without a position, so it is written in full among the placeholders.
  if (system == kMapFixSystem) {
    AppendMapFixUnit(c, *out.part[0]);
    AppendMapFixUnit(c, *out.part[1]);
  } else if (system == kLoranSystem) {
    WriteLoranChain(c, *out.part[0]);
  }
}

// ---- Lines -------------------------------------------------------------------------

// The indent of the second line under the first's second part, or -1 where
// the lines are the first two parts.
int LineTwoIndent(int32_t system) {
  // Each indent is the width of the first part plus the blank JoinLines adds: 2 + 1 for a UTM
  // zone, 5 + 1 for an MGRS square, 6 + 1 for a Loran chain, 2 + 1 or 1 + 1 for grid letters.
  switch (system) {
    case kUtmSystem:
      return 3;
    case kMgrsStandard:
    case kMgrsStandardPlus10:
      return 6;
    case kLoranSystem:
      return 7;
    case kFirstGridSystem:
      return 3;
    case kIrishGridSystem:
      return 2;
    default:
      return -1;
  }
}

void JoinLines(int32_t system, const tString& p1, const tString& p2, const tString& p3,
               tString& line1, tString& line2) {
  line1 = p1;
  const int indent = LineTwoIndent(system);
  // These systems have no third part, so nothing is lost by leaving p3 out.
  if (indent < 0) {
    line2 = p2;
    return;
  }
  line1.AppendChar(' ');
  line1.Append(p2);
  line2.Clear();
  for (int i = 0; i < indent; ++i) line2.AppendChar(' ');
  line2.Append(p3);
}

// ---- Reading -----------------------------------------------------------------------

bool IsChar(tUnit u, char c) {
  return u == CharUnit(c);
}

bool DigitOf(tUnit u, int32_t& digit) {
  // The bank is tested as well, because a unit of another bank can have the same low byte as a
  // digit.
  if (UnitBank(u) != 0 || UnitChar(u) < '0' || UnitChar(u) > '9') return false;
  digit = UnitChar(u) - '0';
  return true;
}

// The number in units first..last: blanks (the fill) in front, then digits
// with at most one point (only where a point is allowed), then blanks.
// Anything else, or no digit at all (a placeholder's dashes), is no number. The range must lie
// inside the part: a part shorter than its layout is refused here.
bool ReadFixedNumber(const tString& part, int first, int last, bool point, double& value) {
  if (part.Length() <= last) return false;
  int i = first;
  while (i <= last && IsChar(part.At(i), ' ')) ++i;
  // The digits are gathered as a whole number and divided once at the end: "047.5" gives 475 with
  // one decimal, hence 47.5. The callers' ranges span at most seven units, far from overflowing.
  int64_t mantissa = 0;
  int32_t decimals = 0, digits = 0;
  bool inFraction = false;
  for (; i <= last; ++i) {
    int32_t d;
    if (DigitOf(part.At(i), d)) {
      mantissa = mantissa * 10 + d;
      ++digits;
      if (inFraction) ++decimals;
    } else if (point && !inFraction && IsChar(part.At(i), '.')) {
      inFraction = true;
    } else {
      break;
    }
  }
  // Blanks may end the range (a digit cleared in the field), nothing else.
  for (; i <= last; ++i) {
    // A digit behind a blank is refused here, so "12 4" is no number rather than 12 or 124.
    if (!IsChar(part.At(i), ' ')) return false;
  }
  if (digits == 0) return false;
  value = static_cast<double>(mantissa) / std::pow(10.0, decimals);
  return true;
}

bool ReadFixedInteger(const tString& part, int first, int last, int32_t& value) {
  double v;
  if (!ReadFixedNumber(part, first, last, false, v)) return false;
  // No caller's range is wider than seven digits, so the value fits an int32.
  value = static_cast<int32_t>(v);
  return true;
}

// The leading number of a part: blanks, a sign where one is allowed, digits
// (and one point where allowed); whatever follows (" E", the MGRS letters)
// ends it. No digit, or more than an int32 holds, is no number.
bool ReadLeadingNumber(const tString& part, bool sign, bool point, double& value) {
  const int n = part.Length();
  int i = 0;
  while (i < n && IsChar(part.At(i), ' ')) ++i;
  bool negative = false;
  if (sign && i < n && (IsChar(part.At(i), '-') || IsChar(part.At(i), '+'))) {
    negative = IsChar(part.At(i), '-');
    ++i;
  }
  int64_t mantissa = 0;
  int32_t decimals = 0, digits = 0;
  bool inFraction = false;
  for (; i < n; ++i) {
    int32_t d;
    if (DigitOf(part.At(i), d)) {
      // Twelve digits keep the mantissa well inside an int64. Leading zeros count toward the
      // limit, and with a point allowed this is the only bound on size.
      if (++digits > 12) return false;
      mantissa = mantissa * 10 + d;
      if (inFraction) ++decimals;
    } else if (point && !inFraction && IsChar(part.At(i), '.')) {
      inFraction = true;
    } else {
      break;
    }
  }
  // The magnitude 2147483648 passes this test because the lowest int32 needs it; the next line
  // then refuses it unless a minus sign was read.
  if (digits == 0 || (!point && mantissa > 2147483648LL)) return false;
  if (!point && !negative && mantissa > 2147483647LL) return false;
  value = (negative ? -1.0 : 1.0) * static_cast<double>(mantissa) / std::pow(10.0, decimals);
  return true;
}

bool ReadLeadingInteger(const tString& part, bool sign, int32_t& value) {
  double v;
  if (!ReadLeadingNumber(part, sign, false, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The unit as the 8-bit letter it is in bank 0, or 0.
char LetterAt(const tString& part, int i) {
  // A unit outside bank 0 gives 0, so a Cyrillic letter is not mistaken for the Latin one with the
  // same byte.
  if (part.Length() <= i || UnitBank(part.At(i)) != 0) return 0;
  return static_cast<char>(UnitChar(part.At(i)));
}

// Units of the degrees and minutes of one part of systems 0..2.
struct tDegreeLayout {
  // 3 for a latitude, which has two blanks after its letter, and 2 for a longitude. Both then end
  // at unit 4 and share all the offsets behind it.
  int degreesFirst;  // degrees end at unit 4
  // Degrees: 60 x the number in 5..10; minutes: the number in 6..11;
  // seconds: the integer in 6..7 plus the number in 9..12 / 60.
  int32_t system;
};

bool ReadDegreePart(const tString& part, const tDegreeLayout& layout, int32_t limit,
                    double& radians) {
  int32_t degrees;
  double minutes;
  if (!ReadFixedInteger(part, layout.degreesFirst, 4, degrees)) return false;
  if (layout.system == kDegreesSystem) {
    double fraction;
    // The range starts at the point itself, so ".12345" is read as 0.12345 of a degree and becomes
    // 7.407 minutes.
    if (!ReadFixedNumber(part, 5, 10, true, fraction)) return false;
    minutes = 60 * fraction;
  } else if (layout.system == kMinutesSystem) {
    if (!ReadFixedNumber(part, 6, 11, true, minutes)) return false;
  } else {
    int32_t whole;
    double seconds;
    if (!ReadFixedInteger(part, 6, 7, whole) || !ReadFixedNumber(part, 9, 12, true, seconds)) {
      return false;
    }
    // 30 minutes and 30.5 seconds become 30 + 30.5 / 60, about 30.508 minutes.
    minutes = whole + seconds / 60;
  }
  // Written as a negated range so that a value that is not a number fails too. Exactly 60 minutes
  // is refused, not carried into the degrees.
  if (degrees < 0 || degrees > limit || !(minutes >= 0 && minutes < 60)) return false;
  // The limit itself only as a whole degree: 90 is refused by its limit of
  // 89, 180 must have no minutes.
  if (limit == 180 && degrees == 180 && minutes != 0) return false;
  radians = (degrees + minutes / 60) * kDegree;
  return true;
}

bool ParseDegrees(const tCoordContext& c, int32_t system, const tString& p1, const tString& p2,
                  tGeoPos& geo) {
  double lat, lon;
  if (!ReadDegreePart(p1, {3, system}, 89, lat) || !ReadDegreePart(p2, {2, system}, 180, lon)) {
    return false;
  }
  // ReadDegreePart has accepted both parts, so unit 0 exists. Any letter other than south or west
  // leaves the value positive. The language must be the one the text was written in: "O" is west
  // in French but east in Swedish.
  if (p1.At(0) == CompassLetter(c.language, tCompass::kSouth)) lat = -lat;
  if (p2.At(0) == CompassLetter(c.language, tCompass::kWest)) lon = -lon;
  geo = tGeoPos{lat, lon};
  return true;
}

bool ParseUtm(const tCoordContext& c, const tString& p1, const tString& p2, const tString& p3,
              bool north, tGeoPos& geo) {
  int32_t zone, e, n;
  // The E and N letters behind the digits are not looked at; the hemisphere comes from the north
  // argument alone.
  if (!ReadLeadingInteger(p1, false, zone) || !ReadFixedInteger(p2, 1, 6, e) ||
      !ReadFixedInteger(p3, 0, 6, n)) {
    return false;
  }
  return ReadUtm(c, zone, north ? 1 : 0, e, n, geo);
}

bool ParseMgrs(const tCoordContext& c, int32_t system, const tString& p1, const tString& p2,
               const tString& p3, tGeoPos& geo) {
  int32_t zone, e, n;
  // The zone number ends at the band letter, so "32TMT" gives 32. The letters are taken from fixed
  // units, which is why the zone needs both its digits.
  if (p1.Length() < 5 || !ReadLeadingInteger(p1, false, zone) || !ReadFixedInteger(p2, 0, 4, e) ||
      !ReadFixedInteger(p3, 0, 4, n)) {
    return false;
  }
  // Checked before the zone is narrowed to 16 bits below.
  if (zone < 1 || zone > 60) return false;
  tMgrs m;
  m.zone = static_cast<int16_t>(zone);
  m.band = LetterAt(p1, 2);
  m.column = LetterAt(p1, 3);
  m.row = LetterAt(p1, 4);
  m.easting = e;
  m.northing = n;
  return MgrsToGeo(c, m, system, geo);
}

bool ParseMapFix(const tCoordContext& c, const tString& p1, const tString& p2, tGeoPos& geo) {
  // Without a scale there is no map distance to convert, and a fix point beyond these limits gives
  // nothing to measure from.
  if (c.mapFixScale == 0 || c.mapFixNorthing > kPoleNorthing || c.mapFixEasting > kWorldWidth) {
    return false;
  }
  if (c.mapFixUnit != kMapFixInches && c.mapFixUnit != kMapFixCentimetres) return false;
  double vertical, horizontal;
  if (!ReadFixedNumber(p1, 3, 8, true, vertical) || !ReadFixedNumber(p2, 3, 8, true, horizontal)) {
    return false;
  }
  const double factor = MapFixUnitFactor(c.mapFixUnit);
  // The entered numbers are in the context's map unit; dividing by its factor brings them to the
  // unit MapFixInverse works in.
  vertical /= factor;
  horizontal /= factor;
  if (p1.At(0) == CompassLetter(c.language, tCompass::kDown)) vertical = -vertical;
  if (p2.At(0) == CompassLetter(c.language, tCompass::kLeft)) horizontal = -horizontal;
  tMercatorPos pos;
  // The horizontal distance is passed first, although the vertical one is the first text part.
  if (!MapFixInverse(c, horizontal, vertical, pos)) return false;
  // Far from the fix point the distances may reach round the world.
  WrapMercatorX(pos);
  geo = MercatorToGeo(pos);
  return true;
}

bool ParseLoran(const tCoordContext& c, const tString& p2, const tString& p3, tGeoPos& geo) {
  double td1, td2;
  // No sign is accepted, and the point is optional. Digits need not stand in fixed columns here,
  // so a shorter entry than the written "12345.67" can be read.
  if (!ReadLeadingNumber(p2, false, true, td1) || !ReadLeadingNumber(p3, false, true, td2)) {
    return false;
  }
  return LoranTdToGeo(c, td1, td2, geo);
}

bool ParseGrid(const tCoordContext& c, int32_t system, const tString& p1, const tString& p2,
               const tString& p3, tGeoPos& geo) {
  int32_t row;
  GridIndexOfSystem(system, row);
  int32_t e, n;
  if (system <= kIrishGridSystem) {
    const int letterCount = system == kIrishGridSystem ? 1 : 2;
    // LetterAt gives 0 past the end of the part, so the array can be filled before the length is
    // tested below. The Irish grid's single letter is followed at once by the terminator.
    char letters[3] = {LetterAt(p1, 0), letterCount == 2 ? LetterAt(p1, 1) : '\0', '\0'};
    int32_t inSquareE, inSquareN;
    // The two numbers are places inside the lettered square; ReadGridSquareLetters joins them with
    // the letters into the full easting and northing that GridInverse needs.
    if (p1.Length() < letterCount || !ReadLeadingInteger(p2, false, inSquareE) ||
        !ReadLeadingInteger(p3, false, inSquareN) ||
        !ReadGridSquareLetters(row, letters, inSquareE, inSquareN, e, n)) {
      return false;
    }
  } else if (!ReadFixedInteger(p1, 0, 6, e) || !ReadFixedInteger(p2, 0, 6, n)) {
    return false;
  }
  return GridInverse(c, row, e, n, geo);
}

bool ParseMercator(const tString& p1, const tString& p2, tGeoPos& geo) {
  int32_t n, e;
  // The northing is the first part and the easting the second, in the order FormatPosition writes
  // them. Both may carry a sign.
  if (!ReadLeadingInteger(p1, true, n) || !ReadLeadingInteger(p2, true, e)) return false;
  // An easting beyond the world's edge is pinned to the edge instead of being refused or wrapped.
  if (e > kLargestEnteredEasting) e = kLargestEnteredEasting;
  if (e < -kLargestEnteredEasting) e = -kLargestEnteredEasting;
  geo = MercatorToGeo(tMercatorPos{n, e});
  return true;
}

bool ParseSystem(const tCoordContext& c, int32_t system, const tString& p1, const tString& p2,
                 const tString& p3, bool north, tGeoPos& geo) {
  // The tests run up the system numbers, and ParsePosition has already refused those out of range,
  // so whatever passes the last grid system is Mercator.
  if (system <= kSecondsSystem) return ParseDegrees(c, system, p1, p2, geo);
  if (system == kUtmSystem) return ParseUtm(c, p1, p2, p3, north, geo);
  if (system == kMgrsStandard || system == kMgrsStandardPlus10) {
    return ParseMgrs(c, system, p1, p2, p3, geo);
  }
  if (system == kMapFixSystem) return ParseMapFix(c, p1, p2, geo);
  if (system == kLoranSystem) return ParseLoran(c, p2, p3, geo);
  if (system <= kLastGridSystem) return ParseGrid(c, system, p1, p2, p3, geo);
  return ParseMercator(p1, p2, geo);
}

}  // namespace

tUnit CompassLetter(int32_t language, tCompass which) {
  // An unknown language falls back to row 0, English, so the table is not read outside its bounds.
  if (language < 0 || language >= kLanguageCount) language = 0;
  const tUnit letter = kCompassLetters[language][static_cast<int32_t>(which)];
  return language == kRussianLanguage ? Cyrillic(static_cast<uint8_t>(letter))
                                      : Latin(static_cast<uint8_t>(letter));
}

tString CoordSystemName(int32_t system, int32_t language) {
  if (system < 0 || system >= kCoordSystemCount) return tString();
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kSystemNames[system][language]);
}

tPositionText FormatLoranParts(const tCoordContext& context, double td1, double td2,
                               tString& part1, tString& part2, tString& part3) {
  const tParts out{{&part1, &part2, &part3}};
  // One time difference that cannot be shown blanks both, since the two only make a position
  // together.
  if (!LoranTdShowable(td1) || !LoranTdShowable(td2)) {
    BlankParts(context, kLoranSystem, out);
    return tPositionText::kPlaceholders;
  }
  // WriteLoranChain appends, so text left by an earlier call has to go first.
  for (tString* p : out.part) p->Clear();
  WriteLoranChain(context, part1);
  // Seven units and the point: "12345.67".
  part2 = FormatDoublePadded(td1, 7, 2, '0');
  part3 = FormatDoublePadded(td2, 7, 2, '0');
  return tPositionText::kValue;
}

tPositionText FormatPosition(const tCoordContext& context, const tGeoPos& position, tString& part1,
                             tString& part2, tString& part3, bool& north, char fill,
                             int32_t system) {
  if (system == kContextSystem) system = context.system;
  const tParts out{{&part1, &part2, &part3}};
  for (tString* p : out.part) p->Clear();
  // This return and the next one leave north as the caller had it, so the caller should set it
  // beforehand.
  if (system < 0 || system >= kCoordSystemCount) return tPositionText::kPlaceholders;
  // Infinite or undefined coordinates must stop here, before the datum shift and the rounding to
  // integers.
  if (!std::isfinite(position.latitude) || !std::isfinite(position.longitude)) {
    BlankParts(context, system, out);
    return tPositionText::kPlaceholders;
  }
  // The shift works on a copy because the Mercator branch below still needs the position on WGS
  // 84.
  tGeoPos geo = position;
  Wgs84ToDatum(context.datum, geo);
  // Taken from the shifted latitude, the one the text is made from; the equator counts as north.
  // It is set even when the system then turns out to have no value.
  north = geo.latitude >= 0;
  if (system == kMercatorSystem) {
    // The unit's own Mercator values, whatever the datum: reading them back
    // gives the same position on every datum.
    const tMercatorPos m = GeoToMercator(position);
    AppendRightAligned(part1, m.northing, 9);
    AppendRightAligned(part2, m.easting, 9);
    return tPositionText::kValue;
  }
  if (!FormatOnDatum(context, geo, system, fill, out)) {
    // A writer may fail after filling some parts; BlankParts replaces all three, so no
    // half-written value stays.
    BlankParts(context, system, out);
    return tPositionText::kPlaceholders;
  }
  return tPositionText::kValue;
}

tPositionText FormatPositionText(const tCoordContext& context, const tGeoPos& position,
                                 tString& line1, tString& line2) {
  tString p1, p2, p3;
  bool north = true;
  const tPositionText result = FormatPosition(context, position, p1, p2, p3, north, ' ');
  // The indent depends on the system, so the lines must be joined for the same system the parts
  // were written in.
  JoinLines(context.system, p1, p2, p3, line1, line2);
  return result;
}

void FormatBlankMasks(const tCoordContext& context, tString& part1, tString& part2,
                      tString& part3) {
  BlankParts(context, context.system, tParts{{&part1, &part2, &part3}});
}

void FormatBlankPosition(const tCoordContext& context, tString& line1, tString& line2) {
  tString p1, p2, p3;
  FormatBlankMasks(context, p1, p2, p3);
  // The same joining as in FormatPositionText, so placeholders take the columns of the values they
  // stand in for.
  JoinLines(context.system, p1, p2, p3, line1, line2);
}

tPositionEntry ParsePosition(const tCoordContext& context, tGeoPos& position, const tString& part1,
                             const tString& part2, const tString& part3, bool north) {
  const int32_t system = context.system;
  if (system < 0 || system >= kCoordSystemCount) return tPositionEntry::kRejected;
  tGeoPos geo;
  // The result goes into a local first, so a rejected entry leaves the caller's position
  // unchanged. The north argument matters for UTM alone.
  if (!ParseSystem(context, system, part1, part2, part3, north, geo)) return tPositionEntry::kRejected;
  // Mercator metres are WGS 84's as shown; every other system is read on
  // the context's datum.
  if (system != kMercatorSystem) DatumToWgs84(context.datum, geo);
  position = geo;
  return tPositionEntry::kRead;
}

}  // namespace positioning
