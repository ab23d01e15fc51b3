/*
 * Draws the help box, the caption band and the focus marks shared by the controls that take the
 * focus. The marks combine the control's focus and editing state with the active flag passed by
 * the caller. Caption and current entry use the editing state in opposite ways, so the active
 * style moves from the caption to the entry when editing begins.
 */
#include "ui/controls/focus_control.h"

#include "graphics/text_box.h"
#include "graphics/text_layout.h"

namespace ui::controls {

tFocusControl::tFocusControl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tControl(position, size, canvas) {
  focusable_ = 1;
}

void tFocusControl::DrawHelpBeside(int x1, int y1, int x2, int y2) {
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  tTextBoxRect r;
  r.left = x1;
  r.top = y1;
  r.right = x2;
  r.bottom = y2;
  DrawTextBox(*canvas, helpText_, r, kControlFont);
}

void tFocusControl::DrawHelp() {
  DrawHelpBeside(x1_, y1_, x2_, y2_);
}

tEditableControl::tEditableControl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tFocusControl(position, size, canvas) {
  entryControl_ = 1;
}

void tEditableControl::AdjustCaptionLimits(int16_t* widthLimit, int16_t* heightLimit) const {
  // The percentage takes precedence over the half height, and just one limit is changed. A width
  // of 200 at 40 percent gives 200 * 40 / 100 - 1 = 79.
  if (captionPercentOn_) {
    *widthLimit = static_cast<int16_t>(static_cast<int32_t>(width_) * captionPercent_ / 100 - 1);
  } else if (halfHeightCaption_) {
    *heightLimit = static_cast<int16_t>(*heightLimit >> 1);
  }
}

void tEditableControl::DrawCaptionBand(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  int flags = 0;
  if (hasFocus_ && captionFocusMark_) {
    bool plain = active && !editing_;
    DrawRectangle(*canvas, tRect(x1_, y1_, x2_, y1_ + textHeight_ + 1),
                  plain ? kStyleFocusActive : kStyleFocusInactive);
    flags = plain ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
  }
  if (!enabled_) flags |= kTextShadow;
  DrawCaption(x1_ + 1, y1_ + 1, flags | kTextCapsTop);
}

void tEditableControl::CurrentEntryLook(bool active, int* style, int* flags) const {
  if (active && hasFocus_ && editing_) {
    *style = kStyleFocusActive;
    *flags = kTextEmphasis;
  } else {
    *style = kStyleFocusInactive;
    *flags = kTextEmphasis | kTextAltEmphasis;
  }
}

}  // namespace ui::controls
