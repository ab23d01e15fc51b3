#include "ui/framework/menu_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/emulator_window.h"
#include "host/headless_backend.h"
#include "host/key_tables.h"
#include "page_manager_fixture.h"
#include "ui/framework/key_server.h"

using namespace ui::framework;

namespace {

class MenuWindowTest : public PageManagerTest {
 protected:
  void SetUp() override {
    PageManagerTest::SetUp();
    // The full menus, the five-page ring; the "Map" page on screen.
    manager_->SaveSettings(tPageSettings{0, 0, 0, 0, kLandMode});
    manager_->BuildDefaultLayouts(false);
    layouts_.SetCurrentLayout(kMainLayoutGroup, 0);
    Requests();
  }

  // MENU, a sub-menu row or a command pushes the menu; the compositor then
  // makes the menu window and opens it.
  tWindowRef OpenMenu(int32_t menu) {
    gMenuServer->PushMenu(menu);
    EXPECT_EQ(Requests(), tLog{"open 1,0"});
    tWindowRef ref = Open(kMenuWindowId);
    Requests();
    TakeRows();
    return ref;
  }
  static tMenuDialog& Menu(const tWindowRef& ref) { return As<tMenuDialog>(ref); }
  // The rows' item ids, top to bottom.
  static std::vector<int32_t> RowIds(const tMenuDialog& menu) {
    std::vector<int32_t> ids;
    for (int16_t i = 0; i < menu.RowCount(); ++i) ids.push_back(As<tDialog>(menu.RowAt(i)).Id().id);
    return ids;
  }
};

TEST_F(MenuWindowTest, TheMainMenuStacksItsRowsUnderTheTitleAndIsCutToTheScreen) {
  gMenuServer->PushMenu(kMainMenu);
  Requests();
  tWindowRef ref = Open(kMenuWindowId);
  tMenuDialog& menu = Menu(ref);
  EXPECT_EQ(menu.Title().ToUtf8(), "Main Menu");
  EXPECT_EQ(menu.TitleHeight(), 16);
  EXPECT_EQ(RowIds(menu), (std::vector<int32_t>{2, 3, 2001, 2086, 2002, 2026, 2021, 2061, 2062,
                                                2004, 5, 2054, 2046, 9}));
  // 17 x 14 + 16 + 4 = 258, cut to the screen.
  EXPECT_EQ(menu.X(), 0);
  EXPECT_EQ(menu.Y(), 0);
  EXPECT_EQ(menu.Width(), 180);
  EXPECT_EQ(menu.Height(), 240);
  for (int16_t i = 0; i < menu.RowCount(); ++i) {
    const tDialog& row = As<tDialog>(menu.RowAt(i));
    EXPECT_EQ(row.X(), 3);
    EXPECT_EQ(row.Y(), 16 + 17 * i);
    EXPECT_EQ(row.Width(), 176);
    EXPECT_EQ(row.Height(), 17);
  }
  const tLog rows = TakeRows();
  EXPECT_EQ(rows.front(), "2 open");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "9 open"), 1);
  // The compositor repeats the arrows for it.
  EXPECT_EQ(Requests(), (tLog{"repeat 1,0 key 0", "repeat 1,0 key 1", "repeat 1,0 key 2",
                              "repeat 1,0 key 3"}));
}

