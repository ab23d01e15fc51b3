/*
 * Turns presses of UP and DOWN into moves of a 32-bit value and paints two buttons beside an
 * embedded number field. A press first goes through Accelerate, which counts it and gives the
 * distance; a chain of cases then picks the new value. The release goes to ReleaseKeys, which
 * brings the speed back to the plain step. The held flags set on the way tell Draw which button to
 * show pushed in. Nothing here copies the stepped value into the number field.
 */
#include "ui/controls/spin_field.h"

#include <algorithm>
#include <new>

#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {

// The buttons' column, and the number field beside it.
constexpr int kButtonsRight = 16;
constexpr int kFieldLeft = 21;

// Rectangle styles of a button up and held down.
constexpr int kStyleButton = 5;
constexpr int kStyleButtonHeld = 11;
constexpr int kTriangleFilled = 2;
constexpr int kArrowColor = 7;

// Presses of a held key at the step itself, then the most it grows by.
constexpr int16_t kRepeatsBeforeFaster = 5;
constexpr int16_t kMostAcceleration = 10;

constexpr int64_t kFullTurn = 360;

// The caption's height in the control font as the constructor finds it:
// the caption is still empty then, and an empty text measures one line.
int16_t CaptionHeightAtConstruction(const tString& caption) {
  tTextSize size;
  GetTextExtent(kControlFont, caption, &size);
  int16_t height = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(kControlFont, &height, &lead, &cap, &outline);
  return static_cast<int16_t>(size.height - lead);
}

}  // namespace

tSpinField::tSpinField(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                       bool captionShown)
    : tEditableControl(position, size, canvas), captionShown_(captionShown ? 1 : 0) {
  // Without a caption the number field starts at the control's top edge; with one it moves down
  // and loses the same height.
  const int c = captionShown_ ? CaptionHeightAtConstruction(text_) : 0;
  const int width = x2_ - x1_ - kFieldLeft;
  const int height = y2_ - y1_ + 1 - c;
  tNumberField* field = new (std::nothrow)
      tNumberField(PackPoint(x1_ + kFieldLeft, y1_ + c), PackPoint(width, height), canvas, false);
  // When the allocation fails numberField_ stays empty, and Draw leaves the field out.
  if (field) numberField_.Assign(field);
}

// The value is not pulled into the new range. With 0 to 10, a step of 1 and a value of 50, UP
// changes nothing and DOWN gives 49.
void tSpinField::SetRange(int32_t minimum, int32_t maximum, bool wrap) {
  minimum_ = minimum;
  maximum_ = maximum;
  wrap_ = wrap ? 1 : 0;
  crossing_ = maximum < minimum ? 1 : 0;
}

void tSpinField::SetEditing(bool on) {
  savedValue_ = value_;
  editing_ = on ? 1 : 0;
}

void tSpinField::CancelEdit() {
  editing_ = 0;
  value_ = savedValue_;
}

// With a step of 1, presses one to five give 1, the sixth gives 2 and the fifteenth 11, where it
// stays. The sum is taken in 64 bits, so a step near the 32-bit limit does not overflow.
int64_t tSpinField::Accelerate(int16_t* repeats) {
  if (*repeats < kRepeatsBeforeFaster) {
    ++*repeats;
  } else if (acceleration_ < kMostAcceleration) {
    ++acceleration_;
  }
  return int64_t{step_} + acceleration_;
}

void tSpinField::ReleaseKeys(uint8_t* held, int16_t* repeats) {
  *held = 0;
  *repeats = 0;
  // The two keys count repeats apart but share this growth, so releasing one also slows the other.
  acceleration_ = 0;
}

