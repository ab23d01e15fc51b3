#pragma once
// The EventGenerator: component 25, the task "EventGenerator" (priority 140,
// stack 12000 bytes) that owns the one tEventGenerator of the system. It
// gives every other service
//  - timers, periodic and one-shot, in steps of 100 ms, delivered as
//    messages to any mailbox;
//  - system events (kernel/system_events.h), broadcast to every registered
//    window that listed them, and the hold timer that windows use for
//    press-and-hold and message-box time-outs;
//  - the 100 ms tick on which the unit's periodic duties run.
//
// Time base: every 100 ms the host's tick thread posts a tick (code 2) to the
// task (EventGeneratorTick). Each tick the task takes counts one, and a timer
// is due on a tick number: a timer of d ms started at tick t fires on the
// first tick numbered t + d / 100 or later, so a 250 ms one-shot fires on the
// second tick after its start and one of 0 or 99 ms on the next. A tick is
// dropped while 100 messages wait for the task, so a lagging task never
// piles ticks up: its timers run late and are not made up.
//
// Lock: one nesting kernel mutex guards the object; the task and every direct
// caller take it. It is released around every broadcast, so a broadcast is
// never made while holding it and a window's event handler may call back in
// (start a timer, broadcast again). Every operation that takes it is for
// tasks (or the set-up before the kernel runs), never the interrupt bracket.
//
// Messages of component 25 (every one fire-and-forget; there is no request):
//   0  one-shot expired   tEventMessage, the timer id as int16   -> owner
//   1  timer tick         tEventMessage, the period in ms        -> owner
//   2  tick               tMessage                               tick thread ->
//   5  start periodic     tTimerRequest: period, owner           client ->
//   6  stop periodic      tTimerRequest: period as started, owner
//   7  start one-shot     tTimerRequest: delay, id, owner
//   8  stop one-shot      tTimerRequest: id, owner
//   20 follow route       tFollowRouteRequest                     client ->
//   46 system event       tEventMessage, the event type          client ->
// A code without a handler, and a request code, are ignored. Other
// components' messages go, by component, to the duty that asked for them
// (the table kComponentHandlers in the .cpp): the SunMoon service's replies
// (component 21, codes 0 and 1) to the sun and moon request holder, DataSearch's replies (component 5) to the
// find runner; the rest are ignored.

#include <cstdint>

#include "kernel/audio_settings.h"
#include "kernel/component_ids.h"
#include "kernel/containers.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/service_ports.h"
#include "kernel/static_object.h"
#include "kernel/system_events.h"
#include "navigation/data_link.h"
#include "navigation/find_runner.h"
#include "navigation/data_sources.h"
#include "navigation/layer.h"
#include "navigation/navigation_results.h"
#include "navigation/navigation_state.h"
#include "navigation/plot_request_tracker.h"
#include "navigation/startup_sequence.h"
#include "navigation/sun_moon_requests.h"
#include "navigation/tick_duty.h"
#include "navigation/unit_monitor.h"
#include "navigation/trail_recorder.h"

