#include "kernel/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "kernel/interrupt.h"
#include "kernel/numeric.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"
#include "platform/thread.h"

namespace kernel {

namespace {

constexpr int32_t kToneRate = 8000;
// One envelope block: 5 ms, 40 stereo frames, 80 values.
constexpr int32_t kBlockMs = 5;
constexpr int32_t kBlockFrames = kToneRate * kBlockMs / 1000;
constexpr int32_t kBlockValues = kBlockFrames * 2;
// Jumps back to a loop start that one step may take without anything being
// played: a loop body with nothing to play that repeats for ever ends there
// instead of holding the system lock for ever.
constexpr int32_t kMaxSilentJumps = 65536;

int16_t Narrow16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Phase increment per sample for a frequency, 1/1024 degree.
int32_t PhaseIncrement(int32_t frequency) {
  return static_cast<int32_t>(static_cast<int64_t>(frequency) * kPhaseFullTurn / kToneRate);
}

// Into 1 .. kPhaseFullTurn from above, 0 .. kPhaseFullTurn - 1 from below, in
// one step: a wide sweep's increment spans thousands of turns.
int32_t NextPhase(int32_t phase, int32_t increment) {
  int64_t p = static_cast<int64_t>(phase) + increment;
  if (p > kPhaseFullTurn) p = (p - 1) % kPhaseFullTurn + 1;
  if (p < 0) p = p % kPhaseFullTurn + (p % kPhaseFullTurn ? kPhaseFullTurn : 0);
  return static_cast<int32_t>(p);
}

// (sine x (amplitude - 1)) x 16, arithmetic shift right by 16: full scale
// (amplitude 1024) peaks at 16368.
int16_t SineSample(int32_t phase, int32_t amplitude) {
  int64_t v = static_cast<int64_t>(IntSinDeg(phase / 1024)) * (amplitude - 1) * 16;
  return static_cast<int16_t>(v >> 16);
}

void PutLE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void WriteWavHeader(uint8_t header[kWavHeaderBytes], int32_t sampleRate, int32_t channels,
                    int32_t bitsPerSample, int32_t sampleCount) {
  const uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample) / 8;
  const uint32_t block = static_cast<uint32_t>(channels) * bytesPerSample;
  const uint32_t dataBytes = block * static_cast<uint32_t>(sampleCount);
  std::memcpy(header + 0, "RIFF", 4);
  PutLE(header + 4, dataBytes + 36, 4);
  std::memcpy(header + 8, "WAVE", 4);
  std::memcpy(header + 12, "fmt ", 4);
  PutLE(header + 16, 16, 4);
  PutLE(header + 20, 1, 2);
  PutLE(header + 22, static_cast<uint32_t>(channels), 2);
  PutLE(header + 24, static_cast<uint32_t>(sampleRate), 4);
  PutLE(header + 28, static_cast<uint32_t>(sampleRate) * block, 4);
  PutLE(header + 32, block, 2);
  PutLE(header + 34, static_cast<uint32_t>(bitsPerSample), 2);
  std::memcpy(header + 36, "data", 4);
  PutLE(header + 40, dataBytes, 4);
}

tAudio::tAudio() = default;

tAudio::~tAudio() {
  Stop();
  tSystemLockGuard lock;
  if (deviceOpen_ && device_) {
    device_->Reset();
    device_->Close();
  }
  deviceOpen_ = false;
  for (tAudioSlot& slot : slots_) slot.keep.Reset();
  step_.Reset();
  loopStart_.Reset();
  list_.Reset();
}

void tAudio::SetDevice(tAudioDevice* device) {
  platform::MutexGuard guard(threadLock_);
  device_ = device;
  threadRefused_ = false;
}

void tAudio::Start() {
  for (tAudioSlot& slot : slots_) slot.done.store(1);
  // Called by the Audio task: thread creation takes the host library's
  // locks, which a task parked in the middle would hold for good. Inside
  // the region the thread's state comes from the C library's allocator.
  platform::NoParkRegion region;
  platform::MutexGuard guard(threadLock_);
  if (!device_ || threadRefused_ || thread_.joinable()) return;
  thread_ = std::thread([this] { ThreadMain(); });
}

void tAudio::Stop() {
  std::thread ending;
  {
    platform::MutexGuard guard(threadLock_);
    threadRefused_ = true;
    ending = std::move(thread_);
  }
  if (!ending.joinable()) return;
  device_->Shutdown();
  ending.join();
}

void tAudio::ThreadMain() {
  NameHostThread("AudioThread");
  while (device_->WaitForEvent()) {
    EnterInterrupt();
    OnOutputEvent();
    LeaveInterrupt();
  }
}

bool tAudio::IsPlaying() const {
  tSystemLockGuard lock;
  return playing_;
}
int32_t tAudio::CurrentHandle() const {
  tSystemLockGuard lock;
  return currentHandle_;
}
int32_t tAudio::EnvelopeState() const {
  tSystemLockGuard lock;
  return state_;
}
uint16_t tAudio::Volume() const {
  tSystemLockGuard lock;
  return volume_;
}
int16_t tAudio::AttackLevel() const {
  tSystemLockGuard lock;
  return attackLevel_;
}
int16_t tAudio::SustainLevel() const {
  tSystemLockGuard lock;
  return sustainLevel_;
}

void tAudio::Sync() {
  tMutexGuard guard(mutex_);
}

void tAudio::SetSoundSettings(const tSoundSettings& settings) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  volume_ = settings.volume;
  attackLevel_ = Narrow16(baseAttackLevel_ * volume_ / 1024);
  sustainLevel_ = Narrow16(baseSustainLevel_ * volume_ / 1024);
}

