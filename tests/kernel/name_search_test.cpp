#include "kernel/name_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/text_helpers.h"

using namespace kernel;

namespace {

// A sorted list in memory, counting how often names are fetched.
struct tNameList {
  std::vector<std::string> names;
  mutable int fetches = 0;
  int32_t Count() const { return static_cast<int32_t>(names.size()); }
};

void FetchName(const void* list, int32_t index, tString& name) {
  const auto* l = static_cast<const tNameList*>(list);
  ++l->fetches;
  name = T(l->names.at(static_cast<size_t>(index)).c_str());
}

TEST(CollatedUnits, NextAndPrevious) {
  struct {
    tUnit unit;
    bool next;
    tUnit result;
  } rows[] = {
      {CharUnit('Z'), true, MakeUnit(0, 0xC6)},
      {CharUnit('z'), true, MakeUnit(0, 0xC6)},
      {CharUnit('A'), false, CharUnit('9')},
      {CharUnit('0'), false, MakeUnit(0, 0xBF)},
      {CharUnit('B'), true, CharUnit('C')},
      {CharUnit('b'), true, CharUnit('C')},      // the upper-case letter first
      {CharUnit('A'), true, MakeUnit(0, 0xC0)},  // accented A follows A
      {CharUnit('B'), false, MakeUnit(0, 0xC4)},
      {CharUnit('N'), true, MakeUnit(0, 0xD1)},
      {MakeUnit(0, 0x02), false, MakeUnit(0, 0x00)},
      {MakeUnit(0, 0x00), true, MakeUnit(0, 0x02)},
      {MakeUnit(0, 0xD0), true, MakeUnit(1, 'A')},  // from bank 0 into bank 1
      {MakeUnit(1, 'A'), false, MakeUnit(0, 0xD0)},
      {MakeUnit(1, 0x26), true, MakeUnit(1, 0xC0)},   // the Russian alphabet follows
      {MakeUnit(1, 0xC5), true, MakeUnit(1, 0x21)},   // Yo between Ye and Zhe
      {MakeUnit(1, 0x31), true, MakeUnit(1, 0xC6)},
      {MakeUnit(1, 0xDF), true, MakeUnit(0, 0x01)},   // after the last bank-1 letter
      {MakeUnit(0, 0x00), false, MakeUnit(1, 0xDF)},  // weight 0 wraps to the top
      {MakeUnit(0, 0x07), true, MakeUnit(0, 0x03)},   // an unordered unit counts as weight 1
  };
  for (const auto& r : rows) {
    tUnit got = r.next ? NextCollatedUnit(r.unit) : PreviousCollatedUnit(r.unit);
    EXPECT_EQ(got, r.result) << std::hex << r.unit << (r.next ? " next" : " previous");
  }
}

struct tSearchResult {
  int32_t low, high;
  std::string lowName, highName;
  bool operator==(const tSearchResult&) const = default;
};

std::ostream& operator<<(std::ostream& os, const tSearchResult& r) {
  return os << r.low << " " << r.lowName << " / " << r.high << " " << r.highName;
}

tSearchResult Search(const tNameList& list, const char* text, bool wrap) {
  tSearchResult r;
  tString low, high;
  SearchSortedNames(T(text), list.Count(), wrap, &list, &FetchName, r.low, low, r.high, high);
  r.lowName = Text(low);
  r.highName = Text(high);
  return r;
}

TEST(SearchSortedNames, FindsNeighboursAndMatches) {
  tNameList list{{"ALPHA", "BRAVO", "CHARLIE"}};
  struct {
    const char* text;
    bool wrap;
    tSearchResult result;
  } rows[] = {
      {"B", false, {0, 1, "ALPHA", "BRAVO"}},
      {"bravo", false, {1, 1, "BRAVO", "BRAVO"}},  // equal by collation: both are the match
      {"Z", true, {2, 0, "CHARLIE", "ALPHA"}},
      {"Z", false, {2, 3, "CHARLIE", ""}},
      {"A", false, {-1, 0, "", "ALPHA"}},
      {"A", true, {2, 0, "CHARLIE", "ALPHA"}},
      {"CHARLIE", false, {2, 2, "CHARLIE", "CHARLIE"}},
      {"BRAVOS", false, {1, 2, "BRAVO", "CHARLIE"}},  // a proper prefix sorts first
      {"", false, {-1, 0, "", "ALPHA"}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Search(list, r.text, r.wrap), r.result) << r.text << (r.wrap ? " wrap" : "");
  }
  tNameList none;
  EXPECT_EQ(Search(none, "A", true), (tSearchResult{-1, 0, "", ""}));
  EXPECT_EQ(none.fetches, 0);
}

TEST(SearchSortedNames, IsABinarySearch) {
  tNameList list;
  for (int i = 0; i < 1000; ++i) {
    std::string digits = std::to_string(i);
    list.names.push_back("N" + std::string(4 - digits.size(), '0') + digits);
  }
  EXPECT_EQ(Search(list, "N0500", false), (tSearchResult{500, 500, "N0500", "N0500"}));
  EXPECT_LE(list.fetches, 14);
}

int32_t Advance(const tNameList& list, const char* entered, int cursor, bool up, int32_t current) {
  return AdvanceNameLetter(up, list.Count(), current, T(entered), cursor, &list, &FetchName);
}

TEST(AdvanceNameLetter, StepsThroughLettersThatBeginNames) {
  tNameList list{{"ALPHA", "BRAVO", "BRICK", "DELTA", "ECHO"}};
  EXPECT_EQ(Advance(list, "B", 0, true, 1), 3);   // no name begins with C
  EXPECT_EQ(Advance(list, "B", 0, false, 1), 0);  // past the accented As to A
  EXPECT_EQ(Advance(list, "E", 0, true, 4), 0);   // wraps round to the top
  EXPECT_EQ(Advance(list, "A", 0, false, 0), 4);  // and round to the bottom
  EXPECT_EQ(Advance(list, "D", 0, false, 3), 1);  // the first name with B
  EXPECT_EQ(Advance(list, "", 0, true, 2), 0);    // nothing entered: unit 0 steps up to A
}

TEST(AdvanceNameLetter, StaysWithinTheGroupOfTheEnteredUnits) {
  tNameList list{{"BRAVO", "BRICK", "BROWN", "CHARLIE"}};
  EXPECT_EQ(Advance(list, "BR", 1, true, 2), 0);  // R is the only letter after B
  EXPECT_EQ(Advance(list, "BR", 1, false, 2), 0);

  tNameList group{{"BAKER", "BRAVO", "BRICK", "BROWN", "CHARLIE"}};
  EXPECT_EQ(Advance(group, "BRA", 2, true, 1), 2);   // A -> I
  EXPECT_EQ(Advance(group, "BRI", 2, true, 2), 3);   // I -> O
  EXPECT_EQ(Advance(group, "BRO", 2, true, 3), 1);   // O wraps to A within BR
  EXPECT_EQ(Advance(group, "BRA", 2, false, 1), 3);  // A wraps to O within BR
  EXPECT_EQ(Advance(group, "BRO", 2, false, 3), 2);
  EXPECT_EQ(Advance(group, "BA", 1, true, 0), 1);  // A -> R within B
  // No name continues the entered units: the current index stays.
  EXPECT_EQ(Advance(group, "XY", 1, true, 4), 4);
  EXPECT_EQ(Advance(group, "XY", 1, false, 4), 4);
}

}  // namespace
