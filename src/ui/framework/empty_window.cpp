/*
 * Paints a framed, pattern-filled placeholder and refuses focus, so that key handling passes it by
 * while it fills its place in a layout.
 */
#include "ui/framework/empty_window.h"

namespace ui::framework {

namespace {
constexpr int kFrameStyle = 4;
constexpr int kPatternFillStyle = 13;
constexpr int kEmptyFillPattern = 1;
}  // namespace

tEmptyWindow::tEmptyWindow(int16_t x, int16_t y, int16_t width, int16_t height,
                           tMailAddress owner, tMutex* lock, const tCanvasRef& canvas,
                           tPageManagerPort* pageManager, int32_t language)
    : tDialog(kEmptyWindowId, x, y, width, height, false, owner, lock, canvas, pageManager,
              language) {
  SetFocusable(false);
}

void tEmptyWindow::Paint() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->DrawRect(X(), Y(), Right(), Bottom(), kFrameStyle);
  canvas->SelectFillPattern(kEmptyFillPattern);
  // The two-pixel inset on each side keeps the fill from covering the frame drawn first.
  canvas->DrawRect(X() + 2, Y() + 2, Right() - 2, Bottom() - 2, kPatternFillStyle);
}

}  // namespace ui::framework
