/*
 * Checks the case mapping, sort weights and Unicode conversion of character units, each made of a
 * bank number and an 8-bit code. The tests share no state and can run in any order; expected
 * values come from literal tables, from the C library or from strings given as UTF-8. Case and
 * collation are tied together here: two units may share a sort weight only if they lower-case to
 * the same unit, apart from the blank group. The later tests carry whole strings through UTF-8, so
 * they depend on the code point mapping as well as on the tables.
 */
#include "kernel/char_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/string.h"

using namespace kernel;

namespace {

// A letter is its own answer in one direction: 0xC4 lower-cases to 0xE4 and upper-cases to itself,
// while 0xE4 does the reverse. Each row therefore also checks that mapping a letter to the case it
// already has changes nothing.
struct tCaseRow {
  uint8_t code, lower, upper;
};

// Latin-1 case mapping over 0xC0-0xFE as Python's str.lower/str.upper give
// it, without 0xD7, 0xF7 (not letters), 0xDE, 0xFE (thorn) and 0xDF (sharp
// s), which the unit's tables treat differently.
constexpr tCaseRow kLatin1Oracle[] = {
    {0xC0, 0xE0, 0xC0}, {0xC1, 0xE1, 0xC1}, {0xC2, 0xE2, 0xC2}, {0xC3, 0xE3, 0xC3},
    {0xC4, 0xE4, 0xC4}, {0xC5, 0xE5, 0xC5}, {0xC6, 0xE6, 0xC6}, {0xC7, 0xE7, 0xC7},
    {0xC8, 0xE8, 0xC8}, {0xC9, 0xE9, 0xC9}, {0xCA, 0xEA, 0xCA}, {0xCB, 0xEB, 0xCB},
    {0xCC, 0xEC, 0xCC}, {0xCD, 0xED, 0xCD}, {0xCE, 0xEE, 0xCE}, {0xCF, 0xEF, 0xCF},
    {0xD0, 0xF0, 0xD0}, {0xD1, 0xF1, 0xD1}, {0xD2, 0xF2, 0xD2}, {0xD3, 0xF3, 0xD3},
    {0xD4, 0xF4, 0xD4}, {0xD5, 0xF5, 0xD5}, {0xD6, 0xF6, 0xD6}, {0xD8, 0xF8, 0xD8},
    {0xD9, 0xF9, 0xD9}, {0xDA, 0xFA, 0xDA}, {0xDB, 0xFB, 0xDB}, {0xDC, 0xFC, 0xDC},
    {0xDD, 0xFD, 0xDD}, {0xE0, 0xE0, 0xC0}, {0xE1, 0xE1, 0xC1}, {0xE2, 0xE2, 0xC2},
    {0xE3, 0xE3, 0xC3}, {0xE4, 0xE4, 0xC4}, {0xE5, 0xE5, 0xC5}, {0xE6, 0xE6, 0xC6},
    {0xE7, 0xE7, 0xC7}, {0xE8, 0xE8, 0xC8}, {0xE9, 0xE9, 0xC9}, {0xEA, 0xEA, 0xCA},
    {0xEB, 0xEB, 0xCB}, {0xEC, 0xEC, 0xCC}, {0xED, 0xED, 0xCD}, {0xEE, 0xEE, 0xCE},
    {0xEF, 0xEF, 0xCF}, {0xF0, 0xF0, 0xD0}, {0xF1, 0xF1, 0xD1}, {0xF2, 0xF2, 0xD2},
    {0xF3, 0xF3, 0xD3}, {0xF4, 0xF4, 0xD4}, {0xF5, 0xF5, 0xD5}, {0xF6, 0xF6, 0xD6},
    {0xF8, 0xF8, 0xD8}, {0xF9, 0xF9, 0xD9}, {0xFA, 0xFA, 0xDA}, {0xFB, 0xFB, 0xDB},
    {0xFC, 0xFC, 0xDC}, {0xFD, 0xFD, 0xDD},
};

TEST(CaseTables, Bank0FollowsLatin1AboveAscii) {
  for (const tCaseRow& r : kLatin1Oracle) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(UnitToLower(MakeUnit(0, r.code)), MakeUnit(0, r.lower));
    EXPECT_EQ(UnitToUpper(MakeUnit(0, r.code)), MakeUnit(0, r.upper));
  }
}

// Stops at 0x7F because the C locale defines letters only in ASCII; codes above that are covered
// by the literal tables.
TEST(CaseTables, Bank0AsciiMatchesCLocale) {
  for (int c = 0; c < 0x80; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(UnitChar(UnitToLower(MakeUnit(0, static_cast<uint8_t>(c)))), std::tolower(c));
    EXPECT_EQ(UnitChar(UnitToUpper(MakeUnit(0, static_cast<uint8_t>(c)))), std::toupper(c));
  }
}

