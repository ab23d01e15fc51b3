#include "host/audio_output.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <new>

#include "kernel/audio.h"
#include "kernel/interrupt.h"

namespace host {

namespace {

int16_t ReadSample(const uint8_t* p, int32_t bits) {
  if (bits == 8) return static_cast<int16_t>((static_cast<int32_t>(p[0]) - 128) * 256);
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

tHostAudioOutput::tHostAudioOutput(tMode mode) : mode_(mode) {}

tHostAudioOutput::~tHostAudioOutput() {
  StopPlayback();
  Shutdown();
}

void tHostAudioOutput::StartPlayback() {
  if (mode_ == tMode::kManual || sdlDevice_ != 0 || paced_.joinable()) return;
  if (mode_ == tMode::kSdl && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    sdlInitialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 256;
    want.callback = &tHostAudioOutput::SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdlDevice_ != 0) {
      SDL_PauseAudioDevice(sdlDevice_, 0);
      return;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlInitialised_ = false;
  }
  pacedStop_.store(false);
  paced_ = std::thread([this] { PacedMain(); });
}

void tHostAudioOutput::StopPlayback() {
  if (sdlDevice_ != 0) {
    SDL_CloseAudioDevice(sdlDevice_);  // returns once the callback has left
    sdlDevice_ = 0;
  }
  if (sdlInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlInitialised_ = false;
  }
  if (paced_.joinable()) {
    pacedStop_.store(true);
    paced_.join();
  }
}

void tHostAudioOutput::SdlCallback(void* self, uint8_t* stream, int length) {
  static_cast<tHostAudioOutput*>(self)->Render(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Consumes in steps of 10 ms, keeping count against the clock so that the
// pace holds however the thread is scheduled.
void tHostAudioOutput::PacedMain() {
  NameHostThread("AudioOutput");
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  int64_t consumed = 0;
  int16_t scratch[2 * 256];
  while (!pacedStop_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int64_t due =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() *
        kRate / 1000000;
    while (consumed < due) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(due - consumed, 256));
      Render(scratch, n);
      consumed += n;
    }
  }
}

bool tHostAudioOutput::Open(const tAudioFormat& format) {
  if (format.rate <= 0 || format.rate > 1000000 || format.channels < 1 || format.channels > 8 ||
      (format.bits != 8 && format.bits != 16)) {
    return false;
  }
  {
    platform::MutexGuard g(lock_);
    DropQueued();
    open_ = true;
    format_ = format;
    frameBytes_ = format.channels * format.bits / 8;
    step_ = (static_cast<uint64_t>(format.rate) << 16) / kRate;
  }
  Signal();
  return true;
}

bool tHostAudioOutput::Write(tAudioSlot& slot) {
  platform::MutexGuard g(lock_);
  if (!open_ || count_ == kQueueSize) return false;
  queue_[(head_ + count_) % kQueueSize] = &slot;
  ++count_;
  return true;
}

void tHostAudioOutput::DropQueued() {
  for (int i = 0; i < count_; ++i) queue_[(head_ + i) % kQueueSize]->done.store(1);
  count_ = 0;
  head_ = 0;
  position_ = 0;
}

void tHostAudioOutput::Reset() {
  bool dropped;
  {
    platform::MutexGuard g(lock_);
    dropped = count_ > 0;
    DropQueued();
  }
  if (dropped) Signal();
}

void tHostAudioOutput::Close() {
  {
    platform::MutexGuard g(lock_);
    DropQueued();
    open_ = false;
  }
  Signal();
}

void tHostAudioOutput::Render(int16_t* out, int32_t frames) {
  bool finished = false;
  int32_t i = 0;
  {
    platform::MutexGuard g(lock_);
    for (;;) {
      // Hand back every slot that has nothing left to play.
      while (count_ > 0) {
        const tAudioSlot* s = queue_[head_];
        const uint64_t available = static_cast<uint64_t>(s->bytes / frameBytes_);
        if ((position_ >> 16) < available) break;
        queue_[head_]->done.store(1);
        head_ = (head_ + 1) % kQueueSize;
        --count_;
        position_ = 0;
        finished = true;
      }
      if (i >= frames || count_ == 0) break;
      const tAudioSlot* s = queue_[head_];
      const uint64_t available = static_cast<uint64_t>(s->bytes / frameBytes_);
      if (format_ == kToneFormat) {
        // The tones' own format: a straight copy.
        const uint64_t first = position_ >> 16;
        const int32_t n = static_cast<int32_t>(std::min<uint64_t>(available - first, frames - i));
        std::memcpy(out + 2 * i, s->data + first * 4, static_cast<size_t>(n) * 4);
        i += n;
        position_ += static_cast<uint64_t>(n) << 16;
        continue;
      }
      const uint8_t* frame = s->data + (position_ >> 16) * frameBytes_;
      const int32_t sampleBytes = format_.bits / 8;
      out[2 * i] = ReadSample(frame, format_.bits);
      out[2 * i + 1] = ReadSample(frame + (format_.channels > 1 ? sampleBytes : 0), format_.bits);
      ++i;
      position_ += step_;
    }
  }
  if (i < frames) std::memset(out + 2 * i, 0, static_cast<size_t>(frames - i) * 4);
  if (finished) Signal();
}

void tHostAudioOutput::Signal() {
  event_.store(1);
  event_.notify_all();
}

bool tHostAudioOutput::WaitForEvent() {
  event_.wait(0);
  if (shutdown_.load()) return false;
  event_.store(0);
  return true;
}

void tHostAudioOutput::Shutdown() {
  shutdown_.store(true);
  Signal();
}

// In static storage and never destroyed: SDL's thread and the audio thread
// may use it until the process ends.
void StartHostAudio() {
  alignas(tHostAudioOutput) static unsigned char storage[sizeof(tHostAudioOutput)];
  static tHostAudioOutput* const output = ::new (storage) tHostAudioOutput();
  output->StartPlayback();
  TheAudio().SetDevice(output);
}

}  // namespace host
