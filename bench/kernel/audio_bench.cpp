// Synthesis cost: one buffer of tone or sweep (1250 ms of sound) per call,
// which runs under the system lock.
#include <benchmark/benchmark.h>

#include <memory>

#include "kernel/audio.h"

using namespace kernel;

namespace {

// Sounds are synthesised through tAudio into a device that discards them. Write marks the slot
// done before it returns, so no playback time enters the measurement.
class SinkDevice : public tAudioDevice {
 public:
  bool Open(const tAudioFormat&) override { return true; }
  bool Write(tAudioSlot& slot) override {
    slot.done.store(1);
    return true;
  }
  void Reset() override {}
  void Close() override {}
  bool WaitForEvent() override { return false; }
  void Shutdown() override {}
};

void SynthesiseOneBuffer(benchmark::State& state, bool sweep) {
  // Declared before the audio object, the device is destroyed after it, so the pointer given to
  // SetDevice stays valid throughout.
  SinkDevice device;
  auto audio = std::make_unique<tAudio>();
  audio->SetDevice(&device);
  tParamListRef list(new tParamList());
  if (sweep) {
    list->AddSweep(512, 2048, 1250);
  } else {
    list->AddTone(1024, 1250);
  }
  for (auto _ : state) {
    int32_t handle;
    audio->PlaySound(list, kPlayInterrupt, handle);
    benchmark::DoNotOptimize(handle);
  }
  // Both sounds last 1250 ms, so 10000 items a call means 8 per millisecond; change the length and
  // this count together.
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_ToneBuffer(benchmark::State& state) {
  SynthesiseOneBuffer(state, false);
}
void BM_SweepBuffer(benchmark::State& state) {
  SynthesiseOneBuffer(state, true);
}

BENCHMARK(BM_ToneBuffer);
BENCHMARK(BM_SweepBuffer);

}  // namespace
