#include "kernel/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace kernel;

namespace {

constexpr double kRate = 8000.0;

// An output that keeps every block written to it and hands slots back only
// when the test says so.
class RecordingDevice : public tAudioDevice {
 public:
  bool openOk = true;
  bool writeOk = true;
  bool open = false;
  int opens = 0, closes = 0, resets = 0;
  tAudioFormat format{};
  std::deque<tAudioSlot*> queue;
  std::vector<std::vector<uint8_t>> blocks;

  bool Open(const tAudioFormat& f) override {
    ++opens;
    if (!openOk) return false;
    open = true;
    format = f;
    return true;
  }
  bool Write(tAudioSlot& slot) override {
    if (!writeOk || !open) return false;
    queue.push_back(&slot);
    blocks.emplace_back(slot.data, slot.data + slot.bytes);
    return true;
  }
  void Reset() override {
    ++resets;
    for (tAudioSlot* s : queue) s->done.store(1);
    queue.clear();
  }
  void Close() override {
    ++closes;
    for (tAudioSlot* s : queue) s->done.store(1);
    queue.clear();
    open = false;
  }
  bool WaitForEvent() override { return false; }
  void Shutdown() override {}

  // The oldest queued block has played.
  bool CompleteOne() {
    if (queue.empty()) return false;
    queue.front()->done.store(1);
    queue.pop_front();
    return true;
  }

  // Left channel of block i; the right channel must carry the same samples.
  std::vector<int16_t> Mono(size_t i) const {
    std::vector<int16_t> out;
    const auto& b = blocks.at(i);
    for (size_t k = 0; k + 3 < b.size(); k += 4) {
      int16_t l = static_cast<int16_t>(b[k] | (b[k + 1] << 8));
      int16_t r = static_cast<int16_t>(b[k + 2] | (b[k + 3] << 8));
      EXPECT_EQ(l, r) << "frame " << k / 4 << " of block " << i;
      out.push_back(l);
    }
    return out;
  }
  std::vector<int16_t> AllMono() const {
    std::vector<int16_t> out;
    for (size_t i = 0; i < blocks.size(); ++i) {
      auto m = Mono(i);
      out.insert(out.end(), m.begin(), m.end());
    }
    return out;
  }
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = std::make_unique<tAudio>();
    audio->SetDevice(&device);
    audio->Start();
  }
  void TearDown() override { audio.reset(); }

  int32_t Play(const tParamListRef& list, int32_t mode = kPlayInterrupt) {
    int32_t handle = -2;
    audio->PlaySound(list, mode, handle);
    return handle;
  }
  // Hands the blocks back one at a time, as the output plays them.
  int Drain(int limit = 1000) {
    int n = 0;
    while (n < limit && device.CompleteOne()) {
      audio->OnOutputEvent();
      ++n;
    }
    return n;
  }

  RecordingDevice device;
  std::unique_ptr<tAudio> audio;
};

tParamListRef NewList() {
  return tParamListRef(new tParamList());
}

