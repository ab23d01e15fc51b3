/*
 * Checks the map category switches over a real store: the keys made from names, the tree of
 * categories and their items, its marks and budget, and the single record that holds it. Setters
 * change the tree and a later commit writes it, so what a unit answers after Restart has come back
 * from the file. Where the stored bytes matter they are decoded or built by the tests' own code,
 * and keys are compared with CRCs computed by a Python program. A reference obtained from Restart
 * dies with the next Restart, which destroys the old unit first.
 */
#include "userdata/map_categories.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "kinds_fixture.h"
#include "support/geo_oracle.h"

namespace userdata_test {
namespace {

tString Text(const char* text) { return tString::FromText(text); }

// The CRC-16/ARC of each byte string (hex), from the catalogue's own
// implementation of it.
std::vector<uint32_t> ArcCrcs(const std::vector<std::string>& hexLines) {
  // One hex line goes in per name and one decimal CRC comes out, in the same order. An empty name
  // is an empty line, which the script turns into zero bytes and a CRC of 0.
  const std::vector<std::string> lines = geo_oracle::Run(
      "/usr/bin/python3 -c 'import sys, crcmod.predefined as p\n"
      "f = p.mkCrcFun(\"crc-16\")\n"
      "for line in sys.stdin: print(f(bytes.fromhex(line.strip())))'",
      hexLines);
  std::vector<uint32_t> crcs;
  // std::stoul throws on an empty string, so an empty answer line is read as 0.
  for (const std::string& line : lines) crcs.push_back(static_cast<uint32_t>(std::stoul(line.empty() ? "0" : line)));
  return crcs;
}

// The units of a name as bytes in memory order (bank, then character), hex.
std::string UnitHex(const tString& name) {
  std::string hex;
  // Two hex digits and the terminator that snprintf writes.
  char two[3];
  for (int i = 0; i < name.Length(); ++i) {
    // The bank has to come first, because a CRC depends on byte order: an L in bank 1 gives 014c,
    // not 4c01.
    std::snprintf(two, sizeof two, "%02x", UnitBank(name.At(i)));
    hex += two;
    std::snprintf(two, sizeof two, "%02x", UnitChar(name.At(i)));
    hex += two;
  }
  return hex;
}

// The key is the letter code shifted up 16 bits plus the CRC of the name. One word gives its first
// three letters, two words give two letters and one, three words give their initials. For "Big
// Lakes" that is b, i, l, or 1 * 1024 + 8 * 32 + 11 = 1291. Three letters reach at most 25 * 1024
// + 25 * 32 + 25 = 26425, below 32768, so the shifted code stays positive in an int32_t. Names
// without letters have code 0 and are told apart by the CRC alone.
TEST(MapCategoryKey, ThreeInitialLettersAboveTheCrcOfTheName) {
  tString bankOneL = Text("Lakes");
  bankOneL.SetAt(0, MakeUnit(1, 'L'));
  const struct {
    tString name;
    const char* letters;  // what the key's upper half spells
    uint32_t code;        // those letters as a = 0 .. z = 25, five bits each
  } cases[] = {
      {Text("Lakes"), "lak", 11 * 1024 + 0 * 32 + 10},
      {Text("Big Lakes"), "bil", 1 * 1024 + 8 * 32 + 11},
      {Text("Rivers and Lakes"), "ral", 17 * 1024 + 0 * 32 + 11},
      {Text("Points of Interest"), "poi", 15 * 1024 + 14 * 32 + 8},
      {Text("Tourist/Sights"), "tou", 19 * 1024 + 14 * 32 + 20},  // "/" keeps the word together
      {Text("St. John's"), "stj", 18 * 1024 + 19 * 32 + 9},
      {Text("\xC4pfel"), "pfe", 15 * 1024 + 5 * 32 + 4},  // bytes from 0x80 up are not letters
      {Text("Rock / Wreck"), "r/w", static_cast<uint32_t>((17 * 32 + ('/' - 'a')) * 32 + 22)},
      {Text("A"), "a", 0},
      {Text("123"), "", 0},
      {tString::FromUtf8("Озёра"), "", 0},
      {bankOneL, "lak", 11 * 1024 + 0 * 32 + 10},  // letters are judged on the character byte
      {tString(), "", 0},
  };
  std::vector<std::string> hex;
  // Hex strings are collected in table order so that crcs[i] belongs to cases[i], and one run of
  // the program serves the whole table.
  for (const auto& c : cases) hex.push_back(UnitHex(c.name));
  const std::vector<uint32_t> crcs = ArcCrcs(hex);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].letters + std::string(" ") + cases[i].name.ToUtf8());
    EXPECT_EQ(MapCategoryKey(cases[i].name), static_cast<int32_t>((cases[i].code << 16) + crcs[i]));
  }
  // The CRC covers the bank bytes: names that differ in the bank of one unit
  // are different categories.
  EXPECT_NE(MapCategoryKey(Text("Lakes")), MapCategoryKey(bankOneL));
}

