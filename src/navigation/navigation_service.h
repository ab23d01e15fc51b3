#pragma once
// The Navigation service's object (component 16; the client and the
// messages are in navigation_client.h). It has no task: NavigationTask runs
// once on the Initialization task, which then hands every message of the
// service's mailbox to NavigationMessageHandler: the GPS fixes (component 9,
// code 2) and the registry's notice that the GPS service registered.
//
// Locks (see navigation_client.h for the whole order): one recursive kernel
// mutex guards every field. Held, it may enter the settings store (VNAV rate
// save, record 23) and the GPS service (simulator settings, subscription).
// The VNAV alarms are raised only after it is let go: raising one reads the
// EventGenerator's sound settings under the EventGenerator's lock, which
// comes before this mutex.

#include <cstdint>
#include <memory>

#include "kernel/containers.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/service_init.h"
#include "kernel/static_object.h"
#include "navigation/layer.h"
#include "navigation/nav_leg.h"
#include "navigation/navigation_client.h"
#include "positioning/gps_client.h"
#include "positioning/gps_records.h"

namespace navigation {

// Its row's place in the task table (a row without a task).
inline constexpr int32_t kNavigationServicePriority = 100;
// Every notice the service posts.
inline constexpr int32_t kNavigationPostTimeoutMs = 12000;
// Longest VNAV time to start (100 hours), also given when it is unknown.
inline constexpr int32_t kVnavMaxTimeToStart = 360000;
inline constexpr int32_t kAlarmVnavStart = 36;
inline constexpr int32_t kAlarmVnavFinal = 37;
// Below this remaining altitude change the final alert is given.
inline constexpr double kVnavFinalAlertChange = 1000.0;

// The leg the GPS simulator is steered along. While auto-steer is on, a leg
// offered without `immediate` waits until the waypoint steered to is passed,
// so the simulator finishes the leg it is on.
struct tSimulatorSteering {
  void OfferLeg(const tGeoPos& origin, const tGeoPos& destination, uint8_t immediate);
  // Applies a waiting leg either way.
  void SetAutoSteer(uint8_t on);
  // Moves the steering leg to the position; once its waypoint is passed a
  // waiting leg takes over. True when the simulator is to be turned onto
  // the steering leg's bearing (auto-steer on and nothing waiting).
  bool Advance(const tGeoPos& position);

  tGeoPos pendingOrigin;
  tGeoPos pendingDestination;
  uint8_t pending = 0;
  uint8_t autoSteer = 0;
  tNavLeg leg;
};

// Who hears the VNAV alarms (alarm kinds 36 and 37): the Alarms service
// unless a test installs a recorder.
using tVnavAlarmSink = void (*)(int32_t kind);

class tNavigation {
 public:
  tNavigation();
  ~tNavigation() = default;
  tNavigation(const tNavigation&) = delete;
  tNavigation& operator=(const tNavigation&) = delete;

  // ---- Set-up and the service (Initialization task) -------------------------
  void SetOwnAddress(tMailAddress address);
  tMailAddress OwnAddress();
  void SetAlarmSink(tVnavAlarmSink sink) { alarmSink_ = sink; }
  // Watches component 9 with the own address.
  void WatchGps();
  // Component 9 registered (again): subscribes to its fixes through a new
  // GPS client. Other components are ignored.
  void OnComponentNotice(int32_t componentId, tMailAddress address);
  void OnGpsFix(int16_t tag, const positioning::tGpsFix& fix);

  // ---- What the client calls (any task) -------------------------------------
  void NavigateLeg(const tGeoPos& origin, const tGeoPos& destination, uint8_t immediate);
  void StopNavigation();
  void SetSimulatorAutoSteer(uint8_t on);
  void Subscribe(uint16_t tag, tMailAddress address);
  void Unsubscribe(uint16_t tag, tMailAddress address);
  void InvalidateFix();
  void SetObsCourse(double course);
  void CancelObs();
  void GetObsState(uint8_t& obs, double& course);
  void SetFinalDistance(double nm);
  // A running profile ignores enabled settings; otherwise the settings take
  // over and the profile starts again (or ends, when disabled).
  void ApplyVnavSettings(const tVnavSettings& settings);

  // ---- Observers for tests (under the mutex) --------------------------------
  struct tVnavView {
    uint8_t active = 0;
    uint8_t descentStarted = 0;
    uint8_t finalAlertGiven = 0;
    uint8_t firstUpdate = 0;
    int32_t state = kVnavWaiting;
    double descentLength = 0;
    double timeToStart = 0;
    double profileAltitude = 0;
    tVnavSettings settings;
  };
  tVnavView Vnav();
  tNavLeg ActiveLeg();
  tSimulatorSteering Steering();
  int16_t SubscriberCount();
  uint8_t Navigating();
  bool HoldsGpsClient();
  tMutex& Mutex() { return mutex_; }

 private:
  enum : uint8_t { kStartAlarm = 1, kFinalAlarm = 2 };

  // The caller holds the mutex.
  void Publish();
  void PostTo(const tSubscriber& to, tMessage* message);
  void SteerSimulator(const tGeoPos& position);
  void ApplyVnavSettingsLocked(const tVnavSettings& settings);
  void UpdateVnav();
  // Steps 4 and 5 of an update: the profile before and after its start.
  // True when the rate was fitted to the remaining distance.
  bool UpdateVnavBeforeStart(double s, double distance, double speed);
  void UpdateVnavAfterStart(double s);
  // Takes the alarms due under the mutex; RaiseAlarms gives them once the
  // caller has let the mutex go.
  uint8_t TakeAlarms();
  void RaiseAlarms(uint8_t alarms);

  tSimulatorSteering steering_;
  uint8_t navigating_ = 0;
  tNavLeg leg_;
  tVnavSettings vnav_;
  uint8_t vnavActive_ = 0;
  uint8_t descentStarted_ = 0;
  uint8_t finalAlertGiven_ = 0;
  uint8_t firstUpdate_ = 0;
  double descentLength_ = 0;
  double timeToStart_ = 0;
  double profileAltitude_ = 0;
  int32_t vnavState_ = kVnavWaiting;
  tMailAddress ownAddress_;
  tMutex mutex_;
  tSubscriberList subscribers_{kNavigationSubscriberCapacity};
  std::unique_ptr<positioning::tGpsClient> gps_;
  uint8_t haveFix_ = 0;
  positioning::tGpsFix lastFix_;
  // The navigation state's distance to the final destination (nm).
  double finalDistance_ = 0;
  // Alarms due, given once the mutex is let go.
  uint8_t alarmsDue_ = 0;
  tVnavAlarmSink alarmSink_;
};

// The service's one object, built by the static set-up.
extern tStaticObject<tNavigation> gNavigation;
// The service's own mailbox, forwarded to the Initialization task's shared
// one; released by the program's tear-down once no task runs.
extern tMailboxRef gNavigationMailbox;
void ReleaseNavigationMailbox();

// Start-up routine of the task table's row "Navigation".
void NavigationTask(tServiceInit& init);
void NavigationMessageHandler(tMessageRef& message);

// Record 93 as the client stores it (the caller commits).
void StoreVnavSettings(const tVnavSettings& settings);

}  // namespace navigation
