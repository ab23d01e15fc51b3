// The sound seam bound to the Audio service: the program's one player, with
// an output that keeps the blocks queued, so a sound plays until stopped.
#include "kernel/audio_sound_port.h"

#include <gtest/gtest.h>

#include <deque>

#include "kernel/audio.h"

using namespace kernel;

namespace {

class tHoldingOutput : public tAudioDevice {
 public:
  bool open = false;
  std::deque<tAudioSlot*> queue;
  bool Open(const tAudioFormat&) override { return open = true; }
  bool Write(tAudioSlot& slot) override {
    queue.push_back(&slot);
    return open;
  }
  void Reset() override {
    for (tAudioSlot* s : queue) s->done.store(1);
    queue.clear();
  }
  void Close() override {
    Reset();
    open = false;
  }
  bool WaitForEvent() override { return false; }
  void Shutdown() override {}
};

class AudioSoundPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheAudio().SetDevice(&output);
    tone.Assign(new tParamList());
    tone->AddTone(1024, 100);
  }
  void TearDown() override {
    TheAudio().StopSound(TheAudio().CurrentHandle());
    TheAudio().SetDevice(nullptr);
  }
  tHoldingOutput output;
  tParamListRef tone;
  tAudioSoundPort port;
};

TEST_F(AudioSoundPortTest, PlaysStopsAndHandsBackTheHandles) {
  const int32_t first = port.PlaySound(tone, kPlayInterrupt);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(TheAudio().IsPlaying());
  EXPECT_EQ(TheAudio().CurrentHandle(), first);
  EXPECT_TRUE(output.open);

  // Play-if-idle while a sound plays is refused with -1; the sound goes on.
  EXPECT_EQ(port.PlaySound(tone, kPlayIfIdle), -1);
  EXPECT_EQ(TheAudio().CurrentHandle(), first);

  // Interrupting gets the next handle; the old one no longer stops anything.
  const int32_t second = port.PlaySound(tone, kPlayInterrupt);
  EXPECT_EQ(second, first + 1);
  port.StopSound(first);
  EXPECT_TRUE(TheAudio().IsPlaying());
  port.StopSound(second);
  EXPECT_FALSE(TheAudio().IsPlaying());
  EXPECT_FALSE(output.open);
  port.Sync();

  // Once stopped, play-if-idle is taken again.
  EXPECT_GE(port.PlaySound(tone, kPlayIfIdle), 0);
}

}  // namespace