using MapCategories = tKindsTest;

// What a lookup hands back. The fields start at 9, a value no test expects, so an output that the
// call leaves unwritten fails the comparison instead of passing as 0.
struct tSwitch {
  uint8_t on = 9;
  uint8_t flagA = 9;
  uint8_t flagB = 9;
  uint8_t missing = 9;
  bool operator==(const tSwitch&) const = default;
};

// Looks a category up by name, checks the status and returns the outputs even when the lookup is
// refused, since tests also compare what a refusal writes. A successful lookup also teaches a
// restarted tree the name, so calling this can change what Listed shows.
tSwitch CategorySwitch(tMapCategorySwitches& categories, const char* name, int32_t expected) {
  tSwitch s;
  EXPECT_EQ(categories.GetMapCategorySwitch(Text(name), s.on, s.flagA, s.flagB, s.missing), expected) << name;
  return s;
}

// The same for an item within a category; the status tells a missing category (kStoreRefused) from
// a missing item (kStoreBadIndex).
tSwitch ItemSwitch(tMapCategorySwitches& categories, const char* category, const char* item, int32_t expected) {
  tSwitch s;
  EXPECT_EQ(categories.GetMapSubcategorySwitch(Text(category), Text(item), s.on, s.flagA, s.flagB, s.missing),
            expected)
      << category << "/" << item;
  return s;
}

// The categories as a walk by position shows them: name and switch.
std::vector<std::string> Listed(tMapCategorySwitches& categories) {
  // The positions run from 0 to count - 1 in key order. Walking them supplies no names to the
  // tree, so entries read from a record stay unnamed here.
  int16_t count = 0;
  categories.GetMapCategoryCount(count);
  std::vector<std::string> out;
  for (int16_t n = 0; n < count; ++n) {
    tString name;
    tSwitch s;
    EXPECT_EQ(categories.GetMapCategoryAt(n, name, s.on, s.flagA, s.flagB), kStoreDone);
    out.push_back(name.ToUtf8() + "=" + std::to_string(s.on));
  }
  return out;
}

TEST_F(MapCategories, AMissingCategoryIsReportedAsSuchUntilItIsSet) {
  tMapCategorySwitches& categories = Restart().categories;
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreRefused), (tSwitch{0, 0, 0, 1}));
  // Setting a missing category adds it, even when the switch is set to 0: off is a stored state,
  // distinct from missing. The new entry starts with mark A set, hence {0, 1, 0, 0} below.
  ASSERT_EQ(categories.SetMapCategorySwitch(Text("Lakes"), 0), kStoreDone);
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreDone), (tSwitch{0, 1, 0, 0}));
  EXPECT_EQ(Unit().store.BytesInUse(), kMapCategoryCost);
}

