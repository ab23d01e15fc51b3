#pragma once
// The Configure DGPS screen (window (1, 2004), opened by the Communication
// Port screen) and the DGPS Status screen (window (1, 2028): from the menu
// item "DGPS Status", or opened by Configure DGPS).
//
// Configure DGPS edits the beacon part of record 19: the frequency, kept on
// the beacon's 0.5 kHz steps within its band, the bit rate and automatic
// tuning. Each accepted change is saved at once, which retunes the beacon
// receiver; a field still being edited changes nothing. The record is
// committed when the screen closes.
//
// DGPS Status shows the beacon status the navigation side keeps (read
// under the EventGenerator's lock at every redraw) and is redrawn at each
// system event 12. It takes no focus: the arrows and ENT only click.
//
// Context: the windows' event handling, on the compositor's task, under
// the window's lock.

#include <cstdint>

#include "kernel/string.h"
#include "positioning/comm_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kConfigureDgpsWindow = 2004;
inline constexpr int32_t kDgpsStatusWindow = 2028;

// The beacon band (kHz).
inline constexpr double kLowestBeaconFrequency = 283.5;
inline constexpr double kHighestBeaconFrequency = 325.0;
// From 60 s on the age of the corrections is shown as "--".
inline constexpr int16_t kOldestShownDgpsAge = 59;

// A frequency as the beacon takes it: to the nearest 0.5 kHz (halves away
// from zero), then into the band.
float RoundBeaconFrequency(double kHz);

// The DGPS Status title of a beacon state (0..3) in the language; false,
// and title untouched, for any other state.
bool DgpsStateTitle(int32_t state, int32_t language, tString& title);

class tConfigureDgpsScreen : public tDialog {
 public:
  explicit tConfigureDgpsScreen(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void Close() override;

 private:
  tDialogControls<7> controls_;
  tNmeaDgpsSettings settings_;
};

class tDgpsStatusScreen : public tDialog {
 public:
  // The page manager's, for the menu.
  explicit tDgpsStatusScreen(const tWindowArgs& args);
  // Over parent.
  explicit tDgpsStatusScreen(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;
  void OnUp(bool press) override { ClickOnPress(press); }
  void OnDown(bool press) override { ClickOnPress(press); }
  void OnLeft(bool press) override { ClickOnPress(press); }
  void OnRight(bool press) override { ClickOnPress(press); }
  void OnEnter(bool press) override;

 private:
  void ListenToStatus();
  void ClickOnPress(bool press);
  // The fields from the status, or their dashes.
  void ShowStatus();

  tDialogControls<11> controls_;
};

tDialog* MakeDgpsStatusScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
