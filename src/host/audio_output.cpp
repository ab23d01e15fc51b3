/*
 * Feeds queued sound slots to SDL, or to a timed loop that discards the samples when SDL has no
 * output. Write puts slots into a small ring under lock_ and wakes the output thread, which opens
 * the device or does the pacing itself. Either way Render is the one consumer: it advances through
 * the front slot, marks it done and raises the event that WaitForEvent blocks on. StopPlayback
 * joins the output thread before it touches the device, because until then that thread may open it
 * again.
 */
#include "host/audio_output.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "host/host_notice.h"
#include "kernel/audio.h"
#include "kernel/debug_trace.h"
#include "kernel/interrupt.h"
#include "platform/clock.h"

namespace host {

namespace {

// Scales both sample widths to signed 16-bit. Unsigned 8-bit is centred on 128, so 0 gives -32768,
// 128 gives 0 and 255 gives 32512; 16-bit samples are read low byte first, whatever the host's
// order.
int16_t ReadSample(const uint8_t* p, int32_t bits) {
  if (bits == 8) return static_cast<int16_t>((static_cast<int32_t>(p[0]) - 128) * 256);
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool Named(const char* value) {
  return value != nullptr && *value != 0;
}

// The kernel lists its sound cards one a line, or says it has none.
bool HasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return std::getline(cards, first) && first.find("no soundcards") == std::string::npos &&
         !first.empty();
}

}  // namespace

tSoundEnvironment CurrentSoundEnvironment() {
  tSoundEnvironment e;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Stays empty when the variable is unset or blank; the checks below then skip it, or they would
  // look for "pulse/native" relative to the working directory.
  const std::string dir = Named(runtime) ? std::string(runtime) + "/" : std::string();
  e.pulseServer = Named(std::getenv("PULSE_SERVER")) ||
                  (!dir.empty() && Exists(dir + "pulse/native")) || Exists("/run/pulse/native") ||
                  Exists("/var/run/pulse/native");
  e.pipewireServer =
      Named(std::getenv("PIPEWIRE_REMOTE")) || (!dir.empty() && Exists(dir + "pipewire-0"));
  e.soundCard = HasSoundCard();
  e.ossDevice = Exists("/dev/dsp");
  return e;
}

std::vector<std::string> AudioDriverCandidates(const char* requested,
                                               const std::vector<std::string>& available,
                                               const tSoundEnvironment& environment) {
  // A requested name is taken as it is, without a look at the available list or the environment.
  if (Named(requested)) return {requested};
  std::vector<std::string> out;
  for (const std::string& d : available) {
    const bool usable = (d == "pulseaudio" && environment.pulseServer) ||
                        (d == "pipewire" && environment.pipewireServer) ||
                        ((d == "alsa" || d == "sndio") && environment.soundCard) ||
                        (d == "dsp" && environment.ossDevice);
    // Drivers not matched above, such as SDL's "dummy", are left out: that one would open happily
    // and hide the fact that nothing is heard.
    if (usable) out.push_back(d);
  }
  return out;
}

tHostAudioOutput::tHostAudioOutput(tMode mode, uint32_t idleCloseMs)
    : mode_(mode), idleCloseMs_(idleCloseMs) {}

tHostAudioOutput::~tHostAudioOutput() {
  StopPlayback();
  Shutdown();
}

void tHostAudioOutput::StartPlayback() {
  // A joinable thread means playback already runs, so a second call changes nothing.
  if (mode_ == tMode::kManual || output_.joinable()) return;
  if (mode_ == tMode::kSdl) sdlChosen_.store(StartSdl());
  outputStop_.store(false);
  output_ = std::thread([this] { OutputMain(); });
}

// Takes the first driver that opens a device; the device stays open for the
// first sounds and closes once the unit is quiet.
bool tHostAudioOutput::StartSdl() {
  std::vector<std::string> available;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) available.push_back(SDL_GetAudioDriver(i));
  const char* requested = std::getenv("SDL_AUDIODRIVER");
  std::string failures;
  for (const std::string& driver :
       AudioDriverCandidates(requested, available, CurrentSoundEnvironment())) {
    // Override priority is needed because the hint would otherwise lose to the SDL_AUDIODRIVER
    // environment variable.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      sdlInitialised_ = true;
      if (OpenSdlDevice()) return true;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlInitialised_ = false;
    }
    failures += "; " + driver + ": " + SDL_GetError();
  }
  // The + 2 skips the "; " that precedes the first failure.
  HostNotice("no sound output (%s); sounds keep their time but are not heard",
             failures.empty() ? "no sound server or sound card found" : failures.c_str() + 2);
  return false;
}

bool tHostAudioOutput::OpenSdlDevice() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = &tHostAudioOutput::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The final 0 allows no changes to the format, so SDL converts for the hardware itself and the
  // callback can count on 4-byte frames at kRate. 256 frames are 32 ms of sound.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  sdlDevice_.store(device);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void tHostAudioOutput::CloseSdlDevice() {
  // Taking the id out with an exchange makes a repeated close harmless.
  const uint32_t device = sdlDevice_.exchange(0);
  // Returns once the callback has left.
  if (device != 0) SDL_CloseAudioDevice(device);
}