TEST_F(MapCategories, CategoriesAreKeptInKeyOrderAndAfterARestartShowNoNameUntilAskedFor) {
  const char* names[] = {"Roads", "Lakes", "Big Lakes", "Points of Interest"};
  {
    // The block ends the use of this reference before the second Restart destroys the unit behind
    // it.
    tKindsMemory& unit = Restart();
    for (const char* name : names) ASSERT_EQ(unit.categories.SetMapCategorySwitch(Text(name), 1), kStoreDone);
    ASSERT_EQ(unit.categories.SetMapCategorySwitch(Text("Lakes"), 0), kStoreDone);
    ASSERT_EQ(unit.categories.SetMapSubcategorySwitch(Text("Roads"), Text("Highways"), 0), kStoreDone);
    ASSERT_EQ(unit.categories.SetMapCategoryFlags(Text("Roads"), false, true), kStoreDone);
    // The letter codes sit in the upper half of the keys, so b < l < p < r decides the order,
    // whatever the order of insertion.
    EXPECT_EQ(Listed(unit.categories),
              (std::vector<std::string>{"Big Lakes=1", "Lakes=0", "Points of Interest=1", "Roads=1"}));
    ASSERT_EQ(unit.categories.CommitMapCategories(), kStoreDone);
  }
  tMapCategorySwitches& categories = Restart().categories;
  EXPECT_EQ(Unit().store.BytesInUse(), 4 * kMapCategoryCost + kMapSubcategoryCost);
  // The record holds keys and switches but no names, so a restored category has only a placeholder
  // until a lookup by name matches its key.
  EXPECT_EQ(Listed(categories), (std::vector<std::string>{"<Unknown name>=1", "<Unknown name>=0",
                                                          "<Unknown name>=1", "<Unknown name>=1"}));
  EXPECT_EQ(CategorySwitch(categories, "Roads", kStoreDone), (tSwitch{1, 1, 0, 0}));  // marks are not kept
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreDone), (tSwitch{0, 1, 0, 0}));
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Highways", kStoreDone), (tSwitch{0, 1, 0, 0}));
  // Only the two categories looked up above have regained their names; the positions and switches
  // are unchanged.
  EXPECT_EQ(Listed(categories), (std::vector<std::string>{"<Unknown name>=1", "Lakes=0", "<Unknown name>=1",
                                                          "Roads=1"}));
}

TEST_F(MapCategories, OnlyAChangeIsWrittenAndTheOlderRecordGoes) {
  tKindsMemory& unit = Restart();
  ASSERT_EQ(unit.categories.SetMapCategorySwitch(Text("Lakes"), 1), kStoreDone);
  ASSERT_EQ(unit.categories.CommitMapCategories(), kStoreDone);
  // An unmoved write offset is the proof that the second commit wrote nothing.
  const int32_t writeOffset = unit.records.WriteOffset();
  ASSERT_EQ(unit.categories.CommitMapCategories(), kStoreDone);
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
  // Marks are not stored: setting them writes nothing.
  ASSERT_EQ(unit.categories.SetMapCategoryFlags(Text("Lakes"), true, true), kStoreDone);
  // Ponds does not exist yet, so setting its marks also adds it, with its switch at 1. That
  // addition, not the marks, is what makes the tree differ from its record.
  ASSERT_EQ(unit.categories.SetMapSubcategoryFlags(Text("Lakes"), Text("Ponds"), true, true), kStoreDone);
  EXPECT_FALSE(unit.categories.IsStored());  // the new subcategory is
  ASSERT_EQ(unit.categories.CommitMapCategories(), kStoreDone);
  ASSERT_EQ(unit.categories.SetMapSubcategoryFlags(Text("Lakes"), Text("Ponds"), false, false), kStoreDone);
  EXPECT_TRUE(unit.categories.IsStored());

  ASSERT_EQ(unit.categories.SetMapCategorySwitch(Text("Lakes"), 0), kStoreDone);
  ASSERT_EQ(unit.categories.CommitMapCategories(), kStoreDone);
  // The file is scanned for valid records, so a count of one means the superseded record no longer
  // decodes, not merely that the keeper stopped using it.
  const std::vector<tFileRecord> records = RecordsOfType(kRecordMapCategories);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].offset, unit.categories.RecordOffset());
  // Layout: a 16-bit category count, then for each category a 32-bit key, a switch byte and a
  // 16-bit item count, followed by a 32-bit key and a switch byte per item. Here that makes 2 + 7
  // + 5 = 14 bytes.
  EXPECT_EQ(records[0].data, tBytes(tByteBuilder()
                                        .I16(1)
                                        .I32(MapCategoryKey(Text("Lakes")))
                                        .U8(0)
                                        .I16(1)
                                        .I32(MapCategoryKey(Text("Ponds")))
                                        .U8(1)));
}

