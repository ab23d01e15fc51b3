#pragma once
// The GPS status table (tGpsStatusDialog, window (1, 2031), which the
// satellite page opens): one row per tracked receiver channel with the
// satellite's number, elevation, azimuth, whether the fix uses it and its
// signal, under the estimated position error, the fix state and the
// receiver's version text. It follows each satellite notice (system event
// 10). DOWN closes it.
//
// WAYPOINT is a service switch for taking GPS data as NMEA input: it bridges
// the communication port and the receiver port in the SerialServer, and sets
// the communication port's NMEA GPS input and NMEA input to the switch (its
// output and beacon roles off), applied but not committed.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "kernel/time_settings.h"
#include "navigation/navigation_results.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kGpsStatusWindow = 2031;

// The position error as the table shows it: "---" above 9999.49 or at 0,
// the nearest whole number above 99.9, else one decimal.
tString PositionErrorText(double error);

// The table's rows: for each channel that tracks a satellite its PRN, the
// elevation and azimuth of the satellite table's entry of that PRN ("--°"
// and "---°" without one), "Yes" or "No" for its use in the fix, and its
// signal; none for no satellite.
struct tChannelRow {
  tString cells[5];
};
int ChannelRows(const navigation::tSatelliteReport& report, int32_t operatingMode, int32_t language,
                tChannelRow (&rows)[kGpsChannelCount]);

class tGpsStatusDialog : public tDialog {
 public:
  explicit tGpsStatusDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnSystemEvent(int32_t type) override;
  void Paint() override;
  void OnDown(bool press) override;
  void OnLeft(bool) override {}
  void OnRight(bool) override {}
  void OnZoomInKey(bool) override {}
  void OnZoomOutKey(bool) override {}
  void OnWaypointKey(bool press) override;

 private:
  void Update();

  tDialogControls<8> controls_;
  tUnitsSettings units_;
};

tDialog* MakeGpsStatusDialog(const tWindowArgs& args);

}  // namespace ui::screens::setup
