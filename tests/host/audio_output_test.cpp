#include "host/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/audio.h"
#include "kernel/system_lock.h"

using namespace host;

namespace {

using Mode = tHostAudioOutput::tMode;

// A slot over a buffer of 16-bit stereo frames whose left and right samples
// are the frame number and its negation.
struct ToneSlot {
  explicit ToneSlot(int frames, int base = 0) : values(2 * frames) {
    for (int i = 0; i < frames; ++i) {
      values[2 * i] = static_cast<int16_t>(base + i);
      values[2 * i + 1] = static_cast<int16_t>(-(base + i));
    }
    slot.data = reinterpret_cast<const uint8_t*>(values.data());
    slot.bytes = frames * 4;
    slot.done.store(0);
  }
  std::vector<int16_t> values;
  tAudioSlot slot;
};

std::vector<int16_t> Render(tHostAudioOutput& out, int frames) {
  std::vector<int16_t> v(2 * frames, 12345);
  out.Render(v.data(), frames);
  return v;
}

TEST(HostAudioOutput, RendersQueuedSlotsInOrderAndHandsEachBackWhenPlayedThrough) {
  tHostAudioOutput out(Mode::kManual);
  ASSERT_TRUE(out.Open(kToneFormat));
  ASSERT_TRUE(out.WaitForEvent());  // opening signals
  ToneSlot a(100, 0), b(50, 1000);
  ASSERT_TRUE(out.Write(a.slot));
  ASSERT_TRUE(out.Write(b.slot));

  auto first = Render(out, 60);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(first[2 * 59], 59);
  EXPECT_EQ(first[2 * 59 + 1], -59);
  EXPECT_FALSE(a.slot.done.load());

  // Across the boundary: the rest of a, then b, then silence.
  auto second = Render(out, 100);
  EXPECT_EQ(second[0], 60);
  EXPECT_EQ(second[2 * 39], 99);
  EXPECT_EQ(second[2 * 40], 1000);
  EXPECT_EQ(second[2 * 89 + 1], -1049);
  EXPECT_EQ(second[2 * 90], 0);
  EXPECT_EQ(second[2 * 99 + 1], 0);
  EXPECT_TRUE(a.slot.done.load());
  EXPECT_TRUE(b.slot.done.load());
  EXPECT_TRUE(out.WaitForEvent());
}

TEST(HostAudioOutput, EmptySlotIsHandedBackAtOnce) {
  tHostAudioOutput out(Mode::kManual);
  out.Open(kToneFormat);
  ToneSlot empty(0), next(10, 7);
  out.Write(empty.slot);
  out.Write(next.slot);
  auto v = Render(out, 1);
  EXPECT_EQ(v[0], 7);
  EXPECT_TRUE(empty.slot.done.load());
  EXPECT_FALSE(next.slot.done.load());
}

TEST(HostAudioOutput, ResetHandsEveryQueuedSlotBackBeforeItReturns) {
  tHostAudioOutput out(Mode::kManual);
  out.Open(kToneFormat);
  out.WaitForEvent();
  std::vector<std::unique_ptr<ToneSlot>> slots;
  for (int i = 0; i < 5; ++i) {
    slots.push_back(std::make_unique<ToneSlot>(100, 1));
    ASSERT_TRUE(out.Write(slots.back()->slot));
  }
  ToneSlot sixth(10);
  EXPECT_FALSE(out.Write(sixth.slot));
  Render(out, 30);
  out.Reset();
  for (auto& s : slots) EXPECT_TRUE(s->slot.done.load());
  EXPECT_TRUE(out.WaitForEvent());
  auto v = Render(out, 10);
  EXPECT_EQ(v, std::vector<int16_t>(20, 0));
  // Still open: the next slot plays from its start.
  ToneSlot again(10, 500);
  ASSERT_TRUE(out.Write(again.slot));
  EXPECT_EQ(Render(out, 1)[0], 500);
}

TEST(HostAudioOutput, ClosedOutputRefusesSlotsAndHandsQueuedOnesBack) {
  tHostAudioOutput out(Mode::kManual);
  ToneSlot a(10);
  EXPECT_FALSE(out.Write(a.slot));
  out.Open(kToneFormat);
  ASSERT_TRUE(out.Write(a.slot));
  out.Close();
  EXPECT_TRUE(a.slot.done.load());
  ToneSlot b(10);
  EXPECT_FALSE(out.Write(b.slot));
  EXPECT_FALSE(out.Open({8000, 2, 12}));
  EXPECT_FALSE(out.Open({0, 2, 16}));
  EXPECT_FALSE(out.Open({8000, 0, 16}));
}

TEST(HostAudioOutput, SampleBuffersInOtherFormatsAreConverted) {
  tHostAudioOutput out(Mode::kManual);
  // 8-bit mono at 4000 per second: each sample twice, on both channels.
  ASSERT_TRUE(out.Open({4000, 1, 8}));
  const uint8_t mono[] = {128, 255, 0, 192};
  tAudioSlot slot;
  slot.data = mono;
  slot.bytes = 4;
  slot.done.store(0);
  out.Write(slot);
  auto v = Render(out, 9);
  EXPECT_EQ(v, (std::vector<int16_t>{0, 0, 0, 0, 32512, 32512, 32512, 32512, -32768, -32768, -32768,
                                     -32768, 16384, 16384, 16384, 16384, 0, 0}));
  EXPECT_TRUE(slot.done.load());

  // 16-bit, three channels, 16000 per second: every other frame, first two channels.
  ASSERT_TRUE(out.Open({16000, 3, 16}));
  std::vector<uint8_t> bytes;
  for (int f = 0; f < 4; ++f) {
    for (int c = 0; c < 3; ++c) {
      const int16_t v16 = static_cast<int16_t>(f * 10 + c - 300);
      bytes.push_back(static_cast<uint8_t>(v16 & 0xFF));
      bytes.push_back(static_cast<uint8_t>((v16 >> 8) & 0xFF));
    }
  }
  tAudioSlot wide;
  wide.data = bytes.data();
  wide.bytes = static_cast<int32_t>(bytes.size());
  wide.done.store(0);
  out.Write(wide);
  EXPECT_EQ(Render(out, 3), (std::vector<int16_t>{-300, -299, -280, -279, 0, 0}));
  EXPECT_TRUE(wide.done.load());
}

TEST(HostAudioOutput, ShutdownReleasesTheWaitingThread) {
  tHostAudioOutput out(Mode::kManual);
  std::atomic<int> results{0};
  std::thread waiter([&] {
    while (out.WaitForEvent()) ++results;
  });
  out.Open(kToneFormat);
  out.Shutdown();
  waiter.join();
  EXPECT_FALSE(out.WaitForEvent());
}

// The whole path: the Audio service's thread, the output event, and a
// consumer that really plays (SDL's dummy driver where there is no sound
// card) or the paced thread.
class HostAudioPlayback : public ::testing::TestWithParam<Mode> {};

TEST_P(HostAudioPlayback, SoundPlaysToItsEndAndTheOutputCloses) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  EnableSystemLock(true);
  {
    tHostAudioOutput out(GetParam());
    out.StartPlayback();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (GetParam() == Mode::kPaced) {
      EXPECT_FALSE(out.UsesSdl());
    } else if (driver && std::string(driver) == "dummy") {
      EXPECT_TRUE(out.UsesSdl());
    }
    auto audio = std::make_unique<tAudio>();
    audio->SetDevice(&out);
    audio->Start();

    tParamListRef list(new tParamList());
    for (int i = 0; i < 8; ++i) list->AddTone(static_cast<int16_t>(500 + 100 * i), 60);
    list->AddRest(100);
    int32_t handle = -2;
    const auto start = std::chrono::steady_clock::now();
    audio->PlaySound(list, kPlayInterrupt, handle);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(audio->IsPlaying());
    // 8 tones of 60 ms, a 100 ms rest and a release: about 0.7 s.
    while (audio->IsPlaying() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(audio->IsPlaying());
    EXPECT_GE(took, std::chrono::milliseconds(500));

    // A sound stopped half-way leaves nothing queued behind.
    audio->PlaySound(list, kPlayInterrupt, handle);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    audio->StopSound(handle);
    EXPECT_FALSE(audio->IsPlaying());
    audio.reset();
    out.StopPlayback();
  }
  EnableSystemLock(false);
}

INSTANTIATE_TEST_SUITE_P(Consumers, HostAudioPlayback, ::testing::Values(Mode::kSdl, Mode::kPaced),
                         [](const auto& info) {
                           return info.param == Mode::kSdl ? std::string("Sdl")
                                                           : std::string("Paced");
                         });

// Only drivers the machine can serve are asked, so that a machine without
// sound stays quiet; a driver named in SDL_AUDIODRIVER is taken as it is.
TEST(HostAudioOutput, AskedDriversAreThoseTheMachineCanServe) {
  const std::vector<std::string> sdl = {"pulseaudio", "alsa",  "sndio", "pipewire",
                                        "dsp",        "disk", "dummy"};
  tSoundEnvironment none;
  tSoundEnvironment pulse;
  pulse.pulseServer = true;
  tSoundEnvironment card;
  card.soundCard = true;
  tSoundEnvironment all;
  all.pulseServer = all.pipewireServer = all.soundCard = all.ossDevice = true;
  using V = std::vector<std::string>;
  EXPECT_EQ(AudioDriverCandidates(nullptr, sdl, none), V{});
  EXPECT_EQ(AudioDriverCandidates("", sdl, none), V{});
  EXPECT_EQ(AudioDriverCandidates(nullptr, sdl, pulse), V{"pulseaudio"});
  EXPECT_EQ(AudioDriverCandidates(nullptr, sdl, card), (V{"alsa", "sndio"}));
  EXPECT_EQ(AudioDriverCandidates(nullptr, sdl, all),
            (V{"pulseaudio", "alsa", "sndio", "pipewire", "dsp"}));
  EXPECT_EQ(AudioDriverCandidates("dummy", sdl, none), V{"dummy"});
  EXPECT_EQ(AudioDriverCandidates("alsa", sdl, pulse), V{"alsa"});
  // Drivers this SDL lacks are not asked for.
  EXPECT_EQ(AudioDriverCandidates(nullptr, {"alsa"}, all), V{"alsa"});
}

// The SDL device, and the thread SDL runs it on, is open only while sounds
// play and a short while after; the next sound opens it again.
TEST(HostAudioOutput, SdlDeviceIsClosedWhileNothingPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EnableSystemLock(true);
  {
    tHostAudioOutput out(Mode::kSdl, 20);
    out.StartPlayback();
    ASSERT_TRUE(out.UsesSdl());
    auto closes = [&] {
      for (int i = 0; i < 1000 && out.DeviceOpen(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return !out.DeviceOpen();
    };
    EXPECT_TRUE(closes());
    auto audio = std::make_unique<tAudio>();
    audio->SetDevice(&out);
    audio->Start();
    for (int round = 0; round < 2; ++round) {
      tParamListRef list(new tParamList());
      list->AddTone(880, 50);
      int32_t handle = -2;
      audio->PlaySound(list, kPlayInterrupt, handle);
      const auto start = std::chrono::steady_clock::now();
      while (audio->IsPlaying() &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_FALSE(audio->IsPlaying()) << round;
      EXPECT_TRUE(out.UsesSdl());
      EXPECT_TRUE(closes()) << round;
    }
    audio.reset();
    out.StopPlayback();
  }
  EnableSystemLock(false);
}

}  // namespace