TEST_F(MapCategories, SubcategoriesAnswerForTheirCategoryAndTheirItem) {
  tMapCategorySwitches& categories = Restart().categories;
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Highways", kStoreRefused), (tSwitch{0, 0, 0, 1}));
  ASSERT_EQ(categories.SetMapCategorySwitch(Text("Roads"), 1), kStoreDone);
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Highways", kStoreBadIndex), (tSwitch{0, 0, 0, 1}));
  for (const char* item : {"Tracks", "Highways", "Streets"}) {
    ASSERT_EQ(categories.SetMapSubcategorySwitch(Text("Roads"), Text(item), 1), kStoreDone);
  }
  ASSERT_EQ(categories.SetMapSubcategorySwitch(Text("Rail"), Text("Stations"), 0), kStoreDone);  // adds both
  int16_t count = 0;
  EXPECT_EQ(categories.GetMapSubcategoryCount(Text("Roads"), count), kStoreDone);
  EXPECT_EQ(count, 3);
  // Counting the items of an unknown category succeeds with 0, whereas asking for one of them by
  // position is refused.
  EXPECT_EQ(categories.GetMapSubcategoryCount(Text("Water"), count), kStoreDone);
  EXPECT_EQ(count, 0);
  std::vector<std::string> items;
  for (int16_t n = 0; n < 3; ++n) {
    tString name;
    tSwitch s;
    ASSERT_EQ(categories.GetMapSubcategoryAt(Text("Roads"), n, name, s.on, s.flagA, s.flagB), kStoreDone);
    items.push_back(name.ToUtf8());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Highways", "Streets", "Tracks"}));  // h < s < t
  // Given a value beforehand so that the failed call is seen to clear it.
  tString name = Text("x");
  tSwitch s;
  EXPECT_EQ(categories.GetMapSubcategoryAt(Text("Roads"), 3, name, s.on, s.flagA, s.flagB), kStoreBadIndex);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(categories.GetMapSubcategoryAt(Text("Water"), 0, name, s.on, s.flagA, s.flagB), kStoreRefused);
  // Roads and Rail are the only categories, so 2 is the first position past the end. The questions
  // about Water have not added it.
  EXPECT_EQ(categories.GetMapCategoryAt(2, name, s.on, s.flagA, s.flagB), kStoreRefused);
  EXPECT_EQ(categories.GetMapCategoryAt(-1, name, s.on, s.flagA, s.flagB), kStoreRefused);
  EXPECT_EQ(ItemSwitch(categories, "Rail", "Stations", kStoreDone), (tSwitch{0, 1, 0, 0}));

  tDataStorage& store = Unit().store;
  EXPECT_EQ(store.BytesInUse(), 2 * kMapCategoryCost + 4 * kMapSubcategoryCost);
  categories.DeleteMapSubcategory(Text("Roads"), Text("Streets"));
  categories.DeleteMapSubcategory(Text("Roads"), Text("Streets"));  // gone already
  EXPECT_EQ(store.BytesInUse(), 2 * kMapCategoryCost + 3 * kMapSubcategoryCost);
  // Deleting a category releases its remaining items too: Tracks and Highways go with Roads,
  // leaving Rail and Stations on the budget.
  categories.DeleteMapCategory(Text("Roads"));
  EXPECT_EQ(store.BytesInUse(), kMapCategoryCost + kMapSubcategoryCost);
  categories.DeleteAllMapCategories();
  EXPECT_EQ(store.BytesInUse(), 0);
  EXPECT_FALSE(categories.IsStored());  // the empty tree waits for its commit
}

TEST_F(MapCategories, TheMarksOfTheMapCode) {
  // From cleared marks, an item's marks become what is given and its
  // category takes each mark that is set.
  for (bool a : {false, true}) {
    for (bool b : {false, true}) {
      SCOPED_TRACE(std::to_string(a) + std::to_string(b));
      tMapCategorySwitches& categories = Restart().categories;
      ASSERT_EQ(categories.SetMapSubcategorySwitch(Text("Roads"), Text("Tracks"), 1), kStoreDone);
      // A new entry starts with mark A set, and a false mark does not clear the category's.
      // Without this step the category would still show A in the rounds where a is false.
      categories.ClearMapCategoryFlags();
      ASSERT_EQ(categories.SetMapSubcategoryFlags(Text("Roads"), Text("Tracks"), a, b), kStoreDone);
      const tSwitch expected{1, static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0};
      EXPECT_EQ(ItemSwitch(categories, "Roads", "Tracks", kStoreDone), expected);
      EXPECT_EQ(CategorySwitch(categories, "Roads", kStoreDone), expected);
    }
  }
  // An item that had both marks keeps B; one that had A alone does not.
  tMapCategorySwitches& categories = Restart().categories;
  ASSERT_EQ(categories.SetMapSubcategoryFlags(Text("Roads"), Text("Tracks"), true, true), kStoreDone);
  ASSERT_EQ(categories.SetMapSubcategoryFlags(Text("Roads"), Text("Tracks"), false, false), kStoreDone);
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Tracks", kStoreDone), (tSwitch{1, 0, 1, 0}));
  ASSERT_EQ(categories.SetMapSubcategoryFlags(Text("Roads"), Text("Streets"), true, false), kStoreDone);
  // Streets had A alone, so clearing leaves it with neither mark, unlike Tracks above.
  ASSERT_EQ(categories.SetMapSubcategoryFlags(Text("Roads"), Text("Streets"), false, false), kStoreDone);
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Streets", kStoreDone), (tSwitch{1, 0, 0, 0}));

  // A category's own marks: true sets, false leaves as it is.
  ASSERT_EQ(categories.SetMapCategoryFlags(Text("Lakes"), false, true), kStoreDone);
  // A is set because Lakes was just added; the false passed for it did not take it away.
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreDone), (tSwitch{1, 1, 1, 0}));
  ASSERT_EQ(categories.SetMapCategoryFlags(Text("Lakes"), false, false), kStoreDone);
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreDone), (tSwitch{1, 1, 1, 0}));
  categories.ClearMapCategoryFlags();
  EXPECT_EQ(CategorySwitch(categories, "Lakes", kStoreDone), (tSwitch{1, 0, 0, 0}));
  EXPECT_EQ(ItemSwitch(categories, "Roads", "Tracks", kStoreDone), (tSwitch{1, 0, 0, 0}));
}

