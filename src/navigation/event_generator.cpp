/*
 * Runs the periodic work and event delivery of one task, fed through a single mailbox.
 * EventGeneratorTick posts a tick message to that mailbox; EventGeneratorTask takes messages one
 * at a time and hands each to Dispatch, which picks a handler by component and, for the task's own
 * messages, by code. A tick message runs the steps of kTickSteps in order, among them the timer
 * list and the blink phase, and their results go out as posted messages or as system events to the
 * registered windows. Other tasks may call the public methods directly, so the shared state is
 * guarded by lock_. No tick is posted until the task has stored its own address.
 */
#include "navigation/event_generator.h"

#include <algorithm>
#include <iterator>

#include <new>

#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/system_lock.h"

namespace navigation {

// EventGeneratorTask and EventGeneratorTick both test Built() before they use the object, so
// either may run before it exists.
tStaticObject<tEventGenerator> gEventGenerator;
tMailboxRef gEventGeneratorMailbox;

namespace {

// What a timer entry keeps besides its tag and owner. A period of 0 marks a
// one-shot.
class tTimerRecord : public tSharedObject {
 public:
  tTimerRecord(int32_t periodMs, int32_t dueTick) : periodMs(periodMs), dueTick(dueTick) {}
  // In milliseconds, already raised to at least one tick for a periodic timer; the entry's tag
  // keeps the value the owner asked for.
  int32_t periodMs = 0;
  // A value of tickCount_, not milliseconds; it may have wrapped, so compare it through IsDue
  // only.
  int32_t dueTick = 0;
};

// The cast is unchecked: it relies on AddTimerLocked storing a tTimerRecord with the entry.
tTimerRecord* RecordOf(const tSubscriber& entry) {
  return static_cast<tTimerRecord*>(entry.object.Get());
}

// Tick arithmetic wraps at 32 bits instead of overflowing.
int32_t NextTick(int32_t tick) {
  return static_cast<int32_t>(static_cast<uint32_t>(tick) + 1u);
}
int32_t TickAfter(int32_t tick, int32_t ms) {
  // The division drops any part of a tick: with a 100 ms tick, 250 ms is 2 ticks and 50 ms is
  // none, which makes the timer due at the next tick.
  return static_cast<int32_t>(static_cast<uint32_t>(tick) + static_cast<uint32_t>(ms / kTickMs));
}
bool IsDue(int32_t dueTick, int32_t now) {
  // The sign of the wrapped difference decides, so the test holds across the wrap while the two
  // lie less than 2^31 ticks apart. Due at -2147483648 with now at 2147483647 gives -1, not due;
  // one tick later it gives 0, due. A plain now >= dueTick would fire that timer a tick early.
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(dueTick)) >= 0;
}

int16_t UpdateKindOf(int32_t type) {
  if (type == kSystemEventPartialUpdate) return kUpdatePartial;
  if (type == kSystemEventPlotDone) return kUpdateFull;
  // Blink, hold-timer and target events all end here.
  return kUpdateTopWindow;
}

// Best effort: without memory nothing is posted, and the result of PostMail is not passed on, so
// callers carry on either way.
void PostEvent(tMailAddress address, int16_t code, int32_t value) {
  tMessageRef message(new (std::nothrow) tEventMessage(code, value));
  if (message) PostMail(address, message, kEventPostTimeoutMs);
}

// The components whose ready notices drive the start-up sequence.
constexpr int32_t kWatchedComponents[] = {kAudioId,    kDatabaseId,     kDataSearchId, kDataStorageId,
                                          kFlashId,    kGpsId,          kGraphicsId,   kNavigationId,
                                          kSerialServerId, kEventGeneratorId, kGroupManagerId};

// Blink phases in ticks, counted down to -1 (so each lasts one tick more).
constexpr int32_t kBlinkOnCountdown = 8;
constexpr int32_t kBlinkOffCountdown = 4;

}  // namespace

