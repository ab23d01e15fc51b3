#pragma once
// The sound output that the Audio service plays through: a queue of at most
// five slots, each a block of sample bytes that the output marks done once it
// has played or dropped it. The host binds an implementation; tests bind a
// recording one.
//
// Every operation but WaitForEvent is called under the system lock, from a
// task or from the audio thread inside the interrupt bracket, so none of them
// may block on anything another thread finishes, enter the kernel, allocate
// from the C library or call SDL. The output side (the host's playing thread)
// never enters the kernel: it only marks slots done and signals the event.

#include <atomic>
#include <cstdint>

#include "kernel/shared_ptr.h"

namespace kernel {

struct tAudioFormat {
  int32_t rate;      // samples per second
  int32_t channels;  // interleaved channels
  int32_t bits;      // bits per sample: 16 (signed) or 8 (unsigned)
  bool operator==(const tAudioFormat&) const = default;
};

// Tones: 16-bit signed PCM, both channels carrying the same sample.
inline constexpr tAudioFormat kToneFormat{8000, 2, 16};

struct tAudioSlot {
  const uint8_t* data = nullptr;
  int32_t bytes = 0;
  // Set by the output when the block has played or was dropped; cleared by
  // the Audio service when it queues the slot.
  std::atomic<uint8_t> done{1};
  // Sample data the slot keeps alive while queued (sample buffers only).
  tSharedPtr keep;
};

class tAudioDevice {
 public:
  virtual ~tAudioDevice() = default;

  // Starts playing blocks of the format; false when it cannot.
  virtual bool Open(const tAudioFormat& format) = 0;
  // Queues the slot behind the others; false when it was not queued.
  virtual bool Write(tAudioSlot& slot) = 0;
  // Drops every queued slot: each is marked done, and no byte of any of them
  // is read any more, by the time Reset returns.
  virtual void Reset() = 0;
  // Ends playing; queued slots are dropped as by Reset.
  virtual void Close() = 0;

  // The audio thread's wait for the output event (a slot done, the output
  // opened): blocks until it is signalled, then resets it. False once
  // Shutdown was called.
  virtual bool WaitForEvent() = 0;
  // Releases the audio thread for good.
  virtual void Shutdown() = 0;
};

}  // namespace kernel