TEST_F(MapCategories, SwitchesTooManyForOneRecordStayChangedUntilTheyFit) {
  // 7 bytes a category: 584 fit in the 4090 bytes of a record, 585 do not.
  // Three words whose initials spell i in base 26: every key distinct.
  const auto name = [](int32_t i) {
    // For i = 27 the text is "ax bx bx", whose initials a, b, b spell 0 * 676 + 1 * 26 + 1.
    const char text[] = {static_cast<char>('a' + i / 676), 'x', ' ', static_cast<char>('a' + i / 26 % 26), 'x', ' ',
                         static_cast<char>('a' + i % 26), 'x', 0};
    return Text(text);
  };
  tKindsMemory& unit = Restart();
  for (int32_t i = 0; i < 585; ++i) ASSERT_EQ(unit.categories.SetMapCategorySwitch(name(i), i % 2), kStoreDone);
  int16_t count = 0;
  unit.categories.GetMapCategoryCount(count);
  ASSERT_EQ(count, 585);  // every key distinct
  // The count takes 2 bytes as well: 2 + 584 * 7 = 4090 fills a record exactly, while 585
  // categories need 4097.
  EXPECT_EQ(unit.categories.CommitMapCategories(), kStoreRefused);
  EXPECT_FALSE(unit.categories.IsStored());
  unit.categories.DeleteMapCategory(name(0));
  ASSERT_EQ(unit.store.CommitAll(), kStoreDone);
  EXPECT_TRUE(unit.categories.IsStored());
  tMapCategorySwitches& categories = Restart().categories;
  categories.GetMapCategoryCount(count);
  EXPECT_EQ(count, 584);
  // These are i = 1 and i = 2, stored with i % 2; "ax ax ax" is i = 0, deleted to make room.
  EXPECT_EQ(CategorySwitch(categories, "ax ax bx", kStoreDone).on, 1);
  EXPECT_EQ(CategorySwitch(categories, "ax ax cx", kStoreDone).on, 0);
  EXPECT_EQ(CategorySwitch(categories, "ax ax ax", kStoreRefused).missing, 1);
}

