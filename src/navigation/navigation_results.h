#pragma once
// What the navigation state does with its inputs: every navigation result of
// the Navigation service, the GPS service's once-a-second time report and its
// satellite and DGPS reports. From them it decides when a position counts as
// valid or lost, gives the position, differential, anchor, off-course,
// arrival and destination-passed alarms, advances route legs on arrival,
// keeps ETE and ETA, the trip totals and timers, refreshes the GPS data
// source, and builds the NMEA output feed.
//
// A member of the EventGenerator; every handler runs on its task and takes
// its lock for the state changes, and broadcasts after releasing it. The
// target, route follower and alarm flags it works on are the navigation
// state's (navigation_state.h).
//
// Neighbours (alarms, windows, the GPS and Navigation services, the page
// settings) are reached through tNavigationResultsPorts, bound to the live
// services unless a test gives its own. Settings records go through the
// user data store's group functions; the store calls back the setters here
// (tNavigationSettingsOwner) after releasing its own mutex.
//
// Lock order: EventGenerator lock -> {store; Navigation mutex; GPS mutex ->
// SerialServer mutex}.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "navigation/data_sources.h"
#include "navigation/layer.h"
#include "navigation/magnetic_model.h"
#include "navigation/nav_leg.h"
#include "navigation/navigation_client.h"
#include "navigation/nmea_feed.h"
#include "positioning/gps_messages.h"
#include "positioning/gps_settings.h"
#include "userdata/settings_groups.h"

namespace navigation {

class tEventGenerator;

// Window ids (dialog kind) the results open.
inline constexpr int32_t kTimePromptWindow = 2013;
inline constexpr int32_t kNoReceiverWindow = 2058;
// The longest ETE kept, and the time counted for an unknown one.
inline constexpr int32_t kLongestEte = 360000;
// Fixes without correction before a differential loss is announced.
inline constexpr int32_t kDifferentialGrace = 10;
inline constexpr int16_t kResultReceiverWatchdog = 10;
inline constexpr int16_t kResultSatelliteWatchdog = 120;
// The mode-alarm countdown when simulated fixes take over.
inline constexpr int32_t kModeAlarmCountdown = 3000;
inline constexpr int32_t kDemoModeAlarmCountdown = 10;

// Alarm kinds given here.
enum : int32_t {
  kPositionLostAlarm = 10,
  kPositionAcquiredAlarm = 11,
  kDgpsLostAlarm = 12,
  kDgpsAcquiredAlarm = 13,
  kArrivalAlarm = 14,
  kOffCourseAlarm = 15,
  kDestinationPassedAlarm = 16,
  kAnchorAlarm = 17,
  kDownTimerAlarm = 23,
  kUpTimerAlarm = 24,
  kAlarmClockAlarm = 25,
  kWaasLostAlarm = 29,
  kWaasAcquiredAlarm = 30,
};

// The page mode (record 26's operating mode) in which ETA and alarm work
// stop.
inline constexpr int32_t kResultsOffPageMode = 1;

// The values of one navigation result, as the Navigation service sends them
// (tNavigationData without its message header).
struct tNavigationResult {
  uint8_t present = 0;
  uint8_t positionValid = 0;
  uint8_t altitudeValid = 0;
  uint8_t differential = 0;
  uint8_t simulated = 0;
  uint8_t speedValid = 0;
  int32_t differentialKind = 0;  // 1 WAAS, 2 DGPS beacon
  tGeoPos position;
  double altitude = 0;  // feet
  double speed = 0;     // knots
  double verticalSpeed = 0;
  double track = 0;     // radians
  double epe = 0;       // feet
  uint8_t navigating = 0;
  double distance = 0;  // nm to the leg's destination
  double finalDistance = 0;
  double bearingToDestination = 0;
  double bearingFromDestination = 0;
  double desiredCourse = 0;
  double crossTrack = 0;
  double alongTrack = 0;  // nm to go; below 0 once the destination is abeam
  double velocityMadeGood = 0;
  int32_t timeEnRoute = 0;  // seconds; kUnknownTimeEnRoute for unknown
  double turnRate = 0;
  tGeoPos origin;
  tGeoPos destination;
};
tNavigationResult ResultOf(const tNavigationData& data);

// The result holds a position to show and to mark: a valid fix of the
// receiver in touch, or of the simulator, which stands in for a receiver
// (its fix keeps the receiver's present flag, 0 with none attached).
inline bool HasPresentPosition(const tNavigationResult& r) {
  return r.positionValid != 0 && (r.present != 0 || r.simulated != 0);
}

// ETE and ETA of the leg and of the route's end.
struct tArrivalTimes {
  tDateTime legEte, legEtaLocal, legEtaUtc;
  tDateTime finalEte, finalEtaLocal, finalEtaUtc;
  double finalDistance = 0;  // nm
};

// now + seconds, in 64 bits and held to the 32-bit seconds range; an
// unknown (kUnknownTimeEnRoute) or negative time counts as kLongestEte.
int32_t ArrivalSeconds(int32_t nowSeconds, int64_t seconds);

struct tSatelliteReport {
  tGpsChannel channels[kGpsChannelCount];
  tGpsPrecision precision;
  int16_t satellitesInView = 0;
  tGpsSatellite satellites[kGpsChannelCount];
};

struct tDgpsStatus {
  int32_t state = 0;
  uint8_t beaconSeen = 0;
  int16_t dgpsAge = 0;
  int16_t stationId = 0;
  int16_t beaconSignal = 0;
  int16_t beaconQuality = 0;
  int16_t beaconBitRateCode = 0;
  float beaconFrequency = 0;
};

struct tVnavReport {
  int32_t state = 0;
  int32_t altitude = 0;
  tDateTime time;
};

// The present time of the last second tick; valid once one has come.
struct tPresentTime {
  tDateTime local, utc;
  bool valid = false;
};

// The timers and the trip as the pages read them.
struct tTimerState {
  userdata::tTimerSettings settings;
  int32_t seconds = 0;  // remaining (down timer) or elapsed (up timer)
};

class tNavigationResultsPorts {
 public:
  virtual void RaiseAlarm(int32_t kind) = 0;
  virtual void ClearAlarm(int32_t kind) = 0;
  // The Alarms service has its alarms switched on.
  virtual bool AlarmsOn() = 0;
  virtual void OpenWindow(int32_t id) = 0;
  virtual void CloseWindow(int32_t id) = 0;
  virtual bool GpsTimeSet() = 0;
  virtual bool GpsUseIndoors() = 0;
  virtual tDataSourceKey GpsFixState() = 0;
  virtual void SetGpsFixState(tDataSourceKey key) = 0;
  // Cancels the old subscriptions of the address (when reconnecting),
  // initialises the receiver at the position and subscribes with tag 0.
  virtual void ConnectGps(tMailAddress own, bool reconnect, const tGeoPos& position,
                          double altitude) = 0;
  virtual void InvalidateFix() = 0;
  virtual void SetFinalDistance(double nm) = 0;
  // Record 26's operating mode.
  virtual int32_t PageMode() = 0;
  // The window compositor's test mode.
  virtual int32_t TestMode() = 0;
  virtual uint32_t TickCount() = 0;