// Goertzel power of one frequency over the samples.
double Power(const std::vector<int16_t>& x, size_t from, size_t n, double f) {
  const double w = 2.0 * M_PI * f / kRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n; ++i) {
    double s = x[i] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Frequency with the most power between 100 and 3900 Hz, in 1 Hz steps.
double PeakFrequency(const std::vector<int16_t>& x, size_t from, size_t n) {
  double best = 0, bestPower = -1;
  for (double f = 100; f <= 3900; f += 1) {
    double p = Power(x, from, n, f);
    if (p > bestPower) bestPower = p, best = f;
  }
  return best;
}

// Sign changes over a stretch of samples (a sine of f Hz gives 2f per second).
int Crossings(const std::vector<int16_t>& x, size_t from, size_t n) {
  int c = 0;
  for (size_t i = from + 1; i < from + n; ++i) c += (x[i - 1] < 0) != (x[i] < 0);
  return c;
}

// Amplitude of each 5 ms block of a 1000 Hz tone: with 45 degrees per sample
// the block's largest magnitude is 16 x (amplitude - 1).
std::vector<int> BlockAmplitudes(const std::vector<int16_t>& x) {
  std::vector<int> out;
  for (size_t b = 0; b + 40 <= x.size(); b += 40) {
    int peak = 0;
    for (size_t i = b; i < b + 40; ++i) peak = std::max(peak, std::abs(int(x[i])));
    out.push_back(peak / 16 + 1);
  }
  return out;
}

// An output whose event waits count the audio threads that ran on it.
class CountingDevice : public RecordingDevice {
 public:
  std::atomic<int> waits{0};
  bool WaitForEvent() override {
    ++waits;
    return false;
  }
};

// The Audio task may come to Start while the program ends: a Start after Stop
// starts no thread (it would run on into the program's exit), until an output
// is bound again.
TEST(AudioThread, AStartAfterStopStartsNothingUntilTheOutputIsBoundAgain) {
  CountingDevice device;
  tAudio audio;
  audio.SetDevice(&device);
  audio.Stop();
  audio.Start();
  audio.Stop();  // joins whatever was started
  EXPECT_EQ(device.waits.load(), 0);
  audio.SetDevice(&device);
  audio.Start();
  audio.Stop();
  EXPECT_EQ(device.waits.load(), 1);
}

TEST_F(AudioTest, ToneHasItsFrequency) {
  for (int f : {440, 683, 967, 1024, 1534, 2048, 3000}) {
    SCOPED_TRACE(f);
    device.blocks.clear();
    auto list = NewList();
    list->AddTone(static_cast<int16_t>(f), 500);
    Play(list);
    Drain();
    auto x = device.Mono(0);
    ASSERT_EQ(x.size(), 4000u);
    // Sustain only: after the 50 ms attack.
    EXPECT_NEAR(PeakFrequency(x, 400, 3600), f, 2.0);
    EXPECT_GT(Power(x, 400, 3600, f), 100 * Power(x, 400, 3600, f * 1.1));
  }
}

TEST_F(AudioTest, ToneLengthInBlocksOfFiveMilliseconds) {
  struct Case {
    int16_t ms;
    size_t frames;
  };
  // The attack (50 ms) always sounds in full; longer tones end at the end of
  // the block in which they end; one buffer holds at most 1250 ms.
  for (Case c : {Case{1, 440}, Case{50, 440}, Case{60, 480}, Case{128, 1040}, Case{1000, 8000},
                 Case{1300, 10000}}) {
    SCOPED_TRACE(c.ms);
    device.blocks.clear();
    auto list = NewList();
    list->AddTone(1000, c.ms);
    Play(list);
    ASSERT_EQ(device.blocks.size(), 1u);
    EXPECT_EQ(device.Mono(0).size(), c.frames);
    Drain();
  }
}

TEST_F(AudioTest, EnvelopeRisesInTenStepsThenHoldsAndTheLastToneReleasesInFiftyMs) {
  auto list = NewList();
  list->AddTone(1000, 128);
  list->AddTone(1000, 128);
  EXPECT_EQ(Play(list), 0);
  // Both tones go out at once, each ending at its sustain end.
  ASSERT_EQ(device.blocks.size(), 2u);
  std::vector<int> expected;
  for (int k = 1; k <= 10; ++k) expected.push_back(102 * k);
  for (int k = 0; k < 16; ++k) expected.push_back(1024);
  EXPECT_EQ(BlockAmplitudes(device.Mono(0)), expected);
  EXPECT_EQ(BlockAmplitudes(device.Mono(1)), expected);

  // The first block back brings the release: 10 blocks from full level down.
  device.CompleteOne();
  audio->OnOutputEvent();
  ASSERT_EQ(device.blocks.size(), 3u);
  auto release = device.Mono(2);
  EXPECT_EQ(release.size(), 400u);
  std::vector<int> ramp;
  for (int k = 0; k < 10; ++k) ramp.push_back(1024 - 102 * k);
  EXPECT_EQ(BlockAmplitudes(release), ramp);
  EXPECT_TRUE(audio->IsPlaying());

  // Once every block is back the output closes.
  Drain();
  EXPECT_EQ(device.blocks.size(), 3u);
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.closes, 1);
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_EQ(audio->EnvelopeState(), kEnvIdle);
}

