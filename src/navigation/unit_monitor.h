#pragma once
// The EventGenerator's watch over the unit: the power supply (battery level,
// low battery, missing batteries, external power, shutdown), the space left
// in the user data store, the seconds the unit has run and how busy the
// processor is. What it sees becomes alarms, the battery data-source value,
// saved usage records and the windows' periodic update (event 40).
//
// Every duty runs on the EventGenerator task under its lock, except the
// event-40 broadcast, made after releasing it.

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int32_t kPowerCheckTicks = 20;
inline constexpr int32_t kStorageCheckTicks = 100;
inline constexpr int32_t kSecondsTicks = 10;
inline constexpr int32_t kLoadTicks = 5;
inline constexpr int32_t kLoadLevelMax = 80;
inline constexpr int32_t kLoadLevelBusy = 40;
inline constexpr int32_t kLoadLevelStart = 10;
inline constexpr int32_t kUsageSaveMs = 60000;
inline constexpr uint32_t kShutdownGraceMs = 2000;
inline constexpr int32_t kStorageLowAlarm = 26;
inline constexpr int32_t kLowBatteryAlarm = 20;
inline constexpr int32_t kNoBatteriesAlarm = 21;
inline constexpr int32_t kShutdownAlarm = 22;
inline constexpr int32_t kExternalPowerAlarm = 40;
inline constexpr int32_t kBatteryLevelSourceType = 33;

struct tPowerState {
  bool externalPower = false;
  bool batteryLow = false;
  bool noBatteries = false;
  bool shutdownRequired = false;
  int32_t batteryLevel = 0;
};

class tUnitMonitorPorts {
 public:
  virtual ~tUnitMonitorPorts() = default;
  virtual tPowerState ReadPower() = 0;
  virtual void PublishBatteryLevel(int32_t level) = 0;
  // Whether DataSearch has reported ready.
  virtual bool DataSearchReady() = 0;
  // Record 86 saved from the usage record (the odometer and the seconds
  // counter given), not committed.
  virtual void SaveUsage(int32_t secondsCounter) = 0;
  // Everything the user data store holds unstored written.
  virtual void CommitAll() = 0;
  virtual void RaiseAlarm(int32_t kind) = 0;
  virtual void RaiseAlarmWithText(int32_t kind, const tString& text) = 0;
  virtual void ClearAlarm(int32_t kind) = 0;
  virtual bool StorageLow() = 0;
  // The window system's shut-down message (GroupManager 19).
  virtual void SendShutdown() = 0;
  // Host milliseconds, wrapping at 32 bits.
  virtual uint32_t NowMs() = 0;
  // Reads and clears the flag the Idle task sets whenever it runs.
  virtual bool TakeIdleRan() = 0;
  // Event 40, with the lock released.
  virtual void BroadcastPeriodicUpdate() = 0;
};

class tUnitMonitor {
 public:
  explicit tUnitMonitor(tMutex& lock) : lock_(lock) {}
  void SetPorts(tUnitMonitorPorts* ports) { ports_ = ports; }

  // Storage, power and shutdown; then, as later steps of the tick, the
  // seconds counter and the load meter.
  void TickChecks();
  void TickSeconds();
  void TickLoad();

  void PowerCheck();
  void StorageCheck();
  void LoadMeter();
  // A later tick forces one event-40 broadcast even when busy.
  void ForceUpdate();
  // Record 86 saved from the usage record, uncommitted (the power-off's
  // save, whose commit follows).
  void SaveUsage();

  int32_t SecondsCounter();
  void SetSecondsCounter(int32_t seconds);
  int32_t LoadLevel();
  void SetLoadLevel(int32_t level);

 private:
  void ShutdownCheckLocked();

  tMutex& lock_;
  tUnitMonitorPorts* ports_ = nullptr;
  int32_t batteryLevel_ = 0;
  bool lastBatteryLow_ = false;
  bool lastNoBatteries_ = false;
  bool lastExternalPower_ = false;
  int32_t powerCheckCountdown_ = 0;
  // Host milliseconds, 0 = not started; a real deadline is never 0.
  uint32_t shutdownDeadline_ = 0;
  int32_t storageCheckCountdown_ = kStorageCheckTicks;
  bool storageLowShown_ = false;
  int32_t secondsCounter_ = 0;
  int32_t secondsCountdown_ = 0;
  int32_t usageSaveAccumulator_ = 0;
  int32_t loadCountdown_ = 0;
  int32_t loadLevel_ = kLoadLevelStart;
  bool loadForce_ = false;
};

// The storage cards: insertion, removal and the card screens' copy progress,
// from the Flash service's notices 14, 19, 22 and 29.
inline constexpr int32_t kCardInsertedAlarm = 27;
inline constexpr int32_t kCardRemovedAlarm = 28;
inline constexpr int32_t kMediaChangedEvent = 27;
inline constexpr int32_t kStorageProgressEvent = 28;

class tMediaWatcherPorts {
 public:
  virtual ~tMediaWatcherPorts() = default;
  // Listener for notices 14, 19 and 22 (tag 0), then a device scan.
  virtual void RegisterWithStorage(tMailAddress address) = 0;
  virtual void RefreshScreen() = 0;
  // The find runner's route airports, rebuilt with event 36.
  virtual void RebuildRouteAirports() = 0;
  // Device kind, presence and format; false when it cannot be read.
  virtual bool ReadDevice(int16_t device, int32_t& kind, bool& present, bool& formatted) = 0;
  virtual void RaiseAlarm(int32_t kind) = 0;
  // The card-format prompt, window {1, 20}.
  virtual void OpenFormatPrompt() = 0;
  virtual void CloseFormatPrompt() = 0;
  virtual void BroadcastEvent(int32_t type) = 0;
};

class tMediaWatcher {
 public:
  explicit tMediaWatcher(tMutex& lock) : lock_(lock) {}
  void SetPorts(tMediaWatcherPorts* ports) { ports_ = ports; }

  void Register(tMailAddress address);
  // A Flash service message reaching the EventGenerator task.
  void OnFlashMessage(const tMessage& message);
  void OnMediaChanged();
  void OnDevicePresent(int16_t device);
  void OnDeviceRemoved();
  void OnStorageProgress(int32_t a, int32_t b, int32_t c);
  void GetStorageProgress(int32_t& a, int32_t& b, int32_t& c);

 private:
  tMutex& lock_;
  tMediaWatcherPorts* ports_ = nullptr;
  int32_t progress_[3] = {};
  tMailAddress address_ = kEmptyMailAddress;
};

}  // namespace navigation
