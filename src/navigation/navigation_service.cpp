/*
 * Turns each GPS fix into values for one leg and, when switched on, a vertical profile, and posts
 * both to the subscribers. Fixes and registry notices arrive as mail through
 * NavigationMessageHandler, while client calls run straight on the service object, so one mutex
 * guards the leg, last fix, steering, profile and subscriber list. Alarms that come due are
 * collected under the mutex and raised after its release. The task must set its own address before
 * watching for the GPS service, because the notice from that watch makes the fix subscription.
 */
#include "navigation/navigation_service.h"

#include <cmath>
#include <new>
#include <optional>

#include "kernel/alarms.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "kernel/settings_store.h"
#include "positioning/gps_messages.h"
#include "positioning/gps_simulator.h"

namespace navigation {

tStaticObject<tNavigation> gNavigation;
tMailboxRef gNavigationMailbox;

namespace {

// The sink the constructor installs; an alarm that comes due before the Alarms service is built is
// dropped, not kept for later.
void RaiseThroughAlarmsService(int32_t kind) {
  if (gAlarms.Built()) RaiseAlarm(kind);
}

}  // namespace

// ---- Record 93 ---------------------------------------------------------------------

void tVnavSettings::Write(tStream& s) const {
  // The order here is the record's layout, and Read must take the values in the same order.
  s.WriteDouble(rate)
      .WriteInt(startAltitude)
      .WriteInt(targetAltitude)
      .WriteDouble(offset)
      .WriteBool(enabled != 0)
      .WriteBool(measureToFinal != 0);
}

// The flags pass through bools seeded with their present values, so that they end up as exactly 0
// or 1.
void tVnavSettings::Read(tStream& s) {
  bool on = enabled != 0;
  bool toFinal = measureToFinal != 0;
  s.ReadDouble(rate)
      .ReadInt(startAltitude)
      .ReadInt(targetAltitude)
      .ReadDouble(offset)
      .ReadBool(on)
      .ReadBool(toFinal);
  enabled = on ? 1 : 0;
  measureToFinal = toFinal ? 1 : 0;
}

// Only writes the record; a running service learns of the change through ApplyVnavSettings.
void StoreVnavSettings(const tVnavSettings& settings) {
  tMemoryStream stream;
  settings.Write(stream);
  SaveSettingsRecord(kVnavSettingsRecord, 0, stream);
}

// ---- Simulator steering ------------------------------------------------------------

void tSimulatorSteering::OfferLeg(const tGeoPos& origin, const tGeoPos& destination,
                                  uint8_t immediate) {
  // While auto-steering, a new leg waits so that the simulator first flies its present leg to the
  // end; Advance or SetAutoSteer takes it over later. A second offer replaces the waiting one. An
  // immediate leg, or one offered with auto-steer off, is set at once and discards a waiting leg.
  if (autoSteer && !immediate) {
    pendingOrigin = origin;
    pendingDestination = destination;
    pending = 1;
    return;
  }
  pending = 0;
  leg.SetLeg(origin, destination);
}

void tSimulatorSteering::SetAutoSteer(uint8_t on) {
  autoSteer = on;
  // A waiting leg is adopted whether steering goes on or off, so none is left over from an earlier
  // switch.
  if (pending) {
    leg.SetLeg(pendingOrigin, pendingDestination);
    pending = 0;
  }
}

// Tells whether leg.bearingToDestination is to become the simulator's course. It works on a leg of
// its own, which can lag behind the service's leg while a new one is pending.
bool tSimulatorSteering::Advance(const tGeoPos& position) {
  if (!autoSteer) return false;
  leg.position = position;
  leg.PrepareTrig();
  leg.ComputeDistance();
  leg.ComputeBearing();
  leg.ComputeReverseBearing();
  leg.ComputeAlongTrack();
  if (leg.alongTrack < 0) {
    // Past the waypoint with nothing to follow: the simulator keeps its heading.
    if (!pending) return false;
    // The waypoint is passed, so the pending leg takes over. Only the trig values and the bearing
    // are worked again, because the bearing is all that SteerSimulator reads; the other values
    // follow on the next call.
    leg.SetLeg(pendingOrigin, pendingDestination);
    leg.PrepareTrig();
    leg.ComputeBearing();
    pending = 0;
  }
  // Still false while a leg waits and the waypoint lies ahead: the simulator then holds the course
  // it already has.
  return !pending;
}

// ---- The service object ------------------------------------------------------------

tNavigation::tNavigation() : alarmSink_(&RaiseThroughAlarmsService) {}

void tNavigation::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(mutex_);
  ownAddress_ = address;
}

