#include "graphics/text_box.h"

#include "graphics/fonts.h"
#include "graphics/text_layout.h"
#include "host/screen_image.h"

namespace graphics {

namespace {

// Lines are wrapped to the screen's width less the box's frame and margin.
constexpr int kWrapWidth = 176;
// Logical colours of the box: frame and text, fill.
constexpr int kBoxInk = 12;
constexpr int kBoxFill = 11;
constexpr int kBoxRectStyle = 21;

// The box is drawn over whatever the window drew, often outside the clip
// the window drew it with: its clip reaches the box's rectangle wherever
// that is on the screen.
void DrawBox(tCanvas& canvas, const tString& wrapped, int x1, int y1, int x2, int y2) {
  canvas.SetClipRect(x1, y1, x2, y2);
  canvas.SetColor(kSlotColor, kBoxInk);
  canvas.SetColor(kSlotText, kBoxInk);
  canvas.SetColor(kSlotFill, kBoxFill);
  canvas.DrawRect(x1, y1, x2, y2, kBoxRectStyle);
  canvas.DrawText(x1 + 2, y1 + 2, wrapped, 0, 0);
}

bool DrawBeside(tCanvas& canvas, const tString& text, const tTextBoxRect& r, int font,
                tPoint* corner) {
  if (r.left < 0 || r.left > r.right || r.right >= kScreenWidth || r.top < 0 || r.top > r.bottom ||
      r.bottom >= kScreenHeight)
    return false;
  if (text.IsEmpty()) return true;
  int16_t width = 0, height = 0;
  if (canvas.GetSize(&width, &height) != 0) return false;
  tCanvasStateSaver saver(canvas);
  canvas.SelectFont(font);
  tString wrapped;
  tTextSize size;
  if (WrapText(font, text, kWrapWidth, &wrapped, &size) != 0) return false;
  const int w = size.width, h = size.height;

  int x1 = r.right + 1, x2 = r.right + w + 4;
  if (x2 >= width) {
    x2 = width - 1;
    x1 = width - w - 4;
    if (x1 < 0) return false;
  }
  int y1 = r.top - h - 4;
  if (y1 < 0) y1 = r.bottom + 1;
  const int y2 = y1 + h + 3;
  if (y2 >= height) return false;

  DrawBox(canvas, wrapped, x1, y1, x2, y2);
  if (corner) *corner = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  return true;
}

}  // namespace

bool DrawTextBox(tCanvas& canvas, const tString& text, const tTextBoxRect& rect, int font) {
  return DrawBeside(canvas, text, rect, font, nullptr);
}

bool DrawTextBoxCorner(tCanvas& canvas, const tString& text, const tTextBoxRect& rect,
                       tPoint* corner) {
  return DrawBeside(canvas, text, rect, kDefaultFont, corner);
}

bool DrawCentredTextBox(tCanvas& canvas, const tString& text, tPoint point) {
  if (text.IsEmpty()) return true;
  int16_t width = 0, height = 0;
  if (canvas.GetSize(&width, &height) != 0) return false;
  tString wrapped;
  tTextSize size;
  if (WrapText(kDefaultFont, text, kWrapWidth, &wrapped, &size) != 0) return false;
  const int w = size.width, h = size.height;

  int x1 = point.x - (w + 4) / 2, x2 = x1 + w + 3;
  if (x1 < 0) {
    x1 = 0;
    x2 = w + 3;
  }
  int y1 = point.y, y2 = point.y + h + 3;
  if (y2 >= height) {
    y2 = height - 1;
    y1 = height - h - 4;
    if (y1 < 0) return false;
  }
  tCanvasStateSaver saver(canvas);
  canvas.SelectFont(kDefaultFont);
  DrawBox(canvas, wrapped, x1, y1, x2, y2);
  return true;
}

}  // namespace graphics
