/*
 * Checks the table of character sets that an entry field steps through, looked up by language and
 * kind. Expected texts are written as UTF-8, turned into units and compared as vectors, so the
 * order and the bank of the letters count as well as the letters themselves. Kinds shared by the
 * languages are compared with row 0, while letter pairs and text sets have expected rows of their
 * own. The fixture makes no build call, so the tests rely on a default-constructed table being
 * ready to read.
 */
#include "ui/controls/entry_charsets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kernel/char_bank.h"
#include "kernel/text_helpers.h"

using namespace ui::controls;

namespace {

// Gives the expected text as a vector of units, so a failed comparison covers length, order and
// bank at once.
std::vector<tUnit> Utf8Units(const char* utf8) {
  return UnitsOf(tString::FromUtf8(utf8));
}

class EntryCharSetsTest : public ::testing::Test {
 protected:
  tEntryCharSets sets_;
  // Passes on the reference from Get without a copy. Several tests keep it through a loop, so it
  // has to stay valid as long as sets_ lives.
  const tString& Set(int language, int kind) const { return sets_.Get(language, kind); }
};

// The text set and the four letter pairs are left out, because their contents change with the
// language.
constexpr int kCommonKinds[] = {kEntryDigits,      kEntryBlankOrDigit, kEntryAmPm,
                                kEntryCF,          kEntryGridSquare,   kEntryGridFirst,
                                kEntryGridSecond,  kEntryGridThird,    kEntrySign,
                                kEntryDigitsSpare, kEntryPattern};

TEST_F(EntryCharSetsTest, EveryLanguageHasEveryKind) {
  // Two units is the least that gives the up and down keys something to change to.
  for (int language = 0; language < kEntryLanguageCount; ++language)
    for (int kind = 0; kind < kEntryCharSetKindCount; ++kind)
      EXPECT_GE(Set(language, kind).Length(), 2) << "language " << language << " kind " << kind;
}

TEST_F(EntryCharSetsTest, CommonKindsAreTheSameInEveryLanguage) {
  const struct {
    int kind;
    const char* text;
  } expected[] = {
      {kEntryDigits, "0123456789"}, {kEntryBlankOrDigit, " 0123456789"},
      {kEntryAmPm, "AP"},           {kEntryCF, "CF"},
      {kEntrySign, "+-"},           {kEntryDigitsSpare, "0123456789"},
      {kEntryPattern, " *"},
  };
  // Row 0 is held against literal text first, then the other languages against row 0. The grid
  // kinds appear only in the second loop, as their letters are worked out in the next test.
  for (const auto& e : expected) EXPECT_EQ(UnitsOf(Set(0, e.kind)), Utf8Units(e.text)) << e.kind;
  for (int kind : kCommonKinds)
    for (int language = 1; language < kEntryLanguageCount; ++language)
      EXPECT_EQ(UnitsOf(Set(language, kind)), UnitsOf(Set(0, kind)))
          << "language " << language << " kind " << kind;
}

// The grid-square sets are the alphabet in order less a few letters.
TEST_F(EntryCharSetsTest, GridLettersAreTheAlphabetWithoutTheirExcludedLetters) {
  const struct {
    int kind;
    std::string excluded;
    char last;
    int length;
  } cases[] = {
      {kEntryGridSquare, "I", 'Z', 25},
      {kEntryGridFirst, "IO", 'X', 20},
      {kEntryGridSecond, "IOW", 'Z', 23},
      {kEntryGridThird, "IO", 'V', 20},
  };
  for (const auto& c : cases) {
    std::vector<tUnit> want;
    char first = c.kind == kEntryGridFirst ? 'C' : 'A';
    for (char letter = first; letter <= c.last; ++letter)
      if (c.excluded.find(letter) == std::string::npos) want.push_back(CharUnit(letter));
    // Tests the generated expectation itself, so a slip in the excluded letters or the last letter
    // is told apart from a wrong set.
    EXPECT_EQ(static_cast<int>(want.size()), c.length);
    EXPECT_EQ(UnitsOf(Set(0, c.kind)), want) << c.kind;
  }
}

TEST_F(EntryCharSetsTest, LetterPairsFollowTheLanguage) {
  // The order inside a pair matters, since its first letter is the one a field starts from.
  // Language 7 is the Russian row, whose letters lie in bank 1.
  const struct {
    int language;
    const char* latitude;
    const char* longitude;
    const char* upDown;
    const char* rightLeft;
  } rows[] = {
      {0, "NS", "WE", "UD", "RL"}, {1, "NS", "OE", "UD", "DG"},  {2, "NS", "WE", "UD", "RL"},
      {3, "NS", "WE", "UD", "DI"}, {4, "NS", "WE", "UD", "RL"},  {5, "NS", "VØ", "UD", "HV"},
      {6, "NS", "VO", "UN", "HV"}, {7, "СЮ", "ЗВ", "ВН", "ПЛ"},  {8, "SJ", "ZV", "UD", "PL"},
      {9, "NZ", "WO", "VN", "RL"}, {10, "PE", "LI", "UD", "OV"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(UnitsOf(Set(r.language, kEntryLatitude)), Utf8Units(r.latitude)) << r.language;
    EXPECT_EQ(UnitsOf(Set(r.language, kEntryLongitude)), Utf8Units(r.longitude)) << r.language;
    EXPECT_EQ(UnitsOf(Set(r.language, kEntryUpDown)), Utf8Units(r.upDown)) << r.language;
    EXPECT_EQ(UnitsOf(Set(r.language, kEntryRightLeft)), Utf8Units(r.rightLeft)) << r.language;
  }
}

TEST_F(EntryCharSetsTest, PairsAreCheckedUnitByUnit) {
  // Czech hemisphere letters in bank 0.
  const tString& czech = Set(8, kEntryLatitude);
  ASSERT_EQ(czech.Length(), 2);
  // Bank and code are spelled out here, so these checks do not lean on the UTF-8 conversion behind
  // the other expectations.
  EXPECT_EQ(czech.At(0), MakeUnit(0, 'S'));
  EXPECT_EQ(czech.At(1), MakeUnit(0, 'J'));
  // Danish east is O with stroke, Latin-1 0xD8.
  EXPECT_EQ(Set(5, kEntryLongitude).At(1), MakeUnit(0, 0xD8));
  // Russian: upper-case letters of bank 1 (Es/Yu, Ze/Ve, Ve/En, Pe/El).
  const struct {
    // Upper-case Russian letters count up from 0xC0 for А with Ё left out: С is 17 places on,
    // which gives 0xD1.
    int kind;
    uint8_t first, second;
  } russian[] = {{kEntryLatitude, 0xD1, 0xDE},
                 {kEntryLongitude, 0xC7, 0xC2},
                 {kEntryUpDown, 0xC2, 0xCD},
                 {kEntryRightLeft, 0xCF, 0xCB}};
  for (const auto& r : russian) {
    const tString& s = Set(kEntryRussianLanguage, r.kind);
    // Stops the test here if the set is short, because At(1) below needs a second unit.
    ASSERT_EQ(s.Length(), 2);
    EXPECT_EQ(s.At(0), MakeUnit(1, r.first)) << r.kind;
    EXPECT_EQ(s.At(1), MakeUnit(1, r.second)) << r.kind;
  }
}

TEST_F(EntryCharSetsTest, LongitudeLettersAreFoundInTheirLanguage) {
  // Swedish steps between V and O, English between W and E.
  EXPECT_EQ(Set(6, kEntryLongitude).Find(CharUnit('V')), 0);
  EXPECT_EQ(Set(6, kEntryLongitude).Find(CharUnit('O')), 1);
  // A letter of another language is reported as -1, not as some nearby place.
  EXPECT_EQ(Set(6, kEntryLongitude).Find(CharUnit('W')), -1);
  EXPECT_EQ(Set(0, kEntryLongitude).Find(CharUnit('W')), 0);
  EXPECT_EQ(Set(0, kEntryLongitude).Find(CharUnit('E')), 1);
}

TEST_F(EntryCharSetsTest, TextSetsOfTheLatinLanguages) {
  // Accented letters follow their plain letter in rows 1, 3, 4 and 9, but stand after z in rows 2,
  // 5, 6 and 10. A unit's index is also the number of Up presses from the blank, so p in row 0
  // takes 16. Languages 7 and 8 have tests of their own.
  const struct {
    int language;
    const char* text;
  } rows[] = {
      {0, " abcdefghijklmnopqrstuvwxyz!#&*()-/'.,0123456789"},
      {1, " aàâbcçdeéêëèfghïiîjklmnoôpqrstuùûvwxyz!#&*()-/'.,0123456789"},
      {2, " abcdefghijklmnopqrstuvwxyzßäöü!#&*()-/'.,0123456789"},
      {3, " aábcdeéfghiíjklmnñoópqrstuúüvwxyz!¡#&*()-/'.,0123456789"},
      {4, " aàbcdeèéfghiìîíjklmnoòópqrstuùúvwxyz!#&*()-/'.,0123456789"},
      {5, " abcdefghijklmnopqrstuvwxyzæøå!#&*()-/'.,0123456789"},
      {6, " abcdefghijklmnopqrstuvwxyzåäö!#&*()-/'.,0123456789"},
      {9, " aàáâäbcdeèéêëfghiìíîïjklmnoòóôöpqrstuùúûüvwxyz!#&*()-/'.,0123456789"},
      {10, " abcdefghijklmnopqrstuvwxyzåäö!#&*()-/'.,0123456789"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(UnitsOf(Set(r.language, kEntryText)), Utf8Units(r.text)) << r.language;
    std::vector<tUnit> units = UnitsOf(Set(r.language, kEntryText));
    // A std::set drops repeats, so the sizes agree only when no unit occurs twice. Find gives one
    // index per unit, and a second copy could not be told from the first.
    EXPECT_EQ(std::set<tUnit>(units.begin(), units.end()).size(), units.size())
        << "a unit appears twice in language " << r.language;
  }
}

TEST_F(EntryCharSetsTest, RussianTextSetHasTheAlphabetInBankOne) {
  const tString& s = Set(kEntryRussianLanguage, kEntryText);
  const std::vector<tUnit> tail = Utf8Units("!#&*()-/'.,0123456789");
  // One blank, 33 letters and a tail of 21 units make 55. The fixed indexes below depend on this
  // length.
  ASSERT_EQ(s.Length(), 1 + 33 + static_cast<int>(tail.size()));
  EXPECT_EQ(s.At(0), kBlankUnit);

  // а..е, ё, ж..я: the usual Russian alphabet order.
  std::vector<char32_t> alphabet;
  // Ё lies outside the run of code points from а to я, so it is put in by hand between 6 letters
  // before it and 26 after it.
  for (char32_t c = U'а'; c <= U'е'; ++c) alphabet.push_back(c);
  alphabet.push_back(U'ё');
  for (char32_t c = U'ж'; c <= U'я'; ++c) alphabet.push_back(c);
  ASSERT_EQ(alphabet.size(), 33u);
  for (int i = 0; i < 33; ++i) {
    // Index 0 holds the blank, so letter i stands at 1 + i.
    tUnit u = s.At(1 + i);
    EXPECT_EQ(UnitBank(u), 1) << i;
    EXPECT_EQ(UnitToCodePoint(u), alphabet[i]) << i;
  }
  EXPECT_EQ(s.At(1 + 6), MakeUnit(1, 0x31));  // Yo after Ye
  // Without Ё the lower-case letters fill 0xE0 to 0xFF, 32 codes; this line and the next check
  // both ends of that run.
  EXPECT_EQ(s.At(1), MakeUnit(1, 0xE0));
  EXPECT_EQ(s.At(33), MakeUnit(1, 0xFF));

  // Punctuation and digits are back in bank 0 (bank 1 "!" would be Yo).
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(s.At(34 + static_cast<int>(i)), tail[i]) << i;
}

// The Czech text escapes its hooked letters with "|2|", which reads as bank 0:
// each such letter stands as its plain letter right after the plain one.
TEST_F(EntryCharSetsTest, CzechTextSetDecodesItsBankEscapes) {
  const tString& s = Set(8, kEntryText);
  EXPECT_EQ(UnitsOf(s),
            Utf8Units(" aábccddeéefghiíjklmnnoópqrrssttuúuvwxyýzz!#&*()-/'.,0123456789"));
  for (int i = 0; i < s.Length(); ++i) EXPECT_EQ(UnitBank(s.At(i)), 0) << i;
  // A plain letter is found at its first place.
  EXPECT_EQ(s.Find(CharUnit('c')), 4);
}

TEST_F(EntryCharSetsTest, TextSetsHoldLowerCaseOnly) {
  // Lowering a unit must leave it as it is, which also holds for digits and punctuation. Capitals
  // seen in a text field therefore come from the field, not from its set.
  for (int language = 0; language < kEntryLanguageCount; ++language) {
    const tString& s = Set(language, kEntryText);
    for (int i = 0; i < s.Length(); ++i)
      EXPECT_EQ(UnitToLower(s.At(i)), s.At(i)) << "language " << language << " unit " << i;
  }
}

TEST_F(EntryCharSetsTest, FirstUnitIsTheDefault) {
  // The first unit is what a cleared position falls back to, so moving it would change what
  // clearing a field leaves behind.
  const struct {
    int kind;
    tUnit first;
  } defaults[] = {
      {kEntryDigits, CharUnit('0')},      {kEntryBlankOrDigit, kBlankUnit},
      {kEntryText, kBlankUnit},           {kEntryAmPm, CharUnit('A')},
      {kEntryCF, CharUnit('C')},          {kEntryGridSquare, CharUnit('A')},
      {kEntryGridFirst, CharUnit('C')},   {kEntryGridSecond, CharUnit('A')},
      {kEntryGridThird, CharUnit('A')},   {kEntrySign, CharUnit('+')},
      {kEntryDigitsSpare, CharUnit('0')}, {kEntryPattern, kBlankUnit},
  };
  for (int language = 0; language < kEntryLanguageCount; ++language)
    for (const auto& d : defaults)
      EXPECT_EQ(Set(language, d.kind).At(0), d.first)
          << "language " << language << " kind " << d.kind;
  // The letter pairs start with north, west, up and right.
  EXPECT_EQ(Set(0, kEntryLatitude).At(0), CharUnit('N'));
  EXPECT_EQ(Set(10, kEntryLatitude).At(0), CharUnit('P'));
  EXPECT_EQ(Set(kEntryRussianLanguage, kEntryLatitude).At(0), MakeUnit(1, 0xD1));
}

TEST_F(EntryCharSetsTest, LanguageOutsideTheTableReadsTheFirstRowAndKindOutsideNothing) {
  // One below and one past the table both fall back to language 0, whereas a bad kind has no
  // fallback and gives an empty string.
  EXPECT_EQ(UnitsOf(Set(-1, kEntryLongitude)), Utf8Units("WE"));
  EXPECT_EQ(UnitsOf(Set(kEntryLanguageCount, kEntryText)), UnitsOf(Set(0, kEntryText)));
  EXPECT_TRUE(Set(0, 17).IsEmpty());
  EXPECT_TRUE(Set(3, -1).IsEmpty());
  EXPECT_TRUE(Set(3, kEntryCharSetKindCount).IsEmpty());
}

}  // namespace
