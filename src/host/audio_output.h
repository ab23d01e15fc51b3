#pragma once
// The PC's sound output for the Audio service: SDL audio at 8000 samples per
// second, 16-bit, two channels. SDL's callback only copies the queued slots
// out, marks the finished ones done and signals the output event; it never
// enters the kernel and never allocates. Where SDL has no output (no sound
// server or card), the output thread consumes the slots at the same pace, so
// sounds advance and end exactly as they would when heard.
//
// Nothing runs while the unit is quiet: the output thread ("AudioOutput")
// sleeps until a slot is queued, and SDL's device, with its own thread, is
// open only while sounds play and for a short while after.
//
// Sample buffers in another format are converted on the way out (nearest
// sample; 8-bit unsigned or 16-bit signed; the first two channels).

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/layer.h"
#include "kernel/audio_device.h"
#include "platform/event.h"
#include "platform/mutex.h"

namespace host {

// What the machine offers for sound, looked at before SDL is asked: asking
// SDL's drivers blindly prints a page of library complaints on a machine
// without sound, and a sound server that is not there costs a tenth of a
// second to give up on.
struct tSoundEnvironment {
  bool pulseServer = false;     // a PulseAudio (or PipeWire's) socket or PULSE_SERVER
  bool pipewireServer = false;  // a PipeWire socket
  bool soundCard = false;       // the kernel lists a sound card
  bool ossDevice = false;       // /dev/dsp
};
tSoundEnvironment CurrentSoundEnvironment();

// SDL audio drivers to try, in SDL's order (`available`): only the one
// SDL_AUDIODRIVER names when it names one; else those the machine can serve.
std::vector<std::string> AudioDriverCandidates(const char* requested,
                                               const std::vector<std::string>& available,
                                               const tSoundEnvironment& environment);

class tHostAudioOutput : public tAudioDevice {
 public:
  enum class tMode {
    kSdl,     // SDL audio, or the paced thread when SDL has no output
    kPaced,   // the paced thread only: plays nothing
    kManual,  // nothing consumes; the owner calls Render (tests)
  };

  // `idleCloseMs`: how long the SDL device stays open after the last sound.
  explicit tHostAudioOutput(tMode mode = tMode::kSdl, uint32_t idleCloseMs = kIdleCloseMs);
  ~tHostAudioOutput() override;
  tHostAudioOutput(const tHostAudioOutput&) = delete;
  tHostAudioOutput& operator=(const tHostAudioOutput&) = delete;

  // Chooses SDL's sound output (without one the output thread paces the
  // slots itself; a line on standard error says so) and starts the output
  // thread; stays on for the program's life. Call before the first sound.
  void StartPlayback();
  // Stops consuming; queued slots stay queued.
  void StopPlayback();
  // True when SDL audio carries the sound (false: paced thread or manual).
  bool UsesSdl() const { return sdlChosen_.load(); }
  // Whether SDL's device is open at this moment.
  bool DeviceOpen() const { return sdlDevice_.load() != 0; }

  bool Open(const tAudioFormat& format) override;
  bool Write(tAudioSlot& slot) override;
  void Reset() override;
  void Close() override;
  bool WaitForEvent() override;
  void Shutdown() override;

  // The consuming side: fills frames of 16-bit stereo at 8000 samples per
  // second from the queued slots (silence where none is left), marks every
  // slot it finished done and then signals the output event.
  void Render(int16_t* out, int32_t frames);

  static constexpr int32_t kRate = 8000;
  static constexpr uint32_t kIdleCloseMs = 2000;

 private:
  static constexpr int kQueueSize = 5;

  void Signal();
  void DropQueued();
  static void SdlCallback(void* self, uint8_t* stream, int length);
  bool StartSdl();
  bool OpenSdlDevice();
  void CloseSdlDevice();
  bool Busy();
  void OutputMain();
  // Consumes at the output's pace until nothing is queued.
  void PaceWhileBusy();

  const tMode mode_;
  const uint32_t idleCloseMs_;

  // Guards the queue, the format and the read position; held only for short
  // copies, never while waiting for anything.
  platform::Mutex lock_;
  bool open_ = false;
  tAudioFormat format_{};
  int32_t frameBytes_ = 0;
  uint64_t step_ = 0;  // source frames per output frame, 16.16 fixed point
  tAudioSlot* queue_[kQueueSize] = {};
  int head_ = 0;
  int count_ = 0;
  uint64_t position_ = 0;  // in the front slot, source frames, 16.16

  std::atomic<uint32_t> event_{0};
  std::atomic<bool> shutdown_{false};

  // The output thread's: set by Write, waited on while nothing plays.
  platform::Event work_;
  std::thread output_;
  std::atomic<bool> outputStop_{false};
  std::atomic<bool> sdlChosen_{false};
  bool sdlInitialised_ = false;
  // Opened and closed by the output thread (and StopPlayback once it ended).
  std::atomic<uint32_t> sdlDevice_{0};
};

// Binds the program's sound output to the Audio service's player and starts
// it consuming; once, at host start-up. The player's own thread starts with
// the Audio task (tAudio::Start).
void StartHostAudio();

}  // namespace host
