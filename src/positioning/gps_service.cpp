/*
 * Runs the GPS service: received NMEA sentences become fixes, satellite, DGPS and time notices for
 * subscribers, and commands go back to the receiver. GpsTask attaches the mailbox, sets the
 * address, calls Start and then registers; from there mail reaches Dispatch, which hands
 * sentences, beacon status, power changes and second ticks to their methods. Sentences wait in
 * slots until an RMC triggers assembly, filtering and publishing, while the second tick ages that
 * data and drives the simulator. The state is shared with callers in other tasks under mutex_,
 * which must be recursive because locked methods call one another.
 */
#include "positioning/gps_service.h"

#include <cstdint>
#include <ctime>
#include <new>

#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/random.h"
#include "kernel/system_events.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "platform/clock.h"
#include "positioning/nmea_dsc.h"
#include "positioning/nmea_waypoints.h"
#include "positioning/receiver_sentences.h"

namespace positioning {

// The hooks and the task test Built() before each use, since they can run in a program where the
// service was never constructed.
tStaticObject<tGps> gGps;
tMailboxRef gGpsMailbox;

namespace {

// The self-test replies: with and without sentence data since the last time-out.
constexpr const char* kSelfTestWithData = "$PRWIBIT,0000,0000,0000,0000,0000,0001,0,0,13,0,01.41";
constexpr const char* kSelfTestWithoutData =
    "$PRWIBIT,0000,0000,0000,0000,0001,0001,0,0,13,0,01.41";

// The unit's test rig (window compositor test mode 1).
constexpr int32_t kRigTestMode = 1;

// A distress comment is matched on this many leading units.
constexpr int32_t kDistressCommentMatch = 8;

// Receiver messages of binary mode.
constexpr int16_t kInitMessageId = 1200;
constexpr int16_t kInitMessageWords = 21;
constexpr uint16_t kInitWithFlagWord = 28;
constexpr uint16_t kInitWord = 24;
constexpr int16_t kDgpsMessageId = 1214;
constexpr int16_t kDgpsMessageWords = 3;
constexpr uint16_t kDgpsBeaconWord = 2;
constexpr uint16_t kDgpsNoBeaconWord = 1;
constexpr uint16_t kDgpsSecondWord = 60;
constexpr int16_t kRestartMessageId = 1216;
constexpr int16_t kRestartMessageWords = 3;
constexpr int16_t kPinningMessageId = 1221;
constexpr int16_t kPinningMessageWords = 9;
constexpr uint16_t kPinningOnWord = 0;
constexpr uint16_t kPinningOffWord = 4;
// Reset configurations of the initialisation sentence.
constexpr int32_t kInitResetConfiguration = 1;
constexpr int32_t kRestartResetConfiguration = 4;
// Message 1200's units: radians x 1e8, centimetres per foot.
constexpr double kInitAngleScale = 1e8;
constexpr double kInitCentimetresPerFoot = 30.4800006812811;

// A receiver message of count words, all 0; no words when memory ran out.
tReceiverMessage ZeroMessage(int16_t id, int16_t count) {
  // The caller has to test words before writing a data word, because a failed allocation still
  // returns the id and count. The flags keep their default of 0.
  tReceiverMessage m;
  m.id = id;
  m.count = count;
  m.words = tSharedPtr(AllocArrayBlock(count, sizeof(uint16_t)));
  if (m.words) {
    for (int i = 0; i < count; ++i) *m.words.AtWord(i) = 0;
  }
  return m;
}

// An int32 in two words, the less significant first.
void PutInt(tReceiverMessage& m, int word, int32_t value) {
  // Going through unsigned makes the shift and mask well defined for negative values: -2 becomes
  // 0xFFFFFFFE, stored as 0xFFFE and then 0xFFFF. Both word and word + 1 must lie inside the
  // message.
  const auto bits = static_cast<uint32_t>(value);
  *m.words.AtWord(word) = static_cast<uint16_t>(bits & 0xFFFF);
  *m.words.AtWord(word + 1) = static_cast<uint16_t>(bits >> 16);
}

// Start installs this as the hook for saved communication settings. It looks the service up at
// call time, so it does nothing if the service is not built.
void ConfigureGpsReceiverDgps(const tCommSettings& settings) {
  if (gGps.Built()) gGps->ConfigureReceiverDgps(settings);
}

// tm_gmtoff already includes daylight saving, so the offset returned is the total one. If
// localtime_r fails, the offset keeps its default.
tGps::tHostTime HostLocalTime() {
  tGps::tHostTime t;
  const time_t now = std::time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local)) t.utcOffsetSeconds = static_cast<int32_t>(local.tm_gmtoff);
  t.unixSeconds = static_cast<int64_t>(now);
  return t;
}

