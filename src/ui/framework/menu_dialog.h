#pragma once
// tMenuDialog: the menu window, window id (1, 0). It shows the menu on top
// of the MenuServer's stack as a column of menu entry rows, each a window of
// its own (kind 4, one per menu item) that the page manager makes. A
// positive menu number is a layout of layout group 0; menu 0 is the page
// menu (the entries of the page's active window); menu 8 is the Find Menu
// without its first entry.
//
// The window moves the selection with UP and DOWN (wrapping), passes LEFT,
// RIGHT and ENT to the selected row (ENT with press and release exchanged,
// so that a row acts on the release), backs out with EXIT, closes every menu
// with PAGES and switches between the page menu and the Main Menu with MENU.
// Rows are reached only through the page manager's DispatchEvent.
//
// Key and redraw events arrive under the page manager's UI lock; building
// reads and changes the MenuServer under its lock (taken after the page
// manager's) and makes the rows after letting it go.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

inline constexpr int16_t kMaxMenuRows = 40;
inline constexpr int16_t kMenuRowHeight = 17;
inline constexpr int16_t kMenuRowX = 3;
inline constexpr int16_t kMenuRowWidth = 176;
inline constexpr int16_t kMenuWidth = 180;
inline constexpr int32_t kMenuFont = 11;
// The values a page-menu entry's row is made with.
inline constexpr tWindowParams kPageMenuEntryParams{-1, 255, 35};

class tMenuDialog : public tDialog {
 public:
  // At (0, 0), 180 wide, whatever the caller asked.
  explicit tMenuDialog(const tWindowArgs& args);
  ~tMenuDialog() override;

  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnPagesKey(bool press) override;
  void OnMenuKey(bool press) override;
  void OnWaypointKey(bool press) override;
  // Settings changed: every row looks at its disabled test and check again.
  void OnUpdate() override;
  void SetupKeyRepeat() override;
  // The current menu (the Main Menu for a page menu without a row to show),
  // its hint, then the menu built.
  void Init() override;
  void Paint() override;

  // Replaces the rows with those of menu m and makes m the current menu; an
  // empty menu pops itself. mainMenuWhenNoRow (opening the window): a page
  // menu none of whose entries shows a row is replaced by the Main Menu.
  void BuildMenu(int32_t menu, bool mainMenuWhenNoRow = false);

  int16_t RowCount() const { return rowCount_; }
  int16_t Selected() const { return selected_; }
  int16_t PreviousSelection() const { return previousSelection_; }
  int16_t TitleHeight() const { return titleHeight_; }
  const tWindowRef& RowAt(int16_t i) const { return rows_[i]; }
  const tString& Footer() const { return footer_; }
  bool MainMenuAllowed() const { return mainMenuAllowed_ != 0; }

 private:
  void ReleaseRows();
  void SendToRow(int16_t row, int32_t event);
  void SendToSelected(int32_t event) { SendToRow(selected_, event); }
  void MoveSelection(int16_t step);
  // The rows' windows come from the layout of group 0, followed for the page
  // menu by the page-menu entries given (read from the MenuServer); returns
  // how many entries were found.
  int16_t CollectEntries(int32_t menu, const tWindowId* pageEntries, int16_t pageEntryCount,
                         tLayoutWindowEntry* entries);

  tPageManager* manager_;
  tWindowRef rows_[kMaxMenuRows];
  int16_t selected_ = 0;
  int16_t rowCount_ = 0;
  int16_t lastRow_ = -1;
  int16_t previousSelection_ = -1;
  uint8_t fullRepaint_ = 0;
  uint8_t leftWentBack_ = 0;
  uint8_t mainMenuAllowed_ = 0;
  tString footer_;
  int16_t titleHeight_ = 3;
};

}  // namespace ui::framework
