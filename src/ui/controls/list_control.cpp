/*
 * Stores columns of text or icon cells and draws the visible rows column by column, under an
 * optional title and header band. Columns come first: they set the row height and the content
 * width, and a cell for a column that does not exist is dropped. Cells of column 0 or SetRowCount
 * then fix the number of rows, and each such change runs the layout. Draw asks RowText or RowImage
 * for a row's content, which comes from the column's provider if there is one and otherwise from
 * the row's cell. Selection, top row and sideways offset are shared with the base class.
 */
#include "ui/controls/list_control.h"

#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {

// Held keys speed up as in the list box, but the step starts again from 1
// on the other key; the thumb is at least a row long; with the bar switched
// off the rows still scroll sideways.
constexpr tHeldKeyRule kHeldKeys = {5, 5, tHeldKeyRule::kKeepCounting, true};
constexpr tRowList::tRowRules kRules = {kHeldKeys, tSelectRule::kContextWhenAtOrAbove,
                                        tRowList::tRowRules::kThumbOneRow, true};

// Rectangle styles.
constexpr int kStyleFill = 0;
constexpr int kStyleFrame = 8;

// Logical colours.
constexpr int kFrameColor = 5;
constexpr int kPlainFillColor = 6;
constexpr int kHeaderLineColor = 4;

// The blinking markers above and below the selected row, in image list 0.
constexpr int kImageMarkerAbove = 59;
constexpr int kImageMarkerBelow = 60;

// The selection bar's y is kept near the list so that far rows cannot wrap.
constexpr int64_t kBarYMin = -100;
constexpr int64_t kBarYMax = 10000;

}  // namespace

tListControl::tListControl(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title)
    : tRowList(position, size, canvas, kRules), title_(title ? 1 : 0) {
  Clear();
}

void tListControl::Clear() {
  columns_.Clear();
  // AddColumn only ever raises these measures, so they must start from 0 again or the old columns'
  // sizes would linger.
  contentWidth_ = rowHeight_ = headerHeight_ = textRaise_ = deepestDescent_ = 0;
  header_ = 0;
  ResetRows();
}

void tListControl::AddColumn(int32_t kind, int16_t leftX, int16_t rightX, int32_t font,
                             TextProvider textProvider, IconProvider iconProvider, void* context) {
  tListColumn* column = columns_.Append();
  // Without room for the column nothing else changes, so the measures never describe a column that
  // is not there.
  if (!column) return;
  int16_t h = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(font, &h, &lead, &cap, &outline);
  // A font with h 16, lead 3 and cap 10 gives a row height of 15, a descent of 3 and a baseline of
  // 13. A smaller font added later lowers none of the shared values.
  rowHeight_ = std::max<int16_t>(rowHeight_, SaturateToShort(h - lead + 2));
  // Only the first column with a usable height sets the header; a taller font added later raises
  // the rows but not the band.
  if (headerHeight_ == 0) headerHeight_ = rowHeight_;
  deepestDescent_ = std::max<int16_t>(deepestDescent_, SaturateToShort(h - lead - cap));
  column->kind = kind;
  column->leftX = leftX;
  column->rightX = rightX;
  column->font = font;
  column->baseline = SaturateToShort(lead + cap);
  column->context = context;
  column->textProvider = textProvider;
  column->iconProvider = iconProvider;
  // Column edges are positions, not widths, so the content is as wide as the rightmost edge. No
  // layout runs here; the next cell, first title or row count brings it.
  contentWidth_ = std::max(contentWidth_, rightX);
}

void tListControl::CountRow(int32_t column) {
  // Column 0 alone decides how many rows exist; cells added to other columns beyond that count are
  // stored but not drawn. The count stops at its maximum instead of wrapping.
  if (column == 0 && rowCount_ < INT32_MAX) ++rowCount_;
}

// The kind of the column is not checked: a text cell put in an icon column is stored, and in
// column 0 counted, but Draw looks only at the cells that match the kind. The caller fills the
// cell and then runs the layout.
tTextCell* tListControl::NewTextCell(int32_t column) {
  tListColumn* c = columns_.At(column);
  tTextCell* cell = c ? c->textCells.Append() : nullptr;
  if (cell) CountRow(column);
  return cell;
}

tIconCell* tListControl::NewIconCell(int32_t column) {
  tListColumn* c = columns_.At(column);
  tIconCell* cell = c ? c->iconCells.Append() : nullptr;
  if (cell) CountRow(column);
  return cell;
}