void tAudio::PlaySound(const tParamListRef& list, int32_t playMode, int32_t& handle) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  if ((playMode == kPlayIfIdle && playing_) || samplePlaying_) {
    handle = -1;
    return;
  }
  list_ = list;
  // Loop marks and repeat counts belong to the sound they are part of.
  loopStart_.Reset();
  repeat_ = 0;
  if (list_) {
    list_->Next(nullptr, step_);
  } else {
    step_.Reset();
  }
  CloseOutput();
  playing_ = true;
  // Up to five buffers go out at once.
  for (int i = 0; i < kAudioSlotCount - 1 && step_ && step_->next; ++i) Step();
  Step();
  handle = currentHandle_ = nextHandle_;
  int32_t next = static_cast<int32_t>(static_cast<uint32_t>(nextHandle_) + 1u);
  nextHandle_ = next == -1 ? 0 : next;
}

void tAudio::StopSound(int32_t handle) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  if (handle != currentHandle_ || !playing_) return;
  if (!samplePlaying_) CloseOutput();
  playing_ = false;
  EndSoundState();
  currentHandle_ = -1;
}

// The loop start is an item of the list: it goes with it.
void tAudio::EndSoundState() {
  amplitude_ = 0;
  state_ = kEnvIdle;
  step_.Reset();
  loopStart_.Reset();
  repeat_ = 0;
  list_.Reset();
}

// The output's Reset drops every queued slot before it returns, so nothing
// here waits for another thread while the system lock is held.
void tAudio::CloseOutput() {
  tSystemLockGuard lock;
  if (deviceOpen_) {
    device_->Reset();
    device_->Close();
  }
  deviceOpen_ = false;
  playing_ = false;
  samplePlaying_ = false;
}

void tAudio::PlayPcm(const tPcmSound& sound, int32_t playMode) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  if (sound.length <= 1 || !sound.data) return;
  if (playMode == kPlayIfIdle && deviceOpen_) return;
  CloseOutput();
  // The output now carries the sample buffer: a sound list under way would
  // otherwise resume into it in the wrong format once the buffer comes back.
  EndSoundState();
  const tAudioFormat format{sound.sampleRate, sound.channels, sound.bitsPerSample};
  if (!device_ || !device_->Open(format)) return;
  deviceOpen_ = true;
  tAudioSlot& slot = slots_[fill_];
  slot.keep = sound.data;
  slot.data = static_cast<const uint8_t*>(sound.data.Get());
  slot.bytes = sound.length;
  slot.done.store(0);
  if (device_->Write(slot)) {
    samplePlaying_ = true;
  } else {
    slot.done.store(1);
  }
  fill_ = (fill_ + 1) % kAudioSlotCount;
}