 protected:
  ~tNavigationResultsPorts() = default;
};

class tNavigationResults : public userdata::tNavigationSettingsOwner {
 public:
  explicit tNavigationResults(tEventGenerator& owner);
  tNavigationResults(const tNavigationResults&) = delete;
  tNavigationResults& operator=(const tNavigationResults&) = delete;

  // Null binds the live services.
  void SetPorts(tNavigationResultsPorts* ports);

  // ---- Handlers on the EventGenerator task -------------------------------------
  // One navigation result for the leg origin -> destination.
  void OnNavigationData(const tNavigationResult& p, const tGeoPos& legOrigin,
                        const tGeoPos& legDestination);
  void OnSecondTick(const tDateTime& utc, const tDateTime& local);
  void OnSatelliteReport(const tSatelliteReport& report);
  void OnDgpsStatus(const tDgpsStatus& status);
  void OnVnavStatus(const tVnavReport& status);

  // ---- Start-up ----------------------------------------------------------------
  void LoadAllSettings();
  void RestoreLastPosition();
  void ConnectGps(tMailAddress own);
  void ApplyGpsStartSettings();

  // ---- NMEA output -------------------------------------------------------------
  // Builds and sends the selected sentences under the lock.
  void BuildNmeaOutput(uint8_t mask, tSentenceOutput& out);
  // Once a second: by record 20's speeds, every first to eighth call sends
  // record 19's selection.
  void PaceNmeaOutput(tSentenceOutput& out);