// Seconds from 1970-01-01 to 2000-01-01.
constexpr int64_t kUnixSecondsAt2000 = 946684800;

}  // namespace

// ---- Construction -----------------------------------------------------------------

tGps::tGps(tTickSource tick, tHostTimeSource hostTime) : tick_(tick ? tick : &platform::TickCount) {
  // The host's local time, raised to 2000-01-01 at the least.
  const tHostTime host = hostTime ? hostTime() : HostLocalTime();
  // The sum is made in 64 bits and clamped at both ends before it is narrowed. A host at Unix time
  // 946688400 with an offset of -7200 gives -3600, which is raised to 0.
  const int64_t local = host.unixSeconds + host.utcOffsetSeconds - kUnixSecondsAt2000;
  local_ = tDateTime(static_cast<int32_t>(local < 0 ? 0 : local > INT32_MAX ? INT32_MAX : local));
  zoneOffset_ = host.utcOffsetSeconds;
  // The host's offset carries any daylight saving within it, so a DST share added here would count
  // it twice.
  dstOffset_ = 0;
  timeZoneIndex_ = kDstOffIndex;
  // The clock runs in UTC and local time is derived from it, so both offsets are taken off again
  // here and added back in OnSecond.
  clock_.Set(WrapSeconds(int64_t{local_.ToSeconds()} - zoneOffset_ - dstOffset_));
  previousCourseTick_ = previousAltitudeTick_ = Now();
}

// Takes the service mutex first and the system lock second. Writing under both lets OwnAddress
// read with the system lock alone, and lets code that already holds mutex_ read the field
// directly.
void tGps::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  ownAddress_ = address;
}

tMailAddress tGps::OwnAddress() const {
  tSystemLockGuard lock;
  return ownAddress_;
}

bool tGps::TestFlag() const {
  return gTests.Built() && gTests->TestFlag();
}

// A link set on the object takes precedence over the SerialServer one, so the receiver side can be
// replaced without touching the callers.
tGpsReceiverLink& tGps::Link() {
  return link_ ? *link_ : SerialServerReceiverLink();
}

// ---- The service ----------------------------------------------------------------------

void tGps::Start() {
  int32_t seconds;
  {
    tMutexGuard guard(mutex_);
    // Needs the own address, so SetOwnAddress must have run before Start. The registry's notice
    // about the data storage comes back through Dispatch to OnComponentNotice.
    if (gComponentRegistry.Built()) gComponentRegistry->Watch(kDataStorageId, ownAddress_);
    lastHeading_ = 0;
    for (int i = 0; i < kHeadingRingSize; ++i) cosRing_[i] = sinRing_[i] = 0;
    positionPinning_ = LoadPositionPinningRecord();
    useWaas_ = LoadUseWaasRecord();
    // Read inside the block and used after it, so that installing the hook and seeding the
    // generator happen with the mutex released.
    seconds = ClockSeconds();
  }
  // Saved communication settings reach the receiver through the program's service.
  SetReceiverDgpsConfigurator(&ConfigureGpsReceiverDgps);
  gRandom.Seed(seconds);
}

// Sorts by sender and code first, then checks the real type with dynamic_cast, so a message with a
// known code but another class is ignored instead of being misread. A new message kind needs its
// own case here, otherwise it falls into the default and is dropped.
void tGps::Dispatch(const tMessage& message) {
  if (message.componentId == kComponentServerId && message.code == kComponentNoticeCode) {
    if (const auto* notice = dynamic_cast<const tRegistryNotice*>(&message)) {
      OnComponentNotice(notice->watchedId);
    }
    return;
  }
  if (message.componentId != kGpsId) return;
  switch (message.code) {
    case kGpsSecondTickCode:
      if (const auto* m = dynamic_cast<const tGpsSecondTick*>(&message)) OnSecond(m->seconds);
      break;
    case kGpsBeaconStatusCode:
      if (const auto* m = dynamic_cast<const tGpsBeaconStatus*>(&message)) {
        SetBeaconStatus(m->signal, m->quality, m->bitRateCode, m->frequency);
      }
      break;
    case kGpsSentenceCode:
      if (const auto* m = dynamic_cast<const tGpsSentence*>(&message)) {
        OnSentence(m->sentence, m->port);
      }
      break;
    case kGpsPowerChangeCode:
      if (const auto* m = dynamic_cast<const tGpsPowerChange*>(&message)) {
        ApplyPowerSettings(m->settings);
      }
      break;
    default:
      // Code 0 (receiver messages) is accepted and dropped, like every other code.
      break;
  }
}