void tHostAudioOutput::StopPlayback() {
  if (output_.joinable()) {
    // The flag is set before the wake-up, so that the thread finds it when it leaves its wait.
    outputStop_.store(true);
    work_.Set();
    output_.join();
  }
  CloseSdlDevice();
  if (sdlInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlInitialised_ = false;
  }
}

void tHostAudioOutput::SdlCallback(void* self, uint8_t* stream, int length) {
  static_cast<tHostAudioOutput*>(self)->Render(reinterpret_cast<int16_t*>(stream), length / 4);
}

bool tHostAudioOutput::Busy() {
  platform::MutexGuard g(lock_);
  return count_ > 0;
}

void tHostAudioOutput::OutputMain() {
  NameHostThread("AudioOutput");
  while (!outputStop_.load()) {
    // Reset before looking: a slot queued after the look sets it again.
    work_.Reset();
    if (Busy()) {
      // The device may have been closed after a quiet spell, so it is reopened on demand. If that
      // fails, sdlChosen_ goes false and this thread paces the sounds from then on.
      if (sdlChosen_.load() && sdlDevice_.load() == 0 && !OpenSdlDevice()) {
        DebugPrintf("Audio: %s; sounds are paced without output", SDL_GetError());
        sdlChosen_.store(false);
      }
      if (sdlChosen_.load()) {
        // SDL's callback plays the slots; look again when more come or later.
        work_.WaitFor(idleCloseMs_);
      } else {
        PaceWhileBusy();
      }
    } else if (sdlDevice_.load() != 0) {
      // Busy is asked again because a slot may arrive just as the wait ends. One that slips in
      // after this check stays queued, and the next pass reopens the device for it.
      if (!work_.WaitFor(idleCloseMs_) && !Busy()) CloseSdlDevice();
    } else {
      work_.Wait();
    }
  }
}

// Consumes in steps of 10 ms, keeping count against the clock so that the
// pace holds however the thread is scheduled.
void tHostAudioOutput::PaceWhileBusy() {
  const uint64_t start = platform::MonotonicMicroseconds();
  int64_t consumed = 0;
  // Render is called here only to advance and finish slots; the samples are thrown away.
  int16_t scratch[2 * 256];
  while (!outputStop_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Measured from the start rather than per sleep, so errors do not add up. 10 ms make 80 frames
    // due; after a 50 ms sleep 400 are due, rendered as 256 and 144.
    const int64_t due =
        static_cast<int64_t>(platform::MonotonicMicroseconds() - start) * kRate / 1000000;
    while (consumed < due) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(due - consumed, 256));
      Render(scratch, n);
      consumed += n;
    }
    if (!Busy()) return;
  }
}

bool tHostAudioOutput::Open(const tAudioFormat& format) {
  // These limits also keep frameBytes_ at 1 or more, which Render divides by.
  if (format.rate <= 0 || format.rate > 1000000 || format.channels < 1 || format.channels > 8 ||
      (format.bits != 8 && format.bits != 16)) {
    return false;
  }
  {
    platform::MutexGuard g(lock_);
    // Must come before the format changes: the queued slots and position_ are measured in the old
    // one.
    DropQueued();
    open_ = true;
    format_ = format;
    frameBytes_ = format.channels * format.bits / 8;
    // 8000 gives 65536, exactly one source frame per output frame; 11025 gives 90316, about 1.38.
    step_ = (static_cast<uint64_t>(format.rate) << 16) / kRate;
  }
  Signal();
  return true;
}

// Only the pointer is queued, so the slot and its data must stay valid until done is set. Returns
// false when closed or when the ring is full.
bool tHostAudioOutput::Write(tAudioSlot& slot) {
  {
    platform::MutexGuard g(lock_);
    if (!open_ || count_ == kQueueSize) return false;
    queue_[(head_ + count_) % kQueueSize] = &slot;
    ++count_;
  }
  // Lock-free: Write runs under the system lock, on tasks too.
  work_.Set();
  return true;
}

// The caller holds lock_. Dropped slots are marked done although unplayed, so their owner gets
// them back.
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

// Finished slots are handed back before the check for a full buffer, so a slot whose last frame
// just fitted is reported in this call and not the next. A slot shorter than one frame is handed
// back at once.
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
      // The fraction is cut off, not interpolated: at 16000 the step is 2.0 and source frames 0,
      // 2, 4 are played. Mono uses the same sample for both sides.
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

// Several signals may merge into one wake-up, so a single return can stand for more than one
// finished slot. After Shutdown event_ is left set, and later calls return false without blocking.
bool tHostAudioOutput::WaitForEvent() {
  event_.wait(0);
  if (shutdown_.load()) return false;
  event_.store(0);
  return true;
}

void tHostAudioOutput::Shutdown() {
  // Stored before the signal, so the woken waiter sees it.
  shutdown_.store(true);
  Signal();
}

// In static storage and never destroyed: SDL's thread and the audio thread
// may use it until the process ends.
void StartHostAudio() {
  alignas(tHostAudioOutput) static unsigned char storage[sizeof(tHostAudioOutput)];
  // The static pointer makes construction happen once, however often this is called.
  static tHostAudioOutput* const output = ::new (storage) tHostAudioOutput();
  output->StartPlayback();
  TheAudio().SetDevice(output);
}

}  // namespace host