tEventGenerator::tEventGenerator() = default;

// ---- The task ----------------------------------------------------------------

void tEventGenerator::SetOwnAddress(tMailAddress address) {
  // Done before lock_ is taken, so the call into plotRequests_ is not made while holding it.
  plotRequests_.SetOwnAddress(address);
  tMutexGuard guard(lock_);
  // Readers use either lock: OwnAddress takes only the system lock, StartHoldTimer reads the
  // address under lock_. The write therefore holds both, lock_ first.
  tSystemLockGuard system;
  ownAddress_ = address;
}

// Avoids lock_ so that EventGeneratorTick need not wait for a task that holds it, for example
// while timers are being posted.
tMailAddress tEventGenerator::OwnAddress() const {
  tSystemLockGuard system;
  return ownAddress_;
}

// Other services' replies and notices reach this task too; each goes to the
// duty that asked for it. Later duties add their component here.
const tEventGenerator::tComponentHandler tEventGenerator::kComponentHandlers[] = {
    {kEventGeneratorId, &tEventGenerator::OnOwnMessage},
    {kSunMoonId, &tEventGenerator::OnSunMoonMessage},
    {kDataSearchId, &tEventGenerator::OnDataSearchMessage},
    {kGpsId, &tEventGenerator::OnGpsMessage},
    {kNavigationId, &tEventGenerator::OnNavigationMessage},
    {kComponentServerId, &tEventGenerator::OnRegistryMessage},
    {kPlotterId, &tEventGenerator::OnPlotterMessage},
    {kFlashId, &tEventGenerator::OnFlashMessage},
};

// Codes 0 to 57 may have a handler; the others are ignored.
const tEventGenerator::tCodeHandler tEventGenerator::kOwnCodeHandlers[] = {
    {kOneShotExpiredCode, &tEventGenerator::OnOneShotExpiredMessage},
    {kEventTickCode, &tEventGenerator::OnTickMessage},
    {kStartPeriodicTimerCode, &tEventGenerator::OnStartPeriodicMessage},
    {kStopPeriodicTimerCode, &tEventGenerator::OnStopPeriodicMessage},
    {kStartOneShotTimerCode, &tEventGenerator::OnStartOneShotMessage},
    {kStopOneShotTimerCode, &tEventGenerator::OnStopOneShotMessage},
    {kFollowRouteCode, &tEventGenerator::OnFollowRouteMessage},
    {kSystemEventCode, &tEventGenerator::OnSystemEventMessage},
    {kSetDemoModeCode, &tEventGenerator::OnSetDemoModeMessage},
};

// The first row with the message's component wins, and a component without a row is ignored. No
// lock is held here; handlers take lock_ where they need it.
void tEventGenerator::Dispatch(const tMessage& message) {
  for (const tComponentHandler& entry : kComponentHandlers) {
    if (entry.componentId != message.componentId) continue;
    (this->*entry.handler)(message);
    return;
  }
}

void tEventGenerator::OnOwnMessage(const tMessage& message) {
  if (message.code < 0 || message.code >= kEventCodeSlots) return;
  for (const tCodeHandler& entry : kOwnCodeHandlers) {
    if (entry.code != message.code) continue;
    (this->*entry.handler)(message);
    return;
  }
}

void tEventGenerator::OnSunMoonMessage(const tMessage& message) { sunMoon_.OnReply(message); }

void tEventGenerator::OnDataSearchMessage(const tMessage& message) { finds_.OnReply(message); }

// Only a watched component's new server counts as its ready notice (the
// Graphics component registers without a mailbox: the address says nothing).
void tEventGenerator::OnRegistryMessage(const tMessage& message) {
  if (message.code != kComponentNoticeCode) return;
  // The code alone does not prove the message's class, so a message of another class is ignored.
  // The notices come from the Watch calls in EventGeneratorTask.
  if (const auto* notice = dynamic_cast<const tRegistryNotice*>(&message)) {
    startup_.OnComponentReady(notice->watchedId);
  }
}