TEST_F(MenuWindowTest, KeysMoveTheSelectionAndAreHandedToTheSelectedRow) {
  tWindowRef ref = OpenMenu(kTimersMenu);
  tMenuDialog& menu = Menu(ref);
  ASSERT_EQ(RowIds(menu), (std::vector<int32_t>{2017, 2018, 2020}));
  EXPECT_EQ(menu.Height(), 17 * 3 + 16 + 4);

  struct {
    int32_t key;
    int16_t selected;
    tLog rows;
  } steps[] = {
      {kEventDownPress, 1, {}},
      {kEventUpPress, 0, {}},
      {kEventUpPress, 2, {}},   // from the first row to the last
      {kEventDownPress, 0, {}}, // and back round
      {kEventEnterPress, 0, {"2017 enter release", "2017 enter press"}},
      {kEventRightPress, 0, {"2017 right press", "2017 right release"}},
      {kEventDownPress, 1, {}},
      {kEventLeftPress, 1, {"2018 left press", "2018 left release"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    Key(ref, s.key);
    EXPECT_EQ(menu.Selected(), s.selected);
    EXPECT_EQ(TakeRows(), s.rows);
  }
  // Each move asked for the window to be drawn again.
  EXPECT_EQ(Requests(), tLog(5, "update"));

  Key(ref, kEventExitPress);
  EXPECT_EQ(Requests(), tLog{"close 1,0"});
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
}

TEST_F(MenuWindowTest, LeftInASubMenuGoesBackAndPagesClosesEveryMenu) {
  OpenMenu(kMainMenu);
  tWindowRef sub = OpenMenu(kSystemSetupMenu);
  Key(sub, kEventLeftPress);
  EXPECT_TRUE(TakeRows().empty());
  EXPECT_EQ(Requests(), tLog{"close 1,0"});
  EXPECT_EQ(gMenuServer->GetDepth(), 1);

  gMenuServer->PushMenu(kSystemSetupMenu);
  Requests();
  Key(sub, kEventPagesPress);
  EXPECT_EQ(Requests(), (tLog{"close 1,0", "close 1,0"}));
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
}

TEST_F(MenuWindowTest, MenuSwitchesBetweenThePageMenuAndTheMainMenu) {
  gMenuServer->AddPageMenuItem({kMenuEntryWindowKind, 2011}, 402);
  gMenuServer->AddPageMenuItem({kMenuEntryWindowKind, 2007}, 400);
  tWindowRef ref = OpenMenu(kPageMenu);
  tMenuDialog& menu = Menu(ref);
  EXPECT_EQ(menu.Title().ToUtf8(), "Map Menu");
  EXPECT_EQ(RowIds(menu), (std::vector<int32_t>{2007, 2011}));
  EXPECT_EQ(As<tRowProbe>(menu.RowAt(0)).params.contentId, -1);
  EXPECT_EQ(As<tRowProbe>(menu.RowAt(0)).params.flag, 255);
  EXPECT_TRUE(menu.MainMenuAllowed());
  EXPECT_EQ(menu.Footer().ToUtf8(), "Press the MENU key again to access the main menu.");

  Key(ref, kEventMenuPress);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMainMenu);
  EXPECT_EQ(menu.RowCount(), 14);
  EXPECT_EQ(menu.Title().ToUtf8(), "Main Menu");
  EXPECT_EQ(Requests(), tLog{"full update"});

  Key(ref, kEventMenuPress);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kPageMenu);
  EXPECT_EQ(RowIds(menu), (std::vector<int32_t>{2007, 2011}));
  EXPECT_EQ(menu.Height(), 17 * 2 + 16 + 4);

  // Where the page forbids it, MENU only clicks.
  Requests();
  gMenuServer->SetMenuHint(false, tString::FromText("Route"));
  tWindowRef forbidden = OpenMenu(kPageMenu);
  EXPECT_EQ(Menu(forbidden).Footer().ToUtf8(), "Route");
  Key(forbidden, kEventMenuPress);
  EXPECT_EQ(Requests(), tLog{"click"});
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kPageMenu);
}

TEST_F(MenuWindowTest, AnEmptyPageMenuOpensTheMainMenuAndMenuThenClosesIt) {
  tWindowRef ref = OpenMenu(kPageMenu);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMainMenu);
  EXPECT_EQ(Menu(ref).RowCount(), 14);
  Key(ref, kEventMenuPress);
  EXPECT_EQ(Menu(ref).RowCount(), 0);
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  EXPECT_EQ(Requests(), (tLog{"close 1,0", "full update"}));
}