// The mapping of 0xFF runs one way: it upper-cases to 'Y', but 'Y' lower-cases to 'y', so a round
// trip does not bring 0xFF back.
TEST(CaseTables, Bank0Exceptions) {
  struct {
    uint8_t code, lower, upper;
  } rows[] = {
      {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7},  // multiplication and division signs
      {0xDE, 0xDE, 0xDE}, {0xFE, 0xFE, 0xFE},  // thorn is no letter here
      {0xDF, 0xDF, 0xDF},                      // sharp s stays itself
      {0xFF, 0xFF, 'Y'},                       // y with diaeresis upper-cases to Y
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(UnitToLower(MakeUnit(0, r.code)), MakeUnit(0, r.lower));
    EXPECT_EQ(UnitToUpper(MakeUnit(0, r.code)), MakeUnit(0, r.upper));
  }
  // This range includes 0xAA, 0xB5 and 0xBA, which Unicode counts as letters; the unit's tables do
  // not.
  for (int c = 0x80; c < 0xC0; ++c) {
    EXPECT_FALSE(UnitIsLetter(MakeUnit(0, static_cast<uint8_t>(c)))) << c;
  }
}

TEST(CaseTables, Bank1PairsKeepTheBank) {
  // Bank 1 has no single distance between the cases: 'A' to 'a' is 0x20, 0x21 to 0x31 is 0x10, and
  // 0x40 goes down to 0x32. Codes that are digits or signs in ASCII are letters here, so ASCII
  // rules cannot be applied to this bank.
  struct {
    uint8_t upper, lower;
  } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xDF, 0xFF}, {0x21, 0x31}, {0x40, 0x32},
               {0x23, 0x33}, {0x24, 0x34}, {0x25, 0x35}, {0x5E, 0x36}, {0x26, 0x37}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.upper);
    EXPECT_EQ(UnitToLower(MakeUnit(1, p.upper)), MakeUnit(1, p.lower));
    EXPECT_EQ(UnitToUpper(MakeUnit(1, p.lower)), MakeUnit(1, p.upper));
    EXPECT_EQ(UnitToUpper(MakeUnit(1, p.upper)), MakeUnit(1, p.upper));
  }
  // 0x22, 0x30 and 0x38 lie right beside letter codes. 0xA8 and 0xB8 are where Windows-1251 keeps
  // Ё and ё, but this bank has them at 0x21 and 0x31, so the Windows positions must stay
  // non-letters.
  for (uint8_t c : {0x22, 0x30, 0x38, 0x80, 0xA8, 0xB8}) {
    EXPECT_FALSE(UnitIsLetter(MakeUnit(1, c))) << int{c};
  }
  // Units of banks that do not exist pass unchanged.
  EXPECT_EQ(UnitToLower(MakeUnit(2, 'A')), MakeUnit(2, 'A'));
}