bool tAudio::QueueBuffer(int32_t values) {
  tSystemLockGuard lock;
  if (!deviceOpen_) {
    if (!device_ || !device_->Open(kToneFormat)) return false;
    deviceOpen_ = true;
  }
  tAudioSlot& slot = slots_[fill_];
  slot.keep.Reset();
  slot.data = reinterpret_cast<const uint8_t*>(buffers_[fill_]);
  slot.bytes = values * 2;
  slot.done.store(0);
  if (!device_->Write(slot)) slot.done.store(1);
  fill_ = (fill_ + 1) % kAudioSlotCount;
  return true;
}

// One wake-up may stand for several slots handed back; the sound advances by
// one step for each free slot, so the queue never runs dry while the sound
// is under way.
void tAudio::OnOutputEvent() {
  tSystemLockGuard lock;
  for (tAudioSlot& slot : slots_) {
    if (slot.done.load()) {
      slot.keep.Reset();
      slot.data = nullptr;
      slot.bytes = 0;
    }
  }
  for (int n = 0; n <= kAudioSlotCount; ++n) {
    if (!slots_[fill_].done.load()) return;
    if (state_ == kEnvIdle && !step_) {
      bool allDone = true;
      for (const tAudioSlot& slot : slots_) allDone = allDone && slot.done.load();
      if (allDone && deviceOpen_) {
        device_->Close();
        deviceOpen_ = false;
        playing_ = false;
        samplePlaying_ = false;
      }
      return;
    }
    const int32_t before = fill_;
    Step();
    if (fill_ == before && (state_ != kEnvIdle || step_)) return;
  }
}

// Executes items until one of them has queued a buffer.
void tAudio::Step() {
  if (!step_) {
    if (state_ == kEnvLastTone) DrainRelease();
    state_ = kEnvIdle;
    amplitude_ = 0;
    return;
  }
  int32_t jumps = 0;
  for (;;) {
    tParamItem* item = step_.Get();
    bool started = false;
    bool jump = false;
    switch (item->kind) {
      case kParamTone: {
        const auto& tone = static_cast<const tToneItem&>(*item);
        started = tone.frequency > 0 ? StartTone(tone) : StartRest(tone);
        break;
      }
      case kParamSweep:
        started = StartSweep(static_cast<const tSweepItem&>(*item));
        break;
      case kParamLoop:
        loopStart_ = step_;
        repeat_ = 0;
        break;
      case kParamRepeat: {
        const int16_t count = static_cast<const tRepeatItem&>(*item).count;
        if (repeat_ == 0) {
          // A count of 1 or less (other than for ever) plays the body once.
          if (count == kRepeatForever) {
            repeat_ = kRepeatForever;
            jump = true;
          } else if (count > 1) {
            repeat_ = Narrow16(count - 1);
            jump = true;
          }
        } else if (repeat_ == kRepeatForever) {
          jump = true;
        } else {
          repeat_ = Narrow16(repeat_ - 1);
          jump = repeat_ > 0;
        }
        break;
      }
      case kParamEnvelope: {
        const auto& e = static_cast<const tEnvelopeItem&>(*item);
        attackTime_ = e.attackTime;
        baseAttackLevel_ = e.attackLevel;
        attackLevel_ = Narrow16(e.attackLevel * volume_ / 1024);
        decayEnd_ = Narrow16(e.decayTime + attackTime_);
        baseSustainLevel_ = e.sustainLevel;
        sustainLevel_ = Narrow16(e.sustainLevel * volume_ / 1024);
        releaseTime_ = e.releaseTime;
        break;
      }
      default:
        break;
    }
    if (jump) {
      if (++jumps > kMaxSilentJumps) {
        step_.Reset();
        state_ = kEnvLastTone;
        return;
      }
      // Without a loop mark the body starts at the head of the list.
      tParamItemRef start = loopStart_;
      step_ = std::move(start);
    }
    tParamItemRef next;
    list_->Next(step_.Get(), next);
    step_ = std::move(next);
    if (!step_) {
      state_ = kEnvLastTone;
      return;
    }
    if (started) return;
  }
}