TEST_F(AudioTest, EnvelopeItemSetsAttackDecayAndSustainScaledByTheVolume) {
  tSoundSettings half;
  half.volume = 512;
  audio->SetSoundSettings(half);
  EXPECT_EQ(audio->AttackLevel(), 512);
  EXPECT_EQ(audio->SustainLevel(), 512);

  auto list = NewList();
  list->AddEnvelope(20, 800, 20, 400, 10);
  list->AddTone(1000, 100);
  Play(list);
  EXPECT_EQ(audio->AttackLevel(), 400);
  EXPECT_EQ(audio->SustainLevel(), 200);
  // Attack 4 blocks of 5 x 400 / 20 = 100; decay from the attack level in
  // steps of 5 x 200 / 20 = 50 over 20 ms; sustain at 200 up to 100 ms.
  std::vector<int> expected = {100, 200, 300, 400, 400, 350, 300, 250};
  for (int k = 0; k < 12; ++k) expected.push_back(200);
  EXPECT_EQ(BlockAmplitudes(device.Mono(0)), expected);
  device.CompleteOne();
  audio->OnOutputEvent();
  // Release of 10 ms: two blocks.
  EXPECT_EQ(BlockAmplitudes(device.Mono(1)), (std::vector<int>{200, 100}));
}

TEST_F(AudioTest, SweepIncrementGrowsLinearly) {
  struct Case {
    int16_t from, to;
  };
  for (Case c : {Case{1024, 2048}, Case{2048, 1024}, Case{512, 683}}) {
    SCOPED_TRACE(c.from);
    device.blocks.clear();
    auto list = NewList();
    list->AddSweep(c.from, c.to, 100);
    Play(list);
    ASSERT_GE(device.blocks.size(), 1u);
    auto x = device.Mono(0);
    ASSERT_EQ(x.size(), 800u);
    // The sweep's own law: start increment f x 368640 / 8000, growing per
    // sample by ((to - from) x 360000 / 800000) x 1024 / 8000.
    const int64_t start = int64_t(c.from) * 368640 / 8000;
    const int64_t growth = (int64_t(c.to - c.from) * 360000 / 800000) * 1024 / 8000;
    for (size_t w = 0; w < 800; w += 160) {
      // Turns over the window from the summed increments.
      double turns = 0;
      for (size_t n = w; n < w + 160; ++n) turns += double(start + growth * int64_t(n)) / 368640.0;
      EXPECT_NEAR(Crossings(x, w, 160), 2 * turns, 2.0) << "window at " << w;
    }
    Drain();
  }
  EXPECT_EQ(47185, int64_t(1024) * 368640 / 8000);
}

TEST_F(AudioTest, ReleaseAfterASweepKeepsThePitchTheSweepReached) {
  auto list = NewList();
  list->AddSweep(1024, 2048, 100);
  Play(list);
  device.CompleteOne();
  audio->OnOutputEvent();
  ASSERT_EQ(device.blocks.size(), 2u);
  auto release = device.Mono(1);
  ASSERT_EQ(release.size(), 400u);
  const double f = Crossings(release, 0, 400) / 2.0 / 0.05;
  EXPECT_NEAR(f, 2031, 40);
}

// A stored alarm sound can ask for any sweep: the widest one under the
// longest attack plays out without overflowing the phase increment.
TEST_F(AudioTest, WidestSweepUnderTheLongestAttackPlaysOut) {
  auto list = NewList();
  list->AddEnvelope(32767, 1024, 0, 1024, 50);
  list->AddSweep(-32768, 32767, 1);
  Play(list);
  EXPECT_LT(Drain(5000), 5000);
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_FALSE(device.AllMono().empty());
}

TEST_F(AudioTest, SweepOfNoLengthIsSkipped) {
  auto list = NewList();
  list->AddSweep(1024, 2048, 0);
  list->AddTone(1000, 60);
  Play(list);
  ASSERT_GE(device.blocks.size(), 1u);
  EXPECT_EQ(device.Mono(0).size(), 480u);
}

// Tone runs: stretches of blocks louder than the amplitude-0 ripple.
int ToneRuns(const std::vector<int16_t>& x) {
  int runs = 0;
  bool in = false;
  for (size_t b = 0; b + 40 <= x.size(); b += 40) {
    int peak = 0;
    for (size_t i = b; i < b + 40; ++i) peak = std::max(peak, std::abs(int(x[i])));
    bool loud = peak > 100;
    if (loud && !in) ++runs;
    in = loud;
  }
  return runs;
}

