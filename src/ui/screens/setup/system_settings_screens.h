#pragma once
// The unit's own settings screens, each made by the page manager:
//
// - Language (tLanguageDialog, window (1, 11), "Set Language"): the UI
//   languages a user may pick, each by its name; leaving the screen switches
//   the UI to the one chosen. Language 8 is not offered: on a unit set to it
//   the row the list starts on is no choice, and leaving there keeps 8.
// - Sounds (tSoundsDialog, window (1, 5)): key and alarm sounds, the piezo
//   volume and the alarm style; record 3 is applied at every change and
//   committed on close.
// - Screen (tScreenSettingsDialog, window (1, 4)): contrast, brightness,
//   colour scheme and backlight time-out; record 1 is applied at every change
//   and committed on close.
//
// Context: the windows' event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "graphics/display_settings.h"
#include "kernel/audio_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kLanguageWindow = 11;
inline constexpr int32_t kSoundsWindow = 5;
inline constexpr int32_t kScreenSettingsWindow = 4;

// The UI languages the Language screen offers, in list order.
inline constexpr int32_t kOfferedLanguages[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
// The list row of a language, -1 for one not offered.
int16_t LanguageRow(int32_t language);

// The backlight time-outs of the Screen screen's "Light Delay" entries, in
// seconds (0 never); the entry of a time-out, -1 for one not listed.
inline constexpr int16_t kLightDelaySeconds[] = {5, 10, 15, 20, 30, 60, 120, 240, 0};
int16_t LightDelayEntry(int16_t seconds);

class tLanguageDialog : public tDialog {
 public:
  explicit tLanguageDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnEnter(bool press) override;
  void Close() override;

 private:
  tDialogControls<2> controls_;
  // The row the list showed first: where the current language has no row,
  // it is no choice.
  int16_t firstRow_ = 0;
};

// The two screens whose sliders step on the arrow press itself.
class tSliderScreen : public tDialog {
 public:
  using tDialog::tDialog;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;

 private:
  bool SliderFocused() const;
  void StepSlider(bool press, bool right);
};

class tSoundsDialog : public tSliderScreen {
 public:
  explicit tSoundsDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void Close() override;

 private:
  tDialogControls<8> controls_;
  tSoundSettings settings_;
};

class tScreenSettingsDialog : public tSliderScreen {
 public:
  explicit tScreenSettingsDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void Paint() override;
  void Close() override;

 private:
  tDialogControls<9> controls_;
  graphics::tDisplaySettings settings_;
};

tDialog* MakeLanguageDialog(const tWindowArgs& args);
tDialog* MakeSoundsDialog(const tWindowArgs& args);
tDialog* MakeScreenSettingsDialog(const tWindowArgs& args);

}  // namespace ui::screens::setup
