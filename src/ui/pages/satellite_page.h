#pragma once
// tSatellitePage: the receiver's state: the local time, a sky plot of the
// satellites by elevation and azimuth, the fix state, the position error, a
// row of twelve signal bars and the WAAS legend. While the GPS simulates or
// is switched off only that state shows under the sky plot. It is the
// Status page's window (0, 3004) and the pop-up (1, 2071) the "Satellites"
// entry opens.
//
// The plot and the bars show the navigation state's last satellite report
// as the receiver sent it: slot i takes its PRN, azimuth and elevation from
// satellite entry i and its signal and used flag from channel entry i. The
// page only reads the navigation state.
//
// The up arrow counts its presses, the down and right arrows share a count
// of their releases: from the third on, each opens a GPS dialog (up:
// "Initialize GPS", down: the satellite list, right: the simulator).
//
// Lock: the page's operations run under its window lock; the navigation
// state is read in one go under the EventGenerator's lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/time_settings.h"
#include "navigation/navigation_results.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/layer.h"

namespace ui::pages {

inline constexpr int32_t kSatellitePageWindow = 3004;
inline constexpr int32_t kSatellitePopupWindow = 2071;
// The dialogs the arrows open (kind 1).
inline constexpr int32_t kInitializeGpsWindow = 2032;
inline constexpr int32_t kSatelliteListWindow = 2031;
inline constexpr int32_t kSimulatorWindow = 2014;
// The WAAS satellites' PRNs, drawn as image 216.
inline constexpr int16_t kFirstWaasPrn = 120;
inline constexpr int16_t kLastWaasPrn = 138;
inline constexpr int32_t kWaasImage = 216;

// What the page reads of the navigation state, in one go under its lock.
struct tSatelliteView {
  bool fix = false;
  bool threeD = false;
  bool differential = false;
  bool simulating = false;
  bool timeValid = false;
  tDateTime localTime;
  double epe = 0;  // feet
  navigation::tSatelliteReport report;
  // The receiver answers (for the burn-in test line).
  bool receiverResponding = false;
};
// The unit's navigation state; a test may bind its own (null binds the
// unit's again).
using tSatelliteViewQuery = tSatelliteView (*)();
void SetSatelliteViewQuery(tSatelliteViewQuery query);
tSatelliteView ReadSatelliteView();

// Opens the GPS dialogs of the arrows through the compositor; a test may
// see them instead (null restores the compositor).
using tSatelliteDialogOpener = void (*)(const tWindowId& window);
void SetSatelliteDialogOpener(tSatelliteDialogOpener opener);

// One slot of the plot and the bars.
struct tSatelliteSlot {
  int16_t prn = 0;
  double azimuth = 0;    // radians
  double elevation = 0;  // radians
  int16_t snr = 0;
  bool used = false;
};
tSatelliteSlot SatelliteSlot(const navigation::tSatelliteReport& report, int i);
// The bar's height in pixels for a signal: (39 x snr - 585) / 35, at most
// 39; negative: no bar.
int SatelliteBarHeight(int snr);
// Where a satellite lies on the plot, relative to the page's corner.
tPoint SkyPlotPoint(double azimuth, double elevation);

// The navigation state's position error in the user's small unit: feet for
// statute and nautical miles, metres for kilometres.
double GetEpeInUserUnits(double epeFeet, const tUnitsSettings& units);
double GetEpeInUserUnits();

class tSatellitePage final : public ui::framework::tDialog {
 public:
  explicit tSatellitePage(const ui::framework::tWindowArgs& args);

  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnRight(bool press) override;
  void OnExit(bool press) override;
  // The GPS entries of the page menu.
  void OnActivate() override;
  void OnUpdate() override;
  void Init() override;
  void Paint() override;

  int16_t downRightCount = 0;
  int16_t upCount = 0;
  tUnitsSettings units;
  int32_t timeFormat = kTime12Hour;
  uint8_t gpsOff = 0;

 private:
  bool IsPopup() const { return Id().id == kSatellitePopupWindow; }
  void DrawSkyPlot(tCanvas& canvas);
  void DrawSatellites(tCanvas& canvas, const tSatelliteView& view);
  void DrawBar(tCanvas& canvas, int i, const tSatelliteSlot& slot);
};

// The factory's maker of windows (0, 3004) and (1, 2071).
ui::framework::tDialog* MakeSatellitePage(const ui::framework::tWindowArgs& args);

}  // namespace ui::pages