namespace navigation {

inline constexpr uint8_t kEventGeneratorPriority = 140;
inline constexpr int32_t kEventGeneratorStackBytes = 12000;

// Message codes of component 25.
enum : int16_t {
  kOneShotExpiredCode = 0,
  kTimerTickCode = 1,
  kEventTickCode = 2,
  kStartPeriodicTimerCode = 5,
  kStopPeriodicTimerCode = 6,
  kStartOneShotTimerCode = 7,
  kStopOneShotTimerCode = 8,
  kFollowRouteCode = 20,
  kSystemEventCode = 46,
};
// The own code table's size: codes 0 to 57.
inline constexpr int16_t kEventCodeSlots = 58;

inline constexpr int16_t kTimerCapacity = 50;
// The symbol of a new waypoint until one is chosen.
inline constexpr int32_t kNewWaypointSymbol = 10000;
inline constexpr int16_t kEventWindowCapacity = 45;
// The tick thread posts no tick while this many messages wait for the task.
inline constexpr int32_t kTickQueueLimit = 100;
inline constexpr int32_t kTickMs = 100;
// Every post of the EventGenerator and its client.
inline constexpr int32_t kEventPostTimeoutMs = 12000;

// Codes 5 to 8, from tEventGeneratorClient.
class tTimerRequest : public tMessage {
 public:
  tTimerRequest(int16_t code, int32_t ms, uint16_t id, tMailAddress owner)
      : tMessage(kEventGeneratorId, code), ms(ms), id(id), owner(owner) {}
  int32_t ms = 0;   // the period (5, 6) or the delay (7)
  uint16_t id = 0;  // the one-shot's id (7, 8)
  tMailAddress owner;
};

// Code 20: the navigation state's FollowRoute with these values, in order.
class tFollowRouteRequest : public tMessage {
 public:
  tFollowRouteRequest(int16_t route, uint16_t leg, uint8_t useNearest, uint8_t firstLeg,
                      uint8_t ignorePassed)
      : tMessage(kEventGeneratorId, kFollowRouteCode),
        route(route),
        leg(leg),
        useNearest(useNearest),
        firstLeg(firstLeg),
        ignorePassed(ignorePassed) {}
  int16_t route = -1;
  uint16_t leg = 0;
  uint8_t useNearest = 0;
  uint8_t firstLeg = 0;
  uint8_t ignorePassed = 0;
};

// A position kept for a later go-to (GoToStoredPosition), with the flag and
// value the menu commands read.
struct tStoredPosition {
  tMercatorPos position;
  uint8_t flag = 0;
  int16_t value = 0;
};

// The window compositor's update request, sent once per window address that
// handled a broadcast. The compositor sits below this subsystem and binds
// its side at start-up; unbound, no update is requested.
class tWindowUpdatePort {
 public:
  virtual ~tWindowUpdatePort() = default;
  // kind: kUpdateTopWindow, kUpdatePartial or kUpdateFull; from: the
  // window-system address the request comes from.
  virtual void RequestUpdate(tMailAddress from, int16_t kind) = 0;
};

class tEventGenerator {
 public:
  // Empty timer list and window registry, no own address, blink phase on,
  // sound settings at their defaults, demo mode off.
  tEventGenerator();
  ~tEventGenerator() = default;
  tEventGenerator(const tEventGenerator&) = delete;
  tEventGenerator& operator=(const tEventGenerator&) = delete;

  // Bound by the static set-up before any task runs.
  void SetWindowUpdatePort(tWindowUpdatePort* port) { updates_ = port; }

  // ---- The task ------------------------------------------------------------
  // The task's mailbox, stored when the task starts; until then no tick is
  // posted and the hold timer's expiry reaches nobody.
  void SetOwnAddress(tMailAddress address);
  // Context: any, the interrupt bracket included (read under the system lock).
  tMailAddress OwnAddress() const;
  // One message taken from the task's mailbox; the caller releases it.
  // Routed by component id, then (component 25) by code.
  void Dispatch(const tMessage& message);
  // Code 2: the periodic duties in their fixed order (kTickSteps in the
  // .cpp): counts the tick and fires the timers that are due, runs the blink
  // clock (on for 9 ticks, off for 5, kSystemEventBlink at every change).
  void OnTick();

  // ---- Timers (codes 5 to 8) -------------------------------------------------
  // A full list (50) or an exhausted heap drops the start; nothing is
  // reported. Stopping matches the tag and the owner, and only timers of the
  // same kind: a periodic stop never takes a one-shot of the same number, nor
  // the reverse. Stopping a timer that does not exist does nothing.
  //
  // A period of 100 ms or less runs at 100 ms and its ticks carry 100; it is
  // stopped with the period it was started with.
  void StartPeriodicTimer(int32_t periodMs, tMailAddress owner);
  void StopPeriodicTimer(int32_t periodMs, tMailAddress owner);
  void StartOneShotTimer(int32_t delayMs, uint16_t id, tMailAddress owner);
  void StopOneShotTimer(uint16_t id, tMailAddress owner);

  // ---- System events -------------------------------------------------------
  // A window already registered, or beyond the 45th, is not added.
  void AddEventWindow(tEventWindow* window);
  // Moves the last registered window into the freed place.
  void RemoveEventWindow(tEventWindow* window);
  // Delivers the type, on the calling task, to each registered window that
  // lists it, in registry order, holding a reference to every window for the
  // length of the broadcast; then asks the compositor once per distinct
  // window address for an update (full for kSystemEventPlotDone, partial
  // for kSystemEventPartialUpdate, else the top window). Context: any task;
  // takes the lock only to copy the registry.
  void BroadcastEvent(int32_t type);

  // ---- Hold timer ----------------------------------------------------------
  // Starts a one-shot of the given delay, addressed to the task itself, under
  // a new sequence number; its expiry broadcasts kSystemEventHoldTimer unless
  // a later start or a cancel came first.
  void StartHoldTimer(int32_t ms);
  void CancelHoldTimer();
  // Code 0 addressed to the task: the expiry of hold timer id.
  void OnHoldTimerExpired(int16_t id);

