#pragma once
// The EventGenerator's start-up sequence and the demo mode.
//
// The services start in parallel and report ready through the component
// registry (component 1, code 1) in any order. Each notice sets a flag; the
// deferred steps then run at the first notice after which their flags hold,
// always after the user data store (DataStorage) is up:
//   1 the start-up tone (Audio);
//   2 the navigation settings load (the EventGenerator itself);
//   3 the communication settings applied (SerialServer);
//   4 navigation start, the runway-guidance airport forgotten and, in demo
//     mode, the demo route built (GPS, Navigation and DataSearch);
//   5 the find runner's route airports rebuilt (DataSearch).
// The disclaimer is shown as soon as the Database is up. The media watcher
// registers once both the storage server (Flash) and the window compositor
// (GroupManager) are up: the storage server answers the registration with a
// notice per card already present, and the prompt such a notice may open
// would be lost if the compositor had no mailbox yet.
//
// Demo mode (settings record 85): switching it off wipes routes, waypoints
// and settings; while on, every start-up and every request of the per-tick
// duty builds the demo route: 14 temporary waypoints "(0)" .. "(13)" in a
// route "Demo Route" followed at once with the simulator steering along it.
//
// Every action outside this object goes through tStartupPorts, which the
// EventGenerator binds; unbound, the flags still move and nothing is done.
// Lock: the EventGenerator lock (nesting) is held for the flag work and
// released around the steps that wait for other services.

#include <cstdint>

#include "kernel/audio_settings.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "navigation/layer.h"
#include "navigation/lock_release.h"

namespace navigation {

inline constexpr int32_t kDisclaimerAlarm = 38;
inline constexpr int16_t kDemoRoutePointCount = 14;
// The demo route, northing then easting, in route order.
extern const tMercatorPos kDemoRoute[kDemoRoutePointCount];
inline constexpr int32_t kDemoWaypointSymbol = 10000;
inline constexpr uint8_t kTemporaryWaypointFlag = 1;
inline constexpr int32_t kDemoCountdownTicks = 40;
// Message 48 of component 25: settings record 85 was saved.
inline constexpr int16_t kSetDemoModeCode = 48;

// The disclaimer of a UI language (0..10, others English); aviation models
// (model kind 4) add the runway-guidance notice.
tString DisclaimerText(int32_t language, bool aviation);

class tStartupPorts {
 public:
  virtual ~tStartupPorts() = default;
  // ---- Screen, alarms and audio ----
  virtual void RaiseAlarmWithText(int32_t kind, const tString& text) = 0;
  virtual void ClearAlarm(int32_t kind) = 0;
  virtual int32_t Language() = 0;
  virtual bool AviationModel() = 0;
  // One sound item of kind 3 with 0, 1024, 0, 1024, 0.
  virtual void PlayStartupTone() = 0;
  // The 180 x 240 canvas on the host's screen image.
  virtual void CreateUpdateCanvas() = 0;
  virtual void BacklightOn() = 0;
  virtual void CloseAllWindows() = 0;
  virtual void ResetAllSettings() = 0;
  virtual void RefreshScreen() = 0;
  // ---- Settings ----
  // Loads record 3, saves it back (which applies it) and makes the Audio
  // service's two follow-up calls.
  virtual void ReloadSoundSettings() = 0;
  virtual void SaveSoundSettings(const tSoundSettings& settings) = 0;
  // Records 20 and 19 loaded and saved again, which applies them.
  virtual void ApplyCommSettings() = 0;
  // Map settings entry 0: empties a kept runway-guidance airport.
  virtual void ForgetRunwayGuidanceAirport() = 0;
  // The map pages' reload (records 26 and 29).
  virtual void ResetMapPages() = 0;
  virtual bool LoadDemoModeFlag() = 0;
  virtual void CommitDemoModeRecord() = 0;
  // Records 86 and 89, each stored with its defaults when missing.
  virtual void LoadUsageRecords() = 0;
  // ---- Navigation side ----
  virtual void LoadNavigationSettings() = 0;
  virtual void RestoreNavigationState() = 0;
  // Registers with the Navigation service, then the two start-up steps.
  virtual void StartNavigation() = 0;
  virtual void ConnectFindRunner() = 0;
  virtual void RebuildRouteAirports() = 0;
  virtual void TrailHousekeeping() = 0;
  virtual void RegisterMediaWatcher() = 0;
  virtual void CancelNavigation() = 0;
  virtual void FollowRoute(int16_t route) = 0;
  virtual void SetDemoCountdown(int32_t ticks) = 0;
  virtual void SimulatorAutoSteer() = 0;
  // Record 23: start at the position, course 0, 40 knots, 654 feet,
  // self-driven; saved off, then on.
  virtual void StartSimulatorAt(const tMercatorPos& start) = 0;
  // Record 24's fourth value := 0.1; page 1 options' sixth byte := 1.
  virtual void SetDemoAlarmAndPageOptions() = 0;
  // ---- User data ----
  // Routes and waypoints deleted with the navigation state told.
  virtual void DeleteAllRoutes() = 0;
  virtual void DeleteAllWaypoints() = 0;
  virtual void DeleteAllTrails() = 0;
  virtual int16_t WaypointSlotCount() = 0;
  virtual uint8_t WaypointFlags(int16_t slot) = 0;
  // How many routes contain the slot; negative when it cannot be told.
  virtual int32_t CountRoutesWithWaypoint(int16_t slot) = 0;
  // The navigation state told, then the waypoint deleted.
  virtual void DeleteWaypoint(int16_t slot) = 0;
  // Whether the storage holds a file of type 12 (a vector chart): then
  // both map panes choose it.
  virtual bool ChooseVectorChart() = 0;
  // -1 when the store is full.
  virtual int16_t CreateRoute(const tString& name) = 0;
  virtual int16_t CreateWaypoint(const tMercatorPos& position, float altitude,
                                 const tString& name, int32_t symbol, uint8_t flags) = 0;
  virtual void AppendRoutePoint(int16_t route, int16_t waypoint) = 0;
  virtual int32_t Random() = 0;
};

class tStartupSequence {
 public:
  explicit tStartupSequence(tMutex& lock) : lock_(lock) {}
  void SetPorts(tStartupPorts* ports) { ports_ = ports; }

  void OnComponentReady(int32_t componentId);
  void ReloadSettings();
  void SetDemoMode(bool on);
  // Runs without the lock; the caller has released it.
  void BuildDemoRoute();
  bool DemoMode();
  // DataSearch has reported ready.
  bool DataSearchReady();
  // The navigation has been started (GPS, navigation and DataSearch all up).
  bool NavigationStarted();

 private:
  void RunDeferredStepsLocked();

  tMutex& lock_;
  tStartupPorts* ports_ = nullptr;
  bool audioReady_ = false;
  bool dataSearchReady_ = false;
  bool navigationStarted_ = false;
  bool dataStorageReady_ = false;
  bool graphicsReady_ = false;
  bool gpsReady_ = false;
  bool navigationReady_ = false;
  bool serialServerReady_ = false;
  bool selfReady_ = false;
  bool flashReady_ = false;
  bool windowsReady_ = false;
  bool soundPending_ = false;
  bool findRunnerStartPending_ = false;
  bool demoMode_ = false;
  // The components whose ready notice came, by id bit.
  uint32_t seen_ = 0;
};

}  // namespace navigation
