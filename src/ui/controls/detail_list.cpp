/*
 * Keeps text and image entries in order and paints them as rows that scroll by pixels inside a
 * box. Adding an entry updates the content height and, in one-row mode, the widest row;
 * UpdateScrollBars turns these two totals into the bars and into whether the list can be edited.
 * The key handlers move the scroll offsets, which Draw subtracts from each entry's place. Line
 * height, font and wrap mode are read while entries are added, and Clear resets them, so they have
 * to be set after Clear and before the first entry.
 */
#include "ui/controls/detail_list.h"

#include <algorithm>

#include "graphics/display.h"
#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

// Key repeat: the presses counted before the step first grows, the largest
// step in lines, and the count it falls back to (so the step grows every
// fifth press).
constexpr tHeldKeyRule kHeldKeys = {12, 7, 8, false};
// Pixels per press of LEFT and RIGHT.
constexpr int kScrollPixels = 3;

constexpr int kBoxStyle = 8;
constexpr int kColourBoxFill = 5;
constexpr int kColourFillAfter = 6;

constexpr tUnit kLineFeed = MakeUnit(0, 10);

}  // namespace

void ReleaseDetailEntry(void* p) {
  DeleteObject<tDetailEntry>(p);
}

// ---- tDetailList ------------------------------------------------------------

tDetailList::tDetailList(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title)
    : tScrollingList(position, size, canvas, kHeldKeys), title_(title) {
  Clear();
}

tDetailList::~tDetailList() {
  entries_.Clear();
}

void tDetailList::Clear() {
  entries_.Clear();
  verticalScroll_ = 0;
  widestRow_ = 0;
  contentHeight_ = 0;
  lineHeight_ = 0;
  listFont_ = kControlFont;
  verticalAllowed_ = true;
  oneRow_ = true;
  ResetScrolling();
  // Nothing is left to scroll: the bars go and ENT no longer edits.
  UpdateScrollBars();
}

int tDetailList::BoxTop() const {
  return title_ ? y1_ + textHeight_ + 2 : y1_;
}

tDetailEntry* tDetailList::Append(bool endsRow, int16_t indentation) {
  tDetailEntry* entry = HeapNew<tDetailEntry>();
  if (!entry) return nullptr;
  tDetailEntryRef hold(entry);
  entry->endsRow = endsRow;
  entry->indentation = indentation;
  // Height is counted when a row starts, not when it ends. With a line height of 12, an entry that
  // leaves its row open adds 12, the one following on that row adds nothing, and the next adds 12
  // again.
  const tDetailEntry* before = entries_.last.Get();
  if (!before || before->endsRow)
    contentHeight_ = static_cast<int16_t>(contentHeight_ + lineHeight_);
  entries_.PushBack(entry);
  return entry;
}

void tDetailList::AddItem(const tString& text, bool endsRow, int16_t indentation) {
  if (oneRow_) {
    if (tDetailEntry* entry = Append(endsRow, indentation)) {
      entry->font = listFont_;
      entry->text = text;
      tTextSize size;
      GetTextExtent(listFont_, text, &size);
      // Entries sharing a row are not summed, because each is placed by its own indentation from
      // the left edge. Draw starts 3 pixels inside the box, and the 6 covers that plus as much on
      // the right.
      widestRow_ =
          std::max<int16_t>(widestRow_, static_cast<int16_t>(size.width + indentation + 6));
    }
  } else {
    // Room for the vertical bar is kept whenever the bar is allowed, even while hidden, so texts
    // already wrapped still fit once it appears.
    const int width = width_ - indentation - 7 - (verticalAllowed_ ? kScrollBarWidth : 0);
    tString wrapped;
    tTextSize size;
    WrapText(listFont_, text, width, &wrapped, &size);
    // Every line but the last ends its row; the last takes the caller's flag.
    int start = 0;
    // Runs one past the last character so that the end closes a line just as a line feed does. For
    // "ab", line feed, "cd" it cuts characters 0 to 1, then 3 to 4.
    for (int i = 0; i <= wrapped.Length(); ++i) {
      const bool end = i == wrapped.Length();
      if (!end && wrapped.At(i) != kLineFeed) continue;
      if (tDetailEntry* entry = Append(end ? endsRow : true, indentation)) {
        entry->font = listFont_;
        entry->text = wrapped.Mid(start, i - 1);
      }
      start = i + 1;
    }
  }
  UpdateScrollBars();
}

void tDetailList::AddImage(int32_t imageList, int32_t image, bool endsRow, int16_t indentation) {
  if (tDetailEntry* entry = Append(endsRow, indentation)) {
    entry->isText = false;
    entry->imageList = imageList;
    entry->imageIndex = image;
    if (oneRow_) {
      int16_t w = 0, h = 0;
      TheDisplay().GetImageSize(imageList, image, &w, &h);
      widestRow_ = std::max<int16_t>(widestRow_, static_cast<int16_t>(w + indentation + 6));
    }
  }
  UpdateScrollBars();
}

// Entries already in the list keep the form they were added in; the mode applies to later texts.
void tDetailList::SetNoWrap(bool on) {
  oneRow_ = on;
  if (!on) hBar_.SetVisible(false);
}

void tDetailList::SetVerticalBarAllowed(bool on) {
  verticalAllowed_ = on;
  if (!on) vBar_.SetVisible(false);
}

