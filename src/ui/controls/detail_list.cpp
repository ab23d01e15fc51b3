#include "ui/controls/detail_list.h"

#include <algorithm>

#include "graphics/display.h"
#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

// Key repeat: the presses counted before the step first grows, the count
// it falls back to (so the step grows every fifth press), and the largest
// step in lines.
constexpr int16_t kRepeatPresses = 12;
constexpr int16_t kRepeatRestart = 8;
constexpr int16_t kMaxStep = 7;
// Pixels per press of LEFT and RIGHT.
constexpr int kScrollPixels = 3;

constexpr int kBoxStyle = 8;
constexpr int kCornerStyle = 0;
constexpr int kColourBoxFill = 5;
constexpr int kColourFillAfter = 6;

constexpr tUnit kLineFeed = MakeUnit(0, 10);

}  // namespace

void ReleaseDetailEntry(void* p) {
  DeleteObject<tDetailEntry>(p);
}

// ---- tDetailList ------------------------------------------------------------

tDetailList::tDetailList(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title)
    : tEditableControl(position, size, canvas),
      // Both bars stand inside the box frame, against its right and bottom.
      verticalBar_(PackPoint(x2_ - 2 - tScrollBar::ScrollBarWidth() + 1, y1_ + 2),
                   PackPoint(tScrollBar::ScrollBarWidth(), height_ - 4), canvas, true),
      horizontalBar_(PackPoint(x1_ + 2, y2_ - 2 - tScrollBar::ScrollBarWidth() + 1),
                     PackPoint(width_ - 4, tScrollBar::ScrollBarWidth()), canvas, false),
      title_(title) {
  for (tScrollBar* bar : {&verticalBar_, &horizontalBar_}) {
    bar->SetRange(0, 0);
    bar->SetVisibleRange(0, 0);
  }
  Clear();
}

tDetailList::~tDetailList() {
  entries_.Clear();
}

