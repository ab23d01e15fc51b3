/*
 * Does three jobs per tick: airport selection, trail playback and the repeating mode alarms.
 * TickDuty runs them in that order and does nothing when no ports are set or a firmware update is
 * active. Playback keeps a window of trail points that FillChunkLocked moves along, and sends the
 * simulator a position with course and speed derived from the point before it. The alarms hang on
 * one countdown, which other code can change through SetModeAlarmCountdown.
 */
#include "navigation/tick_duty.h"

#include <cmath>

#include "navigation/nav_leg.h"
#include "navigation/lock_release.h"

namespace navigation {

namespace {

// Measures the step between two played points; used only here.
tNavLeg gPlaybackLeg;

// Where the demo's map page looks.
constexpr double kDemoPageLatitude = 0.7509194749125089;
constexpr double kDemoPageLongitude = -1.8918121181203356;

}  // namespace

void tTickDuty::SetModeAlarmCountdown(int32_t ticks) {
  tMutexGuard guard(lock_);
  modeAlarmCountdown_ = ticks;
}
int32_t tTickDuty::ModeAlarmCountdown() {
  tMutexGuard guard(lock_);
  return modeAlarmCountdown_;
}
int32_t tTickDuty::DemoCycle() {
  tMutexGuard guard(lock_);
  return demoCycle_;
}
int32_t tTickDuty::PlaybackTrail() {
  tMutexGuard guard(lock_);
  return playbackTrail_;
}
int32_t tTickDuty::PlaybackIndex() {
  tMutexGuard guard(lock_);
  return playbackIndex_;
}

void tTickDuty::StartTrailPlayback(int16_t slot) {
  tMutexGuard guard(lock_);
  playbackTrail_ = slot;
  chunkStart_ = 0;
  playbackIndex_ = 0;
  // A zero count empties the window, so points of an earlier trail are not reused; the zero
  // stepCountdown_ plays the first point on the next tick.
  chunkCount_ = 0;
  stepCountdown_ = 0;
}

void tTickDuty::TickDuty() {
  if (!ports_ || ports_->FirmwareUpdateActive()) return;
  if (ports_->CurrentRouteAirport() == -1) {
    float distance = 0;
    {
      tMutexGuard guard(lock_);
      distance = static_cast<float>(ports_->FinalDistance());
    }
    ports_->SelectAirportByDistance(distance);
  }
  tMutexGuard guard(lock_);
  if (playbackTrail_ >= 0) PlayStepLocked();
  // The reload happens before the decrement below: 200 becomes 199 at once, and the next alarm
  // comes 200 ticks later.
  if (modeAlarmCountdown_ == 0) ModeAlarmLocked();
  --modeAlarmCountdown_;
}

void tTickDuty::PlayStepLocked() {
  if (stepCountdown_-- > 0) return;
  stepCountdown_ = kPlaybackStepTicks;
  if (!FillChunkLocked()) return;
  const tGeoPos p = MercatorToGeo(chunk_.At(playbackIndex_ - chunkStart_));
  float speed = 0;
  float course = 0;
  // The first point, also after looping back, has no leg behind it and goes out with speed and
  // course 0.
  if (playbackIndex_ > 0) {
    gPlaybackLeg.position = previousPoint_;
    gPlaybackLeg.SetDestination(p);
    gPlaybackLeg.PrepareTrig();
    gPlaybackLeg.ComputeBearing();
    gPlaybackLeg.ComputeDistance();
    // Trail points are taken as one second apart.
    speed = static_cast<float>(std::fabs(gPlaybackLeg.distance * 3600.0));
    course = static_cast<float>(gPlaybackLeg.bearingToDestination);
  }
  previousPoint_ = p;
  ++playbackIndex_;
  ports_->SteerSimulator(p, course, speed);
}

// False when playback stopped: the trail has no readable first chunk.
bool tTickDuty::FillChunkLocked() {
  // With 250 points the windows start at 0, 100 and 200, the last holding 50. Index 250 moves the
  // start to 250, where n is 0 and nothing is read, so start and index return to 0 and the first
  // window is read again.
  while (playbackIndex_ < chunkStart_ || playbackIndex_ >= chunkStart_ + chunkCount_) {
    if (playbackIndex_ > chunkStart_) {
      chunkStart_ += chunkCount_;
    } else if (chunkStart_ >= kPlaybackChunk) {
      chunkStart_ -= kPlaybackChunk;
    }
    chunkCount_ = 0;
    int16_t total = 0;
    int32_t n = 0;
    if (ports_->GetTrailPointCount(static_cast<int16_t>(playbackTrail_), total) == 0) {
      n = chunkStart_ + kPlaybackChunk > total ? total - chunkStart_ : kPlaybackChunk;
    }
    const bool read =
        n > 0 && ports_->GetTrailPoints(static_cast<int16_t>(playbackTrail_),
                                        static_cast<int16_t>(chunkStart_),
                                        static_cast<int16_t>(n), chunk_) == 0;
    if (read) {
      chunkCount_ = n;
      continue;
    }
    if (chunkStart_ != 0) {
      // The end of the trail: start over from its first point.
      chunkStart_ = 0;
      playbackIndex_ = 0;
      continue;
    }
    playbackTrail_ = -1;
    return false;
  }
  return true;
}

void tTickDuty::ModeAlarmLocked() {
  if (!ports_->DemoMode()) {
    modeAlarmCountdown_ = kSimulatorAlarmTicks;
    if (ports_->CurrentDataSimulated()) ports_->RaiseAlarm(kSimulatorModeAlarm);
    return;
  }
  modeAlarmCountdown_ = kDemoAlarmTicks;
  if (ports_->TakeKeyActivity()) {
    // From -4 it takes six alarms without key activity to reach 2, so the page stays for 1200
    // ticks unless the countdown is set elsewhere; the route is rebuilt at the first of them.
    demoCycle_ = -4;
    demoRebuildPending_ = true;
    return;
  }
  if (++demoCycle_ == 2) {
    demoCycle_ = 0;
    SwitchDemoPage();
  }
  ports_->RaiseAlarmWithText(kDemoModeAlarm);
  if (!demoRebuildPending_) return;
  demoRebuildPending_ = false;
  // The tick holds the lock too: every hold goes around the build.
  tLockFullRelease release(lock_);
  ports_->BuildDemoRoute();
}

void tTickDuty::SwitchDemoPage() {
  if (++demoPageIndex_ == 2) demoPageIndex_ = 0;
  if (ports_) {
    ports_->ShowPage(demoPageIndex_ == 0 ? 0 : 2);
    ports_->SetDemoMapPage(GeoToMercator(tGeoPos{kDemoPageLatitude, kDemoPageLongitude}));
  }
}

}  // namespace navigation