void tGps::OnComponentNotice(int32_t componentId) {
  if (componentId != kDataStorageId) return;
  tMutexGuard guard(mutex_);
  LoadHandSetTime();
  ReloadTimeZone();
  userdata::tLastPosition last;
  (lastPosition_ ? lastPosition_ : &userdata::LoadLastPosition)(last);
  // Seeding: fast enough to fill the rings, and no movement to judge.
  constexpr double kSeedSpeed = 10.1;
  // 10.1 knots is past both the smoothing limit of 3.5 and the hold limit of 10, so the saved
  // course fills both rings and starts the 20 second hold. With smoothing on, slow fixes within
  // that time add no samples and the saved course stands. The zero position leaves the filter's
  // first-call state untouched, so the first real position still becomes the reference for
  // movement.
  lastHeading_ = FilterHeading(kSeedSpeed, last.fourth, tMercatorPos(), 1);
}

// The reference takes over the raw pointer, so callers must not touch the message afterwards. A
// null pointer is accepted and sends nothing, which lets callers pass the result of a nothrow new
// unchecked.
void tGps::Post(const tSubscriber& to, tMessage* message) {
  tMessageRef held(message);
  if (held) PostMail(to.address, held, kGpsPostTimeoutMs);
}

void tGps::SettleDeadlines(uint32_t now) {
  headingHold_.Settle(now);
  dgpsValid_.Settle(now);
  fixTimeout_.Settle(now);
  simulator_.steerTimeout.Settle(now);
  ExpireSlots(now);
  // The 32-bit millisecond tick wraps after about 49.7 days, when a very old sample would again
  // look recent to UpdateTurnRate. Dropping the sample once it leaves the rate window rules that
  // out; the altitude sample below is treated the same way for UpdateVerticalSpeed.
  if (hasPreviousCourse_ && static_cast<int32_t>(now - previousCourseTick_) >= kRateWindowMs) {
    hasPreviousCourse_ = false;
  }
  if (hasPreviousAltitude_ && static_cast<int32_t>(now - previousAltitudeTick_) >= kRateWindowMs) {
    hasPreviousAltitude_ = false;
  }
}

void tGps::OnSecond(int32_t seconds) {
  tMutexGuard guard(mutex_);
  const uint32_t now = Now();
  // Must come before local_ is computed, so that a daylight saving change shows in the same
  // second's notices. With seconds at 0 and both offsets at 3600, local_ becomes 7200.
  UpdateDst();
  local_ = tDateTime(WrapSeconds(int64_t{seconds} + zoneOffset_ + dstOffset_));
  const tDateTime utc(seconds);
  tSubscriberList& times = lists_[kTimeList];
  for (int32_t i = 0; i < times.Count(); ++i) {
    const tSubscriber& s = times.At(i);
    Post(s, new (std::nothrow) tGpsTimeNotice(static_cast<int16_t>(s.tag), utc, local_));
  }

  // Loss of data is handled in two steps. The first second after the time-out clears the channels
  // and tells the satellite subscribers once; if the time-out still stands a second later,
  // sentenceData_ is already false and noData_ is set.
  if (fixTimeout_.Passed(now)) {
    if (sentenceData_.load()) {
      sentenceData_ = false;
      noData_ = 0;
      satellitesInView_ = 0;
      for (tGpsChannel& c : channels_) c = tGpsChannel();
      PublishSatellites();
    } else {
      noData_ = 1;
    }
    current_.present = 0;
    // Position, altitude and course keep their last values and only the validity flags and the
    // DGPS source are cleared, so subscribers get the last known place marked invalid. The EPE of
    // 0 keeps this fix out of the EPE average. Before initialisation there is no place worth
    // sending.
    if (!simulator_.on && initialised_) {
      current_.positionValid = 0;
      current_.altitudeValid = 0;
      current_.differential = 0;
      current_.simulated = 0;
      current_.dgpsSource = 0;
      PublishFix(current_, 0.0);
    }
  }
  if (simulator_.on) StepSimulator(now);
  SettleDeadlines(now);

  // A command goes out only when the flag changes: the defaults on entering test mode, the kept
  // settings on leaving it.
  const uint8_t flag = TestFlag() ? 1 : 0;
  if (flag != testFlagCopy_) {
    testFlagCopy_ = flag;
    SendPowerCommand(flag ? kDefaultGpsPowerSettings : power_);
  }
}

void tGps::SetBeaconStatus(int16_t signal, int16_t quality, int16_t bitRateCode, float frequency) {
  tMutexGuard guard(mutex_);
  const uint32_t now = Now();
  // Armed before publishing, so the notice sent below already reports corrections as valid.
  dgpsValid_.Arm(now + kDgpsValidMs);
  beaconSignal_ = signal;
  beaconQuality_ = quality;
  beaconBitRateCode_ = bitRateCode;
  beaconFrequency_ = frequency;
  beaconSeen_ = 1;
  PublishDgpsStatus(now);
}