TEST_F(MapCategories, ARecordTheStoreRefusedIsWrittenByTheNextCommit) {
  tKindsMemory& unit = StartOver(CrowdedImage(kSector));
  ASSERT_EQ(unit.categories.SetMapCategorySwitch(Text("Lakes"), 0), kStoreDone);
  EXPECT_EQ(unit.categories.CommitMapCategories(), kStoreRefused);
  EXPECT_FALSE(unit.categories.IsStored());
  // The refused tree still counts as changed, so once compaction has made room CommitAll writes it
  // without another set. The restart below shows that it reached the file.
  unit.store.CompactAll();
  ASSERT_EQ(unit.store.CommitAll(), kStoreDone);
  EXPECT_EQ(CategorySwitch(Restart().categories, "Lakes", kStoreDone), (tSwitch{0, 1, 0, 0}));
}

TEST_F(MapCategories, TheLaterRecordReplacesTheTreeAndItsReadingStopsWhereTheRecordEnds) {
  const int32_t lakes = MapCategoryKey(Text("Lakes"));
  const int32_t roads = MapCategoryKey(Text("Roads"));
  tLogImage image;
  int32_t at = image.Put(0, kRecordMapCategories, tByteBuilder().I16(1).I32(lakes).U8(0).I16(0));
  // The first record has 9 data bytes and 6 of framing, so the later one starts at 15.
  const int32_t later = at;
  // Roads twice (the second switch wins), then a category cut short.
  at = image.Put(at, kRecordMapCategories,
                 tByteBuilder().I16(3).I32(roads).U8(3).I16(1).I32(7).U8(0).I32(roads).U8(0).I16(0).I32(1));
  tKindsMemory& unit = StartOver(image);
  EXPECT_EQ(unit.categories.RecordOffset(), later);
  EXPECT_TRUE(unit.categories.IsStored());
  EXPECT_EQ(CategorySwitch(unit.categories, "Lakes", kStoreRefused).missing, 1);
  EXPECT_EQ(CategorySwitch(unit.categories, "Roads", kStoreDone), (tSwitch{0, 1, 0, 0}));
  // The second Roads entry lists no items, yet item 7 from the first one stays: a repeated key
  // updates the switch and keeps the items. The cut-off third category adds nothing.
  EXPECT_EQ(unit.store.BytesInUse(), kMapCategoryCost + kMapSubcategoryCost);
  // Ends the unit, after which unit must not be used; the file is then judged alone, and the older
  // record must be gone from it.
  unit_.reset();
  EXPECT_EQ(RecordsOfType(kRecordMapCategories).size(), 1u);
}

}  // namespace
}  // namespace userdata_test
