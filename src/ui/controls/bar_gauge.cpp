/*
 * Lays out and paints a percentage bar afresh on each draw. Draw places the caption first, takes
 * its height off the gauge, then stores the inner bar rectangle that the helpers for the three
 * styles measure from, so none of them may run before that layout. Lengths along the bar are pixel
 * offsets from the end where filling starts; DrawPart and the segment loop turn them into
 * coordinates for the orientation. The percent text goes on last, over the fill or the marker.
 */
#include "ui/controls/bar_gauge.h"

#include <algorithm>

#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

// Logical colours.
constexpr int kColourTicks = 2;
constexpr int kColourInner = 5;
constexpr int kColourFrame = 6;
constexpr int kColourText = 7;
constexpr int kColourTextOutline = 8;
constexpr int kColourWarning = 11;
constexpr int kColourAlarm = 43;

// Rectangle styles.
constexpr int kRectFill = 0;
constexpr int kRectRaised = 4;
constexpr int kRectSunken = 8;

constexpr int kLabelAbove = kTextCapsTop | kTextCentreAlong;
constexpr int kLabelBelow = kTextCapsBottom | kTextCentreAlong;
constexpr int kPercentFlags = kTextOutline | kTextCapsCentre | kTextCentreAlong;

// The frame and the sunken bar inside it.
constexpr int kFrameInset = 2;
constexpr int kBarInset = 7;
// Between segments.
constexpr int kSegmentGap = 3;
// The scale's marker without a percent text, and its ticks.
constexpr int kMarkerSize = 10;
constexpr int kScaleSteps = 11;
constexpr int kTickLength = 6;

// A rectangle turned inside out by a gauge too small for its insets would
// have its edges drawn outside it: such a rectangle is not drawn.
void DrawBox(tCanvas& c, int x1, int y1, int x2, int y2, int style) {
  if (x2 >= x1 && y2 >= y1) c.DrawRect(x1, y1, x2, y2, style);
}

}  // namespace

