#pragma once
// "Trip Calculator" (tTripCalculatorDialog, window (1, 2027)): the trip
// statistics the navigation state adds up from the fixes (speed, average,
// maximum, distance, time moving), whether the trip is being recorded and
// the speed above which it counts (record 41, committed on close), and
// "Reset Trip", which clears the statistics but not the total distance and
// stores record 42.
//
// Speeds and distances are kept in knots and nautical miles and shown in
// the user's distance unit (record 4). The statistics are read in one go
// under the EventGenerator's lock at every redraw (the blink tick, the time
// update and every fix redraw the screen).
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/layer.h"
#include "userdata/settings_groups.h"

namespace ui::screens::tools {

inline constexpr int32_t kTripCalculatorWindow = 2027;
// The distance shown is held below this many units.
inline constexpr double kLongestTripShown = 999999999.9;
inline constexpr int kTripCalculatorControls = 6;

class tTripCalculatorDialog : public tTemplateDialog<kTripCalculatorControls> {
 public:
  enum : int16_t {
    kTripActive = 0,
    kThreshold = 1,
    kResetTrip = 2,
    kTitle = 3,
    kStatistics = 4,
    kSpeedUnit = 5,
    kControlCount = kTripCalculatorControls,
  };

  explicit tTripCalculatorDialog(const tWindowArgs& args);

  void Init() override;
  void Paint() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void Close() override;

 private:
  userdata::tTripCalculatorSettings settings_;
  tUnitsSettings units_;
  double factor_ = 1.0;
};

tDialog* MakeTripCalculator(const tWindowArgs& args);

}  // namespace ui::screens::tools
