/*
 * Keeps one column of text entries and draws the rows in view inside a frame, under an optional
 * title band. Adding an entry raises the row count, widens the recorded widest width if need be
 * and runs the layout again; the size queries below work from those two values, the row height and
 * the control's own size. Drawing starts at the scroll position, top_ and hOffset_, shared with
 * the base class, and only reads it. SetListFont must run before rows can be measured or placed,
 * because the row height comes from it.
 */
#include "ui/controls/list_box.h"

#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_box.h"
#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {

constexpr int16_t kMaxEntries = INT16_MAX;
// A press held past five presses adds one entry to the step, up to five;
// the step carries over from DOWN to UP. The thumb is never shorter than 25.
constexpr tHeldKeyRule kHeldKeys = {5, 5, tHeldKeyRule::kKeepCounting, false};
constexpr tRowList::tRowRules kRules = {kHeldKeys, tSelectRule::kContextWhenAbove, 25, false};

// Rectangle styles.
constexpr int kStyleFramedRowActive = 4;
constexpr int kStyleFramedRowInactive = 1;

// Logical colours.
constexpr int kFrameColor = 5;
constexpr int kFramedRowsFrameColor = 6;
constexpr int kPlainFillColor = 6;

}  // namespace

tListBox::tListBox(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
                   int32_t frameStyle)
    : tRowList(position, size, canvas, kRules), title_(title ? 1 : 0), frameStyle_(frameStyle) {
  // framedRows_ is still 0 at this point, so the rows get the plain padding; a switch to framed
  // rows needs another SetListFont to change the height.
  SetListFont(kControlFont);
  Clear();
}

void tListBox::SetListFont(int font) {
  listFont_ = font;
  int16_t h = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(font, &h, &lead, &cap, &outline);
  // With h 16 and lead 3 a plain row is 15 pixels high and a framed one 19. Draw puts half of the
  // padding above the text: 1 or 3 pixels.
  rowHeight_ = static_cast<int16_t>(h - lead + (framedRows_ ? 6 : 2));
}

void tListBox::Clear() {
  items_.Clear();
  widest_ = 0;
  ResetRows();
}

void tListBox::AddItem(const tString& text, uint8_t enabled) {
  // Entries are counted in 16 bits: one more would wrap the count.
  if (rowCount_ >= kMaxEntries || !items_.Append(text, enabled)) return;
  // Counted only once the entry is stored, so that rowCount_ never runs ahead of items_.
  ++rowCount_;
  tTextSize size;
  GetTextExtent(listFont_, text, &size);
  // A text 40 wide counts as 46. The value only grows until Clear, and saturating keeps a very
  // long text from wrapping to a negative width.
  widest_ = std::max<int16_t>(widest_, SaturateToShort(size.width + 6));
  Layout();
}

int32_t tListBox::RowsArea(bool horizontalShown) const {
  return height_ - 2 * kListFrame - TitleHeight() - (horizontalShown ? kScrollBarWidth : 0);
}

int32_t tListBox::PreferredHeight() const {
  int32_t h = static_cast<int32_t>(rowHeight_) * rowCount_ + 2 * kListFrame;
  if (hAllowed_ && width_ - 2 * kListFrame < widest_) h += kScrollBarWidth;
  return h;
}

// Each bar takes room from the other's direction, so both queries are told whether the other bar
// is shown.
bool tListBox::NeedsHScroll(bool verticalShown) const {
  return hAllowed_ && width_ - 2 * kListFrame - (verticalShown ? kScrollBarWidth : 0) < widest_;
}

bool tListBox::NeedsVScroll(bool horizontalShown) const {
  return RowsArea(horizontalShown) < static_cast<int32_t>(rowHeight_) * rowCount_;
}

void tListBox::ScrollToPixel(int32_t pixels) {
  // Rounds down to a whole row: 47 pixels with 15-pixel rows scroll to row 3. A row height of 0
  // must not reach the division.
  ScrollTo(rowHeight_ > 0 ? pixels / rowHeight_ : 0);
}

tString tListBox::GetSelectedText() const {
  return items_.TextAt(selection_);
}