tMailAddress tNavigation::OwnAddress() {
  tMutexGuard guard(mutex_);
  return ownAddress_;
}

void tNavigation::WatchGps() {
  // OwnAddress takes and releases the mutex by itself, so the registry is called without it.
  if (gComponentRegistry.Built()) gComponentRegistry->Watch(kGpsId, OwnAddress());
}

void tNavigation::OnComponentNotice(int32_t componentId, tMailAddress) {
  if (componentId != kGpsId) return;
  tMutexGuard guard(mutex_);
  // Cancelled through the old client before that is replaced; a GPS service still holding the old
  // subscription could otherwise deliver fixes twice.
  if (gps_) gps_->UnsubscribeFix(0, ownAddress_);
  // The new client looks the GPS service's address up now, after it registered.
  gps_.reset(new (std::nothrow) positioning::tGpsClient());
  // If the allocation failed there is no subscription until the next notice, and SteerSimulator
  // makes do with a temporary client.
  if (gps_) gps_->SubscribeFix(0, ownAddress_);
}

void tNavigation::OnGpsFix(int16_t, const positioning::tGpsFix& fix) {
  uint8_t alarms = 0;
  {
    tMutexGuard guard(mutex_);
    lastFix_ = fix;
    // Speed, track and position are the leg's inputs and must be in place before Update. They are
    // kept even when not navigating, so that a later NavigateLeg can work from them at once.
    leg_.speed = fix.speed;
    leg_.track = fix.course;
    leg_.position = fix.position;
    haveFix_ = 1;
    if (navigating_) {
      leg_.Update();
      SteerSimulator(fix.position);
    }
    // The profile moves only on a valid position, and before Publish, so that the status sent with
    // this fix already shows the new state.
    if (fix.positionValid && vnavActive_) UpdateVnav();
    Publish();
    alarms = TakeAlarms();
  }
  RaiseAlarms(alarms);
}

void tNavigation::NavigateLeg(const tGeoPos& origin, const tGeoPos& destination,
                              uint8_t immediate) {
  tMutexGuard guard(mutex_);
  // A new leg ends any OBS course. Update then works from the position, speed and track of the
  // last fix, and the result is published at once unless no fix has come yet.
  leg_.obs = 0;
  leg_.SetLeg(origin, destination);
  leg_.Update();
  navigating_ = 1;
  steering_.OfferLeg(origin, destination, immediate);
  SteerSimulator(leg_.position);
  if (haveFix_) Publish();
}

void tNavigation::StopNavigation() {
  tMutexGuard guard(mutex_);
  // The leg itself stays, so later messages still carry its last values; receivers must go by the
  // navigating flag.
  leg_.obs = 0;
  navigating_ = 0;
  steering_.SetAutoSteer(0);
}

void tNavigation::SetSimulatorAutoSteer(uint8_t on) {
  tMutexGuard guard(mutex_);
  steering_.SetAutoSteer(on);
}

void tNavigation::Subscribe(uint16_t tag, tMailAddress address) {
  tMutexGuard guard(mutex_);
  // Nothing is sent on subscribing; the first message comes with the next Publish and carries this
  // tag.
  subscribers_.Add(tag, address, tSharedObjectRef());
}

void tNavigation::Unsubscribe(uint16_t tag, tMailAddress address) {
  tMutexGuard guard(mutex_);
  subscribers_.Remove(tag, address);
}