TEST_F(AudioTest, RepeatCountPlaysTheLoopBodyThatManyTimes) {
  struct Case {
    int16_t count;
    int passes;
  };
  // Counts of 1 or less (other than for ever) play the body once.
  for (Case c : {Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
    SCOPED_TRACE(c.count);
    device.blocks.clear();
    auto list = NewList();
    list->AddTone(2000, 60);
    list->AddRest(40);
    list->AddLoop();
    list->AddTone(1000, 60);
    list->AddRest(40);
    list->AddRepeat(c.count);
    list->AddTone(500, 60);
    Play(list);
    Drain();
    EXPECT_FALSE(audio->IsPlaying());
    EXPECT_EQ(ToneRuns(device.AllMono()), c.passes + 2);
  }
}

TEST_F(AudioTest, RepeatForeverPlaysUntilStopped) {
  auto list = NewList();
  list->AddLoop();
  list->AddTone(1000, 60);
  list->AddRest(40);
  list->AddRepeat(kRepeatForever);
  const int32_t handle = Play(list);
  EXPECT_EQ(Drain(60), 60);
  EXPECT_TRUE(audio->IsPlaying());
  EXPECT_EQ(device.queue.size(), 5u);
  EXPECT_GE(ToneRuns(device.AllMono()), 30);

  audio->StopSound(handle + 1);  // stale handle: nothing happens
  EXPECT_TRUE(audio->IsPlaying());
  audio->StopSound(handle);
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_EQ(audio->CurrentHandle(), -1);
  EXPECT_TRUE(device.queue.empty());
  EXPECT_FALSE(device.open);
  const size_t written = device.blocks.size();
  audio->OnOutputEvent();
  EXPECT_EQ(device.blocks.size(), written);
}

TEST_F(AudioTest, RepeatWithoutLoopMarkRepeatsFromTheHeadOfItsOwnList) {
  auto first = NewList();
  first->AddLoop();
  first->AddTone(2000, 60);
  first->AddRepeat(kRepeatForever);
  Play(first);
  Drain(3);

  auto second = NewList();
  second->AddTone(1000, 60);
  second->AddRest(40);
  second->AddRepeat(2);
  const size_t from = device.blocks.size();
  Play(second);
  Drain();
  EXPECT_FALSE(audio->IsPlaying());
  std::vector<int16_t> x;
  for (size_t i = from; i < device.blocks.size(); ++i) {
    auto m = device.Mono(i);
    x.insert(x.end(), m.begin(), m.end());
  }
  EXPECT_EQ(ToneRuns(x), 2);
  EXPECT_NEAR(PeakFrequency(x, 100, 300), 1000, 30);
}

TEST_F(AudioTest, RestIsSilenceOfItsLength) {
  auto list = NewList();
  list->AddTone(1000, 60);
  list->AddRest(200);
  list->AddRest(3);
  list->AddTone(1000, 60);
  Play(list);
  ASSERT_GE(device.blocks.size(), 4u);
  EXPECT_EQ(device.Mono(1), std::vector<int16_t>(1600, 0));
  EXPECT_EQ(device.Mono(2), std::vector<int16_t>(40, 0));
  Drain();
  EXPECT_FALSE(audio->IsPlaying());
}

TEST_F(AudioTest, RepeatingSoundWithRestsKeepsItsQueueFull) {
  auto list = NewList();
  list->AddLoop();
  list->AddTone(1000, 50);
  list->AddRest(200);
  list->AddRest(0);  // nothing to play: the step goes on to the next item
  list->AddRepeat(kRepeatForever);
  Play(list);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(device.queue.size(), 5u) << "after " << i << " blocks";
    device.CompleteOne();
    audio->OnOutputEvent();
  }
  EXPECT_TRUE(audio->IsPlaying());
}

TEST_F(AudioTest, OneWakeUpForSeveralBlocksRefillsEveryFreeSlot) {
  auto list = NewList();
  list->AddLoop();
  list->AddTone(1000, 50);
  list->AddRepeat(kRepeatForever);
  Play(list);
  // A body that ends at the tail of the list gets only two buffers out at
  // once; the first wake-up fills the queue.
  EXPECT_EQ(device.queue.size(), 2u);
  audio->OnOutputEvent();
  ASSERT_EQ(device.queue.size(), 5u);
  device.CompleteOne();
  device.CompleteOne();
  device.CompleteOne();
  audio->OnOutputEvent();
  EXPECT_EQ(device.queue.size(), 5u);
}

