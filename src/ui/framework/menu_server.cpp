/*
 * Keeps the stack of open menus in step with their windows, and a sorted, doubly linked list of
 * page-menu entries. A change of depth goes with one open or close request under the same mutex
 * hold, so concurrent callers cannot mix up the two. In the list, the head and the next links own
 * the entries, while the tail and the back links are plain pointers that must be corrected with
 * every change.
 */
#include "ui/framework/menu_server.h"

#include <new>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mutex.h"
#include "ui/framework/group_manager_client.h"

namespace ui::framework {

tStaticObject<tMenuServer> gMenuServer;
tMailboxRef gMenuServerMailbox;

void ReleasePageMenuEntry(void* entry) {
  delete static_cast<tPageMenuEntry*>(entry);
}

// Takes no lock, so no other task may still be using the server.
tMenuServer::~tMenuServer() {
  UnlinkAll();
}

void tMenuServer::PushMenu(int32_t menu) {
  tMutexGuard guard(lock_);
  // At depth 20 the push is dropped before the request, so no window opens without a stack level.
  if (depth_ >= kMenuStackDepth) return;
  stack_[depth_] = menu;
  depth_ = static_cast<int16_t>(depth_ + 1);
  tGroupManagerClient().OpenWindow(kMenuWindowId);
}

int32_t tMenuServer::PopMenu() {
  tMutexGuard guard(lock_);
  if (depth_ > 0) {
    depth_ = static_cast<int16_t>(depth_ - 1);
    tGroupManagerClient().CloseWindow(kMenuWindowId);
  }
  return 0;
}

void tMenuServer::CloseAllMenus() {
  tMutexGuard guard(lock_);
  if (depth_ == 0) return;
  tGroupManagerClient compositor;
  while (depth_ > 0) {
    compositor.CloseWindow(kMenuWindowId);
    depth_ = static_cast<int16_t>(depth_ - 1);
  }
}

void tMenuServer::AddPageMenuItem(const tWindowId& window, int16_t order) {
  tMutexGuard guard(lock_);
  tPageMenuEntry* at = head_.Get();
  for (; at && at->order < order; at = at->next.Get()) {
    if (at->window == window) return;
  }
  if (at && at->window == window) return;

  // A failed allocation leaves the list as it was, and the caller is not told.
  tPageMenuEntry* entry = new (std::nothrow) tPageMenuEntry();
  if (!entry) return;
  tPageMenuEntryRef held(entry);
  entry->window = window;
  entry->order = order;
  if (at) {
    // The back link of at must be changed last, at the end of this branch, because the steps
    // before it still reach the old predecessor through it.
    entry->previous = at->previous;
    if (at->previous) {
      entry->next = at->previous->next;  // at itself
      at->previous->next = held;
    } else {
      entry->next = head_;
      head_ = held;
    }
    at->previous = entry;
  } else {
    entry->previous = tail_;
    if (tail_) {
      tail_->next = held;
    } else {
      head_ = held;
    }
    tail_ = entry;
  }
  count_ = static_cast<int16_t>(count_ + 1);
}

void tMenuServer::Unlink(tPageMenuEntry* entry) {
  // Relinking the neighbours drops the list's own reference; without this one the entry could be
  // deleted while its links are still being read.
  tPageMenuEntryRef keep(entry);
  tPageMenuEntryRef next = entry->next;
  if (next) {
    next->previous = entry->previous;
  } else {
    tail_ = entry->previous;
  }
  if (entry->previous) {
    entry->previous->next = next;
  } else {
    head_ = next;
  }
  // Cleared so that an entry somebody still holds does not keep its former successors alive.
  entry->next.Reset();
  entry->previous = nullptr;
  count_ = static_cast<int16_t>(count_ - 1);
}

void tMenuServer::UnlinkAll() {
  // One entry at a time: releasing the head whole would release the chain
  // behind it recursively.
  while (tPageMenuEntry* head = head_.Get()) Unlink(head);
}

void tMenuServer::ClearPageMenuItems() {
  tMutexGuard guard(lock_);
  UnlinkAll();
}

void tMenuServer::SetMenuHint(bool mainMenuAllowed, const tString& footer) {
  tMutexGuard guard(lock_);
  mainMenuAllowed_ = mainMenuAllowed ? 1 : 0;
  footer_ = footer;
}

int32_t tMenuServer::GetCurrentMenu() {
  tMutexGuard guard(lock_);
  return depth_ > 0 ? stack_[depth_ - 1] : kNoMenuOpen;
}

void tMenuServer::ReplaceCurrentMenu(int32_t menu) {
  tMutexGuard guard(lock_);
  if (depth_ > 0) stack_[depth_ - 1] = menu;
}

int16_t tMenuServer::GetDepth() {
  tMutexGuard guard(lock_);
  return depth_;
}

void tMenuServer::GetMenuHint(bool& mainMenuAllowed, tString& footer) {
  // Flag and footer are copied under one lock, so they come from the same SetMenuHint call.
  tMutexGuard guard(lock_);
  mainMenuAllowed = mainMenuAllowed_ != 0;
  footer = footer_;
}

void MenuServerTask(tServiceInit& init) {
  // No handler: the MenuServer takes no mail; the mailbox only gives its
  // registration an address.
  if (!AttachServiceMailbox(init, gMenuServerMailbox, nullptr)) return;
  gComponentRegistry->Register(kMenuServerId, kDefaultComponentOrder,
                               gMenuServerMailbox->Address(), tComponentInfo());
}

}  // namespace ui::framework
