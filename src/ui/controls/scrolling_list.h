#pragma once
// tScrollingList: what the scrolling lists share (the list box, the
// multi-column list, the detail list and the tree list). It owns the two
// scroll bars and places and draws them, counts held UP and DOWN keys into a
// growing step, scrolls the rows sideways with LEFT and RIGHT, and works out
// which row goes on top when the selection moves. A list keeps what differs:
// measuring and drawing its rows, and the rules below, which it names when
// it is built.
//
// Geometry shared by all: the rows sit inside a two-pixel frame; the
// vertical bar stands against the frame's right side and the horizontal
// bar against its bottom, each kScrollBarWidth (scroll_bar.h) across.

#include <algorithm>
#include <cstdint>

#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"
#include "ui/controls/scroll_bar.h"

namespace ui::controls {

// The frame between a list's edge and its rows.
inline constexpr int kListFrame = 2;

// How held UP and DOWN keys speed up. Each press that arrives without a
// release counts; once `pressesBeforeFaster` have counted, every further
// press makes the step one larger, up to `fastestStep`.
struct tHeldKeyRule {
  int16_t pressesBeforeFaster;
  int16_t fastestStep;
  // After the step grows the count falls back to this (so the step grows
  // every few presses); kKeepCounting leaves it where it is.
  int16_t countAfterGrowing;
  // The step drops back to 1 while presses are still being counted (rather
  // than keeping what the other key built up).
  bool slowWhileCounting;

  static constexpr int16_t kKeepCounting = -1;
};

// The held UP and DOWN keys of one list.
class tHeldKeys {
 public:
  enum tKey { kDown = 0, kUp = 1 };

  explicit tHeldKeys(const tHeldKeyRule& rule) : rule_(rule) {}
  // A press of the key: the step to move by. Without acceleration the step
  // stays 1.
  int32_t Press(tKey key, bool accelerate = true);
  // The key came up: its count and the step start again.
  void Release(tKey key);
  void Reset();
  int32_t Step() const { return step_; }

 private:
  tHeldKeyRule rule_;
  int16_t presses_[2] = {0, 0};
  int32_t step_ = 1;
};

// When the selection moves off the page without centring, one row of
// context is kept above it. The multi-column list also scrolls when the
// selection lands on the top row itself.
enum class tSelectRule {
  kContextWhenAbove,
  kContextWhenAtOrAbove,
};

// Which row a list shows on top so that `index` is on the page of `rows`
// rows out of `count`: in the middle with centre, else the top moves only
// as far as it must. Counted wide: a far index cannot wrap.
int64_t PageTopFor(int64_t index, bool centre, int64_t top, int64_t rows, int64_t count,
                   tSelectRule rule);
// An index outside count rows names the nearest row (0 when there is none).
inline int64_t ClampToRows(int64_t index, int64_t count) {
  return count > 0 ? std::clamp<int64_t>(index, 0, count - 1) : 0;
}
// The top row that shows the row index as near the top as a full page of
// rows allows.
inline int64_t TopShowing(int64_t index, int64_t rows, int64_t count) {
  index = ClampToRows(index, count);
  return index + rows > count ? std::max<int64_t>(0, count - rows) : index;
}

// LEFT and RIGHT scroll by a step; at the last step they stop at the end of
// the content. An offset found past the end (the page grew) either stays
// there or is brought back to the end by RIGHT.
enum class tPastEnd { kStays, kComesBack };

enum class tSideways { kLeft, kRight };

// What is drawn where the two bars meet.
enum class tBarCorner { kFilled, kLeftAsBox };

class tScrollingList : public tEditableControl {
 public:
  // A release ends the key's count; a press goes to the list.
  bool OnDown(bool pressed) final { return VerticalKey(tHeldKeys::kDown, pressed); }
  bool OnUp(bool pressed) final { return VerticalKey(tHeldKeys::kUp, pressed); }
  bool OnLeft(bool pressed) final {
    return pressed ? PressSideways(tSideways::kLeft) : kArrowHandled;
  }
  bool OnRight(bool pressed) final {
    return pressed ? PressSideways(tSideways::kRight) : kArrowHandled;
  }

  const tScrollBar& VerticalBar() const { return vBar_; }
  const tScrollBar& HorizontalBar() const { return hBar_; }
  // Pixels the rows are scrolled to the left.
  int16_t HorizontalOffset() const { return hOffset_; }
  // The step the held keys move by now.
  int32_t Step() const { return keys_.Step(); }

 protected:
  tScrollingList(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                 const tHeldKeyRule& keys);

  // A press of UP or DOWN (counted through keys_) and of LEFT or RIGHT, with
  // the arrow contract's result.
  virtual bool PressVertical(tHeldKeys::tKey key) = 0;
  virtual bool PressSideways(tSideways direction) = 0;

  // The shadow and emphasis colours the rows' texts are drawn in.
  static void SetRowTextColours(tCanvas& canvas);

  // Empty ranges, hidden bars, the keys' counts and the sideways offset back
  // to their start.
  void ResetScrolling();