void tEventGenerator::OnPlotterMessage(const tMessage& message) {
  plotRequests_.OnPlotterMessage(message);
}

void tEventGenerator::OnFlashMessage(const tMessage& message) { media_.OnFlashMessage(message); }

// The event field carries the saved flag.
void tEventGenerator::OnSetDemoModeMessage(const tMessage& message) {
  if (const auto* event = dynamic_cast<const tEventMessage*>(&message)) {
    startup_.SetDemoMode(event->event != 0);
  }
}
// The message's class, not its code, tells the notices apart; one that matches none of the three
// is ignored.
void tEventGenerator::OnGpsMessage(const tMessage& message) {
  if (const auto* time = dynamic_cast<const tGpsTimeNotice*>(&message)) {
    results_.OnSecondTick(time->utc, time->local);
  } else if (const auto* sky = dynamic_cast<const tGpsSatelliteNotice*>(&message)) {
    tSatelliteReport report;
    // std::copy does not check the target, so the report's channel array must be at least as long
    // as the notice's. The same holds for the satellites below.
    std::copy(std::begin(sky->channels), std::end(sky->channels), report.channels);
    report.precision = sky->precision;
    report.satellitesInView = sky->satellitesInView;
    std::copy(std::begin(sky->satellites), std::end(sky->satellites), report.satellites);
    results_.OnSatelliteReport(report);
  } else if (const auto* d = dynamic_cast<const tGpsDgpsNotice*>(&message)) {
    // The values are matched by position, so their order must follow the status type's own order.
    results_.OnDgpsStatus({d->state, d->beaconSeen, d->dgpsAge, d->stationId, d->beaconSignal,
                           d->beaconQuality, d->beaconBitRateCode, d->beaconFrequency});
  }
}

void tEventGenerator::OnNavigationMessage(const tMessage& message) {
  if (const auto* data = dynamic_cast<const tNavigationData*>(&message)) {
    results_.OnNavigationData(ResultOf(*data), data->origin, data->destination);
  } else if (const auto* vnav = dynamic_cast<const tVnavStatus*>(&message)) {
    results_.OnVnavStatus({vnav->state, vnav->profileAltitude, vnav->timeToStart});
  }
}

void tEventGenerator::AddToOdometer(double nm) {
  tMutexGuard guard(lock_);
  // The lock covers the read and the write; otherwise two tasks adding at once could lose one
  // distance.
  usageRecord_.distance += nm;
}

void tEventGenerator::SetOdometer(double nm) {
  tMutexGuard guard(lock_);
  usageRecord_.distance = nm;
}

double tEventGenerator::Odometer() {
  tMutexGuard guard(lock_);
  return usageRecord_.distance;
}

void tEventGenerator::SaveUsageAndFlushTrail() {
  // One hold of the lock covers both calls, so no other task's locked change falls between the
  // saved usage and the flushed trail.
  tMutexGuard guard(lock_);
  monitor_.SaveUsage();
  trails_.FlushPending();
}

void tEventGenerator::OnOneShotExpiredMessage(const tMessage& message) {
  if (const auto* event = dynamic_cast<const tEventMessage*>(&message)) {
    OnHoldTimerExpired(static_cast<int16_t>(event->event));
  }
}

void tEventGenerator::OnTickMessage(const tMessage&) { OnTick(); }

void tEventGenerator::OnStartPeriodicMessage(const tMessage& message) {
  if (const auto* timer = dynamic_cast<const tTimerRequest*>(&message)) {
    StartPeriodicTimer(timer->ms, timer->owner);
  }
}

void tEventGenerator::OnStopPeriodicMessage(const tMessage& message) {
  if (const auto* timer = dynamic_cast<const tTimerRequest*>(&message)) {
    StopPeriodicTimer(timer->ms, timer->owner);
  }
}