void tNavigation::InvalidateFix() {
  tMutexGuard guard(mutex_);
  // Position and speed stay and only the validity is withdrawn. Nothing is published here, and the
  // next fix overwrites the flags.
  lastFix_.positionValid = 0;
  lastFix_.altitudeValid = 0;
  lastFix_.differential = 0;
}

void tNavigation::SetObsCourse(double course) {
  tMutexGuard guard(mutex_);
  leg_.SetObsCourse(course);
  // Update must follow the change of course, or Publish would send values worked for the old one.
  leg_.Update();
  if (haveFix_) Publish();
}

void tNavigation::CancelObs() {
  tMutexGuard guard(mutex_);
  leg_.CancelObs();
  leg_.Update();
  if (haveFix_) Publish();
}

void tNavigation::GetObsState(uint8_t& obs, double& course) {
  tMutexGuard guard(mutex_);
  obs = leg_.obs;
  course = leg_.desiredCourse;
}

void tNavigation::SetFinalDistance(double nm) {
  tMutexGuard guard(mutex_);
  // Set from outside, not worked out here. It takes effect at the next Publish, or at the next
  // profile update when that measures to the final destination.
  finalDistance_ = nm;
}

void tNavigation::ApplyVnavSettings(const tVnavSettings& settings) {
  uint8_t alarms = 0;
  {
    tMutexGuard guard(mutex_);
    ApplyVnavSettingsLocked(settings);
    // Applying can start the descent at once, when the position is already inside the start
    // distance, so a start alarm may be due here without a new fix.
    alarms = TakeAlarms();
  }
  RaiseAlarms(alarms);
}

// ---- Under the mutex ------------------------------------------------------------------

void tNavigation::PostTo(const tSubscriber& to, tMessage* message) {
  // Publish passes null when its allocation failed; that message is then left out.
  tMessageRef held(message);
  // A subscriber whose mailbox is gone or full misses this one.
  if (held) PostMail(to.address, held, kNavigationPostTimeoutMs);
}

// The caller holds the mutex. Every subscriber gets messages of its own because each carries that
// subscriber's tag, and the VNAV status goes ahead of the navigation data.
void tNavigation::Publish() {
  for (int32_t i = 0; i < subscribers_.Count(); ++i) {
    const tSubscriber& to = subscribers_.At(i);
    const auto tag = static_cast<int16_t>(to.tag);
    if (vnavActive_) {
      auto* status = new (std::nothrow) tVnavStatus();
      if (status) {
        status->tag = tag;
        status->state = vnavState_;
        status->profileAltitude = RoundToInt(profileAltitude_);
        status->timeToStart = tDateTime(RoundToInt(timeToStart_));
      }
      PostTo(to, status);
    }
    auto* data = new (std::nothrow) tNavigationData();
    if (data) {
      const positioning::tGpsFix& f = lastFix_;
      data->tag = tag;
      data->present = f.present;
      data->positionValid = f.positionValid;
      data->altitudeValid = f.altitudeValid;
      data->differential = f.differential;
      data->simulated = f.simulated;
      data->speedValid = f.speedValid;
      data->differentialKind = f.dgpsSource;
      data->position = f.position;
      data->altitude = f.altitude;
      data->speed = f.speed;
      data->verticalSpeed = f.verticalSpeed;
      data->track = f.course;
      data->epe = f.epe;
      data->navigating = navigating_;
      data->distance = leg_.distance;
      data->finalDistance = finalDistance_;
      data->bearingToDestination = leg_.bearingToDestination;
      data->bearingFromDestination = leg_.bearingFromDestination;
      data->desiredCourse = leg_.desiredCourse;
      data->crossTrack = leg_.crossTrack;
      data->alongTrack = leg_.alongTrack;
      data->velocityMadeGood = leg_.velocityMadeGood;
      data->timeEnRoute = leg_.timeEnRoute;
      data->turnRate = f.turnRate;
      data->origin = leg_.origin;
      data->destination = leg_.destination;
    }
    PostTo(to, data);
  }
}

