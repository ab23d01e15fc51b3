#pragma once
// The Units of Measure screen (window (1, 2015), from the menu item "Units
// of Measure"): the units of distance and speed, time and date formats,
// heading, temperature, altitude and depth, and, where shown, the
// obstruction mode (aviation mode only) and pressure (models with the
// pressure sensor only), which share one place.
//
// The choices are taken when the screen closes, however it closes: records
// 4 and 18 are stored and committed, and every window is refreshed to show
// the new units.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kUnitsWindow = 2015;

class tUnitsScreen : public tDialog {
 public:
  explicit tUnitsScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnButtonPressed(int16_t index) override {}
  void Close() override;

 private:
  // The list's choice, or keep when it offers none.
  int32_t Choice(int16_t index, int32_t keep) const;

  tDialogControls<9> controls_;
  tUnitsSettings units_;
  tDateTimeFormat format_;
};

tDialog* MakeUnitsScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
