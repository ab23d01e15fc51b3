#pragma once
// The push controls of the dialogs, worked with ENT alone: tButton reports a
// press to its dialog, tCheckBox toggles, and tRadioButton is checked when it
// has the focus as ENT comes up (the dialog gives ENT to every member of the
// group, so only the focused one stays checked).

#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

class tButton : public tFocusControl {
 public:
  tButton(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  int GetKind() const override { return kKindButton; }
  void Draw(bool active) override;
  void Press(bool pressed) override { pressed_ = pressed ? 1 : 0; }

  bool IsPressed() const { return pressed_ != 0; }

 private:
  uint8_t pressed_ = 0;
};

// What check boxes and radio buttons share: a box image and the caption
// beside it.
class tBoxControl : public tFocusControl {
 public:
  tBoxControl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
      : tFocusControl(position, size, canvas) {}

  void Draw(bool active) override;
  // The help box placed against the box-and-caption line.
  void DrawHelp() override;

  // Screens read and set the state directly.
  bool IsChecked() const { return checked_ != 0; }
  void SetChecked(bool on) { checked_ = on ? 1 : 0; }

 protected:
  virtual int BoxImage() const = 0;

  uint8_t checked_ = 0;
};

class tCheckBox : public tBoxControl {
 public:
  using tBoxControl::tBoxControl;

  int GetKind() const override { return kKindCheckBox; }
  // Flips on the release; holding ENT does not toggle again.
  void Press(bool pressed) override {
    if (!pressed) checked_ ^= 1;
  }

 protected:
  int BoxImage() const override { return checked_ ? 33 : 32; }
};

class tRadioButton : public tBoxControl {
 public:
  using tBoxControl::tBoxControl;

  int GetKind() const override { return kKindRadioButton; }
  void Press(bool pressed) override {
    if (!pressed) checked_ = hasFocus_;
  }

 protected:
  int BoxImage() const override { return checked_ ? 31 : 30; }
};

}  // namespace ui::controls