TEST_F(AudioTest, LoopWithNothingToPlayEndsInsteadOfHanging) {
  auto list = NewList();
  list->AddLoop();
  list->AddEnvelope(50, 1024, 0, 1024, 50);
  list->AddRepeat(kRepeatForever);
  const int32_t handle = Play(list);
  EXPECT_EQ(handle, 0);
  Drain();
  EXPECT_FALSE(audio->IsPlaying());
  for (auto v : device.AllMono()) ASSERT_EQ(v, 0);
}

TEST_F(AudioTest, PlayModeOneIsRefusedWhileASoundPlays) {
  auto first = NewList();
  first->AddLoop();
  first->AddTone(1000, 50);
  first->AddRepeat(kRepeatForever);
  EXPECT_EQ(Play(first), 0);
  const size_t written = device.blocks.size();

  auto second = NewList();
  second->AddTone(2000, 50);
  EXPECT_EQ(Play(second, kPlayIfIdle), -1);
  EXPECT_EQ(device.blocks.size(), written);
  EXPECT_EQ(device.resets, 0);
  EXPECT_EQ(audio->CurrentHandle(), 0);

  // Play mode 0 interrupts; the refused call took no handle.
  EXPECT_EQ(Play(second), 1);
  EXPECT_EQ(device.resets, 1);
  EXPECT_NEAR(PeakFrequency(device.Mono(written), 100, 300), 2000, 60);
  Drain();
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_EQ(Play(second, kPlayIfIdle), 2);
}

TEST_F(AudioTest, EmptyListGetsAHandleAndPlaysUntilStopped) {
  const int32_t handle = Play(NewList());
  EXPECT_EQ(handle, 0);
  EXPECT_TRUE(device.blocks.empty());
  EXPECT_TRUE(audio->IsPlaying());
  audio->StopSound(handle);
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_EQ(Play(tParamListRef()), 1);
}

TEST_F(AudioTest, OutputThatCannotOpenPlaysNothingAndCanBeStopped) {
  device.openOk = false;
  auto list = NewList();
  list->AddLoop();
  list->AddTone(1000, 50);
  list->AddRepeat(kRepeatForever);
  const int32_t handle = Play(list);
  EXPECT_GE(handle, 0);
  EXPECT_TRUE(device.blocks.empty());
  audio->StopSound(handle);
  EXPECT_FALSE(audio->IsPlaying());
}

TEST_F(AudioTest, RefusedWriteCountsAsPlayed) {
  device.writeOk = false;
  auto list = NewList();
  list->AddTone(1000, 50);
  list->AddTone(1000, 50);
  Play(list);
  audio->OnOutputEvent();
  audio->OnOutputEvent();
  EXPECT_FALSE(audio->IsPlaying());
  EXPECT_EQ(device.closes, 1);
}

TEST_F(AudioTest, SampleBufferPlaysInItsOwnFormatAndBlocksSoundsMeanwhile) {
  auto list = NewList();
  list->AddLoop();
  list->AddTone(1000, 50);
  list->AddRepeat(kRepeatForever);
  Play(list);

  tPcmSound pcm;
  pcm.data = tSharedPtr(MemAlloc(100));
  for (int i = 0; i < 100; ++i) *pcm.data.AtByte(i) = static_cast<uint8_t>(i);
  pcm.length = 100;
  pcm.sampleRate = 4000;
  pcm.channels = 1;
  pcm.bitsPerSample = 8;
  const size_t before = device.blocks.size();
  audio->PlayPcm(pcm, kPlayInterrupt);
  EXPECT_EQ(device.format, (tAudioFormat{4000, 1, 8}));
  ASSERT_EQ(device.blocks.size(), before + 1);
  EXPECT_EQ(device.blocks.back().size(), 100u);
  EXPECT_EQ(device.blocks.back()[99], 99);

  int32_t handle = 0;
  audio->PlaySound(list, kPlayInterrupt, handle);
  EXPECT_EQ(handle, -1);

  // The interrupted sound does not resume into the sample buffer's format.
  Drain();
  EXPECT_EQ(device.blocks.size(), before + 1);
  EXPECT_FALSE(device.open);
  EXPECT_GE(Play(list), 0);
  EXPECT_EQ(device.format, kToneFormat);
}