void tEventGenerator::OnStartOneShotMessage(const tMessage& message) {
  if (const auto* timer = dynamic_cast<const tTimerRequest*>(&message)) {
    StartOneShotTimer(timer->ms, timer->id, timer->owner);
  }
}

void tEventGenerator::OnStopOneShotMessage(const tMessage& message) {
  if (const auto* timer = dynamic_cast<const tTimerRequest*>(&message)) {
    StopOneShotTimer(timer->id, timer->owner);
  }
}

void tEventGenerator::OnFollowRouteMessage(const tMessage& message) {
  if (const auto* follow = dynamic_cast<const tFollowRouteRequest*>(&message)) {
    navigation_.FollowRoute(follow->route, static_cast<int16_t>(follow->leg), follow->useNearest,
                            follow->firstLeg, follow->ignorePassed);
  }
}

void tEventGenerator::OnSystemEventMessage(const tMessage& message) {
  // An event sent as a message reaches the windows on this task, while a direct call of
  // BroadcastEvent delivers it on the caller's.
  if (const auto* event = dynamic_cast<const tEventMessage*>(&message)) BroadcastEvent(event->event);
}

// The periodic duties in their fixed order.
const tEventGenerator::tTickStep tEventGenerator::kTickSteps[] = {
    &tEventGenerator::TickSensors,  // 1
    &tEventGenerator::TickLink,     // 2
    &tEventGenerator::TickTimers,  // 3
    &tEventGenerator::TickBlink,   // 4
    &tEventGenerator::TickMonitorChecks,   // 5
    &tEventGenerator::TickNavigationDuty,  // 6
    &tEventGenerator::TickSeconds,         // 7
    &tEventGenerator::TickLoad,            // 8
};

// This step and the two below enter monitor_ without holding lock_, unlike the navigation duty.
void tEventGenerator::TickMonitorChecks() { monitor_.TickChecks(); }
void tEventGenerator::TickSeconds() { monitor_.TickSeconds(); }
void tEventGenerator::TickLoad() { monitor_.TickLoad(); }

void tEventGenerator::TickNavigationDuty() {
  tMutexGuard guard(lock_);
  tickDuty_.TickDuty();
}

// Each step that needs lock_ takes and releases it itself, so other tasks can get in between
// steps. The tick count advances in step 3, so a timer started during steps 1 or 2 still counts
// from the previous tick.
void tEventGenerator::OnTick() {
  for (tTickStep step : kTickSteps) (this->*step)();
}

void tEventGenerator::TickSensors() {
  internalSensors_.OnTick();
}

void tEventGenerator::TickLink() {
  tMutexGuard guard(lock_);
  link_.LinkTick();
}

void tEventGenerator::TickTimers() {
  tMutexGuard guard(lock_);
  // Advanced before the timers are checked: a 200 ms timer started at count 10 is due at 12 and
  // fires in the step that makes the count 12, with a 100 ms tick.
  tickCount_ = NextTick(tickCount_);
  FireTimersLocked();
}

void tEventGenerator::TickBlink() {
  bool blinked;
  {
    tMutexGuard guard(lock_);
    blinked = StepBlinkLocked();
  }
  // Sent after the guard's block has ended, because the broadcast calls into windows, which may
  // need the lock from another task.
  if (blinked) BroadcastEvent(kSystemEventBlink);
}

bool tEventGenerator::StepBlinkLocked() {
  // The old value is tested and then decremented. From 8, eight calls return false and the ninth
  // flips the phase, so "on" lasts 9 ticks and "off", from 4, lasts 5.
  if (blinkCountdown_-- != 0) return false;
  blinkPhase_ = !blinkPhase_;
  blinkCountdown_ = blinkPhase_ ? kBlinkOnCountdown : kBlinkOffCountdown;
  return true;
}

// ---- Timers --------------------------------------------------------------------

