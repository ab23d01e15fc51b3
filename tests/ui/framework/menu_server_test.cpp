/*
 * Drives the global menu server's stack, page-menu list, hint and start-up routine, with no real
 * menu window behind them. Changes go in mostly through a tMenuServerClient, while the resulting
 * state is read straight from gMenuServer. The fixture's own mailbox is registered as the group
 * manager, so the open and close messages the server sends land there and are compared as text.
 * Reading them also empties the mailbox, so a test drains it before the step whose messages it
 * wants to see alone.
 */
#include "ui/framework/menu_server.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/service_init.h"
#include "ui/framework/framework_fixture.h"
#include "ui/framework/group_manager_requests.h"

using namespace ui::framework;

namespace menu_server_test {
namespace {

// The message's dynamic type picks the wording. Anything that is neither an open nor a close still
// yields a "code" line, so an unexpected message makes a comparison fail instead of going
// unnoticed.
std::string DescribeMenuMessage(const tMessage& m) {
  if (auto* r = dynamic_cast<const tOpenWindowMessage*>(&m)) {
    return "open " + std::to_string(r->window.kind) + "," + std::to_string(r->window.id);
  }
  if (auto* r = dynamic_cast<const tCloseWindowMessage*>(&m)) {
    return "close " + std::to_string(r->window.kind) + "," + std::to_string(r->window.id);
  }
  return "code " + std::to_string(m.code);
}

class MenuServerTest : public ::testing::Test {
 protected:
  MenuServerTest() {
    // Registering the local mailbox under kGroupManagerId is what routes the server's window
    // requests to compositor_.
    gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor_.Address(),
                                 tComponentInfo());
    gMenuServer.Build();
  }
  // This body runs before the members are destroyed, so the server goes while the kernel state and
  // the compositor mailbox still exist. The mailbox reference is global too and would otherwise
  // carry over from the start-up test into the next one.
  ~MenuServerTest() override {
    gMenuServer.Destroy();
    gMenuServerMailbox.Reset();
  }
  std::vector<std::string> Requests() { return TakeAll(compositor_, DescribeMenuMessage); }
  // The page-menu list, walked both ways under the lock as the menu window
  // walks it; a back link that does not match shows as "broken".
  std::vector<std::pair<int32_t, int16_t>> PageMenu() {
    // The lock is held until the return. Ids and orders are copied out, so callers compare them
    // without holding entry pointers.
    tMenuServerLock lock(*gMenuServer);
    std::vector<std::pair<int32_t, int16_t>> entries;
    const tPageMenuEntry* previous = nullptr;
    for (const tPageMenuEntry* e = gMenuServer->FirstPageMenuEntry(); e; e = e->next.Get()) {
      if (e->previous != previous) ADD_FAILURE() << "broken back link at " << e->window.id;
      EXPECT_EQ(e->window.kind, kMenuEntryWindowKind);
      entries.push_back({e->window.id, e->order});
      previous = e;
    }
    EXPECT_EQ(static_cast<size_t>(gMenuServer->PageMenuCount()), entries.size());
    return entries;
  }

  // Declared first so that it is built before the mailbox and the client and destroyed after them.
  tKernelState kernel_;
  tMailbox compositor_;
  tMenuServerClient client_;
};

TEST_F(MenuServerTest, PushesOpenAMenuWindowEachUpToTwentyLevels) {
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kNoMenuOpen);
  // Each menu number equals its level, so the current menu also shows which level is on top.
  for (int32_t menu = 1; menu <= kMenuStackDepth; ++menu) client_.PushMenu(menu);
  EXPECT_EQ(gMenuServer->GetDepth(), kMenuStackDepth);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMenuStackDepth);
  EXPECT_EQ(Requests(), std::vector<std::string>(kMenuStackDepth, "open 1,0"));

  client_.PushMenu(kMainMenu);  // a 21st level is ignored
  EXPECT_EQ(gMenuServer->GetDepth(), kMenuStackDepth);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMenuStackDepth);
  EXPECT_TRUE(Requests().empty());

  // Only the top level goes: one close message is sent and menu 19 of 20 becomes current.
  EXPECT_EQ(client_.PopMenu(), 0);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kMenuStackDepth - 1);
  EXPECT_EQ(Requests(), std::vector<std::string>{"close 1,0"});
}

