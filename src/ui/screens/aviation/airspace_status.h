#pragma once
// The Airspace Status screen (window (1, 3006), menu item "Airspace
// Status"): one page per airspace the alert lists of the search service hold
// (inside, approaching, near), chosen in the field at the bottom: its name,
// state, class, distance and time left, ceiling and floor.
//
// Every position fix, time update and periodic tick refreshes the rows, at
// most once per 900 ms of host ticks (the difference is taken signed, so
// the wrap of the tick count does no harm); the page shown is kept while it
// still exists. The screen closes itself, silently, once no airspace
// remains.
//
// Context: the window's event handling, on the compositor's task, under its
// lock; the ground speed is read under the EventGenerator's lock, taken
// inside the window's; the rows come from a synchronous call of the search
// client.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "search/search_records.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens::aviation {

inline constexpr int32_t kAirspaceStatusWindow = 3006;
// Refreshes closer together than this are skipped.
inline constexpr int32_t kAirspaceRefreshMs = 900;

// Where the screen takes its rows: the search service's alert lists at the
// ground speed (knots). Tests put in their own; null restores the search
// service's.
using tAirspaceAlertSource = void (*)(float speed, search::tAirspaceAlertRowList& out);
void UseAirspaceAlertSource(tAirspaceAlertSource source);

// The time left as the page shows it: "99:99:99" from 100 hours (a row
// without ground speed carries 360000 s), "--:--:--" from 6 hours, else the
// elapsed hours, minutes and seconds.
tString AirspaceTimeText(int32_t seconds);

class tAirspaceStatusDialog : public tDialog {
 public:
  enum : int16_t {
    kChoice = 0,
    kTitle = 1,
    kName = 2,
    kState = 3,
    kClass = 4,
    kTimeLabel = 6,
    kTime = 7,
    kDistanceLabel = 8,
    kDistance = 9,
    kCeiling = 11,
    kFloor = 13,
    kCount = 14,
  };

  explicit tAirspaceStatusDialog(const tWindowArgs& args);

  void Create() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnSystemEvent(int32_t type) override;

 private:
  void ShowPage();

  tDialogControls<kCount> controls_;
  uint32_t lastRefresh_ = 0;
  int32_t page_ = 0;
  // Count -1: never filled, so that the first event always refreshes.
  search::tAirspaceAlertRowList alerts_{-1, {}};
  int32_t distanceUnit_ = 0;
};

tDialog* MakeAirspaceStatusDialog(const tWindowArgs& args);

}  // namespace ui::screens::aviation
