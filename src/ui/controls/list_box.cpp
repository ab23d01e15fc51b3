#include "ui/controls/list_box.h"

#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_box.h"
#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {

constexpr int kBar = 11;  // a scroll bar's width
constexpr int16_t kMaxEntries = INT16_MAX;
constexpr int16_t kFastestStep = 5;
constexpr int16_t kRepeatsBeforeFaster = 5;
constexpr int kSidewaysStep = 20;
constexpr int16_t kVerticalMinThumb = 25;

// Rectangle styles.
constexpr int kStyleFill = 0;
constexpr int kStyleFramedRowActive = 4;
constexpr int kStyleFramedRowInactive = 1;

// Logical colours.
constexpr int kFrameColor = 5;
constexpr int kFramedRowsFrameColor = 6;
constexpr int kPlainFillColor = 6;
constexpr int kListShadowText = 19;
constexpr int kListShadow = 0;
constexpr int kListEmphasisShadow = 20;
constexpr int kListEmphasisBoth = 21;
constexpr int kPlainShadowText = 15;
constexpr int kPlainShadow = 16;
constexpr int kPlainEmphasisShadow = 17;
constexpr int kPlainEmphasisBoth = 18;
constexpr int kPlainTextBox = 8;

// Colour slots the rows use besides those of surface.h.
constexpr int kSlotEmphasisShadow = 14;
constexpr int kSlotEmphasisBoth = 15;

}  // namespace

tListBox::tListBox(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
                   int32_t frameStyle)
    : tEditableControl(position, size, canvas),
      vScroll_(PackPoint(x2_ - 2, y1_ + 2), PackPoint(0, height_ - 4), canvas, true),
      hScroll_(PackPoint(x1_ + 2, y2_ - 2), PackPoint(width_ - 2, 0), canvas, false),
      title_(title ? 1 : 0),
      frameStyle_(frameStyle) {
  SetFont(kControlFont);
  Clear();
}

void tListBox::SetFont(int font) {
  listFont_ = font;
  int16_t h = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(font, &h, &lead, &cap, &outline);
  rowHeight_ = static_cast<int16_t>(h - lead + (framedRows_ ? 6 : 2));
}

void tListBox::Clear() {
  items_.Clear();
  count_ = selection_ = top_ = hOffset_ = widest_ = 0;
  downRepeats_ = upRepeats_ = 0;
  step_ = 1;
  for (tScrollBar* bar : {&vScroll_, &hScroll_}) {
    bar->SetRange(0, 0);
    bar->SetVisibleRange(0, 0);
    bar->SetVisible(false);
  }
}

void tListBox::AddItem(const tString& text, uint8_t enabled) {
  // Entries are counted in 16 bits: one more would wrap the count.
  if (count_ >= kMaxEntries || !items_.Append(text, enabled)) return;
  ++count_;
  tTextSize size;
  GetTextExtent(listFont_, text, &size);
  widest_ = std::max<int16_t>(widest_, SaturateToShort(size.width + 6));
  Layout();
}

int16_t tListBox::GetVisibleRows() const {
  // No rows fit while the row height is not positive.
  if (rowHeight_ <= 0) return 0;
  const int32_t space = height_ - 4 - TitleHeight() - (hScroll_.IsVisible() ? kBar : 0);
  return SaturateToShort(std::max<int32_t>(0, space / rowHeight_));
}

int32_t tListBox::PreferredHeight() const {
  int32_t h = static_cast<int32_t>(rowHeight_) * count_ + 4;
  if (hAllowed_ && width_ - 4 < widest_) h += kBar;
  return h;
}

bool tListBox::NeedsHScroll(bool verticalShown) const {
  return hAllowed_ && width_ - 4 - (verticalShown ? kBar : 0) < widest_;
}

bool tListBox::NeedsVScroll(bool horizontalShown) const {
  return height_ - 4 - TitleHeight() - (horizontalShown ? kBar : 0) <
         static_cast<int32_t>(rowHeight_) * count_;
}

void tListBox::Layout() {
  // The bars take room from each other: guess the vertical one, decide the
  // horizontal one from it, then decide the vertical one again.
  bool vertical = NeedsVScroll(false);
  const bool horizontal = NeedsHScroll(vertical);
  vertical = NeedsVScroll(horizontal);
  LayoutHScroll(vertical);
  LayoutVScroll(horizontal);
}

void tListBox::LayoutHScroll(bool verticalNeeded) {
  const int32_t available = width_ - 4 - (verticalNeeded ? kBar : 0);
  if (available >= widest_) {
    hScroll_.SetVisible(false);
    return;
  }
  hScroll_.SetVisible(hAllowed_ != 0);
  hScroll_.SetRect(PackPoint(x1_ + 2, y2_ - 12), PackPoint(x1_ + 2 + available - 1, y2_ - 2));
  hScroll_.SetRange(0, widest_);
  hScroll_.SetVisibleRange(hOffset_, hOffset_ + available);
}

