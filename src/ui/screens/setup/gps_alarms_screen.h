#pragma once
// The GPS Alarms screen (window (1, 2000), from the menu item "Alarms"):
// the arrival, off-course and anchor alarms on or off, and their distances
// in the distance unit of the units settings (record 4), kept in nautical
// miles in record 24.
//
// Nothing is kept until the screen closes: then the distances (at least
// 0.01 of the shown unit) and the flags are stored, handed to the
// navigation state and committed, and, when the anchor box was changed and
// is checked, the anchor is dropped at the present position.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kGpsAlarmsWindow = 2000;

// Shown distance units per nautical mile, by the distance unit of record 4
// (0 statute, 1 nautical, 2 metric); an index outside the three counts as
// statute.
double DistanceUnitFactor(int32_t distanceUnit);

class tGpsAlarmsScreen : public tDialog {
 public:
  explicit tGpsAlarmsScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void Close() override;

 private:
  // The field's distance in nautical miles, at least 0.01 shown units.
  double Distance(int16_t index) const;

  tDialogControls<10> controls_;
  int32_t unit_ = 0;
  bool anchorChanged_ = false;
};

tDialog* MakeGpsAlarmsScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