void tListControl::AddTextCell(int32_t column, const tString& text, uint8_t enabled) {
  if (tTextCell* cell = NewTextCell(column)) {
    cell->text = text;
    cell->enabled = enabled;
    Layout();
  }
}

void tListControl::AddIconCell(int32_t column, int32_t imageList, int32_t imageIndex) {
  if (tIconCell* cell = NewIconCell(column)) {
    cell->imageList = imageList;
    cell->imageIndex = imageIndex;
    Layout();
  }
}

void tListControl::AddDrawnCell(int32_t column, IconProvider provider, void* context) {
  // Until the provider answers, the cell keeps image index -1 in list 0, the values it is created
  // with.
  if (tIconCell* cell = NewIconCell(column)) {
    cell->provider = provider;
    cell->context = context;
    Layout();
  }
}

void tListControl::AddTextProviderCell(int32_t column, CellTextProvider provider, void* context,
                                       uint8_t enabled) {
  if (tTextCell* cell = NewTextCell(column)) {
    cell->provider = provider;
    cell->context = context;
    cell->enabled = enabled;
    Layout();
  }
}

void tListControl::SetRowText(int32_t column, const tString& text) {
  tListColumn* c = columns_.At(column);
  if (!c) return;
  c->title = text;
  const bool was = header_ != 0;
  header_ = 1;
  // Only the first title changes the geometry, by making room for the band; later ones just
  // replace text.
  if (!was) Layout();
}

void tListControl::SetRowCount(int32_t rows) {
  // Touches no cells. A column with neither a provider nor enough cells simply stops drawing at
  // its first missing row.
  rowCount_ = std::max<int32_t>(rows, 0);
  Layout();
}

int32_t tListControl::RowsArea(bool horizontalShown) const {
  // One pixel less than the frame leaves: the rows start a pixel down.
  return height_ - 2 * kListFrame - 1 - TitleHeight() - HeaderSpace() -
         (horizontalShown ? kScrollBarWidth : 0);
}

int32_t tListControl::BarArea(bool horizontalNeeded) const {
  return height_ - 2 * kListFrame - TitleHeight() - HeaderSpace() -
         (horizontalNeeded && hAllowed_ ? kScrollBarWidth : 0);
}

int32_t tListControl::PreferredHeight() const {
  // Computed in 64 bits because rows are: 200,000,000 rows of 15 pixels make 3,000,000,000, more
  // than 32 bits hold.
  int64_t h = static_cast<int64_t>(rowHeight_) * rowCount_ + 2 * kListFrame;
  if (width_ - 2 * kListFrame < contentWidth_) h += kScrollBarWidth;
  return SaturateToInt(h);
}

bool tListControl::NeedsHScroll(bool verticalShown) const {
  // Answers from the widths alone; hAllowed_ plays no part, in keeping with kRules, where rows
  // scroll sideways even with the bar off.
  return width_ - 2 * kListFrame - (verticalShown ? kScrollBarWidth : 0) < contentWidth_;
}

bool tListControl::NeedsVScroll(bool horizontalShown) const {
  // The title is not taken off here, only the header band.
  return vAllowed_ && height_ - 2 * kListFrame - (horizontalShown ? kScrollBarWidth : 0) -
                              (header_ ? headerHeight_ : 0) <
                          static_cast<int64_t>(rowHeight_) * rowCount_;
}

void tListControl::AllowVScroll(bool on) {
  vAllowed_ = on ? 1 : 0;
  if (!on) vBar_.SetVisible(false);
}

void tListControl::ShowScrollBar(bool on) {
  hAllowed_ = on ? 1 : 0;
  if (!on) hBar_.SetVisible(false);
}

void tListControl::BeforeMove(tHeldKeys::tKey key) {
  if (cursor_) return;
  if (key == tHeldKeys::kDown) {
    // With top_ 10, 8 visible rows and 100 rows in all, DOWN starts from row 17, so the step that
    // follows leaves the page. The sum is 64-bit because top_ may be near the 32-bit limit.
    selection_ = SaturateToInt(
        std::min<int64_t>(static_cast<int64_t>(top_) + GetVisibleRows() - 1, rowCount_ - 1));
  } else {
    selection_ = top_;
  }
}