void tListBox::SetItemText(int32_t index, const tString& text) {
  if (tListItem* item = items_.At(index)) item->text = text;
}

void tListBox::AllowVScroll(bool on) {
  vAllowed_ = on ? 1 : 0;
  if (!on) vBar_.SetVisible(false);
  Layout();
}

void tListBox::AllowHScroll(bool on) {
  hAllowed_ = on ? 1 : 0;
  if (!on) hBar_.SetVisible(false);
  Layout();
}

void tListBox::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!canvas || !visible_) return;
  tCanvasStateSaver saver(*canvas);
  const int T = TitleHeight();
  if (title_) DrawCaptionBand(active);

  int style = 0, flags = 0;
  CurrentEntryLook(active, &style, &flags);
  // Framed rows have their own pair of styles; only the focused, active look maps to the lit one,
  // and every other look becomes the inactive frame.
  if (framedRows_) {
    const bool lit = style == kStyleFocusActive;
    style = lit ? kStyleFramedRowActive : kStyleFramedRowInactive;
    flags = lit ? 0 : kTextAltEmphasis;
  }

  canvas->SetColor(kSlotFill, framedRows_ ? kFramedRowsFrameColor : kFrameColor);
  canvas->DrawRect(x1_, y1_ + T, x2_, y2_, frameStyle_);
  canvas->SetColor(kSlotFill, kPlainFillColor);

  const int left = x1_ + kListFrame;
  const int right = RowsRight();
  const int bottom = RowsBottom();
  // The rows' own x: where the left edge is once scrolled sideways.
  const int shifted = left - hOffset_;

  canvas->SelectFont(listFont_);
  SetRowTextColours(*canvas);

  // Rows stop when they reach the bottom; without a positive row height
  // none fits.
  int32_t rowTop = y1_ + T + kListFrame;
  for (int32_t i = top_; rowHeight_ > 0 && rowTop + 1 < bottom && i < rowCount_;
       ++i, rowTop += rowHeight_) {
    const tListItem* item = items_.At(i);
    if (!item) break;
    const int rowBottom = std::min<int32_t>(rowTop + rowHeight_ - 1, bottom);
    // Undone after each row. Clips only intersect, so without this the second row would be clipped
    // to the first one's area and vanish.
    tCanvasStateSaver row(*canvas);
    canvas->IntersectClipRect(left, rowTop, right, rowBottom);
    int textFlags = 0;
    if (i == selection_) {
      textFlags = flags;
      if (framedRows_) {
        // Centres a frame 8 pixels wider than the widest entry: with left 10, right 110, widest 60
        // and no sideways scroll, c is 18 and the frame runs from 26 to 94.
        const int c = (right - left - widest_ - 4) / 2;
        canvas->DrawRect(shifted + c - 2, rowTop, right - c - hOffset_ + 2, rowBottom, style);
      } else {
        canvas->DrawRect(left, rowTop, right, rowBottom, style);
      }
    }
    if (!item->enabled) textFlags |= kTextShadow;
    textFlags |= kTextCapsTop;
    if (framedRows_) {
      tTextSize size;
      GetTextExtent(listFont_, item->text, &size);
      canvas->DrawText(shifted + 2 + (right - left - size.width - 4) / 2, rowTop + 3, item->text,
                       textFlags, 0);
    } else {
      canvas->DrawText(shifted + 2, rowTop + 1, item->text, textFlags, 0);
    }
  }

  DrawBars(*canvas, active, tBarCorner::kFilled);
}

tRect tListBox::SelectedRowRect() const {
  // Counts from the first visible row: selection 5 with top_ 3 lies two row heights below the top
  // of the list area.
  const int32_t y = y1_ + TitleHeight() + kListFrame + (selection_ - top_) * rowHeight_;
  return tRect(x1_ + kListFrame, SaturateToShort(y), RowsRight(),
               SaturateToShort(std::min<int32_t>(y + rowHeight_ - 1, RowsBottom())));
}

void tListBox::DrawHelp() {
  const tRect r = SelectedRowRect();
  DrawHelpBeside(r.x1, r.y1, r.x2, r.y2);
}

}  // namespace ui::controls
