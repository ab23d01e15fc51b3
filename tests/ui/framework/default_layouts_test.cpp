// The default menus and pages the page manager writes into the layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_manager_fixture.h"
#include "ui/framework/group_manager_client.h"

using namespace ui::framework;

namespace {

// The tests run BuildDefaultLayouts on the fixture's manager_ and then read what it left in the
// fake store layouts_. A true argument asks for a reset, and false for filling in only what is
// needed. Group 0 holds the menus.
class DefaultLayoutsTest : public PageManagerTest {
 protected:
  // Item ids of a menu, in order.
  std::vector<int32_t> Entries(int32_t layout) {
    // The checks inside the loop are EXPECT, so an entry of the wrong kind is reported and the id
    // list still comes back whole for the comparison.
    std::vector<int32_t> ids;
    for (const tLayoutWindowEntry& w : layouts_.groups[0].layouts[layout].windows) {
      EXPECT_EQ(w.window.kind, kMenuEntryWindowKind);
      EXPECT_EQ(w.params.contentKind, 35);
      ids.push_back(w.window.id);
    }
    return ids;
  }
  // The pages of group 1 by value: "name@value".
  std::vector<std::string> Ring() {
    // The value serves only to sort and is then dropped; the number after the @ is the layout's
    // id. "Status@3" is therefore layout 3, and its place in the list tells that its value is the
    // lowest.
    std::vector<std::pair<int16_t, std::string>> pages;
    for (auto& [layout, l] : layouts_.groups[kMainLayoutGroup].layouts) {
      pages.push_back({l.value, l.name.ToUtf8() + "@" + std::to_string(layout)});
    }
    std::sort(pages.begin(), pages.end());
    std::vector<std::string> out;
    for (auto& p : pages) out.push_back(p.second);
    return out;
  }
  // Must run before BuildDefaultLayouts, which goes by the saved settings when it chooses between
  // the two easy menus and the full seven. Without saved settings the build ends in easy mode.
  void EasyModeOff() {
    manager_->SaveSettings(tPageSettings{0, 0, 0, 0, kLandMode});
  }
};

TEST_F(DefaultLayoutsTest, AFreshStoreGetsTheEasyMenusAndTheThreePageRing) {
  EXPECT_EQ(manager_->BuildDefaultLayouts(false), 0);
  EXPECT_EQ(layouts_.LayoutCount(kMenuLayoutGroup), 2);
  // The easy Main Menu has no title.
  EXPECT_EQ(layouts_.LayoutName(0, 1), "");
  // The value is the menu's place and not its id: layout 1 has place 0 and layout 7, the second
  // menu, place 1.
  EXPECT_EQ(layouts_.groups[0].layouts[1].value, 0);
  EXPECT_EQ(Entries(1), (std::vector<int32_t>{2022, 2021, 2, 3, 2051, 2055, 2053, 2005, 2036,
                                              2012, 2047, 2061, 2062, 2041, 1}));
  EXPECT_EQ(layouts_.LayoutName(0, 7), "Find Menu");
  EXPECT_EQ(layouts_.groups[0].layouts[7].value, 1);
  EXPECT_EQ(Entries(7), (std::vector<int32_t>{2050, 2048, 2044, 2045, 2038, 2042}));

  EXPECT_EQ(layouts_.groups[1].name.ToUtf8(), "Main");
  EXPECT_EQ(layouts_.groups[1].value, 10);
  EXPECT_EQ(Ring(), (std::vector<std::string>{"Status@3", "Navigation@2", "Map@0"}));
  const auto& status = layouts_.groups[1].layouts[3].windows;
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(WindowText(status[1].window), "0,3006");
  // The strip ends at the bottom of the screen: 195 + 45 = 240.
  EXPECT_EQ(status[1].y, 195);
  EXPECT_EQ(status[1].height, 45);

  // The full-screen test and update screens.
  for (int32_t group : {4, 5}) {
    const auto& w = layouts_.groups[group].layouts[0].windows;
    ASSERT_EQ(w.size(), 1u);
    // Window ids follow from the group: group 4 shows window 1, and group 5 window 2.
    EXPECT_EQ(WindowText(w[0].window), "0," + std::to_string(group - 3));
    EXPECT_EQ(w[0].width, 180);
    EXPECT_EQ(w[0].height, 240);
  }
  EXPECT_EQ(layouts_.active, kMainLayoutGroup);
  // Every layout written reached the store.
  EXPECT_EQ(layouts_.commits,
            (std::vector<std::string>{"0/1", "0/7", "1/3", "1/2", "1/0", "4/0", "5/0"}));
  // No settings were saved before the build, so easy mode is what a fresh unit starts with.
  EXPECT_EQ(manager_->Settings().easyMode, 1);
}

TEST_F(DefaultLayoutsTest, WithoutEasyModeTheSevenMenusAndTheFivePageRing) {
  EasyModeOff();
  manager_->BuildDefaultLayouts(false);
  EXPECT_EQ(layouts_.LayoutCount(kMenuLayoutGroup), 7);
  const char* titles[][2] = {{"1", "Main Menu"},   {"2", "System Setup Menu"},
                             {"3", "GPS Setup Menu"}, {"5", "Timers Menu"},
                             {"7", "Find Menu"},   {"10", "Aviation Calculators"},
                             {"9", "Utilities Menu"}};
  // The rows stand in menu order, and the row number is the expected value. The ids are out of
  // step with it: layout 5 has value 3, layout 10 has 5 and layout 9 has 6.
  for (int16_t j = 0; j < 7; ++j) {
    const int32_t layout = std::stoi(titles[j][0]);
    EXPECT_EQ(layouts_.LayoutName(0, layout), titles[j][1]);
    EXPECT_EQ(layouts_.groups[0].layouts[layout].value, j);
  }
  EXPECT_EQ(Entries(5), (std::vector<int32_t>{2017, 2018, 2020}));
  EXPECT_EQ(Ring(), (std::vector<std::string>{"Status@3", "Map@0", "Two Maps@4", "Navigation@2",
                                              "Position@1"}));
  const auto& position = layouts_.groups[1].layouts[1].windows;
  // ASSERT, because the lines below index up to position[8].
  ASSERT_EQ(position.size(), 9u);
  EXPECT_EQ(WindowText(position[0].window), "0,3000");
  EXPECT_EQ(position[0].params.contentKind, 2);
  std::vector<int32_t> kinds;
  // Starts at 1 since window 0 is the page's 3000 window, checked above; the eight others share
  // the id 2000 and differ by content kind.
  for (size_t i = 1; i < position.size(); ++i) {
    EXPECT_EQ(WindowText(position[i].window), "0,2000");
    EXPECT_EQ(position[i].width, 90);
    kinds.push_back(position[i].params.contentKind);
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 13, 7, 6, 11, 9, 0, 16}));
  // The last field is in the right half: x 90 plus width 90 reaches the screen's edge at 180.
  EXPECT_EQ(position[8].x, 90);
  EXPECT_EQ(position[8].y, 196);
}