void tDetailList::Clear() {
  entries_.Clear();
  verticalScroll_ = 0;
  horizontalScroll_ = 0;
  widestRow_ = 0;
  contentHeight_ = 0;
  lineHeight_ = 0;
  listFont_ = kControlFont;
  verticalAllowed_ = true;
  oneRow_ = true;
  downRepeat_ = upRepeat_ = 0;
  step_ = 1;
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
      widestRow_ =
          std::max<int16_t>(widestRow_, static_cast<int16_t>(size.width + indentation + 6));
    }
  } else {
    const int width =
        width_ - indentation - 7 - (verticalAllowed_ ? tScrollBar::ScrollBarWidth() : 0);
    tString wrapped;
    tTextSize size;
    WrapText(listFont_, text, width, &wrapped, &size);
    // Every line but the last ends its row; the last takes the caller's flag.
    int start = 0;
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

void tDetailList::SetNoWrap(bool on) {
  oneRow_ = on;
  if (!on) horizontalBar_.SetVisible(false);
}

void tDetailList::SetVerticalBarAllowed(bool on) {
  verticalAllowed_ = on;
  if (!on) verticalBar_.SetVisible(false);
}

void tDetailList::SetScroll(int16_t pixels) {
  verticalScroll_ = pixels;
  if (verticalBar_.IsVisible()) LayOutVerticalRange();
}

void tDetailList::ScrollHome() {
  verticalScroll_ = 0;
  horizontalScroll_ = 0;
  UpdateScrollBars();
}

tRect tDetailList::GetTextArea() const {
  const int right = verticalAllowed_ ? verticalBar_.X1() - 1 : verticalBar_.X2();
  return tRect(x1_ + 2, BoxTop() + 2, right, verticalBar_.Y2());
}

void tDetailList::LayOutVerticalRange() {
  verticalBar_.SetVisibleRange(verticalScroll_, verticalScroll_ + verticalBar_.Height());
}

void tDetailList::LayOutHorizontalRange() {
  horizontalBar_.SetVisibleRange(horizontalScroll_, horizontalScroll_ + horizontalBar_.Width());
}

void tDetailList::UpdateScrollBars() {
  const int bw = tScrollBar::ScrollBarWidth();
  int w = width_ - 4;
  int h = height_ - 4 - (title_ ? textHeight_ + 2 : 0);
  if (widestRow_ > w || (widestRow_ > w - bw && contentHeight_ > h)) h -= bw;
  const bool vertical = verticalAllowed_ && contentHeight_ > h;

  // The vertical bar is placed even while hidden: the text area ends where it ends.
  const int top = BoxTop() + 2;
  verticalBar_.SetRect(PackPoint(x2_ - 2 - bw + 1, top), PackPoint(x2_ - 2, top + h - 1));
  verticalBar_.SetVisible(vertical);
  if (vertical) {
    verticalBar_.SetMinThumb(lineHeight_);
    verticalBar_.SetRange(0, contentHeight_);
    LayOutVerticalRange();
  }

  if (vertical) w -= bw;
  const bool horizontal = w < widestRow_;
  horizontalBar_.SetVisible(horizontal);
  if (horizontal) {
    horizontalBar_.SetRect(PackPoint(x1_ + 2, y2_ - 2 - bw + 1),
                           PackPoint(x1_ + 2 + w - 1, y2_ - 2));
    horizontalBar_.SetRange(0, widestRow_);
    LayOutHorizontalRange();
  }
  SetHasEditingMode(vertical || horizontal);
}

// ---- keys ------------------------------------------------------------------

void tDetailList::SetEditing(bool on) {
  editing_ = on ? 1 : 0;
  verticalBar_.SetThumbHighlight(on);
  horizontalBar_.SetThumbHighlight(on);
}

void tDetailList::CancelEdit() {
  SetEditing(false);
}

int tDetailList::CountRepeat(bool pressed, int16_t* repeat) {
  if (!pressed || !verticalBar_.IsVisible()) {
    *repeat = 0;
    step_ = 1;
    return -1;
  }
  if (*repeat < kRepeatPresses) {
    ++*repeat;
  } else {
    if (step_ < kMaxStep) ++step_;
    *repeat = kRepeatRestart;
  }
  return step_ * lineHeight_;
}

bool tDetailList::OnDown(bool pressed) {
  const int distance = CountRepeat(pressed, &downRepeat_);
  if (distance < 0) return pressed;
  const int page = verticalBar_.Height();
  const int end = contentHeight_ - page;
  int scroll = verticalScroll_;
  if (scroll + page + distance < contentHeight_) {
    scroll += distance;
  } else {
    if (scroll == end) return true;
    scroll = end;
  }
  SetScroll(static_cast<int16_t>(scroll));
  return false;
}

bool tDetailList::OnUp(bool pressed) {
  const int distance = CountRepeat(pressed, &upRepeat_);
  if (distance < 0) return pressed;
  const int end = contentHeight_ - verticalBar_.Height();
  int scroll = verticalScroll_;
  if (scroll - distance > 0) {
    // From the end the rows first line up with the top of the area.
    const int part = lineHeight_ > 0 ? scroll % lineHeight_ : 0;
    scroll -= scroll == end && part != 0 ? part : distance;
  } else {
    if (scroll == 0) return true;
    scroll = 0;
  }
  SetScroll(static_cast<int16_t>(scroll));
  return false;
}

bool tDetailList::OnRight(bool pressed) {
  if (!pressed) return false;
  if (!horizontalBar_.IsVisible()) return true;
  const int w = horizontalBar_.Width();
  if (horizontalScroll_ + w + kScrollPixels < widestRow_) {
    horizontalScroll_ = static_cast<int16_t>(horizontalScroll_ + kScrollPixels);
  } else {
    if (horizontalScroll_ == widestRow_ - w) return true;
    horizontalScroll_ = static_cast<int16_t>(widestRow_ - w);
  }
  LayOutHorizontalRange();
  return false;
}

bool tDetailList::OnLeft(bool pressed) {
  if (!pressed) return false;
  if (!horizontalBar_.IsVisible()) return true;
  if (horizontalScroll_ > kScrollPixels) {
    horizontalScroll_ = static_cast<int16_t>(horizontalScroll_ - kScrollPixels);
  } else {
    if (horizontalScroll_ == 0) return true;
    horizontalScroll_ = 0;
  }
  LayOutHorizontalRange();
  return false;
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
    tCanvasStateSaver text(*canvas);
    const tRect area = GetTextArea();
    canvas->IntersectClipRect(area.x1, area.y1, area.x2, area.y2);
    int rowTop = boxTop + 2;
    for (const tDetailEntry* e = entries_.first.Get(); e; e = e->next.Get()) {
      const int x = x1_ + 3 + e->indentation - horizontalScroll_;
      const int y = rowTop + 1 - verticalScroll_;
      if (e->isText) {
        canvas->SelectFont(e->font);
        canvas->DrawText(x, y, e->text, kTextCapsTop, 0);
      } else {
        canvas->SelectImageList(e->imageList);
        canvas->DrawImage(x, y, e->imageIndex, false, false);
      }
      if (e->endsRow) rowTop += lineHeight_;
    }
  }

  canvas->IntersectClipRect(x1_, boxTop, x2_, y2_);
  const bool vertical = verticalBar_.IsVisible();
  const bool horizontal = horizontalBar_.IsVisible();
  if (vertical) verticalBar_.Draw(active);
  if (horizontal) horizontalBar_.Draw(active);
  if (vertical && horizontal) {
    canvas->DrawRect(horizontalBar_.X2() + 1, verticalBar_.Y2() + 1, x2_ - 2, y2_ - 2,
                     kCornerStyle);
  }
}

}  // namespace ui::controls
