#pragma once
// The GPS service (component 9): the unit's fix, satellite tables, DGPS state,
// clock and local time. NMEA sentences reach it from the SerialServer (code
// 21); it keeps the last sentence of each kind and assembles a fix at every
// RMC, filters and checks it, disciplines the clock from it and tells the
// fix, satellite and DGPS subscribers. The clock runs from the host tick
// (AdvanceClock); every whole second the service recomputes local time and
// tells the time subscribers.
//
// Threads and locks:
//  - The handlers (Dispatch) run on the Initialization task, one message at a
//    time. tGpsClient's direct operations run on the calling task. Every
//    field is guarded by the service's mutex, except the clock (changed only
//    inside the system lock, by the tick thread and by the service) and the
//    two flags read without any lock (IsTimeSet, HasSentenceData), which are
//    atomic.
//  - Lock order: this mutex, then the SerialServer's or the user data
//    store's. Nothing here takes the EventGenerator's lock: user data news go
//    out as a posted system event, so a window task that holds that lock and
//    calls in here never waits on a task that waits on it.
//  - Notices are posted with the mutex held; posting never waits for the
//    receiver.
//
// Tick counts (the host's millisecond tick) are compared by their signed
// 32-bit difference, so expiry, time-outs and DGPS validity keep working
// across the tick's wrap every 49.7 days; a deadline is disarmed once
// passed, so one that nobody looks at for weeks never seems to lie ahead.

#include <atomic>
#include <cstdint>

#include "kernel/containers.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/position.h"
#include "kernel/seconds_clock.h"
#include "kernel/service_init.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_messages.h"
#include "positioning/gps_records.h"
#include "positioning/gps_settings.h"
#include "positioning/gps_simulator.h"
#include "positioning/layer.h"
#include "positioning/nmea_codec.h"
#include "positioning/nmea_fix.h"
#include "userdata/settings_groups.h"
#include "userdata/value_types.h"

namespace positioning {

inline constexpr int32_t kGpsPriority = 100;
inline constexpr int32_t kGpsSubscriberCapacity = 20;

// Sentence slots expire this long after they were stored; with a receiver
// update period above 1 s, the longer one.
inline constexpr int32_t kSentenceLifeMs = 6000;
inline constexpr int32_t kSlowSentenceLifeMs = 15000;
inline constexpr int32_t kSlowUpdatePeriodMs = 1000;
// Without an assembled fix for this long the fix counts as lost.
inline constexpr int32_t kFixTimeoutMs = 10000;
// A DGPS correction or beacon report keeps DGPS valid this long.
inline constexpr int32_t kDgpsValidMs = 2000;

// Time-zone indexes of record 88 beside the region rows 0 .. kDstRegionCount - 1.
inline constexpr int32_t kDstOffIndex = 26;
inline constexpr int32_t kDstOwnRuleIndex = 27;

// Settings record 22: the hand-set zone offset.
inline constexpr int32_t kHandSetTimeRecord = 22;

// Zone offsets are derived in quarter hours and kept within 15 hours.
inline constexpr int32_t kZoneStepSeconds = 900;
inline constexpr int32_t kZoneLimitSeconds = 54000;
// The clock is stepped beyond this error (seconds), else slewed.
inline constexpr int32_t kClockStepLimit = 2;
inline constexpr int32_t kClockSlewMs = 50;

// Course filter.
inline constexpr int kHeadingRingSize = 20;
// Turn rate and vertical speed are taken only from fixes closer together than this.
inline constexpr int32_t kRateWindowMs = 2000;

// Second counts added as the clock's 32-bit arithmetic does: wrapping, so
// that a damaged stored zone offset cannot overflow.
constexpr int32_t WrapSeconds(int64_t seconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(seconds & 0xFFFFFFFF));
}

// DGPS states of the DGPS notice.
enum : int32_t {
  kDgpsStateNone = 1,
  kDgpsStateValid = 3,
};

