#include "ui/framework/menu_dialog.h"

#include <algorithm>

#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/page_texts.h"

namespace ui::framework {

namespace {

constexpr int16_t kTitleBandHeight = 13;
constexpr int16_t kNoTitleHeight = 3;
constexpr int16_t kMenuBottomMargin = 4;
constexpr int16_t kScreenHeight = 240;

}  // namespace

tMenuDialog::tMenuDialog(const tWindowArgs& args) : tDialog(args, 1, 1), manager_(args.manager) {
  SetWindowRect(0, 0, kMenuWidth, 1);
}

tMenuDialog::~tMenuDialog() {
  ReleaseRows();
}

void tMenuDialog::ReleaseRows() {
  for (tWindowRef& row : rows_) row = tWindowRef();
  rowCount_ = 0;
  lastRow_ = -1;
}

void tMenuDialog::SendToRow(int16_t row, int32_t event) {
  if (row < 0 || row >= rowCount_ || !rows_[row].HasWindow() || !manager_) return;
  manager_->DispatchEvent(rows_[row], event);
}

void tMenuDialog::Init() {
  int32_t menu = gMenuServer->GetCurrentMenu();
  {
    tMenuServerLock lock(*gMenuServer);
    if (menu == kPageMenu && gMenuServer->PageMenuCount() == 0) menu = kMainMenu;
  }
  bool allowed = false;
  gMenuServer->GetMenuHint(allowed, footer_);
  mainMenuAllowed_ = allowed ? 1 : 0;
  if (allowed) footer_ = UiTextIn(kMainMenuHint, Language());
  BuildMenu(menu, true);
}

int16_t tMenuDialog::CollectEntries(int32_t menu, const tWindowId* pageEntries,
                                    int16_t pageEntryCount, tLayoutWindowEntry* entries) {
  tLayoutStorePort& store = LayoutStore();
  int16_t count = 0;
  const int16_t stored = store.LayoutWindowCount(kMenuLayoutGroup, menu);
  for (int16_t i = 0; i < stored && count < kMaxMenuRows; ++i) {
    if (store.GetLayoutWindow(kMenuLayoutGroup, menu, i, entries[count]) == 0) ++count;
  }
  if (menu != kPageMenu) return count;
  for (int16_t i = 0; i < pageEntryCount && count < kMaxMenuRows; ++i) {
    tLayoutWindowEntry& entry = entries[count++];
    entry = tLayoutWindowEntry();
    entry.window = pageEntries[i];
    entry.params = kPageMenuEntryParams;
  }
  return count;
}

void tMenuDialog::BuildMenu(int32_t menu, bool mainMenuWhenNoRow) {
  // Menu 8 is the Find Menu without its first entry.
  const int32_t source = menu == kFindMenuWithoutFirstEntry ? kFindMenu : menu;
  const int16_t first = menu == kFindMenuWithoutFirstEntry ? 1 : 0;
  // The MenuServer is read and changed under its lock, and nothing else is
  // done under it: windows call the MenuServer from their key and redraw
  // handlers, which run under the page manager's locks, so its lock comes
  // after those and is the innermost. Creating the rows (the page manager's
  // locks) or reading the layouts (the store's) under it would take locks in
  // the reverse order.
  tWindowId pageEntries[kMaxMenuRows];
  int16_t pageEntryCount = 0;
  {
    tMenuServerLock lock(*gMenuServer);
    gMenuServer->ReplaceCurrentMenu(menu);
    if (source == kPageMenu) {
      for (const tPageMenuEntry* e = gMenuServer->FirstPageMenuEntry();
           e && pageEntryCount < kMaxMenuRows; e = e->next.Get()) {
        pageEntries[pageEntryCount++] = e->window;
      }
    }
  }

  tLayoutStorePort& store = LayoutStore();
  tString title;
  int16_t value = 0;
  if (source > 0) {
    store.GetLayoutName(kMenuLayoutGroup, source, title, value);
  } else {
    // The page on screen's name and " Menu".
    int32_t group = 0, layout = 0;
    store.GetActiveLayoutGroup(group);
    store.GetCurrentLayout(group, layout);
    store.GetLayoutName(group, layout, title, value);
    title.Append(UiTextIn(kPageMenuSuffix, Language()));
  }
  SetTitle(title);
  titleHeight_ = static_cast<int16_t>(kNoTitleHeight + (title.IsEmpty() ? 0 : kTitleBandHeight));

  tLayoutWindowEntry entries[kMaxMenuRows];
  const int16_t count = CollectEntries(source, pageEntries, pageEntryCount, entries);

  ReleaseRows();
  selected_ = 0;
  previousSelection_ = -1;
  tCanvas* canvas = Canvas();
  const tHandle surface = canvas ? canvas->GetHandle() : tHandle();
  int16_t y = titleHeight_;
  for (int16_t i = first; i < count && manager_; ++i) {
    tWindowRef ref;
    tWindowFlags flags;
    // The placement stored with the entry is not used: rows stack from the
    // title down without gaps.
    if (manager_->CreateWindow(surface, entries[i].window, kMenuRowX, y, kMenuRowWidth,
                               kMenuRowHeight, Language(), Owner(), entries[i].params, ref,
                               flags) != kCreateOk) {
      continue;
    }
    rows_[rowCount_] = ref;
    ++rowCount_;
    manager_->DispatchEvent(ref, kEventOpen);
    y = static_cast<int16_t>(y + kMenuRowHeight);
  }
  lastRow_ = static_cast<int16_t>(rowCount_ - 1);
  // A page menu whose every entry stays hidden (the aviation-only entry an
  // aviation unit's pages add, once it runs in land mode) would close as it
  // opens, and MENU would open nothing at all: it opens the Main Menu, as a
  // page menu without entries does.
  if (rowCount_ == 0 && menu == kPageMenu && mainMenuWhenNoRow) {
    BuildMenu(kMainMenu);
    return;
  }
  // An empty menu closes itself.
  if (rowCount_ == 0) tMenuServerClient().PopMenu();

  const int16_t height = static_cast<int16_t>(
      std::min<int>(kScreenHeight, kMenuRowHeight * rowCount_ + titleHeight_ + kMenuBottomMargin));
  int16_t top = 0;
  if (top + height > kScreenHeight) top = static_cast<int16_t>(std::max(0, kScreenHeight - height));
  SetWindowRect(0, top, kMenuWidth, height);
}

// ---- keys --------------------------------------------------------------------------

void tMenuDialog::MoveSelection(int16_t step) {
  if (rowCount_ == 0) return;
  previousSelection_ = selected_;
  int16_t next = static_cast<int16_t>(selected_ + step);
  if (next > lastRow_) next = 0;
  if (next < 0) next = lastRow_;
  selected_ = next;
  UpdateWindow();
}

void tMenuDialog::OnUp(bool press) {
  if (press) MoveSelection(-1);
}

void tMenuDialog::OnDown(bool press) {
  if (press) MoveSelection(1);
}

void tMenuDialog::OnLeft(bool press) {
  if (press) {
    // Remembered for the release: once the press went back a level, the
    // depth no longer tells that this was a sub-menu.
    leftWentBack_ = gMenuServer->GetDepth() > 1 ? 1 : 0;
    if (leftWentBack_) {
      tMenuServerClient().PopMenu();
    } else {
      SendToSelected(kEventLeftPress);
    }
  } else if (!leftWentBack_ && gMenuServer->GetDepth() <= 1) {
    SendToSelected(kEventLeftRelease);
  }
}

void tMenuDialog::OnRight(bool press) {
  SendToSelected(press ? kEventRightPress : kEventRightRelease);
}

void tMenuDialog::OnEnter(bool press) {
  // Exchanged: the row acts when ENT is released.
  SendToSelected(press ? kEventEnterRelease : kEventEnterPress);
}

void tMenuDialog::OnExit(bool press) {
  if (!press) tMenuServerClient().PopMenu();
}

void tMenuDialog::OnPagesKey(bool press) {
  if (!press) tMenuServerClient().CloseAllMenus();
}

void tMenuDialog::OnMenuKey(bool press) {
  if (press) return;
  const int32_t menu = gMenuServer->GetCurrentMenu();
  if (menu == kPageMenu && mainMenuAllowed_) {
    BuildMenu(kMainMenu);
    RequestFullRedraw();
  } else if (menu == kMainMenu) {
    BuildMenu(kPageMenu);
    RequestFullRedraw();
  } else {
    PlayKeyClick();
  }
}

void tMenuDialog::OnWaypointKey(bool press) {
  // In the Find Menu, WAYPOINT chooses its first entry.
  if (gMenuServer->GetCurrentMenu() == kFindMenu && selected_ == 0) {
    OnEnter(press);
    return;
  }
  tDialog::OnWaypointKey(press);
}

void tMenuDialog::OnUpdate() {
  fullRepaint_ = 1;
  for (int16_t i = 0; i <= lastRow_; ++i) SendToRow(i, kEventSettingsChanged);
}

void tMenuDialog::SetupKeyRepeat() {
  RepeatArrowKeys();
}

// ---- drawing -----------------------------------------------------------------------

void tMenuDialog::Paint() {
  if (!fullRepaint_ && IsWithinRedraw()) {
    // Only the selection moved: the row it left and the selected row.
    SendToRow(previousSelection_, kEventRedrawInactive);
    previousSelection_ = -1;
  } else {
    previousSelection_ = -1;
    fullRepaint_ = 0;
    DrawFrameAndTitle(true);
    if (tCanvas* canvas = Canvas()) canvas->SelectFont(kMenuFont);
    for (int16_t i = 0; i < rowCount_; ++i) {
      if (i != selected_) SendToRow(i, kEventRedrawInactive);
    }
  }
  int32_t event = kEventRedraw;
  if (IsShowingHelp()) {
    event = kEventRedrawHelpAll;
  } else if (IsRedrawRequested() && !IsFullRedraw()) {
    event = kEventRedrawNotOnTop;
  }
  SendToSelected(event);
}

}  // namespace ui::framework
