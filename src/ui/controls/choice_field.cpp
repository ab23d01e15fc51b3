#include "ui/controls/choice_field.h"

#include "graphics/surface.h"
#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

// Rectangle and line styles.
constexpr int kStyleBox = 8;
constexpr int kStyleArrowButton = 15;
constexpr int kLineSolid = 0;

// Images of the current image list.
constexpr int kImageArrowRight = 10;
constexpr int kImageArrowLeft = 11;

// Logical colours.
constexpr int kFrameColor = 5;
constexpr int kPlainFillColor = 6;
constexpr int kDividerColor = 6;
// A greyed entry, and the plain text colours put back after it.
constexpr int kGreyShadowText = 19;
constexpr int kGreyShadow = 0;
constexpr int kGreyEmphasisShadow = 20;
constexpr int kGreyEmphasisBoth = 21;

// Colour slots the greyed entry uses besides those of surface.h.
constexpr int kSlotEmphasisShadow = 14;
constexpr int kSlotEmphasisBoth = 15;

// The two arrow buttons and their gaps take this much of the line's width.
constexpr int kButtonsWidth = 23;
// Fitting asks for a height no text has, so that a text too wide for the
// line ends in the smallest font of its family rather than wrapped.
constexpr int kFitHeight = 2;

}  // namespace

tChoiceField::tChoiceField(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                           bool captionShown)
    : tEditableControl(position, size, canvas), captionShown_(captionShown ? 1 : 0) {}

void tChoiceField::Clear() {
  items_.Clear();
  count_ = 0;
  selection_ = 0;
  FitSelected();
}

void tChoiceField::AddItem(const tString& text, uint8_t enabled) {
  if (count_ >= INT16_MAX || !items_.Append(text, enabled)) return;
  ++count_;
  // An entry added under the selection is shown as Select would show it.
  if (selection_ == count_ - 1) FitSelected();
}

void tChoiceField::Select(int16_t index) {
  selection_ = index;
  FitSelected();
}

void tChoiceField::SetEntryFont(int font) {
  requestedFont_ = font;
  FitSelected();
}

void tChoiceField::FitSelected() {
  // An index outside the store reads as an empty text.
  const tString text = items_.TextAt(selection_);
  int font = requestedFont_;
  tString fitted;
  tTextSize size;
  FitText(requestedFont_, text, width_ - kButtonsWidth, kFitHeight, &font, &fitted, &size);
  chosenFont_ = font;
  // Only the font is taken: the entry is measured and shown unwrapped.
  tTextSize offset, range;
  GetTextExtentWrapped(chosenFont_, text, 0, text.Length(), &size, &offset, &range);
  shownWidth_ = static_cast<int16_t>(range.width - 1);
  shownHeight_ = static_cast<int16_t>(range.height - 1);
}

bool tChoiceField::OnLeft(bool pressed) {
  if (pressed && count_ > 0) {
    // From the first entry, or from no entry, to the last.
    selection_ = selection_ <= 0 || selection_ >= count_ ? static_cast<int16_t>(count_ - 1)
                                                         : static_cast<int16_t>(selection_ - 1);
    FitSelected();
  }
  return kArrowHandled;
}

bool tChoiceField::OnRight(bool pressed) {
  if (pressed && count_ > 0) {
    // From the last entry, or from no entry, to the first.
    selection_ = selection_ < 0 || selection_ >= count_ - 1 ? static_cast<int16_t>(0)
                                                            : static_cast<int16_t>(selection_ + 1);
    FitSelected();
  }
  return kArrowHandled;
}

void tChoiceField::SetEditing(bool on) {
  savedSelection_ = selection_;
  editing_ = on ? 1 : 0;
}

void tChoiceField::CancelEdit() {
  editing_ = 0;
  selection_ = savedSelection_;
  FitSelected();
}

void tChoiceField::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  const int B = y1_ + (captionShown_ ? textHeight_ + 2 : 0);
  const int half = (y2_ - B) / 2;
  const int textY = B + half - shownHeight_ / 2;

  if (captionShown_) DrawCaptionBand(active);

  canvas->SetColor(kSlotFill, kFrameColor);
  canvas->DrawRect(x1_, B, x2_, y2_, kStyleBox);
  canvas->SetColor(kSlotFill, kPlainFillColor);

  canvas->DrawRect(x1_ + 2, B + 2, x1_ + 11, y2_ - 2, kStyleArrowButton);
  canvas->DrawRect(x2_ - 11, B + 2, x2_ - 2, y2_ - 2, kStyleArrowButton);
  canvas->SetColor(kSlotColor, kDividerColor);
  canvas->DrawLine(x2_ - 12, B + 2, x2_ - 12, y2_ - 2, kLineSolid, true, 0);
  canvas->DrawImage(x1_ + 5, B + half - 3, kImageArrowLeft, tImagePlace::kCorner,
                    tImageHalo::kNone);
  canvas->DrawImage(x2_ - 8, B + half - 3, kImageArrowRight, tImagePlace::kCorner,
                    tImageHalo::kNone);
  canvas->SetColor(kSlotFill, kPlainFillColor);

  // No entry to show: the line stays empty.
  const tListItem* item = SelectionValid() ? items_.At(selection_) : nullptr;
  if (!item) return;

  canvas->SelectFont(chosenFont_);
  canvas->IntersectClipRect(x1_ + 12, B + 2, x2_ - 13, y2_ - 2);
  const bool greyed = item->enabled == 0;
  int flags = 0;
  if (greyed) {
    flags = kTextShadow;
    canvas->SetColor(kSlotShadowText, kGreyShadowText);
    canvas->SetColor(kSlotShadow, kGreyShadow);
    canvas->SetColor(kSlotEmphasisShadow, kGreyEmphasisShadow);
    canvas->SetColor(kSlotEmphasisBoth, kGreyEmphasisBoth);
  }
  const tPoint at{static_cast<int16_t>(x1_ + 13), static_cast<int16_t>(textY)};
  if (editing_) {
    int style = 0, look = 0;
    CurrentEntryLook(active, &style, &look);
    canvas->DrawTextSelection(at, item->text, look | flags, 0, item->text.Length() - 1,
                              textY - B - 2, y2_ - (textY + shownHeight_) - 2);
  } else {
    canvas->DrawTextAt(at, item->text, flags, 0);
  }
}

}  // namespace ui::controls