void tGps::ApplyPowerSettings(const tGpsPowerSettings& settings) {
  tMutexGuard guard(mutex_);
  power_ = settings;
  // Mode 0 is the one that turns WAAS on; any other mode turns it off, in the record as well as in
  // memory.
  const uint8_t waas = settings.mode == 0 ? 1 : 0;
  StoreUseWaasRecord(waas);
  SetUseWaas(waas);
  if (neighbours_) neighbours_->RefreshScreen();
  // In test mode the receiver stays on the defaults. The new settings wait in power_ until
  // OnSecond sees the flag drop and sends them.
  if (!testFlagCopy_) SendPowerCommand(settings);
  useIndoors_ = 0;
}

// ---- Sentence intake ----------------------------------------------------------------

void tGps::OnSentence(const tString& sentence, int32_t port) {
  tMutexGuard guard(mutex_);
  const int32_t kind = DispatchNmeaSentence(sentence);
  const tCommSettings comm = Link().CommSettings();
  // Position sentences from any port but the receiver's own (0) need the GPS input setting. The
  // range test relies on the sentence kinds from RMC to GSV4 being numbered consecutively;
  // waypoint and distress kinds must stay outside it to get through.
  if (!comm.nmeaGpsInput && port != 0 && kind >= kNmeaRmc && kind <= kNmeaGsv4) return;
  if (kind == kNmeaRejected) return;
  if (kind == kNmeaWii) {
    AnswerSelfTest();
    return;
  }
  if (kind == kNmeaRf1) {
    ForwardReceiverCommand(sentence, port);
    return;
  }
  if (neighbours_ && neighbours_->WindowTestMode() == kRigTestMode) RunTestRig();
  if (comm.nmeaInput && TakeWaypointSentence(kind, sentence)) return;

  const bool positionExpected =
      Link().ReceiverNmeaMode() || comm.nmeaGpsInput || comm.nmeaInput || comm.secondNmeaGpsInput;
  if (!positionExpected) return;
  // The kind is used as an array index from here on.
  if (kind < 0 || kind >= kNmeaSlotCount) return;

  const uint32_t now = Now();
  slots_[kind] = sentence;
  // Read as unsigned so that a period held as a negative 16-bit value still counts as long: -25536
  // is taken as 40000 ms.
  const bool slow = static_cast<uint16_t>(power_.updatePeriodMs) > kSlowUpdatePeriodMs;
  slotExpiry_[kind].Arm(now + (slow ? kSlowSentenceLifeMs : kSentenceLifeMs));
  // RMC is the trigger. The other kinds just wait in their slots, so one that arrives after the
  // RMC of its burst is used with the next RMC if it lives that long.
  if (kind != kNmeaRmc) return;

  if (!sentenceData_.load()) noData_ = 0;
  // Dropping stale sentences first keeps old data from being mixed into the new fix; waiting for
  // the next second tick could be too late.
  ExpireSlots(now);
  ParseNmeaFix(slots_, fixMemory_, assembled_);
  receiverVersion_ = assembled_.receiverVersion;
  ProcessNmeaFix(now);
}

void tGps::ExpireSlots(uint32_t now) {
  for (int k = 0; k < kNmeaSlotCount; ++k) {
    // The signed difference survives a tick wrap: a deadline of 0xFFFFFFFB seen at tick 5 gives
    // 10, so it has expired. At exactly the deadline the sentence is still kept.
    if (slotExpiry_[k].armed && static_cast<int32_t>(now - slotExpiry_[k].tick) > 0) {
      slotExpiry_[k].armed = false;
      slots_[k].Clear();
    }
  }
}

void tGps::AnswerSelfTest() {
  // Answered at once: a pause before the answer would only stall the
  // Initialization task, which serves every service without a task.
  if (!TestFlag()) return;
  Link().OutputSentence(
      tString::FromText(sentenceData_.load() ? kSelfTestWithData : kSelfTestWithoutData));
}

void tGps::ForwardReceiverCommand(const tString& sentence, int32_t port) {
  // A command for the receiver from the communication port would let any
  // peer reset or reconfigure it: only the receiver port's own (the test rig
  // loops them back) and the test rig's are passed on.
  const bool rig = neighbours_ && neighbours_->WindowTestMode() == kRigTestMode;
  if (port != 0 && !rig) {
    DebugPrintf("GPS: receiver command from port %i refused", static_cast<int>(port));
    return;
  }
  // The sentence already ends in its checksum and line end.
  Link().SendReceiverText(sentence);
  Link().SendVersion(receiverVersion_);
}

