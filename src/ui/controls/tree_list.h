#pragma once
// tTreeList: a scrolling list of items arranged as a tree. An item may hold
// children; it is drawn indented by its level with dotted connector lines
// and a plus/minus box, and opens and closes to show or hide them. Leaves
// carry a check mark, either as a single choice (checking one clears the
// one checked before) or as a counted multiple choice with a maximum. A flat
// variant (items added with AddRootItem) draws the same list without
// indentation, lines or boxes.
//
// The list counts the lines it shows (root items and every item under open
// items) in visible lines; opening and closing add and take exactly the
// lines that appear or vanish, and the current item is found by walking that
// many lines from the top item.
//
// Items and sibling lists are shared heap objects. Siblings point at each
// other and children at their parent, so the links form cycles: a list that
// drops its items unlinks every one of them (tTreeItemList::Clear), which is
// what lets the last holder destroy them.

#include <cstdint>

#include "kernel/linked_ref_list.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/layer.h"
#include "ui/controls/scrolling_list.h"

namespace ui::controls {

class tTreeItem;
class tTreeItemList;

void ReleaseTreeItem(void* p);
void ReleaseTreeItemList(void* p);
using tTreeItemRef = tShared<tTreeItem, &ReleaseTreeItem>;
using tTreeItemListRef = tShared<tTreeItemList, &ReleaseTreeItemList>;

class tTreeItem {
 public:
  tString text;
  bool open = false;
  bool checked = false;
  // A leaf without a check box: drawn as plain text, ENT leaves it as it is.
  bool plain = false;
  uint8_t tag = 0;  // the caller's; the list never reads it
  int32_t id = 0;
  tTreeItemRef next;
  tTreeItemRef previous;
  tTreeItemListRef children;  // none until the first child is added
  tTreeItemRef parent;        // none for a root item

  bool HasChildren() const;
  // 1 for a root item, one more per ancestor.
  int16_t Level() const;
  // The item after this one in display order: the first child (when
  // openOnly, only of an open item), else the next sibling of this item or
  // of its nearest ancestor that has one; null at the end.
  tTreeItem* NextInOrder(bool openOnly) const;
  // The item before: the parent when there is no previous sibling, else the
  // previous sibling's last descendant (through open items when openOnly).
  tTreeItem* PrevInOrder(bool openOnly) const;
};

// A doubly linked list of sibling items.
class tTreeItemList : public tLinkedRefList<tTreeItem, tTreeItemRef> {
 public:
  ~tTreeItemList() { Clear(); }
  // Drops every item, unlinking each one and everything under it.
  void Clear();
};

class tTreeList : public tScrollingList {
 public:
  // Check modes.
  static constexpr int32_t kSingleChoice = 0;  // any other value: multiple choice

  // title: the control's text is drawn as a title above the box; boxStyle:
  // the canvas rectangle style of the box.
  tTreeList(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
            int32_t boxStyle);
  ~tTreeList() override;

  int GetKind() const override { return kKindTreeList; }
  void Draw(bool active) override;
  // ENT's release on an item with children opens or closes it; on a leaf it
  // toggles the check mark within the single or multiple choice rules.
  void Press(bool pressed) override;
  // The help box against the current line.
  void DrawHelp() override;
  // Also saves the current line, which CancelEdit goes back to.
  void SetEditing(bool on) override;
  void CancelEdit() override;
  // True on an item with children: the dialog then presses the list.
  bool OnEnter() override;

