#pragma once
// The Navigation service (component 16): the unit's one active leg, worked
// out again from every GPS fix, the GPS simulator steered along it, vertical
// navigation (VNAV: where to begin a climb or descent so that a target
// altitude is reached at a point before or after the destination), and two
// notices to its subscribers, tNavigationData (code 0) and tVnavStatus
// (code 1).
//
// Nobody sends the service requests: tNavigationClient calls the one service
// object directly, in the caller's task, under the service's mutex. The
// fixes reach it through its mailbox, served by the Initialization task.
//
// Lock order: EventGenerator lock -> Navigation mutex -> {settings store's
// mutex; GPS mutex -> SerialServer mutex}. The service never takes the
// EventGenerator lock: the navigation state, which holds it while it calls
// in here, hands over the distance to the final destination through
// SetFinalDistance. Nothing here waits for a reply or another task while
// holding the Navigation mutex.
//
// Context: tasks only (never the interrupt bracket): every method can wait
// for the mutex.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "kernel/stream.h"
#include "navigation/layer.h"

namespace navigation {

enum : int16_t {
  kNavigationDataCode = 0,
  kVnavStatusCode = 1,
};

// Settings record of the VNAV settings (entry 0).
inline constexpr int32_t kVnavSettingsRecord = 93;
inline constexpr int16_t kNavigationSubscriberCapacity = 20;

// VNAV profile states.
enum : int32_t {
  kVnavWaiting = 0,          // before the start point of the altitude change
  kVnavChanging = 1,         // changing altitude
  kVnavNearTarget = 2,       // within 1000 of the target altitude
  kVnavFinished = 3,
};

// Record 93, little-endian, in field order: rate and offset as doubles, the
// two altitudes as int32, the two flags as bytes.
struct tVnavSettings {
  double rate = 1000.0;          // altitude units per minute
  int32_t startAltitude = 10000;
  int32_t targetAltitude = 8000;
  double offset = 0.0;           // nm; positive: the target point lies before the destination
  uint8_t enabled = 0;
  uint8_t measureToFinal = 0;    // 0: to the active leg's destination; 1: to the route's end

  void Write(tStream& stream) const;
  // Fields a short stream cannot give keep their values.
  void Read(tStream& stream);

  bool operator==(const tVnavSettings&) const = default;
};

// Code 0, to each subscriber for every fix and every change of the leg once
// a fix is in hand. The leg values are the active leg's whether navigating
// or not.
class tNavigationData : public tMessage {
 public:
  tNavigationData() : tMessage(kNavigationId, kNavigationDataCode) {}
  int16_t tag = 0;  // as given to Subscribe
  // The fix's flags.
  uint8_t present = 0;
  uint8_t positionValid = 0;
  uint8_t altitudeValid = 0;
  uint8_t differential = 0;
  uint8_t simulated = 0;
  uint8_t speedValid = 0;
  int32_t differentialKind = 0;  // 1 WAAS, 2 DGPS beacon, 0 none
  tGeoPos position;              // radians
  double altitude = 0;           // feet
  double speed = 0;              // knots over ground
  double verticalSpeed = 0;      // feet per minute
  double track = 0;              // radians over ground
  double epe = 0;                // feet
  uint8_t navigating = 0;
  double distance = 0;           // nm to the active leg's destination
  double finalDistance = 0;      // nm to the final destination
  double bearingToDestination = 0;    // radians
  double bearingFromDestination = 0;  // radians
  double desiredCourse = 0;           // radians
  double crossTrack = 0;              // nm
  double alongTrack = 0;              // nm to go along the leg
  double velocityMadeGood = 0;        // knots
  int32_t timeEnRoute = 0;            // seconds; 2147483647 unknown
  double turnRate = 0;                // degrees per second
  tGeoPos origin;
  tGeoPos destination;
};

// Code 1, to each subscriber before its tNavigationData while a VNAV
// profile runs.
class tVnavStatus : public tMessage {
 public:
  tVnavStatus() : tMessage(kNavigationId, kVnavStatusCode) {}
  int16_t tag = 0;
  int32_t state = kVnavWaiting;
  int32_t profileAltitude = 0;
  tDateTime timeToStart;  // the seconds to the start point as a date-time since 2000
};

// Made on the caller's stack like every client; each method works on the one
// service object and takes its mutex for the whole call unless said
// otherwise. Without the service built they do nothing, except that the
// VNAV settings are still loaded and stored.
class tNavigationClient : public tComponentClient {
 public:
  tNavigationClient();

  // Makes origin -> destination the active leg and navigates it; the
  // simulator's steering takes it at once when immediate, else once the
  // waypoint it steers to is passed. Publishes when a fix is in hand.
  void NavigateLeg(const tGeoPos& origin, const tGeoPos& destination, uint8_t immediate);
  // Leaves OBS mode and stops navigating; the leg keeps its values. A leg
  // waiting for the simulator's steering is applied. No publish.
  void StopNavigation();
  void SetSimulatorAutoSteer(uint8_t on);
  // A full list (20) drops the subscription silently.
  void Subscribe(uint16_t tag, tMailAddress address);
  // Removes the first entry with this tag and address.
  void Unsubscribe(uint16_t tag, tMailAddress address);
  // Clears the position, altitude and differential flags of the last fix.
  void InvalidateFix();
  // OBS mode on the active leg (radians); publishes when a fix is in hand.
  void SetObsCourse(double course);
  void CancelObs();
  // The active leg's OBS flag and desired course (radians).
  void GetObsState(uint8_t& obs, double& course);
  // Stores record 93 (the caller commits), then applies the settings: a
  // running profile ignores enabled settings, disabled ones end it. The
  // store is entered without the mutex.
  void SaveVnavSettings(const tVnavSettings& settings);
  // The defaults, then record 93 over them; a missing or short record is
  // stored as the values then stand. Without the mutex.
  void LoadVnavSettings(tVnavSettings& settings);
  // The navigation state's distance to the final destination (nm), read by
  // the next publish and by VNAV measured to the final destination.
  void SetFinalDistance(double nm);
};

}  // namespace navigation