TEST_F(DefaultLayoutsTest, AviationAndMainGroupModelsNeverKeepEasyMode) {
  struct {
    const char* model;
    int32_t activeGroup;
    bool hasStatus;
  } cases[] = {{"Aero600", 1, true}, {"Trail270", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    host::SetProgramFileName(c.model);
    // Each model starts from no settings and an empty store, so nothing from the previous case can
    // decide the result. The program file name has to be set before the build, as the model is
    // taken from it.
    settings_.records.clear();
    layouts_ = tFakeLayoutStore();
    SetLayoutStore(&layouts_);
    manager_->BuildDefaultLayouts(true);
    EXPECT_EQ(manager_->Settings().easyMode, 0);
    // The stored record is checked as well as the manager's answer, so easy mode must be off in
    // what was saved too.
    EXPECT_EQ((settings_.records[{kPageSettingsRecord, 0}][0]), 0);
    EXPECT_EQ(layouts_.LayoutCount(kMenuLayoutGroup), 7);
    // The pages go to the group the model shows: left empty, the unit
    // would show nothing and refuse every key.
    EXPECT_EQ(layouts_.groups[c.activeGroup].layouts.count(3) == 1, c.hasStatus);
    // A model without the Status page has one page fewer: four in group 2 instead of five in group
    // 1.
    EXPECT_EQ(layouts_.LayoutCount(c.activeGroup), c.hasStatus ? 5 : 4);
    EXPECT_EQ(layouts_.groups[c.activeGroup].name.ToUtf8(), "Main");
    EXPECT_EQ(layouts_.active, c.activeGroup);
  }
}

TEST_F(DefaultLayoutsTest, ALanguageChangeRewritesThePagesButNotTheMenus) {
  manager_->BuildDefaultLayouts(false);
  // A marker: if the build rewrote the menus, "Find Menu" would replace it.
  layouts_.groups[0].layouts[7].name = tString::FromText("Mine");
  // Group 3 is neither the main group nor the update screen's group 5, so a build that switched
  // groups would show.
  layouts_.active = 3;
  tGroupManagerClient().SaveLanguageSetting(2);  // German
  Requests();
  manager_->BuildDefaultLayouts(false);
  EXPECT_EQ(layouts_.LayoutName(0, 7), "Mine");
  EXPECT_EQ(layouts_.groups[1].name.ToUtf8(), "Hauptsaechlich");
  // Only the map page's name differs here; the other two read the same in both languages, and the
  // order is unchanged.
  EXPECT_EQ(Ring(), (std::vector<std::string>{"Status@3", "Navigation@2", "Karte@0"}));
  // An active group that is not the update screen stays active.
  EXPECT_EQ(layouts_.active, 3);

  // Same language again: the pages are left as they are.
  layouts_.groups[1].layouts[0].name = tString::FromText("Meine Karte");
  // The pages are already in German, so this build has no language change to act on and must keep
  // the edited name.
  manager_->BuildDefaultLayouts(false);
  EXPECT_EQ(layouts_.LayoutName(1, 0), "Meine Karte");
}

TEST_F(DefaultLayoutsTest, AResetWritesEverythingAgainAndLeavesTheUpdateScreen) {
  manager_->BuildDefaultLayouts(false);
  layouts_.groups[0].layouts[7].name = tString::FromText("Mine");
  // A group that is not among the defaults, put there to show that a reset empties the store and
  // does not merely overwrite the groups it knows.
  layouts_.groups[9].value = 3;
  layouts_.active = 5;
  manager_->BuildDefaultLayouts(true);
  EXPECT_EQ(layouts_.LayoutName(0, 7), "Find Menu");
  EXPECT_EQ(layouts_.groups.count(9), 0u);
  EXPECT_EQ(layouts_.active, kMainLayoutGroup);
}

TEST_F(DefaultLayoutsTest, MissingMenusAreWrittenWhenTheGroupHoldsTooFew) {
  EasyModeOff();
  // One menu is fewer than the seven needed with easy mode off, so the whole set is written.
  // Layout 1 is replaced and not added to, which is why the count below is 7 and not 8.
  layouts_.SetLayoutName(0, 1, tString::FromText("Old"), 0);
  manager_->BuildDefaultLayouts(false);
  EXPECT_EQ(layouts_.LayoutName(0, 1), "Main Menu");
  EXPECT_EQ(layouts_.LayoutCount(kMenuLayoutGroup), 7);
}

}  // namespace
