#include "ui/controls/slider.h"

#include <algorithm>

#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {
constexpr int kStyleGroove = 22;
// Images of the current image list.
constexpr int kImageKnob = 63;
constexpr int kImageKnobEditing = 64;
constexpr int kImageTick = 65;
// Ticks closer than this are thinned out, or left out but for the ends and
// the middle.
constexpr int kMinTickSpacing = 5;

}  // namespace

tSlider::tSlider(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool captionShown)
    : tEditableControl(position, size, canvas), captionShown_(captionShown ? 1 : 0) {
  if (!captionShown_) {
    textWidth_ = 0;
    textHeight_ = 0;
  }
  // The knob sits on a laid-out track from the start.
  Layout();
  UpdateKnob();
}

void tSlider::OnLayout() {
  Layout();
  UpdateKnob();
}

void tSlider::Layout() {
  // In 32 bits: the range of two int16 ends may not fit 16.
  const int32_t range = int32_t{maximum_} - minimum_;
  const int32_t room = int32_t{width_} - knobWidth_;
  int32_t n = 0, p = 0;
  bool stepped = false;
  if (range > 0 && step_ > 0 && room > 0) {
    // Grow the step until each one gets a pixel. It ends at the latest when
    // the step spans the whole range (n = 1, p = room).
    int32_t s = step_;
    for (;; ++s) {
      n = range / s;
      p = room / n;
      if (p > 0) break;
    }
    // A step that no longer fits the field leaves the track without steps.
    if (s <= INT16_MAX) {
      step_ = static_cast<int16_t>(s);
      stepped = true;
    }
  }
  int32_t spacing = 0, length = 0;
  if (stepped) {
    pixelsPerStep_ = static_cast<int16_t>(p);
    spacing = p;
    if (p < kMinTickSpacing) {
      while ((n & 1) == 0 && spacing < kMinTickSpacing) {
        spacing *= 2;
        n /= 2;
      }
    }
    length = spacing * n;
  } else {
    pixelsPerStep_ = 0;
    length = std::max<int32_t>(room, 0);
  }
  tickSpacing_ = static_cast<int16_t>(spacing);
  // Halvings rounded down, also for a width of 0.
  const int32_t left = int32_t{x1_} + ((int32_t{width_} - 1) >> 1) - (length >> 1) - 1;
  trackLeft_ = SaturateToShort(left);
  trackRight_ = SaturateToShort(int64_t{left} + length);
}

void tSlider::UpdateKnob() {
  // Values are not checked against the range, so the products are taken in
  // 64 bits.
  const int64_t offset = int64_t{value_} - minimum_;
  int64_t x = 0;
  if (tickSpacing_ > 0) {
    x = trackLeft_ + 1 + offset * pixelsPerStep_ / step_ - knobWidth_ / 2;
  } else if (maximum_ > minimum_) {
    x = trackLeft_ + (int64_t{trackRight_} - trackLeft_) * offset / (int32_t{maximum_} - minimum_) -
        knobWidth_ / 2;
  } else {
    // An empty range: the knob rests at the start of the track.
    x = trackLeft_ - knobWidth_ / 2;
  }
  knobX_ = SaturateToShort(x);
}

void tSlider::SetValue(int16_t v) {
  value_ = v;
  UpdateKnob();
}

void tSlider::SetStep(int16_t s) {
  step_ = s;
  Layout();
  UpdateKnob();
}

void tSlider::SetRange(int16_t minimum, int16_t maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  Layout();
  UpdateKnob();
}

void tSlider::SetEditing(bool on) {
  savedValue_ = value_;
  editing_ = on ? 1 : 0;
}

void tSlider::CancelEdit() {
  editing_ = 0;
  value_ = savedValue_;
  UpdateKnob();
}

bool tSlider::OnLeft(bool pressed) {
  if (!pressed) return kArrowHandled;
  bool unchanged = true;
  // A step of 0 or less would stand still or walk away from the minimum.
  if (step_ > 0 && int32_t{value_} >= int32_t{minimum_} + step_) {
    value_ = static_cast<int16_t>(value_ - step_);
    unchanged = false;
  }
  UpdateKnob();
  return unchanged;
}

bool tSlider::OnRight(bool pressed) {
  if (!pressed) return kArrowHandled;
  bool unchanged = true;
  if (step_ > 0 && int32_t{value_} <= int32_t{maximum_} - step_) {
    value_ = static_cast<int16_t>(value_ + step_);
    unchanged = false;
  }
  UpdateKnob();
  return unchanged;
}

bool tSlider::OnUp(bool pressed) {
  if (!pressed) return kArrowHandled;
  const bool unchanged = value_ == minimum_;
  value_ = minimum_;
  UpdateKnob();
  return unchanged;
}

bool tSlider::OnDown(bool pressed) {
  if (!pressed) return kArrowHandled;
  const bool unchanged = value_ == maximum_;
  value_ = maximum_;
  UpdateKnob();
  return unchanged;
}

void tSlider::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  const int t = textHeight_;
  const int trackY = y1_ + t + knobHeight_ / 2 + 1;
  // The groove, the knob and the ticks need rows below the caption; without
  // them the caption is left out too.
  const bool room = trackY + 2 < y2_;
  if (captionShown_) {
    const int c = x1_ + (width_ - textWidth_) / 2;
    int flags = 0;
    if (hasFocus_ && captionFocusMark_) {
      const bool plain = active && !editing_;
      DrawRectangle(*canvas, tRect(c - 1, y1_, c + textWidth_, y1_ + t + 1),
                    plain ? kStyleFocusActive : kStyleFocusInactive);
      flags = plain ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
    }
    if (!enabled_) flags |= kTextShadow;
    if (room) DrawCaption(c, y1_ + 1, flags | kTextCapsTop);
  }
  if (!room) return;
  DrawRectangle(*canvas, tRect(x1_, trackY - 3, x2_, trackY + 2), kStyleGroove);
  const bool editingLook = active && hasFocus_ && editing_;
  canvas->DrawImage(knobX_, y1_ + t + 2, editingLook ? kImageKnobEditing : kImageKnob,
                    tImagePlace::kCorner, tImageHalo::kNone);
  const int tickY = y2_ - 2;
  if (tickSpacing_ < kMinTickSpacing) {
    canvas->DrawImage(trackLeft_, tickY, kImageTick, tImagePlace::kCorner, tImageHalo::kNone);
    canvas->DrawImage(trackLeft_ + (trackRight_ - trackLeft_) / 2, tickY, kImageTick,
                      tImagePlace::kCorner, tImageHalo::kNone);
    canvas->DrawImage(trackRight_, tickY, kImageTick, tImagePlace::kCorner, tImageHalo::kNone);
  } else {
    for (int x = trackLeft_; x <= trackRight_; x += tickSpacing_) {
      canvas->DrawImage(x, tickY, kImageTick, tImagePlace::kCorner, tImageHalo::kNone);
    }
  }
}

}  // namespace ui::controls
