#include "ui/controls/wedge_slider.h"

#include <algorithm>

#include "graphics/line_stepper.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {
constexpr int kStyleTrack = 23;
constexpr int kStyleThumb = 4;
constexpr int kStyleThumbFocused = 6;
constexpr int kTrackWidth = 6;
constexpr int kThumbWidth = 20;
constexpr int kThumbHeight = 9;
// Logical colours of the wedge's stripes, two a zone, top zone first.
constexpr int kZoneColors[3][2] = {{90, 91}, {92, 93}, {94, 95}};
// Presses of a held key at the plain step before it speeds up.
constexpr int16_t kPlainRepeats = 4;
constexpr int32_t kMaxSteps = 5;

}  // namespace

tWedgeSlider::tWedgeSlider(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tEditableControl(position, size, canvas) {
  PlaceParts();
  Layout();
  UpdateThumb();
}

void tWedgeSlider::OnLayout() {
  PlaceParts();
  Layout();
  UpdateThumb();
}

void tWedgeSlider::PlaceParts() {
  const int32_t inner = int32_t{height_} - 4;
  wedgeCentre_ = SaturateToShort(int32_t{x1_} + ((int32_t{width_} - kTrackWidth) >> 1));
  thumbLeft_ = SaturateToShort(int32_t{x1_} + ((int32_t{width_} - kThumbWidth) >> 1));
  lowerZoneTop_ = SaturateToShort(int32_t{y1_} + inner * 2 / 3);
  upperZoneBottom_ = SaturateToShort(int32_t{y1_} + inner / 3);
}

void tWedgeSlider::Layout() {
  const int32_t h = height_;
  trackLength_ = SaturateToShort(h - 4);
  // One row lower for an even height.
  trackBottom_ = SaturateToShort(int32_t{y2_} - 2 + (((h - 4) >> 1) - ((h - 5) >> 1)));
  trackTop_ = SaturateToShort(int32_t{trackBottom_} - trackLength_);
}

void tWedgeSlider::UpdateThumb() {
  int64_t rise = 0;
  // An empty range has no place but the bottom for any value.
  if (maximum_ > minimum_) {
    rise =
        (int64_t{value_} - minimum_) * (int64_t{trackLength_} - 4) / (int32_t{maximum_} - minimum_);
  }
  thumbTop_ = SaturateToShort(int64_t{trackBottom_} - rise - 4);
}

void tWedgeSlider::SetValue(int16_t value) {
  // Maximum first: an empty range leaves the value on its minimum.
  value_ = std::max(minimum_, std::min(value, maximum_));
  UpdateThumb();
}

void tWedgeSlider::SetRange(int16_t minimum, int16_t maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  Layout();
  UpdateThumb();
}

void tWedgeSlider::SetStep(int16_t step) {
  step_ = step;
  upStep_ = step;
  downStep_ = step;
  Layout();
  UpdateThumb();
}

void tWedgeSlider::SetEditing(bool on) {
  editing_ = on ? 1 : 0;
  savedValue_ = value_;
}

void tWedgeSlider::CancelEdit() {
  editing_ = 0;
  SetValue(savedValue_);
}

void tWedgeSlider::Accelerate(int16_t* keyStep, int16_t* repeats) const {
  if (*repeats < kPlainRepeats) {
    ++*repeats;
    return;
  }
  const int32_t most = std::min<int32_t>(kMaxSteps * step_, INT16_MAX);
  if (*keyStep < most) ++*keyStep;
}

bool tWedgeSlider::OnDown(bool pressed) {
  if (!pressed) {
    downStep_ = step_;
    downRepeats_ = 0;
    return kArrowHandled;
  }
  Accelerate(&downStep_, &downRepeats_);
  bool unchanged = false;
  const int32_t v = value_;
  // A step of 0 or less would stand still or climb past the maximum.
  if (step_ <= 0 || downStep_ <= 0) {
    unchanged = true;
  } else if (v >= int32_t{minimum_} + downStep_) {
    value_ = static_cast<int16_t>(v - downStep_);
  } else if (v > minimum_) {
    value_ = minimum_;
  } else {
    unchanged = true;
  }
  UpdateThumb();
  return unchanged;
}

bool tWedgeSlider::OnUp(bool pressed) {
  if (!pressed) {
    upStep_ = step_;
    upRepeats_ = 0;
    return kArrowHandled;
  }
  Accelerate(&upStep_, &upRepeats_);
  bool unchanged = false;
  const int32_t v = value_;
  if (step_ <= 0 || upStep_ <= 0) {
    unchanged = true;
  } else if (v <= int32_t{maximum_} - upStep_) {
    value_ = static_cast<int16_t>(v + upStep_);
  } else if (v < maximum_) {
    value_ = maximum_;
  } else {
    unchanged = true;
  }
  UpdateThumb();
  return unchanged;
}

void tWedgeSlider::Draw(bool /*active*/) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  const int c = wedgeCentre_;
  // Every fourth pair of rows is drawn, so the wedge comes out striped; the
  // stepped edge gives each row its width, mirrored beyond the track.
  StepLine(x1_, y1_ + 2, c - 1, y2_ - 2, [&](int x, int y) {
    const int row = (y - y1_) & 3;
    if (row > 1) return;
    const int zone = y < upperZoneBottom_ ? 0 : y < lowerZoneTop_ ? 1 : 2;
    canvas->SetColor(kSlotColor, kZoneColors[zone][row]);
    canvas->DrawHLine(x, y, c - 1);
    canvas->DrawHLine(c + kTrackWidth, y, 2 * c - x + kTrackWidth - 1);
  });
  DrawRectangle(*canvas, tRect(c, y1_, c + kTrackWidth - 1, y2_), kStyleTrack);
  DrawRectangle(
      *canvas,
      tRect(thumbLeft_, thumbTop_, thumbLeft_ + kThumbWidth - 1, thumbTop_ + kThumbHeight - 1),
      hasFocus_ ? kStyleThumbFocused : kStyleThumb);
}

}  // namespace ui::controls
