#include "positioning/position_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "degrees.h"
#include "positioning/datum.h"
#include "positioning/grids.h"
#include "positioning/loran.h"
#include "positioning/map_fix.h"
#include "ui/controls/entry_charsets.h"

namespace positioning {
namespace position_text_test {
namespace {

enum : int32_t {
  kEnglish = 0,
  kFrench = 1,
  kDanish = 5,
  kSwedish = 6,
  kRussian = 7,
  kCzech = 8,
  kDutch = 9,
  kFinnish = 10,
};

using test::Deg;

tCoordContext Ctx(int32_t system, int32_t language = kEnglish, int32_t datum = kWgs84Datum) {
  tCoordContext c;
  c.system = system;
  GridIndexOfSystem(system, c.gridRow);
  c.datum = datum;
  c.language = language;
  return c;
}

// Map Fix about the equator and the prime meridian at 1:400 in centimetres:
// one Mercator metre north is 0.25 cm up.
tCoordContext MapFixCtx(int32_t language = kEnglish) {
  tCoordContext c = Ctx(6, language);
  c.mapFixScale = 400;
  c.mapFixUnit = kMapFixCentimetres;
  return c;
}

std::string U(const tString& s) {
  return s.ToUtf8();
}
tString T(const std::string& utf8) {
  return tString::FromUtf8(utf8);
}

struct tParts {
  std::string p1, p2, p3;
  bool operator==(const tParts&) const = default;
};
std::ostream& operator<<(std::ostream& o, const tParts& p) {
  return o << '[' << p.p1 << "] [" << p.p2 << "] [" << p.p3 << ']';
}

tParts Format(const tCoordContext& c, const tGeoPos& g, char fill = ' ',
              tPositionText* result = nullptr, int32_t system = kContextSystem) {
  tString a, b, d;
  bool north = false;
  const tPositionText r = FormatPosition(c, g, a, b, d, north, fill, system);
  if (result) *result = r;
  return {U(a), U(b), U(d)};
}

tPositionEntry Parse(const tCoordContext& c, tGeoPos& g, const std::string& p1,
                     const std::string& p2 = "", const std::string& p3 = "", bool north = true) {
  return ParsePosition(c, g, T(p1), T(p2), T(p3), north);
}

// ---- The table: system x language x position, worked by hand ----------------------

struct tRow {
  int32_t system;
  int32_t language;
  double lat, lon;
  tParts parts;
  std::string line1, line2;
  tPositionText result = tPositionText::kValue;
};

const tGeoPos kNorthEast = Deg(38.85765, 94.79897);
const tGeoPos kSouthWest = Deg(-12.5, -45.25);

std::vector<tRow> Table() {
  const auto P = tPositionText::kPlaceholders;
  return {
      // Degrees: 38.85765 degrees = 38 deg 51.459 min = 38 deg 51 min 27.54 sec.
      {0, kEnglish, 38.85765, 94.79897, {"N  38.85765°", "E  94.79897°", ""}, "N  38.85765°", "E  94.79897°"},
      {0, kEnglish, -12.5, -45.25, {"S  12.50000°", "W  45.25000°", ""}, "S  12.50000°", "W  45.25000°"},
      {0, kEnglish, 0, 0, {"N   0.00000°", "W   0.00000°", ""}, "N   0.00000°", "W   0.00000°"},
      // 0.000004 degrees east rounds to 0 and is shown west.
      {0, kEnglish, 0, 0.000004, {"N   0.00000°", "W   0.00000°", ""}, "N   0.00000°", "W   0.00000°"},
      {0, kEnglish, 10, 180, {"N  10.00000°", "E 180.00000°", ""}, "N  10.00000°", "E 180.00000°"},
      {0, kEnglish, 10, -180, {"N  10.00000°", "W 180.00000°", ""}, "N  10.00000°", "W 180.00000°"},
      {0, kCzech, 38.85765, 94.79897, {"S  38.85765°", "V  94.79897°", ""}, "S  38.85765°", "V  94.79897°"},
      {0, kCzech, -12.5, -45.25, {"J  12.50000°", "Z  45.25000°", ""}, "J  12.50000°", "Z  45.25000°"},
      {0, kDanish, 38.85765, 94.79897, {"N  38.85765°", "Ø  94.79897°", ""}, "N  38.85765°", "Ø  94.79897°"},
      {0, kFinnish, -12.5, -45.25, {"E  12.50000°", "L  45.25000°", ""}, "E  12.50000°", "L  45.25000°"},
      {1, kEnglish, 38.85765, 94.79897, {"N  38°51.459'", "E  94°47.938'", ""}, "N  38°51.459'", "E  94°47.938'"},
      {1, kEnglish, 0, 0, {"N   0°00.000'", "W   0°00.000'", ""}, "N   0°00.000'", "W   0°00.000'"},
      {1, kEnglish, 10, 180, {"N  10°00.000'", "E 180°00.000'", ""}, "N  10°00.000'", "E 180°00.000'"},
      {1, kFrench, -12.5, -45.25, {"S  12°30.000'", "O  45°15.000'", ""}, "S  12°30.000'", "O  45°15.000'"},
      {1, kDutch, -12.5, -45.25, {"Z  12°30.000'", "W  45°15.000'", ""}, "Z  12°30.000'", "W  45°15.000'"},
      {1, kDutch, 38.85765, 94.79897, {"N  38°51.459'", "O  94°47.938'", ""}, "N  38°51.459'", "O  94°47.938'"},
      {1, kRussian, 38.85765, 94.79897, {"С  38°51.459'", "В  94°47.938'", ""}, "С  38°51.459'", "В  94°47.938'"},
      {2, kEnglish, 38.85765, 94.79897, {"N  38°51'27.5\"", "E  94°47'56.3\"", ""}, "N  38°51'27.5\"", "E  94°47'56.3\""},
      {2, kEnglish, 0, -180, {"N   0°00'00.0\"", "W 180°00'00.0\"", ""}, "N   0°00'00.0\"", "W 180°00'00.0\""},
      {2, kRussian, -12.5, -45.25, {"Ю  12°30'00.0\"", "З  45°15'00.0\"", ""}, "Ю  12°30'00.0\"", "З  45°15'00.0\""},
      {2, kFinnish, 38.85765, 94.79897, {"P  38°51'27.5\"", "I  94°47'56.3\"", ""}, "P  38°51'27.5\"", "I  94°47'56.3\""},
      // UTM: zone 46, 656093.134 E, 4302517.740 N; zone 23 south,
      // 472836.336 E, 8618143.518 N; zone 31, 166021.443 E, 0 N.
      {3, kEnglish, 38.85765, 94.79897, {"46", " 656093 E", "4302518 N"}, "46  656093 E", "   4302518 N"},
      {3, kEnglish, -12.5, -45.25, {"23", " 472836 E", "8618144 N"}, "23  472836 E", "   8618144 N"},
      {3, kEnglish, 0, 0, {"31", " 166021 E", "0000000 N"}, "31  166021 E", "   0000000 N"},
      {3, kCzech, 38.85765, 94.79897, {"46", " 656093 V", "4302518 S"}, "46  656093 V", "   4302518 S"},
      {3, kEnglish, 85, 10, {"--", " ------ E", "------- N"}, "--  ------ E", "   ------- N", P},
      {3, kFinnish, -81, 10, {"--", " ------ I", "------- P"}, "--  ------ I", "   ------- P", P},
      // MGRS: rows ten letters on in the second lettering (J + 10 = U).
      {4, kEnglish, 38.85765, 94.79897, {"46SFJ", "56093", "02518"}, "46SFJ 56093", "      02518"},
      {5, kEnglish, 38.85765, 94.79897, {"46SFU", "56093", "02518"}, "46SFU 56093", "      02518"},
      {4, kEnglish, -12.5, -45.25, {"23LMG", "72836", "18144"}, "23LMG 72836", "      18144"},
      {4, kEnglish, 0, 0, {"31NAA", "66021", "00000"}, "31NAA 66021", "      00000"},
      {4, kEnglish, 85, 10, {"-----", "-----", "-----"}, "----- -----", "      -----", P},
      // Mercator metres: R ln tan(pi/4 + lat/2) and R lon, R = 6356752.3142.
      {17, kEnglish, 38.85765, 94.79897, {"  4685539", " 10517591", ""}, "  4685539", " 10517591"},
      {17, kEnglish, -12.5, -45.25, {" -1397962", " -5020318", ""}, " -1397962", " -5020318"},
      {17, kEnglish, 0, 0, {"        0", "        0", ""}, "        0", "        0"},
      {17, kEnglish, 10, 180, {"  1115139", " 19970326", ""}, "  1115139", " 19970326"},
      {17, kEnglish, 10, -180, {"  1115139", "-19970326", ""}, "  1115139", "-19970326"},
  };
}

TEST(PositionText, TableOfSystemsLanguagesAndPositions) {
  for (const tRow& row : Table()) {
    SCOPED_TRACE(testing::Message() << "system " << row.system << " language " << row.language
                                    << " at " << row.lat << " " << row.lon);
    const tCoordContext c = Ctx(row.system, row.language);
    tPositionText result;
    EXPECT_EQ(Format(c, Deg(row.lat, row.lon), ' ', &result), row.parts);
    EXPECT_EQ(result, row.result);
    tString line1, line2;
    EXPECT_EQ(FormatPositionText(c, Deg(row.lat, row.lon), line1, line2), row.result);
    EXPECT_EQ(U(line1), row.line1);
    EXPECT_EQ(U(line2), row.line2);
  }
}

TEST(PositionText, EntryFillPadsTheLeadingDegrees) {
  EXPECT_EQ(Format(Ctx(0), kSouthWest, '0'), (tParts{"S  12.50000°", "W 045.25000°", ""}));
  EXPECT_EQ(Format(Ctx(1), Deg(0, 0), '0'), (tParts{"N  00°00.000'", "W 000°00.000'", ""}));
  EXPECT_EQ(Format(Ctx(2), Deg(5, 5), '0'), (tParts{"N  05°00'00.0\"", "E 005°00'00.0\"", ""}));
  // UTM and the grids pad with "0" whatever the fill.
  EXPECT_EQ(Format(Ctx(3), Deg(0, 0), ' ').p3, "0000000 N");
}

TEST(PositionText, TheFormatsShiftOntoTheDatumAndMercatorMetresDoNot) {
  // European 1950 moves a position in Germany by about 100 m. The degree
  // and Map Fix texts depend on the datum only through the shift.
  const int32_t datum = GridAt(kGermanGrid).datum;
  const tGeoPos p = Deg(50.1, 8.7);
  tGeoPos shifted = p;
  Wgs84ToDatum(datum, shifted);
  ASSERT_GT(std::fabs(shifted.latitude - p.latitude) * 6.37e6, 50);
  for (int32_t system : {0, 1, 2, 6}) {
    SCOPED_TRACE(system);
    tCoordContext onDatum = MapFixCtx();
    onDatum.system = system;
    onDatum.datum = datum;
    onDatum.mapFixScale = 100000;
    onDatum.mapFixNorthing = GeoToMercator(p).northing;
    onDatum.mapFixEasting = GeoToMercator(p).easting;
    tCoordContext onWgs = onDatum;
    onWgs.datum = kWgs84Datum;
    EXPECT_EQ(Format(onDatum, p), Format(onWgs, shifted));
    EXPECT_NE(Format(onDatum, p), Format(onWgs, p));
  }
  EXPECT_EQ(Format(Ctx(17, kEnglish, datum), p), Format(Ctx(17), p));
}

// ---- Letters ---------------------------------------------------------------------------

TEST(CompassLetters, LatitudeZeroIsNorthAndLongitudeZeroIsWest) {
  for (int32_t language = 0; language < kLanguageCount; ++language) {
    for (int32_t system = 0; system <= 2; ++system) {
      SCOPED_TRACE(testing::Message() << language << " " << system);
      const tCoordContext c = Ctx(system, language);
      for (const tGeoPos& p : {Deg(0, 0), Deg(0, 0.0000001), Deg(-0.0000001, -0.0000001)}) {
        tString a, b, d;
        bool north = false;
        FormatPosition(c, p, a, b, d, north, ' ');
        EXPECT_EQ(a.At(0), CompassLetter(language, tCompass::kNorth));
        EXPECT_EQ(b.At(0), CompassLetter(language, tCompass::kWest));
      }
    }
  }
}

TEST(CompassLetters, AreTheLettersTheCoordinateFieldsOffer) {
  const ui::controls::tEntryCharSets sets;
  struct Pair {
    int32_t kind;
    tCompass first, second;
  } pairs[] = {
      {ui::controls::kEntryLatitude, tCompass::kNorth, tCompass::kSouth},
      {ui::controls::kEntryLongitude, tCompass::kWest, tCompass::kEast},
      {ui::controls::kEntryUpDown, tCompass::kUp, tCompass::kDown},
      {ui::controls::kEntryRightLeft, tCompass::kRight, tCompass::kLeft},
  };
  for (int32_t language = 0; language < kLanguageCount; ++language) {
    for (const Pair& p : pairs) {
      SCOPED_TRACE(testing::Message() << "language " << language << " kind " << p.kind);
      const tString& set = sets.Get(language, p.kind);
      ASSERT_EQ(set.Length(), 2);
      EXPECT_EQ(set.At(0), CompassLetter(language, p.first));
      EXPECT_EQ(set.At(1), CompassLetter(language, p.second));
    }
  }
  // The eighth language's letters are bank 1's; a language outside the
  // tables reads English's.
  EXPECT_EQ(U(tString::FromUnit(CompassLetter(kRussian, tCompass::kNorth))), "С");
  EXPECT_EQ(UnitBank(CompassLetter(kRussian, tCompass::kRight)), 1);
  EXPECT_EQ(CompassLetter(11, tCompass::kEast), CharUnit('E'));
  EXPECT_EQ(CompassLetter(-1, tCompass::kWest), CharUnit('W'));
}

TEST(CompassLetters, FrenchWestIsOAndATypedWIsNotWest) {
  const tCoordContext french = Ctx(1, kFrench);
  EXPECT_EQ(Format(french, Deg(10, -45.25)).p2, "O  45°15.000'");
  tGeoPos g;
  ASSERT_EQ(Parse(french, g, "N  10°00.000'", "O  45°15.000'"), tPositionEntry::kRead);
  EXPECT_NEAR(g.longitude / kDegree, -45.25, 1e-9);
  ASSERT_EQ(Parse(french, g, "N  10°00.000'", "W  45°15.000'"), tPositionEntry::kRead);
  EXPECT_NEAR(g.longitude / kDegree, 45.25, 1e-9);
  // And in English "O" is no letter of its own: the value stays east.
  ASSERT_EQ(Parse(Ctx(1), g, "S  10°00.000'", "O  45°15.000'"), tPositionEntry::kRead);
  EXPECT_NEAR(g.latitude / kDegree, -10, 1e-9);
  EXPECT_NEAR(g.longitude / kDegree, 45.25, 1e-9);
}

// ---- Names -----------------------------------------------------------------------------

TEST(CoordSystemNames, EnglishNamesAndEveryLanguageHasEach) {
  const char* english[kCoordSystemCount] = {
      "Degrees",      "Degrees/Minutes", "Deg/Min/Sec",      "UTM",          "MGRS (Std)",
      "MGRS (Std+10)", "Map Fix",        "Loran TD",         "British Grid", "Irish Grid",
      "Finnish Grid", "German Grid",     "New Zealand Grid", "Swedish Grid", "Swiss Grid",
      "Taiwan Grid",  "Greek Grid",      "Mercator Meter"};
  for (int32_t s = 0; s < kCoordSystemCount; ++s) {
    EXPECT_EQ(U(CoordSystemName(s, kEnglish)), english[s]);
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      EXPECT_FALSE(CoordSystemName(s, language).IsEmpty()) << s << " " << language;
    }
  }
  EXPECT_EQ(U(CoordSystemName(0, kRussian)), "Градусы");
  // Digits stay in bank 0 within the eighth language's names.
  EXPECT_EQ(U(CoordSystemName(5, kRussian)), "MGRS (станд.+10)");
  EXPECT_EQ(U(CoordSystemName(16, kCzech)), "Recká sít");  // hooked letters read plain
  EXPECT_EQ(U(CoordSystemName(6, 42)), "Map Fix");
  EXPECT_TRUE(CoordSystemName(18, kEnglish).IsEmpty());
}

// ---- Placeholders ----------------------------------------------------------------------

TEST(Placeholders, MasksAndLinesOfEverySystem) {
  struct Row {
    int32_t system;
    int32_t language;
    tParts parts;
    std::string line1, line2;
  } rows[] = {
      {0, kEnglish, {"N  --.-----°", "W ---.-----°", ""}, "N  --.-----°", "W ---.-----°"},
      {1, kFinnish, {"P  --°--.---'", "L ---°--.---'", ""}, "P  --°--.---'", "L ---°--.---'"},
      {2, kRussian, {"С  --°--'--.-\"", "З ---°--'--.-\"", ""}, "С  --°--'--.-\"", "З ---°--'--.-\""},
      {3, kDutch, {"--", " ------ O", "------- N"}, "--  ------ O", "   ------- N"},
      {4, kEnglish, {"-----", "-----", "-----"}, "----- -----", "      -----"},
      {5, kEnglish, {"-----", "-----", "-----"}, "----- -----", "      -----"},
      {6, kEnglish, {"U: ---.--\"", "R: ---.--\"", ""}, "U: ---.--\"", "R: ---.--\""},
      {6, kFrench, {"U: ---.--\"", "D: ---.--\"", ""}, "U: ---.--\"", "D: ---.--\""},
      {7, kEnglish, {"9610XY", "-----.--", "-----.--"}, "9610XY -----.--", "       -----.--"},
      {8, kCzech, {"--", "----- V", "----- S"}, "-- ----- V", "   ----- S"},
      {9, kEnglish, {"-", "----- E", "----- N"}, "- ----- E", "  ----- N"},
      {10, kEnglish, {"------- E", "------- N", ""}, "------- E", "------- N"},
      {16, kDanish, {"------- Ø", "------- N", ""}, "------- Ø", "------- N"},
      {17, kEnglish, {"---------", "---------", ""}, "---------", "---------"},
      {18, kEnglish, {"", "", ""}, "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.system);
    tString a, b, d, line1, line2;
    FormatBlankMasks(Ctx(r.system, r.language), a, b, d);
    EXPECT_EQ((tParts{U(a), U(b), U(d)}), r.parts);
    FormatBlankPosition(Ctx(r.system, r.language), line1, line2);
    EXPECT_EQ(U(line1), r.line1);
    EXPECT_EQ(U(line2), r.line2);
  }
  tCoordContext cm = Ctx(6, kSwedish);
  cm.mapFixUnit = kMapFixCentimetres;
  tString a, b, d;
  FormatBlankMasks(cm, a, b, d);
  EXPECT_EQ(U(a), "U: ---.-- cm");
  EXPECT_EQ(U(b), "H: ---.-- cm");
}

TEST(Placeholders, ANegativeTdShowsTheChainAndDashes) {
  const tCoordContext c = Ctx(7);
  tString a, b, d;
  EXPECT_EQ(FormatLoranParts(c, -0.01, 12345.67, a, b, d), tPositionText::kPlaceholders);
  EXPECT_EQ((tParts{U(a), U(b), U(d)}), (tParts{"9610XY", "-----.--", "-----.--"}));
  EXPECT_EQ(FormatLoranParts(c, 12345.67, 100000.0, a, b, d), tPositionText::kPlaceholders);
  EXPECT_EQ(U(b), "-----.--");
  EXPECT_EQ(FormatLoranParts(c, 0.0, 99999.99, a, b, d), tPositionText::kValue);
  EXPECT_EQ((tParts{U(a), U(b), U(d)}), (tParts{"9610XY", "00000.00", "99999.99"}));
  tCoordContext other = c;
  other.loranGri = 990;  // a short GRI keeps four digits
  other.loranSecondary1 = 'W';
  other.loranSecondary2 = 'Z';
  EXPECT_EQ(FormatLoranParts(other, 1234.5, 0.004, a, b, d), tPositionText::kValue);
  EXPECT_EQ((tParts{U(a), U(b), U(d)}), (tParts{"0990WZ", "01234.50", "00000.00"}));
}

TEST(Placeholders, LoranPositionsShowTheirTdsOrDashesWithoutAChain) {
  tCoordContext c = Ctx(7);
  c.loranGri = 9960;
  c.loranSecondary1 = 'W';
  c.loranSecondary2 = 'X';
  const tGeoPos p = Deg(41.5, -71.0);
  double td1, td2;
  ASSERT_TRUE(LoranGeoToTd(c, p, td1, td2));
  char expect1[32], expect2[32];
  std::snprintf(expect1, sizeof expect1, "%08.2f", td1);
  std::snprintf(expect2, sizeof expect2, "%08.2f", td2);
  EXPECT_EQ(Format(c, p), (tParts{"9960WX", expect1, expect2}));
  c.loranGri = 1234;  // no such chain
  tPositionText result;
  EXPECT_EQ(Format(c, p, ' ', &result), (tParts{"1234WX", "-----.--", "-----.--"}));
  EXPECT_EQ(result, tPositionText::kPlaceholders);
}

TEST(Placeholders, MapFixInCentimetres) {
  const tCoordContext c = MapFixCtx();
  // 29 Mercator metres at 1:400 are 7.25 cm on the paper.
  tPositionText result;
  EXPECT_EQ(Format(c, MercatorToGeo({29, 0}), ' ', &result),
            (tParts{"U:   7.25 cm", "R:   0.00 cm", ""}));
  EXPECT_EQ(result, tPositionText::kValue);
  EXPECT_EQ(Format(c, MercatorToGeo({-29, -1000})), (tParts{"D:   7.25 cm", "L: 250.00 cm", ""}));
  EXPECT_EQ(Format(c, MercatorToGeo({-29, -1000}), '0'), (tParts{"D: 007.25 cm", "L: 250.00 cm", ""}));
  EXPECT_EQ(Format(c, MercatorToGeo({4000, 0}), ' ', &result), (tParts{"U: ---.-- cm", "R: ---.-- cm", ""}));
  EXPECT_EQ(result, tPositionText::kPlaceholders);
  // Inches: 127 Mercator metres at 1:1000 are 5 inches.
  tCoordContext inches = c;
  inches.mapFixUnit = kMapFixInches;
  inches.mapFixScale = 1000;
  inches.language = kFrench;
  EXPECT_EQ(Format(inches, MercatorToGeo({127, -127})), (tParts{"U:   5.00\"", "G:   5.00\"", ""}));
  // Not set up, or a measure unit that is neither: the placeholders.
  tCoordContext off = c;
  off.mapFixScale = 0;
  EXPECT_EQ(Format(off, MercatorToGeo({29, 0})).p1, "U: ---.-- cm");
}

TEST(Placeholders, OtherSystemsAndPositionsThatAreNoNumber) {
  const tCoordContext c = Ctx(3);
  tString a = T("x"), b = T("y"), d = T("z");
  bool north = false;
  EXPECT_EQ(FormatPosition(c, Deg(10, 10), a, b, d, north, ' ', 19), tPositionText::kPlaceholders);
  EXPECT_TRUE(a.IsEmpty() && b.IsEmpty() && d.IsEmpty());
  EXPECT_FALSE(north);
  EXPECT_EQ(FormatPosition(c, Deg(10, 10), a, b, d, north, ' ', -1), tPositionText::kPlaceholders);
  EXPECT_TRUE(a.IsEmpty());
  tString line1 = T("x"), line2 = T("y");
  EXPECT_EQ(FormatPositionText(Ctx(25), Deg(10, 10), line1, line2), tPositionText::kPlaceholders);
  EXPECT_TRUE(line1.IsEmpty() && line2.IsEmpty());
  // System 18 is the context's own.
  EXPECT_EQ(FormatPosition(c, Deg(-10, 10), a, b, d, north, ' ', kContextSystem), tPositionText::kValue);
  EXPECT_EQ(U(a), "32");
  EXPECT_FALSE(north);
  EXPECT_EQ(Format(c, Deg(-10, 10), ' ', nullptr, 1), Format(Ctx(1), Deg(-10, 10)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int32_t system = 0; system < kCoordSystemCount; ++system) {
    tCoordContext s = Ctx(system);
    tString p1, p2, p3, b1, b2, b3;
    EXPECT_EQ(FormatPosition(s, tGeoPos{nan, 0}, p1, p2, p3, north, ' '), tPositionText::kPlaceholders);
    FormatBlankMasks(s, b1, b2, b3);
    EXPECT_EQ(U(p1), U(b1)) << system;
  }
}

// ---- Reading ---------------------------------------------------------------------------

TEST(ParsePosition, DegreeLimits) {
  tGeoPos g;
  // Latitude 90 is refused in every degree format.
  EXPECT_EQ(Parse(Ctx(0), g, "N  90.00000°", "E  10.00000°"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(1), g, "S  90°00.000'", "E  10°00.000'"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(2), g, "N  90°00'00.0\"", "E  10°00'00.0\""), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(1), g, "N  89°59.999'", "E  10°00.000'"), tPositionEntry::kRead);
  EXPECT_NEAR(g.latitude / kDegree, 89 + 59.999 / 60, 1e-12);
  // 180 degrees only without minutes.
  EXPECT_EQ(Parse(Ctx(1), g, "N  10°00.000'", "W 180°00.000'"), tPositionEntry::kRead);
  EXPECT_DOUBLE_EQ(g.longitude, -kPi);
  EXPECT_EQ(Parse(Ctx(1), g, "N  10°00.000'", "W 180°00.001'"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(0), g, "N  10.00000°", "E 180.00000°"), tPositionEntry::kRead);
  EXPECT_EQ(Parse(Ctx(0), g, "N  10.00000°", "E 180.00001°"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(2), g, "N  10°00'00.0\"", "E 180°00'00.1\""), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(0), g, "N  10.00000°", "E 181.00000°"), tPositionEntry::kRejected);
  // Minutes of 60 or more.
  EXPECT_EQ(Parse(Ctx(1), g, "N  10°60.000'", "E  10°00.000'"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(2), g, "N  10°59'60.0\"", "E  10°00'00.0\""), tPositionEntry::kRejected);
  // Seconds: 51 min 27.5 sec.
  ASSERT_EQ(Parse(Ctx(2), g, "S  38°51'27.5\"", "W 094°47'56.3\""), tPositionEntry::kRead);
  EXPECT_NEAR(g.latitude / kDegree, -(38 + (51 + 27.5 / 60) / 60), 1e-12);
  EXPECT_NEAR(g.longitude / kDegree, -(94 + (47 + 56.3 / 60) / 60), 1e-12);
}

TEST(ParsePosition, PlaceholdersAndJunkAreNoNumbers) {
  tGeoPos g{0.5, 0.5};
  for (int32_t system = 0; system < kCoordSystemCount; ++system) {
    SCOPED_TRACE(system);
    tCoordContext c = MapFixCtx();
    c.system = system;
    GridIndexOfSystem(system, c.gridRow);
    tString a, b, d;
    FormatBlankMasks(c, a, b, d);
    EXPECT_EQ(ParsePosition(c, g, a, b, d, true), tPositionEntry::kRejected);
  }
  EXPECT_EQ(g, (tGeoPos{0.5, 0.5}));
  EXPECT_EQ(Parse(Ctx(1), g, "N  1x°00.000'", "E  10°00.000'"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(1), g, "N  10°00.0.0'", "E  10°00.000'"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(1), g, "N  10°0 .500'", "E  10°00.000'"), tPositionEntry::kRejected);
  // A digit cleared at the end of a field leaves a blank, which ends the number.
  tGeoPos cleared;
  ASSERT_EQ(Parse(Ctx(1), cleared, "N  5 °30.00 '", "E  10°00.000'"), tPositionEntry::kRead);
  EXPECT_NEAR(cleared.latitude / kDegree, 5.5, 1e-12);
  EXPECT_EQ(Parse(Ctx(3), g, "32", " 5x0000 E", "1000000 N"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(17), g, "+", "12"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(17), g, "99999999999", "12"), tPositionEntry::kRejected);
  EXPECT_EQ(ParsePosition(Ctx(18), g, T("1"), T("2"), T("3"), true), tPositionEntry::kRejected);
  EXPECT_EQ(ParsePosition(Ctx(-1), g, T("1"), T("2"), T("3"), true), tPositionEntry::kRejected);
  EXPECT_EQ(g, (tGeoPos{0.5, 0.5}));
}

TEST(ParsePosition, UtmNeedsTheZoneTheExceptionsGive) {
  tGeoPos g;
  // The hemisphere comes from the flag, not from the letters.
  ASSERT_EQ(Parse(Ctx(3), g, "23", " 472836 E", "8618144 N", false), tPositionEntry::kRead);
  EXPECT_NEAR(g.latitude / kDegree, -12.5, 1e-5);
  EXPECT_NEAR(g.longitude / kDegree, -45.25, 1e-5);
  EXPECT_EQ(Parse(Ctx(3), g, "61", " 472836 E", "8618144 N", false), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(3), g, "00", " 472836 E", "8618144 N", false), tPositionEntry::kRejected);
  // West Norway belongs to zone 32: the same point read in zone 31 lies in
  // the wider zone and is refused.
  tParts parts = Format(Ctx(3), Deg(60.5, 5.5));
  ASSERT_EQ(parts.p1, "32");
  EXPECT_EQ(Parse(Ctx(3), g, "31", parts.p2, parts.p3), tPositionEntry::kRejected);
}

TEST(ParsePosition, MapFixGridsAndMercatorRefusals) {
  tGeoPos g;
  tCoordContext noScale = MapFixCtx();
  noScale.mapFixScale = 0;
  EXPECT_EQ(Parse(noScale, g, "U:   7.25 cm", "R:   0.00 cm"), tPositionEntry::kRejected);
  tCoordContext badUnit = MapFixCtx();
  badUnit.mapFixUnit = 2;
  EXPECT_EQ(Parse(badUnit, g, "U:   7.25 cm", "R:   0.00 cm"), tPositionEntry::kRejected);
  tCoordContext farFix = MapFixCtx();
  farFix.mapFixNorthing = kPoleNorthing + 1;
  EXPECT_EQ(Parse(farFix, g, "U:   7.25 cm", "R:   0.00 cm"), tPositionEntry::kRejected);
  ASSERT_EQ(Parse(MapFixCtx(), g, "D:   7.25 cm", "L: 250.00 cm"), tPositionEntry::kRead);
  // Within the last digit (0.01 cm is 4 m here): the distances are cut to
  // whole metres.
  EXPECT_NEAR(GeoToMercator(g).northing, -29, 1);
  EXPECT_EQ(GeoToMercator(g).easting, -1000);
  // Grids: outside the valid area, and unknown square letters.
  EXPECT_EQ(Parse(Ctx(10), g, "1999999 E", "6000000 N"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(8), g, "TI", "12345 E", "12345 N"), tPositionEntry::kRejected);
  EXPECT_EQ(Parse(Ctx(8), g, "T", "12345 E", "12345 N"), tPositionEntry::kRejected);
  ASSERT_EQ(Parse(Ctx(8), g, "TQ", "30000 E", "80000 N"), tPositionEntry::kRead);
  // Mercator eastings are limited to one more than the largest kept.
  ASSERT_EQ(Parse(Ctx(17), g, "0", "25000000"), tPositionEntry::kRead);
  EXPECT_EQ(GeoToMercator(g).easting, kMaxEasting + 1);
  ASSERT_EQ(Parse(Ctx(17), g, "-1397962", "-25000000"), tPositionEntry::kRead);
  EXPECT_EQ(GeoToMercator(g), (tMercatorPos{-1397962, -(kMaxEasting + 1)}));
  // The entry field's own form, a sign in front of eight digits.
  ASSERT_EQ(Parse(Ctx(17), g, "+04685539", "-05020318"), tPositionEntry::kRead);
  EXPECT_EQ(GeoToMercator(g), (tMercatorPos{4685539, -5020318}));
}

// ---- Format, then read back ------------------------------------------------------------

struct tRoundTrip {
  tCoordContext context;
  std::vector<tGeoPos> positions;
  double metres;  // what the system's last digit is worth on the ground
};

std::vector<tRoundTrip> RoundTrips() {
  const std::vector<tGeoPos> world = {
      // A point on a zone's edge (the prime meridian) may read back a metre
      // into the next zone, which UTM and MGRS entry refuse.
      kNorthEast, kSouthWest, Deg(0, 0.01), Deg(0.3, -0.2), Deg(-0.4, 179.99), Deg(45.2, -179.99),
      Deg(-33.8568, 151.2153), Deg(60.5, 5.5), Deg(78.3, 15.1), Deg(-79.5, -60.7), Deg(83.9, 33)};
  std::vector<tRoundTrip> t;
  for (int32_t system = 0; system <= 5; ++system) {
    // One metre of the grid systems; a tenth of a second (3 m), a thousandth
    // of a minute (1.9 m), a hundred-thousandth of a degree (1.1 m), halved.
    const double metres[6] = {0.6, 1.0, 1.6, 1.0, 1.0, 1.0};
    t.push_back({Ctx(system), world, metres[system]});
    t.push_back({Ctx(system, kEnglish, 100), world, metres[system]});
  }
  tCoordContext mapFix = MapFixCtx();
  mapFix.mapFixScale = 10000;  // 0.01 cm is a metre
  mapFix.mapFixNorthing = 4685539;
  mapFix.mapFixEasting = 10517591;
  const tGeoPos fix = MercatorToGeo({4685539, 10517591});
  t.push_back({mapFix,
               {fix, tGeoPos{fix.latitude + 0.0001, fix.longitude - 0.0002},
                tGeoPos{fix.latitude - 0.0002, fix.longitude + 0.0003}},
               1.5});
  tCoordContext loran = Ctx(7);
  loran.loranGri = 9960;
  loran.loranSecondary1 = 'W';
  loran.loranSecondary2 = 'X';
  // A hundredth of a microsecond is 3 m along a baseline; the crossing
  // angle makes it more.
  t.push_back({loran, {Deg(41.5, -71.0), Deg(40.2, -73.5), Deg(43.0, -70.0)}, 15});
  const std::vector<std::vector<tGeoPos>> inside = {
      {Deg(51.5, -0.12), Deg(57.1, -4.2), Deg(50.1, -5.5)},
      {Deg(53.35, -6.26), Deg(51.9, -8.47), Deg(55.2, -7.3)},
      {Deg(60.17, 24.94), Deg(65.0, 25.5)},
      {Deg(50.1, 8.7), Deg(53.55, 9.99), Deg(48.1, 7.6)},
      {Deg(-36.85, 174.76), Deg(-45.87, 170.5)},
      {Deg(59.33, 18.07), Deg(65.6, 22.1)},
      {Deg(46.95, 7.44), Deg(46.0, 8.95)},
      {Deg(25.03, 121.56), Deg(22.6, 120.3)},
      {Deg(37.98, 23.73), Deg(40.64, 22.94)}};
  for (int32_t row = 0; row < kGridRowCount; ++row) {
    t.push_back({Ctx(kFirstGridSystem + row, kEnglish, GridAt(row).datum), inside[row], 1.0});
  }
  for (int32_t datum : {kWgs84Datum, 100, GridAt(kBritishGrid).datum}) {
    t.push_back({Ctx(17, kEnglish, datum), world, 1.0});
  }
  return t;
}

TEST(ParsePosition, FormatThenParseReturnsEverySystemInEveryLanguage) {
  int32_t checked = 0;
  for (const tRoundTrip& r : RoundTrips()) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      tCoordContext c = r.context;
      c.language = language;
      for (const tGeoPos& p : r.positions) {
        SCOPED_TRACE(testing::Message() << "system " << c.system << " datum " << c.datum
                                        << " language " << language << " at "
                                        << p.latitude / kDegree << " " << p.longitude / kDegree);
        tString a, b, d;
        bool north = true;
        // Entry fields fill with "0", display lines with " ": both read back.
        for (char fill : {'0', ' '}) {
          ASSERT_EQ(FormatPosition(c, p, a, b, d, north, fill), tPositionText::kValue);
          tGeoPos back;
          ASSERT_EQ(ParsePosition(c, back, a, b, d, north), tPositionEntry::kRead)
              << U(a) << " | " << U(b) << " | " << U(d);
          const double r0 = 6.37e6;
          EXPECT_NEAR(back.latitude * r0, p.latitude * r0, r.metres);
          EXPECT_NEAR(std::remainder(back.longitude - p.longitude, kTwoPi) * r0 * std::cos(p.latitude), 0,
                      r.metres);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 3000);
}

// ---- The two mends ---------------------------------------------------------------------

// Mercator metres are shown from the WGS 84 position and read back without a
// datum shift, so the text a user sees enters as the same position on any
// datum; shifting after reading moved it by the datum's offset.
TEST(Mends, MercatorMetresReadBackTheSamePositionOnEveryDatum) {
  const tGeoPos p = Deg(51.4778, -0.0015);
  int32_t farApart = 0;
  for (int32_t datum = 0; datum < kDatumCount; datum += 7) {
    SCOPED_TRACE(datum);
    const tCoordContext c = Ctx(17, kEnglish, datum);
    tString a, b, d;
    bool north = true;
    ASSERT_EQ(FormatPosition(c, p, a, b, d, north, ' '), tPositionText::kValue);
    EXPECT_EQ(U(a), Format(Ctx(17), p).p1);  // the same text on every datum
    tGeoPos back;
    ASSERT_EQ(ParsePosition(c, back, a, b, d, north), tPositionEntry::kRead);
    EXPECT_EQ(GeoToMercator(back), GeoToMercator(p));
    tGeoPos shifted = back;
    DatumToWgs84(datum, shifted);
    if (std::hypot(shifted.latitude - back.latitude, shifted.longitude - back.longitude) * 6.37e6 > 20) ++farApart;
  }
  // Most datums lie tens of metres or more from WGS 84 there.
  EXPECT_GT(farApart, 15);
}

// Every fixed-place read first checks that the part reaches that far: a
// part cut short (or empty) is refused rather than read past its end.
TEST(Mends, APartShorterThanItsLayoutIsRefused) {
  struct Layout {
    tCoordContext context;
    tGeoPos position;
    int needed[3];  // units each part must have; 0: read as a leading number; -1: not read
  };
  tCoordContext loran = Ctx(7);
  loran.loranGri = 9960;
  loran.loranSecondary1 = 'W';
  loran.loranSecondary2 = 'X';
  const Layout layouts[] = {
      {Ctx(0), kNorthEast, {11, 11, 0}},
      {Ctx(1), kNorthEast, {12, 12, 0}},
      {Ctx(2), kNorthEast, {13, 13, 0}},
      {Ctx(3), kNorthEast, {0, 7, 7}},
      {Ctx(4), kNorthEast, {5, 5, 5}},
      {Ctx(5), kNorthEast, {5, 5, 5}},
      {MapFixCtx(), MercatorToGeo({29, 40}), {9, 9, 0}},
      {loran, Deg(41.5, -71.0), {-1, 0, 0}},  // the chain is shown, not read
      {Ctx(8, kEnglish, GridAt(kBritishGrid).datum), Deg(51.5, -0.12), {2, 0, 0}},
      {Ctx(9, kEnglish, GridAt(kIrishGrid).datum), Deg(53.35, -6.26), {1, 0, 0}},
      {Ctx(13, kEnglish, GridAt(kSwedishGrid).datum), Deg(59.33, 18.07), {7, 7, 0}},
      {Ctx(17), kNorthEast, {0, 0, 0}},
  };
  for (const Layout& l : layouts) {
    tString parts[3];
    bool north = true;
    ASSERT_EQ(FormatPosition(l.context, l.position, parts[0], parts[1], parts[2], north, '0'),
              tPositionText::kValue);
    tGeoPos g;
    ASSERT_EQ(ParsePosition(l.context, g, parts[0], parts[1], parts[2], north), tPositionEntry::kRead);
    for (int part = 0; part < 3; ++part) {
      if (parts[part].IsEmpty() || l.needed[part] < 0) continue;
      // Every cut that leaves the layout short, and the empty part always.
      const int shortest = l.needed[part];
      for (int length = 0; length < std::max(shortest, 1); ++length) {
        SCOPED_TRACE(testing::Message() << "system " << l.context.system << " part " << part
                                        << " cut to " << length);
        tString cut[3] = {parts[0], parts[1], parts[2]};
        cut[part] = parts[part].Mid(0, length - 1);
        tGeoPos before{0.25, 0.25};
        EXPECT_EQ(ParsePosition(l.context, before, cut[0], cut[1], cut[2], north), tPositionEntry::kRejected);
        EXPECT_EQ(before, (tGeoPos{0.25, 0.25}));
      }
    }
  }
}

// ---- The unit's own texts read back -------------------------------------------------------

// Formats the position in the context's system and reads the text back;
// the distance in metres between the two, or a negative value when the text
// is refused. False in `shown` when the system shows no value there.
double ReadBackMetres(const tCoordContext& c, const tGeoPos& p, bool& shown) {
  tString a, b, d;
  bool north = true;
  shown = FormatPosition(c, p, a, b, d, north, '0') == tPositionText::kValue;
  if (!shown) return 0;
  tGeoPos back;
  if (ParsePosition(c, back, a, b, d, north) != tPositionEntry::kRead) return -1;
  const double r0 = 6.37e6;
  return std::hypot((back.latitude - p.latitude) * r0,
                    std::remainder(back.longitude - p.longitude, kTwoPi) * r0 * std::cos(p.latitude));
}

// Points on and beside the edges of the UTM zones, at these distances in
// metres east (or north) of the edge: the regular six-degree edges at three
// latitudes each, the edges of the Norway and Svalbard zones and the UTM
// latitude limits.
std::vector<tGeoPos> ZoneEdgePoints() {
  const double offsets[] = {-1000, -100, -10, -1, -0.5, -0.3, -0.1, 0, 0.1, 0.3, 0.5, 1, 10, 100, 1000};
  const double r0 = 6378137.0;
  std::vector<tGeoPos> t;
  auto eastOf = [&](double latitude, double longitude) {
    for (double m : offsets) {
      tGeoPos p = Deg(latitude, longitude + m / (r0 * std::cos(latitude * kDegree)) / kDegree);
      WrapLongitude(p);
      t.push_back(p);
    }
  };
  auto northOf = [&](double latitude, double longitude) {
    for (double m : offsets) t.push_back(Deg(latitude + m / r0 / kDegree, longitude));
  };
  for (int32_t edge = 0; edge < 60; ++edge) {
    for (double latitude : {-79.2 + edge * 0.5, -41.3 + edge * 0.3, 1.7 + edge * 1.3}) {
      eastOf(latitude, -180.0 + 6 * edge);
    }
  }
  for (double latitude : {56.4, 60.0, 63.9}) eastOf(latitude, 3);  // Norway
  for (double longitude : {9.0, 21.0, 33.0, 42.0}) {                // Svalbard
    for (double latitude : {72.3, 78.0, 83.9}) eastOf(latitude, longitude);
  }
  for (double longitude : {2.0, 4.0, 8.0, 11.9}) northOf(56, longitude);
  for (double longitude : {2.0, 4.0, 5.5}) northOf(64, longitude);
  for (double longitude : {5.0, 15.0, 25.0, 35.0, 41.5}) northOf(72, longitude);
  for (double longitude : {-120.0, 3.0, 15.0, 177.0}) northOf(84, longitude);
  for (double longitude : {-120.0, 3.0, 177.0}) northOf(-80, longitude);
  return t;
}

// A UTM or MGRS text that the unit writes for a point near a zone's edge
// reads back to that point: the metre's rounding may carry the coordinates
// a hair into the neighbouring zone (or past 84 degrees north), which is no
// reason to refuse them.
TEST(OwnTexts, UtmAndMgrsTextsNearZoneEdgesReadBackWithinAMetre) {
  int32_t checked = 0;
  for (int32_t system : {3, 4, 5}) {
    for (const tGeoPos& p : ZoneEdgePoints()) {
      SCOPED_TRACE(testing::Message() << "system " << system << " at " << p.latitude / kDegree
                                      << " " << p.longitude / kDegree);
      bool shown;
      const double metres = ReadBackMetres(Ctx(system), p, shown);
      if (!shown) continue;  // north of 84 or south of -80 degrees
      EXPECT_GE(metres, 0) << "refused";
      EXPECT_LE(metres, 1.0);
      ++checked;
    }
  }
  EXPECT_GT(checked, 3 * 3000);
}

// Random positions within the UTM latitudes, both letterings of the rows.
TEST(OwnTexts, MgrsTextsOfRandomPositionsReadBackWithinAMetre) {
  uint32_t seed = 2024;
  auto uniform = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int32_t i = 0; i < 2000; ++i) {
    const tGeoPos p = Deg(-80 + 164 * uniform(), -180 + 360 * uniform());
    for (int32_t system : {4, 5}) {
      SCOPED_TRACE(testing::Message() << "system " << system << " at " << p.latitude / kDegree
                                      << " " << p.longitude / kDegree << " " << Format(Ctx(system), p));
      bool shown;
      const double metres = ReadBackMetres(Ctx(system), p, shown);
      ASSERT_TRUE(shown);
      EXPECT_GE(metres, 0) << "refused";
      EXPECT_LE(metres, 1.0);
    }
  }
}

}  // namespace
}  // namespace position_text_test
}  // namespace positioning