// A page whose page-menu entries all stay hidden (an aviation unit's
// aviation-only entry in land mode) opens the Main Menu too, not a menu
// that closes as it opens.
TEST_F(MenuWindowTest, APageMenuOfHiddenEntriesOpensTheMainMenu) {
  gMenuServer->AddPageMenuItem({kMenuEntryWindowKind, kHiddenEntryId}, 99);
  gMenuServer->PushMenu(kPageMenu);
  Requests();
  tWindowRef ref = Open(kMenuWindowId);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMainMenu);
  EXPECT_EQ(gMenuServer->GetDepth(), 1);
  EXPECT_EQ(Menu(ref).Title().ToUtf8(), "Main Menu");
  EXPECT_EQ(Menu(ref).RowCount(), 14);
  const tLog opened = Requests();
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "close 1,0"), 0)
      << ::testing::PrintToString(opened);
  // MENU there builds the page menu, which shows nothing and closes.
  Key(ref, kEventMenuPress);
  EXPECT_EQ(Menu(ref).RowCount(), 0);
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  EXPECT_EQ(Requests(), (tLog{"close 1,0", "full update"}));
}

TEST_F(MenuWindowTest, TheFindMenuWithoutItsFirstEntryKeepsItsOwnNumber) {
  tWindowRef eight = OpenMenu(kFindMenuWithoutFirstEntry);
  EXPECT_EQ(Menu(eight).Title().ToUtf8(), "Find Menu");
  EXPECT_EQ(RowIds(Menu(eight)), (std::vector<int32_t>{2064, 2003, 2071, 2075, 2076, 2077, 2078,
                                                       2043, 2044, 2045, 2038, 2042}));
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kFindMenuWithoutFirstEntry);
  // WAYPOINT does not choose there: the window only clicks.
  Key(eight, kEventWaypointPress);
  EXPECT_TRUE(TakeRows().empty());
  EXPECT_EQ(Requests(), tLog{"click"});

  // In the whole Find Menu it chooses the first row.
  tWindowRef seven = OpenMenu(kFindMenu);
  EXPECT_EQ(Menu(seven).RowCount(), 13);
  // 17 x 13 + 16 + 4 = 241, one more than the screen.
  EXPECT_EQ(Menu(seven).Height(), 240);
  Key(seven, kEventWaypointPress);
  EXPECT_EQ(TakeRows(), (tLog{"2050 enter release", "2050 enter press"}));
  Key(seven, kEventDownPress);
  Key(seven, kEventWaypointPress);
  EXPECT_TRUE(TakeRows().empty());
}

TEST_F(MenuWindowTest, TheEasyMainMenuHasNoTitleBar) {
  manager_->SaveSettings(tPageSettings{1, 0, 0, 0, kLandMode});
  manager_->BuildDefaultLayouts(true);
  tWindowRef ref = OpenMenu(kMainMenu);
  EXPECT_TRUE(Menu(ref).Title().IsEmpty());
  EXPECT_EQ(Menu(ref).TitleHeight(), 3);
  EXPECT_EQ(As<tDialog>(Menu(ref).RowAt(0)).Y(), 3);
  EXPECT_EQ(Menu(ref).RowCount(), 15);
}