// Stores the offset as given. PressVertical passes values from 0 to the content height less the
// bar's height.
void tDetailList::SetScroll(int16_t pixels) {
  verticalScroll_ = pixels;
  if (vBar_.IsVisible()) LayOutVerticalRange();
}

void tDetailList::ScrollHome() {
  verticalScroll_ = 0;
  hOffset_ = 0;
  UpdateScrollBars();
}

// Takes its edges from the vertical bar, so it is right only after UpdateScrollBars has placed
// that bar.
tRect tDetailList::GetTextArea() const {
  const int right = verticalAllowed_ ? vBar_.X1() - 1 : vBar_.X2();
  return tRect(x1_ + kListFrame, BoxTop() + kListFrame, right, vBar_.Y2());
}

void tDetailList::LayOutVerticalRange() {
  vBar_.SetVisibleRange(verticalScroll_, verticalScroll_ + vBar_.Height());
}

void tDetailList::UpdateScrollBars() {
  const int bw = kScrollBarWidth;
  int w = width_ - 2 * kListFrame;
  int h = height_ - 2 * kListFrame - (title_ ? textHeight_ + 2 : 0);
  // Each bar takes room from the other. With 100 by 60 pixels inside, a bar width of 10, a widest
  // row of 95 and 70 of content, the vertical bar leaves 90 across, too little for 95, so the
  // horizontal bar's height is taken off here as well.
  if (widestRow_ > w || (widestRow_ > w - bw && contentHeight_ > h)) h -= bw;
  const bool vertical = verticalAllowed_ && contentHeight_ > h;

  // The vertical bar is placed even while hidden: the text area ends where it ends.
  const int top = BoxTop() + kListFrame;
  vBar_.SetVisible(vertical);
  if (vertical) {
    PlaceVerticalBar(top, h, contentHeight_, verticalScroll_, lineHeight_);
  } else {
    PlaceVerticalBarRect(top, h);
  }

  if (vertical) w -= bw;
  const bool horizontal = w < widestRow_;
  hBar_.SetVisible(horizontal);
  if (horizontal) PlaceHorizontalBar(w, widestRow_);
  SetHasEditingMode(vertical || horizontal);
}

// ---- keys ------------------------------------------------------------------

void tDetailList::SetEditing(bool on) {
  editing_ = on ? 1 : 0;
  vBar_.SetThumbHighlight(on);
  hBar_.SetThumbHighlight(on);
}

void tDetailList::CancelEdit() {
  SetEditing(false);
}

bool tDetailList::PressVertical(tHeldKeys::tKey key) {
  // Nothing to scroll: the count starts again.
  if (!vBar_.IsVisible()) {
    keys_.Release(key);
    return kArrowUnchanged;
  }
  const int distance = keys_.Press(key) * lineHeight_;
  const int page = vBar_.Height();
  const int end = contentHeight_ - page;
  int scroll = verticalScroll_;
  if (key == tHeldKeys::kDown) {
    if (scroll + page + distance < contentHeight_) {
      scroll += distance;
    } else {
      if (scroll == end) return kArrowUnchanged;
      scroll = end;
    }
  } else if (scroll - distance > 0) {
    // From the end the rows first line up with the top of the area.
    const int part = lineHeight_ > 0 ? scroll % lineHeight_ : 0;
    // With 200 of content, a page of 60 and lines of 12, the end is 140. UP from there moves 8 to
    // 132, a multiple of 12, and later presses move by whole steps.
    scroll -= scroll == end && part != 0 ? part : distance;
  } else {
    if (scroll == 0) return kArrowUnchanged;
    scroll = 0;
  }
  SetScroll(static_cast<int16_t>(scroll));
  return kArrowHandled;
}

bool tDetailList::PressSideways(tSideways direction) {
  if (!hBar_.IsVisible() ||
      !ScrollSideways(direction, kScrollPixels, widestRow_, tPastEnd::kComesBack))
    return kArrowUnchanged;
  ShowHorizontalOffset();
  return kArrowHandled;
}

// ---- drawing ---------------------------------------------------------------

void tDetailList::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  if (title_) DrawCaptionBand(active);
  const int boxTop = BoxTop();
  canvas->SetColor(kSlotFill, kColourBoxFill);
  canvas->DrawRect(x1_, boxTop, x2_, y2_, kBoxStyle);
  canvas->SetColor(kSlotFill, kColourFillAfter);
  {
    // The inner saver ends the clipping before DrawBars, since the bars reach outside the text
    // area.
    tCanvasStateSaver text(*canvas);
    const tRect area = GetTextArea();
    canvas->IntersectClipRect(area.x1, area.y1, area.x2, area.y2);
    int rowTop = boxTop + 2;
    for (const tDetailEntry* e = entries_.first.Get(); e; e = e->next.Get()) {
      const int x = x1_ + 3 + e->indentation - hOffset_;
      const int y = rowTop + 1 - verticalScroll_;
      if (e->isText) {
        canvas->SelectFont(e->font);
        canvas->DrawText(x, y, e->text, kTextCapsTop, 0);
      } else {
        canvas->SelectImageList(e->imageList);
        canvas->DrawImage(x, y, e->imageIndex, tImagePlace::kCorner, tImageHalo::kNone);
      }
      // Mirrors the count in Append: rows match the content height as long as the line height has
      // not changed since the entries were added.
      if (e->endsRow) rowTop += lineHeight_;
    }
  }

  DrawBars(*canvas, active, tBarCorner::kFilled);
}

}  // namespace ui::controls