// Runs on incoming sentences while the rig mode is on and goes through two replies, at most one
// per sentence. Each is marked done only when the link accepted it, so a failed send repeats the
// restart and the reply on the next sentence. The second reply waits until a fix was processed and
// the receiver's version is known.
void tGps::RunTestRig() {
  if (!rigFirstReplyDone_) {
    RestartSearch();
    if (Link().SendVersion(receiverVersion_)) rigFirstReplyDone_ = 1;
    return;
  }
  if (!rigSecondReplyDone_ && sentenceData_.load() && !receiverVersion_.IsEmpty()) {
    RestartSearch();
    if (Link().SendVersion(receiverVersion_)) rigSecondReplyDone_ = 1;
  }
}

// ---- Received waypoints ----------------------------------------------------------------

tGpsWaypointStore& tGps::Waypoints() {
  return waypoints_ ? *waypoints_ : UserDataWaypointStore();
}

// Identical means the same name and exactly the same position; comment and creation time are not
// compared. Slots that cannot be read are skipped, and a failed count reads as not found, so the
// caller goes on to add the waypoint.
bool tGps::FindIdenticalWaypoint(const tWaypoint& waypoint) {
  tGpsWaypointStore& store = Waypoints();
  int16_t count = 0;
  if (store.Count(count) != 0) return false;
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot;
    tWaypoint w;
    if (store.SlotAt(n, slot) != 0 || store.Get(slot, w) != 0) continue;
    if (w.name.IsEqual(waypoint.name) && w.position == waypoint.position) return true;
  }
  return false;
}

void tGps::StoreReceivedWaypoint(const tWaypoint& waypoint) {
  // Peers send their lists again and again: a copy adds nothing.
  if (FindIdenticalWaypoint(waypoint)) return;
  int16_t slot = -1;
  const int32_t result = Waypoints().Add(waypoint, slot);
  if (result != 0) {
    DebugPrintf("GPS: received waypoint not stored (%i)", static_cast<int>(result));
  } else if (neighbours_) {
    neighbours_->PostSystemEvent(kSystemEventUserData);
  }
}

// Keeps one entry per slot. With two calls held and room for more, an unknown slot stops the
// search at index 2, raises the count to 3 and fills entry 2, while a slot already held is
// overwritten where it stands.
void tGps::RememberStoredCall(int16_t slot, const tWaypoint& waypoint) {
  int i = 0;
  while (i < storedCallCount_ && storedCalls_[i].slot != slot) ++i;
  // Tested before the count, because with a full memory an unknown slot satisfies both conditions
  // and the count must not grow past the array.
  if (i == kDistressSlotMemory) {
    // The oldest call is forgotten.
    for (int k = 1; k < kDistressSlotMemory; ++k) storedCalls_[k - 1] = storedCalls_[k];
    i = kDistressSlotMemory - 1;
  } else if (i == storedCallCount_) {
    ++storedCallCount_;
  }
  storedCalls_[i] = {slot, waypoint.position, waypoint.creationTime};
}

void tGps::StoreDistressWaypoint() {
  tGpsWaypointStore& store = Waypoints();
  // A call stored before from the same station with the same nature of
  // distress is updated in its own slot, as long as the slot still holds it
  // as it was stored; the user's own waypoints are never touched, whatever
  // their names.
  for (int i = 0; i < storedCallCount_; ++i) {
    const tStoredCall& call = storedCalls_[i];
    tWaypoint stored;
    if (store.Get(call.slot, stored) != 0) continue;
    // All three values must match what was stored. A slot that was renamed, moved or reused since
    // then fails here and is left alone.
    if (!stored.name.IsEqual(distress_.name) || stored.position != call.position ||
        stored.creationTime != call.creationTime) {
      continue;
    }
    if (stored.comment.CompareCollated(distress_.comment, kDistressCommentMatch) != 0) continue;
    const int32_t result = store.Set(call.slot, distress_);
    // A failed update ends the attempt; going on would add a second waypoint for the same call.
    if (result != 0) {
      DebugPrintf("GPS: distress waypoint not stored (%i)", static_cast<int>(result));
      return;
    }
    // Refreshes the remembered position and time. With the old values kept, the next update would
    // no longer recognise its own slot.
    RememberStoredCall(call.slot, distress_);
    if (neighbours_) neighbours_->PostSystemEvent(kSystemEventUserData);
    return;
  }
  if (FindIdenticalWaypoint(distress_)) return;
  int16_t slot = -1;
  const int32_t result = store.Add(distress_, slot);
  if (result != 0) {
    DebugPrintf("GPS: distress waypoint not stored (%i)", static_cast<int>(result));
    return;
  }
  RememberStoredCall(slot, distress_);
  if (neighbours_) neighbours_->PostSystemEvent(kSystemEventUserData);
}

