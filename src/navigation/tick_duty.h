#pragma once
// The navigation side's per-tick duty on the EventGenerator's 100 ms tick:
// keeps the find runner's route airport choice alive, plays a stored trail
// into the GPS simulator (one point every 11 ticks, read 100 points at a
// time, looping back to the first point at the trail's end) and repeats the
// mode alarms: "Demo Mode" every 200 ticks in demo mode, with a page switch
// at every second alarm and a fresh demo route after key activity, and
// "Simulator Mode" every 3000 ticks while the fixes are simulated.
//
// Lock: TickDuty runs inside the tick's hold of the EventGenerator lock and
// takes it once more for its own steps; it releases it completely only
// around the demo route build.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "navigation/layer.h"
#include "userdata/point_list.h"

namespace navigation {

inline constexpr int32_t kPlaybackChunk = 100;
inline constexpr int32_t kPlaybackStepTicks = 10;
inline constexpr int32_t kDemoAlarmTicks = 200;
inline constexpr int32_t kSimulatorAlarmTicks = 3000;
inline constexpr int32_t kDemoModeAlarm = 31;
inline constexpr int32_t kSimulatorModeAlarm = 18;

class tTickDutyPorts {
 public:
  virtual ~tTickDutyPorts() = default;
  virtual bool FirmwareUpdateActive() = 0;
  // -1 when the find runner has no route airport.
  virtual int16_t CurrentRouteAirport() = 0;
  virtual double FinalDistance() = 0;
  virtual void SelectAirportByDistance(float distance) = 0;
  virtual int32_t GetTrailPointCount(int16_t slot, int16_t& count) = 0;
  // 0 on success.
  virtual int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count,
                                 userdata::tPointList& points) = 0;
  virtual void SteerSimulator(const tGeoPos& position, float course, float speed) = 0;
  virtual bool DemoMode() = 0;
  // Reads and clears the key server's activity flag.
  virtual bool TakeKeyActivity() = 0;
  virtual bool CurrentDataSimulated() = 0;
  virtual void RaiseAlarmWithText(int32_t kind) = 0;
  virtual void RaiseAlarm(int32_t kind) = 0;
  // Called with the lock fully released.
  virtual void BuildDemoRoute() = 0;
  // Page pair {1, second}.
  virtual void ShowPage(int16_t second) = 0;
  // Map page 0: range 12874.752 m, the flag after it 0, centred on the
  // position, and saved.
  virtual void SetDemoMapPage(const tMercatorPos& centre) = 0;
};

class tTickDuty {
 public:
  explicit tTickDuty(tMutex& lock) : lock_(lock) {}
  void SetPorts(tTickDutyPorts* ports) { ports_ = ports; }

  void TickDuty();
  void StartTrailPlayback(int16_t slot);
  void SwitchDemoPage();

  // The results and the demo route builder set it (10, 3000 or 40).
  void SetModeAlarmCountdown(int32_t ticks);
  int32_t ModeAlarmCountdown();
  int32_t DemoCycle();
  int32_t PlaybackTrail();
  int32_t PlaybackIndex();

 private:
  void PlayStepLocked();
  bool FillChunkLocked();
  void ModeAlarmLocked();

  tMutex& lock_;
  tTickDutyPorts* ports_ = nullptr;
  int32_t demoCycle_ = 0;
  bool demoRebuildPending_ = false;
  int32_t demoPageIndex_ = 0;
  int32_t playbackIndex_ = 0;
  tGeoPos previousPoint_;
  int32_t chunkStart_ = 0;
  int32_t playbackTrail_ = -1;
  userdata::tPointList chunk_;
  int32_t chunkCount_ = 0;
  int32_t stepCountdown_ = 0;
  int32_t modeAlarmCountdown_ = 0;
};

}  // namespace navigation
