#pragma once
// tMessageBox: the one message window of the unit. A centred box with a
// title, an optional icon, a wrapped text and up to four push buttons,
// opened by any window (its parent) to report an error, give a notice or ask
// a question. Build it with new and keep no reference: the child
// constructor stacks it and the compositor holds it from then on.
//
// The box closes itself on a button, on EXIT (when EXIT closes is set) or
// after its time-out (the event generator's single hold timer), and tells
// its parent through OnMessageBoxResult: the number (1..4) of the pressed
// button's text among the constructor's four, 0 for EXIT on a box with
// buttons and for a time-out when the time-out is reported. A box without
// buttons lets its parent go at once and reports nothing.
//
// Layout (Create): the text and the buttons in font 10, lowered while the
// button row is 180 pixels or wider, but never below the smallest font of
// the family; a row that the smallest font still cannot fit (four buttons)
// gets narrower buttons so that it stays on the screen. The text wraps 127
// pixels wide beside the icon, or 168 without it (a text taller than 120
// pixels drops the icon); a title wider than the text widens the box and
// the text is wrapped again to it.
//
// While open the box also watches the keys pressed in it for a few service
// key sequences, chosen by the parent's window id; a completed sequence
// asks the compositor to open the window it leads to.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"

namespace ui::framework {

inline constexpr tWindowId kMessageBoxWindow{kDialogWindowKind, 2};

class tMessageBox : public tDialog {
 public:
  // Image indexes of the canvas's image list, and the "no icon" value.
  static constexpr int32_t kNoticeIcon = 70;
  static constexpr int32_t kErrorIcon = 71;
  static constexpr int32_t kQuestionIcon = 72;
  static constexpr int32_t kNoIcon = 20000;
  static constexpr int32_t kStartFont = 10;
  static constexpr int kMaxButtons = 4;

  // Button texts that are empty make no button; defaultButton (1..4) names
  // the text whose button gets the focus, 0 leaves the first.
  tMessageBox(const tDialogRef& parent, const tString& title, const tString& text, int32_t icon,
              int32_t timeoutMs, int32_t exitCloses, int32_t defaultButton, const tString& button1,
              const tString& button2, const tString& button3, const tString& button4,
              uint8_t reportTimeout);

  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnPagesKey(bool press) override;
  void OnMenuKey(bool press) override;
  void OnZoomInKey(bool press) override;
  void OnZoomOutKey(bool press) override;
  void OnButtonPressed(int16_t index) override;
  void Create() override;
  void Refresh() override;
  void OnHide() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;

  // ---- reading ----------------------------------------------------------------
  // The text as laid out (wrapped at Create).
  const tString& Text() const { return text_; }
  int32_t Font() const { return font_; }
  bool HasIcon() const { return noIcon_ == 0; }
  int32_t Icon() const { return icon_; }
  bool ExitCloses() const { return exitCloses_ != 0; }
  int32_t TimeoutMs() const { return timeoutMs_; }
  int16_t ButtonCount() const { return ControlCount(); }
  int16_t ButtonNumber(int16_t index) const { return buttonNumbers_[index]; }
  int16_t ButtonWidth() const { return buttonWidth_; }
  int16_t ButtonHeight() const { return buttonHeight_; }
  // -1 when the parent's window id has no key sequence.
  int16_t WatcherRow() const { return watcherRow_; }
  int16_t WatcherPosition() const { return watcherPosition_; }

 private:
  // Feeds one key code (of the key table) to the key-sequence watcher.
  void Watch(int16_t key);
  void Report(int16_t result);

  tDialogControls<kMaxButtons> buttons_;
  int16_t buttonNumbers_[kMaxButtons] = {0, 0, 0, 0};
  uint8_t exitCloses_ = 0;
  tString message_;
  tString text_;
  int32_t icon_ = kNoIcon;
  int16_t buttonWidth_ = 0, buttonHeight_ = 0;
  tString buttonTexts_[kMaxButtons];
  int16_t buttonCount_ = 0;
  int16_t watcherRow_ = -1;
  int16_t watcherPosition_ = 0;
  int32_t timeoutMs_ = 0;
  int32_t font_ = kStartFont;
  uint8_t reportTimeout_ = 0;
  uint8_t noIcon_ = 0;
};

}  // namespace ui::framework