void tListBox::LayoutVScroll(bool horizontalNeeded) {
  if (!vAllowed_ || rowHeight_ <= 0) {
    vScroll_.SetVisible(false);
    return;
  }
  const int32_t area = height_ - 4 - TitleHeight() - (horizontalNeeded ? kBar : 0);
  // A part row at the bottom needs one more row of travel to show the last
  // entry whole.
  const int32_t total = (count_ + (area % rowHeight_ != 0 ? 1 : 0)) * rowHeight_;
  if (area >= total) {
    vScroll_.SetVisible(false);
    return;
  }
  const int32_t y = y1_ + TitleHeight() + 2;
  vScroll_.SetVisible(true);
  vScroll_.SetMinThumb(kVerticalMinThumb);
  vScroll_.SetRect(PackPoint(x2_ - 12, y), PackPoint(x2_ - 2, y + area - 1));
  vScroll_.SetRange(0, total);
  const int32_t first = static_cast<int32_t>(top_) * rowHeight_;
  vScroll_.SetVisibleRange(first, first + area);
}

void tListBox::ScrollTo(int32_t index) {
  index = count_ > 0 ? std::clamp<int32_t>(index, 0, count_ - 1) : 0;
  const int32_t rows = GetVisibleRows();
  if (index + rows > count_) {
    top_ = SaturateToShort(std::max<int32_t>(0, count_ - rows));
  } else {
    top_ = SaturateToShort(index);
  }
  Layout();
}

void tListBox::ScrollToPixel(int32_t pixels) {
  ScrollTo(rowHeight_ > 0 ? pixels / rowHeight_ : 0);
}

void tListBox::Select(int32_t index, bool centre) {
  // The selection always names an entry (0 for an empty list), so that
  // reading it never leaves the store.
  index = count_ > 0 ? std::clamp<int32_t>(index, 0, count_ - 1) : 0;
  const int32_t rows = GetVisibleRows();
  if (rows >= count_) {
    top_ = 0;
    selection_ = SaturateToShort(index);
    Layout();
    return;
  }
  int32_t top = top_;
  if (centre) {
    if (index < rows / 2) {
      top = 0;
    } else if (index > count_ - (rows + 1) / 2) {
      top = count_ - rows;
    } else {
      top = index - rows / 2;
    }
  } else if (index < top) {
    // One entry of context above the selection.
    top = index > 0 ? index - 1 : 0;
  } else if (index >= top + rows - 1) {
    top = index == count_ - 1 ? count_ - rows : index - rows + 1;
  }
  ScrollTo(top);
  selection_ = SaturateToShort(index);
  Layout();
}

tString tListBox::GetSelectedText() const {
  return items_.TextAt(selection_);
}

void tListBox::SetItemText(int32_t index, const tString& text) {
  if (tListItem* item = items_.At(index)) item->text = text;
}

void tListBox::AllowVScroll(bool on) {
  vAllowed_ = on ? 1 : 0;
  if (!on) vScroll_.SetVisible(false);
  Layout();
}

void tListBox::AllowHScroll(bool on) {
  hAllowed_ = on ? 1 : 0;
  if (!on) hScroll_.SetVisible(false);
  Layout();
}

void tListBox::SetEditing(bool on) {
  savedSelection_ = selection_;
  editing_ = on ? 1 : 0;
}

void tListBox::CancelEdit() {
  editing_ = 0;
  Select(savedSelection_, true);
}

int16_t tListBox::RepeatStep(int16_t* repeats) {
  if (*repeats < kRepeatsBeforeFaster) {
    ++*repeats;
  } else if (step_ < kFastestStep) {
    ++step_;
  }
  return step_;
}

bool tListBox::OnDown(bool pressed) {
  if (!pressed) {
    downRepeats_ = 0;
    step_ = 1;
    return false;
  }
  const int32_t step = RepeatStep(&downRepeats_);
  const int32_t last = count_ - 1;
  const bool atEnd = selection_ == last;
  Select(std::min<int32_t>(selection_ + step, last), false);
  return atEnd;
}

bool tListBox::OnUp(bool pressed) {
  if (!pressed) {
    upRepeats_ = 0;
    step_ = 1;
    return false;
  }
  const int32_t step = RepeatStep(&upRepeats_);
  const bool atEnd = selection_ == 0;
  Select(std::max<int32_t>(selection_ - step, 0), false);
  return atEnd;
}

bool tListBox::OnRight(bool pressed) {
  if (!pressed) return false;
  if (!hScroll_.IsVisible()) return true;
  const int32_t available = hScroll_.Width();
  if (available + hOffset_ + kSidewaysStep < widest_) {
    hOffset_ = SaturateToShort(hOffset_ + kSidewaysStep);
  } else if (hOffset_ < widest_ - available) {
    hOffset_ = SaturateToShort(widest_ - available);
  } else {
    return true;
  }
  LayoutHScroll(vScroll_.IsVisible());
  return false;
}