tBarGauge::tBarGauge(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tControl(position, size, canvas) {}

void tBarGauge::SetThreshold(int index, int16_t percent) {
  if (index == kLowerThreshold)
    lowerThreshold_ = percent;
  else if (index == kUpperThreshold)
    upperThreshold_ = percent;
}

// The upper threshold is tested first because a value above it is normally above the lower one
// too. Both tests are strict: with 50 and 75, a percent of 75 gives the warning colour and 76 the
// alarm colour.
int tBarGauge::ColourForValue(int percent) const {
  if (thresholdsOn_) {
    if (percent > upperThreshold_) return kColourAlarm;
    if (percent > lowerThreshold_) return kColourWarning;
  }
  return normalColour_;
}

void tBarGauge::DrawAt(bool active, uint32_t position) {
  const int x = static_cast<int16_t>(position & 0xFFFF);
  const int y = static_cast<int16_t>(position >> 16);
  // The far corner is inclusive, hence the - 1: a gauge 100 pixels wide at x = 10 ends at 109.
  // This comes before the canvas test, so the gauge moves even when there is nothing to draw on.
  SetRect(position, PackPoint(x + width_ - 1, y + height_ - 1));
  tCanvas* c = canvas_.Get();
  if (!c) {
    Draw(active);
    return;
  }
  tCanvasStateSaver saver(*c);
  c->IntersectClipRect(x, y, x + width_, y + height_);
  Draw(active);
}

int tBarGauge::LineHeight() const {
  int16_t height = 0, lead = 0, cap = 0, margin = 0;
  GetFontMetrics(font_, &height, &lead, &cap, &margin);
  return height - lead;
}

int tBarGauge::Extent() const {
  return orientation_ == kBarHorizontal ? innerX2_ - innerX1_ : innerY2_ - innerY1_;
}

// Values above 100 fill the whole bar and no more; 35 percent of 85 pixels gives 29, rounded down.
// A negative value would give a negative length, but Draw returns before using it.
int tBarGauge::Fill(int extent) const {
  return value_ > 100 ? extent : extent * value_ / 100;
}

void tBarGauge::Draw(bool active) {
  tCanvas* c = canvas_.Get();
  if (!visible_ || !c) return;
  tCanvasStateSaver saver(*c);

  labelHeight_ = 0;
  if (!text_.IsEmpty()) {
    c->SelectFont(font_);
    // A label wider than the gauge widens it for good.
    if (textWidth_ > width_) {
      width_ = textWidth_;
      x2_ = static_cast<int16_t>(x1_ + width_ - 1);
    }
    if (labelPosition_ == 0)
      DrawCaption(x1_ + width_ / 2, y1_, kLabelAbove | (enabled_ ? 0 : kTextShadow));
    else
      DrawCaption(x2_ - width_ / 2, y2_, kLabelBelow);
    labelHeight_ = static_cast<int16_t>(textHeight_ + 1);
  }

  // Without a caption labelHeight_ is 0 and the bar gets the whole gauge. With a 12-pixel text
  // above, in a gauge of rows 0 to 39, labelHeight_ is 13, the outer rectangle covers rows 13 to
  // 39 and the inner bar rows 20 to 32.
  const tRect outer = labelPosition_ == 0 ? tRect(x1_, y1_ + labelHeight_, x2_, y2_)
                                          : tRect(x1_, y1_, x2_, y2_ - labelHeight_);
  c->SetColor(kSlotFill, kColourFrame);
  DrawBox(*c, outer.x1 + kFrameInset, outer.y1 + kFrameInset, outer.x2 - kFrameInset,
          outer.y2 - kFrameInset, kRectRaised);
  innerX1_ = static_cast<int16_t>(outer.x1 + kBarInset);
  innerY1_ = static_cast<int16_t>(outer.y1 + kBarInset);
  innerX2_ = static_cast<int16_t>(outer.x2 - kBarInset);
  innerY2_ = static_cast<int16_t>(outer.y2 - kBarInset);
  // A gauge too small for its frames has no bar to fill.
  if (innerX2_ < innerX1_ || innerY2_ < innerY1_) return;
  c->SetColor(kSlotFill, kColourInner);
  DrawRectangle(*c, InnerBar(), kRectSunken);
  const int extent = Extent(), fill = Fill(extent);
  // At 0 or below only the empty sunken bar is shown, with no marker and no percent text.
  if (value_ <= 0) return;
  switch (style_) {
    case kBarSolid:
      DrawSolid(*c, extent, fill);
      break;
    case kBarSegmented:
      DrawSegments(*c, extent, fill);
      break;
    case kBarScale:
      DrawScale(*c, fill);
      break;
    default:
      break;
  }
}

// Offset a is the end nearer the start of the fill. A rising bar counts from the bottom, so b
// gives the top edge: with innerY2_ at 92, the part from 0 to 40 runs from row 52 to row 92.
void tBarGauge::DrawPart(tCanvas& c, int a, int b, int logical) {
  c.SetColor(kSlotFill, logical);
  switch (orientation_) {
    case kBarHorizontal:
      DrawBox(c, innerX1_ + a, innerY1_, innerX1_ + b, innerY2_, kRectFill);
      break;
    case kBarRising:
      DrawBox(c, innerX1_, innerY2_ - b, innerX2_, innerY2_ - a, kRectFill);
      break;
    default:
      DrawBox(c, innerX1_, innerY1_ + a, innerX2_, innerY1_ + b, kRectFill);
      break;
  }
}

void tBarGauge::DrawPercent(tCanvas& c, int x, int y) {
  // The value itself is printed, not the limited fill: 150 shows a full bar with 150% on it.
  tString text = tString::FromInt(value_);
  text.AppendChar('%');
  c.SetColor(kSlotText, kColourText);
  c.SetColor(kSlotTextBox, kColourTextOutline);
  c.SelectFont(font_);
  c.DrawText(x, y, text, kPercentFlags, 0);
}

void tBarGauge::DrawSolid(tCanvas& c, int extent, int fill) {
  c.SetColor(kSlotFill, kColourInner);
  DrawRectangle(c, InnerBar(), kRectSunken);
  const int lower = lowerThreshold_ * extent / 100;
  const int upper = upperThreshold_ * extent / 100;
  // The parts are painted from the far end back, each stopping where the next begins. With 200
  // pixels, thresholds 50 and 75 and a value of 90, alarm runs from 150 to 180, warning from 100
  // to 150 and normal from 0 to 100. normalEnd stays at the fill while the lower threshold is not
  // passed.
  int normalEnd = fill;
  if (thresholdsOn_) {
    if (value_ > upperThreshold_) DrawPart(c, upper, fill, kColourAlarm);
    if (value_ > lowerThreshold_) {
      DrawPart(c, lower, value_ <= upperThreshold_ ? fill : upper, kColourWarning);
      normalEnd = lower;
    }
  }
  DrawPart(c, 0, normalEnd, normalColour_);
  c.SetColor(kSlotFill, kColourFrame);
  if (percentShown_)
    DrawPercent(c, innerX1_ + (innerX2_ - innerX1_) / 2, innerY1_ + (innerY2_ - innerY1_) / 2);
}

void tBarGauge::DrawSegments(tCanvas& c, int extent, int fill) {
  // No length along the bar: nothing to divide into segments.
  if (extent <= 0) return;
  int count = std::max<int>(segmentCount_, 1);
  // The segments share what the count - 1 gaps between them leave: 190 pixels and 20 segments give
  // (190 - 60 + 3) / 20 = 6 pixels each.
  int length = (extent - kSegmentGap * count + kSegmentGap) / count;
  if (length < 1) {
    // Too many segments for the bar: as many as fit a pixel each.
    count = std::max(1, (extent + kSegmentGap) / (1 + kSegmentGap));
    length = (extent - kSegmentGap * count + kSegmentGap) / count;
  }
  // At least 4, since length is at least 1 by now; the division by it below relies on that.
  const int pitch = length + kSegmentGap;
  // A full bar shows the segment count, not one more.
  const int drawn = std::min(fill / pitch + 1, count);
  for (int k = 0; k < drawn; ++k) {
    tRect r;
    int percent;
    switch (orientation_) {
      case kBarHorizontal: {
        const int at = innerX1_ + k * pitch;
        percent = (at - innerX1_) * 100 / extent;
        r = tRect(at, innerY1_ + 3, at + length, innerY2_ - 3);
        break;
      }
      case kBarRising: {
        const int at = innerY2_ - k * pitch;
        percent = (innerY2_ - at) * 100 / extent;
        r = tRect(innerX1_ + 3, at - length, innerX2_ - 3, at);
        break;
      }
      default: {
        const int at = innerY1_ + k * pitch;
        percent = (at - innerY1_) * 100 / extent;
        r = tRect(innerX1_ + 3, at, innerX2_ - 3, at + length);
        break;
      }
    }
    // A segment has one colour, that of the percent where it starts. At a pitch of 9 in 190
    // pixels, segment 10 starts at 47 percent and is normal under a lower threshold of 50; segment
    // 11 starts at 52 and gets the warning colour.
    c.SetColor(kSlotFill, ColourForValue(percent));
    DrawBox(c, r.x1, r.y1, r.x2, r.y2, kRectFill);
  }
  c.SetColor(kSlotFill, kColourFrame);
  if (percentShown_)
    DrawPercent(c, innerX1_ + (innerX2_ - innerX1_) / 2, innerY1_ + (innerY2_ - innerY1_) / 2);
}

void tBarGauge::DrawMarker(tCanvas& c, int x1, int y1, int x2, int y2) {
  // Rectangles are not cut to the clip rectangle: a marker at either end of
  // a short bar would reach over the gauge's neighbours.
  DrawBox(c, std::max<int>(x1, x1_), std::max<int>(y1, y1_), std::min<int>(x2, x2_),
          std::min<int>(y2, y2_), kRectRaised);
}

void tBarGauge::DrawScale(tCanvas& c, int fill) {
  c.SelectFont(font_);
  tString text = tString::FromInt(value_);
  text.AppendChar('%');
  c.SetColor(kSlotColor, kColourTicks);
  if (orientation_ == kBarHorizontal) {
    // The marker moves along the bar; the ticks stand on its long edges.
    const int x = innerX1_ + fill, y = innerY1_ + (innerY2_ - innerY1_) / 2;
    tTextSize size;
    GetTextExtent(font_, text, &size);
    const int marker = percentShown_ ? size.width + 6 : kMarkerSize;
    const int step = (innerX2_ - innerX1_) / kScaleSteps;
    for (int k = 1; k < kScaleSteps; ++k) {
      const int at = innerX1_ + k * step;
      c.DrawVLine(at, innerY1_ + 1, innerY1_ + kTickLength);
      c.DrawVLine(at, innerY2_ - kTickLength, innerY2_ - 1);
    }
    c.SetColor(kSlotFill, ColourForValue(value_));
    DrawMarker(c, x - marker / 2, innerY1_, x + marker / 2, innerY2_);
    if (percentShown_) DrawPercent(c, x, y);
  } else {
    const int x = innerX1_ + (innerX2_ - innerX1_) / 2;
    const int y = orientation_ == kBarRising ? innerY2_ - fill : innerY1_ + fill;
    const int marker = percentShown_ ? LineHeight() + 6 : kMarkerSize;
    const int step = (innerY2_ - innerY1_) / kScaleSteps;
    for (int k = 1; k < kScaleSteps; ++k) {
      // Ticks count from the bottom for a falling bar too, so the pixels left over by the integer
      // step lie at the top.
      const int at = innerY2_ - k * step;
      c.DrawHLine(innerX1_ + 1, at, innerX1_ + kTickLength);
      c.DrawHLine(innerX2_ - kTickLength, at, innerX2_ - 1);
    }
    c.SetColor(kSlotFill, ColourForValue(value_));
    DrawMarker(c, innerX1_, y - marker / 2, innerX2_, y + marker / 2);
    if (percentShown_) DrawPercent(c, x, y);
  }
  c.SetColor(kSlotFill, kColourFrame);
}

}  // namespace ui::controls
