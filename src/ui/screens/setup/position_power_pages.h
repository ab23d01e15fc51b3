#pragma once
// Two small pages of the page ring, drawn in code:
//
// - Position (tPositionPage, windows (0, 3000) and (0, 3001)): the present
//   position in the user's coordinate system and, on a full-height page
//   outside aviation mode, in the second one; the lines blink while there is
//   no fix. Its page menu offers the coordinate system, datum, local time and
//   units screens.
// - Power (tPowerPage, window (0, 3006)): the GPS power mode in its title,
//   the battery as an "E"-"F" bar or "External Power", and a mark while the
//   backlight is on.
//
// Context: the windows' event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kPositionPageWindow = 3000;
inline constexpr int32_t kSecondPositionPageWindow = 3001;
inline constexpr int32_t kPowerPageWindow = 3006;

// The battery bar's length in pixels for a reading in 1/100 V: the reading
// held to 200 .. 290, then (v - 200) x 120 / 90.
int16_t BatteryBarLength(int32_t reading);

class tPositionPage : public tDialog {
 public:
  explicit tPositionPage(const tWindowArgs& args);

  void OnActivate() override;
  void OnUpdate() override;
  void OnSystemEvent(int32_t type) override;
  void Paint() override;

 private:
  bool FullHeight() const;
  bool ShowsSecondSystem() const;
  void FormatLines();

  tString label1_, line1a_, line1b_;
  tString label2_, line2a_, line2b_;
  tCoordContext first_;
  tCoordContext second_;
  bool hasSecond_ = false;
  int16_t boxHeight_ = 110;
};

class tPowerPage : public tDialog {
 public:
  explicit tPowerPage(const tWindowArgs& args);

  void OnSystemEvent(int32_t type) override;
  void Paint() override;
};

tDialog* MakePositionPage(const tWindowArgs& args);
tDialog* MakePowerPage(const tWindowArgs& args);

}  // namespace ui::screens::setup