  // The inner right and bottom edges of the rows, less the shown bars.
  int RowsRight() const { return x2_ - kListFrame - (vBar_.IsVisible() ? kScrollBarWidth : 0); }
  int RowsBottom() const { return y2_ - kListFrame - (hBar_.IsVisible() ? kScrollBarWidth : 0); }

  // The bars take room from each other: the vertical one is guessed without
  // the horizontal one, the horizontal one decided from that guess, then the
  // vertical one decided again. Each test is given whether the other bar is
  // taken to be shown.
  struct tBarsNeeded {
    bool vertical;
    bool horizontal;
  };
  template <class NeedsVertical, class NeedsHorizontal>
  static tBarsNeeded SettleBars(NeedsVertical needsVertical, NeedsHorizontal needsHorizontal) {
    bool vertical = needsVertical(false);
    const bool horizontal = needsHorizontal(vertical);
    vertical = needsVertical(horizontal);
    return {vertical, horizontal};
  }

  // The vertical bar's rectangle: against the right of the frame, from
  // y = top for height pixels.
  void PlaceVerticalBarRect(int32_t top, int32_t height);
  // The rectangle, and a range of range pixels of which height pixels from
  // first are shown; the thumb never shorter than minThumb.
  void PlaceVerticalBar(int32_t top, int32_t height, int32_t range, int32_t first,
                        int16_t minThumb);
  // The horizontal bar along the bottom of the frame, width pixels long,
  // over content of range pixels shown from the sideways offset.
  void PlaceHorizontalBar(int32_t width, int32_t range);
  // The shown part of the horizontal bar after the offset moved.
  void ShowHorizontalOffset();

  // LEFT or RIGHT over content of contentWidth pixels, the page being the
  // horizontal bar's width; true when the offset moved.
  bool ScrollSideways(tSideways direction, int32_t step, int32_t contentWidth, tPastEnd pastEnd);

  // The shown bars, each in its own clip; the corner where both meet.
  void DrawBars(tCanvas& canvas, bool active, tBarCorner corner);

  tScrollBar vBar_;
  tScrollBar hBar_;
  tHeldKeys keys_;
  int16_t hOffset_ = 0;

 private:
  bool VerticalKey(tHeldKeys::tKey key, bool pressed) {
    if (pressed) return PressVertical(key);
    keys_.Release(key);
    return kArrowHandled;
  }
};

// tRowList: a list of whole rows with one selected row (the list box and
// the multi-column list). It keeps the top row and the selection in 32
// bits, lays the bars out for the rows, moves the selection with the held
// keys and the rows sideways. A list gives its row height, the rows' and
// the bar's room, and whether it needs each bar.
class tRowList : public tScrollingList {
 public:
  // What differs between the row lists, named when a list is built.
  struct tRowRules {
    tHeldKeyRule keys;
    tSelectRule select;
    // The vertical thumb's least length; kThumbOneRow: a row's height.
    int16_t minThumb;
    // LEFT and RIGHT scroll the rows while the horizontal bar is forbidden.
    bool sidewaysWithoutBar;
    static constexpr int16_t kThumbOneRow = 0;
  };

  // Keeps the selection, so that CancelEdit can go back to it.
  void SetEditing(bool on) override;
  void CancelEdit() override;

  // A row outside the list selects the nearest one; the page moves so that
  // the row shows (in the middle with centre).
  void Select(int32_t row, bool centre);
  // The top row, as near row as a full page allows.
  void ScrollTo(int32_t row);
  // The whole rows that fit; none while the row height is not positive.
  int32_t GetVisibleRows() const;
  int16_t RowHeight() const { return rowHeight_; }

  // Shows or hides the bars and places them for the rows, the selection and
  // the scroll position.
  void Layout();
  void LayoutHScroll(bool verticalNeeded);
  void LayoutVScroll(bool horizontalNeeded);
  virtual bool NeedsHScroll(bool verticalShown) const = 0;
  virtual bool NeedsVScroll(bool horizontalShown) const = 0;

 protected:
  tRowList(uint32_t position, uint32_t size, const tCanvasRef& canvas, const tRowRules& rules);

  // The room of the rows and of the vertical bar, given whether the
  // horizontal bar is taken to be shown; the band above the bar.
  virtual int32_t RowsArea(bool horizontalShown) const = 0;
  virtual int32_t BarArea(bool horizontalNeeded) const = 0;
  virtual int32_t BandAbove() const = 0;
  // The width the rows scroll sideways over.
  virtual int32_t SidewaysWidth() const = 0;
  // Before a held key moves the selection.
  virtual void BeforeMove(tHeldKeys::tKey key) {}
  bool PressVertical(tHeldKeys::tKey key) override;
  bool PressSideways(tSideways direction) override;

  // Empties the rows' scrolling state: no rows, the top and the selection
  // on row 0, the bars hidden.
  void ResetRows();

  int32_t rowCount_ = 0;
  int32_t top_ = 0;
  int32_t selection_ = 0;
  int32_t savedSelection_ = 0;
  int16_t rowHeight_ = 0;
  uint8_t vAllowed_ = 1;
  uint8_t hAllowed_ = 1;
  uint8_t accelerate_ = 1;

 private:
  tRowRules rules_;
};

}  // namespace ui::controls