  // ---- Copies for the services below ---------------------------------------
  // The Audio service hands every saved sound settings record here; the
  // Alarms service reads its alarm sounds switch and style from the copy.
  void SetSoundSettings(const tSoundSettings& settings);
  tSoundSettings SoundSettings();
  // Set while the unit runs its demo mode (settings record 85).
  bool DemoMode();
  // The start-up steps run as the watched components report ready
  // (component 1, code 1); code 48 switches demo mode.
  tStartupSequence& Startup() { return startup_; }
  void SetStartupPorts(tStartupPorts* ports) { startup_.SetPorts(ports); }
  void ReloadSettings() { startup_.ReloadSettings(); }
  // The navigation side's per-tick duty (trail playback, mode alarms).
  tTickDuty& Duty() { return tickDuty_; }
  void SetTickDutyPorts(tTickDutyPorts* ports) { tickDuty_.SetPorts(ports); }
  // The pages' map picture requests; the Plotter's notices come here.
  tPlotRequestTracker& PlotRequests() { return plotRequests_; }
  void SetPlotTrackerPorts(tPlotTrackerPorts* ports) { plotRequests_.SetPorts(ports); }
  // Storage cards; the Flash service's notices come here.
  tMediaWatcher& Media() { return media_; }
  void SetMediaWatcherPorts(tMediaWatcherPorts* ports) { media_.SetPorts(ports); }
  // Power, storage, shutdown, the seconds counter and the load meter.
  tUnitMonitor& Monitor() { return monitor_; }
  void SetUnitMonitorPorts(tUnitMonitorPorts* ports) { monitor_.SetPorts(ports); }
  // The symbol last chosen for a waypoint (settings record 89), which the
  // next new waypoint takes.
  void SetWaypointSymbol(int32_t symbol);
  int32_t WaypointSymbol();

  // ---- Members that lock through this object ---------------------------------
  // The lock nests: a member's operation may call back into this object.
  tMutex& Lock() { return lock_; }
  tSunMoonRequests& SunMoon() { return sunMoon_; }
  // Trail recorder and find runner: the navigation state feeds the recorder
  // its fixes; DataSearch replies (component 5) go to the find runner.
  tTrailRecorder& Trails() { return trails_; }
  tFindRunner& Finds() { return finds_; }
  // The unit's own sensor source (data_sources.h), read under the lock.
  tInternalSensors& InternalSensors() { return internalSensors_; }
  // The serial data link on port 1 (data_link.h); its duties run in the tick,
  // under the lock. The static set-up binds its host.
  tDataLink& DataLink() { return link_; }
  void SetDataLinkHost(tDataLinkHost* host) { link_.SetHost(host); }

  // ---- Navigation state and targets -------------------------------------------
  tNavigationState& Navigation() { return navigation_; }
  // After every change of the target, without the lock: the lists that
  // depend on the destination are rebuilt and kSystemEventTarget broadcast.
  void OnNavigationChanged();
  // Goes to the stored position (converted to a geographic position).
  void GoToStoredPosition();
  void SetStoredPosition(const tStoredPosition& stored);
  tStoredPosition StoredPosition();

  // ---- Navigation results, data sources and the NMEA feed ---------------------
  tNavigationResults& Results() { return results_; }
  // The total odometer (the distance of settings record 86), in nautical
  // miles; real fixes add what they moved.
  void AddToOdometer(double nm);
  // The stored total, at start-up.
  void SetOdometer(double nm);
  double Odometer();

  // ---- Power-off ---------------------------------------------------------------
  // Under the lock: record 86 saved from the usage record (odometer and
  // seconds counter), then the trail recorder's last position recorded and
  // its batch stored. The window system's power-off calls it before its
  // final commit, which writes both.
  void SaveUsageAndFlushTrail();
  // Once a second, after the results' own work: the feed by the ports' speed.
  void PaceNmeaOutput(tSentenceOutput& out) { results_.PaceNmeaOutput(out); }

  // ---- Diagnostics (take the lock) -----------------------------------------
  int32_t TickCount();
  int16_t TimerCount();
  int16_t EventWindowCount();
  bool BlinkPhase();

 private:
  // Adds the entry; false when the list is full or the record cannot be had.
  bool AddTimerLocked(int32_t tag, tMailAddress owner, int32_t periodMs, int32_t delayMs);
  void RemoveTimerLocked(int32_t tag, tMailAddress owner, bool periodic);
  // Posts what is due; a one-shot leaves the list as it fires.
  void FireTimersLocked();
  // Counts the blink clock down; true when the phase changed.
  bool StepBlinkLocked();