// Both keys compare in 64 bits: the limits less or plus a step need not fit
// 32, and every value set lies between two 32-bit values.
bool tSpinField::OnUp(bool pressed) {
  if (!pressed) {
    ReleaseKeys(&upHeld_, &upRepeats_);
    return kArrowHandled;
  }
  upHeld_ = 1;
  const int64_t d = Accelerate(&upRepeats_);
  if (step_ < 1) return kArrowUnchanged;
  const int64_t v = value_, lo = minimum_, hi = maximum_;
  // For 350 to 10 and a distance of 1: 355 gives 356, 360 turns over to 1, 5 gives 6, and 10 goes
  // to 350 with wrap or stays without it.
  if (crossing_ && angleMode_) {
    if (lo <= v && v <= kFullTurn - d) {
      value_ = SaturateToInt(v + d);
    } else if (0 <= v && v <= hi - d) {
      value_ = SaturateToInt(v + d);
    } else if (v > kFullTurn - d) {
      value_ = SaturateToInt(v + d - kFullTurn);
    } else if (wrap_) {
      value_ = minimum_;
    } else {
      return kArrowUnchanged;
    }
    return kArrowHandled;
  }
  // A step that would pass the maximum lands on it, and wrap needs one more press: in 0 to 10 with
  // a distance of 3, 8 gives 10, then 0.
  if (v <= hi - d) {
    value_ = SaturateToInt(v + d);
  } else if (v < hi) {
    value_ = maximum_;
  } else if (wrap_ && v == hi) {
    value_ = minimum_;
  } else {
    return kArrowUnchanged;
  }
  return kArrowHandled;
}

bool tSpinField::OnDown(bool pressed) {
  if (!pressed) {
    ReleaseKeys(&downHeld_, &downRepeats_);
    return kArrowHandled;
  }
  downHeld_ = 1;
  const int64_t d = Accelerate(&downRepeats_);
  if (step_ < 1) return kArrowUnchanged;
  const int64_t v = value_, lo = minimum_, hi = maximum_;
  // For 350 to 10 and a distance of 1: 5 gives 4, 0 turns back to 359, and 350 goes to 10 with
  // wrap.
  if (crossing_ && angleMode_) {
    if (d <= v && v <= hi) {
      value_ = SaturateToInt(v - d);
    } else if (lo + d <= v && v <= kFullTurn) {
      value_ = SaturateToInt(v - d);
    } else if (v < d) {
      value_ = SaturateToInt(v - d + kFullTurn);
    } else if (wrap_) {
      value_ = maximum_;
    } else {
      return kArrowUnchanged;
    }
    return kArrowHandled;
  }
  if (v >= lo + d) {
    value_ = SaturateToInt(v - d);
  } else if (v > lo) {
    value_ = minimum_;
  } else if (wrap_ && v == lo) {
    value_ = maximum_;
  } else {
    return kArrowUnchanged;
  }
  return kArrowHandled;
}

void tSpinField::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  int b = y1_;
  if (captionShown_) {
    DrawCaptionBand(active);
    b = y1_ + textHeight_ + 3;
  }
  const int right = x1_ + kButtonsRight;
  // Both buttons share the edge at m, halfway between the caption's end and the control's bottom.
  const int m = (y2_ + b) / 2;
  const int cx = (2 * x1_ + kButtonsRight) / 2;
  auto point = [](int x, int y) {
    return tPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  };

  canvas->DrawRect(x1_, b, right, m, upHeld_ ? kStyleButtonHeld : kStyleButton);
  canvas->SetColor(kSlotFill, kArrowColor);
  const tPoint up[3] = {point(cx, b + 4), point(x1_ + 4, m - 4), point(x1_ + 12, m - 4)};
  canvas->DrawPolygon(up, kTriangleFilled, 0, tPoint{}, 0, 0);

  canvas->DrawRect(x1_, m, right, y2_, downHeld_ ? kStyleButtonHeld : kStyleButton);
  canvas->SetColor(kSlotFill, kArrowColor);
  const tPoint down[3] = {point(cx, y2_ - 4), point(x1_ + 4, m + 4), point(x1_ + 12, m + 4)};
  canvas->DrawPolygon(down, kTriangleFilled, 0, tPoint{}, 0, 0);

  if (tNumberField* field = numberField_.Get()) field->Draw(false);
}

}  // namespace ui::controls
