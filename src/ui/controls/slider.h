#pragma once
// tSlider: a horizontal track with tick marks and a knob for a small integer
// value. In editing mode LEFT and RIGHT step the value, UP jumps to the
// minimum and DOWN to the maximum; the caption sits centred above the track.
//
// The track is laid out so that every step gets whole pixels: when the
// control is too narrow for the step it was given, the step grows until each
// step gets at least one pixel, and the grown step stays. Ticks closer than
// five pixels are thinned out while their count stays even.
//
// A range without steps (maximum not above minimum, or a step of 0 or less)
// or a control no wider than the knob has no ticks to lay out: the track is
// then a plain line across the room the knob leaves, and LEFT and RIGHT move
// nothing.

#include <cstdint>

#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

class tSlider : public tEditableControl {
 public:
  tSlider(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool captionShown);

  int GetKind() const override { return kKindSlider; }
  void Draw(bool active) override;

  bool OnDown(bool pressed) override;
  bool OnUp(bool pressed) override;
  bool OnLeft(bool pressed) override;
  bool OnRight(bool pressed) override;
  void SetEditing(bool on) override;
  void CancelEdit() override;

  int16_t GetValue() const { return value_; }
  // Not checked against the range: the knob goes where the value says.
  void SetValue(int16_t v);
  void SetStep(int16_t s);
  void SetRange(int16_t minimum, int16_t maximum);

  // Lays the track out for the rectangle, range and step.
  void Layout();
  // Places the knob on the track for the value.
  void UpdateKnob();

  bool CaptionShown() const { return captionShown_ != 0; }
  int16_t Minimum() const { return minimum_; }
  int16_t Maximum() const { return maximum_; }
  int16_t Step() const { return step_; }
  int16_t KnobX() const { return knobX_; }
  int16_t TrackLeft() const { return trackLeft_; }
  int16_t TrackRight() const { return trackRight_; }
  int16_t TickSpacing() const { return tickSpacing_; }
  int16_t PixelsPerStep() const { return pixelsPerStep_; }

 protected:
  // A moved or resized slider lays its track out again and puts the knob
  // back on it.
  void OnLayout() override;

 private:
  uint8_t captionShown_;
  int16_t knobWidth_ = 7;
  int16_t knobHeight_ = 12;
  int16_t minimum_ = 0;
  int16_t maximum_ = 10;
  int16_t value_ = 5;
  int16_t savedValue_ = 5;
  int16_t step_ = 1;
  int16_t knobX_ = 0;
  int16_t trackLeft_ = 0;
  int16_t tickSpacing_ = 0;
  int16_t pixelsPerStep_ = 0;
  int16_t trackRight_ = 0;
};

}  // namespace ui::controls