// What the service does on the serial ports; bound to the SerialServer by
// default, replaced by tests. Calls are made under the GPS mutex.
class tGpsReceiverLink {
 public:
  virtual ~tGpsReceiverLink() = default;
  // Finished (checksum, CR LF) and written to the receiver port.
  virtual bool SendReceiverCommand(const tString& sentence) = 0;
  // Written to the receiver port exactly as given.
  virtual bool SendReceiverText(const tString& text) = 0;
  virtual bool SendReceiverMessage(const tReceiverMessage& message) = 0;
  // Finished and written to the communication port when NMEA output is on.
  virtual bool OutputSentence(const tString& sentence) = 0;
  // The version reply on the communication port.
  virtual bool SendVersion(const tString& text) = 0;
  virtual bool ReceiverNmeaMode() = 0;
  // The receiver was last told to take corrections from anywhere.
  virtual bool LastSourceWasOne() = 0;
  virtual tCommSettings CommSettings() = 0;
};

// Neighbours above positioning, bound by the composition root. Unbound, the
// events and refreshes go nowhere and the test mode is 0.
class tGpsNeighbours {
 public:
  // Posts a system event to the EventGenerator's task; never waits on a lock.
  virtual void PostSystemEvent(int32_t type) = 0;
  // Asks the window compositor to redraw.
  virtual void RefreshScreen() = 0;
  // The window compositor's test mode (1: the unit's test rig).
  virtual int32_t WindowTestMode() = 0;

 protected:
  ~tGpsNeighbours() = default;
};

// The user data the service adds received waypoints to; bound to the user
// data store by default, replaced by tests. Codes as tDataStorageClient's.
class tGpsWaypointStore {
 public:
  virtual ~tGpsWaypointStore() = default;
  virtual int32_t Count(int16_t& count) = 0;
  virtual int32_t SlotAt(int16_t n, int16_t& slot) = 0;
  virtual int32_t Get(int16_t slot, tWaypoint& waypoint) = 0;
  virtual int32_t Add(const tWaypoint& waypoint, int16_t& slot) = 0;
  virtual int32_t Set(int16_t slot, const tWaypoint& waypoint) = 0;
};

// A tick count that may lie ahead; compared by signed difference.
struct tTickDeadline {
  uint32_t tick = 0;
  bool armed = false;

  void Arm(uint32_t at) {
    tick = at;
    armed = true;
  }
  // Not armed, or now at or past the tick.
  bool Passed(uint32_t now) const { return !armed || static_cast<int32_t>(now - tick) >= 0; }
  // Forgets a passed deadline, so that it stays passed however long nobody looks.
  void Settle(uint32_t now) {
    if (armed && Passed(now)) armed = false;
  }
};

class tGps {
 public:
  // The host's millisecond tick by default; tests give their own.
  using tTickSource = uint32_t (*)();
  // The host's local time and UTC offset (Unix seconds), by default the C
  // library's; tests give their own.
  struct tHostTime {
    int64_t unixSeconds = 0;
    int32_t utcOffsetSeconds = 0;
  };
  using tHostTimeSource = tHostTime (*)();

  // Clock from the host's local time and offset, time zone index 26, every
  // flag and filter at its start value.
  explicit tGps(tTickSource tick = nullptr, tHostTimeSource hostTime = nullptr);
  ~tGps() = default;
  tGps(const tGps&) = delete;
  tGps& operator=(const tGps&) = delete;

  // ---- Set-up (before Start) ----------------------------------------------
  void SetReceiverLink(tGpsReceiverLink* link) { link_ = link; }
  void SetNeighbours(tGpsNeighbours* neighbours) { neighbours_ = neighbours; }
  void SetWaypointStore(tGpsWaypointStore* store) { waypoints_ = store; }
  // Where the last position (settings record 25) is read from; the user
  // data store's settings group by default.
  using tLastPositionSource = void (*)(userdata::tLastPosition& out);
  void SetLastPositionSource(tLastPositionSource source) { lastPosition_ = source; }
  void SetOwnAddress(tMailAddress address);
  tMailAddress OwnAddress() const;