// Returns true when the sentence was used up here, which includes malformed waypoints and rejected
// calls; OnSentence then stops processing it.
bool tGps::TakeWaypointSentence(int32_t kind, const tString& sentence) {
  if (kind == kNmeaWpl) {
    tWaypoint w;
    // A zero result from the parser means success, hence the negation.
    if (!ParseNmeaWaypoint(w, sentence, local_)) StoreReceivedWaypoint(w);
    return true;
  }
  if (kind == kNmeaDsc) {
    // A non-empty name marks a call that waits for its expansion. Clearing it first means a new
    // call ends the wait of the previous one, even if the new one is then rejected.
    distress_.name.Clear();
    // A call without a position would put a waypoint at 0 N 0 E.
    tDscCall call;
    if (DecodeDscCall(sentence, call) == kDscRejected || !call.hasPosition) return true;
    tWaypoint w;
    w.creationTime = local_.ToSeconds();
    const int32_t result = ParseDscDistress(w, sentence, local_);
    if (result == kDscRejected) return true;
    distress_ = w;
    // The name stays set on this path, which is what lets the DSE branch below accept the
    // expansion.
    if (result == kDscExpansionFollows) return true;
    StoreDistressWaypoint();
    distress_.name.Clear();
    return true;
  }
  if (kind == kNmeaDse && !distress_.name.IsEmpty()) {
    // The expansion is merged into distress_ in place, and storing waits for the last part.
    if (ParseDscExpansion(distress_, sentence) != kDseLast) return false;
    StoreDistressWaypoint();
    // The call is complete: an expansion sent again would move its position
    // a second time and repeat its comment lines.
    distress_.name.Clear();
    return true;
  }
  return false;
}

// ---- Fix processing ----------------------------------------------------------------------

void tGps::ProcessNmeaFix(uint32_t now) {
  fixTimeout_.Arm(now + kFixTimeoutMs);
  sentenceData_ = true;
  noData_ = 0;
  tGpsFix& fix = assembled_.fix;
  // 0 without corrections, otherwise 1 or 2 depending on the source the link last saw.
  fix.dgpsSource = !fix.differential ? 0 : Link().LastSourceWasOne() ? 1 : 2;
  // Runs before FilterHeading replaces the course, so the turn rate follows the receiver's own
  // course and not the smoothed one.
  UpdateTurnRate(fix, now);
  UpdateVerticalSpeed(fix, now);
  DisciplineClock(assembled_.time, fix.positionValid, 0);
  if (fix.positionValid) {
    fix.course =
        FilterHeading(fix.speed, fix.course, GeoToMercator(fix.position), fix.altitudeValid);
    // Below this the receiver's speed is noise.
    constexpr double kStandingSpeed = 0.3;
    // Comes after the filter, which therefore still judged the speed as received.
    if (fix.speed < kStandingSpeed) fix.speed = 0;
    current_ = fix;
  } else {
    // Without a valid fix the last position stays. Speed 0 adds no samples, so with smoothing on
    // the course is the mean of the rings, or the last heading if they point nowhere.
    current_.course = FilterHeading(0, 0, GeoToMercator(current_.position), 0);
    current_.differential = 0;
    current_.dgpsSource = 0;
    current_.positionValid = 0;
  }
  current_.present = 1;
  dgpsAge_ = assembled_.dgpsAge;
  dgpsStation_ = assembled_.dgpsStation;
  lastEpe_ = assembled_.epe;
  if (fix.differential) {
    dgpsValid_.Arm(now - static_cast<uint16_t>(assembled_.dgpsAge) + kDgpsValidMs);
  }
  // PublishFix works on a copy: its jump check and averaged EPE reach the subscribers but do not
  // change current_. With the simulator on, the receiver's fix is kept but not published, while
  // satellites and DGPS status still are.
  if (!simulator_.on) PublishFix(current_, lastEpe_);
  PublishDgpsStatus(now);
  for (int i = 0; i < kGpsChannelCount; ++i) {
    channels_[i] = assembled_.channels[i];
    satellites_[i] = assembled_.satellites[i];
  }
  precision_ = assembled_.precision;
  satellitesInView_ = assembled_.satellitesInView;
  PublishSatellites();
}

void tGps::PublishSatellites() {
  tSubscriberList& list = lists_[kSatelliteList];
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tSubscriber& s = list.At(i);
    // Each subscriber gets a notice of its own, because the tag differs. After a failed allocation
    // the filling is skipped and Post ignores the null.
    auto* notice = new (std::nothrow) tGpsSatelliteNotice(static_cast<int16_t>(s.tag));
    if (notice) {
      for (int c = 0; c < kGpsChannelCount; ++c) {
        notice->channels[c] = channels_[c];
        notice->satellites[c] = satellites_[c];
      }
      notice->precision = precision_;
      notice->satellitesInView = satellitesInView_;
    }
    Post(s, notice);
  }
}

