// The GPS service's clock and local time: the clock advanced by the tick
// thread, set and slewed from fix times; the zone offset hand-set or derived
// in quarter hours; daylight saving from the time zone settings.
#include <new>

#include "kernel/mailbox.h"
#include "kernel/random.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"
#include "kernel/time_settings.h"
#include "positioning/gps_service.h"

namespace positioning {

namespace {

// A fix year up to this one is a receiver that has not found the time yet.
constexpr int32_t kLastUnsetYear = 2001;

}  // namespace

// Moves the clock by ms, which may be negative, and compares whole seconds before and after. When
// they differ it posts one tick carrying the new second, however many seconds were crossed. The
// message is built and posted after the system lock is released, from the address copied under it.
void tGps::AdvanceClock(int32_t ms) {
  int32_t before;
  int32_t after;
  tMailAddress own;
  {
    tSystemLockGuard lock;
    before = clock_.Get();
    clock_.AddMilliseconds(ms);
    after = clock_.Get();
    own = ownAddress_;
  }
  if (before == after || own.index < 0) return;
  // If the allocation fails the tick is dropped, but the clock has already moved.
  tMessageRef tick(new (std::nothrow) tGpsSecondTick(after));
  if (tick) PostMail(own, tick, kGpsPostTimeoutMs);
}

int32_t tGps::ClockSeconds() const {
  tSystemLockGuard lock;
  return clock_.Get();
}

int32_t tGps::ClockMilliseconds() const {
  tSystemLockGuard lock;
  return clock_.GetMilliseconds();
}

// ReloadTimeZone calls this with mutex_ already held, so the mutex has to be re-entrant.
void tGps::UpdateDst() {
  tMutexGuard guard(mutex_);
  if (timeZoneIndex_ >= 0 && timeZoneIndex_ < kDstRegionCount) {
    dstRule_ = kDstRegions[timeZoneIndex_].rule;
  } else if (timeZoneIndex_ != kDstOwnRuleIndex) {
    // 26 is "off"; any other index names no rule and counts as off too.
    dstOffset_ = 0;
    return;
  }
  // The rule is evaluated at standard local time: clock plus zone offset, without daylight saving
  // itself.
  dstOffset_ = DstOffset(tDateTime(WrapSeconds(int64_t{ClockSeconds()} + zoneOffset_)), dstRule_);
}

void tGps::ReloadTimeZone() {
  tMutexGuard guard(mutex_);
  LoadTimeZoneSettings(timeZoneIndex_, dstRule_);
  UpdateDst();
}

// Writes the offset, then the derive flag; LoadHandSetTime reads them back in that order.
void tGps::SaveHandSetTime() {
  tMemoryStream stream;
  stream.WriteInt(zoneOffset_);
  stream.WriteBool(deriveOffset_ != 0);
  SaveSettingsRecord(kHandSetTimeRecord, 0, stream);
  CommitSettingsRecord(kHandSetTimeRecord, 0);
}

void tGps::LoadHandSetTime() {
  tMemoryStream stream;
  if (LoadSettingsRecord(kHandSetTimeRecord, 0, stream) != kSettingsOk) return;
  dateTimeSet_ = true;
  int32_t zone = zoneOffset_;
  bool derive = deriveOffset_ != 0;
  stream.ReadInt(zone);
  stream.ReadBool(derive);
  zoneOffset_ = zone;
  deriveOffset_ = derive ? 1 : 0;
}

// Looks for the record on each call. A missing record clears the flag, but a present one does not
// set it.
bool tGps::IsTimeSet() {
  tMemoryStream stream;
  if (LoadSettingsRecord(kHandSetTimeRecord, 0, stream) != kSettingsOk) dateTimeSet_ = false;
  return dateTimeSet_.load();
}

void tGps::SetDateTime(const tDateTime& local) {
  tMutexGuard guard(mutex_);
  local_ = local;
  dateTimeSet_ = true;
  // With 14:00 entered, one hour of daylight saving and the clock at 12:00, the offset is 3600.
  // Seconds of error remain in it until DeriveZoneOffset rounds it.
  zoneOffset_ = WrapSeconds(int64_t{local.ToSeconds()} - dstOffset_ - ClockSeconds());
  deriveOffset_ = 1;
  SaveHandSetTime();
  // The clock already follows GPS, so its own time serves as the fix: the offset is rounded at
  // once and the clock has next to nothing to correct.
  if (gpsSet_) DisciplineClock(tDateTime(ClockSeconds()), 1, 0);
}

tDateTime tGps::GetDateTime() {
  tMutexGuard guard(mutex_);
  return local_;
}

int32_t tGps::GetTimeSeconds() {
  tMutexGuard guard(mutex_);
  return local_.ToSeconds();
}

int32_t tGps::GetDateValue() {
  tMutexGuard guard(mutex_);
  return zoneOffset_;
}

int32_t tGps::GetDaylightSavingOffset() {
  tMutexGuard guard(mutex_);
  return dstOffset_;
}

int32_t tGps::DeriveZoneOffset() const {
  int64_t d = WrapSeconds(int64_t{local_.ToSeconds()} - dstOffset_ - ClockSeconds());
  // The nearest quarter hour, halves away from zero.
  d += d < 0 ? -kZoneStepSeconds / 2 : kZoneStepSeconds / 2;
  // The remainder keeps the sign of d, so both directions work: 3500 becomes 3950, then 3600, and
  // -3500 becomes -3600.
  d -= d % kZoneStepSeconds;
  // Drops whole days, so a hand-set date one day ahead does no harm: 90000 leaves 3600.
  d %= kSecondsPerDay;
  if (d > kZoneLimitSeconds) d -= kSecondsPerDay;
  if (d < -kZoneLimitSeconds) d += kSecondsPerDay;
  return static_cast<int32_t>(d);
}

void tGps::DisciplineClock(const tDateTime& fixTime, uint8_t valid, uint8_t noSlew) {
  tMutexGuard guard(mutex_);
  const int32_t fixSeconds = fixTime.ToSeconds();
  // Must come before the derivation below, which reads the clock.
  if (!gpsSet_ && fixTime.year > kLastUnsetYear && valid) {
    tSystemLockGuard lock;
    clock_.Set(fixSeconds);
    gpsSet_ = 1;
  }
  if (deriveOffset_) {
    // The derive flag stays set, so a later valid fix does the work.
    if (!valid) return;
    zoneOffset_ = DeriveZoneOffset();
    deriveOffset_ = 0;
    SaveHandSetTime();
    gRandom.Seed(ClockSeconds());
  }
  if (!valid || noSlew) return;
  const int64_t error = int64_t{fixSeconds} - ClockSeconds();
  // A large error is stepped without a tick; a smaller one is reduced by a fixed amount per call
  // through AdvanceClock, which posts ticks as usual.
  if (error > kClockStepLimit || error < -kClockStepLimit) {
    tSystemLockGuard lock;
    clock_.Set(fixSeconds);
  } else if (error < 0) {
    AdvanceClock(-kClockSlewMs);
  } else if (error > 0) {
    AdvanceClock(kClockSlewMs);
  }
}

}  // namespace positioning
