// The texts of the airport and obstacle details in their tables, with the
// codes the tables have no entry for, and an airport record's details made
// without a library (no names to read): the frequency lines, the runways'
// surface and lighting names and the services in bit order.
#include "search/aviation_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/char_bank.h"
#include "kernel/date_time.h"
#include "map/map_items.h"
#include "map/map_query_texts.h"
#include "search/category_items.h"

namespace search {
namespace aviation_texts_test {
namespace {

// Language indices as the text functions take them. These three get exact texts compared, while
// the remaining languages are only checked for not being empty.
constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 1;
constexpr int32_t kRussian = 7;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

struct tTextCase {
  // Also becomes the test's name once blanks are stripped, so two cases must still differ in their
  // letters and digits.
  const char* what;
  // One signature for the five functions under test, so a single test body can run them all; the
  // wrappers below adapt each function to it.
  tString (*text)(int32_t code, int32_t language);
  int32_t code;
  const char* english;
};

tString Frequency(int32_t c, int32_t g) {
  return FrequencyKindText(c, g);
}
tString Service(int32_t c, int32_t g) {
  return AirportServiceText(c, g);
}
tString Type(int32_t c, int32_t g) {
  return ObstacleTypeText(c, g);
}
// The function takes a byte, so the code is narrowed here. The ASCII letters of the cases survive
// that, but a code above 255 would wrap round to another one.
tString Lighting(int32_t c, int32_t g) {
  return ObstacleLightingText(static_cast<uint8_t>(c), g);
}
tString Accuracy(int32_t c, int32_t g) {
  return ObstacleAccuracyText(static_cast<uint8_t>(c), g);
}

class AviationTextTable : public ::testing::TestWithParam<tTextCase> {};

TEST_P(AviationTextTable, GivesTheEnglishEntryOfTheCode) {
  const tTextCase& c = GetParam();
  EXPECT_EQ(Utf8(c.text(c.code, kEnglish)), c.english);
  // A language outside the eleven reads English.
  EXPECT_EQ(Utf8(c.text(c.code, kLanguageCount)), c.english);
  // One below the range, as kLanguageCount is one above it, so both ends of the language range are
  // tried.
  EXPECT_EQ(Utf8(c.text(c.code, -1)), c.english);
}

// The codes sit on the edges of the tables. Frequency 33 is the last with its own text and 34
// falls back to "Unknown"; service 8 and type 28 are the last with a text and 9 and 29 give an
// empty string. A lighting code is a letter and its case matters: 's' is not 'S'. Accuracy 0x12 is
// 18, past the codes that read "Unknown", yet it expects a real entry, which fits a code held in
// the low four bits: 0x12 & 0x0F is 2.
INSTANTIATE_TEST_SUITE_P(
    Codes, AviationTextTable,
    ::testing::Values(tTextCase{"frequency 0", &Frequency, 0, "Unknown"},
                      tTextCase{"frequency 5", &Frequency, 5, "ATIS"},
                      tTextCase{"frequency 30", &Frequency, 30, "TWR"},
                      tTextCase{"frequency 33", &Frequency, 33, "Volmet"},
                      tTextCase{"frequency 34", &Frequency, 34, "Unknown"},
                      tTextCase{"frequency 255", &Frequency, 255, "Unknown"},
                      tTextCase{"service 0", &Service, 0, "Beacon light"},
                      tTextCase{"service 8", &Service, 8, "Oxygen available"},
                      tTextCase{"service 9", &Service, 9, ""},
                      tTextCase{"service 15", &Service, 15, ""},
                      tTextCase{"type 0", &Type, 0, ""},
                      tTextCase{"type 21", &Type, 21, "Stack"},
                      tTextCase{"type 28", &Type, 28, "Windmill"},
                      tTextCase{"type 29", &Type, 29, ""},
                      tTextCase{"lighting S", &Lighting, 'S', "High intensity white strobe lighting"},
                      tTextCase{"lighting R", &Lighting, 'R', "Red Lighting"},
                      tTextCase{"lighting D", &Lighting, 'D',
                                "Dual, red with medium intensity white strobe"},
                      tTextCase{"lighting N", &Lighting, 'N', "No lights"},
                      tTextCase{"lighting L", &Lighting, 'L', "Other, lighting not listed"},
                      tTextCase{"lighting X", &Lighting, 'X', "Other, lighting not listed"},
                      tTextCase{"lighting s", &Lighting, 's', "Other, lighting not listed"},
                      tTextCase{"accuracy 0", &Accuracy, 0, ""},
                      tTextCase{"accuracy 1", &Accuracy, 1, "+-3'"},
                      tTextCase{"accuracy 8", &Accuracy, 8, "+-1000'"},
                      tTextCase{"accuracy 9", &Accuracy, 9, "Unknown"},
                      tTextCase{"accuracy 10", &Accuracy, 10, "Unknown"},
                      tTextCase{"accuracy 15", &Accuracy, 15, "Unknown"},
                      tTextCase{"accuracy 0x12", &Accuracy, 0x12, "+-10'"}),
    [](const ::testing::TestParamInfo<tTextCase>& info) {
      // gtest accepts only letters, digits and underscores in a parameter's name, and the names
      // must be unique. "frequency 30" becomes "frequency30", and "lighting S" and "lighting s"
      // stay apart because the case is kept.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) {
          name += *p;
        }
      }
      return name;
    });

// Every language has its own text where English has one (the abbreviations
// aside), and the Russian texts are letters of bank 1.
TEST(AviationTexts, EveryLanguageHasEveryEntry) {
  for (int32_t g = 0; g < kLanguageCount; ++g) {
    SCOPED_TRACE(g);
    for (int32_t c = 0; c < kFrequencyKindCount; ++c) EXPECT_FALSE(FrequencyKindText(c, g).IsEmpty());
    for (int32_t c = 0; c < kAirportServiceCount; ++c) EXPECT_FALSE(AirportServiceText(c, g).IsEmpty());
    // Starts at 1 because type 0 has an empty text in every language tried above; the accuracy
    // loop below starts at 1 for the same reason.
    for (int32_t c = 1; c < kObstacleTypeCount; ++c) EXPECT_FALSE(ObstacleTypeText(c, g).IsEmpty());
    for (int32_t c = 0; c < kObstacleLightingCount; ++c) {
      // The function is asked by letter, not by index, so the loop goes through the letter table
      // to reach each entry.
      EXPECT_FALSE(ObstacleLightingText(static_cast<uint8_t>(kObstacleLightingLetters[c]), g).IsEmpty());
    }
    for (int32_t c = 1; c < kObstacleAccuracyCount; ++c) EXPECT_FALSE(ObstacleAccuracyText(c, g).IsEmpty());
  }
  EXPECT_EQ(Utf8(AirportServiceText(2, kFrench)), "Tour de contrôle");
  EXPECT_EQ(Utf8(FrequencyKindText(0, kFrench)), "Inconnu");
  // An abbreviation stays the same in French, unlike the word for kind 0 just above.
  EXPECT_EQ(Utf8(FrequencyKindText(30, kFrench)), "TWR");
  const tString russian = ObstacleTypeText(3, kRussian);
  // Stops here on an empty text, since At(0) below needs a first character.
  ASSERT_FALSE(russian.IsEmpty());
  EXPECT_EQ(UnitBank(russian.At(0)), 1);
  // The two category texts are English in every language.
  EXPECT_EQ(Utf8(AviationCategoryText()), "Aviation");
  EXPECT_EQ(Utf8(AirportsCategoryText()), "Airports");
}

// ---- an airport's details from its record ------------------------------------------------------

struct tFrequencyCase {
  // The five fields up to the second text go into the frequency record as they are; line is the
  // whole text expected from them.
  uint8_t kind;
  const char* text;
  uint16_t a;
  uint16_t b;
  const char* second;
  int32_t language;
  const char* line;
};

class AirportFrequencyLine : public ::testing::TestWithParam<tFrequencyCase> {};

TEST_P(AirportFrequencyLine, IsTheKindTextOneAndTheRangeOrTextTwo) {
  const tFrequencyCase& c = GetParam();
  map::tKy5AirportRecord record;
  // The entry has to exist before it is filled through the reference below, so a failed allocation
  // ends the test.
  ASSERT_TRUE(record.frequencies.Allocate(1));
  map::tKy5Frequency& f = record.frequencies[0];
  f.kind = c.kind;
  f.text = tString::FromText(c.text);
  f.first = c.a;
  f.second = c.b;
  f.secondText = tString::FromText(c.second);
  map::tAirportItem item;
  tMemoryStream none;
  // Library number -1 and the empty stream leave no names to read, so the line depends on the
  // record and the language alone.
  FillAirportDetails(item, record, -1, none, c.language);
  ASSERT_EQ(item.details.frequencies.Count(), 1);
  EXPECT_EQ(Utf8(item.details.frequencies[0]), c.line);
}

// A range is shown only when its two ends differ, so 0 and 0 or 90 and 90 leave just the first
// text. A second text takes the place of the range even when the ends differ: 90 and 270 with
// "Ramp" give " - Ramp". 65535 read as a signed 16-bit number is -1, hence "-1-3". Kinds without
// an entry use the language's word for unknown.
INSTANTIATE_TEST_SUITE_P(
    Entries, AirportFrequencyLine,
    ::testing::Values(tFrequencyCase{30, "123.0", 0, 0, "", kEnglish, "TWR: 123.0"},
                      tFrequencyCase{30, "123.0", 90, 90, "", kEnglish, "TWR: 123.0"},
                      tFrequencyCase{30, "123.0", 90, 270, "", kEnglish, "TWR: 123.0 90-270"},
                      tFrequencyCase{30, "123.0", 90, 270, "Ramp", kEnglish, "TWR: 123.0 - Ramp"},
                      tFrequencyCase{30, "123.0", 0, 0, "Ramp", kEnglish, "TWR: 123.0 - Ramp"},
                      // Stored unsigned, shown signed.
                      tFrequencyCase{15, "121.9", 65535, 3, "", kEnglish, "GND: 121.9 -1-3"},
                      tFrequencyCase{34, "122.8", 0, 0, "", kEnglish, "Unknown: 122.8"},
                      tFrequencyCase{200, "122.8", 0, 0, "", kFrench, "Inconnu: 122.8"}));

TEST(AirportDetails, ServicesInBitOrderAndRunwaysWithTheirNames) {
  map::tKy5AirportRecord record;
  // Bits 0, 2 and 5 have texts and 9 and 15 have none, so five set bits must give three
  // facilities.
  record.services = (1u << 0) | (1u << 2) | (1u << 5) | (1u << 9) | (1u << 15);
  record.position = {4400000, -8000000};
  record.elevation = 1333;
  ASSERT_TRUE(record.runways.Allocate(2));
  record.runways[0].end1 = tString::FromText("01L");
  record.runways[0].end2 = tString::FromText("19R");
  record.runways[0].length = 10301;
  // A negative width has to come through with its sign.
  record.runways[0].width = -2;
  // Four different numbers, so that swapped ends or swapped axes would show in the checks below.
  record.runways[0].position1 = {1, 2};
  record.runways[0].position2 = {3, 4};
  // One byte holds the surface in its top three bits and a lighting code in its low bits: 0x21 >>
  // 5 is 1 (hard) with lighting 1 (part), and 0xE3 >> 5 is 7 (sand) with lighting 3 (PCL). The
  // second byte gives the lighting of the other end.
  record.runways[0].code1 = 0x21;  // hard, part
  record.runways[0].code2 = 0x02;  // full
  record.runways[1].code1 = 0xE3;  // sand, PCL
  map::tAirportItem item;
  // Set before the call because the details append the airport's name to this label instead of
  // replacing it.
  item.secondLabel = tString::FromText("KICT");
  tMemoryStream none;
  FillAirportDetails(item, record, -1, none, kEnglish);

  // Bits 9 to 15 have no text and are not counted.
  ASSERT_EQ(item.details.facilities.Count(), 3);
  EXPECT_EQ(Utf8(item.details.facilities[0]), "Beacon light");
  EXPECT_EQ(Utf8(item.details.facilities[1]), "Tower");
  EXPECT_EQ(Utf8(item.details.facilities[2]), "Avgas available");

  ASSERT_EQ(item.details.runways.Count(), 2);
  const map::tRunway& r = item.details.runways[0];
  EXPECT_EQ(r.first, 10301);
  EXPECT_EQ(r.second, -2);
  EXPECT_EQ(r.end1.northing, 1);
  EXPECT_EQ(r.end2.easting, 4);
  EXPECT_EQ(Utf8(r.end1Name), "01L");
  EXPECT_EQ(Utf8(r.end2Name), "19R");
  EXPECT_EQ(Utf8(r.surface), "Hard");
  EXPECT_EQ(Utf8(r.surfaceAgain), "Hard");
  EXPECT_EQ(Utf8(r.lighting1), "Part");
  EXPECT_EQ(Utf8(r.lighting2), "Full");
  // Compared with the map's own name for surface 7, so this check holds whatever wording that
  // table uses.
  EXPECT_EQ(Utf8(item.details.runways[1].surface), Utf8(map::RunwaySurfaceName(7, kEnglish)));
  EXPECT_EQ(Utf8(item.details.runways[1].lighting1), "PCL");
  // code2 of this runway was left unset, which reads as no lighting.
  EXPECT_EQ(Utf8(item.details.runways[1].lighting2), "None");

  EXPECT_EQ(item.north, 4400000);
  EXPECT_EQ(item.east, -8000000);
  EXPECT_EQ(item.unit, 1);
  EXPECT_FLOAT_EQ(item.value, 1333.0f);
  // Without a library the name is empty, and still appended in parentheses.
  EXPECT_EQ(Utf8(item.secondLabel), "KICT\n()");
  EXPECT_EQ(item.details.frequencies.Count(), 0);
}

}  // namespace
}  // namespace aviation_texts_test
}  // namespace search