bool tEventGenerator::AddTimerLocked(int32_t tag, tMailAddress owner, int32_t periodMs,
                                     int32_t delayMs) {
  // A full list refuses the timer before a record is allocated. The Start methods return nothing,
  // so their callers do not learn of it.
  if (timers_.Count() >= timers_.Capacity()) return false;
  tSharedObjectRef record(new (std::nothrow) tTimerRecord(periodMs, TickAfter(tickCount_, delayMs)));
  if (!record) return false;
  return timers_.Add(tag, owner, record);
}

// Removes the first match only. Starting does not look for duplicates, so a timer started twice
// needs two stops.
void tEventGenerator::RemoveTimerLocked(int32_t tag, tMailAddress owner, bool periodic) {
  for (int32_t i = 0; i < timers_.Count(); ++i) {
    const tSubscriber& entry = timers_.At(i);
    if (entry.tag != tag || entry.address.IsDifferent(owner)) continue;
    // A periodic timer's tag is its period and a one-shot's is its id, so one owner can have tag
    // 1000 in both kinds; the period tells them apart.
    if ((RecordOf(entry)->periodMs != 0) != periodic) continue;
    timers_.RemoveAt(i);
    // Leaves at once, since entry refers into the list that RemoveAt has just changed.
    return;
  }
}

void tEventGenerator::StartPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  tMutexGuard guard(lock_);
  // Raising the period to one tick also keeps it from being 0, which would mark a one-shot. The
  // tag stays as requested, so StopPeriodicTimer must get the same number: a request for 30 ms is
  // stored under tag 30, runs every tick and reports kTickMs in its messages.
  const int32_t period = periodMs <= kTickMs ? kTickMs : periodMs;
  AddTimerLocked(periodMs, owner, period, period);
}

void tEventGenerator::StopPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  tMutexGuard guard(lock_);
  RemoveTimerLocked(periodMs, owner, true);
}

void tEventGenerator::StartOneShotTimer(int32_t delayMs, uint16_t id, tMailAddress owner) {
  tMutexGuard guard(lock_);
  AddTimerLocked(id, owner, 0, delayMs);
}

void tEventGenerator::StopOneShotTimer(uint16_t id, tMailAddress owner) {
  tMutexGuard guard(lock_);
  RemoveTimerLocked(id, owner, false);
}

void tEventGenerator::FireTimersLocked() {
  // A post may switch to the owner's task; the lock keeps the list as it is
  // meanwhile.
  for (int32_t i = 0; i < timers_.Count(); ++i) {
    const tSubscriber& entry = timers_.At(i);
    tTimerRecord* record = RecordOf(entry);
    if (!IsDue(record->dueTick, tickCount_)) continue;
    const tMailAddress owner = entry.address;
    if (record->periodMs != 0) {
      // Counted from the current tick and set before the post. A period of 250 ms with a 100 ms
      // tick fires every 2 ticks, although the message still carries 250.
      record->dueTick = TickAfter(tickCount_, record->periodMs);
      PostEvent(owner, kTimerTickCode, record->periodMs);
    } else {
      // The id travels as the int16 the owners compare it with.
      PostEvent(owner, kOneShotExpiredCode, static_cast<int16_t>(entry.tag));
      timers_.RemoveAt(i);
    }
  }
}

// ---- System events ---------------------------------------------------------------

void tEventGenerator::AddEventWindow(tEventWindow* window) {
  if (!window) return;
  tMutexGuard guard(lock_);
  // A window registered twice would get every event twice and would still be
  // registered after its one removal, left to be called once it is gone.
  for (int16_t i = 0; i < windowCount_; ++i) {
    if (windows_[i] == window) return;
  }
  // A full list ignores the window. The limit also keeps the arrays in BroadcastEvent, which have
  // this same size, within bounds.
  if (windowCount_ >= kEventWindowCapacity) return;
  windows_[windowCount_++] = window;
}