TEST_F(MenuWindowTest, HiddenRowsLeaveNoGapAndOnlyFortyEntriesAreLookedAt) {
  // The page menu: a full layout 0 of group 0, then the page's entries.
  for (int32_t i = 0; i < 30; ++i) {
    tLayoutWindowEntry entry;
    entry.window = {kMenuEntryWindowKind, i == 1 ? kHiddenEntryId : 1000 + i};
    ASSERT_EQ(layouts_.AddLayoutWindow(0, kPageMenu, entry), 0);
  }
  for (int16_t i = 0; i < 15; ++i) gMenuServer->AddPageMenuItem({kMenuEntryWindowKind, 3000 + i}, i);
  tWindowRef ref = OpenMenu(kPageMenu);
  tMenuDialog& m = Menu(ref);
  EXPECT_EQ(m.RowCount(), 39);
  EXPECT_EQ(As<tDialog>(m.RowAt(1)).Id().id, 1002);
  EXPECT_EQ(As<tDialog>(m.RowAt(1)).Y(), 16 + 17);
  EXPECT_EQ(As<tDialog>(m.RowAt(28)).Id().id, 1029);
  EXPECT_EQ(As<tDialog>(m.RowAt(38)).Id().id, 3009);

  // A menu whose every row stays hidden closes itself.
  const int32_t menu = 2;
  layouts_.DeleteLayout(0, menu);
  tLayoutWindowEntry hidden;
  hidden.window = {kMenuEntryWindowKind, kHiddenEntryId};
  layouts_.AddLayoutWindow(0, menu, hidden);
  const int16_t depth = gMenuServer->GetDepth();
  gMenuServer->PushMenu(menu);
  tWindowRef empty = Open(kMenuWindowId);
  EXPECT_EQ(Menu(empty).RowCount(), 0);
  EXPECT_EQ(gMenuServer->GetDepth(), depth);
  const tLog requests = Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "close 1,0"), 1);
}

TEST_F(MenuWindowTest, ARedrawDrawsEveryRowAndAMoveOnlyTheTwoRowsItTouched) {
  tWindowRef ref = OpenMenu(kTimersMenu);
  manager_->DispatchEvent(ref, kEventRedraw);
  EXPECT_EQ(TakeRows(), (tLog{"2018 paint 41", "2020 paint 41", "2017 paint 42"}));

  Key(ref, kEventDownPress);
  manager_->DispatchEvent(ref, kEventRedrawOnly);
  EXPECT_EQ(TakeRows(), (tLog{"2017 paint 41", "2018 paint 42"}));
  EXPECT_EQ(Menu(ref).PreviousSelection(), -1);

  manager_->DispatchEvent(ref, kEventRedrawHelp);
  EXPECT_EQ(TakeRows(), tLog{"2018 paint 45"});
  manager_->DispatchEvent(ref, kEventRedrawNotOnTop);
  EXPECT_EQ(TakeRows(), (tLog{"2017 paint 41", "2020 paint 41", "2018 paint 44"}));

  // Changed settings: every row looks again, and the next paint is whole
  // even where it would only touch the selection.
  manager_->DispatchEvent(ref, kEventSettingsChanged);
  EXPECT_EQ(TakeRows(), (tLog{"2017 update", "2018 update", "2020 update"}));
  manager_->DispatchEvent(ref, kEventRedrawOnly);
  EXPECT_EQ(TakeRows(), (tLog{"2017 paint 41", "2020 paint 41", "2018 paint 42"}));
}

// The whole way of a key: pressed on the emulator's (headless) window,
// passed on by the KeyServer, handed by the compositor (played here) to the
// window on top as a press or release event.
TEST_F(MenuWindowTest, KeysOnTheWindowOpenAMenuMoveThroughItAndChoose) {
  const auto notices = KeysFromWindow(
      {host::kPcKeyF2, host::kPcKeyDown, host::kPcKeyDown, host::kPcKeyEnter, host::kPcKeyEscape});
  // The page on screen, and whatever the compositor stacks on it.
  std::vector<tWindowRef> stack{Open({kPageWindowKind, 0})};
  Requests();
  DeliverKeys(notices, stack);
  // MENU opened the Main Menu (the page adds no entries), two DOWNs moved to
  // its third row, ENT chose it on the release, EXIT closed the menu.
  const tLog rows = TakeRows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "2001 open"), 1);
  EXPECT_EQ(tLog(rows.end() - 2, rows.end()), (tLog{"2001 enter release", "2001 enter press"}));
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
}

}  // namespace