void tGps::PublishDgpsStatus(uint32_t now) {
  tSubscriberList& list = lists_[kDgpsList];
  const int32_t state = dgpsValid_.Passed(now) ? kDgpsStateNone : kDgpsStateValid;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tSubscriber& s = list.At(i);
    auto* notice = new (std::nothrow) tGpsDgpsNotice(static_cast<int16_t>(s.tag));
    if (notice) {
      notice->state = state;
      notice->beaconSeen = beaconSeen_;
      notice->dgpsAge = dgpsAge_;
      notice->stationId = dgpsStation_;
      notice->beaconSignal = beaconSignal_;
      notice->beaconQuality = beaconQuality_;
      notice->beaconBitRateCode = beaconBitRateCode_;
      notice->beaconFrequency = beaconFrequency_;
    }
    Post(s, notice);
  }
}

// ---- Receiver -------------------------------------------------------------------------------

void tGps::SendPowerCommand(const tGpsPowerSettings& p) {
  tMutexGuard guard(mutex_);
  // The order of this array is the order in which the values are handed to the sentence builder,
  // so it must not be rearranged.
  const int32_t values[kReceiverPowerValues] = {p.mode,   p.updatePeriodMs, p.onTimeMs,
                                                p.fourth, p.fifth,          p.sixth};
  tString sentence;
  BuildReceiverPowerSentence(values, sentence);
  Link().SendReceiverCommand(sentence);
}

void tGps::ApplyPositionPinning(uint8_t on) {
  tMutexGuard guard(mutex_);
  // Stored before the early returns, so the choice is remembered even when no message can be sent.
  positionPinning_ = on;
  if (Link().ReceiverNmeaMode()) return;
  tReceiverMessage m = ZeroMessage(kPinningMessageId, kPinningMessageWords);
  if (!m.words) return;
  *m.words.AtWord(1) = on ? kPinningOnWord : kPinningOffWord;
  Link().SendReceiverMessage(m);
}

void tGps::SetUseWaas(uint8_t on) {
  tMutexGuard guard(mutex_);
  useWaas_ = on;
}

void tGps::SetTrackSmoothing(uint8_t on) {
  tMutexGuard guard(mutex_);
  trackSmoothing_ = on;
}

void tGps::RestartSearch() {
  tMutexGuard guard(mutex_);
  // In NMEA mode a restart is an initialisation sentence with the current position, a zero time
  // and its own reset configuration; in binary mode it is a message whose data words are all 0.
  if (Link().ReceiverNmeaMode()) {
    tString sentence;
    BuildReceiverInitSentence(current_.position, RoundToInt(current_.altitude), tDateTime(0),
                              kRestartResetConfiguration, sentence);
    Link().SendReceiverCommand(sentence);
    return;
  }
  tReceiverMessage m = ZeroMessage(kRestartMessageId, kRestartMessageWords);
  if (m.words) Link().SendReceiverMessage(m);
}

void tGps::InitReceiver(const tGeoPos& position, double altitude, uint8_t flag,
                        const tDateTime& time) {
  tMutexGuard guard(mutex_);
  // A receiver that already has a valid position is left alone and keeps its fix. initialised_ is
  // set either way, which lets OnSecond publish timed-out fixes.
  if (!current_.positionValid) {
    if (Link().ReceiverNmeaMode()) {
      tString sentence;
      BuildReceiverInitSentence(position, RoundToInt(altitude), time, kInitResetConfiguration,
                                sentence);
      Link().SendReceiverCommand(sentence);
    } else {
      tReceiverMessage m = ZeroMessage(kInitMessageId, kInitMessageWords);
      if (m.words) {
        *m.words.AtWord(1) = flag ? kInitWithFlagWord : kInitWord;
        const int16_t date[6] = {time.day,   time.month,   time.year,
                                 time.hours, time.minutes, time.seconds};
        for (int i = 0; i < 6; ++i) *m.words.AtWord(5 + i) = static_cast<uint16_t>(date[i]);
        // Each value takes two words, so latitude, longitude and altitude fill words 11 to 16.
        // Angles up to pi scale to 314159265 and fit an int32. 1000 feet become 30480 cm, with
        // 0x7710 in word 15 and 0 in word 16.
        PutInt(m, 11, TruncateToInt(position.latitude * kInitAngleScale));
        PutInt(m, 13, TruncateToInt(position.longitude * kInitAngleScale));
        PutInt(m, 15, TruncateToInt(altitude * kInitCentimetresPerFoot));
        Link().SendReceiverMessage(m);
      }
    }
    // The given position becomes the current one but is marked invalid, so it serves as a starting
    // point until the receiver delivers a real fix.
    current_.positionValid = 0;
    current_.altitudeValid = 0;
    current_.differential = 0;
    current_.simulated = 0;
    current_.position = position;
    current_.altitude = altitude;
    current_.speed = 0;
    current_.course = 0;
    current_.epe = 0;
    current_.dgpsSource = 0;
    lastEpe_ = 0;
  }
  initialised_ = 1;
}

