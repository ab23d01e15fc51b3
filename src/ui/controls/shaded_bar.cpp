#include "ui/controls/shaded_bar.h"

#include "graphics/line_stepper.h"

namespace ui::controls {

namespace {

// Raw colour values of the outlines.
constexpr int kShadow = 8;
constexpr int kLight = 15;
constexpr int kInk = 0;
constexpr int kGrey = 7;

constexpr int kLineThin = 0;
constexpr int kLineDouble = 1;
constexpr int kRectFilledFramed = 21;

// Each block's pitch along the row.
constexpr int kBlockPitch = 8;
// The smallest bar that has room for its outlines and wedge, less one.
constexpr int kMinimumSide = 8;

}  // namespace

tShadedBar::tShadedBar(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tControl(position, size, canvas) {
  UpdateWedge();
  // The blocks are laid out once, for the size the bar is built with.
  const int n = (width_ - 9) / kBlockPitch;
  // One block (or none) has no step to the next.
  const int step = n >= 2 ? (height_ - height_ / 10 - 8) / (n - 1) : 0;
  blockCount_ = static_cast<int16_t>(n);
  blockStep_ = static_cast<int16_t>(step);
  firstBlockExtra_ = static_cast<int16_t>(height_ - (n - 1) * step - 8);
}

void tShadedBar::SetValue(int16_t v) {
  value_ = v > maximum_ ? maximum_ : v;
}

void tShadedBar::SetRange(int16_t minimum, int16_t maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  UpdateWedge();
  ResetZones();
}

void tShadedBar::ResetZones() {
  const int d = (maximum_ - minimum_) / 3;
  zones_[0][0] = minimum_;
  zones_[0][1] = static_cast<int16_t>(d);
  zones_[1][0] = static_cast<int16_t>(d);
  zones_[1][1] = static_cast<int16_t>(2 * d);
  zones_[2][0] = static_cast<int16_t>(2 * d);
  zones_[2][1] = maximum_;
}

void tShadedBar::SetZones(int16_t aStart, int16_t aEnd, int16_t bStart, int16_t bEnd,
                          int16_t cStart, int16_t cEnd) {
  zones_[0][0] = aStart;
  zones_[0][1] = aEnd;
  zones_[1][0] = bStart;
  zones_[1][1] = bEnd;
  zones_[2][0] = cStart;
  zones_[2][1] = cEnd;
  CheckZones();
}

int16_t tShadedBar::CheckRange() {
  rangeValid_ = maximum_ >= minimum_ ? 1 : 0;
  return maximum_;
}

void tShadedBar::CheckZones() {
  zonesValid_ = 1;
  for (const auto& z : zones_)
    if (z[1] < z[0]) zonesValid_ = 0;
}

void tShadedBar::SetStyle(int16_t style) {
  style_ = style == kShadedBlocks ? int16_t{kShadedBlocks} : int16_t{kShadedWedge};
}

void tShadedBar::UpdateWedge() {
  const int h = height_;
  wedgeHeight_ = static_cast<int16_t>(h - 8);
  // Halvings rounded down: the bottom is y2 - 3 for an even height, y2 - 4
  // for an odd one.
  wedgeBottom_ = static_cast<int16_t>(y2_ - 4 + ((h - 8) >> 1) - ((h - 9) >> 1));
  wedgeTop_ = static_cast<int16_t>(wedgeBottom_ - wedgeHeight_);
}

int tShadedBar::RowLevel(int y) const {
  if (wedgeHeight_ <= 0) return minimum_;
  return minimum_ + (wedgeBottom_ - y) * (maximum_ - minimum_) / wedgeHeight_;
}

int tShadedBar::ZonePair(int level) const {
  static constexpr int kPairOfZone[3] = {kPairZoneA, kPairZoneB, kPairZoneC};
  for (int z = 2; z >= 0; --z) {
    const int start = zones_[z][0], end = zones_[z][1];
    if (start != end && start < level && level <= end && start < value_ && value_ <= end)
      return kPairOfZone[z];
  }
  return kPairOther;
}

uint8_t tShadedBar::RowColour(int y) const {
  const int parity = (y - y1_) % 2;
  int pair;
  // A bar too low for a wedge has no rows to give levels to.
  if (!rangeValid_ || wedgeHeight_ <= 0) {
    pair = kPairEmpty;
  } else {
    const int level = RowLevel(y);
    if (level > value_)
      pair = kPairEmpty;
    else
      pair = zonesValid_ ? ZonePair(level) : kPairOther;
  }
  return pairs_[pair][parity == 1 ? 0 : 1];
}

uint8_t tShadedBar::BlockColour(int level) const {
  if (value_ < level || level < minimum_) return pairs_[kPairEmpty][1];
  return pairs_[zonesValid_ ? ZonePair(level) : kPairOther][1];
}

void tShadedBar::DrawRow(int x, int y) {
  // A bar too small for the wedge would step rows outside itself.
  if (y < y1_ || y > y2_) return;
  tCanvas& c = *canvas_;
  c.SetColorValue(kSlotColor, RowColour(y));
  const int left = x1_ + 4;
  if (x >= left - 1) c.DrawHLine(left, y, x);
}

void tShadedBar::Draw(bool active) {
  tCanvas* c = canvas_.Get();
  if (!visible_ || !c) return;
  tCanvasStateSaver saver(*c);
  // The outlines sit 2 to 4 pixels inside the edges and the wedge's rows
  // divide by the height less 8: a smaller bar would turn them inside out.
  if (width_ <= kMinimumSide || height_ <= kMinimumSide) return;
  if (style_ == kShadedBlocks)
    DrawBlocks(*c);
  else
    DrawWedge(*c);
}

void tShadedBar::DrawWedge(tCanvas& c) {
  const int middle = x1_ + width_ / 2;
  // The right edge runs from the top right down to the middle of the bottom.
  StepLine(x2_ - 3, y1_ + 4, middle + 1, y2_ - 4, [this](int x, int y) { DrawRow(x, y); });
  c.SetColorValue(kSlotColor, kShadow);
  c.DrawLine(x2_ - 3, y1_ + 2, middle, y2_ - 2, kLineDouble, true, 0);
  c.DrawLine(x1_ + 2, y2_ - 3, middle + 1, y2_ - 3, kLineDouble, true, 0);
  c.SetColorValue(kSlotColor, kLight);
  c.DrawLine(x1_ + 2, y1_ + 2, x2_ - 4, y1_ + 2, kLineDouble, true, 0);
  c.DrawLine(x1_ + 2, y1_ + 2, x1_ + 2, y2_ - 4, kLineDouble, true, 0);
  c.SetColorValue(kSlotColor, kGrey);
  c.SetColorValue(kSlotColor, kInk);
}

void tShadedBar::DrawBlocks(tCanvas& c) {
  const int n = blockCount_, step = blockStep_;
  // Too narrow for a single block.
  if (n < 1) return;
  const int left = x1_ + (width_ - kBlockPitch * n) / 2 + 2;
  const int right = left + kBlockPitch * n - kBlockPitch;
  int top = y2_ - (n - 1) * step - firstBlockExtra_ - 3;
  c.SetColorValue(kSlotColor, kInk);
  const int range = maximum_ - minimum_;
  int x = right - 2;
  for (int k = n; k >= 1; --k, x -= kBlockPitch, top += step) {
    int level = range * k / n;
    if (range * k % n > n / 2) ++level;
    c.SetColorValue(kSlotColor, kLight);
    c.DrawLine(x, top - 2, x + 9, top - 2, kLineThin, true, 0);
    c.DrawLine(x, top - 2, x, y2_ - 4, kLineThin, true, 0);
    c.SetColorValue(kSlotFill, BlockColour(level));
    c.SetColorValue(kSlotColor, kInk);
    // A bar too low for its blocks would turn the block inside out.
    if (top <= y2_ - 4) c.DrawRect(x + 2, top, x + 10, y2_ - 4, kRectFilledFramed);
  }
  c.SetColorValue(kSlotColor, kLight);
  c.DrawLine(right - 2, y1_ + 2, right + 8, y1_ + 2, kLineThin, true, 0);
  c.SetColorValue(kSlotColor, kShadow);
  c.DrawLine(right + 9, y1_ + 2, right + 9, y2_ - 2, kLineThin, true, 0);
  c.DrawLine(left - 2, y2_ - 3, right + 9, y2_ - 3, kLineThin, true, 0);
}

}  // namespace ui::controls
