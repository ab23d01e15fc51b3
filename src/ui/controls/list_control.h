#pragma once
// tListControl: the multi-column list. Rows are made of cells laid out in
// columns, each column either text or icons, under an optional title and an
// optional header band with the column titles. A selection bar marks the
// selected row unless the cursor is switched off, in which case UP and DOWN
// move the list a page at a time. Held keys accelerate as in the list box;
// scroll bars appear when the rows or the columns do not fit.
//
// A cell holds its content or asks a provider of the screen for it when its
// row is drawn (until the provider gives a final answer, which the cell then
// keeps). A column may instead have a provider for all its rows: the list
// then keeps no cells, only the row count, so that a screen can show a long
// result list without building every row.
//
// Rows are numbered in 32 bits. Until the first column is added the row
// height is 0 and no row fits: the list then shows nothing and selects row 0.

#include <cstdint>

#include "ui/controls/layer.h"
#include "ui/controls/list_items.h"
#include "ui/controls/scrolling_list.h"

namespace ui::controls {

// The text (and enabled byte) of a row of a text column; asked at every
// drawing. The text starts empty and enabled at 1 for every row.
using TextProvider = void (*)(void* context, int32_t row, tString* text, uint8_t* enabled);
// The image of a row. For a cell, true means the answer is final: the cell
// keeps it and asks no more.
using IconProvider = bool (*)(void* context, int32_t row, int32_t* imageList, int32_t* imageIndex);
// The text of a text cell; true means final, as for icons.
using CellTextProvider = bool (*)(void* context, int32_t row, tString* text);

struct tTextCell {
  tString text;
  CellTextProvider provider = nullptr;
  void* context = nullptr;
  uint8_t enabled = 1;
};

struct tIconCell {
  int32_t imageIndex = -1;
  int32_t imageList = 0;
  IconProvider provider = nullptr;
  void* context = nullptr;
};

enum tListColumnKind : int32_t {
  kTextColumn = 0,
  kIconColumn = 1,  // and any other value but 0
};

struct tListColumn {
  static constexpr int32_t kCellPage = 128;

  tString title;
  // Relative to the list's inner left edge.
  int16_t leftX = 0;
  int16_t rightX = 0;
  int32_t kind = kTextColumn;
  tPagedList<tTextCell, kCellPage> textCells;
  int32_t font = 0;
  int16_t baseline = 0;  // lead + cap height of the column's font
  tPagedList<tIconCell, kCellPage> iconCells;
  void* context = nullptr;
  TextProvider textProvider = nullptr;
  IconProvider iconProvider = nullptr;
};

class tListControl : public tRowList {
 public:
  // Dialog templates pass title = true when the item's parameter byte is 0.
  tListControl(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title);

  int GetKind() const override { return kKindListControl; }
  void Draw(bool active) override;
  // Beside the selected row, when the cursor shows it.
  void DrawHelp() override;

  // Removes every column and cell; screens add the columns again.
  void Clear();
  // Columns are numbered from 0 in the order added; the row height grows to
  // the tallest font's.
  void AddColumn(int32_t kind, int16_t leftX, int16_t rightX, int32_t font,
                 TextProvider textProvider, IconProvider iconProvider, void* context);
  // A cell of column 0 adds a row; the cells of the other columns fill the
  // rows already there. A column that was not added takes nothing.
  void AddTextCell(int32_t column, const tString& text, uint8_t enabled = 1);
  void AddIconCell(int32_t column, int32_t imageList, int32_t imageIndex);
  void AddDrawnCell(int32_t column, IconProvider provider, void* context);
  void AddTextProviderCell(int32_t column, CellTextProvider provider, void* context,
                           uint8_t enabled = 1);
  // The column's title; switches the header band on.
  void SetRowText(int32_t column, const tString& text);
  // For lists whose columns have providers; a negative count is 0.
  void SetRowCount(int32_t rows);

  int32_t GetRowCount() const { return rowCount_; }
  int32_t PreferredHeight() const;
  bool NeedsHScroll(bool verticalShown) const override;
  bool NeedsVScroll(bool horizontalShown) const override;
  // Forbidding a bar hides it at once, without a new layout.
  void AllowVScroll(bool on);
  void ShowScrollBar(bool on);
  void SetSelectionMarkers(uint8_t on) { markers_ = on; }
  void SetCursorShown(bool on) { cursor_ = on ? 1 : 0; }
  void SetAccelerate(bool on) { accelerate_ = on ? 1 : 0; }
  // Screens with taller or shorter rows set the row and header height to the
  // same value after adding the columns, and with tall rows a raise of the
  // text within its row.
  void SetRowHeight(int16_t height) { rowHeight_ = height; }
  void SetHeaderHeight(int16_t height) { headerHeight_ = height; }
  void SetTextRaise(int16_t raise) { textRaise_ = raise; }

  int32_t GetSelection() const { return selection_; }
  int32_t GetTop() const { return top_; }
  int16_t ContentWidth() const { return contentWidth_; }
  int16_t HeaderHeight() const { return headerHeight_; }
  int16_t DeepestDescent() const { return deepestDescent_; }
  bool HeaderShown() const { return header_ != 0; }
  bool MarkerPhase() const { return markerPhase_ != 0; }
  int32_t ColumnCount() const { return columns_.Count(); }
  const tListColumn* Column(int32_t column) const { return columns_.At(column); }

 private:
  static constexpr int32_t kColumnPage = 8;

  int TitleHeight() const { return title_ ? textHeight_ + 2 : 0; }
  int HeaderSpace() const { return header_ ? headerHeight_ + 1 : 0; }
  int32_t RowsArea(bool horizontalShown) const override;
  int32_t BarArea(bool horizontalNeeded) const override;
  int32_t BandAbove() const override { return TitleHeight() + HeaderSpace(); }
  int32_t SidewaysWidth() const override { return contentWidth_; }
  // Without the cursor the held keys move the page: the selection first
  // goes to the page's last (DOWN) or first (UP) row.
  void BeforeMove(tHeldKeys::tKey key) override;
  // A fresh cell of the column, counting a row for column 0; null for a
  // column that was not added or when the heap is exhausted.
  tTextCell* NewTextCell(int32_t column);
  tIconCell* NewIconCell(int32_t column);
  void CountRow(int32_t column);
  // The row's text or image from the column's provider or the row's cell;
  // false when the column has neither for the row.
  bool RowText(tListColumn& column, int32_t row, tString* text, uint8_t* enabled);
  bool RowImage(tListColumn& column, int32_t row, int32_t* list, int32_t* index);

  tPagedList<tListColumn, kColumnPage> columns_;
  int16_t contentWidth_ = 0;
  int16_t headerHeight_ = 0;
  int16_t textRaise_ = 0;
  int16_t deepestDescent_ = 0;
  uint8_t title_;
  uint8_t header_ = 0;
  uint8_t cursor_ = 1;
  uint8_t markers_ = 0;
  uint8_t markerPhase_ = 1;
  int32_t markerCountdown_ = 1;
};

}  // namespace ui::controls
