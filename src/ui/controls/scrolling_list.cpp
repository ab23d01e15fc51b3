/*
 * Keeps a list's scroll position, selection and scroll bars in step. A vertical key press is
 * counted into a step, the step moves the selection, PageTopFor picks the top row that shows it,
 * and Layout then fits both bars to the result. Sideways presses change only the pixel offset and
 * the horizontal bar. The bars' visibility and width feed back into the next move, through
 * GetVisibleRows and ScrollSideways, so layout has to follow a change of rows or size.
 */
#include "ui/controls/scrolling_list.h"

#include <algorithm>

#include "kernel/numeric.h"

namespace ui::controls {

namespace {

constexpr int kStyleFill = 0;

// Colour slots and the logical colours list rows put in them.
constexpr int kSlotEmphasisShadow = 14;
constexpr int kSlotEmphasisBoth = 15;
constexpr int kRowShadowText = 19;
constexpr int kRowShadow = 0;
constexpr int kRowEmphasisShadow = 20;
constexpr int kRowEmphasisBoth = 21;

}  // namespace

// ---- tHeldKeys ----------------------------------------------------------------

int32_t tHeldKeys::Press(tKey key, bool accelerate) {
  // Counts are kept per key but the step is shared. With 3 presses before faster, a count of 1
  // after growing and no slowing, presses one to three return 1, the fourth returns 2 and the
  // seventh 3.
  int16_t& presses = presses_[key];
  if (accelerate && presses >= rule_.pressesBeforeFaster) {
    if (step_ < rule_.fastestStep) ++step_;
    if (rule_.countAfterGrowing != tHeldKeyRule::kKeepCounting) presses = rule_.countAfterGrowing;
  } else {
    // A key held for long stops counting where the count no longer matters.
    if (presses < INT16_MAX) ++presses;
    if (rule_.slowWhileCounting) step_ = 1;
  }
  return step_;
}

void tHeldKeys::Release(tKey key) {
  // The other key's count survives, although the shared step drops back to 1 for both.
  presses_[key] = 0;
  step_ = 1;
}

void tHeldKeys::Reset() {
  presses_[kDown] = presses_[kUp] = 0;
  step_ = 1;
}

// ---- paging -------------------------------------------------------------------

int64_t PageTopFor(int64_t index, bool centre, int64_t top, int64_t rows, int64_t count,
                   tSelectRule rule) {
  if (rows >= count) return 0;
  if (centre) {
    // With 5 rows of 20, index 10 gives top 8, while index 18 is too near the end and gives 15,
    // the last full page.
    if (index < rows / 2) return 0;
    if (index > count - (rows + 1) / 2) return count - rows;
    return index - rows / 2;
  }
  const bool above =
      index < top || (rule == tSelectRule::kContextWhenAtOrAbove && index == top && index > 0);
  if (above) return index > 0 ? index - 1 : 0;
  // Puts index on the bottom row of the page: 5 rows with top 3 and index 12 give top 8, showing
  // 8..12.
  if (index >= top + rows - 1) return index == count - 1 ? count - rows : index - rows + 1;
  return top;
}

// ---- tScrollingList -------------------------------------------------------------

tScrollingList::tScrollingList(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                               const tHeldKeyRule& keys)
    : tEditableControl(position, size, canvas),
      vBar_(PackPoint(x2_ - kListFrame - kScrollBarWidth + 1, y1_ + kListFrame),
            PackPoint(kScrollBarWidth, height_ - 2 * kListFrame), canvas, true),
      hBar_(PackPoint(x1_ + kListFrame, y2_ - kListFrame - kScrollBarWidth + 1),
            PackPoint(width_ - 2 * kListFrame, kScrollBarWidth), canvas, false),
      keys_(keys) {}

void tScrollingList::ResetScrolling() {
  hOffset_ = 0;
  keys_.Reset();
  for (tScrollBar* bar : {&vBar_, &hBar_}) {
    // The range goes first because SetVisibleRange fits its arguments to it.
    bar->SetRange(0, 0);
    bar->SetVisibleRange(0, 0);
    bar->SetVisible(false);
  }
}

void tScrollingList::PlaceVerticalBarRect(int32_t top, int32_t height) {
  vBar_.SetRect(PackPoint(x2_ - kListFrame - kScrollBarWidth + 1, top),
                PackPoint(x2_ - kListFrame, top + height - 1));
}

void tScrollingList::PlaceVerticalBar(int32_t top, int32_t height, int32_t range, int32_t first,
                                      int16_t minThumb) {
  PlaceVerticalBarRect(top, height);
  vBar_.SetMinThumb(minThumb);
  vBar_.SetRange(0, range);
  // The sum is made in 64 bits because first may already be saturated to the largest int32.
  vBar_.SetVisibleRange(first, SaturateToInt(static_cast<int64_t>(first) + height));
}

void tScrollingList::PlaceHorizontalBar(int32_t width, int32_t range) {
  hBar_.SetRect(PackPoint(x1_ + kListFrame, y2_ - kListFrame - kScrollBarWidth + 1),
                PackPoint(x1_ + kListFrame + width - 1, y2_ - kListFrame));
  hBar_.SetRange(0, range);
  hBar_.SetVisibleRange(hOffset_, hOffset_ + width);
}

void tScrollingList::ShowHorizontalOffset() {
  hBar_.SetVisibleRange(hOffset_, hOffset_ + hBar_.Width());
}

bool tScrollingList::ScrollSideways(tSideways direction, int32_t step, int32_t contentWidth,
                                    tPastEnd pastEnd) {
  // The bar's width serves as the page even while the bar is hidden, so PlaceHorizontalBar must
  // have set it for the current layout.
  const int32_t page = hBar_.Width();
  const int32_t end = contentWidth - page;
  int32_t offset = hOffset_;
  if (direction == tSideways::kRight) {
    // With a page of 100, content of 250 and a step of 20, offset 120 goes to 140, then to the end
    // at 150, and a further press returns false.
    if (offset + page + step < contentWidth) {
      offset += step;
    } else if (offset < end || (offset > end && pastEnd == tPastEnd::kComesBack)) {
      offset = end;
    } else {
      return false;
    }
  } else if (offset > step) {
    offset -= step;
  } else if (offset > 0) {
    offset = 0;
  } else {
    return false;
  }
  hOffset_ = SaturateToShort(offset);
  return true;
}

void tScrollingList::SetRowTextColours(tCanvas& canvas) {
  canvas.SetColor(kSlotShadowText, kRowShadowText);
  canvas.SetColor(kSlotShadow, kRowShadow);
  canvas.SetColor(kSlotEmphasisShadow, kRowEmphasisShadow);
  canvas.SetColor(kSlotEmphasisBoth, kRowEmphasisBoth);
}

void tScrollingList::DrawBars(tCanvas& canvas, bool active, tBarCorner corner) {
  for (tScrollBar* bar : {&vBar_, &hBar_}) {
    if (!bar->IsVisible()) continue;
    // The saver lives for one pass of the loop, so the first bar's clip is gone before the second
    // bar is clipped; otherwise the two clips would intersect.
    tCanvasStateSaver clip(canvas);
    canvas.IntersectClipRect(bar->X1(), bar->Y1(), bar->X2(), bar->Y2());
    bar->Draw(active);
  }
  if (corner == tBarCorner::kFilled && vBar_.IsVisible() && hBar_.IsVisible())
    canvas.DrawRect(vBar_.X1(), hBar_.Y1(), vBar_.X2(), hBar_.Y2(), kStyleFill);
}

// ---- tRowList -------------------------------------------------------------------

namespace {

constexpr int kSidewaysStep = 20;

}  // namespace

tRowList::tRowList(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                   const tRowRules& rules)
    : tScrollingList(position, size, canvas, rules.keys), rules_(rules) {}

void tRowList::ResetRows() {
  rowCount_ = top_ = selection_ = 0;
  ResetScrolling();
}

int32_t tRowList::GetVisibleRows() const {
  // Guards the division below. The result depends on whether the horizontal bar is shown now, so
  // it can change after a layout.
  if (rowHeight_ <= 0) return 0;
  return std::max<int32_t>(0, RowsArea(hBar_.IsVisible()) / rowHeight_);
}

void tRowList::Layout() {
  const tBarsNeeded bars = SettleBars([this](bool h) { return NeedsVScroll(h); },
                                      [this](bool v) { return NeedsHScroll(v); });
  LayoutHScroll(bars.vertical);
  LayoutVScroll(bars.horizontal);
}

void tRowList::LayoutHScroll(bool verticalNeeded) {
  const int32_t available = width_ - 2 * kListFrame - (verticalNeeded ? kScrollBarWidth : 0);
  if (available >= SidewaysWidth()) {
    hBar_.SetVisible(false);
    return;
  }
  // A forbidden bar is still placed, because ScrollSideways takes its page from the bar's width
  // and some lists scroll without showing the bar.
  hBar_.SetVisible(hAllowed_ != 0);
  PlaceHorizontalBar(available, SidewaysWidth());
}

void tRowList::LayoutVScroll(bool horizontalNeeded) {
  if (!vAllowed_ || rowHeight_ <= 0) {
    vBar_.SetVisible(false);
    return;
  }
  // For 10 rows of 16 pixels in an area of 100, the total is 11 * 16 = 176. The last page starts
  // at row 4 and spans 64..164, which 160 would not hold.
  const int32_t area = BarArea(horizontalNeeded);
  // A part row at the bottom needs one more row of travel to show the last
  // row whole.
  const int64_t total =
      (static_cast<int64_t>(rowCount_) + (area % rowHeight_ != 0 ? 1 : 0)) * rowHeight_;
  if (area >= total) {
    vBar_.SetVisible(false);
    return;
  }
  vBar_.SetVisible(true);
  const int16_t minThumb =
      rules_.minThumb == tRowRules::kThumbOneRow ? rowHeight_ : rules_.minThumb;
  PlaceVerticalBar(y1_ + BandAbove() + kListFrame, area, SaturateToInt(total),
                   SaturateToInt(static_cast<int64_t>(top_) * rowHeight_), minThumb);
}

void tRowList::ScrollTo(int32_t row) {
  // TopShowing limits the row again, so a top computed by PageTopFor cannot leave the list even
  // when no whole row fits.
  top_ = static_cast<int32_t>(TopShowing(row, GetVisibleRows(), rowCount_));
  Layout();
}

void tRowList::Select(int32_t row, bool centre) {
  // The selection always names a row (0 for an empty list), so that reading
  // it never leaves the store.
  row = static_cast<int32_t>(ClampToRows(row, rowCount_));
  ScrollTo(
      SaturateToInt(PageTopFor(row, centre, top_, GetVisibleRows(), rowCount_, rules_.select)));
  // ScrollTo has laid out with the old selection, so the layout is repeated once the new one is
  // stored.
  selection_ = row;
  Layout();
}

void tRowList::SetEditing(bool on) {
  // The selection is saved when editing is switched off as well, which replaces the one kept from
  // the start.
  savedSelection_ = selection_;
  editing_ = on ? 1 : 0;
}

void tRowList::CancelEdit() {
  // Clears the flag directly, since SetEditing(false) would overwrite the saved selection before
  // it is restored. Select also clamps it if the list has become shorter.
  editing_ = 0;
  Select(savedSelection_, true);
}

bool tRowList::PressVertical(tHeldKeys::tKey key) {
  const int32_t step = keys_.Press(key, accelerate_ != 0);
  BeforeMove(key);
  const bool down = key == tHeldKeys::kDown;
  const int32_t end = down ? rowCount_ - 1 : 0;
  // Must be read before Select changes the selection. With 10 rows, row 7 and a step of 5, the
  // move stops at row 9 and counts as handled; the next press down reports unchanged.
  const bool atEnd = selection_ == end;
  Select(down ? SaturateToInt(std::min<int64_t>(static_cast<int64_t>(selection_) + step, end))
              : std::max<int32_t>(selection_ - step, end),
         false);
  return atEnd ? kArrowUnchanged : kArrowHandled;
}

bool tRowList::PressSideways(tSideways direction) {
  // A hidden bar that is allowed blocks the move. Only a forbidden bar, together with
  // sidewaysWithoutBar, lets the rows scroll unseen by a bar.
  const bool barHidden = !hBar_.IsVisible() && (hAllowed_ || !rules_.sidewaysWithoutBar);
  if (barHidden || !ScrollSideways(direction, kSidewaysStep, SidewaysWidth(), tPastEnd::kStays))
    return kArrowUnchanged;
  // Passes the new offset to the horizontal bar; the vertical bar keeps its state, as the rows'
  // height and number did not change.
  LayoutHScroll(vBar_.IsVisible());
  return kArrowHandled;
}

}  // namespace ui::controls
