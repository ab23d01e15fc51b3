// A stored sound played through the Audio service: a parameter list read
// from a stream, then rendered block by block as the output plays it.
//
// Input: mode and window bytes (fuzz_support.h), the volume (16 bits), the
// play mode (bit 0), a block count after which the sound is stopped (16
// bits, 0: never), then the list's stream form. A sound that repeats for
// ever is cut off after a bounded number of blocks.

#include <deque>

#include "fuzz_support.h"
#include "kernel/audio.h"
#include "kernel/audio_device.h"
#include "kernel/param_list.h"

using namespace kernel;

namespace {

constexpr int kMostBlocks = 64;

// An output that plays every block at once when asked.
class tPlayingDevice : public tAudioDevice {
 public:
  bool Open(const tAudioFormat&) override { return open_ = true; }
  bool Write(tAudioSlot& slot) override {
    if (!open_) return false;
    FUZZ_CHECK(slot.bytes >= 0 && slot.bytes <= kAudioBufferValues * 2);
    FUZZ_CHECK(slot.bytes == 0 || slot.data != nullptr);
    queue_.push_back(&slot);
    return true;
  }
  void Reset() override {
    for (tAudioSlot* s : queue_) s->done.store(1);
    queue_.clear();
  }
  void Close() override {
    Reset();
    open_ = false;
  }
  bool WaitForEvent() override { return false; }
  void Shutdown() override {}

  bool PlayOne() {
    if (queue_.empty()) return false;
    queue_.front()->done.store(1);
    queue_.pop_front();
    return true;
  }

 private:
  bool open_ = false;
  std::deque<tAudioSlot*> queue_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t mode = in.Byte(), window = in.Byte();
  tSoundSettings settings;
  settings.volume = in.Word();
  const int32_t playMode = in.Byte() & 1;
  const int stopAfter = in.Word();
  fuzz::tAnyStream stream(mode, window, in.Rest());
  tParamListRef list;
  ReadParamList(stream.Get(), list);

  tPlayingDevice device;
  auto* audio = new tAudio();
  audio->SetDevice(&device);
  audio->Start();
  audio->SetSoundSettings(settings);
  int32_t handle = -2;
  audio->PlaySound(list, playMode, handle);
  for (int played = 0; played < kMostBlocks && device.PlayOne(); ++played) {
    if (played + 1 == stopAfter) audio->StopSound(handle);
    audio->OnOutputEvent();
  }
  audio->Stop();
  delete audio;
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tParamListRef list(new tParamList());
  list->AddEnvelope(20, 1024, 60, 512, 40);
  list->AddLoop();
  list->AddTone(1000, 60);
  list->AddRest(30);
  list->AddSweep(500, 2000, 120);
  list->AddRepeat(2);
  tMemoryStream written;
  WriteParamList(written, *list);
  const fuzz::tBytes body = fuzz::Written(written);
  auto seed = [&](const char* name, uint16_t volume, uint8_t playMode, uint16_t stopAfter) {
    fuzz::tBytes s{0,
                   5,
                   static_cast<uint8_t>(volume),
                   static_cast<uint8_t>(volume >> 8),
                   playMode,
                   static_cast<uint8_t>(stopAfter),
                   static_cast<uint8_t>(stopAfter >> 8)};
    s.insert(s.end(), body.begin(), body.end());
    seeds.emplace_back(name, s);
  };
  seed("tones_and_sweep", 1024, 0, 0);
  seed("quiet_stopped_early", 300, 1, 2);
}