void tNavigation::SteerSimulator(const tGeoPos& position) {
  if (!steering_.Advance(position)) return;
  // Record 23 goes through the simulator's own load and save, so that the
  // save hands the new course to the running simulator too.
  std::optional<positioning::tGpsClient> local;
  // The temporary client lives in local until the function returns, so the reference stays good
  // through the save.
  positioning::tGpsClient& gps = gps_ ? *gps_ : local.emplace();
  positioning::tSimulatorSettings settings;
  // Loaded first so that the save changes the course alone and keeps the simulator's other
  // settings.
  positioning::LoadSimulatorSettings(gps, settings);
  settings.course = steering_.leg.bearingToDestination;
  positioning::SaveSimulatorSettings(gps, settings);
}

// To change a running profile, apply settings with enabled at 0 first and the new ones after. This
// check also ends the recursion from UpdateVnav, which calls back here after a refit.
void tNavigation::ApplyVnavSettingsLocked(const tVnavSettings& settings) {
  // A running profile is not changed, only switched off.
  if (vnavActive_ && settings.enabled) return;
  vnav_ = settings;
  vnavActive_ = settings.enabled ? 1 : 0;
  descentLength_ = 0.0;
  descentStarted_ = 0;
  finalAlertGiven_ = 0;
  firstUpdate_ = 1;
  vnavState_ = kVnavWaiting;
  profileAltitude_ = settings.startAltitude;
  // Runs at once on the values the leg already has; this is the first update, the only one that
  // may refit the rate. With the profile switched off it returns without doing anything.
  UpdateVnav();
}

void tNavigation::UpdateVnav() {
  // A profile that finishes on a fix stays active until the next update, so that the Publish after
  // that fix still reports kVnavFinished.
  if (vnavState_ == kVnavFinished) vnavActive_ = 0;
  if (!vnavActive_) return;
  const double distance = vnav_.measureToFinal ? finalDistance_ : leg_.distance;
  const double speed = leg_.velocityMadeGood;
  // Moving away counts as lying behind the target point.
  const double s = speed < 0 ? -distance : distance;
  bool refitted = false;
  if (!descentStarted_) refitted = UpdateVnavBeforeStart(s, distance, speed);
  // Tested again, not as an else: a descent begun just above gets its profile altitude in the same
  // update.
  if (descentStarted_) UpdateVnavAfterStart(s);
  firstUpdate_ = 0;
  if (refitted) {
    // Active and enabled: the apply leaves the running profile alone.
    StoreVnavSettings(vnav_);
    ApplyVnavSettingsLocked(vnav_);
  }
}

bool tNavigation::UpdateVnavBeforeStart(double s, double distance, double speed) {
  const double rate = vnav_.rate;
  const double offset = vnav_.offset;
  const double change = static_cast<double>(vnav_.startAltitude) - vnav_.targetAltitude;
  const double closing = std::fabs(speed);
  // A rate of 0 or below (a damaged record, a user's entry) has no start
  // point: dividing by it would put the start at infinity or nowhere.
  if (!(rate > 0) || !std::isfinite(rate)) {
    vnavState_ = kVnavFinished;
    return false;
  }
  // The distance at which the change must begin. With speed 120, a change of 4000 and a rate of
  // 500 it is 120 * 4000 / 30000 = 16, and an offset of 2 makes it 18. The factor 60 takes the
  // rate from minutes to hours, to match the speed.
  const double start = closing * change / (rate * 60.0) + offset;
  if (!std::isfinite(start)) {
    vnavState_ = kVnavFinished;
    return false;
  }

  bool refitted = false;
  // The start point moves with the speed, so it is worked anew on each update until the descent
  // begins. A distance that is not a number fails both tests and leaves the state as it was.
  if (s >= start) {
    vnavState_ = kVnavWaiting;
    descentStarted_ = 0;
  } else if (s < start) {
    if (firstUpdate_) {
      // Already inside the start distance: the change is fitted to what is
      // left of it.
      descentLength_ = s - offset;
      if (descentLength_ > 0) {
        // With the figures above and s = 10, 8 are left, and the rate becomes 120 * 4000 / (8 *
        // 60) = 1000.
        vnav_.rate = closing * change / (descentLength_ * 60.0);
        refitted = true;
      }
    } else {
      // Measured from the start point and not from s, so that the slope keeps the set rate even
      // when this fix lies somewhat past the start.
      descentLength_ = start - offset;
    }
    // UpdateVnavAfterStart divides by this length, so a descent may start only with one above 0.
    // At speed 0, for instance, the start falls on the offset and no length is left.
    if (descentLength_ > 0) {
      vnavState_ = kVnavChanging;
      alarmsDue_ |= kStartAlarm;
      descentStarted_ = 1;
    } else {
      vnavState_ = kVnavFinished;
    }
  }

  double t = kVnavMaxTimeToStart;
  if (speed != 0) {
    // Seconds until the start: at distance 30, start 18 and speed 120 it is 12 / 120 * 3600 = 360.
    t = (distance - start) / speed * 3600.0;
    // Unknown (not finite), behind, or too far ahead all read as the longest.
    if (!std::isfinite(t) || t > kVnavMaxTimeToStart || t < 0) t = kVnavMaxTimeToStart;
  }
  timeToStart_ = std::trunc(t);
  return refitted;
}