  // Handlers of the dispatch tables: one per component, one per own code.
  using tMessageHandler = void (tEventGenerator::*)(const tMessage&);
  struct tComponentHandler {
    int32_t componentId;
    tMessageHandler handler;
  };
  struct tCodeHandler {
    int16_t code;
    tMessageHandler handler;
  };
  static const tComponentHandler kComponentHandlers[];
  static const tCodeHandler kOwnCodeHandlers[];
  void OnOwnMessage(const tMessage& message);
  void OnSunMoonMessage(const tMessage& message);
  void OnDataSearchMessage(const tMessage& message);
  void OnRegistryMessage(const tMessage& message);
  void OnPlotterMessage(const tMessage& message);
  void OnFlashMessage(const tMessage& message);
  void OnSetDemoModeMessage(const tMessage& message);
  // GPS notices 1, 3, 4 and Navigation notices 0, 1 go to the results.
  void OnGpsMessage(const tMessage& message);
  void OnNavigationMessage(const tMessage& message);
  void OnOneShotExpiredMessage(const tMessage& message);
  void OnTickMessage(const tMessage& message);
  void OnStartPeriodicMessage(const tMessage& message);
  void OnStopPeriodicMessage(const tMessage& message);
  void OnStartOneShotMessage(const tMessage& message);
  void OnStopOneShotMessage(const tMessage& message);
  void OnFollowRouteMessage(const tMessage& message);
  void OnSystemEventMessage(const tMessage& message);

  // The tick's steps, in order (kTickSteps); each takes the lock itself and
  // broadcasts without it.
  using tTickStep = void (tEventGenerator::*)();
  static const tTickStep kTickSteps[];
  void TickSensors();
  void TickLink();
  void TickTimers();
  void TickBlink();
  void TickNavigationDuty();
  void TickMonitorChecks();
  void TickSeconds();
  void TickLoad();

  tMutex lock_;
  tSoundSettings soundSettings_;
  bool blinkPhase_ = true;
  int32_t waypointSymbol_ = kNewWaypointSymbol;
  // Tag (the period as started, or the one-shot's id), owner, and a
  // tTimerRecord.
  tSubscriberList timers_{kTimerCapacity};
  // Pointers only: a window stays registered from activation to its close.
  tEventWindow* windows_[kEventWindowCapacity] = {};
  int16_t windowCount_ = 0;
  int32_t blinkCountdown_ = 0;
  // 100 ms ticks since start, the time base of all timers; it only grows (a
  // due tick is compared across the 32-bit wrap, some 6.8 years on).
  int32_t tickCount_ = 0;
  // Written under the lock and the system lock; read under either.
  tMailAddress ownAddress_ = kEmptyMailAddress;
  int16_t holdSequence_ = 0;
  bool holdPending_ = false;
  tWindowUpdatePort* updates_ = nullptr;
  tStartupSequence startup_{lock_};
  tTickDuty tickDuty_{lock_};
  tUnitMonitor monitor_{lock_};
  tPlotRequestTracker plotRequests_{lock_};
  tMediaWatcher media_{lock_};
  tSunMoonRequests sunMoon_{*this};
  // Trail recorder and find runner, locking through lock_.
  tTrailRecorder trails_{*this};
  tFindRunner finds_{*this};
  // ---- Navigation state and targets -------------------------------------------
  tNavigationState navigation_{*this};
  tStoredPosition storedPosition_;
  // ---- Navigation results, data sources and the NMEA feed ---------------------
  tInternalSensors internalSensors_{*this};
  tNavigationResults results_{*this};
  userdata::tDistanceTotals usageRecord_;
  // ---- Serial data link -------------------------------------------------------
  tDataLink link_;
};

// The one object of the system, built by the static set-up.
extern tStaticObject<tEventGenerator> gEventGenerator;

// The task's mailbox, made by the task; released by the program's tear-down
// once no task runs.
extern tMailboxRef gEventGeneratorMailbox;
void ReleaseEventGeneratorMailbox();

// Entry of the task "EventGenerator": makes its mailbox, stores its address,
// registers component 25, watches the ten components of the start-up
// sequence (startup_sequence.h) and serves the mailbox for ever. Without the object
// or a mailbox address the task ends.
void EventGeneratorTask();

// The tick thread's 100 ms duty (gTickHooks.eventGeneratorTick), inside the
// interrupt bracket: flushes the debug trace, then posts a tick to the task
// unless it has no address yet or kTickQueueLimit messages already wait.
void EventGeneratorTick();

}  // namespace navigation
