// The Audio service on the real kernel: the task "Audio" starts the player's
// thread and registers component 3; a client task plays, refuses, stops and
// syncs through tAudioClient while the test thread plays the role of the
// sound output, handing blocks back as a sound card would.
#include "kernel/audio_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <optional>
#include <vector>

#include "kernel/audio.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "kernel/event_flags.h"
#include "kernel/heap.h"
#include "support/task_harness.h"

using namespace kernel;

namespace {

// An output that records every block and hands slots back only when the test
// plays them. The player calls it under the system lock; the test reads it
// inside the interrupt bracket, which holds that lock too.
class tRecordingOutput : public tAudioDevice {
 public:
  bool open = false;
  int opens = 0;
  int resets = 0;
  tAudioFormat format{};
  std::deque<tAudioSlot*> queue;
  int blocksWritten = 0;

  bool Open(const tAudioFormat& f) override {
    ++opens;
    open = true;
    format = f;
    return true;
  }
  bool Write(tAudioSlot& slot) override {
    if (!open) return false;
    queue.push_back(&slot);
    ++blocksWritten;
    return true;
  }
  void Reset() override {
    ++resets;
    DropAll();
  }
  void Close() override {
    DropAll();
    open = false;
  }
  bool WaitForEvent() override {
    event_.wait(0);
    if (shutdown_.load()) return false;
    event_.store(0);
    return true;
  }
  void Shutdown() override {
    shutdown_.store(true);
    Signal();
  }

  void Signal() {
    event_.store(1);
    event_.notify_all();
  }

 private:
  void DropAll() {
    for (tAudioSlot* s : queue) s->done.store(1);
    queue.clear();
  }

  std::atomic<uint32_t> event_{0};
  std::atomic<bool> shutdown_{false};
};

// What the client task saw, for the test thread.
namespace client {
tEventFlags* go;
tParamListRef twoTones;
tParamListRef forever;
std::atomic<int> stage{0};
std::atomic<int32_t> serverIndex{-2};
std::atomic<int32_t> lookupResult{-2};
std::atomic<int32_t> lookupInfo[3];
std::atomic<int32_t> lookupIndex{-2};
std::atomic<int32_t> firstHandle{-2};
std::atomic<int32_t> foreverHandle{-2};
std::atomic<int32_t> refusedHandle{-2};
std::atomic<int32_t> staleStopPlaying{-1};

void Task() {
  {
    tAudioClient audio;
    serverIndex = audio.GetServerAddress().index;
    tMailAddress address;
    tComponentInfo info;
    lookupResult = gComponentRegistry->Lookup(kAudioId, address, info);
    lookupIndex = address.index;
    for (int i = 0; i < 3; ++i) lookupInfo[i] = info.value[i];

    int32_t handle = -2;
    audio.PlaySound(twoTones, kPlayInterrupt, handle);
    firstHandle = handle;
    stage = 1;
    go->Wait();  // the test plays the sound to its end

    audio.PlaySound(forever, kPlayInterrupt, handle);
    foreverHandle = handle;
    audio.PlaySound(twoTones, kPlayIfIdle, handle);
    refusedHandle = handle;
    // A stale handle stops nothing.
    audio.StopSound(firstHandle);
    staleStopPlaying = TheAudio().IsPlaying() ? 1 : 0;
    stage = 2;
    go->Wait();  // the test lets a few blocks play

    audio.StopSound(foreverHandle);
    audio.Sync();
    audio.IdleOperation();
    stage = 3;
  }
  stage = 4;  // the client and its reply mailbox are gone
}
}  // namespace client

class AudioServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heapBefore_ = GetHeapBytesInUse();
    client::stage = 0;
    kernel_.emplace();
    gComponentRegistry.Build();
    client::go = new tEventFlags(1);
    client::twoTones.Assign(new tParamList());
    client::twoTones->AddTone(1024, 128);
    client::twoTones->AddTone(1024, 128);
    client::forever.Assign(new tParamList());
    client::forever->AddLoop();
    client::forever->AddTone(500, 100);
    client::forever->AddRepeat(kRepeatForever);
    TheAudio().SetDevice(&output_);
    kernel_->Start();
  }
  void TearDown() override {
    // The audio thread enters the kernel: it ends first.
    TheAudio().Stop();
    kernel_.reset();
    TheAudio().SetDevice(nullptr);
    ReleaseAudioMailbox();
    client::twoTones.Reset();
    client::forever.Reset();
    delete client::go;
    gComponentRegistry.Destroy();
    // The player keeps nothing of a stopped sound; the client's mailbox went
    // with it.
    EXPECT_EQ(GetHeapBytesInUse(), heapBefore_);
  }

  static void Go() {
    tInterruptGuard bracket;
    client::go->Set(1);
  }
  // Plays the oldest queued block through, as the output would; false when
  // none is queued.
  bool PlayOneBlock() {
    {
      tInterruptGuard bracket;
      if (output_.queue.empty()) return false;
      output_.queue.front()->done.store(1);
      output_.queue.pop_front();
    }
    output_.Signal();
    return true;
  }
  template <class Read>
  static auto Under(Read read) {
    tInterruptGuard bracket;
    return read();
  }

  std::optional<tTaskHarness> kernel_;
  tRecordingOutput output_;
  uint32_t heapBefore_ = 0;
};