  // ---- The service (Initialization task) ----------------------------------
  // Watches the user data store, clears the course filter, loads records 21
  // and 68, reseeds the random generator from the clock, and takes the
  // receiver's DGPS set-up when communication settings are saved.
  void Start();
  // Codes 17, 20, 21 and 26, and the component notice; the rest is ignored.
  void Dispatch(const tMessage& message);
  // 6: record 22, the time zone, the course filter seeded from record 25.
  void OnComponentNotice(int32_t componentId);
  // Local time and its notices, the fix time-out, the test flag.
  void OnSecond(int32_t seconds);
  void OnSentence(const tString& sentence, int32_t port);
  void SetBeaconStatus(int16_t signal, int16_t quality, int16_t bitRateCode, float frequency);
  void ApplyPowerSettings(const tGpsPowerSettings& settings);

  // ---- Receiver ------------------------------------------------------------
  // The receiver's power sentence with the six values, in either mode.
  void SendPowerCommand(const tGpsPowerSettings& settings);
  void ApplyPositionPinning(uint8_t on);
  void SetUseWaas(uint8_t on);
  void SetTrackSmoothing(uint8_t on);
  // Search from the current position again: the initialisation sentence with
  // time 0 and reset 4 in NMEA mode, message 1216 in binary mode.
  void RestartSearch();
  // The receiver was given a position: from now on a lost fix is published
  // again every second with that position, marked not valid. The last step
  // of the receiver's initialisation.
  void MarkPositionInitialised();
  // Tells the receiver a position, altitude (feet) and time unless the fix
  // is valid already: the initialisation sentence with reset 1 in NMEA mode,
  // message 1200 in binary mode (word 1: 28 with the flag, else 24). The
  // current fix takes the position, not valid; the position counts as
  // initialised from now on.
  void InitReceiver(const tGeoPos& position, double altitude, uint8_t flag, const tDateTime& time);
  // Binary mode only: message 1214, word 1 = 2 when a beacon is configured
  // on either port, else 1.
  void ConfigureReceiverDgps(const tCommSettings& settings);

  // ---- Simulator -------------------------------------------------------------
  // Record 23's values. A running simulator keeps its position; a position
  // it may not take (IsSimulatorPosition) is never taken.
  void ApplySimulatorSettings(const tSimulatorSettings& settings);
  bool SimulatorOn();
  // The Navigation service's position for a steered simulator; values out
  // of range only renew the steer time-out.
  void SteerSimulator(const tGeoPos& position, uint8_t keepValid, float course, float speed,
                      float altitude, uint8_t flag);

  // ---- Clock (any thread) ---------------------------------------------------
  // Adds ms to the clock; when the whole second changed, posts the second
  // tick to the service. On the tick thread inside the interrupt bracket, or
  // on a task without the system lock.
  void AdvanceClock(int32_t ms);
  int32_t ClockSeconds() const;
  int32_t ClockMilliseconds() const;

  // ---- Time (tasks; under the mutex) ---------------------------------------
  void SetDateTime(const tDateTime& local);
  tDateTime GetDateTime();
  // Rereads record 22; false when it is missing. No mutex.
  bool IsTimeSet();
  void ReloadTimeZone();
  // Local date-time as seconds since 2000.
  int32_t GetTimeSeconds();
  // The zone offset in seconds: local standard time minus UTC.
  int32_t GetDateValue();
  // The daylight-saving offset in force (0 or 3600): local standard time is
  // local time minus this.
  int32_t GetDaylightSavingOffset();
  // Discipline from a fix time (UTC): first set, zone derivation, slew or step.
  void DisciplineClock(const tDateTime& fixTime, uint8_t valid, uint8_t noSlew);
  void UpdateDst();

