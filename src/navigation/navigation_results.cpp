/*
 * Keeps the unit's current navigation state and derives alarms, trip figures, arrival times and
 * NMEA output from it. OnNavigationData takes in each result, bridges short losses and passes the
 * position on to the trail, the route and the alarms, while OnSecondTick runs the countdowns that
 * end the bridging. Both work on the same members under the event generator's lock, which must
 * nest, since methods here call each other while holding it. Many outside effects go through a
 * replaceable ports object. At start-up the last position has to be restored before the GPS is
 * connected, because the connection hands it to the receiver.
 */
#include "navigation/navigation_results.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/alarms.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/stream.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/nav_leg.h"
#include "navigation/navigation_state.h"
#include "platform/clock.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_client.h"

namespace navigation {

namespace {

// A raised distance alarm is cleared at nine tenths of its limit, so that a position wavering
// around the limit does not switch it on and off. With a limit of 1.0 it is raised at 1.0 and
// cleared at 0.9.
constexpr double kAlarmHysteresis = 0.9;
constexpr double kShortestOffCourseLimit = 0.001;
constexpr double kLongestOffCourseLimit = 20.0;
constexpr double kStartOffCourseLimit = 1.0;
// The demo route is sailed back and forth: its last leg.
constexpr int16_t kDemoRouteLastLeg = 13;
// The unit's test position (test mode 1): 38.8 N 77.0 W.
constexpr double kTestLatitude = 0.6771955482;
constexpr double kTestLongitude = -1.3439035240;

// The trail recorder's view of a navigation result.
tGpsFix FixOf(const tNavigationResult& r) {
  // The result's track becomes the fix's course; the leg values are left out.
  tGpsFix f;
  f.present = r.present;
  f.positionValid = r.positionValid;
  f.altitudeValid = r.altitudeValid;
  f.differential = r.differential;
  f.simulated = r.simulated;
  f.speedValid = r.speedValid;
  f.position = r.position;
  f.altitude = r.altitude;
  f.speed = r.speed;
  f.verticalSpeed = r.verticalSpeed;
  f.course = r.track;
  f.epe = r.epe;
  f.turnRate = r.turnRate;
  return f;
}

// The ports used as long as SetPorts has given no others; each call goes straight to the real
// service.
class tLivePorts final : public tNavigationResultsPorts {
 public:
  void RaiseAlarm(int32_t kind) override {
    if (gAlarms.Built()) kernel::RaiseAlarm(kind);
  }
  void ClearAlarm(int32_t kind) override {
    if (gAlarms.Built()) tAlarmsClient().ClearAlarm(kind);
  }
  bool AlarmsOn() override { return gAlarms.Built() && gAlarms->Enabled(); }
  void OpenWindow(int32_t id) override {
    ui::framework::tGroupManagerClient().OpenWindow({ui::framework::kDialogWindowKind, id});
  }
  void CloseWindow(int32_t id) override {
    ui::framework::tGroupManagerClient().CloseWindow({ui::framework::kDialogWindowKind, id});
  }
  bool GpsTimeSet() override {
    // Starts at 0, so that an answer the client does not fill in counts as not set.
    uint8_t set = 0;
    tGpsClient().IsTimeSet(set);
    return set != 0;
  }
  bool GpsUseIndoors() override {
    uint8_t on = 0;
    tGpsClient().GetUseIndoors(on);
    return on != 0;
  }
  tDataSourceKey GpsFixState() override {
    tDataSourceKey key;
    tGpsClient().GetFixState(key.id, key.index);
    return key;
  }
  void SetGpsFixState(tDataSourceKey key) override { tGpsClient().SetFixState(key.id, key.index); }
  void ConnectGps(tMailAddress own, bool reconnect, const tGeoPos& position, double altitude) override {
    tGpsClient gps;
    // On a reconnect the three old subscriptions are dropped before the receiver is initialised
    // and the same three are made again.
    if (reconnect) {
      gps.UnsubscribeTime(0, own);
      gps.UnsubscribeSatellites(0, own);
      gps.UnsubscribeDgps(0, own);
    }
    gps.InitReceiver(position, altitude, false, tDateTime());
    gps.SubscribeTime(0, own);
    gps.SubscribeSatellites(0, own);
    gps.SubscribeDgps(0, own);
  }
  void InvalidateFix() override { tNavigationClient().InvalidateFix(); }
  void SetFinalDistance(double nm) override { tNavigationClient().SetFinalDistance(nm); }
  int32_t PageMode() override {
    // Read from the settings store at each call, so a changed mode is seen by the next result; the
    // default mode stands in when the record cannot be loaded.
    ui::framework::tPageSettings settings = ui::framework::DefaultPageSettings();
    tMemoryStream stored;
    if (tSettingsClient().LoadSettingsRecord(ui::framework::kPageSettingsRecord, 0, stored) == kStoreDone)
      ui::framework::ReadPageSettings(stored, settings);
    return settings.operatingMode;
  }
  int32_t TestMode() override {
    return ui::framework::gGroupManager.Built() ? ui::framework::gGroupManager->TestMode() : 0;
  }
  uint32_t TickCount() override { return platform::TickCount(); }
};

tLivePorts gLivePorts;

tDateTime DateOf(int32_t seconds) {
  return tDateTime(seconds);
}

bool NoNmeaGpsInput() {
  // Loaded afresh each time, because the serial ports may be set up differently while the
  // watchdogs run.
  tCommSettings comm;
  LoadCommSettings(comm);
  return !comm.AnyNmeaGpsInput();
}

}  // namespace

tNavigationResult ResultOf(const tNavigationData& d) {
  tNavigationResult r;
  r.present = d.present;
  r.positionValid = d.positionValid;
  r.altitudeValid = d.altitudeValid;
  r.differential = d.differential;
  r.simulated = d.simulated;
  r.speedValid = d.speedValid;
  r.differentialKind = d.differentialKind;
  r.position = d.position;
  r.altitude = d.altitude;
  r.speed = d.speed;
  r.verticalSpeed = d.verticalSpeed;
  r.track = d.track;
  r.epe = d.epe;
  r.navigating = d.navigating;
  r.distance = d.distance;
  r.finalDistance = d.finalDistance;
  r.bearingToDestination = d.bearingToDestination;
  r.bearingFromDestination = d.bearingFromDestination;
  r.desiredCourse = d.desiredCourse;
  r.crossTrack = d.crossTrack;
  r.alongTrack = d.alongTrack;
  r.velocityMadeGood = d.velocityMadeGood;
  r.timeEnRoute = d.timeEnRoute;
  r.turnRate = d.turnRate;
  r.origin = d.origin;
  r.destination = d.destination;
  return r;
}

// Adds a travel time to a clock reading without wrapping. Negative and unknown times become
// kLongestEte, and the sum is made in 64 bits and then held within int32: 2147483000 + 1000 gives
// 2147483647 instead of a negative date.
int32_t ArrivalSeconds(int32_t nowSeconds, int64_t seconds) {
  if (seconds < 0 || seconds == kUnknownTimeEnRoute) seconds = kLongestEte;
  const int64_t sum = static_cast<int64_t>(nowSeconds) + seconds;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

tNavigationResults::tNavigationResults(tEventGenerator& owner) : owner_(owner) {}

void tNavigationResults::SetPorts(tNavigationResultsPorts* ports) {
  ports_ = ports;
}

// The results have no lock of their own: they share the owner's, so the navigation state's
// ...Locked() accessors can be used under the same guard.
tMutex& tNavigationResults::Lock() {
  return owner_.Lock();
}

tNavigationResultsPorts& tNavigationResults::Ports() {
  return ports_ ? *ports_ : gLivePorts;
}

// The seconds a lost position is bridged, counted down by OnSecondTick. In mode 2 fixes come
// further apart, so the count covers three update periods plus 4: 5000 ms gives 5 * 3 + 4 = 19.
// Part seconds are dropped first, so 1500 ms gives 1 * 3 + 4 = 7. The clamp keeps long periods
// within an int16.
int16_t tNavigationResults::FixWatchdogStart() const {
  if (power_.mode == 0) return 5;
  if (power_.mode == 2) {
    const int64_t seconds = static_cast<int64_t>(power_.updatePeriodMs / 1000) * 3 + 4;
    return static_cast<int16_t>(std::clamp<int64_t>(seconds, 1, 32767));
  }
  return 10;
}

// Decides whether a position event is broadcast. The values are compared exactly, and the distance
// and bearing to the destination count only while navigating.
bool tNavigationResults::Changed(const tNavigationResult& a, const tNavigationResult& b) {
  if (a.altitude != b.altitude || a.position.latitude != b.position.latitude ||
      a.position.longitude != b.position.longitude || a.speed != b.speed || a.track != b.track ||
      a.present != b.present || a.altitudeValid != b.altitudeValid ||
      a.differential != b.differential || a.navigating != b.navigating ||
      a.desiredCourse != b.desiredCourse)
    return true;
  return a.navigating &&
         (a.distance != b.distance || a.bearingToDestination != b.bearingToDestination);
}

// ---- Navigation results -----------------------------------------------------------------

void tNavigationResults::OnNavigationData(const tNavigationResult& in, const tGeoPos& legOrigin,
                                          const tGeoPos& legDestination) {
  // These locals carry the outcome out of the guarded block, so that the odometer, the airport
  // search and the broadcast run after this method has let go of the lock.
  bool changed;
  double moved = 0;
  bool real;
  bool legWorked = false;
  double finalDistance = 0;
  {
    tMutexGuard guard(Lock());
    tNavigationResult p = in;
    // The copy is needed because current_ is replaced further down, while the comparisons with the
    // previous result go on until then.
    const tNavigationResult previous = current_;
    // A correction of no known kind counts as none.
    if (p.differentialKind == 0) p.differential = 0;
    // A sign of life from the receiver takes back the no-receiver window and restarts the receiver
    // watchdog, even when the result has no valid position.
    if (p.present) {
      if (receiverWindowOpen_) Ports().CloseWindow(kNoReceiverWindow);
      receiverWindowOpen_ = false;
      receiverWatchdog_ = kResultReceiverWatchdog;
    }
    // With differential required, a position without correction or altitude is treated from here
    // on like a lost one, including the bridging below.
    if (requireDgps_) p.positionValid = p.differential && p.positionValid && p.altitudeValid;
    // Compared before the bridging alters p, and against the last broadcast result instead of
    // current_, so that like is compared with like.
    changed = Changed(p, published_);
    if (changed) published_ = p;
    // Simulated positions stay out of the stored last position, which RestoreLastPosition hands to
    // the receiver at the next start.
    if (!p.simulated) {
      lastPosition_ = {p.position.latitude, p.position.longitude, p.altitude, p.track};
      userdata::SaveLastPosition(lastPosition_);
    }

    // A short loss is bridged until the fix watchdog runs out.
    const bool previousReal = previous.positionValid && !previous.simulated;
    // True while there is a position to work with, either a valid one or a bridged one.
    bool holding = true;
    if (!p.positionValid) {
      if (previousReal) {
        // The flag is set but the watchdog is not reloaded. It runs on in OnSecondTick, which
        // clears current_.positionValid at zero; the next invalid result then finds no valid
        // predecessor and is no longer bridged. Simulated predecessors are not bridged at all.
        p.positionValid = 1;
      } else {
        holding = false;
      }
    } else {
      // Reloaded only by a position that is valid in itself. With a start value of 5, the fifth
      // tick without one ends the bridging.
      fixWatchdog_ = FixWatchdogStart();
    }

    movedValid_ = false;
    if (holding) {
      if (p.simulated) {
        // Going from a real position to a simulated one means the real one is gone, so it is
        // announced like a loss and the mode alarm countdown starts anew.
        if (previousReal) {
          Ports().RaiseAlarm(kPositionLostAlarm);
          owner_.Duty().SetModeAlarmCountdown(owner_.DemoMode() ? kDemoModeAlarmCountdown
                                                                : kModeAlarmCountdown);
        }
      } else {
        // Done once per start: it waits for a valid altitude and a year after 2001, then asks
        // whether the GPS time is set. Either answer leaves timePromptGiven_ true, and the window
        // opens only when the time is not set.
        if (!timePromptGiven_ && p.altitudeValid && utc_.year > 2001) {
          timePromptGiven_ = Ports().GpsTimeSet();
          if (!timePromptGiven_) {
            timePromptGiven_ = true;
            Ports().OpenWindow(kTimePromptWindow);
          }
        }
        CheckDifferential(p, previous);
      }
      // A step counts as movement only between two valid positions of the same sort; otherwise the
      // jump between a simulated and a real place would be added as distance travelled.
      if (previous.simulated == p.simulated && previous.positionValid) {
        moved = FlatDistanceNm(previous.position, p.position);
        movedValid_ = true;
      }
      // The average is a running mean over the samples at or above the threshold: after 3 samples
      // averaging 10, a speed of 14 gives (3 * 10 + 14) / 4 = 11. Simulated movement counts here,
      // unlike in the odometer. Without a valid step, moved is 0 and only the speeds change.
      if (tripCalculator_.on && p.speed >= tripCalculator_.speedThreshold) {
        const int32_t n = trip_.speedSamples;
        trip_.speedSamples = n + 1;
        trip_.averageSpeed = (n * trip_.averageSpeed + p.speed) / (n + 1);
        trip_.totalDistance += moved;
        trip_.tripDistance += moved;
        if (p.speed > trip_.maximumSpeed) trip_.maximumSpeed = p.speed;
        StoreTripData();
      }
    }
    moved_ = moved;

    const int32_t pageMode = Ports().PageMode();
    // Has to come before the source refresh and the trail recorder, which both read current_.
    current_ = p;
    RefreshGpsSource();
    // The recorder takes the same (nesting) lock and the store's after it.
    owner_.Trails().OnFix(movedValid_, FixOf(current_));
    magnetic_.SetPosition(p.position);
    owner_.Navigation().SetCurrentPosition(p.position);

    tRouteNavigation& route = owner_.Navigation().Route();
    // A result can still belong to a leg the route has since left. Its distances would give wrong
    // times and alarms for the new leg, so both end points must match the route's present ones.
    if (route.Navigating() && route.From() == legOrigin && route.To() == legDestination) {
      tNavigationState& nav = owner_.Navigation();
      if (!nav.NavigationStopped()) nav.NavigationActiveLocked() = 1;
      if (pageMode != kResultsOffPageMode) {
        // The times are worked out before the alarms, because CheckAlarms may move the route on to
        // its next leg, for which p's distance no longer holds.
        WorkLeg(p, route.RemainingDistance());
        legWorked = true;
        finalDistance = times_.finalDistance;
        if (!nav.AlarmsSuppressed() && p.positionValid) CheckAlarms(p);
      }
    }
    real = !current_.simulated;
  }
  // The odometer takes real movement only.
  if (moved > 0 && real) owner_.AddToOdometer(moved);
  if (legWorked) owner_.Finds().SelectAirportByDistance(static_cast<float>(finalDistance));
  if (changed) owner_.BroadcastEvent(kSystemEventPositionFix);
}

// Announces gained and lost corrections and bridges short gaps. differentialGrace_ is 0 when there
// is no correction to lose and is set to 1 when one is gained; each result without it then adds
// one. The first kDifferentialGrace - 1 such results are passed off as corrected, and the next one
// announces the loss.
void tNavigationResults::CheckDifferential(tNavigationResult& p, const tNavigationResult& previous) {
  const bool previousReal = previous.positionValid && !previous.simulated;
  if (previousReal) {
    if (!previous.differential && p.differential) {
      differentialGrace_ = 1;
      if (p.differentialKind == 1) {
        if (showWaasAlarms_) Ports().RaiseAlarm(kWaasAcquiredAlarm);
      } else {
        Ports().RaiseAlarm(kDgpsAcquiredAlarm);
      }
    } else if (!p.differential && differentialGrace_ != 0) {
      // The old value is compared and the increment follows, so the reset to 0 below is what
      // remains after a loss.
      if (differentialGrace_++ == kDifferentialGrace) {
        differentialGrace_ = 0;
        // The lost kind comes from the previous result, where the bridging has kept it; p no
        // longer has it.
        if (previous.differentialKind == 1) {
          if (showWaasAlarms_) Ports().RaiseAlarm(kWaasLostAlarm);
        } else if (previous.differentialKind == 2) {
          Ports().RaiseAlarm(kDgpsLostAlarm);
        }
      } else {
        // Both fields are carried over, so the next result again finds a corrected predecessor and
        // the right kind.
        p.differential = 1;
        p.differentialKind = previous.differentialKind;
      }
    }
  }
  // The step from no position to a position. The block above needs a valid predecessor, so the two
  // do not announce the same correction twice.
  if (!previous.positionValid && p.positionValid) {
    // ConnectGps starts the magnetic model at time 0; the first position gives it the present
    // time.
    magnetic_.SetTime(utc_.ToSeconds());
    // A correction the first position comes with can be lost like one
    // gained later: without the count its loss would go unannounced.
    if (p.differential) differentialGrace_ = 1;
    if (p.differential) {
      Ports().RaiseAlarm(p.differentialKind == 1 ? kWaasAcquiredAlarm : kDgpsAcquiredAlarm);
    } else {
      Ports().RaiseAlarm(kPositionAcquiredAlarm);
    }
  }
}

// Copies current_ into the data sources under the key the GPS client holds, so it must run after
// current_ is replaced. Altitude has its own validity; the other five values follow the
// position's. Invalid values are passed on too, marked as such.
void tNavigationResults::RefreshGpsSource() {
  const tDataSourceKey key = Ports().GpsFixState();
  const tNavigationResult& c = current_;
  const struct {
    int32_t kind;
    double value;
    uint8_t valid;
  } values[] = {
      {kAltitudeKind, c.altitude, c.altitudeValid},
      {kLatitudeKind, c.position.latitude, c.positionValid},
      {kLongitudeKind, c.position.longitude, c.positionValid},
      {kPosErrorKind, c.epe, c.positionValid},
      {kSpeedKind, c.speed, c.positionValid},
      {kTrackKind, c.track, c.positionValid},
  };
  for (const auto& v : values) sources_.UpdateSourceValue(key, tDataValue(v.kind, v.valid ? 1 : 0, v.value));
}

// Works out the times for the active leg and for the whole route; remaining is the route's
// distance beyond the active leg's destination. With 12 nm remaining and 3 nm to go, the final
// distance is 15 nm, which at 30 knots made good takes 15 / 30 * 3600 = 1800 seconds.
void tNavigationResults::WorkLeg(const tNavigationResult& p, double remaining) {
  const int32_t local = local_.ToSeconds();
  const int32_t utc = utc_.ToSeconds();
  // Widened to 64 bits to match the final time below and ArrivalSeconds.
  const int64_t enRoute = p.timeEnRoute;
  times_.legEte = DateOf(static_cast<int32_t>(
      std::min<int64_t>(enRoute == kUnknownTimeEnRoute || enRoute < 0 ? kLongestEte : enRoute, kLongestEte)));
  times_.legEtaLocal = DateOf(ArrivalSeconds(local, enRoute));
  times_.legEtaUtc = DateOf(ArrivalSeconds(utc, enRoute));

  const double finalDistance = remaining + p.distance;
  // Sent only on a change, and compared before times_ takes the new value. The navigation
  // service's mutex is entered here under the event generator's lock, which is the permitted
  // order.
  if (finalDistance != times_.finalDistance) Ports().SetFinalDistance(finalDistance);
  times_.finalDistance = finalDistance;
  // Stands when there is no progress towards the destination; dividing by a zero or negative speed
  // would give no usable time.
  int64_t t = kLongestEte;
  if (p.velocityMadeGood > 0) {
    // The 9.0e18 bound keeps the rounding within 64 bits and leaves room for the clock reading
    // that ArrivalSeconds adds.
    const double seconds = finalDistance / p.velocityMadeGood * 3600.0;
    // Non-finite or beyond 64 bits counts as unknown.
    t = std::isfinite(seconds) && std::fabs(seconds) < 9.0e18 ? std::llround(seconds) : kLongestEte;
  }
  // The travel time is capped at kLongestEte, while the two arrival times take t uncapped and are
  // limited only by int32.
  times_.finalEte = DateOf(static_cast<int32_t>(std::clamp<int64_t>(t, 0, kLongestEte)));
  times_.finalEtaLocal = DateOf(ArrivalSeconds(local, t));
  times_.finalEtaUtc = DateOf(ArrivalSeconds(utc, t));
}

// Raises and clears the leg's alarms and moves the route on at its points. The given flags
// remember what has been raised, so an alarm sounds once per event and not with every result; they
// are stored on both ways out.
void tNavigationResults::CheckAlarms(const tNavigationResult& p) {
  tNavigationState& nav = owner_.Navigation();
  tRouteNavigation& route = nav.Route();
  // A reference into the navigation state, valid to change because the caller holds the lock; the
  // settings on the next line are a copy.
  userdata::tNavigationAlarmStates& given = nav.AlarmGivenLocked();
  const userdata::tNavAlarmSettings settings = nav.AlarmSettingsLocked();
  const bool demo = owner_.DemoMode();
  // With the anchor alarm on, the distance to the target is the only thing watched: no off-course
  // or arrival alarm, and no advance along a route. At a distance setting of 0.10 the alarm is
  // raised at 0.10 and cleared at 0.09.
  if (settings.anchorOn) {
    if (!given.anchorRaised && p.distance >= settings.anchorDistance) {
      given.anchorRaised = true;
      Ports().RaiseAlarm(kAnchorAlarm);
    } else if (given.anchorRaised && p.distance <= kAlarmHysteresis * settings.anchorDistance) {
      Ports().ClearAlarm(kAnchorAlarm);
      given.anchorRaised = false;
    }
    StoreAlarmFlags();
    return;
  }
  // The cross track is signed by side, and the alarm treats both sides alike.
  const double offCourse = std::fabs(p.crossTrack);
  if (!given.offCourseRaised && offCourse >= settings.offCourseDistance && settings.offCourseOn) {
    // Set in demo mode too, where the alarm itself stays silent. Clearing does not ask whether the
    // alarm is still switched on, so one raised earlier goes away on the return to course.
    given.offCourseRaised = true;
    if (!demo) Ports().RaiseAlarm(kOffCourseAlarm);
  } else if (given.offCourseRaised && offCourse <= kAlarmHysteresis * settings.offCourseDistance) {
    Ports().ClearAlarm(kOffCourseAlarm);
    given.offCourseRaised = false;
  }

  uint8_t& inCircle = nav.InArrivalCircleLocked();
  uint8_t& passed = nav.DestinationPassedLocked();
  uint8_t& ignorePassed = nav.IgnorePassedLocked();
  // Needed after each advance: the flags of the finished leg would otherwise silence the arrival
  // and passing alarms of the new one.
  auto restartLeg = [&] {
    inCircle = 0;
    passed = 0;
    given.arrivalRaised = false;
    given.fourthRaised = false;
  };
  if (p.distance <= settings.arrivalDistance) {
    inCircle = 1;
    if (!given.arrivalRaised && settings.arrivalOn) {
      given.arrivalRaised = true;
      // Arrival also marks the passing alarm as given, so that driving on past the point does not
      // sound a second alarm for it.
      given.fourthRaised = true;
      if (!demo) Ports().RaiseAlarm(kArrivalAlarm);
    }
    // The direction is flipped in the store and the route told of it before the advance below,
    // which then finds the demo route turned round and can go on.
    if (demo && route.ActiveLeg() == kDemoRouteLastLeg) {
      const int16_t followed = route.Route();
      tDataStorageClient store;
      uint8_t reversed = 0;
      store.GetRouteReversed(followed, reversed);
      store.SetRouteReversed(followed, reversed ? 0 : 1);
      route.OnRouteReversed(followed);
    }
    if (route.AdvanceOnArrival()) {
      restartLeg();
      ignorePassed = 0;
    }
  } else if (p.alongTrack >= 0) {
    // Outside the circle with distance still to go along the leg: the destination lies ahead
    // again, so a later passing counts.
    ignorePassed = 0;
  } else if (!ignorePassed) {
    // The distance to go along the leg has turned negative: the point was passed without entering
    // the arrival circle.
    passed = 1;
    if (!given.fourthRaised && settings.fourthOn) {
      given.fourthRaised = true;
      if (!demo) Ports().RaiseAlarm(kDestinationPassedAlarm);
    }
    // Unlike an arrival, this advance does not touch ignorePassed, which is already 0 here.
    if (route.AdvanceOnPassed()) restartLeg();
  }
  StoreAlarmFlags();
}

void tNavigationResults::StoreAlarmFlags() {
  userdata::SaveNavigationModeFlags(owner_.Navigation().AlarmGivenLocked());
}

void tNavigationResults::StoreTripData() {
  userdata::SaveTripData(trip_);
}

// ---- Once a second ------------------------------------------------------------------------

void tNavigationResults::OnSecondTick(const tDateTime& utc, const tDateTime& local) {
  {
    // The guard covers the countdowns only; the NMEA output and the broadcast follow once it is
    // released.
    tMutexGuard guard(Lock());
    utc_ = utc;
    local_ = local;
    timeKnown_ = true;
    owner_.Navigation().SetLocalTime(local);
    if (current_.positionValid && current_.altitudeValid) altitudeSeen_ = true;

    // At zero both the service's last fix and current_ lose their position. The alarm sounds once,
    // because current_ is invalid from then on, while the invalidation repeats each second until a
    // valid result reloads the count. The trail is told of the gap with an invalid step.
    if (--fixWatchdog_ <= 0) {
      if (current_.positionValid && !current_.simulated) Ports().RaiseAlarm(kPositionLostAlarm);
      Ports().InvalidateFix();
      current_.differential = 0;
      current_.positionValid = 0;
      fixWatchdog_ = 0;
      owner_.Trails().OnFix(false, FixOf(current_));
    }

    // Indoors a silent receiver is expected, so the count is kept from running down.
    if (Ports().GpsUseIndoors()) receiverWatchdog_ = kResultReceiverWatchdog;
    if (--receiverWatchdog_ == 0) {
      if (NoNmeaGpsInput()) {
        receiverWindowOpen_ = true;
        Ports().PageMode();
      } else {
        receiverWatchdog_ = kResultReceiverWatchdog;
      }
    }
    if (--satelliteWatchdog_ == 0 && !satelliteTimeoutHandled_) {
      if (NoNmeaGpsInput()) {
        // The satellite timeout is acted on once; the flag keeps a later run to zero from opening
        // the window again.
        satelliteTimeoutHandled_ = true;
        if (!Ports().GpsUseIndoors() && Ports().AlarmsOn()) Ports().OpenWindow(kNoReceiverWindow);
      } else {
        receiverWatchdog_ = kResultReceiverWatchdog;
      }
    }
    // An expired count goes from 0 to -1 at the next tick and is put back to 0 here. The tests for
    // exactly 0 above therefore fire once per expiry, and again only after a reload.
    if (receiverWatchdog_ < 0) receiverWatchdog_ = 0;
    if (satelliteWatchdog_ < 0) satelliteWatchdog_ = 0;

    // The seconds are part of the match, so the alarm sounds at one tick instead of throughout the
    // minute.
    if (alarmClock_.alarmOn && local.hours == alarmClock_.hours &&
        local.minutes == alarmClock_.minutes && local.seconds == alarmClock_.seconds)
      Ports().RaiseAlarm(kAlarmClockAlarm);
    // A count of 2 gives the alarm at the second tick. At 0 the outer test stops it, so it neither
    // goes negative nor sounds again.
    if (downTimer_.running && downRemaining_ > 0) {
      if (--downRemaining_ == 0 && downTimer_.alarmOn) Ports().RaiseAlarm(kDownTimerAlarm);
    }
    // Counting goes on past the alarm time, which is met by equality and so sounds once. The upper
    // bound keeps the counter from overflowing.
    if (upTimer_.running && upElapsed_ >= 0 && upElapsed_ < std::numeric_limits<int32_t>::max()) {
      if (++upElapsed_ == upTimer_.seconds && upTimer_.alarmOn) Ports().RaiseAlarm(kUpTimerAlarm);
    }
    // Moving time uses the same speed threshold as the averages in OnNavigationData but is counted
    // by the clock, so it does not depend on how often results arrive.
    if (tripCalculator_.on && current_.speed >= tripCalculator_.speedThreshold &&
        current_.positionValid) {
      ++trip_.secondsMoving;
      StoreTripData();
    }
  }
  tSerialSentenceOutput serial;
  PaceNmeaOutput(serial);
  owner_.BroadcastEvent(kSystemEventGpsTime);
}

void tNavigationResults::OnSatelliteReport(const tSatelliteReport& report) {
  {
    tMutexGuard guard(Lock());
    satellites_ = report;
    for (const tGpsChannel& c : report.channels) {
      // One channel with a signal is enough to restart the watchdog; a report without any lets it
      // run on.
      if (c.snr > 0) satelliteWatchdog_ = kResultSatelliteWatchdog;
    }
  }
  owner_.BroadcastEvent(kSystemEventGpsSatellites);
}

void tNavigationResults::OnDgpsStatus(const tDgpsStatus& status) {
  {
    tMutexGuard guard(Lock());
    dgps_ = status;
  }
  owner_.BroadcastEvent(kSystemEventGpsDgps);
}

void tNavigationResults::OnVnavStatus(const tVnavReport& status) {
  tMutexGuard guard(Lock());
  vnav_ = status;
}

// Puts the profile back to waiting, with the start altitude as its altitude and no time to the
// start point yet.
void tNavigationResults::RestartVnav(int32_t startAltitude) {
  tMutexGuard guard(Lock());
  vnav_ = tVnavReport{kVnavWaiting, startAltitude, tDateTime()};
}

// ---- NMEA output -------------------------------------------------------------------------

void tNavigationResults::BuildNmeaOutput(uint8_t mask, tSentenceOutput& out) {
  // Held until the sentences are sent, so that they all describe the same fix, leg and satellites.
  tMutexGuard guard(Lock());
  tNavigationState& nav = owner_.Navigation();
  tRouteNavigation& route = nav.Route();
  const tNavigationResult& c = current_;
  tNmeaOutputData d;
  d.fixValid = c.positionValid;
  d.altitudeValid = c.altitudeValid;
  d.differential = c.differential;
  d.simulated = c.simulated;
  d.position = c.position;
  d.altitude = c.altitude;
  d.speed = c.speed;
  d.track = c.track;
  d.navigating = c.navigating;
  d.distance = c.distance;
  d.bearing = c.bearingToDestination;
  d.desiredCourse = c.desiredCourse;
  d.crossTrack = c.crossTrack;
  d.velocityMadeGood = c.velocityMadeGood;
  d.inArrivalCircle = nav.InArrivalCircleLocked();
  d.destinationPassed = nav.DestinationPassedLocked();
  // Without navigation the name stays at its default, although the leg's points are still filled
  // in.
  if (c.navigating) d.destinationName = route.DestinationName();
  d.destination = route.To();
  d.legOrigin = route.PreviousPoint();
  d.legDestination = route.ActiveLeg();
  // The time of the last second tick, not of the fix.
  d.time = utc_;
  d.magneticVariation = magnetic_.Declination();
  d.satellitesInView = satellites_.satellitesInView;
  for (int i = 0; i < kGpsChannelCount; ++i) {
    d.channels[i] = satellites_.channels[i];
    d.satellites[i] = satellites_.satellites[i];
  }
  d.precision = satellites_.precision;
  d.dgpsAge = dgps_.dgpsAge;
  d.dgpsStation = dgps_.stationId;
  SendNmeaOutput(d, mask, out);
}

// Called once a second. The settings are loaded without the lock, which is taken just for the
// pacer's step; BuildNmeaOutput takes it again by itself.
void tNavigationResults::PaceNmeaOutput(tSentenceOutput& out) {
  tCommSettings comm;
  LoadCommSettings(comm);
  bool due;
  {
    tMutexGuard guard(Lock());
    due = pacer_.Step(comm);
  }
  if (!due) return;
  tNmeaDgpsSettings selection;
  LoadNmeaDgpsSettings(selection);
  // Only the low eight bits select sentences: a mask of 0x1FF becomes 0xFF.
  BuildNmeaOutput(static_cast<uint8_t>(selection.sentenceMask & 0xFF), out);
}

// ---- Start-up -----------------------------------------------------------------------------

void tNavigationResults::LoadAllSettings() {
  // Each block is loaded and saved straight back, so that the store holds the values the unit
  // starts with, including those corrected here.
  tMutexGuard guard(Lock());
  userdata::tNavAlarmSettings alarms;
  userdata::LoadNavAlarmSettings(alarms);
  // Written as a negated range test so that a value that is not a number fails it as well. A
  // stored 25 or 0 becomes 1.0.
  if (!(alarms.offCourseDistance >= kShortestOffCourseLimit &&
        alarms.offCourseDistance <= kLongestOffCourseLimit))
    alarms.offCourseDistance = kStartOffCourseLimit;
  userdata::SaveNavAlarmSettings(alarms);
  userdata::tTripCalculatorSettings calculator;
  userdata::LoadTripCalculatorSettings(calculator);
  userdata::SaveTripCalculatorSettings(calculator);
  userdata::tTripData trip;
  userdata::LoadTripData(trip);
  userdata::SaveTripData(trip);
  userdata::tNavigationAlarmStates flags;
  userdata::LoadNavigationModeFlags(flags);
  userdata::SaveNavigationModeFlags(flags);
  userdata::tTrailOptions trail;
  userdata::LoadTrailOptions(trail);
  userdata::SaveTrailOptions(trail);
  userdata::tTimerSettings down;
  userdata::LoadDownTimerSettings(down);
  // Timers do not resume after a restart: the countdown stands at its full time, the up timer at
  // zero, and both wait to be started.
  down.running = false;
  userdata::SaveDownTimerSettings(down);
  downRemaining_ = down.seconds;
  userdata::tTimerSettings up;
  userdata::LoadUpTimerSettings(up);
  up.running = false;
  userdata::SaveUpTimerSettings(up);
  upElapsed_ = 0;
  userdata::tAlarmClockSettings clock;
  userdata::LoadAlarmClockSettings(clock);
  userdata::SaveAlarmClockSettings(clock);
  bool on = false;
  userdata::LoadRequireDgps(on);
  userdata::SaveRequireDgps(on);
  userdata::LoadShowWaasAlarm(on);
  userdata::SaveShowWaasAlarm(on);
  tGpsClient gps;
  tGpsPowerSettings power;
  LoadGpsPowerSettings(gps, power);
  SaveGpsPowerSettings(gps, power);
  // Takes the lock a second time while this method holds it, and gives FixWatchdogStart its mode
  // and update period.
  SetGpsPowerSettings(power);
  userdata::tAviationAlarmSettings aviation;
  userdata::LoadAviationAlarmSettings(aviation);
  userdata::SaveAviationAlarmSettings(aviation);
}

void tNavigationResults::RestoreLastPosition() {
  tMutexGuard guard(Lock());
  // Test mode 1 replaces the stored position with the fixed one and also saves it, so a later
  // normal start begins from there.
  if (Ports().TestMode() == 1) {
    lastPosition_ = {kTestLatitude, kTestLongitude, 0.0, 0.0};
    userdata::SaveLastPosition(lastPosition_);
  } else {
    userdata::LoadLastPosition(lastPosition_);
  }
  // Gives the display and the route a place to start from before the first fix. The validity flag
  // is not set, so nothing takes it for a fix.
  current_.position = {lastPosition_.latitude, lastPosition_.longitude};
  current_.altitude = lastPosition_.altitude;
  // OnNavigationData stores the track as the fourth value of the last position.
  current_.track = lastPosition_.fourth;
  owner_.Navigation().SetCurrentPosition(current_.position);
}

// May be called again: gpsConnected_ is false the first time and makes each later call drop its
// subscriptions first. It relies on lastPosition_ having been restored, since the receiver and the
// magnetic model both start from it.
void tNavigationResults::ConnectGps(tMailAddress own) {
  tMutexGuard guard(Lock());
  ownAddress_ = own;
  const tGeoPos last{lastPosition_.latitude, lastPosition_.longitude};
  Ports().ConnectGps(own, gpsConnected_, last, lastPosition_.altitude);
  gpsConnected_ = true;
  magnetic_.SetTime(0);
  magnetic_.SetPosition(last);
  // The GPS source, registered once: later connections find it in place.
  int32_t at;
  if (sources_.Lookup({0, 0}, at) != kSourceFound) {
    sources_.AddSource(tDataSource(kGpsDevice, tString::FromText("GPS")));
    // The values are registered without a reading; RefreshGpsSource fills them in with the first
    // result.
    for (int32_t kind : {kAltitudeKind, kSpeedKind, kLatitudeKind, kLongitudeKind, kPosErrorKind, kTrackKind})
      sources_.UpdateSourceValue({0, 0}, tDataValue(kind));
  }
  // The key RefreshGpsSource reads back for its updates, so it must name the source registered
  // above.
  Ports().SetGpsFixState({0, 0});
}

void tNavigationResults::ApplyGpsStartSettings() {
  tMutexGuard guard(Lock());
  tGpsClient gps;
  tSimulatorSettings simulator;
  LoadSimulatorSettings(gps, simulator);
  // The simulator is switched off at each start, whatever was stored.
  simulator.on = 0;
  SaveSimulatorSettings(gps, simulator);
  uint8_t on = 0;
  LoadPositionPinning(gps, on);
  SavePositionPinning(gps, on);
  LoadTrackSmoothing(gps, on);
  SaveTrackSmoothing(gps, on);
  LoadExtPassiveAntenna(gps, on);
  // In test mode 1 the external antenna setting is forced off and saved that way.
  if (Ports().TestMode() == 1) on = 0;
  SaveExtPassiveAntenna(gps, on);
  // Allows the time prompt once more after this start.
  timePromptGiven_ = false;
}

// ---- Setters ------------------------------------------------------------------------------

void tNavigationResults::SetAlarmSettings(const userdata::tNavAlarmSettings& block) {
  tNavigationState& nav = owner_.Navigation();
  // Asked before the new block goes in, since the old anchor setting is gone afterwards. Switching
  // the anchor alarm off also ends the navigation to the anchor point.
  const bool anchorDropped = nav.AlarmSettings().anchorOn && !block.anchorOn;
  // The block first: stopping the navigation stores the alarm settings it
  // holds, which must be the block just saved, not the ones it replaces.
  nav.SetAlarmSettings(block);
  if (anchorDropped) nav.CancelNavigation();
}

// Replaces the settings only; the elapsed count is set separately through SetUpTimerElapsed. The
// down timer is split in the same way.
void tNavigationResults::SetUpTimer(const userdata::tTimerSettings& block) {
  tMutexGuard guard(Lock());
  upTimer_ = block;
}

void tNavigationResults::SetDownTimer(const userdata::tTimerSettings& block) {
  tMutexGuard guard(Lock());
  downTimer_ = block;
}

void tNavigationResults::SetAlarmClock(const userdata::tAlarmClockSettings& block) {
  tMutexGuard guard(Lock());
  alarmClock_ = block;
}

void tNavigationResults::SetTripCalculator(const userdata::tTripCalculatorSettings& block) {
  tMutexGuard guard(Lock());
  tripCalculator_ = block;
}

void tNavigationResults::SetTripData(const userdata::tTripData& block) {
  tMutexGuard guard(Lock());
  trip_ = block;
}

void tNavigationResults::SetDownTimerRemaining(int32_t seconds) {
  tMutexGuard guard(Lock());
  downRemaining_ = seconds;
}

void tNavigationResults::SetUpTimerElapsed(int32_t seconds) {
  tMutexGuard guard(Lock());
  upElapsed_ = seconds;
}

// The total distance is left alone; the other trip figures restart. The sample count must go to
// zero together with the average, or the old samples would weigh on the new mean.
void tNavigationResults::ResetTrip() {
  tMutexGuard guard(Lock());
  trip_.secondsMoving = 0;
  trip_.speedSamples = 0;
  trip_.tripDistance = 0.0;
  trip_.maximumSpeed = 0.0;
  trip_.averageSpeed = 0.0;
  StoreTripData();
}

// Takes effect with the next result; the present position is not judged again.
void tNavigationResults::SetRequireDgps(bool on) {
  tMutexGuard guard(Lock());
  requireDgps_ = on;
}

void tNavigationResults::SetAlarmStates(const userdata::tNavigationAlarmStates& block) {
  tMutexGuard guard(Lock());
  // These flags live in the navigation state, where CheckAlarms changes them under the same lock.
  owner_.Navigation().AlarmGivenLocked() = block;
}

void tNavigationResults::SetShowWaasAlarm(bool on) {
  tMutexGuard guard(Lock());
  showWaasAlarms_ = on;
}

void tNavigationResults::SetAviationAlarms(const userdata::tAviationAlarmSettings& block) {
  tMutexGuard guard(Lock());
  aviationAlarms_ = block;
}

userdata::tAviationAlarmSettings tNavigationResults::AviationAlarms() {
  tMutexGuard guard(Lock());
  return aviationAlarms_;
}

void tNavigationResults::SetGpsPowerSettings(const tGpsPowerSettings& settings) {
  tMutexGuard guard(Lock());
  // A fix watchdog already running keeps its count; the new mode applies from the next valid
  // position.
  power_ = settings;
}

// ---- Queries ------------------------------------------------------------------------------

tNavigationResult tNavigationResults::CurrentData() {
  // Returns a copy made under the lock, as the queries below do, so a caller sees one consistent
  // state that later results do not alter.
  tMutexGuard guard(Lock());
  return current_;
}

tVnavReport tNavigationResults::VnavReport() {
  tMutexGuard guard(Lock());
  return vnav_;
}

tArrivalTimes tNavigationResults::ArrivalTimes() {
  tMutexGuard guard(Lock());
  // Worked out by WorkLeg alone, so the times of the last leg remain after navigation ends.
  return times_;
}

userdata::tTripData tNavigationResults::TripData() {
  tMutexGuard guard(Lock());
  return trip_;
}

tTimerState tNavigationResults::DownTimer() {
  tMutexGuard guard(Lock());
  // Settings and count are taken under one lock, so they belong together.
  return {downTimer_, downRemaining_};
}

tTimerState tNavigationResults::UpTimer() {
  tMutexGuard guard(Lock());
  return {upTimer_, upElapsed_};
}

int16_t tNavigationResults::FixWatchdog() {
  tMutexGuard guard(Lock());
  return fixWatchdog_;
}

int16_t tNavigationResults::ReceiverWatchdog() {
  tMutexGuard guard(Lock());
  return receiverWatchdog_;
}

int16_t tNavigationResults::SatelliteWatchdog() {
  tMutexGuard guard(Lock());
  return satelliteWatchdog_;
}

tSatelliteReport tNavigationResults::SatelliteReport() {
  tMutexGuard guard(Lock());
  return satellites_;
}

tDgpsStatus tNavigationResults::DgpsStatus() {
  tMutexGuard guard(Lock());
  return dgps_;
}

double tNavigationResults::MagneticVariation() {
  tMutexGuard guard(Lock());
  return magnetic_.Declination();
}

double tNavigationResults::ToMagnetic(double trueAngle) {
  tMutexGuard guard(Lock());
  return magnetic_.ToMagnetic(trueAngle);
}

tPresentTime tNavigationResults::PresentTime() {
  tMutexGuard guard(Lock());
  // timeKnown_ stays as initialised until the first second tick, which tells a caller whether the
  // two times mean anything yet.
  return {local_, utc_, timeKnown_};
}

bool tNavigationResults::TripCalculatorOn() {
  tMutexGuard guard(Lock());
  return tripCalculator_.on;
}

}  // namespace navigation