TEST_F(AudioServiceTest, AudioTaskRegistersAndTheClientPlaysStopsAndSyncs) {
  tTask* audioTask = new tTask(kAudioPriority, &AudioTask, nullptr, kAudioStackBytes, "Audio");
  tTask* clientTask = new tTask(100, &client::Task, nullptr, 8192, "Client");
  tTaskHarness::Run({audioTask, clientTask});

  // The Audio task outranks the client: it registered before the client was
  // made, and then waits on its mailbox.
  ASSERT_TRUE(WaitUntil([] { return client::stage.load() == 1; }));
  ASSERT_TRUE(gAudioMailbox);
  const int32_t audioIndex = gAudioMailbox->Address().index;
  EXPECT_GE(audioIndex, 0);
  EXPECT_EQ(client::serverIndex.load(), audioIndex);
  EXPECT_EQ(client::lookupResult.load(), 0);
  EXPECT_EQ(client::lookupIndex.load(), audioIndex);
  EXPECT_EQ(client::lookupInfo[0].load(), 2);
  EXPECT_EQ(client::lookupInfo[1].load(), 0);
  EXPECT_EQ(client::lookupInfo[2].load(), 0);
  EXPECT_TRUE(Under([&] {
    return audioTask->State() == tTaskState::kWaiting &&
           audioTask->WaitReason() == tWaitReason::kMailbox;
  }));

  // Two tones go out at once in the tone format.
  EXPECT_GE(client::firstHandle.load(), 0);
  EXPECT_TRUE(Under([&] {
    return output_.open && output_.format == kToneFormat && output_.queue.size() == 2 &&
           TheAudio().IsPlaying() && TheAudio().CurrentHandle() == client::firstHandle.load();
  }));

  // Played through by the output, block by block, the audio thread adds the
  // last tone's release and closes the output once every block is back.
  ASSERT_TRUE(WaitUntil([&] {
    PlayOneBlock();
    return Under([&] { return !output_.open && !TheAudio().IsPlaying(); });
  }));
  EXPECT_EQ(Under([&] { return output_.blocksWritten; }), 3);

  // A sound that repeats for ever, a refused play-if-idle, a stale stop.
  Go();
  ASSERT_TRUE(WaitUntil([] { return client::stage.load() == 2; }));
  EXPECT_EQ(client::foreverHandle.load(), client::firstHandle.load() + 1);
  EXPECT_EQ(client::refusedHandle.load(), -1);
  EXPECT_EQ(client::staleStopPlaying.load(), 1);
  // The pre-fill stops at the repeat (the last item): the tone, then the
  // tone again after the first jump back.
  EXPECT_EQ(Under([&] { return output_.queue.size(); }), 2u);
  const int written = Under([&] { return output_.blocksWritten; });
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(PlayOneBlock());
    // Every free slot is filled again: the sound never runs dry.
    ASSERT_TRUE(WaitUntil([&] { return Under([&] { return output_.queue.size() == 5; }); }));
  }
  // Three slots that were free from the start, and one for each block played.
  EXPECT_EQ(Under([&] { return output_.blocksWritten; }), written + 3 + 12);
  EXPECT_TRUE(Under([] { return TheAudio().IsPlaying(); }));

  // Stopped with its handle: the output is reset and closed at once.
  const int resets = Under([&] { return output_.resets; });
  Go();
  ASSERT_TRUE(WaitUntil([] { return client::stage.load() == 4; }));
  EXPECT_TRUE(Under([&] {
    return !output_.open && output_.queue.empty() && output_.resets == resets + 1 &&
           !TheAudio().IsPlaying() && TheAudio().CurrentHandle() == -1;
  }));
  ASSERT_TRUE(WaitUntil([&] { return tTaskHarness::StateOf(clientTask) == tTaskState::kEnded; }));
}

}  // namespace