  void Clear();
  void AddItem(const tString& text, int32_t parentId, bool atRoot, uint8_t tag, bool checked);
  // A root item of the flat form.
  void AddRootItem(const tString& text, bool checked);
  // A root item of the flat form without a check box.
  void AddPlainRootItem(const tString& text);
  void AppendItemText(int32_t id, const tString& suffix);
  // Any item, open or closed, by id; null when there is none.
  tTreeItem* FindItem(int32_t id) const;
  // The item on the current line; null past the end.
  tTreeItem* GetCurrentItem() const;
  int16_t GetCurrentId() const;
  bool GetCurrentChecked() const;
  void SetCurrentChecked(bool on);
  tString GetSelectionText() const;
  void SetCheckMode(int32_t mode) { checkMode_ = mode; }
  void SetCheckedCount(int16_t n) { checkedCount_ = n; }
  void SetMaxChecked(int16_t n) { maxChecked_ = n; }
  void EnableVerticalBar(bool on);
  void EnableHorizontalBar(bool on);
  // The list font (the rows); the title keeps the control's font.
  void SetListFont(int32_t font);
  int16_t LinesPerPage() const;
  // Moves the current line, scrolling so that it stays on the page, or
  // into the middle of the page when centre is set.
  void SetCurrentLine(int16_t line, bool centre);
  void UpdateScrollBars();
  // The lines shown under an open item: every visible descendant.
  int16_t CountVisibleUnder(const tTreeItem* item) const;
  // Items with children first, each group in natural order; single-child
  // levels are folded away and root items without children removed.
  void Sort();

  // Owners write the wrap flag directly.
  void SetWrap(bool on) { wrap_ = on; }
  bool Wrap() const { return wrap_; }

  const tTreeItemList& Items() const { return items_; }
  tTreeItem* TopItem() const { return topItem_.Get(); }
  tTreeItem* SelectedItem() const { return selectedItem_.Get(); }
  int16_t TopLine() const { return topLine_; }
  int16_t CurrentLine() const { return currentLine_; }
  int16_t VisibleLines() const { return visibleLines_; }
  int16_t CheckedCount() const { return checkedCount_; }
  int16_t MaxChecked() const { return maxChecked_; }
  int16_t ItemCount() const { return itemCount_; }
  int16_t WidestText() const { return widestText_; }
  int16_t LineHeight() const { return lineHeight_; }
  int32_t ListFont() const { return listFont_; }
  int32_t CheckMode() const { return checkMode_; }
  bool IsFlat() const { return flat_; }

 private:
  // Common part of AddItem and AddRootItem.
  void Add(const tString& text, int32_t parentId, bool atRoot, uint8_t tag, bool checked,
           bool plain = false);
  // UP and DOWN move the current line by the held keys' step. RIGHT opens
  // the current item, LEFT closes it or its parent (moving onto the
  // parent); then both scroll sideways.
  bool PressVertical(tHeldKeys::tKey key) override;
  bool PressSideways(tSideways direction) override;
  // Each true when an item opened or closed.
  bool Open();
  bool Close();
  // Opening and closing with their line accounting.
  void OpenItem(tTreeItem* item);
  void CloseItem(tTreeItem* item);
  // The display line of a shown item, counted from the first root item.
  int16_t LineOf(const tTreeItem* item) const;
  // The item shown on a line: wraps round with wrap; without it a line
  // before the first gives the first root item, one past the end the last.
  tTreeItem* ItemAtLine(int32_t line) const;
  void SetTopLine(int32_t line);
  int16_t CountVisibleAll() const;
  // The box top: below the title when there is one.
  int BoxTop() const;
  void LayOutHorizontalBar();
  void SortList(tTreeItemList* list, tTreeItem* owner);
  static void SortSiblings(tTreeItemList* list);

  tTreeItemList items_;
  tTreeItemRef topItem_;
  tTreeItemRef selectedItem_;
  int16_t topLine_ = 0;
  int16_t savedLine_ = 0;
  int16_t currentLine_ = 0;
  // Owners set the real limit; until then nothing is refused.
  int16_t maxChecked_ = INT16_MAX;
  int16_t checkedCount_ = 0;
  int16_t itemCount_ = 0;
  int16_t visibleLines_ = 0;
  bool wrap_ = false;
  int16_t widestText_ = 0;
  bool title_;
  int32_t listFont_ = kControlFont;
  int16_t lineHeight_ = 0;
  int32_t boxStyle_;
  bool verticalAllowed_ = true;
  bool horizontalAllowed_ = true;
  bool flat_ = false;
  tString selectionText_;
  int32_t checkMode_ = kSingleChoice;
};

}  // namespace ui::controls
