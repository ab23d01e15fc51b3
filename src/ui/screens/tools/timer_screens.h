#pragma once
// The screens of the "Timers" menu: "Alarm Clock" (window (1, 2026),
// record 40), "Down Timer" (1, 2025; record 39) and "Up Timer" (1, 2024;
// record 38).
//
// The alarm clock shows the running local time beside the alarm time; an
// accepted alarm time or switch is saved (and so handed to the navigation
// state, which sounds the alarm) at once, a time that is no time of day is
// refused with an error box and nothing is saved.
//
// The two timers share one screen: their on and alarm switches, a button
// that resets the running value (the down timer to its initial value, the
// up timer to 0), the running value, counted by the navigation state and
// shown at every redraw unless the user is editing it, and the set value
// (the down timer's initial value, the up timer's alarm time). Switches
// and the set value are saved at once; the running value the user enters
// goes to the navigation state and is never saved.
//
// Each screen commits its record when it closes.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the navigation state's values are read and written under
// the EventGenerator's lock, taken for each access alone.

#include <cstdint>

#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/layer.h"
#include "userdata/settings_groups.h"

namespace ui::screens::tools {

inline constexpr int32_t kUpTimerWindow = 2024;
inline constexpr int32_t kDownTimerWindow = 2025;
inline constexpr int32_t kAlarmClockWindow = 2026;
inline constexpr int kAlarmClockControls = 4;
inline constexpr int kTimerControls = 6;

class tAlarmClockDialog : public tTemplateDialog<kAlarmClockControls> {
 public:
  enum : int16_t {
    kAlarmOn = 0,
    kAlarmTime = 1,
    kLocalTime = 2,
    kTitle = 3,
    kControlCount = kAlarmClockControls,
  };

  explicit tAlarmClockDialog(const tWindowArgs& args);

  void Init() override;
  void Paint() override;
  void OnControlChanged(int16_t index) override;
  void OnChildResult(int16_t result) override;
  void Close() override;

 private:
  userdata::tAlarmClockSettings settings_;
  tDateTimeFormat format_;
};

// What tells the two timers apart.
struct tTimerKind;

class tTimerDialog : public tTemplateDialog<kTimerControls> {
 public:
  enum : int16_t {
    kTimerOn = 0,
    kAlarmOn = 1,
    kReset = 2,
    kRunning = 3,   // the remaining (down) or elapsed (up) time
    kSetValue = 4,  // the initial value (down) or the alarm time (up)
    kTitle = 5,
    kControlCount = kTimerControls,
  };

  tTimerDialog(const tWindowArgs& args, const tTimerKind& kind);

  void Init() override;
  void Paint() override;
  void OnButtonPressed(int16_t index) override;
  void OnControlChanged(int16_t index) override;
  void Close() override;

 private:
  const tTimerKind& kind_;
  userdata::tTimerSettings settings_;
};

// The page manager's makers.
tDialog* MakeAlarmClock(const tWindowArgs& args);
tDialog* MakeDownTimer(const tWindowArgs& args);
tDialog* MakeUpTimer(const tWindowArgs& args);

}  // namespace ui::screens::tools
