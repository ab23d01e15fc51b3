/*
 * Runs the unit's self-tests and measurements: battery filtering, a heap memory check, a test
 * tone, stored texts and flags, and a ring of periodic samples. TestsTask attaches the mailbox,
 * hands its address to the service and then registers the component. From then on TestsHandler
 * turns component notices and timer messages into a chain of one-shot timers, where each accepted
 * firing starts the next timer and stores one sample. The client methods call the shared service
 * object directly, without a message. The service mutex guards the timer id and the sample ring.
 */
#include "kernel/tests_service.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/audio.h"
#include "kernel/audio_settings.h"
#include "kernel/component_registry.h"
#include "kernel/heap.h"
#include "kernel/idle.h"
#include "kernel/heap_internal.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"

namespace kernel {

tTestsHostHooks gTestsHostHooks;
tStaticObject<tTests> gTests;
tMailboxRef gTestsMailbox;
tEventFlags gIdleEvents(1);
volatile uint8_t gIdleSignal = 0;

namespace {

// The software description the production tests check.
constexpr int32_t kSoftwareFirstNumber = 26;
constexpr int32_t kSoftwareSecondNumber = 0;
constexpr int16_t kSoftwareVersion[3] = {1, 7, 0};
constexpr const char* kBuildDate = "Jun  9 2005";
constexpr const char* kBuildTime = "15:19:05";

}  // namespace

tTests::tTests() {
  // Slots not yet filled hold the recovered level, so once the filter runs they cap the filtered
  // level there, and a low-battery state cannot clear until every slot has been replaced by higher
  // readings.
  for (int32_t& m : minima_) m = kBatteryRecoveredLevel;
}

void tTests::Init(tMailAddress address) {
  address_ = address;
  gComponentRegistry->Watch(kEventGeneratorId, address);
}

int32_t tTests::GetSoftwareVersion(tSoftwareVersion& out) {
  tMutexGuard guard(mutex_);
  const char* name = gTestsHostHooks.programFileName ? gTestsHostHooks.programFileName() : "";
  out.name = tString::FromText(name ? name : "");
  out.first = kSoftwareFirstNumber;
  out.second = kSoftwareSecondNumber;
  for (int i = 0; i < 3; ++i) out.version[i] = kSoftwareVersion[i];
  out.build = tString::FromText(kBuildDate);
  out.build.Append(tString::FromText("  "));
  out.build.Append(tString::FromText(kBuildTime));
  return 0;
}

// Only sources 1 and 2 feed the battery level; a reading from another source goes to its own
// accumulator and leaves level and low-battery state alone.
void tTests::PowerSample(int32_t level, int32_t source) {
  externalPower_ = false;
  if (source != 1 && source != 2) {
    otherSources_.Add(level);
    return;
  }
  // A reading below the lowest counted level stays out of the slots, so it cannot hold the minimum
  // down later, but it still becomes this call's filtered level.
  if (level >= kLowestCountedLevel) {
    if (level < minima_[currentSlot_]) minima_[currentSlot_] = level;
    if (++slotSamples_ >= kSamplesPerBatterySlot) {
      slotSamples_ = 0;
      currentSlot_ = (currentSlot_ + 1) % kBatterySlots;
      // The slot being reused drops its old minimum and starts from the present reading, so a dip
      // is forgotten after one round of the slots.
      minima_[currentSlot_] = level;
    }
  }
  int32_t filtered = level;
  // Without a clock hook the time reads 0, so the slot minima are not applied and the raw level
  // passes through.
  const uint32_t now = gTestsHostHooks.hostTickMs ? gTestsHostHooks.hostTickMs() : 0;
  if (now > kBatteryFilterSettleMs) {
    for (int32_t m : minima_) {
      if (m < filtered) filtered = m;
    }
  }
  // Two thresholds give hysteresis: between the low and the recovered level the previous state
  // stays, so a level hovering near one limit does not toggle it.
  if (filtered <= kLowBatteryLevel) {
    lowBattery_ = true;
    if (!externalPower_ && gTestsHostHooks.setLcdBacklight) gTestsHostHooks.setLcdBacklight(false);
  } else if (lowBattery_ && filtered > kBatteryRecoveredLevel) {
    lowBattery_ = false;
    noBatteries_ = false;
  }
  batteryLevel_ = filtered;
  noBatteryReading_ = false;
}

int32_t tTests::GetBatteryLevel(int32_t& level, bool& externalPower) {
  level = batteryLevel_;
  externalPower = externalPower_;
  return 0;
}

int32_t tTests::GetBatteryReading(int32_t& reading, bool& noReadingYet) {
  reading = batteryLevel_;
  noReadingYet = noBatteryReading_;
  return 0;
}

int32_t tTests::GetBatteryVolts(float& volts, bool& externalPower) {
  // The level counts hundredths of a volt: 250 gives 2.5.
  volts = static_cast<float>(batteryLevel_) * 0.01f;
  externalPower = externalPower_;
  return 0;
}

void tTests::SetTestFlag(bool on) {
  testFlag_ = on;
}

int32_t tTests::WaitForIdle() {
  // Raised before the idle task is woken, because SignalIdle sets the event only while it sees
  // this flag; in the other order the wake could pass unused and the wait go on.
  gIdleSignal = 1;
  WakeIdleTask();
  gIdleEvents.Wait();
  gIdleSignal = 0;
  return 0;
}

void tTests::PowerOff() {
  if (tSoundPort* sounds = GetSoundPort()) sounds->Sync();
  if (gTestsHostHooks.requestHostExit) gTestsHostHooks.requestHostExit();
}

void tTests::SoundTest(bool on, uint16_t frequency, uint16_t volume) {
  tMutexGuard guard(mutex_);
  tParamListRef sound(new (std::nothrow) tParamList());
  if (sound) {
    if (on) {
      sound->AddLoop();
      sound->AddTone(static_cast<int16_t>(frequency), 20);
      sound->AddRepeat(kRepeatForever);
    } else {
      // Stopping is itself a sound: a short rest, played with the interrupt mode, takes the place
      // of the endless tone.
      sound->AddRest(1);
    }
  }
  tSoundSettings settings;
  // Loaded first so that saving the new volume keeps the other sound settings.
  LoadSoundSettings(settings);
  settings.volume = volume;
  SaveSoundSettings(settings);
  if (tSoundPort* sounds = GetSoundPort()) sounds->PlaySound(sound, kPlayInterrupt);
}

int32_t tTests::MemoryTest(bool& addressError, bool& dataError) {
  addressError = false;
  dataError = false;
  // Held to the end, because the test overwrites words of the live heap that no other task may see
  // changed.
  tSystemLockGuard lock;
  char* base = GetHeapRegionBase();
  const uint32_t committed = GetHeapStats().committed;
  if (!base || committed < 2) return 0;
  int n = 0;
  for (uint32_t size = kHeapRegionBytes; size > 1; size /= 2) ++n;
  // Only the committed part of the region can be touched: the address lines
  // above it lead to pages the host has not made accessible.
  constexpr int kMaxWords = 160;  // the 320-byte scratch block
  uint16_t saved[kMaxWords];
  int count = 0;
  for (int i = 0; i < n && i < kMaxWords; ++i) {
    // Offsets run 0, 2, 6, 14, 30, each setting one more address bit. With 4096 bytes committed,
    // the last word tested is i = 11 at offset 4094, so count is 12.
    const uint64_t offset = 2 * ((uint64_t{1} << i) - 1);
    if (offset + 2 > committed) break;
    count = i + 1;
  }
  auto word = [base](int i) {
    return reinterpret_cast<volatile uint16_t*>(base + 2 * ((uint64_t{1} << i) - 1));
  };
  int32_t result = 0;
  for (int i = 0; i < count; ++i) saved[i] = *word(i);
  // All patterns (0x1234, 0x1537, 0x183A and so on) are written before any is read back, so two
  // addresses reaching the same cell show up as a mismatch.
  for (int i = 0; i < count; ++i) *word(i) = static_cast<uint16_t>(0x1234 + i * 0x303);
  for (int i = 0; i < count; ++i) {
    if (*word(i) != static_cast<uint16_t>(0x1234 + i * 0x303)) {
      addressError = true;
      result = 1;
      break;
    }
  }
  // Restored after a mismatch too, since the words belong to the heap's users.
  for (int i = 0; i < count; ++i) *word(i) = saved[i];
  if (result == 0) {
    volatile uint16_t* first = word(0);
    const uint16_t keep = *first;
    // Walks a single 1 through the word, 0x0001 to 0x8000, to exercise each data bit alone.
    for (int bit = 0; bit < 16; ++bit) {
      const uint16_t value = static_cast<uint16_t>(1u << bit);
      *first = value;
      if (*first != value) {
        dataError = true;
        result = 1;
      }
    }
    *first = keep;
  }
  return result;
}

int32_t tTests::GetUnitText(tString& out) {
  out.Clear();
  tMemoryStream stream;
  // A record that cannot be loaded leaves the text empty and still counts as success.
  if (LoadSettingsRecord(kUnitTextRecord, 0, stream) == kSettingsOk) stream.ReadString(out);
  return 0;
}

int32_t tTests::SetUnitText(const tString& text) {
  tMemoryStream stream;
  stream.WriteString(text);
  if (SaveSettingsRecord(kUnitTextRecord, 0, stream) != kSettingsOk) return 3;
  if (CommitSettingsRecord(kUnitTextRecord, 0) != kSettingsOk) return 3;
  return 0;
}

void tTests::SetBatteryMinima(int32_t level) {
  for (int32_t& m : minima_) m = level;
}

void tTests::StartSampleTimer(uint16_t id) {
  if (tEventGeneratorPort* events = GetEventGeneratorPort()) {
    events->StartOneShotTimer(samplePeriodMs_, static_cast<int16_t>(id), address_);
  }
}

void tTests::OnComponentNotice() {
  uint16_t id;
  {
    tMutexGuard guard(mutex_);
    // A new id makes a timer still pending from an earlier chain stale, so repeated notices never
    // leave two chains sampling.
    id = ++timerId_;
  }
  StartSampleTimer(id);
}

void tTests::OnTimer(int16_t id) {
  // The id travels signed and is compared unsigned: 40000 arrives as -25536 and is cast back to
  // 40000.
  tMutexGuard guard(mutex_);
  // Only the newest chain goes on.
  if (static_cast<uint16_t>(id) != timerId_) return;
  const uint16_t next = ++timerId_;
  // The mutex is released while the timer is started, then retaken because the guard unlocks it on
  // return. TakeSample locks it once more, so the mutex must allow nesting by its owner.
  mutex_.Unlock();
  StartSampleTimer(next);
  mutex_.Lock();
  TakeSample();
}

void tTests::TakeSample() {
  tMutexGuard guard(mutex_);
  newest_ = static_cast<int16_t>((newest_ + 1) % kSampleRingSize);
  // When the ring is full the oldest index moves on, giving up the slot about to be overwritten.
  if (newest_ == oldest_) oldest_ = static_cast<int16_t>((oldest_ + 1) % kSampleRingSize);
  switch (sampleSource) {
    case kSampleHeapBytes:
      samples_[newest_] = static_cast<int32_t>(GetHeapBytesInUse());
      break;
    case kSampleUsageCounter:
      samples_[newest_] = 0;  // the host keeps no usage counter
      break;
    case kSampleMailboxes: {
      tSystemLockGuard lock;
      samples_[newest_] = gMailboxRegistry.RegisteredCount();
      break;
    }
    default:
      break;
  }
}

tSampleHistory tTests::SampleHistory() {
  // Indices and samples are copied under one lock, so they belong to the same moment.
  tMutexGuard guard(mutex_);
  tSampleHistory history;
  history.newest = newest_;
  history.oldest = oldest_;
  history.mode = sampleSource;
  for (int16_t i = 0; i < kSampleRingSize; ++i) history.samples[i] = samples_[i];
  return history;
}

// ---- Hooks and client ---------------------------------------------------------

bool SignalIdle() {
  if (!gIdleSignal) return false;
  gIdleEvents.Set(1);
  return true;
}

void TestsPowerSample(int32_t level, int32_t source) {
  gTests->PowerSample(level, source);
}

void tTestsClient::GetSoftwareVersion(tSoftwareVersion& out) {
  if (gTests->GetSoftwareVersion(out) == 0) return;
  out = tSoftwareVersion();
}

void tTestsClient::SetTestFlag(bool on) {
  tMemoryStream stream;
  stream.WriteBool(on);
  SaveSettingsRecord(kTestFlagRecord, 0, stream);
  gTests->SetTestFlag(on);
}

void tTestsClient::GetTestFlag(bool& out) {
  // Set before the call because the storing lambda writes this value as the default.
  out = false;
  LoadSettingsRecordOrStore(
      kTestFlagRecord, [&](tStream& s) { s.ReadBool(out); }, [&](tStream& s) { s.WriteBool(out); });
}

void tTestsClient::GetBatteryLevel(int32_t& level, bool& externalPower) {
  if (gTests->GetBatteryLevel(level, externalPower) != 0) level = 0;
}

void tTestsClient::GetBatteryVolts(float& volts, bool& externalPower) {
  if (gTests->GetBatteryVolts(volts, externalPower) != 0) volts = 0;
}

// Appends '*' and two hex digits, the XOR of the characters after a leading '$': "$AB" becomes
// "$AB*03" (0x41 ^ 0x42). The buffer needs room for three more characters, and the text must not
// carry a checksum already.
void AppendNmeaChecksum(char* text) {
  if (!text) return;
  const char* p = text[0] == '$' ? text + 1 : text;
  uint8_t sum = 0;
  for (; *p; ++p) sum ^= static_cast<uint8_t>(*p);
  static constexpr char kHex[] = "0123456789ABCDEF";
  const size_t end = std::strlen(text);
  text[end] = '*';
  text[end + 1] = kHex[sum >> 4];
  text[end + 2] = kHex[sum & 0xF];
  text[end + 3] = '\0';
}

// ---- Plumbing -----------------------------------------------------------------

void TestsTask(tServiceInit& init) {
  if (!AttachServiceMailbox(init, gTestsMailbox, &TestsHandler)) return;
  const tMailAddress address = gTestsMailbox->Address();
  // The address must be in place before registration, since sample timers are started with it.
  gTests->Init(address);
  tComponentInfo info;
  info.value[0] = 1;
  gComponentRegistry->Register(kTestsId, kDefaultComponentOrder, address, info);
}

void TestsHandler(tMessageRef& message) {
  if (!message) return;
  if (message->componentId == kEventGeneratorId && message->code == kTimerFiredCode) {
    if (auto* fired = dynamic_cast<tEventMessage*>(message.Get())) {
      gTests->OnTimer(static_cast<int16_t>(fired->event));
    }
  } else if (message->componentId == kComponentServerId && message->code == kComponentNoticeCode) {
    gTests->OnComponentNotice();
  }
}

}  // namespace kernel
