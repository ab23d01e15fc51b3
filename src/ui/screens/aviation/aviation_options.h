#pragma once
// Two option screens of the aviation and route tools.
//
// Aviation Alarms (window (1, 3008), from the menu item "Aviation Alarms"):
// the time, near and inside airspace alarms of record 90, the time buffer
// in whole minutes (0-69) and the near distance as a whole number (0-29) of
// the distance unit of record 4. Nothing is kept until EXIT: then the record
// is stored (the navigation state takes a copy for the airspace search) and
// committed. The record's first switch and value are carried through.
//
// Display Route Data (window (1, 2043), 180 x 107, opened by Edit Route):
// which column Edit Route shows beside each point (record 45). EXIT stores
// the highlighted choice in memory, leaving the commit to Edit Route, and
// refreshes every window.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens::aviation {

inline constexpr int32_t kAviationAlarmsWindow = 3008;
inline constexpr int32_t kRouteDataWindow = 2043;

class tAviationAlarmsDialog : public tDialog {
 public:
  enum : int16_t {
    kTimeAlarm = 0,
    kTimeBuffer = 1,
    kNearAlarm = 2,
    kNearDistance = 3,
    kInsideAlarm = 4,
    kTitle = 5,
    kMinutesText = 6,
    kDistanceText = 7,
    kCount = 8,
  };

  explicit tAviationAlarmsDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void Close() override;

 private:
  tDialogControls<kCount> controls_;
  int32_t unit_ = 0;
};

tDialog* MakeAviationAlarmsDialog(const tWindowArgs& args);

class tRouteDataDialog : public tDialog {
 public:
  enum : int16_t { kList = 0, kTitle = 1, kCount = 2 };

  explicit tRouteDataDialog(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void Close() override;

 private:
  tDialogControls<kCount> controls_;
};

// The screen opener's entry: opens Display Route Data over parent.
bool OpenRouteDataDialog(const tDialogRef& parent);

}  // namespace ui::screens::aviation
