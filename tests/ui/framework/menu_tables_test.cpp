/*
 * Checks the static menu item tables by looking records up through FindMenuItem and comparing sets
 * of ids with lists written out here. Ids come in two separate runs, 0 to 23 and 2000 to 2091, and
 * a few records in them are empty placeholders without text. BindMenuItems runs before each test,
 * so the action, childResult, disabled and checked pointers are inspected after binding. An item
 * added, removed or given another kind or routine therefore needs the matching list changed as
 * well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/date_time.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_items.h"

using namespace ui::framework;

namespace {

// The ids come from the table sizes, not from lookups. Being a set, it would shrink if the two
// runs overlapped, which the size check of 116 (24 + 92) would reveal.
std::set<int32_t> AllIds() {
  std::set<int32_t> ids;
  for (int32_t id = 0; id < kFirstMenuItemCount; ++id) ids.insert(id);
  for (int32_t i = 0; i < kSecondMenuItemCount; ++i) ids.insert(kSecondMenuItemFirstId + i);
  return ids;
}

// Dereferences every lookup without a null check, so each id from AllIds() must have a record.
// Returning a set lets a failed comparison print the ids that differ.
template <class tPick>
std::set<int32_t> IdsWhere(tPick pick) {
  std::set<int32_t> out;
  for (int32_t id : AllIds()) {
    if (pick(*FindMenuItem(id))) out.insert(id);
  }
  return out;
}

class MenuTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { BindMenuItems(); }
};

TEST_F(MenuTablesTest, TheTwoTablesHoldEveryItemAndTheEmptyRecordsHaveNothing) {
  EXPECT_EQ(AllIds().size(), 116u);
  // These probes sit just outside the runs: 24 after the first, 1999 before the second, 2092 after
  // it, and -1 below both.
  EXPECT_EQ(FindMenuItem(24), nullptr);
  EXPECT_EQ(FindMenuItem(1999), nullptr);
  EXPECT_EQ(FindMenuItem(2092), nullptr);
  EXPECT_EQ(FindMenuItem(-1), nullptr);
  const std::set<int32_t> empty{13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 2090, 2091};
  EXPECT_EQ(IdsWhere([](const tMenuItem& m) { return m.text == nullptr; }), empty);
  for (int32_t id : empty) {
    const tMenuItem& m = *FindMenuItem(id);
    // Empty records carry the same kind as real dialog items, so kind alone cannot tell them
    // apart; the missing text does.
    EXPECT_EQ(m.kind, kMenuOpensDialog);
    EXPECT_TRUE(!m.action && !m.childResult && !m.disabled && !m.checked) << id;
  }
  // A record's text is its own item's.
  for (int32_t id : AllIds()) {
    if (const tMenuItemText* t = FindMenuItem(id)->text) {
      EXPECT_EQ(t->id, id);
    }
  }
}

TEST_F(MenuTablesTest, KindsAreTheItemsOwn) {
  const std::set<int32_t> subMenus{5, 2000, 2004, 2016, 2054, 2088};
  const std::set<int32_t> checkBoxes{6,    2009, 2010, 2023, 2027, 2028, 2029, 2030,
                                     2034, 2040, 2049, 2058, 2063, 2073, 2087, 2089};
  const std::set<int32_t> actions{4,    2006, 2008, 2021, 2022, 2031, 2032, 2033, 2037,
                                  2046, 2047, 2048, 2050, 2053, 2055, 2060, 2061, 2062,
                                  2064, 2071, 2072, 2074, 2075, 2076, 2077, 2078};
  // The text test keeps the 12 empty records out of the kMenuOpensDialog count.
  auto kind = [](int32_t k) {
    return [k](const tMenuItem& m) { return m.text && m.kind == k; };
  };
  EXPECT_EQ(IdsWhere(kind(kMenuOpensSubMenu)), subMenus);
  EXPECT_EQ(IdsWhere(kind(kMenuCheckBox)), checkBoxes);
  EXPECT_EQ(IdsWhere(kind(kMenuRunsAction)), actions);
  // 116 records less 12 empty ones leave 104 titled items; taking off 6 sub-menus, 16 check boxes
  // and 26 actions leaves 56 that open a dialog.
  EXPECT_EQ(IdsWhere(kind(kMenuOpensDialog)).size(), 104u - 6 - 16 - 26);
}

TEST_F(MenuTablesTest, EveryTitledItemHasTextsInEveryLanguage) {
  for (int32_t id : AllIds()) {
    const tMenuItemText* t = FindMenuItem(id)->text;
    if (!t) continue;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      // The null checks must be fatal and come first, since building a std::string from a null
      // pointer is undefined.
      ASSERT_NE(t->title[lang], nullptr) << id;
      ASSERT_NE(t->help[lang], nullptr) << id;
      EXPECT_NE(std::string(t->title[lang]), "") << id << " " << lang;
      EXPECT_NE(std::string(t->help[lang]), "") << id << " " << lang;
    }
  }
  EXPECT_STREQ(FindMenuItem(2009)->text->title[0], "Use WAAS/EGNOSS");
  EXPECT_STREQ(FindMenuItem(2055)->text->help[0],
               "Sets up navigation back to the start of the current trail.");
}

TEST_F(MenuTablesTest, EveryTitledItemIsBoundAndOnlyTheListedOnesHaveMoreThanACommand) {
  // Comparing with an empty set, not just testing a flag, makes a failure name the unbound items.
  EXPECT_EQ(IdsWhere([](const tMenuItem& m) { return m.text && !m.action; }), std::set<int32_t>{});
  EXPECT_EQ(IdsWhere([](const tMenuItem& m) { return m.childResult != nullptr; }),
            (std::set<int32_t>{4, 2008, 2021, 2037, 2046, 2047, 2053, 2061, 2062, 2085}));
  EXPECT_EQ(IdsWhere([](const tMenuItem& m) { return m.disabled != nullptr; }),
            (std::set<int32_t>{11, 17, 2021, 2022, 2024, 2028, 2031, 2038, 2042, 2045, 2065,
                               2071, 2072, 2081, 2085}));
  // Every check box, and "Use Indoors", which opens no dialog for all its kind.
  EXPECT_EQ(IdsWhere([](const tMenuItem& m) { return m.checked != nullptr; }),
            (std::set<int32_t>{6, 2009, 2010, 2023, 2027, 2028, 2029, 2030, 2034, 2040, 2049,
                               2052, 2058, 2063, 2073, 2087, 2089}));
}

TEST_F(MenuTablesTest, SharedRoutinesServeTheirPairsAndNoOthers) {
  auto item = [](int32_t id) { return *FindMenuItem(id); };
  EXPECT_EQ(item(2024).action, item(2065).action);
  EXPECT_EQ(item(2024).disabled, item(2065).disabled);
  EXPECT_EQ(item(2061).action, item(2062).action);
  EXPECT_EQ(item(2061).childResult, item(2062).childResult);
  // Items 2046 and 2047 run different actions but share one childResult routine, so a change to
  // that routine affects both.
  EXPECT_NE(item(2046).action, item(2047).action);
  EXPECT_EQ(item(2046).childResult, item(2047).childResult);
  EXPECT_EQ(item(2021).disabled, item(2028).disabled);
  EXPECT_EQ(item(2031).disabled, item(2045).disabled);
  // Item 11 counts among those with a disabled routine in the test above because its pointer is
  // set, to NeverDisabled, and not null.
  EXPECT_EQ(item(11).disabled, &NeverDisabled);
  EXPECT_EQ(item(2073).checked, &AlwaysChecked);
  EXPECT_EQ(item(2087).checked, &NeverChecked);
  // Titled items with this action hold a pointer to DoNothing instead of null, which keeps the
  // rule that every titled item is bound.
  EXPECT_EQ(item(0).action, &DoNothing);
  EXPECT_EQ(item(2073).action, &DoNothing);
  EXPECT_EQ(item(2087).action, &DoNothing);
}

}  // namespace
