#pragma once
// The EventGenerator's own duties bound to the unit around it: the start-up
// sequence and demo mode, the per-tick duty, the unit monitor, the media
// watcher and the plot-request tracker each reach the services through one
// of these. What belongs to a subsystem not built yet goes through the
// navigation side's later ports (navigation/later_ports.h): while such a
// port is unbound its step is skipped (a settings load reports missing, a
// route count cannot be told).
//
// Every call runs on the task that called the duty (mostly the
// EventGenerator task) and obeys the duty's lock notes: nothing here takes
// the EventGenerator lock around a wait for another task.

#include <atomic>
#include <cstdint>

#include "app/layer.h"
#include "graphics/canvas.h"
#include "navigation/data_link.h"
#include "navigation/later_ports.h"
#include "navigation/plot_request_tracker.h"
#include "navigation/startup_sequence.h"
#include "navigation/tick_duty.h"
#include "navigation/unit_monitor.h"

namespace app {

class tStartupBinding final : public navigation::tStartupPorts {
 public:
  void RaiseAlarmWithText(int32_t kind, const tString& text) override;
  void ClearAlarm(int32_t kind) override;
  int32_t Language() override;
  bool AviationModel() override;
  void PlayStartupTone() override;
  void CreateUpdateCanvas() override;
  void BacklightOn() override;
  void CloseAllWindows() override;
  void ResetAllSettings() override;
  void RefreshScreen() override;
  void ReloadSoundSettings() override;
  void SaveSoundSettings(const tSoundSettings& settings) override;
  void ApplyCommSettings() override;
  void ForgetRunwayGuidanceAirport() override;
  void ResetMapPages() override;
  bool LoadDemoModeFlag() override;
  void CommitDemoModeRecord() override;
  void LoadUsageRecords() override;
  void LoadNavigationSettings() override;
  void RestoreNavigationState() override;
  void StartNavigation() override;
  void ConnectFindRunner() override;
  void RebuildRouteAirports() override;
  void TrailHousekeeping() override;
  void RegisterMediaWatcher() override;
  void CancelNavigation() override;
  void FollowRoute(int16_t route) override;
  void SetDemoCountdown(int32_t ticks) override;
  void SimulatorAutoSteer() override;
  void StartSimulatorAt(const tMercatorPos& start) override;
  void SetDemoAlarmAndPageOptions() override;
  void DeleteAllRoutes() override;
  void DeleteAllWaypoints() override;
  void DeleteAllTrails() override;
  int16_t WaypointSlotCount() override;
  uint8_t WaypointFlags(int16_t slot) override;
  int32_t CountRoutesWithWaypoint(int16_t slot) override;
  void DeleteWaypoint(int16_t slot) override;
  bool ChooseVectorChart() override;
  int16_t CreateRoute(const tString& name) override;
  int16_t CreateWaypoint(const tMercatorPos& position, float altitude, const tString& name,
                         int32_t symbol, uint8_t flags) override;
  void AppendRoutePoint(int16_t route, int16_t waypoint) override;
  int32_t Random() override;

  // The canvas on the host's screen image once Graphics is up; null before.
  tCanvas* UpdateCanvas() { return updateCanvas_.IsAttached() ? &updateCanvas_ : nullptr; }

 private:
  tCanvas updateCanvas_;
};

class tTickDutyBinding final : public navigation::tTickDutyPorts {
 public:
  bool FirmwareUpdateActive() override;
  int16_t CurrentRouteAirport() override;
  double FinalDistance() override;
  void SelectAirportByDistance(float distance) override;
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override;
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count,
                         userdata::tPointList& points) override;
  void SteerSimulator(const tGeoPos& position, float course, float speed) override;
  bool DemoMode() override;
  bool TakeKeyActivity() override;
  bool CurrentDataSimulated() override;
  void RaiseAlarmWithText(int32_t kind) override;
  void RaiseAlarm(int32_t kind) override;
  void BuildDemoRoute() override;
  void ShowPage(int16_t second) override;
  void SetDemoMapPage(const tMercatorPos& centre) override;
};

// The key server's activity hook (inside the interrupt bracket): the flag
// TakeKeyActivity reads and clears.
void NoteKeyActivity();

class tUnitMonitorBinding final : public navigation::tUnitMonitorPorts {
 public:
  navigation::tPowerState ReadPower() override;
  void PublishBatteryLevel(int32_t level) override;
  bool DataSearchReady() override;
  void SaveUsage(int32_t secondsCounter) override;
  void CommitAll() override;
  void RaiseAlarm(int32_t kind) override;
  void RaiseAlarmWithText(int32_t kind, const tString& text) override;
  void ClearAlarm(int32_t kind) override;
  bool StorageLow() override;
  void SendShutdown() override;
  uint32_t NowMs() override;
  bool TakeIdleRan() override;
  void BroadcastPeriodicUpdate() override;
};

class tMediaWatcherBinding final : public navigation::tMediaWatcherPorts {
 public:
  void RegisterWithStorage(tMailAddress address) override;
  void RefreshScreen() override;
  void RebuildRouteAirports() override;
  bool ReadDevice(int16_t device, int32_t& kind, bool& present, bool& formatted) override;
  void RaiseAlarm(int32_t kind) override;
  void OpenFormatPrompt() override;
  void CloseFormatPrompt() override;
  void BroadcastEvent(int32_t type) override;
};

class tPlotTrackerBinding final : public navigation::tPlotTrackerPorts {
 public:
  void Plot(const navigation::tPlotRequest& request) override;
  void Cancel(int16_t number, const tHandle& destinationA) override;
  void LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) override;
  void PauseTrailDrawing() override;
  void DrawTrailsOnto(const tSharedObjectRef& view, const tHandle& surface) override;
  void BroadcastEvent(int32_t type) override;
  bool ReadNotice(const tMessage& message, int16_t& number, int16_t& pane, uint8_t& drawn,
                  int16_t& layersDone) override;
};

// The map panes' settings (records 31 and 32) over the map side's store.
class tMapSettingsLinks final : public navigation::tMapSettingsPort {
 public:
  void LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) override;
  void LoadMapSettings(int16_t pane, navigation::tPaneChartSettings& out) override;
  void SaveMapSettings(int16_t pane, const navigation::tPaneChartSettings& in) override;
};

// The serial link's update screen, drawn on the update canvas; nothing is
// drawn before Graphics is up.
class tUpdateScreen final : public navigation::tLinkScreen {
 public:
  explicit tUpdateScreen(tStartupBinding& startup) : startup_(startup) {}
  void SetColour(int16_t slot, int16_t value) override;
  void SetFont(int16_t font) override;
  void Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t style) override;
  void Text(int16_t x, int16_t y, const char* text) override;

 private:
  tStartupBinding& startup_;
};
// The window system's update page {5, 0}.
void ShowUpdatePage();

// All of the above, built and bound to the EventGenerator by the static
// set-up (and unbound by its tear-down).
struct tEventGeneratorDuties {
  tStartupBinding startup;
  tTickDutyBinding tickDuty;
  tUnitMonitorBinding monitor;
  tMediaWatcherBinding media;
  tPlotTrackerBinding plots;
  tMapSettingsLinks mapSettings;
  tUpdateScreen updateScreen{startup};
};
void BindEventGeneratorDuties(tEventGeneratorDuties* duties);

}  // namespace app
