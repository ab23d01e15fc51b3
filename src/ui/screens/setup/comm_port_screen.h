#pragma once
// The Communication Port screen (window (1, 2001), from the menu item
// "Com Port") and its Configure NMEA pop-up (window (1, 2008)).
//
// The screen edits the communication port's entry of record 20 (the second
// port's entry is written back as it was loaded): its baud rate and its
// roles, kept exclusive as the boxes change. Every change is saved (and so
// applied to the serial ports and the GPS service) at once; the record is
// committed when the screen closes. On models whose port set-up offers no
// DGPS the three DGPS controls are hidden and the window ends above them.
//
// Configure NMEA edits the output sentence mask of record 19: a box is
// checked when any of its bits is set; on close the mask is built afresh
// from the boxes, saved and committed.
//
// Context: the windows' event handling, on the compositor's task, under
// the window's lock.

#include <cstdint>

#include "positioning/comm_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kCommPortWindow = 2001;
inline constexpr int32_t kConfigureNmeaWindow = 2008;

// Record 19's sentence bits, one box each (two sentences share a box).
enum : int32_t {
  kNmeaGllBits = 0x01,
  kNmeaRmcRmbBits = 0x06,
  kNmeaApbBits = 0x08,
  kNmeaGgaBits = 0x10,
  kNmeaGsaGsvBits = 0x60,
};

class tCommPortScreen : public tDialog {
 public:
  explicit tCommPortScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void Close() override;

 private:
  // Turns off the boxes the role just turned on excludes.
  void KeepRolesExclusive(int16_t index);
  bool Checked(int16_t index) const;
  void Check(int16_t index, bool on);
  bool Shown(int16_t index) const;

  tDialogControls<10> controls_;
  tCommSettings settings_;
};

class tConfigureNmeaDialog : public tDialog {
 public:
  explicit tConfigureNmeaDialog(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void Close() override;

 private:
  tDialogControls<6> controls_;
  tNmeaDgpsSettings settings_;
};

tDialog* MakeCommPortScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