void tEventGenerator::RemoveEventWindow(tEventWindow* window) {
  tMutexGuard guard(lock_);
  for (int16_t i = 0; i < windowCount_; ++i) {
    if (windows_[i] != window) continue;
    --windowCount_;
    // The last window fills the gap, so order is not kept: removing the first of A, B, C leaves C,
    // B. A broadcast that has already taken its snapshot can still call the removed window.
    windows_[i] = windows_[windowCount_];
    windows_[windowCount_] = nullptr;
    return;
  }
}

void tEventGenerator::BroadcastEvent(int32_t type) {
  tShared<tEventWindow> snapshot[kEventWindowCapacity];
  int16_t count = 0;
  {
    tMutexGuard guard(lock_);
    // The snapshot holds a reference to each window, so one removed during the broadcast stays
    // alive until it ends. This method holds the lock only for the copy, and windows may add or
    // remove themselves while being called.
    for (; count < windowCount_; ++count) snapshot[count].Assign(windows_[count]);
  }
  const int16_t kind = UpdateKindOf(type);
  tMailAddress updated[kEventWindowCapacity];
  int16_t updatedCount = 0;
  for (int16_t i = 0; i < count; ++i) {
    tEventWindow* window = snapshot[i].Get();
    if (!window->WantsSystemEvent(type)) continue;
    // Delivered before the update is requested, so the window has seen the event by the time its
    // redraw is asked for.
    window->DeliverSystemEvent(type);
    const tMailAddress address = window->WindowSystemAddress();
    bool seen = false;
    // Windows sharing a window system cause one update between them: three windows at addresses P,
    // P and Q get three events but only two requests.
    for (int16_t j = 0; j < updatedCount && !seen; ++j) seen = updated[j].IsEqual(address);
    if (seen) continue;
    updated[updatedCount++] = address;
    // Without an update receiver the events are still delivered; only the redraw requests are left
    // out.
    if (updates_) updates_->RequestUpdate(address, kind);
  }
}

// ---- Hold timer ------------------------------------------------------------------

void tEventGenerator::StartHoldTimer(int32_t ms) {
  tMutexGuard guard(lock_);
  // A restart leaves the earlier timer in the list but makes its number stale: if 7 is running and
  // 8 starts, the expiry of 7 is ignored. The cast wraps 32767 to -32768.
  holdSequence_ = static_cast<int16_t>(holdSequence_ + 1);
  // The tag is the number as uint16, and FireTimersLocked turns it back into int16: -32768 is
  // stored as 32768 and arrives as -32768, so the comparison on expiry still matches.
  AddTimerLocked(static_cast<uint16_t>(holdSequence_), ownAddress_, 0, ms);
  holdPending_ = true;
}

void tEventGenerator::CancelHoldTimer() {
  tMutexGuard guard(lock_);
  // Only the flag is cleared. The timer keeps its place in the list until it runs out, and its
  // expiry is then ignored.
  holdPending_ = false;
}

void tEventGenerator::OnHoldTimerExpired(int16_t id) {
  {
    tMutexGuard guard(lock_);
    // Both tests are needed: the flag rejects a cancelled timer, the number one replaced by a
    // later start. Testing and clearing under one lock lets a start or cancel from another task
    // come only before or after.
    if (!holdPending_ || id != holdSequence_) return;
    holdPending_ = false;
  }
  BroadcastEvent(kSystemEventHoldTimer);
}

// ---- Copies for the services below --------------------------------------------

void tEventGenerator::SetSoundSettings(const tSoundSettings& settings) {
  tMutexGuard guard(lock_);
  soundSettings_ = settings;
}

tSoundSettings tEventGenerator::SoundSettings() {
  tMutexGuard guard(lock_);
  // The returned copy is made before the guard lets go, so a caller never sees half-changed
  // settings.
  return soundSettings_;
}

void tEventGenerator::SetWaypointSymbol(int32_t symbol) {
  tMutexGuard guard(lock_);
  waypointSymbol_ = symbol;
}

