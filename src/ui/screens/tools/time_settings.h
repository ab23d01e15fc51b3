#pragma once
// "Time Settings" (tTimeSettingsDialog, window (1, 2013)): the unit's local
// date and time set by hand, and the daylight-saving region in force, whose
// "Config DST" button opens "Daylight Saving" (tDaylightSavingDialog, window
// (1, 2061), made by this screen over itself).
//
// Time Settings starts from the hand-set time (record 22 exists) and
// follows the running local time (system event 11) until the user changes a
// field. Without a hand-set time it estimates the local time from the GPS
// time and the longitude and sets the unit's clock to it; with no GPS time
// yet (a year before 2005) it closes at once. The first time a date after
// 2002 is shown and record 88 is missing, the region is taken from the
// position, stored and committed. Closing after a change sets the clock to
// the date of the lists and the edited time of day, unless that date does
// not exist.
//
// Daylight Saving lists "DST Off" and the clock's 25 regions, shows in
// words when daylight saving begins and ends in the chosen one, and stores
// and commits record 88 when it closes.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The navigation state's clocks and fix are read in one go
// under the EventGenerator's lock (ui/screens/common/snapshots.h), which is
// let go before the GPS service or the store is called.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kTimeSettingsWindow = 2013;
inline constexpr int32_t kDaylightSavingWindow = 2061;
// A GPS time before this year is a receiver that has not found the time.
inline constexpr int32_t kFirstGpsTimeYear = 2005;
// The region status is worked out only for dates after this year.
inline constexpr int32_t kLastYearWithoutRegion = 2002;
// The "Year" list: 2000 .. 2064.
inline constexpr int32_t kFirstListedYear = 2000;
inline constexpr int32_t kListedYears = 65;
inline constexpr int kTimeSettingsControls = 8;

class tTimeSettingsDialog : public tTemplateDialog<kTimeSettingsControls> {
 public:
  // The control slots of the template.
  enum : int16_t {
    kLocalTime = 0,
    kMonth = 1,
    kDay = 2,
    kYear = 3,
    kTitle = 4,
    kConfigDst = 5,
    kRegionStatus = 6,
    kDstCaption = 7,
    kControlCount = kTimeSettingsControls,
  };

  explicit tTimeSettingsDialog(const tWindowArgs& args);

  void Init() override;
  void OnChildResult(int16_t result) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void Close() override;

 private:
  // What the last error box's answer does.
  enum class tAnswer { kNone, kRestoreTime, kLeave };

  // An ENT or EXIT press while the time is being edited checks the text
  // first; true when the key is used up by an invalid time (the press, and
  // the release, which raises the error box).
  bool KeyTakenByTimeCheck(bool press);
  // The edited time of day from the field; false when the text is no time.
  bool TakeTimeText();
  void ShowTime();
  void ShowError(tUiText text, tAnswer answer);
  tDateTime ListedDate() const;
  int16_t Selection(int16_t index) const;

  tDateTime edited_;
  tDateTimeFormat format_;
  bool changed_ = false;
  bool invalidTime_ = false;
  tAnswer answer_ = tAnswer::kNone;
};

class tDaylightSavingDialog : public tDialog {
 public:
  enum : int16_t {
    kCountry = 0,
    kTitle = 1,
    kBeginText = 2,
    kEndText = 3,
    kUnused = 4,
    kControlCount = 5,
  };

  explicit tDaylightSavingDialog(const tDialogRef& parent);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void Close() override;

  int32_t Region() const { return region_; }

 private:
  void ShowRuleTexts();

  tDialogControls<kControlCount> controls_;
  int32_t region_ = 0;
  tDstRule rule_;
};

// The page manager's maker of window (1, 2013).
tDialog* MakeTimeSettings(const tWindowArgs& args);

}  // namespace ui::screens::tools
