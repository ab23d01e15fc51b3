#pragma once
// The Initialize GPS screen (window (1, 2032), opened from the satellite
// status page): the unit's date, local time and position, shown in the
// primary coordinate system with the current datum, for the user to put
// the receiver near the truth for a faster first fix.
//
// Nothing happens unless a control was changed. Then the close reads the
// position and the time back (each refusal keeps the screen open behind an
// error box whose "Cancel" leaves without any change), gives the receiver
// the position with the UTC the longitude makes of the local time, and sets
// the unit's clock to the local date and time. The day is not checked
// against the month: it counts on from the month's first day, so February
// 31 is March 3 (2 in a leap year).
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kInitGpsWindow = 2032;

// The UTC estimate of a local date-time (seconds since 2000) at a
// longitude (radians): the longitude's time of day, rounded to the second
// with halves away from zero, taken off.
int32_t EstimatedUtcSeconds(int32_t localSeconds, double longitude);

class tInitGpsDialog : public tDialog {
 public:
  explicit tInitGpsDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override { changed_ = true; }
  void OnChildResult(int16_t answer) override;
  void Close() override;

 private:
  int32_t Selection(int16_t index) const;

  tDialogControls<9> controls_;
  tCoordContext working_;
  int32_t timeFormat_ = 0;
  bool changed_ = false;
};

tDialog* MakeInitGpsDialog(const tWindowArgs& args);

}  // namespace ui::screens::setup
