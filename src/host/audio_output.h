#pragma once
// The PC's sound output for the Audio service: SDL audio at 8000 samples per
// second, 16-bit, two channels. SDL's callback only copies the queued slots
// out, marks the finished ones done and signals the output event; it never
// enters the kernel and never allocates. Where SDL has no output (no sound
// card), a thread of our own consumes the slots at the same pace, so sounds
// advance and end exactly as they would when heard.
//
// Sample buffers in another format are converted on the way out (nearest
// sample; 8-bit unsigned or 16-bit signed; the first two channels).

#include <atomic>
#include <cstdint>
#include <thread>

#include "host/layer.h"
#include "kernel/audio_device.h"
#include "platform/mutex.h"

namespace host {

class tHostAudioOutput : public tAudioDevice {
 public:
  enum class tMode {
    kSdl,     // SDL audio, or the paced thread when SDL has no output
    kPaced,   // the paced thread only: plays nothing
    kManual,  // nothing consumes; the owner calls Render (tests)
  };

  explicit tHostAudioOutput(tMode mode = tMode::kSdl);
  ~tHostAudioOutput() override;
  tHostAudioOutput(const tHostAudioOutput&) = delete;
  tHostAudioOutput& operator=(const tHostAudioOutput&) = delete;

  // Starts consuming (SDL audio or the paced thread); stays on for the
  // program's life. Call before the first sound.
  void StartPlayback();
  // Stops consuming; queued slots stay queued.
  void StopPlayback();
  // True when SDL audio carries the sound (false: paced thread or manual).
  bool UsesSdl() const { return sdlDevice_ != 0; }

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

 private:
  static constexpr int kQueueSize = 5;

  void Signal();
  void DropQueued();
  static void SdlCallback(void* self, uint8_t* stream, int length);
  void PacedMain();

  const tMode mode_;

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

  uint32_t sdlDevice_ = 0;
  bool sdlInitialised_ = false;
  std::thread paced_;
  std::atomic<bool> pacedStop_{false};
};

// Binds the program's sound output to the Audio service's player and starts
// it consuming; once, at host start-up. The player's own thread starts with
// the Audio task (tAudio::Start).
void StartHostAudio();

}  // namespace host