TEST_F(MenuServerTest, CloseAllClosesOneWindowPerLevelAndAnEmptyStackCloseNothing) {
  client_.PushMenu(kPageMenu);
  client_.PushMenu(kMainMenu);
  client_.PushMenu(kSystemSetupMenu);
  Requests();
  client_.CloseAllMenus();
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  EXPECT_EQ(Requests(), std::vector<std::string>(3, "close 1,0"));

  // Popping an empty stack also returns 0, so the result does not tell whether a menu was closed.
  EXPECT_EQ(client_.PopMenu(), 0);
  client_.CloseAllMenus();
  EXPECT_EQ(gMenuServer->GetDepth(), 0);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MenuServerTest, TheMenuWindowReplacesTheTopOnlyWhileAMenuIsOpen) {
  gMenuServer->ReplaceCurrentMenu(kFindMenu);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kNoMenuOpen);
  client_.PushMenu(kPageMenu);
  client_.PushMenu(kFindMenu);
  // The top number is swapped in place. The single pop that follows uncovers kPageMenu, which
  // shows that no level was added.
  gMenuServer->ReplaceCurrentMenu(kFindMenuWithoutFirstEntry);
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kFindMenuWithoutFirstEntry);
  client_.PopMenu();
  EXPECT_EQ(gMenuServer->GetCurrentMenu(), kPageMenu);
}

// A repeated item is dropped if it is already listed at an equal or lower order: 2007 at 400 is
// refused when 2007 stands at 200, even with 2011 at 300 between them. A repeat with a lower order
// is accepted and both stay, so 2011 at 100 goes in front of 2007 at 200 while 2011 at 400
// remains.
TEST_F(MenuServerTest, PageMenuEntriesStayInAscendingOrderNewestFirstAmongEquals) {
  using tList = std::vector<std::pair<int32_t, int16_t>>;
  struct tCase {
    const char* what;
    tList added;  // menu item id, order
    tList listed;
  } cases[] = {
      {"ascending", {{2007, 400}, {17, 32767}, {2081, 99}}, {{2081, 99}, {2007, 400}, {17, 32767}}},
      {"equal orders", {{2007, 400}, {2011, 400}}, {{2011, 400}, {2007, 400}}},
      {"same entry twice", {{2007, 400}, {2007, 400}}, {{2007, 400}}},
      {"same entry later", {{2007, 400}, {2007, 500}}, {{2007, 400}}},
      {"same entry earlier", {{2007, 200}, {2011, 400}, {2011, 100}},
       {{2011, 100}, {2007, 200}, {2011, 400}}},
      {"behind another", {{2007, 200}, {2011, 300}, {2007, 400}}, {{2007, 200}, {2011, 300}}},
      {"at the tail", {{2007, 1}, {2011, 2}, {2012, 3}}, {{2007, 1}, {2011, 2}, {2012, 3}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    client_.ClearPageMenuItems();
    EXPECT_TRUE(PageMenu().empty());
    for (const auto& [id, order] : c.added) client_.AddPageMenuItem({kMenuEntryWindowKind, id}, order);
    EXPECT_EQ(PageMenu(), c.listed);
  }
  // Editing the list sends no window requests.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MenuServerTest, EntriesGoWithTheListAndTheHintIsKeptWhole) {
  client_.AddPageMenuItem({kMenuEntryWindowKind, 2007}, 400);
  tPageMenuEntryRef kept;
  {
    tMenuServerLock lock(*gMenuServer);
    kept.Assign(const_cast<tPageMenuEntry*>(gMenuServer->FirstPageMenuEntry()));
  }
  // The count word holds -1 minus the holders: the list and this test.
  EXPECT_EQ(*SharedCountWord(kept.Get()), -3);
  client_.ClearPageMenuItems();
  EXPECT_EQ(*SharedCountWord(kept.Get()), -2);
  EXPECT_FALSE(kept->next);
  EXPECT_EQ(kept->previous, nullptr);
  kept.Reset();

  // Both variables start out opposite to the expected defaults, so the checks pass only if
  // GetMenuHint overwrites them.
  bool allowed = false;
  tString footer = tString::FromText("old");
  gMenuServer->GetMenuHint(allowed, footer);
  EXPECT_TRUE(allowed);
  EXPECT_TRUE(footer.IsEmpty());
  client_.SetMenuHint(false, tString::FromText("Route"));
  gMenuServer->GetMenuHint(allowed, footer);
  EXPECT_FALSE(allowed);
  EXPECT_TRUE(footer.IsEqual(tString::FromText("Route")));

  // Entries still listed when the server goes are released with it.
  for (int16_t i = 0; i < 30; ++i) client_.AddPageMenuItem({kMenuEntryWindowKind, i}, i);
}

TEST_F(MenuServerTest, StartRegistersComponentFourteenWithoutAHandler) {
  tMailboxRef shared(new tMailbox());
  tServiceInit init;
  init.sharedMailbox = shared;
  MenuServerTask(init);
  // A fatal check, because the lines below dereference the mailbox.
  ASSERT_TRUE(gMenuServerMailbox);
  EXPECT_TRUE(
      gComponentRegistry->ServerAddress(kMenuServerId).IsEqual(gMenuServerMailbox->Address()));
  EXPECT_EQ(init.mailboxIndex, gMenuServerMailbox->Address().index);
  EXPECT_EQ(init.handler, nullptr);
}

}  // namespace

}  // namespace menu_server_test
