#pragma once
// The MenuServer (component 14): the state of the open menus. A stack of
// menu numbers, one per open menu window (window (1, 0)); the entries that
// the active window of the page on screen contributes to the page menu, in
// ascending order; and whether MENU inside the page menu may switch to the
// Main Menu, with the footer text shown beside the page menu.
//
// The service runs no task and handles no mail: its start-up routine only
// registers component 14 so that its presence can be awaited. Every
// operation is a direct call in the caller's task under the MenuServer's
// mutex. Menu windows open and close through compositor requests posted
// while the mutex is held.
//
// Lock order: the MenuServer's mutex is the innermost of the window system's
// locks. Windows call the MenuServer from their key and redraw handlers,
// which run under the page manager's locks, so it comes after those; and
// nothing is taken while it is held (the menu window reads it under the
// mutex, then builds its rows and reads the layouts after letting go).

#include <cstdint>

#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/service_init.h"
#include "kernel/shared_object.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

inline constexpr int16_t kMenuStackDepth = 20;
inline constexpr uint8_t kMenuServerPriority = 150;

// Menu numbers: 0 the page menu; the menus the page manager writes into
// layout group 0; 8 the Find Menu without its first entry.
enum : int32_t {
  kPageMenu = 0,
  kMainMenu = 1,
  kSystemSetupMenu = 2,
  kGpsSetupMenu = 3,
  kTimersMenu = 5,
  kFindMenu = 7,
  kFindMenuWithoutFirstEntry = 8,
  kUtilitiesMenu = 9,
  kAviationCalculatorsMenu = 10,
  kNoMenuOpen = 1000,  // the current menu while none is open
};

// The page-menu entry the compositor adds for a page with a configurable
// window ("Customize"), last of all.
inline constexpr tWindowId kCustomizeMenuEntry{kMenuEntryWindowKind, 17};
inline constexpr int16_t kLastPageMenuOrder = 32767;

class tPageMenuEntry;
void ReleasePageMenuEntry(void* entry);
using tPageMenuEntryRef = tShared<tPageMenuEntry, &ReleasePageMenuEntry>;
class tPageMenuEntry : public tSharedObject {
 public:
  tWindowId window;
  int16_t order = 0;
  tPageMenuEntryRef next;
  tPageMenuEntry* previous = nullptr;  // a back link: holding it would tie each pair
};

class tMenuServer {
 public:
  tMenuServer() = default;
  ~tMenuServer();
  tMenuServer(const tMenuServer&) = delete;
  tMenuServer& operator=(const tMenuServer&) = delete;

  // Context: tasks (or the set-up before the kernel runs). Lock: each takes
  // the mutex. Blocks: only on the mutex.

  // A push beyond kMenuStackDepth changes nothing and opens no window.
  void PushMenu(int32_t menu);
  // Closes the top menu window; nothing when no menu is open. Answers 0.
  int32_t PopMenu();
  // Closes one menu window per open level.
  void CloseAllMenus();
  // Links the entry in before the first entry of equal or greater order
  // (the newest first among equals), or at the tail. Nothing is added when
  // an entry of lower order, or that first entry, has the same window id.
  void AddPageMenuItem(const tWindowId& window, int16_t order);
  void ClearPageMenuItems();
  void SetMenuHint(bool mainMenuAllowed, const tString& footer);

  // The top of the stack, or kNoMenuOpen.
  int32_t GetCurrentMenu();
  // Replaces the top of the stack; nothing when no menu is open.
  void ReplaceCurrentMenu(int32_t menu);
  int16_t GetDepth();
  void GetMenuHint(bool& mainMenuAllowed, tString& footer);

  // The menu window walks the page-menu list under the mutex it holds
  // itself, from FirstPageMenuEntry along the next links.
  void Lock(tSourcePlace where = tSourcePlace()) { lock_.Lock(where); }
  void Unlock() { lock_.Unlock(); }
  // The mutex itself, for the lock-order record's questions (tests).
  const tMutex& Mutex() const { return lock_; }
  const tPageMenuEntry* FirstPageMenuEntry() const { return head_.Get(); }
  int16_t PageMenuCount() const { return count_; }

 private:
  void Unlink(tPageMenuEntry* entry);
  void UnlinkAll();

  tMutex lock_;
  int16_t count_ = 0;
  tPageMenuEntryRef head_;
  tPageMenuEntry* tail_ = nullptr;
  int16_t depth_ = 0;
  int32_t stack_[kMenuStackDepth] = {};
  uint8_t mainMenuAllowed_ = 1;
  tString footer_;
};

// Holds the MenuServer's mutex for a scope.
class tMenuServerLock {
 public:
  explicit tMenuServerLock(tMenuServer& server,
                           tSourcePlace where = tSourcePlace())
      : server_(server) {
    server_.Lock(where);
  }
  ~tMenuServerLock() { server_.Unlock(); }
  tMenuServerLock(const tMenuServerLock&) = delete;
  tMenuServerLock& operator=(const tMenuServerLock&) = delete;

 private:
  tMenuServer& server_;
};

// The program's MenuServer, built by the static set-up, and the mailbox
// that gives component 14 its address.
extern tStaticObject<tMenuServer> gMenuServer;
extern tMailboxRef gMenuServerMailbox;

// The start-up routine of the task table's "MenuServer" row.
void MenuServerTask(tServiceInit& init);

// The callers' way to the MenuServer: each operation is the server's own,
// run in the caller's task.
class tMenuServerClient {
 public:
  void PushMenu(int32_t menu) { gMenuServer->PushMenu(menu); }
  int32_t PopMenu() { return gMenuServer->PopMenu(); }
  void CloseAllMenus() { gMenuServer->CloseAllMenus(); }
  void AddPageMenuItem(const tWindowId& window, int16_t order) {
    gMenuServer->AddPageMenuItem(window, order);
  }
  void ClearPageMenuItems() { gMenuServer->ClearPageMenuItems(); }
  void SetMenuHint(bool mainMenuAllowed, const tString& footer) {
    gMenuServer->SetMenuHint(mainMenuAllowed, footer);
  }
};

}  // namespace ui::framework
