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

#include "ui/controls/layer.h"
#include "ui/controls/list_items.h"
#include "ui/controls/scrolling_list.h"

namespace ui::controls {

class tListBox : public tRowList {
 public:
  // Dialog templates pass title = true when the item's parameter byte is 0,
  // and frame style 8.
  tListBox(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
           int32_t frameStyle);

  int GetKind() const override { return kKindListBox; }
  void Draw(bool active) override;
  // The help box beside the selected row.
  void DrawHelp() override;

  // The font of the entries (the caption keeps the control's own font, set
  // through SetFont); sets the row height from its metrics.
  void SetListFont(int font);
  void Clear();
  // Entries beyond 32767, or that the heap cannot hold, are not added.
  void AddItem(const tString& text, uint8_t enabled = 1);
  void ScrollToPixel(int32_t pixels);
  // Empty when there are no entries.
  tString GetSelectedText() const;
  // Neither the widest entry nor the layout is updated.
  void SetItemText(int32_t index, const tString& text);

  // Entries are counted in 16 bits.
  int16_t GetCount() const { return static_cast<int16_t>(rowCount_); }
  int16_t GetSelection() const { return static_cast<int16_t>(selection_); }
  int16_t GetTop() const { return static_cast<int16_t>(top_); }
  // The height that shows every entry: rows + frame, + the horizontal bar
  // when the entries are wider than the area.
  int32_t PreferredHeight() const;
  bool NeedsHScroll(bool verticalShown) const override;
  bool NeedsVScroll(bool horizontalShown) const override;
  // Forbidding a bar hides it at once.
  void AllowVScroll(bool on);
  void AllowHScroll(bool on);
  // Both take effect at the next SetListFont or layout.
  void SetFramedRows(bool on) { framedRows_ = on ? 1 : 0; }
  void SetRowHeight(int16_t height) { rowHeight_ = height; }

  int32_t ListFont() const { return listFont_; }
  int16_t Widest() const { return widest_; }
  bool HasTitle() const { return title_ != 0; }
  const tListItems& Items() const { return items_; }
  // The row rectangle of the selected entry as the help box uses it.
  tRect SelectedRowRect() const;

 private:
  int TitleHeight() const { return title_ ? textHeight_ + 2 : 0; }
  int32_t RowsArea(bool horizontalShown) const override;
  int32_t BarArea(bool horizontalNeeded) const override { return RowsArea(horizontalNeeded); }
  int32_t BandAbove() const override { return TitleHeight(); }
  int32_t SidewaysWidth() const override { return widest_; }

  tListItems items_;
  int16_t widest_ = 0;
  uint8_t title_;
  int32_t listFont_ = kControlFont;
  int32_t frameStyle_;
  uint8_t framedRows_ = 0;
};

}  // namespace ui::controls