TEST(Collation, WeightsOfTheTable) {
  // Base letters stand 10 apart, which leaves room for accented forms: 'A' is 470, 0xC0 is 472 and
  // 0xE4 is 476, all before 'B'. 0xD1 has a full place of its own at 610, between 'N' and 'O'.
  // Latin letters in bank 1 weigh 1000 more than in bank 0, and 0xC0 to 0xDF climb from 1810 in
  // tens, with 0x21 squeezed in at 1865. 32767 marks a unit without a place.
  struct {
    tUnit unit;
    uint16_t weight;
  } rows[] = {
      {MakeUnit(0, 0x00), 0},     {MakeUnit(0, 0x01), 32766}, {MakeUnit(0, 0x02), 1},
      {MakeUnit(0, 0x06), 5},     {MakeUnit(0, 0x0A), 10},    {MakeUnit(0, 0x0D), 10},
      {MakeUnit(0, 0x09), 32767}, {MakeUnit(0, 0x1F), 32767}, {MakeUnit(0, ' '), 10},
      {MakeUnit(0, '/'), 160},    {MakeUnit(0, ':'), 170},    {MakeUnit(0, '@'), 230},
      {MakeUnit(0, '['), 240},    {MakeUnit(0, '`'), 290},    {MakeUnit(0, '{'), 300},
      {MakeUnit(0, '~'), 330},    {MakeUnit(0, 0x7F), 32767}, {MakeUnit(0, 0xA0), 32767},
      {MakeUnit(0, 0xA1), 340},   {MakeUnit(0, 0xA2), 32767}, {MakeUnit(0, 0xB0), 350},
      {MakeUnit(0, 0xBE), 32767}, {MakeUnit(0, 0xBF), 360},   {MakeUnit(0, '0'), 370},
      {MakeUnit(0, '9'), 460},    {MakeUnit(0, 'A'), 470},    {MakeUnit(0, 'a'), 470},
      {MakeUnit(0, 'N'), 600},    {MakeUnit(0, 0xD1), 610},   {MakeUnit(0, 0xF1), 610},
      {MakeUnit(0, 'O'), 620},    {MakeUnit(0, 'z'), 730},    {MakeUnit(0, 0xC0), 472},
      {MakeUnit(0, 0xE4), 476},   {MakeUnit(0, 0xC7), 492},   {MakeUnit(0, 0xEB), 515},
      {MakeUnit(0, 0xCC), 552},   {MakeUnit(0, 0xEF), 555},   {MakeUnit(0, 0xD2), 622},
      {MakeUnit(0, 0xF6), 626},   {MakeUnit(0, 0xD9), 682},   {MakeUnit(0, 0xFC), 685},
      {MakeUnit(0, 0xDD), 722},   {MakeUnit(0, 0xFD), 722},   {MakeUnit(0, 0xFF), 723},
      {MakeUnit(0, 0xDF), 662},   {MakeUnit(0, 0xC6), 740},   {MakeUnit(0, 0xF8), 750},
      {MakeUnit(0, 0xE5), 760},   {MakeUnit(0, 0xD0), 770},   {MakeUnit(0, 0xF0), 770},
      {MakeUnit(0, 0xD7), 32767}, {MakeUnit(0, 0xDE), 32767}, {MakeUnit(0, 0xF7), 32767},
      {MakeUnit(0, 0xFE), 32767}, {MakeUnit(1, 'A'), 1470},   {MakeUnit(1, 'o'), 1620},
      {MakeUnit(1, 'Z'), 1730},   {MakeUnit(1, 0x21), 1865},  {MakeUnit(1, 0x31), 1865},
      {MakeUnit(1, 0x40), 1750},  {MakeUnit(1, 0x32), 1750},  {MakeUnit(1, 0x23), 1760},
      {MakeUnit(1, 0x24), 1770},  {MakeUnit(1, 0x35), 1780},  {MakeUnit(1, 0x5E), 1790},
      {MakeUnit(1, 0x26), 1800},  {MakeUnit(1, 0x37), 1800},  {MakeUnit(1, 0x22), 32767},
      {MakeUnit(1, 0x00), 32767}, {MakeUnit(1, ' '), 32767},  {MakeUnit(1, 0xC0), 1810},
      {MakeUnit(1, 0xE0), 1810},  {MakeUnit(1, 0xC5), 1860},  {MakeUnit(1, 0xC6), 1870},
      {MakeUnit(1, 0xFF), 2120},  {MakeUnit(1, 0x80), 32767}, {MakeUnit(2, 'A'), 32767},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(CollationWeight(r.unit), r.weight) << std::hex << r.unit;
  }
}

// Only case pairs, and blank with line feed and carriage return, may share a
// weight: anything else means two characters were given the same place.
TEST(Collation, OnlyCasePairsShareAWeight) {
  std::map<uint16_t, std::set<tUnit>> byWeight;
  for (int bank = 0; bank < kBankCount; ++bank) {
    for (int c = 0; c < 256; ++c) {
      tUnit u = MakeUnit(static_cast<uint8_t>(bank), static_cast<uint8_t>(c));
      // Units without a place all carry the same weight, so they are left out; otherwise they
      // would look like one large clash.
      if (CollationWeight(u) != kUnorderedWeight) byWeight[CollationWeight(u)].insert(u);
    }
  }
  for (const auto& [weight, units] : byWeight) {
    if (weight == 10) {
      EXPECT_EQ(units, (std::set<tUnit>{MakeUnit(0, 0x0A), MakeUnit(0, 0x0D), kBlankUnit}));
      continue;
    }
    ASSERT_LE(units.size(), 2u) << weight;
    // A unit alone on its weight is fine, as with digits. For two, the set is sorted, so its first
    // and last elements are the whole pair.
    if (units.size() == 2) {
      tUnit a = *units.begin(), b = *units.rbegin();
      EXPECT_EQ(UnitToLower(a), UnitToLower(b)) << weight;
    }
  }
}

TEST(Collation, Bank1LettersSortAfterBank0) {
  uint16_t highestBank0 = 0, lowestBank1 = kUnorderedWeight;
  for (int c = 0; c < 256; ++c) {
    uint16_t w0 = CollationWeight(MakeUnit(0, static_cast<uint8_t>(c)));
    // Code 0x01 weighs 32766, just under the unordered weight, and would hide the real top of bank
    // 0, which is 770.
    if (c != 0x01 && w0 != kUnorderedWeight) highestBank0 = std::max(highestBank0, w0);
    uint16_t w1 = CollationWeight(MakeUnit(1, static_cast<uint8_t>(c)));
    // No filter is needed for the minimum: the unordered weight is the starting value, so such
    // units cannot lower it.
    lowestBank1 = std::min(lowestBank1, w1);
  }
  EXPECT_EQ(highestBank0, 770);
  EXPECT_EQ(lowestBank1, 1470);
  EXPECT_GT(CollationWeight(MakeUnit(0, 0x01)), CollationWeight(MakeUnit(1, 0x26)));
}

