/*
 * Turns a periodic tick into checks of power, storage space, shutdown, running time and processor
 * load, and storage notices into screen refreshes, alarms and events. The Tick methods count calls
 * down and run a duty when its count ends; 20 ticks to 2 s makes a tick 100 ms. Flags kept from
 * earlier checks let the power and storage alarms follow changes instead of repeating at every
 * check. Both classes act through their ports, and broadcasts go out after any guard taken here
 * has ended.
 */
#include "navigation/unit_monitor.h"

#include <algorithm>

#include "storage/flash_messages.h"

namespace navigation {

namespace {
constexpr const char* kExternalPowerRemovedText =
    "External power removed. Running on internal batteries.";
// PowerCheck runs every 20 ticks: 2 s of low battery per run.
constexpr int32_t kPowerCheckMs = 2000;
}  // namespace

void tUnitMonitor::TickChecks() {
  if (!ports_) return;
  // StorageCheck and PowerCheck take lock_ again under this guard, so it must admit its owner a
  // second time. The power countdown starts at 0 and fires on the first tick; the storage one
  // starts at 100 and first fires after 10 s.
  tMutexGuard guard(lock_);
  if (--storageCheckCountdown_ <= 0) StorageCheck();
  if (--powerCheckCountdown_ <= 0) PowerCheck();
  ShutdownCheckLocked();
}

void tUnitMonitor::TickSeconds() {
  tMutexGuard guard(lock_);
  // The countdown starts at 0, so the first call counts a second at once, then every tenth call
  // does.
  if (--secondsCountdown_ > 0) return;
  secondsCountdown_ = kSecondsTicks;
  ++secondsCounter_;
}

void tUnitMonitor::TickLoad() {
  if (!ports_) return;
  {
    // This guard must end before LoadMeter runs: an outer hold would keep the lock through its
    // broadcast.
    tMutexGuard guard(lock_);
    if (--loadCountdown_ > 0) return;
    loadCountdown_ = kLoadTicks;
  }
  LoadMeter();
}

void tUnitMonitor::SaveUsage() {
  tMutexGuard guard(lock_);
  if (ports_) ports_->SaveUsage(secondsCounter_);
}

void tUnitMonitor::StorageCheck() {
  tMutexGuard guard(lock_);
  storageCheckCountdown_ = kStorageCheckTicks;
  if (!ports_) return;
  if (!ports_->StorageLow()) {
    storageLowShown_ = false;
    return;
  }
  // One alarm per low spell: only a check that finds enough space clears the flag.
  if (storageLowShown_) return;
  storageLowShown_ = true;
  ports_->RaiseAlarm(kStorageLowAlarm);
}

void tUnitMonitor::PowerCheck() {
  tMutexGuard guard(lock_);
  powerCheckCountdown_ = kPowerCheckTicks;
  if (!ports_) return;
  const tPowerState power = ports_->ReadPower();
  batteryLevel_ = power.batteryLevel;
  ports_->PublishBatteryLevel(batteryLevel_);
  // Leaving here keeps the last flags as they were, so a condition that arose earlier and still
  // holds raises its alarm once DataSearch is ready.
  if (!ports_->DataSearchReady()) return;
  // While the battery is low everything is saved once a minute: at the
  // 30th low check, so three low minutes give three saves.
  if (power.batteryLow) {
    // A recovery does not reset the sum: 20 low checks, a recovery and 10 more low checks also
    // reach 60000.
    usageSaveAccumulator_ += kPowerCheckMs;
    if (usageSaveAccumulator_ >= kUsageSaveMs) {
      ports_->SaveUsage(secondsCounter_);
      ports_->CommitAll();
      usageSaveAccumulator_ = 0;
    }
  }
  if (power.noBatteries != lastNoBatteries_) {
    lastNoBatteries_ = power.noBatteries;
    if (power.noBatteries) {
      // Marking low battery as already seen keeps the test below from raising a second alarm when
      // both flags rise together.
      lastBatteryLow_ = true;
      ports_->RaiseAlarm(kNoBatteriesAlarm);
    }
  }
  if (power.batteryLow != lastBatteryLow_) {
    lastBatteryLow_ = power.batteryLow;
    if (power.batteryLow) {
      ports_->RaiseAlarm(kLowBatteryAlarm);
    } else {
      ports_->ClearAlarm(kLowBatteryAlarm);
      ports_->ClearAlarm(kNoBatteriesAlarm);
    }
  }
  // The last state starts false, so a unit started on batteries raises no removal alarm.
  if (power.externalPower != lastExternalPower_) {
    lastExternalPower_ = power.externalPower;
    if (power.externalPower) {
      ports_->ClearAlarm(kExternalPowerAlarm);
    } else {
      ports_->RaiseAlarmWithText(kExternalPowerAlarm, tString::FromText(kExternalPowerRemovedText));
    }
  }
}

// The deadline is a wrapping millisecond count: it is compared by signed
// difference, and 0 stays free to mean "not started".
void tUnitMonitor::ShutdownCheckLocked() {
  // Needs lock_ held and ports_ set; TickChecks ensures both.
  if (!ports_->ReadPower().shutdownRequired) return;
  const uint32_t now = ports_->NowMs();
  if (shutdownDeadline_ == 0) {
    shutdownDeadline_ = now + kShutdownGraceMs;
    // With now at 4294965296, adding 2000 wraps to 0, which would read as not started; 1 lengthens
    // the grace by a millisecond.
    if (shutdownDeadline_ == 0) shutdownDeadline_ = 1;
    ports_->RaiseAlarm(kShutdownAlarm);
    return;
  }
  if (static_cast<int32_t>(now - shutdownDeadline_) > 0) ports_->SendShutdown();
}

void tUnitMonitor::LoadMeter() {
  bool broadcast = false;
  {
    tMutexGuard guard(lock_);
    if (!ports_) return;
    // Idle time lowers the level, never below 0: a level sunk below 0 while
    // idle would hold off a later overload's stop for minutes.
    if (ports_->TakeIdleRan()) {
      loadLevel_ = std::max(0, loadLevel_ - 3);
    } else {
      loadLevel_ = std::min(kLoadLevelMax, loadLevel_ + 1);
    }
    // Steps come every 0.5 s: from 0, 40 steps without idle time (20 s) stop the broadcasts; from
    // the cap of 80, 14 idle steps reach 38 and they resume. A broadcast at a low level uses up a
    // pending force too.
    if (loadLevel_ < kLoadLevelBusy || loadForce_) {
      loadForce_ = false;
      broadcast = true;
    }
  }
  if (broadcast) ports_->BroadcastPeriodicUpdate();
}

void tUnitMonitor::ForceUpdate() {
  tMutexGuard guard(lock_);
  loadForce_ = true;
}

int32_t tUnitMonitor::SecondsCounter() {
  tMutexGuard guard(lock_);
  return secondsCounter_;
}
void tUnitMonitor::SetSecondsCounter(int32_t seconds) {
  tMutexGuard guard(lock_);
  secondsCounter_ = seconds;
}
int32_t tUnitMonitor::LoadLevel() {
  tMutexGuard guard(lock_);
  return loadLevel_;
}
void tUnitMonitor::SetLoadLevel(int32_t level) {
  tMutexGuard guard(lock_);
  loadLevel_ = level;
}

// ---- Media watcher ----------------------------------------------------------------

void tMediaWatcher::Register(tMailAddress address) {
  {
    tMutexGuard guard(lock_);
    address_ = address;
  }
  if (ports_) ports_->RegisterWithStorage(address);
}

void tMediaWatcher::OnFlashMessage(const tMessage& message) {
  switch (message.code) {
    case storage::kMediaChangedNotice:
      OnMediaChanged();
      break;
    case storage::kDeviceMountedNotice:
      // A message with this code but another type is ignored.
      if (const auto* n = dynamic_cast<const storage::tFlashDeviceNotice*>(&message)) {
        OnDevicePresent(n->device);
      }
      break;
    case storage::kDeviceRemovedNotice:
      OnDeviceRemoved();
      break;
    case storage::kCopyProgressNotice:
      if (const auto* n = dynamic_cast<const storage::tFlashProgressNotice*>(&message)) {
        OnStorageProgress(n->fileId, n->copied, n->total);
      }
      break;
    default:
      break;
  }
}

void tMediaWatcher::OnMediaChanged() {
  if (!ports_) return;
  ports_->RefreshScreen();
  ports_->RebuildRouteAirports();
  ports_->BroadcastEvent(kMediaChangedEvent);
}

void tMediaWatcher::OnDevicePresent(int16_t device) {
  if (!ports_) return;
  tMutexGuard guard(lock_);
  ports_->RefreshScreen();
  int32_t kind = 0;
  bool present = false;
  bool formatted = true;
  if (!ports_->ReadDevice(device, kind, present, formatted)) return;
  if (kind >= 2 && kind <= 4) ports_->RaiseAlarm(kCardInsertedAlarm);
  if (present && !formatted) ports_->OpenFormatPrompt();
}

void tMediaWatcher::OnDeviceRemoved() {
  if (!ports_) return;
  tMutexGuard guard(lock_);
  ports_->RefreshScreen();
  ports_->CloseFormatPrompt();
  ports_->RaiseAlarm(kCardRemovedAlarm);
}

void tMediaWatcher::OnStorageProgress(int32_t a, int32_t b, int32_t c) {
  {
    tMutexGuard guard(lock_);
    progress_[0] = a;
    progress_[1] = b;
    progress_[2] = c;
  }
  // The event passes only its type, so the figures are stored first for GetStorageProgress to
  // return as one matching set.
  if (ports_) ports_->BroadcastEvent(kStorageProgressEvent);
}

void tMediaWatcher::GetStorageProgress(int32_t& a, int32_t& b, int32_t& c) {
  tMutexGuard guard(lock_);
  a = progress_[0];
  b = progress_[1];
  c = progress_[2];
}

}  // namespace navigation
