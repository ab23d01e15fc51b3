/*
 * Supplies the data fields with the navigation state, the sources, the blink phase and the GPS
 * key, behind an interface that can be swapped. DataFieldState() gives the bound state, or the
 * default one that asks the EventGenerator. Until the EventGenerator is built, the default one
 * answers from spare members and neutral values, so callers need no check of their own. Apart from
 * GpsSourceKey, callers hold Lock() around the reads and for as long as they use a returned
 * reference.
 */
#include "ui/pages/data_field_state.h"

#include <atomic>

#include "navigation/event_generator.h"
#include "positioning/gps_client.h"

namespace ui::pages {

namespace {

// The EventGenerator's state, or stand-ins with nothing valid before it is
// built (the static set-up builds it before any window draws).
class tUnitDataFieldState final : public tDataFieldState {
 public:
  tMutex& Lock() override { return Events() ? Events()->Lock() : spareLock_; }

  tDataSourceKey GpsSourceKey() override {
    tDataSourceKey key;
    tGpsClient().GetFixState(key.id, key.index);
    return key;
  }

  // Copies everything into one plain struct, so that a caller holding Lock() gets values of one
  // moment and can go on using them after releasing it. Without an EventGenerator the defaults go
  // back: every flag false and every number 0.
  tNavigationReading Navigation() override {
    tNavigationReading r;
    tEventGenerator* events = Events();
    if (!events) return r;
    tNavigationResults& results = events->Results();
    tNavigationState& state = events->Navigation();
    const tNavigationResult data = results.CurrentData();
    r.fix = data.positionValid != 0;
    r.navigating = state.NavigationActive();
    r.bearing = data.bearingToDestination;
    r.closingSpeed = data.velocityMadeGood;
    r.course = data.desiredCourse;
    r.crossTrack = data.crossTrack;
    r.alongTrack = data.alongTrack;
    r.distance = data.distance;
    const tArrivalTimes times = results.ArrivalTimes();
    r.finalDistance = times.finalDistance;
    r.legEte = times.legEte.ToSeconds();
    r.legEtaLocal = times.legEtaLocal.ToSeconds();
    r.legEtaUtc = times.legEtaUtc.ToSeconds();
    r.finalEte = times.finalEte.ToSeconds();
    r.finalEtaLocal = times.finalEtaLocal.ToSeconds();
    r.finalEtaUtc = times.finalEtaUtc.ToSeconds();
    const tPresentTime now = results.PresentTime();
    r.timeValid = now.valid;
    r.localTime = now.local.ToSeconds();
    r.utcTime = now.utc.ToSeconds();
    r.odometer = events->Odometer();
    r.tripOn = results.TripCalculatorOn();
    const userdata::tTripData trip = results.TripData();
    r.tripAverageSpeed = trip.averageSpeed;
    r.tripDistance = trip.tripDistance;
    r.tripMaxSpeed = trip.maximumSpeed;
    r.tripSeconds = trip.secondsMoving;
    // The floating divisor keeps the fraction of an hour: 5400 seconds give 1.5.
    r.hoursUsed = events->Monitor().SecondsCounter() / 3600.0;
    const userdata::tNavAlarmSettings alarms = state.AlarmSettings();
    r.cdiScale = alarms.offCourseDistance;
    r.anchorAlarm = alarms.anchorOn;
    // The route is asked only while a destination is active; otherwise the flag is false.
    r.manOverboard = r.navigating && state.Route().IsManOverboardTarget();
    r.position = data.position;
    r.track = data.track;
    return r;
  }

  tString DestinationName() override {
    tEventGenerator* events = Events();
    return events ? events->Navigation().GetDestinationName() : tString();
  }

  // Without an EventGenerator the true angle comes back unchanged.
  double ToMagnetic(double trueAngle) override {
    tEventGenerator* events = Events();
    return events ? events->Results().ToMagnetic(trueAngle) : trueAngle;
  }

  // Counts as on without an EventGenerator, so blinking fields are not stuck in their hidden
  // phase.
  bool BlinkPhase() override {
    tEventGenerator* events = Events();
    return events == nullptr || events->BlinkPhase();
  }

  tDataSourceTable& Sources() override {
    tEventGenerator* events = Events();
    return events ? events->Results().Sources() : spareTable_;
  }

  tDataSource& InternalSensors() override {
    tEventGenerator* events = Events();
    return events ? events->InternalSensors().Source() : spareSource_;
  }

 private:
  // Looked up afresh on each call, so the default state moves from the spares to the
  // EventGenerator once that is built.
  static tEventGenerator* Events() { return gEventGenerator.Built() ? &*gEventGenerator : nullptr; }

  tMutex spareLock_;
  tDataSourceTable spareTable_;
  tDataSource spareSource_;
};

// Built with the program, before any task runs: no first-use guard that a
// task could be parked inside.
tUnitDataFieldState gUnitState;

// Null stands for gUnitState. Atomic, since one task may bind a state while another reads the
// pointer.
std::atomic<tDataFieldState*> gState{nullptr};

}  // namespace

// Only the pointer is kept: the bound state stays the caller's and must live until another one, or
// null, is bound.
void SetDataFieldState(tDataFieldState* state) {
  gState = state;
}

tDataFieldState& DataFieldState() {
  tDataFieldState* state = gState.load();
  return state ? *state : gUnitState;
}

}  // namespace ui::pages