void tNavigation::UpdateVnavAfterStart(double s) {
  const double top = vnav_.startAltitude;
  const double bottom = vnav_.targetAltitude;
  // The altitude still to lose, in proportion to the distance left. Between 5000 and 1000 with
  // length 16 and offset 2, s = 10 gives 8 / 16 * 4000 = 2000, a profile altitude of 3000.
  const double remaining = (s - vnav_.offset) / descentLength_ * (top - bottom);
  if (!finalAlertGiven_ && remaining < kVnavFinalAlertChange) {
    alarmsDue_ |= kFinalAlarm;
    finalAlertGiven_ = 1;
    vnavState_ = kVnavNearTarget;
  }
  profileAltitude_ = bottom + remaining;
  // Comes after the near-target test and overrides its state, though the final alarm stays due.
  // Moving away makes s negative, so with an offset of 0 or more the altitude falls below the
  // target and the profile ends.
  if (profileAltitude_ < bottom || profileAltitude_ > top) vnavState_ = kVnavFinished;
}

uint8_t tNavigation::TakeAlarms() {
  // Reading clears the flags, so each alarm is handed out once.
  const uint8_t alarms = alarmsDue_;
  alarmsDue_ = 0;
  return alarms;
}

void tNavigation::RaiseAlarms(uint8_t alarms) {
  if (alarms & kStartAlarm) alarmSink_(kAlarmVnavStart);
  if (alarms & kFinalAlarm) alarmSink_(kAlarmVnavFinal);
}

// ---- Observers ------------------------------------------------------------------------

tNavigation::tVnavView tNavigation::Vnav() {
  // Copied under one lock, so that the values all belong to the same update.
  tMutexGuard guard(mutex_);
  tVnavView v;
  v.active = vnavActive_;
  v.descentStarted = descentStarted_;
  v.finalAlertGiven = finalAlertGiven_;
  v.firstUpdate = firstUpdate_;
  v.state = vnavState_;
  v.descentLength = descentLength_;
  v.timeToStart = timeToStart_;
  v.profileAltitude = profileAltitude_;
  v.settings = vnav_;
  return v;
}

tNavLeg tNavigation::ActiveLeg() {
  tMutexGuard guard(mutex_);
  return leg_;
}

tSimulatorSteering tNavigation::Steering() {
  tMutexGuard guard(mutex_);
  return steering_;
}

int16_t tNavigation::SubscriberCount() {
  tMutexGuard guard(mutex_);
  return subscribers_.Count();
}

uint8_t tNavigation::Navigating() {
  tMutexGuard guard(mutex_);
  return navigating_;
}

bool tNavigation::HoldsGpsClient() {
  tMutexGuard guard(mutex_);
  return gps_ != nullptr;
}

// ---- Client ---------------------------------------------------------------------------

tNavigationClient::tNavigationClient() : tComponentClient(kNavigationId) {}