bool tListBox::OnLeft(bool pressed) {
  if (!pressed) return false;
  if (!hScroll_.IsVisible()) return true;
  if (hOffset_ > kSidewaysStep) {
    hOffset_ = SaturateToShort(hOffset_ - kSidewaysStep);
  } else if (hOffset_ > 0) {
    hOffset_ = 0;
  } else {
    return true;
  }
  LayoutHScroll(vScroll_.IsVisible());
  return false;
}

void tListBox::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!canvas || !visible_) return;
  tCanvasStateSaver saver(*canvas);
  {
    const int T = TitleHeight();
    if (title_) DrawCaptionBand(active);

    int style = 0, flags = 0;
    CurrentEntryLook(active, &style, &flags);
    if (framedRows_) {
      const bool lit = style == kStyleFocusActive;
      style = lit ? kStyleFramedRowActive : kStyleFramedRowInactive;
      flags = lit ? 0 : kTextAltEmphasis;
    }

    canvas->SetColor(kSlotFill, framedRows_ ? kFramedRowsFrameColor : kFrameColor);
    canvas->DrawRect(x1_, y1_ + T, x2_, y2_, frameStyle_);
    canvas->SetColor(kSlotFill, kPlainFillColor);

    const int left = x1_ + 2;
    const int right = x2_ - 2 - (vScroll_.IsVisible() ? kBar : 0);
    const int bottom = y2_ - 2 - (hScroll_.IsVisible() ? kBar : 0);

    canvas->SelectFont(listFont_);
    canvas->SetColor(kSlotShadowText, kListShadowText);
    canvas->SetColor(kSlotShadow, kListShadow);
    canvas->SetColor(kSlotEmphasisShadow, kListEmphasisShadow);
    canvas->SetColor(kSlotEmphasisBoth, kListEmphasisBoth);

    // Rows stop when they reach the bottom; without a positive row height
    // none fits.
    int32_t rowTop = y1_ + T + 2;
    for (int32_t i = top_; rowHeight_ > 0 && rowTop + 1 < bottom && i < count_;
         ++i, rowTop += rowHeight_) {
      const tListItem* item = items_.At(i);
      if (!item) break;
      const int rowBottom = std::min<int32_t>(rowTop + rowHeight_ - 1, bottom);
      tCanvasStateSaver row(*canvas);
      canvas->IntersectClipRect(left, rowTop, right, rowBottom);
      int textFlags = 0;
      if (i == selection_) {
        textFlags = flags;
        if (framedRows_) {
          const int c = (right - left - widest_ - 4) / 2;
          canvas->DrawRect(left + c - hOffset_ - 2, rowTop, right - c - hOffset_ + 2, rowBottom,
                           style);
        } else {
          canvas->DrawRect(left, rowTop, right, rowBottom, style);
        }
      }
      if (!item->enabled) textFlags |= kTextShadow;
      textFlags |= kTextCapsTop;
      if (framedRows_) {
        tTextSize size;
        GetTextExtent(listFont_, item->text, &size);
        canvas->DrawText(left + 2 + (right - left - size.width - 4) / 2 - hOffset_, rowTop + 3,
                         item->text, textFlags, 0);
      } else {
        canvas->DrawText(left + 2 - hOffset_, rowTop + 1, item->text, textFlags, 0);
      }
    }

    for (tScrollBar* bar : {&vScroll_, &hScroll_}) {
      if (!bar->IsVisible()) continue;
      tCanvasStateSaver clip(*canvas);
      canvas->IntersectClipRect(bar->X1(), bar->Y1(), bar->X2(), bar->Y2());
      bar->Draw(active);
    }
    if (vScroll_.IsVisible() && hScroll_.IsVisible()) {
      canvas->DrawRect(vScroll_.X1(), hScroll_.Y1(), vScroll_.X2(), hScroll_.Y2(), kStyleFill);
    }
  }
}

tRect tListBox::SelectedRowRect() const {
  const int32_t y = y1_ + TitleHeight() + 2 + (selection_ - top_) * rowHeight_;
  const int32_t right = x2_ - 2 - (vScroll_.IsVisible() ? kBar : 0);
  const int32_t bottom = y2_ - 2 - (hScroll_.IsVisible() ? kBar : 0);
  return tRect(x1_ + 2, SaturateToShort(y), right,
               SaturateToShort(std::min<int32_t>(y + rowHeight_ - 1, bottom)));
}

void tListBox::DrawHelp() {
  const tRect r = SelectedRowRect();
  DrawHelpBeside(r.x1, r.y1, r.x2, r.y2);
}

}  // namespace ui::controls
