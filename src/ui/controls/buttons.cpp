/*
 * Draws the push button and the box-and-caption line shared by check boxes and radio buttons. Both
 * put the focus mark down first and the caption last, so the text lies over the mark, with flags
 * gathered on the way for focus and for a disabled control.
 */
#include "ui/controls/buttons.h"

#include <algorithm>

#include "graphics/text_box.h"
#include "graphics/text_layout.h"

namespace ui::controls {

namespace {
constexpr int kStyleButton = 4;
constexpr int kStyleButtonPressed = 8;
}  // namespace

tButton::tButton(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tFocusControl(position, size, canvas) {
  framed_ = 1;
}

void tButton::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  const int tw = textWidth_, th = textHeight_;
  canvas->DrawRect(x1_, y1_, x2_, y2_, pressed_ ? kStyleButtonPressed : kStyleButton);
  int flags = kTextCapsTop | kTextCentreAlong;
  if (hasFocus_) {
    // Halvings rounded down, also for a caption wider than the button.
    auto half = [](int v) { return v >> 1; };
    // The mark lies one pixel outside the caption, cut to the button's edges: a width of 80 and a
    // caption of 40 give offsets 19 to 60 around text at 20 to 59.
    tRect mark(std::max<int>(x1_, x1_ + half(width_ - tw) - 1),
               std::max<int>(y1_, y1_ + half(height_ - th) - 1),
               std::min<int>(x2_, x1_ + half(width_ + tw)),
               std::min<int>(y2_, y1_ + half(height_ + th)));
    DrawRectangle(*canvas, mark, active ? kStyleFocusActive : kStyleFocusInactive);
    flags |= active ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
  }
  if (!enabled_) flags |= kTextShadow;
  DrawCaption(x1_ + (width_ - 1) / 2, y1_ + (height_ - th) / 2, flags);
}

void tBoxControl::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  int flags = kTextCapsTop;
  if (hasFocus_) {
    // The caption starts 13 pixels in, beside the box image, so the mark starts at 12 and ends one
    // pixel past the text.
    tRect mark(x1_ + 12, y1_, std::min<int>(x2_, x1_ + textWidth_ + 13),
               std::min<int>(y2_, y1_ + textHeight_ + 1));
    DrawRectangle(*canvas, mark, active ? kStyleFocusActive : kStyleFocusInactive);
    flags |= active ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
  }
  canvas->DrawImage(x1_, y1_ + capHeight_ / 2 - 4, BoxImage(), tImagePlace::kCorner,
                    tImageHalo::kNone);
  if (!enabled_) flags |= kTextShadow;
  DrawCaption(x1_ + 13, y1_ + 1, flags);
}

// The right end is the focus mark's, but without the cut at the control's edge.
void tBoxControl::DrawHelp() {
  DrawHelpBeside(x1_, y1_, x1_ + textWidth_ + 13, y1_);
}

}  // namespace ui::controls
