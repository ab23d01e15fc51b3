// The map query's information texts: runway and airspace descriptions with
// their fall-backs and limit rules, street names with direction prefixes and
// suffixes, house numbers along address ranges, and the contour value.
#include "map/map_query_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aviation_fixture.h"
#include "kernel/date_time.h"

namespace map {
namespace map_query_texts_test {
namespace {

using map_test::Text;
using map_test::Utf8;

constexpr int32_t kEnglish = 0;
constexpr int32_t kGerman = 2;
constexpr int32_t kRussian = 7;
// Both factors are output units per foot, but the sources differ. Runway lengths and airspace
// limits are in feet, so 10000 x 0.3048 = 3048. Contour values are in metres, so there 1.0 turns
// 125 into 125 / 0.3048 = 410 and 0.3048 leaves 125 as it is.
constexpr double kFeet = 1.0;
constexpr double kMetres = 0.3048;

// Library string i is "S<i>", of any library; 0 is empty.
class tNumberedStrings : public tMapStrings {
 public:
  // The library number is ignored, so the expected texts show which string ids were looked up but
  // not in which library.
  tString GetMapString(int16_t library, int32_t text) const override {
    if (text == 0) return tString();
    return Text("S" + std::to_string(text));
  }
};

// Only the two names are set, which is why the fall-back titles read "S4 S5". Runways and
// airspaces stay empty until a test allocates them.
tKy5AirportRecord Record() {
  tKy5AirportRecord r;
  r.names.Allocate(2);
  r.names[0] = 4;
  r.names[1] = 5;
  return r;
}

// ---- runways ----------------------------------------------------------------------

TEST(RunwayInfoText, EndsLengthSurfaceAndLightingInTheHeightUnit) {
  tKy5AirportRecord r = Record();
  r.runways.Allocate(1);
  r.runways[0].end1 = Text("09");
  r.runways[0].end2 = Text("27");
  r.runways[0].length = 10000;
  // One value packs two codes, split at bit 5: 4 x 32 + 2 = 130.
  r.runways[0].code1 = (4 << 5) | 2;  // turf, full
  r.runways[0].code2 = 3;             // PCL
  const tNumberedStrings strings;
  tQueryInfoText t = RunwayInfoText(r, 0, 1, strings, kEnglish, kFeet);
  EXPECT_FALSE(t.fallback);
  EXPECT_EQ(Utf8(t.title), "09/27");
  EXPECT_EQ(Utf8(t.details), "\nLen: 10000\nSurface: Turf\nLighting: Full/PCL");
  // Same record, other unit and language: 10000 x 0.3048 = 3048. The labels and names are
  // translated, while PCL reads the same in both languages.
  t = RunwayInfoText(r, 0, 1, strings, kGerman, kMetres);
  EXPECT_EQ(Utf8(t.details), "\nLänge: 3048\nBelag: Gras\nBefeuerung: Voll/PCL");
  // Beyond the list, or no runways at all: the airport's names.
  for (int32_t runway : {1, -1}) {
    // The list holds one runway, so 1 is the first index past its end and -1 lies before its
    // start.
    t = RunwayInfoText(r, runway, 1, strings, kEnglish, kFeet);
    EXPECT_TRUE(t.fallback);
    EXPECT_EQ(Utf8(t.title), "Runway\nS4 S5");
    EXPECT_TRUE(t.details.IsEmpty());
  }
  // Index 0 is out of range too when no runways were allocated.
  EXPECT_EQ(Utf8(RunwayInfoText(Record(), 0, 1, strings, kEnglish, kFeet).title), "Runway\nS4 S5");
}

TEST(RunwayInfoText, EveryNameTableHasElevenLanguagesAndFallsBackOutOfRange) {
  for (int32_t language = 0; language < kernel::kLanguageCount; ++language) {
    for (int32_t i = 0; i < kRunwaySurfaceCount; ++i) {
      EXPECT_FALSE(RunwaySurfaceName(i, language).IsEmpty());
    }
    for (int32_t i = 0; i < kAirspaceClassCount; ++i) {
      EXPECT_FALSE(AirspaceClassName(i, language).IsEmpty());
    }
  }
  EXPECT_EQ(Utf8(RunwaySurfaceName(7, kEnglish)), "Sand");
  EXPECT_EQ(Utf8(RunwayLightingName(0, kEnglish)), "None");
  EXPECT_EQ(Utf8(AirspaceClassName(16, kEnglish)), "Unknown");
  // Two codes share one English name, so a displayed name does not identify the class code.
  EXPECT_EQ(Utf8(AirspaceClassName(9, kEnglish)), Utf8(AirspaceClassName(12, kEnglish)));
  EXPECT_EQ(Utf8(AirspaceClassName(15, kEnglish)), "CTR");
  // The eighth language's texts are in character bank 1.
  const tString russian = AirspaceClassName(1, kRussian);
  // This has to be an ASSERT, since the next line reads the first unit of the string.
  ASSERT_FALSE(russian.IsEmpty());
  EXPECT_EQ(UnitBank(russian.At(0)), 1);
  EXPECT_EQ(Utf8(russian), "Зона ограничения");
}

// ---- airspaces --------------------------------------------------------------------

struct tLimitCase {
  // The high four bits describe the upper limit, the low four the lower one. In each half, 8 means
  // above ground (AGL) and its absence MSL; the rest is 0 for a figure, 1 for Unlimited (upper) or
  // Ground (lower), 2 for NOTAM and 3 for Unknown. So 0x12 reads Unlimited/NOTAM.
  uint8_t flags;
  int32_t upper, lower;
  const char* text;
};

TEST(AirspaceInfoText, LimitsNameTheirReferenceWhereItMatters) {
  // Two figures with the same reference name it once, at the end; with different references each
  // names its own. A limit given as a word takes no reference, so 0x89 gives "4500 AGL/Ground"
  // although the lower half has its AGL bit set.
  const tLimitCase cases[] = {
      {0x00, 5000, 1500, "5000/1500 MSL"},
      {0x80, 5000, 1500, "5000 AGL/1500 MSL"},
      {0x88, 5000, 1500, "5000/1500 AGL"},
      {0x08, 5000, 1500, "5000 MSL/1500 AGL"},
      {0x01, 4500, 0, "4500 MSL/Ground"},
      {0x81 | 0x08, 4500, 0, "4500 AGL/Ground"},
      {0x12, 0, 0, "Unlimited/NOTAM"},
      {0x23, 0, 0, "NOTAM/Unknown"},
      {0x30, 0, 700, "Unknown/700 MSL"},
  };
  for (const tLimitCase& c : cases) {
    tKy5AirspacePart part;
    part.limitFlags = c.flags;
    part.upper = c.upper;
    part.lower = c.lower;
    // The cast makes a failure print the flags as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(Utf8(AirspaceLimitsText(part, kEnglish, kFeet)), c.text) << int{c.flags};
  }
  tKy5AirspacePart part;
  part.upper = 10000;
  part.lower = 1000;
  // Converted limits are rounded, not cut off: 1000 x 0.3048 = 304.8 gives 305.
  EXPECT_EQ(Utf8(AirspaceLimitsText(part, kEnglish, kMetres)), "3048/305 MSL");
}

TEST(AirspaceInfoText, ARestrictedAreaTitleEndsWithClassLineFeedAndLimits) {
  tKy5AirportRecord r = Record();
  r.airspaces.Allocate(2);
  r.airspaces[0].type = 1;
  r.airspaces[0].nameId = 8;
  r.airspaces[0].third = 9;
  r.airspaces[0].upper = 5000;
  r.airspaces[0].lower = 1500;
  // The copy must come before the changes below: the second airspace keeps the limits 5000 and
  // 1500 and differs in name, type and flags.
  r.airspaces[1] = r.airspaces[0];
  r.airspaces[1].nameId = 0;
  r.airspaces[1].type = 14;
  r.airspaces[1].limitFlags = 0x80;
  const tNumberedStrings strings;
  tQueryInfoText t = AirspaceInfoText(r, 0, 3, strings, kEnglish, kFeet);
  EXPECT_EQ(Utf8(t.title), "S8 Restricted Area\n5000/1500 MSL");
  EXPECT_EQ(Utf8(t.details), "S9");
  // Without a name: no blank and no line feed.
  t = AirspaceInfoText(r, 1, 3, strings, kEnglish, kFeet);
  EXPECT_EQ(Utf8(t.title), "TMA5000 AGL/1500 MSL");
  t = AirspaceInfoText(r, 2, 3, strings, kEnglish, kFeet);
  EXPECT_TRUE(t.fallback);
  EXPECT_EQ(Utf8(t.title), "Airspace\nS4 S5");
}

// ---- streets ---------------------------------------------------------------------

TEST(LineNamesText, PrefixNameTypeAndSuffixBeforeVersion8AndTheNameAlone) {
  struct tCase {
    uint8_t type;
    const char* second;
    int32_t version;
    const char* text;
  };
  // The high four bits of the type choose the text before the name, the low four the text after
  // the second text. 0x28 splits into 2 (NE) and 8 (NW), giving "NE MAIN AVE NW"; in 0xC3 the C
  // gives "Hwy " and the 3 gives E. Neither half of 0xD9 adds anything.
  const tCase cases[] = {
      {0x00, "", 7, "MAIN"},           {0x10, "ST", 7, "N MAIN ST"},
      {0x28, "AVE", 6, "NE MAIN AVE NW"}, {0x90, "", 5, "I-MAIN"},
      {0xC3, "", 7, "Hwy MAIN E"},     {0xD9, "RD", 7, "MAIN RD"},
      // Version 8 keeps no type and no second text.
      {0x10, "ST", 8, "MAIN"},
  };
  for (const tCase& c : cases) {
    tKy5LinkList street;
    street.name = Text("MAIN");
    street.second = Text(c.second);
    street.type = c.type;
    EXPECT_EQ(Utf8(LineNamesText(street, c.version)), c.text) << int{c.type} << " " << c.version;
  }
}

using ReadLineNames = map_test::tLibraryTest;

TEST_F(ReadLineNames, TheReferenceIndexesTheSortedStreetsAndThePositionIsKept) {
  for (int32_t version : {7, 8}) {
    ky5::tLibrary spec = map_test::AviationLibrary({}, {}, version);
    spec.extra.clear();
    ky5::tStreet main{"MAIN", "ST", 0x10, {}};
    ky5::tStreet elm{"ELM", "", 0x03, {}};
    spec.records = {main, elm};
    // MAIN is listed first here, yet reference 1 below must give ELM: references count from 1 in
    // name order, not record order.
    spec.streets = {0, 1};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    const auto lib = map_test::OpenAviation(w.bytes, 0);
    ASSERT_TRUE(lib->IsUsable());
    map_test::tFileBytes f(w.bytes, -1);
    // Position 17 and version -1 are the file's state before the reads. Both are checked again
    // after all five calls, including the three with an invalid reference.
    ASSERT_TRUE(Ky5Seek(*f, 17));
    // Entry 1 is the first by name.
    EXPECT_EQ(Utf8(ReadLineNamesText(*f, *lib, 1)), version < 8 ? "ELM E" : "ELM");
    EXPECT_EQ(Utf8(ReadLineNamesText(*f, *lib, 2)), version < 8 ? "N MAIN ST" : "MAIN");
    for (int32_t reference : {0, 3, -1}) {
      EXPECT_TRUE(ReadLineNamesText(*f, *lib, reference).IsEmpty()) << reference;
    }
    EXPECT_EQ(Ky5Position(*f), 17);
    EXPECT_EQ(f->Version(), -1);
    ForgetSymbols();
  }
}

// A street running east from (0, 0) to (0, 100) and on to (0, 200); each
// vertex given its control.
std::vector<tShapeVertex> Street(std::vector<tSegmentControlSlot> controls) {
  // The number of controls sets the number of vertices, so an empty entry still adds a vertex, 100
  // units further east.
  std::vector<tShapeVertex> v(controls.size());
  for (size_t i = 0; i < v.size(); ++i) {
    v[i].position = {0, static_cast<int32_t>(100 * i)};
    v[i].hasControl = controls[i].present;
    v[i].control = controls[i].control;
  }
  return v;
}

// The values fill p from index 0 without a bounds check, so the list must fit the array.
tSegmentControlSlot Control(uint8_t kind, std::initializer_list<int32_t> p) {
  tSegmentControlSlot s;
  s.present = true;
  s.control.kind = kind;
  int i = 0;
  for (int32_t v : p) s.control.p[i++] = v;
  return s;
}

TEST(AddressAt, NumbersOnBothSidesKeepTheirParity) {
  // Kind 4, p1 = 100, p2 = 10: the first (left, north) side 100 .. 110 even,
  // the second side 101 .. 110 odd.
  const auto street = Street({Control(4, {100, 10}), {}, {}});
  struct tCase {
    tMercatorPos query;
    const char* text;
  };
  // Numbers are interpolated along the whole 200 units, and one of the wrong parity steps down by
  // one. At 100 the first side gives 100 + 5 = 105, hence 104; at 150 the second gives 101 + 6.75,
  // hence 107. The trailing blank is part of the result.
  const tCase cases[] = {
      {{5, 0}, "100 "},   {{-5, 0}, "101 "},  {{5, 100}, "104 "},  {{-5, 100}, "105 "},
      {{5, 200}, "110 "}, {{-5, 200}, "109 "}, {{5, 50}, "102 "}, {{-5, 150}, "107 "},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(Utf8(AddressAt(street, c.query)), c.text)
        << c.query.northing << " " << c.query.easting;
  }
}

TEST(AddressAt, ARangePerRunAndNoRangeGivesNoNumber) {
  // Kind 2 from vertex 1 on: first side 12 + 10 over one segment, second
  // side (parity kept for kind 2) 12 + 8; the first segment has no range.
  const auto street = Street({{}, Control(2, {0, 0, 12, 10, 12, 8}), {}});
  EXPECT_EQ(Utf8(AddressAt(street, {5, 20})), "");
  // The fraction counts from the vertex where the range starts: 150 is halfway from 100 to 200, so
  // 12 + 5 = 17 here and 12 + 4 = 16 on the other side. The odd 17 shows that the first side does
  // not keep the parity of 12.
  EXPECT_EQ(Utf8(AddressAt(street, {5, 150})), "17 ");
  EXPECT_EQ(Utf8(AddressAt(street, {-5, 150})), "16 ");
  // A single vertex makes no segment, so its range gives no number.
  EXPECT_EQ(Utf8(AddressAt(Street({Control(2, {0, 0, 1, 1, 1, 1})}), {0, 0})), "");
}

// ---- contours -------------------------------------------------------------------

TEST(ContourValue, InverseDistanceWeightsInTheHeightUnit) {
  tContourSlot slots[kContourSlotCount];
  int32_t value = 0;
  // With no slot filled there is nothing to average, and the result is false.
  EXPECT_FALSE(ContourValue(slots, kFeet, value));
  // 100 m and 200 m at squared distances 16 and 144: weights 1/4 and 1/12,
  // 0.75 x 100 + 0.25 x 200 = 125 m = 410.1 ft.
  slots[0] = {16, 100 * 256};
  // Slots 1 and 2 stay unfilled, so filled slots need not be adjacent. Values are in 1/256 metre.
  slots[3] = {144, 200 * 256};
  ASSERT_TRUE(ContourValue(slots, kFeet, value));
  EXPECT_EQ(value, 410);
  ASSERT_TRUE(ContourValue(slots, kMetres, value));
  EXPECT_EQ(value, 125);
  // Depths are negative values; one slot alone is its own value.
  tContourSlot one[kContourSlotCount];
  // With a single slot the weight cancels out, so the distance 50 has no effect on the result.
  one[2] = {50, -10 * 256};
  ASSERT_TRUE(ContourValue(one, kMetres, value));
  EXPECT_EQ(value, -10);
}

}  // namespace
}  // namespace map_query_texts_test
}  // namespace map
