// The street and city texts the street screens share: the street display
// text with its prefix and suffix tables, the city display text, and the
// aviation category as the openers name it.

#include <gtest/gtest.h>

#include <string>

#include "kernel/char_bank.h"
#include "kernel/date_time.h"
#include "ui/screens/find/find_request.h"

namespace ui::screens::find {
namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kRussian = 7;

tString U(const char* utf8) {
  return tString::FromUtf8(utf8);
}

search::tFindEntry Street(const char* name, const char* type, int32_t prefix, int32_t suffix) {
  search::tFindEntry e;
  e.name = U(name);
  e.second = U(type);
  e.a = prefix;
  e.b = suffix;
  return e;
}

search::tNameQuad City(const char* name, const char* state) {
  search::tNameQuad q;
  q.text1 = U(name);
  q.text2 = U("COUNTY");
  q.text3 = U(state);
  q.text4 = U("USA");
  return q;
}

TEST(StreetTexts, StreetDisplayTextJoinsPrefixNameTypeAndSuffix) {
  struct tCase {
    search::tFindEntry street;
    const char* shown;
  } const cases[] = {
      {Street("MAIN", "ST", 1, 0), "N MAIN ST"},
      {Street("MAIN", "", 1, 2), "N MAIN NE"},
      {Street("ELM", "AVE", 0, 8), "ELM AVE NW"},
      {Street("95", "", 9, 0), "I-95"},
      {Street("1", "", 12, 0), "Hwy 1"},
      {Street("OAK", "", 0, 0), "OAK"},
      // Indexes outside the tables (a damaged stored choice) add nothing.
      {Street("OAK", "", 13, 9), "OAK"},
      {Street("OAK", "", -1, -1), "OAK"},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(StreetDisplayText(true, c.street, kEnglish).ToUtf8(), c.shown) << c.shown;
  }
  EXPECT_EQ(StreetDisplayText(false, Street("MAIN", "ST", 1, 0), kEnglish).ToUtf8(), "None");
}

TEST(StreetTexts, CityShowsTheStateOnlyAsATwoLetterCode) {
  EXPECT_EQ(CityDisplayText(false, City("TULSA", "OK"), kEnglish).ToUtf8(), "TULSA, OK");
  EXPECT_EQ(CityDisplayText(false, City("TORONTO", "Ontario"), kEnglish).ToUtf8(), "TORONTO");
  EXPECT_EQ(CityDisplayText(false, City("NOWHERE", ""), kEnglish).ToUtf8(), "NOWHERE");
  EXPECT_EQ(CityDisplayText(false, City("X", "O"), kEnglish).ToUtf8(), "X");
  // Any city keeps the stored one out of sight.
  EXPECT_EQ(CityDisplayText(true, City("TULSA", "OK"), kEnglish).ToUtf8(), "Any");
}

// Every language has a text for each entry; the Russian directions are in
// character bank 1, the road designators the same in every language.
TEST(StreetTexts, PrefixAndSuffixTablesInEveryLanguage) {
  for (int32_t language = 0; language < kLanguageCount; ++language) {
    EXPECT_TRUE(StreetPrefixText(0, language).IsEmpty());
    EXPECT_TRUE(StreetSuffixText(0, language).IsEmpty());
    for (int32_t i = 1; i < kStreetPrefixCount; ++i) {
      EXPECT_FALSE(StreetPrefixText(i, language).IsEmpty()) << language << " " << i;
    }
    for (int32_t i = 1; i < kStreetSuffixCount; ++i) {
      EXPECT_FALSE(StreetSuffixText(i, language).IsEmpty()) << language << " " << i;
    }
    EXPECT_EQ(StreetPrefixText(9, language).ToUtf8(), "I-");
    EXPECT_EQ(StreetPrefixText(10, language).ToUtf8(), "US ");
  }
  const tString north = StreetPrefixText(1, kRussian);
  EXPECT_EQ(north.ToUtf8(), "С ");
  EXPECT_EQ(UnitBank(north.At(0)), 1);
  EXPECT_EQ(StreetSuffixText(7, kRussian).ToUtf8(), " З");
  EXPECT_EQ(StreetDisplayText(false, Street("A", "", 0, 0), kRussian).ToUtf8(), "Нет");
}

TEST(StreetTexts, AviationIsTheEnglishWordUnitByUnit) {
  EXPECT_TRUE(IsAviationCategory(U("Aviation")));
  EXPECT_FALSE(IsAviationCategory(U("aviation")));
  EXPECT_FALSE(IsAviationCategory(U("Aviation ")));
  EXPECT_FALSE(IsAviationCategory(U("Авиация")));
  EXPECT_FALSE(IsAviationCategory(tString()));
}

}  // namespace
}  // namespace ui::screens::find
