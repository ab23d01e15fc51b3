/*
 * Draws a captioned frame and a line of aligned text; both skip drawing when hidden or without a
 * canvas.
 */
#include "ui/controls/frames.h"

#include "graphics/text_layout.h"

namespace ui::controls {

namespace {
constexpr int kStyleGap = 0;
constexpr int kStyleFrame = 12;
}  // namespace

void tPictureCtrl::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  if (textWidth_ < 1) {
    canvas->DrawRect(x1_, y1_, x2_, y2_, kStyleFrame);
    return;
  }
  // A caption too wide for the box keeps the cut width for later drawings.
  if (textWidth_ + 5 >= width_) textWidth_ = static_cast<int16_t>(width_ - 6);
  const int h2 = textHeight_ / 2;
  canvas->DrawRect(x1_, y1_ + h2, x2_, y2_, kStyleFrame);
  // Must come after the frame and before the caption: it covers the part of the top edge that the
  // text then occupies.
  canvas->DrawRect(x1_ + 4, y1_ + h2, x1_ + textWidth_ + 5, y1_ + h2 + 2, kStyleGap);
  DrawCaption(x1_ + 5, y1_ + 1, kTextCapsTop | (enabled_ ? 0 : kTextShadow));
}

void tTextCtrl::Draw(bool active) {
  if (!visible_ || !canvas_) return;
  tCanvasStateSaver saver(*canvas_);
  int flags = kTextCapsTop | (enabled_ ? 0 : kTextShadow);
  int x = x1_;
  if (alignment_ == kAlignCentre) {
    flags += kTextCentreAlong;
    // The anchor is the middle of the rectangle, paired with the centring flag: a width of 101
    // puts it at x1_ + 50.
    x = x1_ + (width_ - 1) / 2;
  } else if (alignment_ == kAlignRight) {
    flags += kTextEndAlong;
    x = x2_;
  }
  DrawCaption(x, y1_, flags);
}

}  // namespace ui::controls