bool tListControl::RowText(tListColumn& column, int32_t row, tString* text, uint8_t* enabled) {
  *text = tString();
  *enabled = 1;
  if (column.textProvider) {
    column.textProvider(column.context, row, text, enabled);
    // A column provider always counts as having the row; if it writes nothing, the row shows an
    // empty, enabled text.
    return true;
  }
  tTextCell* cell = column.textCells.At(row);
  if (!cell) return false;
  if (cell->provider) {
    // A final answer is stored and the provider dropped, so later drawings read the cell. An
    // answer that is not final is still shown this time, and the provider is asked again at the
    // next drawing.
    if (cell->provider(cell->context, row, text)) {
      cell->text = *text;
      cell->provider = nullptr;
    }
  } else {
    *text = cell->text;
  }
  *enabled = cell->enabled;
  return true;
}

bool tListControl::RowImage(tListColumn& column, int32_t row, int32_t* list, int32_t* index) {
  if (column.iconProvider) {
    *list = 0;
    *index = -1;
    // The result is ignored: with no cell to keep it in, a column's image is asked for at every
    // drawing.
    column.iconProvider(column.context, row, list, index);
    return true;
  }
  tIconCell* cell = column.iconCells.At(row);
  if (!cell) return false;
  *list = cell->imageList;
  *index = cell->imageIndex;
  // The provider starts from the cell's present image, so one that writes nothing leaves that
  // image in place.
  if (cell->provider && cell->provider(cell->context, row, list, index)) {
    cell->imageList = *list;
    cell->imageIndex = *index;
    cell->provider = nullptr;
  }
  return true;
}

