#pragma once
// tListBox: a column of text entries in a framed area under an optional
// title, with one selected entry. A vertical and a horizontal scroll bar
// appear only when the entries do not fit. In editing mode UP and DOWN move
// the selection, faster while the key is held (each press that arrives
// without a release counts; after five the step grows up to five entries),
// and LEFT and RIGHT scroll long entries sideways.
//
// Geometry: T is the title band (text height + 2 with a title, else 0); the
// list area starts at y1 + T inside a two-pixel frame; R, the visible rows,
// is what the area less the horizontal bar holds in whole rows.

#include <cstdint>

#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"
#include "ui/controls/list_items.h"
#include "ui/controls/scroll_bar.h"

namespace ui::controls {

class tListBox : public tEditableControl {
 public:
  // Dialog templates pass title = true when the item's parameter byte is 0,
  // and frame style 8.
  tListBox(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
           int32_t frameStyle);

  int GetKind() const override { return kKindListBox; }
  void Draw(bool active) override;
  // The help box beside the selected row.
  void DrawHelp() override;
  bool OnDown(bool pressed) override;
  bool OnUp(bool pressed) override;
  bool OnLeft(bool pressed) override;
  bool OnRight(bool pressed) override;
  // Keeps the selection, so that CancelEdit can go back to it.
  void SetEditing(bool on) override;
  void CancelEdit() override;

  // The font of the entries (the caption keeps the control's own font, set
  // through tControl::SetFont); sets the row height from its metrics.
  void SetFont(int font);
  void Clear();
  // Entries beyond 32767, or that the heap cannot hold, are not added.
  void AddItem(const tString& text, uint8_t enabled = 1);
  // An index outside the entries selects the nearest one.
  void Select(int32_t index, bool centre);
  // The first visible entry, as near index as a full page allows.
  void ScrollTo(int32_t index);
  void ScrollToPixel(int32_t pixels);
  // Empty when there are no entries.
  tString GetSelectedText() const;
  // Neither the widest entry nor the layout is updated.
  void SetItemText(int32_t index, const tString& text);

  int16_t GetCount() const { return count_; }
  int16_t GetSelection() const { return selection_; }
  int16_t GetTop() const { return top_; }
  int16_t GetVisibleRows() const;
  // The height that shows every entry: rows + frame, + the horizontal bar
  // when the entries are wider than the area.
  int32_t PreferredHeight() const;
  bool NeedsHScroll(bool verticalShown) const;
  bool NeedsVScroll(bool horizontalShown) const;
  // Forbidding a bar hides it at once.
  void AllowVScroll(bool on);
  void AllowHScroll(bool on);
  // Both take effect at the next SetFont or layout.
  void SetFramedRows(bool on) { framedRows_ = on ? 1 : 0; }
  void SetRowHeight(int16_t height) { rowHeight_ = height; }

  // Shows or hides the bars and places them for the entries, the selection
  // and the scroll position.
  void Layout();
  void LayoutHScroll(bool verticalNeeded);
  void LayoutVScroll(bool horizontalNeeded);

  int32_t ListFont() const { return listFont_; }
  int16_t RowHeight() const { return rowHeight_; }
  int16_t Widest() const { return widest_; }
  int16_t HorizontalOffset() const { return hOffset_; }
  bool HasTitle() const { return title_ != 0; }
  const tScrollBar& VScroll() const { return vScroll_; }
  const tScrollBar& HScroll() const { return hScroll_; }
  const tListItems& Items() const { return items_; }
  // The row rectangle of the selected entry as the help box uses it.
  tRect SelectedRowRect() const;

 private:
  int TitleHeight() const { return title_ ? textHeight_ + 2 : 0; }
  // Steps the held-key counters; the step to move by.
  int16_t RepeatStep(int16_t* repeats);

  tScrollBar vScroll_;
  tScrollBar hScroll_;
  int16_t downRepeats_ = 0;
  int16_t upRepeats_ = 0;
  int16_t step_ = 1;
  tListItems items_;
  int16_t top_ = 0;
  int16_t selection_ = 0;
  int16_t savedSelection_ = 0;
  int16_t hOffset_ = 0;
  int16_t count_ = 0;
  int16_t widest_ = 0;
  uint8_t title_;
  int32_t listFont_ = kControlFont;
  int16_t rowHeight_ = 0;
  int32_t frameStyle_;
  uint8_t framedRows_ = 0;
  uint8_t vAllowed_ = 1;
  uint8_t hAllowed_ = 1;
};

}  // namespace ui::controls
