#pragma once
// "Sun/Moon Calculation" (tSunMoonDialog, window (1, 2029)): the rising and
// setting times of the sun and the moon and the moon's phase for a day and
// a place. The place follows the GPS fix, is the map cursor's when the
// cursor is shown as the screen opens, or a point chosen through Select
// Point; the day is picked in three lists. The calculation runs in the
// SunMoon service through the EventGenerator's requests; each result
// (system event 21) replaces the screen's one message box with the results
// valid at that moment.
//
// The day list runs 1..31 whatever the month: a day the month lacks is
// handed on as it is, and the calculation counts on into the next month.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. Fix, cursor and clocks are read under the EventGenerator's
// lock, as are the sun and moon results.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "navigation/sun_moon_requests.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kSunMoonWindow = 2029;
inline constexpr int kSunMoonControls = 8;

// The sun's flag word when it stays below, and above, the horizon all day.
inline constexpr int16_t kSunBelowAllDay = 35;
inline constexpr int16_t kSunAboveAllDay = 19;

// The "Sun/Moon Info" text of the valid results, in a UI language, times
// in the time format (kTime24Hour or kTime12Hour).
tString SunMoonInfoText(const navigation::tSunResults& sun, const navigation::tMoonResults& moon,
                        int32_t timeFormat, int32_t language);

class tSunMoonDialog : public tTemplateDialog<kSunMoonControls> {
 public:
  enum : int16_t {
    kMonth = 0,
    kDay = 1,
    kYear = 2,
    kFind = 3,
    kChoosePosition = 4,
    kTitle = 5,
    kLine1 = 6,
    kLine2 = 7,
    kControlCount = kSunMoonControls,
  };
  // Where the position comes from.
  enum : int32_t { kFromFix = 0, kFromCursor = 1, kChosen = 2 };

  explicit tSunMoonDialog(const tWindowArgs& args);

  void Init() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void Close() override;

  // A chosen point: the position stops following the fix.
  void SetPosition(const tMercatorPos& position);

 private:
  static void PositionChosen(tHandleTargetPtr target, tMercatorPos position, tString name);
  void ShowPosition();
  void CloseBox();

  tMercatorPos position_;
  int32_t source_ = kFromFix;
  tDateTime date_;
  int32_t offsetSeconds_ = 0;
  tDateTimeFormat format_;
  positioning::tCoordContext context_;
  tDialogRef box_;
};

tDialog* MakeSunMoon(const tWindowArgs& args);

}  // namespace ui::screens::tools
