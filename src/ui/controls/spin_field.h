#pragma once
// tSpinField: a number field with an up and a down spin button beside it,
// under an optional caption. In editing mode UP and DOWN step the value; a
// held key steps faster after its first five presses, by one more each press
// up to ten more than the step. At the ends the value stops at the limit or,
// with wrap, goes round to the other end. In angle mode a range whose
// maximum is below its minimum runs across 0/360 degrees (350 to 10 holds
// 355 and 5). LEFT and RIGHT change nothing but count as a change.
//
// The number field shows its own value: the spin field keeps the value it
// steps apart, and its owner writes what the field should show (through
// NumberField) when it learns of a change.
//
// A step below 1 would stand still or walk the wrong way: UP and DOWN then
// change nothing.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

class tSpinField : public tEditableControl {
 public:
  tSpinField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool captionShown);

  int GetKind() const override { return kKindSpinField; }
  void Draw(bool active) override;

  bool OnDown(bool pressed) override;
  bool OnUp(bool pressed) override;
  bool OnLeft(bool pressed) override { return kArrowHandled; }
  bool OnRight(bool pressed) override { return kArrowHandled; }
  void SetEditing(bool on) override;
  // Leaves editing mode with the value held when editing began.
  void CancelEdit() override;

  int32_t GetValue() const { return value_; }
  // Not checked against the range.
  void SetValue(int32_t v) { value_ = v; }
  void SetStep(int32_t s) { step_ = s; }
  void SetAngleMode(uint8_t on) { angleMode_ = on; }
  // A maximum below the minimum is a range across 0/360 in angle mode.
  void SetRange(int32_t minimum, int32_t maximum, bool wrap);

  // Null only when the heap could not hold it at construction.
  tNumberField* NumberField() const { return numberField_.Get(); }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  int32_t Step() const { return step_; }
  bool Wrap() const { return wrap_ != 0; }
  bool AngleMode() const { return angleMode_ != 0; }
  bool Crossing() const { return crossing_ != 0; }
  int16_t Acceleration() const { return acceleration_; }
  bool UpHeld() const { return upHeld_ != 0; }
  bool DownHeld() const { return downHeld_ != 0; }
  bool CaptionShown() const { return captionShown_ != 0; }

 private:
  // Counts a press of a held key and gives the distance it steps.
  int64_t Accelerate(int16_t* repeats);
  void ReleaseKeys(uint8_t* held, int16_t* repeats);

  tShared<tNumberField> numberField_;
  int32_t minimum_ = 0;
  int32_t maximum_ = 10;
  // The ends stop the value until SetRange asks for wrap.
  uint8_t wrap_ = 0;
  uint8_t angleMode_ = 0;
  int32_t value_ = 5;
  int32_t savedValue_ = 5;
  int32_t step_ = 1;
  int16_t downRepeats_ = 0;
  int16_t upRepeats_ = 0;
  int16_t acceleration_ = 0;
  uint8_t upHeld_ = 0;
  uint8_t downHeld_ = 0;
  uint8_t crossing_ = 0;
  uint8_t captionShown_;
};

}  // namespace ui::controls