int32_t tEventGenerator::WaypointSymbol() {
  tMutexGuard guard(lock_);
  return waypointSymbol_;
}

// ---- Navigation state and targets -------------------------------------------------

void tEventGenerator::OnNavigationChanged() { BroadcastEvent(kSystemEventTarget); }

void tEventGenerator::SetStoredPosition(const tStoredPosition& stored) {
  tMutexGuard guard(lock_);
  storedPosition_ = stored;
}

tStoredPosition tEventGenerator::StoredPosition() {
  tMutexGuard guard(lock_);
  return storedPosition_;
}

void tEventGenerator::GoToStoredPosition() {
  // StoredPosition locks just for its copy, so the conversion and the navigation call work on that
  // copy without this method holding the lock.
  const tGeoPos destination = MercatorToGeo(StoredPosition().position);
  navigation_.GoToPosition(destination, tString());
}

bool tEventGenerator::DemoMode() { return startup_.DemoMode(); }

// ---- Diagnostics ---------------------------------------------------------------

int32_t tEventGenerator::TickCount() {
  tMutexGuard guard(lock_);
  return tickCount_;
}

int16_t tEventGenerator::TimerCount() {
  tMutexGuard guard(lock_);
  // Includes hold timers that were cancelled or replaced and have not yet run out.
  return timers_.Count();
}

int16_t tEventGenerator::EventWindowCount() {
  tMutexGuard guard(lock_);
  return windowCount_;
}

bool tEventGenerator::BlinkPhase() {
  tMutexGuard guard(lock_);
  return blinkPhase_;
}

// ---- Task and tick ---------------------------------------------------------------

void ReleaseEventGeneratorMailbox() {
  // EventGeneratorTask works through a plain pointer to this mailbox, so the reference must stay
  // until its loop no longer runs.
  gEventGeneratorMailbox.Reset();
}

void EventGeneratorTask() {
  gEventGeneratorMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gEventGeneratorMailbox.Get();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0 || !gEventGenerator.Built()) return;
  tEventGenerator& events = *gEventGenerator;
  const tMailAddress address = mailbox->Address();
  // From here on EventGeneratorTick finds an address and may post; those messages wait in the
  // mailbox until the loop below starts.
  events.SetOwnAddress(address);
  events.SunMoon().SetOwnAddress(address);
  events.Navigation().SetOwnAddress(address);
  events.InternalSensors().SetOwnAddress(address);
  if (gComponentRegistry.Built()) {
    tComponentInfo info;
    info.value[0] = 1;
    gComponentRegistry->Register(kEventGeneratorId, kDefaultComponentOrder, address, info);
    // The list includes this component itself. The notices arrive at this mailbox and reach
    // startup_ through OnRegistryMessage.
    for (int32_t id : kWatchedComponents) gComponentRegistry->Watch(id, address);
  }

  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    if (mailbox->Take(message) != kMailOk) continue;
    events.Dispatch(*message);
    // Released now; otherwise the handled message would stay in memory through the next wait,
    // which has no time limit.
    message.Reset();
  }
}

void EventGeneratorTick() {
  // Comes before the checks, so the log is flushed even when no tick can be posted.
  FlushDebugLog();
  if (!gEventGenerator.Built()) return;
  const tMailAddress own = gEventGenerator->OwnAddress();
  if (own.IsEqual(kEmptyMailAddress)) return;
  // When the task falls behind, ticks are dropped instead of piling up. tickCount_ therefore
  // counts handled ticks, not elapsed time, and timers run late by the ticks dropped.
  if (gMailboxRegistry.GetQueueLength(own) >= kTickQueueLimit) return;
  tMessageRef tick(new (std::nothrow) tMessage(kEventGeneratorId, kEventTickCode));
  if (tick) PostMail(own, tick, kEventPostTimeoutMs);
}

}  // namespace navigation
