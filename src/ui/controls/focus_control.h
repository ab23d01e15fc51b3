#pragma once
// The bases of the controls the user operates with the keys.
//
// tFocusControl can hold its dialog's focus: the dialog hands it ENT through
// Press and shows its help text with DrawHelp. tEditableControl adds an
// editing mode, entered and left with ENT (EXIT leaves it too, keeping the
// edit); while it is on, the dialog gives the control the arrow keys instead
// of moving the focus.
//
// The arrow contract: an arrow operation returns kArrowUnchanged when
// nothing changed (an end was reached or the key means nothing to the
// control; the dialog plays the key click once per press) and kArrowHandled
// when the value changed (on a press the dialog reports the change and
// redraws) or the key went up.

#include "ui/controls/control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

inline constexpr bool kArrowUnchanged = true;
inline constexpr bool kArrowHandled = false;

class tFocusControl : public tControl {
 public:
  tFocusControl(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  // The dialog's ENT: true when the key goes down, false when it comes up.
  virtual void Press(bool pressed) {}
  // The help text in a box beside the control's rectangle.
  virtual void DrawHelp();
  virtual void SetHelpText(const tString& text) { helpText_ = text; }

  const tString& HelpText() const { return helpText_; }
  int16_t RadioGroup() const { return radioGroup_; }
  void SetRadioGroup(int16_t group) { radioGroup_ = group; }
  bool HasFocus() const { return hasFocus_ != 0; }
  void SetFocus(bool on) { hasFocus_ = on ? 1 : 0; }

 protected:
  // The help box beside the given rectangle, in the controls' font.
  void DrawHelpBeside(int x1, int y1, int x2, int y2);

  int16_t radioGroup_ = -1;  // -1: none
  tString helpText_;
  uint8_t hasFocus_ = 0;
};

class tEditableControl : public tFocusControl {
 public:
  tEditableControl(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  // Arrow keys in editing mode; see the contract above. The base changes
  // nothing: a press asks for the key click.
  virtual bool OnDown(bool pressed) { return pressed; }
  virtual bool OnUp(bool pressed) { return pressed; }
  virtual bool OnLeft(bool pressed) { return pressed; }
  virtual bool OnRight(bool pressed) { return pressed; }
  virtual void SetEditing(bool on) { editing_ = on ? 1 : 0; }
  // Leaves editing mode restoring what the control saved when it began.
  virtual void CancelEdit() { editing_ = 0; }
  // ENT in a control with an editing mode: true acts as a press, false
  // toggles editing mode.
  virtual bool OnEnter() { return false; }

  bool IsEditing() const { return editing_ != 0; }
  bool HasEditingMode() const { return hasEditingMode_ != 0; }
  void SetHasEditingMode(bool on) { hasEditingMode_ = on ? 1 : 0; }
  bool ChooseOnEnter() const { return chooseOnEnter_ != 0; }
  void SetChooseOnEnter(bool on) { chooseOnEnter_ = on ? 1 : 0; }
  bool CaptionFocusMark() const { return captionFocusMark_ != 0; }
  void SetCaptionFocusMark(bool on) { captionFocusMark_ = on ? 1 : 0; }
  bool HalfHeightCaption() const { return halfHeightCaption_ != 0; }
  void SetHalfHeightCaption(bool on) { halfHeightCaption_ = on ? 1 : 0; }
  // Templates set both from the item's flag byte: the percent of the
  // control's width the caption may take, on when not 0.
  void SetCaptionPercent(bool on, int32_t percent) {
    captionPercentOn_ = on ? 1 : 0;
    captionPercent_ = percent;
  }
  bool CaptionPercentOn() const { return captionPercentOn_ != 0; }
  int32_t CaptionPercent() const { return captionPercent_; }

 protected:
  void AdjustCaptionLimits(int16_t* widthLimit, int16_t* heightLimit) const override;
  // The caption across the top of the control with the focus mark.
  void DrawCaptionBand(bool active);
  // The look of the current entry of a list: frame style and text flags.
  void CurrentEntryLook(bool active, int* style, int* flags) const;

  uint8_t halfHeightCaption_ = 0;
  uint8_t editing_ = 0;
  uint8_t chooseOnEnter_ = 0;
  uint8_t hasEditingMode_ = 1;
  uint8_t captionFocusMark_ = 1;
  uint8_t captionPercentOn_ = 0;
  int32_t captionPercent_ = 0;
};

// Rectangle styles and text flags of the focus marks.
inline constexpr int kStyleFocusActive = 2;
inline constexpr int kStyleFocusInactive = 3;

}  // namespace ui::controls