void tGps::ConfigureReceiverDgps(const tCommSettings& settings) {
  tMutexGuard guard(mutex_);
  if (Link().ReceiverNmeaMode()) return;
  tReceiverMessage m = ZeroMessage(kDgpsMessageId, kDgpsMessageWords);
  if (!m.words) return;
  *m.words.AtWord(1) = settings.AnyBeacon() ? kDgpsBeaconWord : kDgpsNoBeaconWord;
  *m.words.AtWord(2) = kDgpsSecondWord;
  Link().SendReceiverMessage(m);
}

void tGps::MarkPositionInitialised() {
  tMutexGuard guard(mutex_);
  // Lets OnSecond publish timed-out fixes without InitReceiver having been called.
  initialised_ = 1;
}

// ---- Client state --------------------------------------------------------------------------

void tGps::SetUseIndoors(uint8_t on) {
  tMutexGuard guard(mutex_);
  useIndoors_ = on;
}

uint8_t tGps::GetUseIndoors() {
  tMutexGuard guard(mutex_);
  return useIndoors_;
}

void tGps::SetFixState(int32_t word, uint8_t byte) {
  // Word and byte change under one lock, so GetFixState cannot return a mixed pair.
  tMutexGuard guard(mutex_);
  fixStateWord_ = word;
  fixStateByte_ = byte;
}

void tGps::GetFixState(int32_t& word, uint8_t& byte) {
  tMutexGuard guard(mutex_);
  word = fixStateWord_;
  byte = fixStateByte_;
}

bool tGps::Subscribe(int32_t list, uint16_t tag, tMailAddress address) {
  // The index is checked before it reaches the array. False therefore means either an unknown list
  // or a subscription the list did not take.
  if (list < 0 || list >= kListCount) return false;
  tMutexGuard guard(mutex_);
  return lists_[list].Add(tag, address, tSharedObjectRef());
}

void tGps::Unsubscribe(int32_t list, uint16_t tag, tMailAddress address) {
  if (list < 0 || list >= kListCount) return;
  tMutexGuard guard(mutex_);
  lists_[list].Remove(tag, address);
}

tString tGps::GetReceiverVersion() {
  tMutexGuard guard(mutex_);
  return receiverVersion_;
}

tGpsFix tGps::CurrentFix() {
  tMutexGuard guard(mutex_);
  // This is the fix before publishing, so it can still read as valid when PublishFix rejected the
  // same position as a jump.
  return current_;
}

void tGps::HeadingRings(int8_t (&cosines)[kHeadingRingSize], int8_t (&sines)[kHeadingRingSize]) {
  tMutexGuard guard(mutex_);
  for (int i = 0; i < kHeadingRingSize; ++i) {
    cosines[i] = cosRing_[i];
    sines[i] = sinRing_[i];
  }
}

double tGps::LastHeading() {
  tMutexGuard guard(mutex_);
  return lastHeading_;
}

// ---- The task table's row and the hooks -----------------------------------------------------

void GpsHandler(tMessageRef& message) {
  if (message && gGps.Built()) gGps->Dispatch(*message);
}

void GpsTask(tServiceInit& init) {
  if (!gGps.Built()) return;
  if (!AttachServiceMailbox(init, gGpsMailbox, &GpsHandler)) return;
  const tMailAddress address = gGpsMailbox->Address();
  gGps->SetOwnAddress(address);
  gGps->Start();
  // Registration comes last, so clients that find the service through the registry reach one whose
  // address and startup state are already set.
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, address, tComponentInfo());
  }
}

void AdvanceGpsClock(uint32_t ms) {
  if (gGps.Built()) gGps->AdvanceClock(static_cast<int32_t>(ms));
}

uint32_t GpsClockMsToSecond() {
  // The clock carries a second once its milliseconds pass 1000.
  if (!gGps.Built()) return UINT32_MAX;
  // At 0 ms the answer is 1001 and at 1000 ms it is 1, so within that range it does not drop to 0.
  // Without the service UINT32_MAX stands for no second to wait for.
  return static_cast<uint32_t>(1001 - gGps->ClockMilliseconds());
}

void ReloadGpsTimeZone() {
  if (gGps.Built()) gGps->ReloadTimeZone();
}

}  // namespace positioning
