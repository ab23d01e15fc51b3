/*
 * Turns a range and its visible part into a thumb position in pixels and paints the bar from it.
 * The range setters end in UpdateThumb, which stores the thumb's ends relative to the first arrow
 * box; Draw only reads them. Set the range before the visible part, since the latter is fitted to
 * the range held at that moment.
 */
#include "ui/controls/scroll_bar.h"
#include "kernel/numeric.h"

#include <algorithm>

namespace ui::controls {

namespace {
// Rectangle styles of the bar's parts.
constexpr int kStyleTrack = 13;  // pattern fill
constexpr int kStyleBox = 15;
constexpr int kStyleThumbHighlight = 16;
// Images of the current image list.
constexpr int kImageUp = 8;
constexpr int kImageDown = 9;
constexpr int kImageRight = 10;
constexpr int kImageLeft = 11;
}  // namespace

tScrollBar::tScrollBar(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool vertical)
    : tControl(position, size, canvas), vertical_(vertical ? 1 : 0) {
  UpdateThumb();
}

void tScrollBar::SetRange(int32_t a, int32_t b) {
  minimum_ = std::min(a, b);
  maximum_ = std::max(a, b);
  UpdateThumb();
}

void tScrollBar::SetMinThumb(int16_t n) {
  minThumb_ = n > 0 ? n : 1;
  UpdateThumb();
}

void tScrollBar::SetVisibleRange(int32_t first, int32_t last) {
  // Shifts in 64 bits: a range near the ends of int32 must not overflow.
  int64_t f = first, l = last;
  // The window is moved, not cut, so its length survives: in a range of 0..100, -5..15 becomes
  // 0..20 and 90..120 becomes 70..100.
  if (f < minimum_) {
    l += minimum_ - f;
    f = minimum_;
  }
  if (l > maximum_) {
    f -= l - maximum_;
    l = maximum_;
  }
  if (l < f) l = f;
  // Moving a window longer than the range can push its start below int32, hence the saturation;
  // the end always fits by now.
  firstVisible_ = SaturateToInt(f);
  lastVisible_ = static_cast<int32_t>(l);
  UpdateThumb();
}

void tScrollBar::UpdateThumb() {
  noRoom_ = 0;
  const int32_t track = (vertical_ ? height_ : width_) - 2 * arrowSize_ - 1;
  if (track <= minThumb_) {
    noRoom_ = 1;
    thumbStart_ = thumbEnd_ = 0;
    return;
  }
  // The products are wider than 32 bits for long ranges; 64-bit arithmetic
  // gives the true quotient (rounded towards zero) where 32 bits would wrap.
  int64_t start = 0, end = 0;
  // With a track of 77 and a range of 0..99, rows 20..39 give 20 * 77 / 100 = 15 and 40 * 77 / 100
  // = 30.
  if (maximum_ > minimum_) {
    const int64_t n = static_cast<int64_t>(maximum_) - minimum_ + 1;
    start = static_cast<int64_t>(firstVisible_) * track / n;
    end = (static_cast<int64_t>(lastVisible_) + 1) * track / n;
  }
  // Widens around the middle, the odd pixel going to the start: 3 pixels with a minimum of 8 gain
  // 2 at the end and 3 at the start.
  if (end - start < minThumb_) {
    const int64_t d = minThumb_ - (end - start);
    end += d >> 1;
    start -= (d + 1) >> 1;
  }
  if (start < 0) {
    if (end < start + track) {
      end -= start;
      start = 0;
    } else {
      noRoom_ = 1;
      end = track;
    }
  }
  // Slides a thumb that overshoots back by the excess, keeping its length: 72..80 on a track of 77
  // becomes 69..77.
  if (end > track) {
    if (start > track - end) {
      start += track - end;
      end = track;
    } else {
      noRoom_ = 1;
      start = 0;
    }
  }
  thumbStart_ = SaturateToShort(start);
  thumbEnd_ = SaturateToShort(end);
}

void tScrollBar::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || noRoom_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  const int a = arrowSize_;
  const int thumbStyle = thumbHighlight_ ? kStyleThumbHighlight : kStyleBox;
  canvas->SelectFillPattern(0);
  if (vertical_) {
    canvas->DrawRect(x1_, y1_ + a, x2_, y2_ - a, kStyleTrack);
    canvas->DrawRect(x1_, y1_ + a + thumbStart_, x2_, y1_ + a + thumbEnd_, thumbStyle);
    canvas->DrawRect(x1_, y1_, x2_, y1_ + a - 1, kStyleBox);
    canvas->DrawImage(x1_ + width_ / 2 - 3, y1_ + a / 2 - 2, kImageUp, tImagePlace::kCorner,
                      tImageHalo::kNone);
    canvas->DrawRect(x1_, y2_ - a + 1, x2_, y2_, kStyleBox);
    canvas->DrawImage(x1_ + width_ / 2 - 3, y2_ - a / 2 - 1, kImageDown, tImagePlace::kCorner,
                      tImageHalo::kNone);
  } else {
    canvas->DrawRect(x1_ + a, y1_, x2_ - a, y2_, kStyleTrack);
    canvas->DrawRect(x1_ + a + thumbStart_, y1_, x1_ + a + thumbEnd_, y2_, thumbStyle);
    canvas->DrawRect(x1_, y1_, x1_ + a - 1, y2_, kStyleBox);
    canvas->DrawImage(x1_ + a / 2 - 2, y1_ + height_ / 2 - 3, kImageLeft, tImagePlace::kCorner,
                      tImageHalo::kNone);
    canvas->DrawRect(x2_ - a + 1, y1_, x2_, y2_, kStyleBox);
    canvas->DrawImage(x2_ - a / 2 - 1, y1_ + height_ / 2 - 3, kImageRight, tImagePlace::kCorner,
                      tImageHalo::kNone);
  }
}

}  // namespace ui::controls