// Russian words in dictionary order (as a Russian reader sorts them) must come
// out of the collation in the same order.
TEST(Collation, RussianWordsSortInAlphabetOrder) {
  const char* words[] = {"абажур", "Баня", "ёж", "Ель", "Ёлка", "жук", "Зима",
                         "йод", "Мир", "Эхо", "юг", "Яблоко"};
  std::vector<tString> sorted;
  for (const char* w : words) sorted.push_back(tString::FromUtf8(w));
  // The comparison must be strictly less than zero, since std::stable_sort requires that equal
  // strings compare false both ways.
  std::stable_sort(sorted.begin(), sorted.end(), [](const tString& a, const tString& b) {
    return a.CompareCollated(b) < 0;
  });
  std::vector<std::string> got;
  for (const tString& t : sorted) got.push_back(t.ToUtf8());
  // Ель comes before ёж here, unlike in the input, because е weighs 1860 and ё 1865, so they are
  // separate letters. Ёлка still follows ёж, since ж at 1870 comes before л. Upper and lower case
  // share weights and do not affect the order.
  EXPECT_EQ(got, (std::vector<std::string>{"абажур", "Баня", "Ель", "ёж", "Ёлка", "жук", "Зима",
                                           "йод", "Мир", "Эхо", "юг", "Яблоко"}));
}

// Bank-1 codes 0xC0-0xFF as Python decodes them from Windows-1251.
TEST(Bank1Unicode, RussianAlphabetFollowsWindows1251) {
  tString s = tString::FromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
  // Length counts units, not UTF-8 bytes: these 64 letters take 128 bytes. Ё and ё are absent
  // because their codes lie outside 0xC0-0xFF.
  ASSERT_EQ(s.Length(), 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(s.At(i), MakeUnit(1, static_cast<uint8_t>(0xC0 + i)));
}

TEST(Bank1Unicode, CaseOfTheWholeAlphabet) {
  // 33 letters of Russian plus the six other letters of the extra pairs,
  // lower-cased by Python.
  tString s = tString::FromUtf8("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЄІЇЎҐЈ");
  ASSERT_EQ(s.Length(), 39);
  // Letters that look Latin, such as І and Ј, must also land in bank 1, or their case pairs would
  // not be found there.
  for (int i = 0; i < s.Length(); ++i) EXPECT_EQ(UnitBank(s.At(i)), 1) << i;
  tString lower = s;
  lower.ToLower();
  EXPECT_EQ(lower.ToUtf8(), "абвгдеёжзийклмнопрстуфхцчшщъыьэюяєіїўґј");
  // Upper-casing the lowered copy must restore every unit of the untouched original, so no two of
  // these letters may share a lower-case form.
  lower.ToUpper();
  EXPECT_EQ(lower, s);
}

TEST(Bank1Unicode, MappingBothWays) {
  for (int c = 0; c < 256; ++c) {
    tUnit u = MakeUnit(0, static_cast<uint8_t>(c));
    tUnit back = 0;
    ASSERT_TRUE(CodePointToUnit(UnitToCodePoint(u), &back));
    EXPECT_EQ(back, u);
  }
  for (int c = 0; c < 256; ++c) {
    tUnit u = MakeUnit(1, static_cast<uint8_t>(c));
    // Latin letters in bank 1 are skipped because they share code points with bank 0, and the way
    // back can give only one unit. The test for c < 0x80 keeps std::isalpha within ASCII, so the
    // Cyrillic codes from 0xC0 up are still checked.
    if (!UnitIsLetter(u) || (c < 0x80 && std::isalpha(c))) continue;
    tUnit back = 0;
    ASSERT_TRUE(CodePointToUnit(UnitToCodePoint(u), &back)) << c;
    EXPECT_EQ(back, u) << c;
  }
  EXPECT_EQ(UnitToCodePoint(MakeUnit(1, 0x21)), U'\u0401');
  EXPECT_EQ(UnitToCodePoint(MakeUnit(1, 0x31)), U'\u0451');
  EXPECT_EQ(UnitToCodePoint(MakeUnit(1, 'Q')), U'Q');  // outside the letter slots: Latin-1
  EXPECT_EQ(UnitToCodePoint(MakeUnit(1, 0xB0)), U'\u00B0');
  // A bank that does not exist gives code point 0, whereas a code point with no unit, such as the
  // euro sign below, is reported by a false return.
  EXPECT_EQ(UnitToCodePoint(MakeUnit(2, 'A')), 0u);
  tUnit unit = 0;
  EXPECT_FALSE(CodePointToUnit(U'\u20AC', &unit));
}

}  // namespace