  // ---- Client state --------------------------------------------------------
  void SetUseIndoors(uint8_t on);
  uint8_t GetUseIndoors();
  void SetFixState(int32_t word, uint8_t byte);
  void GetFixState(int32_t& word, uint8_t& byte);
  bool Subscribe(int32_t list, uint16_t tag, tMailAddress address);
  void Unsubscribe(int32_t list, uint16_t tag, tMailAddress address);
  // The receiver version text, copied under the mutex.
  tString GetReceiverVersion();
  // NMEA fix data arrived since the last fix time-out. No lock.
  bool HasSentenceData() const { return sentenceData_.load(); }

  // ---- Filters (under the mutex; public for their tests) -------------------
  double FilterHeading(double speed, double course, const tMercatorPos& position, uint8_t flag);
  void UpdateTurnRate(tGpsFix& fix, uint32_t now);
  void UpdateVerticalSpeed(tGpsFix& fix, uint32_t now);
  void PublishFix(tGpsFix fix, double epeMetres);
  // Diagnostics for tests.
  tGpsFix CurrentFix();
  void HeadingRings(int8_t (&cosines)[kHeadingRingSize], int8_t (&sines)[kHeadingRingSize]);
  double LastHeading();
  tMutex& Mutex() { return mutex_; }

  // Subscriber lists of Subscribe and Unsubscribe.
  enum : int32_t { kTimeList = 0, kFixList = 1, kSatelliteList = 2, kDgpsList = 3, kListCount = 4 };

 private:
  uint32_t Now() const { return tick_(); }
  bool TestFlag() const;
  tGpsReceiverLink& Link();
  void ProcessNmeaFix(uint32_t now);
  // One second of the running simulator and its fix.
  void StepSimulator(uint32_t now);
  void PublishSatellites();
  void PublishDgpsStatus(uint32_t now);
  void Post(const tSubscriber& to, tMessage* message);
  void ExpireSlots(uint32_t now);
  void SettleDeadlines(uint32_t now);
  void SaveHandSetTime();
  void LoadHandSetTime();
  int32_t DeriveZoneOffset() const;
  void AnswerSelfTest();
  void ForwardReceiverCommand(const tString& sentence, int32_t port);
  void RunTestRig();
  bool TakeWaypointSentence(int32_t kind, const tString& sentence);
  void StoreReceivedWaypoint(const tWaypoint& waypoint);
  void StoreDistressWaypoint();
  tGpsWaypointStore& Waypoints();
  bool FindIdenticalWaypoint(const tWaypoint& waypoint);
  void RememberStoredCall(int16_t slot, const tWaypoint& waypoint);

  const tTickSource tick_;
  tGpsReceiverLink* link_ = nullptr;
  tGpsNeighbours* neighbours_ = nullptr;
  tGpsWaypointStore* waypoints_ = nullptr;
  tLastPositionSource lastPosition_ = nullptr;

  mutable tMutex mutex_;

  // Navigation-owned state, stored only.
  int32_t fixStateWord_ = 0;
  uint8_t fixStateByte_ = 0;
  tGpsPowerSettings power_;
  uint8_t testFlagCopy_ = 0;

  // Turn rate and vertical speed.
  tMovingAverage turnRate_{2, 100.0f};
  double previousCourse_ = 0;
  uint32_t previousCourseTick_ = 0;
  bool hasPreviousCourse_ = false;
  tMovingAverage verticalSpeed_{7, 100.0f};
  double previousAltitude_ = 0;
  uint32_t previousAltitudeTick_ = 0;
  bool hasPreviousAltitude_ = false;

  uint8_t positionPinning_ = 0;
  uint8_t useWaas_ = 1;
  uint8_t trackSmoothing_ = 1;
  uint8_t useIndoors_ = 0;

  // Course filter.
  double lastHeading_ = 0;
  int8_t cosRing_[kHeadingRingSize] = {};
  int8_t sinRing_[kHeadingRingSize] = {};
  tTickDeadline headingHold_;
  tMercatorPos previousFilterPosition_;
  bool filterFirstCall_ = true;

