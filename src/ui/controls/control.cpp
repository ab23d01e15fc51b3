/*
 * Keeps a control's corners, size, caption and font measurements in step with each other. The
 * constructor unpacks the rectangle and selects the default font; SetText fits the caption to that
 * rectangle and may change the font, and DrawCaption draws the stored result. SetRect moves the
 * corners without refitting the caption.
 */
#include "ui/controls/control.h"

#include "graphics/text_layout.h"

namespace ui::controls {

tCanvasRef MakeSharedCanvas(const tHandle& surface) {
  tCanvas* canvas = HeapNew<tCanvas>(surface);
  return canvas ? tCanvasRef(canvas) : tCanvasRef();
}

tControl::tControl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : x1_(static_cast<int16_t>(position & 0xFFFF)),
      y1_(static_cast<int16_t>(position >> 16)),
      width_(static_cast<int16_t>(size & 0xFFFF)),
      height_(static_cast<int16_t>(size >> 16)),
      canvas_(canvas) {
  // Corners in 32 bits: a rectangle at the edge of the 16-bit range must not
  // wrap through signed arithmetic.
  x2_ = static_cast<int16_t>(static_cast<uint16_t>(x1_ + width_ - 1));
  // Both edges are included: y1 10 and height 20 give y2 29.
  y2_ = static_cast<int16_t>(static_cast<uint16_t>(y1_ + height_ - 1));
  // font_ starts at -1, so this call gets past SetFont's early return and reads the metrics that
  // SetText needs.
  SetFont(kControlFont);
}

tControl::~tControl() = default;

void tControl::ReadMetrics() {
  int16_t height = 0, outline = 0;
  GetFontMetrics(font_, &height, &lead_, &capHeight_, &outline);
}

void tControl::SetFont(int font) {
  if (font == font_) return;
  font_ = font;
  ReadMetrics();
  // The stored text is already fitted; it is measured again here but not wrapped again.
  if (text_.Length() > 0) {
    tTextSize size;
    GetTextExtent(font_, text_, &size);
    textWidth_ = size.width;
    textHeight_ = static_cast<int16_t>(size.height - lead_);
  }
}

void tControl::SetText(const tString& text) {
  int16_t widthLimit = static_cast<int16_t>(width_ - 1);
  // The height limit includes the lead, which textHeight_ later leaves out: height 20 and lead 3
  // allow 22, or 18 when framed.
  int16_t heightLimit = static_cast<int16_t>(height_ + lead_ - 1);
  if (framed_) {
    widthLimit = static_cast<int16_t>(width_ - 5);
    heightLimit = static_cast<int16_t>(height_ + lead_ - 5);
  }
  if (entryControl_) AdjustCaptionLimits(&widthLimit, &heightLimit);

  int font = font_;
  tString fitted;
  tTextSize size;
  FitText(font_, text, widthLimit, heightLimit, &font, &fitted, &size);
  text_ = fitted;
  if (font != font_) {
    font_ = font;
    ReadMetrics();
  }
  textWidth_ = size.width;
  textHeight_ = static_cast<int16_t>(size.height - lead_);
}

void tControl::SetRect(uint32_t corner1, uint32_t corner2) {
  tRect r(corner1, corner2);
  x1_ = r.x1;
  y1_ = r.y1;
  x2_ = r.x2;
  y2_ = r.y2;
  width_ = static_cast<int16_t>(x2_ - x1_ + 1);
  height_ = static_cast<int16_t>(y2_ - y1_ + 1);
  // Comes last, so that an override sees the new corners and size.
  OnLayout();
}

void tControl::DrawCaption(int x, int y, int flags) const {
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  canvas->SelectFont(font_);
  canvas->DrawText(x, y, text_, flags, 0);
}

}  // namespace ui::controls