  // ---- Setters (the settings store's owner hooks) ---------------------------------
  // Switching the anchor alarm off cancels the navigation first.
  void SetAlarmSettings(const userdata::tNavAlarmSettings& block) override;
  void SetUpTimer(const userdata::tTimerSettings& block) override;
  void SetDownTimer(const userdata::tTimerSettings& block) override;
  void SetAlarmClock(const userdata::tAlarmClockSettings& block) override;
  void SetTripCalculator(const userdata::tTripCalculatorSettings& block) override;
  void SetTripData(const userdata::tTripData& block) override;
  void SetRequireDgps(bool on) override;
  void SetAlarmStates(const userdata::tNavigationAlarmStates& block) override;
  void SetShowWaasAlarm(bool on) override;
  void SetAviationAlarms(const userdata::tAviationAlarmSettings& block) override;
  void SetGpsPowerSettings(const tGpsPowerSettings& settings);

  // ---- Queries (take the lock) ---------------------------------------------------
  tNavigationResult CurrentData();
  tArrivalTimes ArrivalTimes();
  userdata::tTripData TripData();
  tTimerState DownTimer();
  tTimerState UpTimer();

  // ---- The timer and trip screens' changes (take the lock) ------------------------
  // The running values, as the user set them; neither is a setting, so
  // nothing is stored.
  void SetDownTimerRemaining(int32_t seconds);
  void SetUpTimerElapsed(int32_t seconds);
  // Clears the trip's time, sample count, distance, maximum and average
  // (the total distance stays) and stores record 42 while still holding
  // the lock, so that no fix counts into the trip between the two.
  void ResetTrip();
  // VNAV switched on: its status starts again, waiting to begin at the
  // start altitude, until the Navigation service reports on the new
  // profile. The report of a profile that ended would stand until then.
  void RestartVnav(int32_t startAltitude);
  int16_t FixWatchdog();
  int16_t ReceiverWatchdog();
  int16_t SatelliteWatchdog();
  tSatelliteReport SatelliteReport();
  tDgpsStatus DgpsStatus();
  double MagneticVariation();
  // The last VNAV status the Navigation service sent while a profile ran.
  tVnavReport VnavReport();
  // A true direction as the magnetic one at the last position.
  double ToMagnetic(double trueAngle);
  tPresentTime PresentTime();
  // The trip calculator's switch: the trip totals run while it is on.
  bool TripCalculatorOn();
  // The copy of the aviation alarm settings (record 90) the airspace alerts
  // follow.
  userdata::tAviationAlarmSettings AviationAlarms();
  // The GPS source lives here (the caller holds the lock).
  tDataSourceTable& Sources() { return sources_; }

 private:
  tMutex& Lock();
  tNavigationResultsPorts& Ports();
  int16_t FixWatchdogStart() const;
  // Steps 9b and 9c: differential gain and loss, and a new position.
  void CheckDifferential(tNavigationResult& p, const tNavigationResult& previous);
  void RefreshGpsSource();
  // ETE, ETA and the distance to the route's end, for the leg asked for;
  // remaining: the route's length beyond the leg.
  void WorkLeg(const tNavigationResult& p, double remaining);
  void CheckAlarms(const tNavigationResult& p);
  void StoreAlarmFlags();
  void StoreTripData();
  static bool Changed(const tNavigationResult& a, const tNavigationResult& b);

  tEventGenerator& owner_;
  tNavigationResultsPorts* ports_ = nullptr;

  tNavigationResult current_;
  tNavigationResult published_;
  tDateTime utc_, local_;
  bool timeKnown_ = false;
  tArrivalTimes times_;
  tMagneticModel magnetic_;
  tDataSourceTable sources_;
  tSatelliteReport satellites_;
  tDgpsStatus dgps_;
  tVnavReport vnav_;
  tMailAddress ownAddress_ = kEmptyMailAddress;
  bool gpsConnected_ = false;

  int16_t fixWatchdog_ = 0;
  int16_t receiverWatchdog_ = kResultReceiverWatchdog;
  int16_t satelliteWatchdog_ = kResultSatelliteWatchdog;
  int32_t differentialGrace_ = 0;
  bool timePromptGiven_ = false;
  bool receiverWindowOpen_ = false;
  bool satelliteTimeoutHandled_ = false;
  bool altitudeSeen_ = false;
  double moved_ = 0;
  bool movedValid_ = false;

  userdata::tTimerSettings upTimer_;
  int32_t upElapsed_ = 0;
  userdata::tTimerSettings downTimer_;
  int32_t downRemaining_ = 0;
  userdata::tAlarmClockSettings alarmClock_;
  userdata::tTripCalculatorSettings tripCalculator_;
  userdata::tTripData trip_;
  userdata::tAviationAlarmSettings aviationAlarms_;
  userdata::tLastPosition lastPosition_;
  bool requireDgps_ = false;
  bool showWaasAlarms_ = false;
  tGpsPowerSettings power_;
  tNmeaOutputPacer pacer_;
};

}  // namespace navigation