bool tAudio::StartTone(const tToneItem& item) {
  elapsed_ = 0;
  duration_ = item.duration;
  state_ = kEnvStart;
  phase_ = 0;
  amplitude_ = 0;
  frequency_ = item.frequency;
  const int32_t values = FillTone(buffers_[fill_], kAudioBufferValues);
  if (values == 0) return false;
  QueueBuffer(values);
  return true;
}

// A rest is silence of its length, queued like a tone: every step of a sound
// then comes back from the output, so a repeating sound with rests keeps
// going, and the rest's length is kept exactly.
bool tAudio::StartRest(const tToneItem& item) {
  state_ = kEnvRelease;
  elapsed_ = Narrow16(releaseTime_ - item.duration);
  duration_ = item.duration;
  // What sounds now is silence: a release after a closing rest stays silent.
  amplitude_ = 0;
  const int32_t values = FillSilence(buffers_[fill_], kAudioBufferValues, item.duration);
  if (values == 0) return false;
  QueueBuffer(values);
  return true;
}

bool tAudio::StartSweep(const tSweepItem& item) {
  if (item.duration == 0) return false;
  elapsed_ = 0;
  amplitude_ = 0;
  duration_ = item.duration;
  state_ = kEnvStart;
  sweepStart_ = frequency_ = item.startFrequency;
  sweepEnd_ = item.endFrequency;
  const int32_t values = FillSweep(buffers_[fill_], kAudioBufferValues);
  if (values == 0) return false;
  QueueBuffer(values);
  return true;
}

int32_t tAudio::FillTone(int16_t* buffer, int32_t room) {
  const int32_t increment = PhaseIncrement(frequency_);
  if (StepEnvelope()) return 0;
  int32_t written = 0;
  while (room > 1) {
    for (int32_t f = 0; f < kBlockFrames && room > 1; ++f) {
      const int16_t v = SineSample(phase_, amplitude_);
      buffer[written++] = v;
      buffer[written++] = v;
      phase_ = NextPhase(phase_, increment);
      room -= 2;
    }
    elapsed_ = Narrow16(elapsed_ + kBlockMs);
    if (StepEnvelope()) break;
  }
  return written;
}

int32_t tAudio::FillSweep(int16_t* buffer, int32_t room) {
  // Wide: a sweep from -32768 to 32767 Hz in 1 ms under a long envelope
  // grows the increment far past 32 bits; it stops at the 32-bit ends.
  int64_t increment = PhaseIncrement(sweepStart_);
  const int64_t perMs = static_cast<int64_t>(sweepEnd_ - sweepStart_) * 360000 /
                        (static_cast<int64_t>(duration_) * 8000);
  const int32_t growth = static_cast<int32_t>(perMs * 1024 / 8000);
  if (StepEnvelope()) return 0;
  int32_t written = 0;
  while (room > 1) {
    for (int32_t f = 0; f < kBlockFrames && room > 1; ++f) {
      const int16_t v = SineSample(phase_, amplitude_);
      buffer[written++] = v;
      buffer[written++] = v;
      phase_ = NextPhase(phase_, static_cast<int32_t>(increment));
      increment = std::clamp<int64_t>(increment + growth, INT32_MIN, INT32_MAX);
      room -= 2;
    }
    elapsed_ = Narrow16(elapsed_ + kBlockMs);
    if (StepEnvelope()) break;
  }
  // A release that follows goes on at the pitch the sweep reached.
  frequency_ =
      Narrow16(static_cast<int32_t>(static_cast<int64_t>(increment) * kToneRate / kPhaseFullTurn));
  return written;
}