void tNavigationClient::NavigateLeg(const tGeoPos& origin, const tGeoPos& destination,
                                    uint8_t immediate) {
  // Like the client's other calls this runs on the caller's task, not by mail, and does nothing
  // while the service is not built.
  if (gNavigation.Built()) gNavigation->NavigateLeg(origin, destination, immediate);
}

void tNavigationClient::StopNavigation() {
  if (gNavigation.Built()) gNavigation->StopNavigation();
}

void tNavigationClient::SetSimulatorAutoSteer(uint8_t on) {
  if (gNavigation.Built()) gNavigation->SetSimulatorAutoSteer(on);
}

void tNavigationClient::Subscribe(uint16_t tag, tMailAddress address) {
  if (gNavigation.Built()) gNavigation->Subscribe(tag, address);
}

void tNavigationClient::Unsubscribe(uint16_t tag, tMailAddress address) {
  if (gNavigation.Built()) gNavigation->Unsubscribe(tag, address);
}

void tNavigationClient::InvalidateFix() {
  if (gNavigation.Built()) gNavigation->InvalidateFix();
}

void tNavigationClient::SetObsCourse(double course) {
  if (gNavigation.Built()) gNavigation->SetObsCourse(course);
}

void tNavigationClient::CancelObs() {
  if (gNavigation.Built()) gNavigation->CancelObs();
}

void tNavigationClient::GetObsState(uint8_t& obs, double& course) {
  // Gives the caller defined values even when there is no service to ask.
  obs = 0;
  course = 0;
  if (gNavigation.Built()) gNavigation->GetObsState(obs, course);
}

void tNavigationClient::SaveVnavSettings(const tVnavSettings& settings) {
  // Stored before it is applied: applying may refit the rate and store the record again, and the
  // opposite order would overwrite the refitted rate. If a profile is running, the record takes
  // the new settings but the profile keeps its own.
  StoreVnavSettings(settings);
  if (gNavigation.Built()) gNavigation->ApplyVnavSettings(settings);
}

void tNavigationClient::LoadVnavSettings(tVnavSettings& settings) {
  // Starts from the defaults, so that nothing the caller held before can reach the record through
  // the second callback.
  settings = tVnavSettings();
  LoadSettingsRecordOrStore(
      kVnavSettingsRecord, [&](tStream& s) { settings.Read(s); },
      [&](tStream& s) { settings.Write(s); });
}

void tNavigationClient::SetFinalDistance(double nm) {
  if (gNavigation.Built()) gNavigation->SetFinalDistance(nm);
}

// ---- Plumbing -------------------------------------------------------------------------

void ReleaseNavigationMailbox() {
  gNavigationMailbox.Reset();
}

void NavigationTask(tServiceInit& init) {
  if (!gNavigation.Built()) return;
  if (!AttachServiceMailbox(init, gNavigationMailbox, &NavigationMessageHandler)) return;
  const tMailAddress address = gNavigationMailbox->Address();
  // The address must be set before WatchGps, which hands it to the registry. Registering comes
  // last, when the service is ready to take mail.
  gNavigation->SetOwnAddress(address);
  gNavigation->WatchGps();
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kNavigationId, kDefaultComponentOrder, address, tComponentInfo());
  }
}

void NavigationMessageHandler(tMessageRef& message) {
  if (!message || !gNavigation.Built()) return;
  if (message->componentId == kGpsId && message->code == positioning::kGpsFixNoticeCode) {
    // The code picks the expected type and the cast confirms it; a message of another type is
    // ignored.
    if (const auto* notice = dynamic_cast<const positioning::tGpsFixNotice*>(message.Get())) {
      gNavigation->OnGpsFix(notice->tag, notice->fix);
    }
  } else if (message->componentId == kComponentServerId && message->code == kComponentNoticeCode) {
    if (const auto* notice = dynamic_cast<const tRegistryNotice*>(message.Get())) {
      gNavigation->OnComponentNotice(notice->watchedId, notice->address);
    }
  }
  // Messages of component 16 itself carry no codes the service serves.
}

}  // namespace navigation