TEST_F(AudioTest, SampleBufferOfOneByteOrWhileTheOutputIsBusyInModeOneIsIgnored) {
  tPcmSound pcm;
  pcm.data = tSharedPtr(MemAlloc(4));
  pcm.length = 1;
  pcm.sampleRate = 8000;
  pcm.channels = 2;
  pcm.bitsPerSample = 16;
  audio->PlayPcm(pcm, kPlayInterrupt);
  EXPECT_EQ(device.opens, 0);

  auto list = NewList();
  list->AddTone(1000, 50);
  Play(list);
  pcm.length = 4;
  audio->PlayPcm(pcm, kPlayIfIdle);
  EXPECT_EQ(device.format, kToneFormat);
  EXPECT_EQ(device.resets, 0);
}

TEST_F(AudioTest, HandlesCountUpFromZero) {
  auto list = NewList();
  list->AddTone(1000, 10);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Play(list), i);
}

TEST(WavHeader, CanonicalFortyFourBytes) {
  uint8_t h[kWavHeaderBytes];
  WriteWavHeader(h, 8000, 2, 16, 1000);
  const uint8_t expected[kWavHeaderBytes] = {
      'R', 'I', 'F', 'F', 0xC4, 0x0F, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm', 't',
      ' ', 16,  0,   0,   0,    1,    0,   2,   0,   0x40, 0x1F, 0,    0,   0,   0x7D,
      0,   0,   4,   0,   16,   0,    'd', 'a', 't', 'a',  0xA0, 0x0F, 0,   0};
  EXPECT_EQ(std::vector<uint8_t>(h, h + 44), std::vector<uint8_t>(expected, expected + 44));
  WriteWavHeader(h, 11025, 1, 8, 3);
  EXPECT_EQ(h[22], 1);
  EXPECT_EQ(h[24] | h[25] << 8, 11025);
  EXPECT_EQ(h[28] | h[29] << 8, 11025);
  EXPECT_EQ(h[32], 1);
  EXPECT_EQ(h[34], 8);
  EXPECT_EQ(h[40], 3);
  EXPECT_EQ(h[4], 39);
}

// An alarm sound written out as a WAV file for a person to listen to, read
// back by an independent reader.
TEST_F(AudioTest, AlarmSoundWavReadsBackWithAnIndependentReader) {
  // Loop; sweep 574 -> 683 Hz 300 ms; rest 100 ms; tone 683 Hz 100 ms; rest
  // 200 ms; repeat for ever: two passes.
  const tParamRow rows[] = {{kParamLoop, 0, 0, 0, 0},   {kParamSweep, 574, 683, 300, 0},
                            {kParamTone, 0, 0, 100, 0}, {kParamTone, 683, 0, 100, 0},
                            {kParamTone, 0, 0, 200, 0}, {kParamRepeat, 0, 0, 0, -1},
                            {kParamEnd, 0, 0, 0, 0}};
  tParamListRef list;
  MakeParamList(rows, list);
  const int32_t handle = Play(list);
  Drain(8);
  audio->StopSound(handle);
  ASSERT_GE(device.blocks.size(), 8u);
  std::vector<uint8_t> data;
  for (size_t i = 0; i < 8; ++i)
    data.insert(data.end(), device.blocks[i].begin(), device.blocks[i].end());
  const int32_t frames = static_cast<int32_t>(data.size() / 4);
  // One pass: 2400 + 800 + 800 + 1600 frames.
  ASSERT_EQ(frames, 2 * 5600);

  const std::string path = std::string(UNIT_BINARY_DIR) + "/alarm_sound.wav";
  uint8_t header[kWavHeaderBytes];
  WriteWavHeader(header, 8000, 2, 16, frames);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(header, 1, sizeof header, f);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);

  if (std::system("python3 -c 'import wave' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 with the wave module is not available";
  }
  // The reader checks the format, the frame count, that both channels agree,
  // that the rests are silent and that the tone has its pitch.
  const std::string cmd = std::string("python3 ") + UNIT_SOURCE_DIR +
                          "/tests/kernel/wav_check.py " + path +
                          " --frames 11200 --silent 2400:800 --tone 3200:800:683 --silent 4000:1600"
                          " --silent 8000:800 --tone 8800:800:683 --silent 9600:1600";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