  // Time.
  int32_t zoneOffset_ = 0;
  uint8_t deriveOffset_ = 0;
  uint8_t gpsSet_ = 0;
  tDateTime local_;
  std::atomic<bool> dateTimeSet_{false};
  int32_t dstOffset_ = 0;
  tDstRule dstRule_;
  int32_t timeZoneIndex_ = kDstOffIndex;
  tSecondsClock clock_;  // inside the system lock

  tGpsFix current_;
  double lastEpe_ = 0;  // metres
  int16_t satellitesInView_ = 0;
  tGpsPrecision precision_;
  tGpsSatellite satellites_[kGpsChannelCount];
  tGpsChannel channels_[kGpsChannelCount];

  tSubscriberList lists_[kListCount] = {
      tSubscriberList(kGpsSubscriberCapacity), tSubscriberList(kGpsSubscriberCapacity),
      tSubscriberList(kGpsSubscriberCapacity), tSubscriberList(kGpsSubscriberCapacity)};

  tMailAddress ownAddress_;  // read by the tick thread under the system lock

  // DGPS.
  tTickDeadline dgpsValid_;
  uint8_t beaconSeen_ = 0;
  int16_t beaconSignal_ = 0;
  int16_t beaconQuality_ = 0;
  int16_t beaconBitRateCode_ = 0;
  float beaconFrequency_ = 0;
  int16_t dgpsStation_ = 0;
  int16_t dgpsAge_ = 999;

  // Assembly.
  tNmeaFixData assembled_;
  tNmeaFixMemory fixMemory_;
  tTickDeadline fixTimeout_;
  tString slots_[kNmeaSlotCount];
  tTickDeadline slotExpiry_[kNmeaSlotCount];
  std::atomic<bool> sentenceData_{false};
  uint8_t noData_ = 0;

  // Publication checks.
  tMovingAverage epeFilter_{15, 100.0f};
  tMercatorPos previousPublished_;
  uint8_t previousPublishedValid_ = 0;
  uint8_t firstFixSent_ = 0;

  tString receiverVersion_;
  uint8_t initialised_ = 0;

  // The simulator's state (its operations are the simulator's).
  struct tSimulatorState {
    tGeoPos position;
    double altitude = 0;  // feet
    uint8_t altitudeValid = 0;
    double course = 0;  // radians
    uint8_t selfDriven = 1;
    tTickDeadline steerTimeout;
    uint8_t positionValid = 0;
    double speed = 0;  // knots
    uint8_t on = 0;
  };
  tSimulatorState simulator_;

  // Received distress call waiting for its expansion sentences, and the
  // waypoints received calls were stored as: only a slot that still holds
  // one of them as it was stored is ever replaced.
  tWaypoint distress_;
  struct tStoredCall {
    int16_t slot = -1;
    tMercatorPos position;
    int32_t creationTime = 0;
  };
  static constexpr int kDistressSlotMemory = 32;
  tStoredCall storedCalls_[kDistressSlotMemory];
  int16_t storedCallCount_ = 0;

  // The unit's test rig: the version reply has been written (once at first,
  // once more after data and a version text arrived).
  uint8_t rigFirstReplyDone_ = 0;
  uint8_t rigSecondReplyDone_ = 0;
};

// The program's GPS service and its mailbox, built by the static set-up.
extern tStaticObject<tGps> gGps;
extern tMailboxRef gGpsMailbox;

// The task table's "GPS" row: mailbox, Start, component 9.
void GpsTask(tServiceInit& init);
void GpsHandler(tMessageRef& message);
// The tick thread's hook: advances the clock of gGps.
// The milliseconds the GPS clock still has to advance before its whole
// second changes (the tick that gets there posts the second's tick).
uint32_t GpsClockMsToSecond();
void AdvanceGpsClock(uint32_t ms);
// Record 88 changed: gGps rereads it.
void ReloadGpsTimeZone();

// The SerialServer as the service's receiver link (gSerialServer, under its mutex).
tGpsReceiverLink& SerialServerReceiverLink();
// The user data store as the service's waypoint store.
tGpsWaypointStore& UserDataWaypointStore();

}  // namespace positioning