void tListControl::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  if (title_) DrawCaptionBand(active);
  const int listTop = y1_ + TitleHeight();

  int style = 0, flags = 0;
  CurrentEntryLook(active, &style, &flags);

  canvas->SetColor(kSlotFill, kFrameColor);
  canvas->DrawRect(x1_, listTop, x2_, y2_, kStyleFrame);
  canvas->SetColor(kSlotFill, kPlainFillColor);
  const int left = x1_ + 2;
  const int headerTop = listTop + 2;
  int top = headerTop;

  if (header_) {
    canvas->DrawRect(left, top, x2_ - 2, top + headerHeight_ - 1, kStyleFill);
    canvas->SetColor(kSlotColor, kHeaderLineColor);
    canvas->DrawHLine(left, top + headerHeight_, x2_ - 2);
    // The extra pixel is the line under the band; the sum must agree with HeaderSpace, which the
    // layout and the help box use.
    top += headerHeight_ + 1;
  }
  const int right = RowsRight();
  const int bottom = RowsBottom();

  if (cursor_) {
    // Row 1,000,000 with top_ 0 and 15-pixel rows would lie at 15,000,000; held at 10000 it is
    // still below the list, so barTop exceeds barBottom and no bar is drawn. The same test drops
    // the bar while the row height is 0.
    const int64_t y = std::clamp<int64_t>(
        top + (static_cast<int64_t>(selection_) - top_) * rowHeight_, kBarYMin, kBarYMax);
    const int barTop = std::max<int>(static_cast<int>(y), top);
    const int barBottom = std::min<int>(static_cast<int>(y) + rowHeight_ - 1, bottom);
    if (barTop <= barBottom && left <= right)
      canvas->DrawRect(left, barTop, right, barBottom, style);
  }

  {
    // The rows and the markers draw in the list's text colours.
    tCanvasStateSaver rows(*canvas);
    SetRowTextColours(*canvas);

    // The selected row's y in a text column, where the markers go.
    bool selectedShown = false;
    int32_t selectedY = 0;
    const int32_t columns = columns_.Count();
    for (int32_t c = 0; c < columns; ++c) {
      tListColumn& column = *columns_.At(c);
      const int colX = left + column.leftX - hOffset_;
      // The last column stretches to the right edge of the rows, whatever its own rightX says.
      const int colRight = c == columns - 1 ? right : left + column.rightX - hOffset_;

      if (header_) {
        // A title may run on over the next column when that one has none.
        const tListColumn* next = columns_.At(c + 1);
        const int clipRight = next && next->title.Length() > 0 ? std::min(colRight, right) : x2_;
        tCanvasStateSaver title(*canvas);
        canvas->IntersectClipRect(std::max(colX, left), headerTop + 1, clipRight,
                                  headerTop + headerHeight_);
        canvas->SelectFont(font_);
        canvas->DrawText(colX + 2, top - 2, column.title, kTextEndAcross, 0);
      }
      // Skips the rows but not the remaining columns, whose titles still have to be drawn. It also
      // keeps out of the loops below, where y would never advance.
      if (rowHeight_ <= 0) continue;

      if (column.kind == kTextColumn) {
        canvas->SelectFont(column.font);
        // y is one pixel below the row's top, which is why the clip starts at y - 1 and ends at y
        // + rowHeight_ - 2. A last row that fits only in part is drawn and cut at the bottom.
        int32_t y = top + 1;
        for (int32_t row = top_; y < bottom + 1 && row < rowCount_; ++row, y += rowHeight_) {
          tString text;
          uint8_t enabled = 1;
          // Cells are appended in row order, so after the first missing one no later row of this
          // column has any.
          if (!RowText(column, row, &text, &enabled)) break;
          int textFlags = cursor_ && row == selection_ ? flags : 0;
          if (!enabled) textFlags |= kTextShadow;
          if (row == selection_) {
            selectedShown = true;
            selectedY = y;
          }
          tCanvasStateSaver cell(*canvas);
          canvas->IntersectClipRect(std::max(colX, left), y - 1, std::min(colRight, right),
                                    std::min<int32_t>(y + rowHeight_ - 2, bottom));
          // Puts all fonts of a row on one baseline. With row height 15, deepest descent 3 and no
          // raise, a font of baseline 13 is drawn at y - 3 and one of baseline 10 at y; adding the
          // baseline gives y + 10 both times.
          canvas->DrawText(colX + 2,
                           y + rowHeight_ - column.baseline - deepestDescent_ - textRaise_ - 2,
                           text, textFlags, 0);
        }
      } else {
        // Images are placed by their centre. Taking half off again gives the exact row top even
        // for odd heights: 15 gives 7, and the loop test amounts to the row top lying above the
        // bottom.
        const int32_t half = rowHeight_ / 2;
        int32_t centre = top + half;
        for (int32_t row = top_; centre < bottom + half && row < rowCount_;
             ++row, centre += rowHeight_) {
          int32_t list = 0, index = -1;
          if (!RowImage(column, row, &list, &index)) break;
          const int32_t rowTop = centre - half;
          tCanvasStateSaver cell(*canvas);
          canvas->IntersectClipRect(std::max(colX, left), rowTop, std::min(colRight, right),
                                    std::min<int32_t>(rowTop + rowHeight_ - 1, bottom));
          canvas->SelectImageList(list);
          canvas->DrawImage((colX + colRight) / 2, centre, index, tImagePlace::kAnchor,
                            tImageHalo::kNone);
        }
      }
    }

    // The markers reach beyond the selected row, over its neighbours or the header, but must not
    // leave the control.
    canvas->IntersectClipRect(x1_, y1_, x2_, y2_);
    if (markers_) {
      if (markerPhase_ && selectedShown) {
        // The markers are the system list's, whatever list an icon column chose.
        canvas->SelectImageList(0);
        const int x = (x1_ + x2_) / 2 - 7;
        canvas->DrawImage(x, selectedY - 11, kImageMarkerAbove, tImagePlace::kCorner,
                          tImageHalo::kNone);
        canvas->DrawImage(x, selectedY + rowHeight_ + 1, kImageMarkerBelow, tImagePlace::kCorner,
                          tImageHalo::kNone);
      }
      // The phase changes every second drawing.
      if (markerCountdown_ == 0) {
        markerPhase_ = markerPhase_ ? 0 : 1;
        markerCountdown_ = 1;
      } else {
        --markerCountdown_;
      }
    }
  }

  // Drawn after the block above has restored its state, so neither the marker clip nor the row
  // text colours apply to the bars.
  DrawBars(*canvas, active, tBarCorner::kFilled);
}

void tListControl::DrawHelp() {
  if (!cursor_) return;
  const int64_t y = static_cast<int64_t>(y1_) + TitleHeight() + 2 + HeaderSpace() +
                    (static_cast<int64_t>(selection_) - top_) * rowHeight_;
  const int bottom = RowsBottom();
  // A selected row scrolled out below the list has nothing to point at, so no help box is drawn.
  if (y >= bottom) return;
  // A row scrolled out above lies off the screen: the help box refuses it.
  const int rowTop = static_cast<int>(std::max<int64_t>(y, INT16_MIN));
  DrawHelpBeside(x1_ + 2, rowTop, RowsRight(), std::min<int>(rowTop + rowHeight_, bottom));
}

}  // namespace ui::controls