int32_t tAudio::FillSilence(int16_t* buffer, int32_t room, int32_t milliseconds) {
  if (milliseconds <= 0) return 0;
  const int32_t blocks = (milliseconds + kBlockMs - 1) / kBlockMs;
  int32_t values = blocks * kBlockValues;
  if (values > room) values = room - room % kBlockValues;
  std::memset(buffer, 0, static_cast<size_t>(values) * sizeof(int16_t));
  return values;
}

// Called once per 5 ms block; true when the tone has ended. The elapsed time
// counts milliseconds of the current phase.
bool tAudio::StepEnvelope() {
  const int32_t A = attackTime_, D = decayEnd_, T = duration_, R = releaseTime_;
  const int32_t La = attackLevel_, Ls = sustainLevel_;
  bool ended = false;
  switch (state_) {
    case kEnvStart:
      state_ = kEnvAttack;
      if (A > 0) envelopeStep_ = Narrow16(5 * La / A);
      [[fallthrough]];
    case kEnvAttack:
      if (elapsed_ < A) {
        amplitude_ = Narrow16(amplitude_ + envelopeStep_);
        return false;
      }
      state_ = kEnvDecay;
      amplitude_ = Narrow16(La);
      if (elapsed_ < D) {
        envelopeStep_ = Narrow16(5 * (La - Ls) / (D - A));
        return false;
      }
      [[fallthrough]];
    case kEnvDecay:
      if (elapsed_ < D) {
        amplitude_ = Narrow16(amplitude_ - envelopeStep_);
        return false;
      }
      state_ = kEnvSustain;
      amplitude_ = Narrow16(Ls);
      if (T > 0) return false;
      [[fallthrough]];
    case kEnvSustain:
    case kEnvLastTone:
      if (elapsed_ < T) return false;
      ended = state_ == kEnvSustain;
      state_ = kEnvRelease;
      elapsed_ = 0;
      if (R > 0) {
        envelopeStep_ = Narrow16(5 * Ls / R);
        return ended;
      }
      [[fallthrough]];
    case kEnvRelease:
      if (elapsed_ >= R) {
        state_ = kEnvIdle;
        amplitude_ = 0;
        return true;
      }
      if (amplitude_ <= envelopeStep_) {
        amplitude_ = 0;
      } else {
        amplitude_ = Narrow16(amplitude_ - envelopeStep_);
      }
      return ended;
    default:
      return false;
  }
}

// After the last item: the release ramp of the last tone, at its frequency
// and continuing phase.
void tAudio::DrainRelease() {
  elapsed_ = 0;
  duration_ = 0;
  const int32_t values = FillTone(buffers_[fill_], kAudioBufferValues);
  if (values > 0) {
    QueueBuffer(values);
  } else {
    state_ = kEnvIdle;
    OnOutputEvent();
  }
}

// Built in static storage on first use and never destroyed: the audio
// thread may run until the process ends.
tAudio& TheAudio() {
  alignas(tAudio) static unsigned char storage[sizeof(tAudio)];
  static tAudio* const audio = ::new (storage) tAudio();
  return *audio;
}

void WritePcmSound(tStream& stream, const tPcmSound& sound) {
  stream.WriteInt(sound.length)
      .WriteInt(sound.sampleRate)
      .WriteInt(sound.channels)
      .WriteInt(sound.bitsPerSample);
  if (sound.length > 0 && sound.data) stream.Write(sound.data.Get(), sound.length);
}

void ReadPcmSound(tStream& stream, tPcmSound& sound) {
  int32_t length = 0;
  stream.ReadInt(length)
      .ReadInt(sound.sampleRate)
      .ReadInt(sound.channels)
      .ReadInt(sound.bitsPerSample);
  if (length < 0) length = 0;
  void* block = length > 0 ? AllocArrayBlock(length, 1) : nullptr;
  sound.data.Assign(block);
  sound.length = block ? length : 0;
  if (block) stream.Read(block, length);
}

}  // namespace kernel
