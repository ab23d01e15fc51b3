#pragma once
// What the data fields read of the rest of the unit: the navigation state,
// the data-source table and the internal-sensor source, and the blink
// phase, every one guarded by the EventGenerator's one recursive mutex; and
// the GPS client's data-source key, which is read without it (under the GPS
// object's own lock, never inside the EventGenerator's).
//
// The EventGenerator and the GPS client answer unless a test binds a state
// of its own. Before the EventGenerator is built the default state answers
// an empty table, a default internal source and a navigation state with
// nothing valid, under a mutex of its own.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "navigation/data_sources.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// The navigation state's values the built-in fields show, in the units the
// navigation state keeps them: nautical miles, knots, radians (true),
// seconds since 2000-01-01 for times of day and plain seconds for durations.
struct tNavigationReading {
  bool fix = false;          // the present position is valid
  bool navigating = false;   // a destination is active
  bool timeValid = false;    // the present time is known
  bool tripOn = false;       // the trip calculator runs
  double bearing = 0;        // to the destination
  double closingSpeed = 0;   // made good towards the destination
  double course = 0;         // desired
  double crossTrack = 0;     // negative left of the course line
  double alongTrack = 0;     // to the destination; negative once passed
  double distance = 0;       // to the destination
  double finalDistance = 0;  // to the route's end
  int32_t legEte = 0;
  int32_t legEtaLocal = 0;
  int32_t legEtaUtc = 0;
  int32_t finalEte = 0;
  int32_t finalEtaLocal = 0;
  int32_t finalEtaUtc = 0;
  int32_t localTime = 0;
  int32_t utcTime = 0;
  double odometer = 0;
  double tripAverageSpeed = 0;
  double tripDistance = 0;
  double tripMaxSpeed = 0;
  int32_t tripSeconds = 0;
  double hoursUsed = 0;  // the unit's operating hours
  double cdiScale = 0;   // the off-course alarm distance: the deflection bar's full scale
  tGeoPos position;         // the present (or last known) position
  double track = 0;         // over ground, radians true
  bool anchorAlarm = false;   // the anchor alarm is on
  bool manOverboard = false;  // the destination is the man-overboard point
};

class tDataFieldState {
 public:
  // The EventGenerator's mutex (recursive).
  virtual tMutex& Lock() = 0;
  // The key the GPS source is fed under; called without Lock() held.
  virtual tDataSourceKey GpsSourceKey() = 0;

  // The rest with Lock() held.
  virtual tNavigationReading Navigation() = 0;
  // Empty while not navigating.
  virtual tString DestinationName() = 0;
  // A true direction as a magnetic one, at the present position.
  virtual double ToMagnetic(double trueAngle) = 0;
  // The EventGenerator's blink phase: invalid values show only while it is on.
  virtual bool BlinkPhase() = 0;
  virtual tDataSourceTable& Sources() = 0;
  // Its kind-33 value is the battery reading, in hundredths of a volt.
  virtual tDataSource& InternalSensors() = 0;

 protected:
  ~tDataFieldState() = default;
};

// Null binds the default state again.
void SetDataFieldState(tDataFieldState* state);
tDataFieldState& DataFieldState();

}  // namespace ui::pages
