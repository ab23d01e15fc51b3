/*
 * Maps a coordinate format and part to the segments, limits and label of an entry field, and loads
 * them into the field. A fixed table holds the entries; those of the grid formats point into a
 * writable array that LoadCoordinateGridLimits fills. An accepted change of format, part or
 * language ends in Apply, which looks up the entry, hands its segments and label to the base class
 * and hides the field when the part is missing. If the segments changed during editing,
 * RestartCursor then moves the cursor to a place that is valid in the new format.
 */
#include "ui/controls/coordinate_field.h"

#include <cstddef>

#include "ui/controls/entry_charsets.h"

namespace ui::controls {

namespace {

// ---- segments ------------------------------------------------------------------
//
// Letter and literal segments keep the unit the position text usually has
// there; nothing reads it (the text the owner sets brings its own units).
// The degree literals keep "!": the degree sign comes with the text.

constexpr tEntrySegment Digits(int16_t length, int32_t minimum, int32_t maximum, char fill) {
  return {kEntryDigits, length, minimum, maximum, CharUnit(fill)};
}
constexpr tEntrySegment Literal(int16_t length, char stored) {
  return {kEntryLiteral, length, 0, 0, CharUnit(stored)};
}
constexpr tEntrySegment Letter(int32_t kind, int16_t length, char stored) {
  return {kind, length, 0, 0, CharUnit(stored)};
}

// clang-format off
// Degrees: "N  38.85765°", "W 094.79897°".
constexpr tEntrySegment kDegreesLatitude[] = {
    Letter(kEntryLatitude, 1, 'N'), Literal(2, ' '), Digits(2, 0, 89, ' '), Literal(1, '.'),
    Digits(5, 0, 99999, '0'), Literal(1, '!')};
// One space and three degree digits take the same four units as the two spaces and two digits of
// the latitude, so both texts are 12 units long and their decimal points line up.
constexpr tEntrySegment kDegreesLongitude[] = {
    Letter(kEntryLongitude, 1, 'W'), Literal(1, ' '), Digits(3, 0, 180, ' '), Literal(1, '.'),
    Digits(5, 0, 99999, '0'), Literal(1, '!')};
// Degrees and minutes: "N  38°51.459'".
constexpr tEntrySegment kMinutesLatitude[] = {
    Letter(kEntryLatitude, 1, 'N'), Literal(2, ' '), Digits(2, 0, 89, ' '), Literal(1, '!'),
    Digits(2, 0, 59, '0'), Literal(1, '.'), Digits(3, 0, 999, '0'), Literal(1, '\'')};
constexpr tEntrySegment kMinutesLongitude[] = {
    Letter(kEntryLongitude, 1, 'W'), Literal(1, ' '), Digits(3, 0, 180, ' '), Literal(1, '!'),
    Digits(2, 0, 59, '0'), Literal(1, '.'), Digits(3, 0, 999, '0'), Literal(1, '\'')};
// Degrees, minutes and seconds: "N  38°51'27.5"".
constexpr tEntrySegment kSecondsLatitude[] = {
    Letter(kEntryLatitude, 1, 'N'), Literal(2, ' '), Digits(2, 0, 89, ' '), Literal(1, '!'),
    Digits(2, 0, 59, '0'), Literal(1, '\''), Digits(2, 0, 59, '0'), Literal(1, '.'),
    Digits(1, 0, 9, '0'), Literal(1, '"')};
// The seconds are split at the point, two digits up to 59 and one decimal, so 59.9 is the largest
// value.
constexpr tEntrySegment kSecondsLongitude[] = {
    Letter(kEntryLongitude, 1, 'W'), Literal(1, ' '), Digits(3, 0, 180, ' '), Literal(1, '!'),
    Digits(2, 0, 59, '0'), Literal(1, '\''), Digits(2, 0, 59, '0'), Literal(1, '.'),
    Digits(1, 0, 9, '0'), Literal(1, '"')};
// UTM: "15", " 344035 E", "4302324 N".
constexpr tEntrySegment kUtmZone[] = {Digits(2, 1, 60, ' ')};
// Starts with a literal, so RestartCursor puts the cursor at unit 1. The leading space makes the
// text 9 units long, the same as the seven-digit northing.
constexpr tEntrySegment kUtmEasting[] = {
    Literal(1, ' '), Digits(6, 0, 999999, '0'), Literal(2, ' ')};
constexpr tEntrySegment kUtmNorthing[] = {Digits(7, 0, 9999999, '0'), Literal(2, ' ')};
// MGRS: "15SUD", "44035", "02324".
constexpr tEntrySegment kMgrsSquare[] = {
    Digits(2, 0, 69, '0'), Letter(kEntryGridFirst, 1, ' '), Letter(kEntryGridSecond, 1, ' '),
    Letter(kEntryGridThird, 1, ' ')};
// One array serves both easting and northing; only the label in kFormats tells the two parts
// apart.
constexpr tEntrySegment kMgrsDigits[] = {Digits(5, 0, 99999, '0')};
// Map Fix: "U: 123.45"", "R:  12.00"".
constexpr tEntrySegment kMapFixVertical[] = {
    Letter(kEntryUpDown, 1, 'U'), Literal(2, ':'), Digits(3, 0, 999, ' '), Literal(1, '.'),
    Digits(2, 0, 99, '0'), Literal(1, '"')};
constexpr tEntrySegment kMapFixHorizontal[] = {
    Letter(kEntryRightLeft, 1, 'R'), Literal(2, ':'), Digits(3, 0, 999, ' '), Literal(1, '.'),
    Digits(2, 0, 99, '0'), Literal(1, '"')};
// Loran TD: the chain "9960XY" is shown only; "12345.67".
constexpr tEntrySegment kLoranChain[] = {Literal(6, ' ')};
constexpr tEntrySegment kLoranTd[] = {
    Digits(5, 0, 99999, '0'), Literal(1, '.'), Digits(2, 0, 99, '0')};
// British and Irish grid letters: "SU", "O".
constexpr tEntrySegment kBritishSquare[] = {Letter(kEntryGridSquare, 2, 'A')};
constexpr tEntrySegment kIrishSquare[] = {Letter(kEntryGridSquare, 1, 'A')};
// Mercator metres: "+04671234".
constexpr tEntrySegment kMercatorNorthing[] = {
    Letter(kEntrySign, 1, '+'), Digits(8, 0, 69999999, '0')};
// The sign is a segment of its own, so the digits hold the magnitude and their minimum stays 0.
constexpr tEntrySegment kMercatorEasting[] = {
    Letter(kEntrySign, 1, '+'), Digits(8, 0, 19999999, '0')};
// clang-format on

// The grid formats' easting and northing, "12345 E" for the two lettered
// grids and "3385000 E" for the others. Their digits take the grid's limits
// at start-up.
struct tGridFormat {
  // Element 0 is the digits, whose limits are written at start-up; element 1 is the two-unit
  // literal after them.
  tEntrySegment easting[2];
  tEntrySegment northing[2];
};
constexpr tGridFormat GridFormat(int16_t digits) {
  return {{Digits(digits, 0, 0, '0'), Literal(2, ' ')},
          {Digits(digits, 0, 0, '0'), Literal(2, ' ')}};
}
// Row r belongs to format 8 + r, so row 8 is format 16. The array is writable, unlike the other
// segment arrays, and kFormats points into it, so the limits loaded later show up there without
// rebuilding the table.
tGridFormat gGridFormats[kCoordinateGridRowCount] = {
    GridFormat(5), GridFormat(5), GridFormat(7), GridFormat(7), GridFormat(7),
    GridFormat(7), GridFormat(7), GridFormat(7), GridFormat(7),
};

// ---- labels --------------------------------------------------------------------
//
// One row per label, one 8-bit text per UI language with bank escapes:
// Latin-1 letters in bank 0; the Russian letters in bank 1 (Windows-1251
// codes) between "|1|" and "|0|"; the Czech texts write their hooked letters
// as the plain letter behind "|2|", which reads as bank 0.

enum tLabel : int8_t {
  // The values from 0 up are row numbers in kLabelTexts, so the two orders must match; -1 marks a
  // part without a label and must not be used as an index.
  kNoLabel = -1,
  kLatitude,
  kLongitude,
  kZone,
  kEasting,
  kNorthing,
  kGridSquare,
  kVertical,
  kHorizontal,
  kChain,
  kStation1,
  kStation2,
  // Gives kLabelTexts its row count. In those texts a literal is cut in two where the letter after
  // a hex escape is itself a hex digit: without the cut in "V\xFD" "chodn\xED kurs" the c would be
  // read as part of the escape.
  kLabelCount
};

// clang-format off
constexpr const char* kLabelTexts[kLabelCount][kEntryLanguageCount] = {
    {"Latitude", "Latitude", "Breite", "Latitud", "Latitudine", "Breddegrad", "Latitud",
     "|1|\xD8\xE8\xF0\xEE\xF2\xE0|0|",                                   // Широта
     "Zem|2|e|0|pisn\xE1 |2|s|0|\xED|2|r|0|ka", "Breedtegraad", "Leveysaste"},
    {"Longitude", "Longitude", "Laenge", "Longitud", "Longitudine", "L\xE6ngdegrad", "Longitud",
     "|1|\xC4\xEE\xEB\xE3\xEE\xF2\xE0|0|",                               // Долгота
     "Zem|2|e|0|pisn\xE1 d\xE9lka", "Lengtegraad", "Pituusaste"},
    {"Zone", "Zone", "Zone", "Zona", "Zona", "Zone", "Zon",
     "|1|\xC7\xEE\xED\xE0|0|",                                           // Зона
     "Z\xF3na", "Zone", "Alue"},
    {"Easting", "Abscisse", "Oestlich", "Este", "Est", "\xD8stlig", "\xD6st",
     "|1|\xC2\xEE\xF1\xF2\xEE\xEA|0|",                                   // Восток
     "V\xFD" "chodn\xED kurs", "Oostelijke", "It\xE4\xE4n"},
    {"Northing", "Ordonn\xE9" "e", "Noerdlich", "Norte", "Nord", "Nordlig", "Norr",
     "|1|\xD1\xE5\xE2\xE5\xF0|0|",                                       // Север
     "Northing", "Noordelijke", "Pohjoiseen"},
    {"Grid Square", "Quadrillage", "Gitter Quadrat", "Meridianos y Paralelos", "Reticolo",
     "Grid felt", "Rutn\xE4tskvadrat",
     "|1|\xCA\xE2\xE0\xE4\xF0\xE0\xF2|0| |1|\xF1\xE5\xF2\xEA\xE8|0|",    // Квадрат сетки
     "Sou|2|r|0|adnicov\xE1 s\xED|2|t", "Rooster Vierkant", "Ruudukko"},
    {"Vertical", "Vertical", "Vertikal", "Vertical", "Verticale", "Vertikal", "Vertikal",
     "|1|\xC2\xE5\xF0\xF2\xE8\xEA\xE0\xEB\xFC|0|",                       // Вертикаль
     "Vertik\xE1ln\xED", "Verticaal", "Pystysuora"},
    {"Horizontal", "Horizontal", "Horizontal", "Horizontal", "Orizzontale", "Horisontal",
     "Horisontell",
     "|1|\xC3\xEE\xF0\xE8\xE7\xEE\xED\xF2\xE0\xEB\xFC|0|",               // Горизонталь
     "Horizont\xE1ln\xED", "Horizontaal", "Vaakasuora"},
    {"Chain", "Cha\xEEne", "Kette", "Cadena", "Catena", "K\xE6" "de", "Kedja",
     "|1|\xD6\xE5\xEF\xFC|0|",                                           // Цепь
     "|2|R|0|et|2|e|0|zec", "Kanaal", "Ketju"},
    {"Station 1", "Station 1", "Station 1", "Estacion 1", "Stazione 1", "Station 1", "Plats 1",
     "|1|\xD1\xF2\xE0\xED\xF6\xE8\xFF|0| 1",                             // Станция 1
     "Stanice 1", "Station 1", "Asema 1"},
    {"Station 2", "Station 2", "Station 2", "Estacion 2", "Stazione 2", "Station 2", "Plats 2",
     "|1|\xD1\xF2\xE0\xED\xF6\xE8\xFF|0| 2",                             // Станция 2
     "Stanice 2", "Station 2", "Asema 2"},
};
// clang-format on

// ---- the format table ------------------------------------------------------------

struct tFormatEntry {
  // Borrowed and not freed here: points to one of the static arrays above, or is null with a count
  // of 0 for a missing part.
  const tEntrySegment* segments;
  int16_t count;
  tLabel label;
};

// Takes the array by reference so that the compiler supplies the count: kDegreesLatitude gives 6,
// and adding a segment needs no second edit.
template <size_t N>
constexpr tFormatEntry Entry(const tEntrySegment (&segments)[N], tLabel label) {
  return {segments, static_cast<int16_t>(N), label};
}
constexpr tFormatEntry kMissing = {nullptr, 0, kNoLabel};

// Rows are format numbers and columns are parts, so inserting a row would renumber the formats
// after it. Formats 4 and 5 have identical entries, so a change between them leaves the cursor
// where it is.
const tFormatEntry kFormats[kCoordinateFormatCount][kCoordinatePartCount] = {
    {Entry(kDegreesLatitude, kLatitude), Entry(kDegreesLongitude, kLongitude), kMissing},
    {Entry(kMinutesLatitude, kLatitude), Entry(kMinutesLongitude, kLongitude), kMissing},
    {Entry(kSecondsLatitude, kLatitude), Entry(kSecondsLongitude, kLongitude), kMissing},
    {Entry(kUtmZone, kZone), Entry(kUtmEasting, kEasting), Entry(kUtmNorthing, kNorthing)},
    {Entry(kMgrsSquare, kGridSquare), Entry(kMgrsDigits, kEasting), Entry(kMgrsDigits, kNorthing)},
    {Entry(kMgrsSquare, kGridSquare), Entry(kMgrsDigits, kEasting), Entry(kMgrsDigits, kNorthing)},
    {Entry(kMapFixVertical, kVertical), Entry(kMapFixHorizontal, kHorizontal), kMissing},
    {Entry(kLoranChain, kChain), Entry(kLoranTd, kStation1), Entry(kLoranTd, kStation2)},
    {Entry(kBritishSquare, kGridSquare), Entry(gGridFormats[0].easting, kEasting),
     Entry(gGridFormats[0].northing, kNorthing)},
    {Entry(kIrishSquare, kGridSquare), Entry(gGridFormats[1].easting, kEasting),
     Entry(gGridFormats[1].northing, kNorthing)},
    {Entry(gGridFormats[2].easting, kEasting), Entry(gGridFormats[2].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[3].easting, kEasting), Entry(gGridFormats[3].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[4].easting, kEasting), Entry(gGridFormats[4].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[5].easting, kEasting), Entry(gGridFormats[5].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[6].easting, kEasting), Entry(gGridFormats[6].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[7].easting, kEasting), Entry(gGridFormats[7].northing, kNorthing),
     kMissing},
    {Entry(gGridFormats[8].easting, kEasting), Entry(gGridFormats[8].northing, kNorthing),
     kMissing},
    {Entry(kMercatorNorthing, kLatitude), Entry(kMercatorEasting, kLongitude), kMissing},
};

// Null means outside the table. A missing part inside it still gives an entry, with null segments
// and kNoLabel, so callers have to deal with both cases.
const tFormatEntry* FindEntry(int32_t format, int32_t part) {
  if (format < 0 || format >= kCoordinateFormatCount) return nullptr;
  if (part < 0 || part >= kCoordinatePartCount) return nullptr;
  return &kFormats[format][part];
}

}  // namespace

tCoordinateFormatEntry CoordinateFormatEntry(int32_t format, int32_t part) {
  const tFormatEntry* entry = FindEntry(format, part);
  if (!entry) return {};
  return {entry->segments, entry->count};
}

tString CoordinateLabel(int32_t format, int32_t part, int32_t language) {
  const tFormatEntry* entry = FindEntry(format, part);
  // kNoLabel has to be caught before the lookup, since -1 would read ahead of the table's first
  // row.
  if (!entry || entry->label == kNoLabel) return tString();
  if (language < 0 || language >= kEntryLanguageCount) language = 0;
  return tString::FromText(kLabelTexts[entry->label][language]);
}

// Only the digit segments change, and only their limits; lengths and fills stay as built. Row 2,
// for example, sets the seven-digit easting and northing of format 10.
void LoadCoordinateGridLimits(const tCoordinateGridPort& grids) {
  for (int row = 0; row < kCoordinateGridRowCount; ++row) {
    const tCoordinateGridLimits limits = grids.GridLimits(row);
    tGridFormat& format = gGridFormats[row];
    format.easting[0].minimum = limits.minimumEasting;
    format.easting[0].maximum = limits.maximumEasting;
    format.northing[0].minimum = limits.minimumNorthing;
    format.northing[0].maximum = limits.maximumNorthing;
  }
}

// ---- the field -----------------------------------------------------------------

tCoordinateField::tCoordinateField(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                                   bool labelAbove)
    : tEditField(position, size, canvas, labelAbove) {
  // The member defaults are already set here, so a new field starts with the eight segments of the
  // degrees and minutes latitude.
  Apply();
}

void tCoordinateField::SetLanguage(int32_t language) {
  // The base class comes first, because Apply picks the label by language_. The segments do not
  // depend on the language, so an edit in progress keeps its cursor.
  tEditField::SetLanguage(language);
  Apply();
}

void tCoordinateField::SetFormat(int32_t format) {
  if (format < 0 || format >= kCoordinateFormatCount) return;
  // part_ is kept even when the new format lacks it: part 2 of UTM is hidden under format 0 and
  // shows again when UTM returns.
  format_ = format;
  Apply();
}

void tCoordinateField::SetPart(int16_t part) {
  if (part < 0 || part >= kCoordinatePartCount) return;
  part_ = part;
  Apply();
}

// Compares contents rather than array addresses, so two formats with equal segments count as the
// same. A missing part matches an empty field without its null pointer being read.
bool tCoordinateField::HoldsFormat(const tCoordinateFormatEntry& entry) const {
  if (entry.count != segmentCount_) return false;
  for (int i = 0; i < entry.count; ++i) {
    const tEntrySegment& a = entry.segments[i];
    const tEntrySegment& b = segments_[i];
    if (a.kind != b.kind || a.length != b.length || a.minimum != b.minimum ||
        a.maximum != b.maximum || a.displayFill != b.displayFill)
      return false;
  }
  return true;
}

void tCoordinateField::Apply() {
  const tCoordinateFormatEntry entry = CoordinateFormatEntry(format_, part_);
  // Has to run before SetSegments; afterwards the field would already hold the new segments and
  // the change would go unnoticed.
  const bool same = HoldsFormat(entry);
  SetSegments(entry.segments, entry.count);
  SetLabel(CoordinateLabel(format_, part_, language_));
  // Replaces the visibility the owner set earlier: each Apply decides it anew from the entry.
  SetVisible(entry.count != 0);
  if (editing_ && !same) RestartCursor();
}

void tCoordinateField::RestartCursor() {
  // The cursor, its segment and its place in it belong to the old format;
  // left as they were they could point past the new one.
  cursor_ = 0;
  currentSegment_ = 0;
  positionInSegment_ = 0;
  scroll_ = 0;
  edgeRepeat_ = false;
  // The Loran chain, a single literal of six units, ends up here. The count is tested first, so
  // IsLiteral(0) is asked only about a segment that exists.
  if (segmentCount_ == 0 || (segmentCount_ <= 1 && IsLiteral(0))) {
    // Nothing left to edit, and SetEditing(false) would be ignored now.
    editing_ = 0;
  } else if (IsLiteral(0)) {
    // Steps over the leading literal: for the UTM easting the cursor goes to unit 1 in segment 1,
    // the first digit. One step is enough because no entry in the table has two literals in a row.
    cursor_ = segments_[0].length;
    currentSegment_ = 1;
  }
  UpdateScroll();
}

}  // namespace ui::controls
