#pragma once
// The Tests service (component 22): the unit's housekeeping for production
// and service tests. The power monitor fed by the 5 ms tick, a ring of one
// sample per second for a status graph, the test flag (settings record 97),
// the software description, the wait for an idle processor, the power-off
// path that ends the emulator, a key-report switch, a few test operations,
// and the checksum of the proprietary key sentence.
//
// The service has no task: TestsTask runs once on the Initialization task,
// which also runs TestsHandler. Everything else is a direct call on the one
// tTests object; PowerSample runs on the tick thread inside the interrupt
// bracket and takes no mutex.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/event_flags.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/service_init.h"
#include "kernel/static_object.h"
#include "kernel/string.h"

namespace kernel {

// Its row's place in the task table (the row has no task of its own).
inline constexpr int32_t kTestsServicePriority = 70;
inline constexpr int32_t kTestFlagRecord = 97;
inline constexpr int32_t kUnitTextRecord = 0;
inline constexpr int16_t kSampleRingSize = 180;  // one sample per screen column
inline constexpr int32_t kBatterySlots = 5;
inline constexpr int32_t kSamplesPerBatterySlot = 25;
// Battery levels in 1/100 V.
inline constexpr int32_t kLowBatteryLevel = 210;
inline constexpr int32_t kBatteryRecoveredLevel = 225;
inline constexpr int32_t kLowestCountedLevel = 100;
// Until the host has run this long the minima are not trusted.
inline constexpr uint32_t kBatteryFilterSettleMs = 12000;

// Sample sources of the ring.
enum : int32_t {
  kSampleHeapBytes = 0,
  kSampleUsageCounter = 1,
  kSampleMailboxes = 2,
};

// What the service needs of the host, bound by the composition root. Null
// members do nothing (the tick count reads 0).
struct tTestsHostHooks {
  const char* (*programFileName)() = nullptr;
  void (*setLcdBacklight)(bool on) = nullptr;
  void (*requestHostExit)() = nullptr;
  // Milliseconds since the host system started.
  uint32_t (*hostTickMs)() = nullptr;
};
extern tTestsHostHooks gTestsHostHooks;

struct tSoftwareVersion {
  tString name;
  int32_t first = -1;
  int32_t second = -1;
  int16_t version[3] = {0, 0, 0};
  tString build;
};

// The sample ring as one copy: the samples from the one after oldest up to
// newest are the history (none when the two are equal); mode is the sample
// source.
struct tSampleHistory {
  int16_t newest = 0;
  int16_t oldest = 0;
  int32_t mode = kSampleHeapBytes;
  int32_t samples[kSampleRingSize] = {};
};

class tTests {
 public:
  tTests();
  tTests(const tTests&) = delete;
  tTests& operator=(const tTests&) = delete;

  // Stores the service's address and watches for the event generator.
  void Init(tMailAddress address);

  int32_t GetSoftwareVersion(tSoftwareVersion& out);
  // On the tick thread.
  void PowerSample(int32_t level, int32_t source);
  int32_t GetBatteryLevel(int32_t& level, bool& externalPower);
  int32_t GetBatteryVolts(float& volts, bool& externalPower);
  // The reading in 1/100 V and the no-reading flag: set from the building of
  // the service until the first battery sample.
  int32_t GetBatteryReading(int32_t& reading, bool& noReadingYet);
  void SetTestFlag(bool on);
  bool TestFlag() const { return testFlag_; }
  int32_t WaitForIdle();
  void PowerOff();
  void SoundTest(bool on, uint16_t frequency, uint16_t volume);
  // 0, or 1 with the failing test's flag set.
  int32_t MemoryTest(bool& addressError, bool& dataError);
  int32_t GetUnitText(tString& out);
  int32_t SetUnitText(const tString& text);
  void SetBatteryMinima(int32_t level);

  void OnComponentNotice();
  void OnTimer(int16_t id);
  void TakeSample();
  // Copied under the service's mutex.
  tSampleHistory SampleHistory();

  // The key-report switch and the sample source (start values 0).
  bool keyReport = false;
  int32_t sampleSource = kSampleHeapBytes;

  // Observers.
  bool ExternalPower() const { return externalPower_; }
  bool LowBattery() const { return lowBattery_; }
  bool NoBatteries() const { return noBatteries_; }
  bool ShutdownImminent() const { return shutDownImminent_; }
  int16_t Newest() const { return newest_; }
  int16_t Oldest() const { return oldest_; }
  int32_t Sample(int16_t index) const { return samples_[index]; }
  uint16_t TimerId() const { return timerId_; }
  tMailAddress Address() const { return address_; }

 private:
  void StartSampleTimer(uint16_t id);

  bool externalPower_ = true;
  bool lowBattery_ = false;
  bool noBatteries_ = false;
  bool shutDownImminent_ = false;
  tMailAddress address_;
  int32_t samplePeriodMs_ = 1000;
  int16_t newest_ = 0;
  int16_t oldest_ = 0;
  int32_t samples_[kSampleRingSize] = {};
  int32_t batteryLevel_ = 290;
  bool noBatteryReading_ = true;
  uint16_t timerId_ = 0;
  tMutex mutex_;
  int32_t minima_[kBatterySlots];
  int32_t currentSlot_ = 0;
  int32_t slotSamples_ = 0;
  tMovingAverage otherSources_;
  bool testFlag_ = false;
};

extern tStaticObject<tTests> gTests;
// The idle event-flag group (mask 1) that the Idle task sets while the
// idle signal switch is on.
extern tEventFlags gIdleEvents;
extern volatile uint8_t gIdleSignal;
// The Idle task's pass hook: wakes a waiting WaitForIdle; true while the
// switch is on.
bool SignalIdle();
// The tick thread's power-sample hook.
void TestsPowerSample(int32_t level, int32_t source);

class tTestsClient : public tComponentClient {
 public:
  tTestsClient() : tComponentClient(kTestsId) {}
  void GetSoftwareVersion(tSoftwareVersion& out);
  // Stored as record 97 (not committed: the caller commits) and kept.
  void SetTestFlag(bool on);
  // Reads the record, not the object; a missing or short record is stored
  // with the value in hand (0).
  void GetTestFlag(bool& out);
  void GetBatteryLevel(int32_t& level, bool& externalPower);
  void GetBatteryVolts(float& volts, bool& externalPower);
  void GetBatteryReading(int32_t& reading, bool& noReadingYet) {
    gTests->GetBatteryReading(reading, noReadingYet);
  }
  void WaitForIdle() { gTests->WaitForIdle(); }
  void PowerOff() { gTests->PowerOff(); }
  void SoundTest(bool on, uint16_t frequency, uint16_t volume) {
    gTests->SoundTest(on, frequency, volume);
  }
  int32_t GetUnitText(tString& out) { return gTests->GetUnitText(out); }
  int32_t SetUnitText(const tString& text) { return gTests->SetUnitText(text); }
};

// Appends "*" and the two upper-case hexadecimal digits of the XOR of every
// character after a leading "$" (of every character when there is none).
// text must have room for three more characters and the terminator.
void AppendNmeaChecksum(char* text);

void TestsTask(tServiceInit& init);
void TestsHandler(tMessageRef& message);
extern tMailboxRef gTestsMailbox;

}  // namespace kernel
