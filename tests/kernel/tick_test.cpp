// The tick thread's timetable, driven with times of our own, and the real
// tick thread on the host clock.
#include <gtest/gtest.h>

#include <atomic>

#include "kernel/system_lock.h"
#include "kernel_fixture.h"
#include "platform/clock.h"

using namespace kernel;

namespace {

struct tDutyCounts {
  int polls = 0;
  uint32_t gpsMs = 0;
  int mailScans = 0;
  int eventTicks = 0;
  int flashTicks = 0;
  int powerSamples = 0;
  int badPowerArguments = 0;
};
tDutyCounts gCounts;
std::atomic<int> gLiveMailScans{0};
std::atomic<int> gLivePower{0};

void BindCountingHooks() {
  gCounts = tDutyCounts();
  gTickHooks.pollSerialPorts = [] { ++gCounts.polls; };
  gTickHooks.advanceGpsClock = [](uint32_t ms) { gCounts.gpsMs += ms; };
  gTickHooks.mailTimeoutScan = [] { ++gCounts.mailScans; };
  gTickHooks.eventGeneratorTick = [] { ++gCounts.eventTicks; };
  gTickHooks.flashSecondTick = [] { ++gCounts.flashTicks; };
  gTickHooks.powerSample = [](int32_t level, int32_t source) {
    ++gCounts.powerSamples;
    if (level != 240 || source != 2) ++gCounts.badPowerArguments;
  };
}

using TickScheduleTest = KernelTest;

// Drives the schedule on time for one second from different start times,
// across the 32-bit wrap included.
TEST_F(TickScheduleTest, OneSecondOnTimeRunsEveryDutyAtItsRate) {
  for (uint32_t start : {0u, 123456u, 0xFFFFFF00u, 0xFFFFFFFDu}) {
    BindCountingHooks();
    tTickSchedule s;
    s.Start(start, start);
    for (int i = 0; i < 200; ++i) {
      const uint32_t now = start + 5u * static_cast<uint32_t>(i);  // a little early
      EXPECT_EQ(s.Advance(now), 5u) << start;
      s.RunDuties();
    }
    EXPECT_EQ(s.Next(), start + 1000u);
    EXPECT_EQ(gCounts.polls, 100) << start;
    EXPECT_EQ(gCounts.gpsMs, 1000u) << start;
    EXPECT_EQ(gCounts.mailScans, 10) << start;
    EXPECT_EQ(gCounts.eventTicks, 10) << start;
    EXPECT_EQ(gCounts.flashTicks, 1) << start;
    EXPECT_EQ(gCounts.powerSamples, 200) << start;
    EXPECT_EQ(gCounts.badPowerArguments, 0);
  }
}

// Half a second late: the missed ticks run back to back without sleeping.
TEST_F(TickScheduleTest, LessThanASecondLateCatchesUp) {
  BindCountingHooks();
  tTickSchedule s;
  s.Start(0, 0);
  for (int i = 0; i < 100; ++i) {
    s.Advance(s.Next() + 5);
    s.RunDuties();
  }
  const uint32_t now = 500u + 500u;
  int atOnce = 0;
  while (s.Advance(now) == 0) {
    ++atOnce;
    s.RunDuties();
  }
  EXPECT_EQ(atOnce, 100);  // up to and including the tick due at 1000
  EXPECT_EQ(gCounts.mailScans, 10);
  EXPECT_EQ(gCounts.flashTicks, 1);
  EXPECT_EQ(gCounts.powerSamples, 200);
}

// More than a second late (the host stalled): the missed ticks are dropped
// and the schedule starts again from now.
TEST_F(TickScheduleTest, MoreThanASecondLateRestartsTheSchedule) {
  BindCountingHooks();
  tTickSchedule s;
  s.Start(0, 0);
  for (int i = 0; i < 100; ++i) {
    s.Advance(s.Next() + 5);
    s.RunDuties();
  }
  ASSERT_EQ(gCounts.mailScans, 5);
  const uint32_t now = 500u + 1500u;
  EXPECT_EQ(s.Advance(now), 0u);
  EXPECT_EQ(s.Next(), now);
  s.RunDuties();
  EXPECT_EQ(gCounts.mailScans, 6);  // once, not the 15 that were missed
  EXPECT_EQ(gCounts.eventTicks, 6);
  EXPECT_EQ(gCounts.flashTicks, 1);
  EXPECT_EQ(gCounts.polls, 51);
  EXPECT_EQ(gCounts.gpsMs, 2000u);  // the GPS clock still gets the real time
  EXPECT_EQ(s.Advance(now), 5u);    // back on a 5 ms rhythm from now
}

// A tick with no duty bound and due parks nobody: it never enters the
// bracket, so it runs while another thread holds the system lock. The 100 ms
// kernel tick always has work and waits for the lock.
TEST_F(TickScheduleTest, ATickWithNothingToDoLeavesTheKernelAlone) {
  tTickSchedule s;
  s.Start(0, 0);
  std::atomic<int> ticksRun{0};
  EnterSystemLock();
  std::thread ticker([&] {
    for (int i = 0; i < 20; ++i) {
      s.Advance(s.Next() + 5);
      s.RunDuties();
      ticksRun.fetch_add(1);
    }
  });
  // The first 19 ticks have nothing to do; the 20th (100 ms) is the kernel
  // tick, which waits for the lock: the lock word shows a waiter.
  EXPECT_TRUE(WaitUntil([&] { return ticksRun.load() == 19; }, 2000));
  EXPECT_TRUE(WaitUntil([&] { return gSystemLock.word.load() == 2; }));
  EXPECT_EQ(ticksRun.load(), 19);
  LeaveSystemLock();
  ticker.join();
  EXPECT_EQ(ticksRun.load(), 20);
}

// Exactly a second late is still caught up.
TEST_F(TickScheduleTest, ASecondLateIsNotYetARestart) {
  tTickSchedule s;
  s.Start(0, 0);
  EXPECT_EQ(s.Advance(1005u), 0u);
  EXPECT_EQ(s.Next(), 5u);
}

TEST_F(TickScheduleTest, TheTickThreadRunsTheDutiesOnTheHostClock) {
  gLiveMailScans = 0;
  gLivePower = 0;
  gTickHooks.mailTimeoutScan = [] { gLiveMailScans.fetch_add(1); };
  gTickHooks.powerSample = [](int32_t, int32_t) { gLivePower.fetch_add(1); };
  StartKernel();
  const uint64_t t0 = platform::MonotonicMicroseconds();
  StartTickThread();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const int scans = gLiveMailScans.load();
  const int power = gLivePower.load();
  const double seconds = static_cast<double>(platform::MonotonicMicroseconds() - t0) / 1e6;
  // Generous: a loaded host runs late, but never ahead of the clock.
  EXPECT_GE(scans, 3);
  EXPECT_LE(scans, seconds * 10 + 1);
  EXPECT_GE(power, 60);
  EXPECT_LE(power, seconds * 200 + 1);
}

// ---------------------------------------------------------------------------

namespace preempt {
std::atomic<uint64_t> lowSpins;
std::atomic<bool> wakeWanted;
std::atomic<uint64_t> wantedAtUs;
std::atomic<uint64_t> ranAtUs;
std::atomic<int> rounds;
std::atomic<int> lowMovedMeanwhile;
tTask* high;

void PowerHook(int32_t, int32_t) {
  if (wakeWanted.exchange(false)) {
    EnterSystemLock();
    WakeTask(high);
  }
}
void LowBody() {
  for (;;) lowSpins.fetch_add(1, std::memory_order_relaxed);
}
void HighBody() {
  for (;;) {
    BlockMe();
    ranAtUs = platform::MonotonicMicroseconds();
    const uint64_t seen = lowSpins.load();
    while (platform::MonotonicMicroseconds() - ranAtUs.load() < 10000) {
    }
    if (lowSpins.load() != seen) lowMovedMeanwhile.fetch_add(1);
    rounds.fetch_add(1);
  }
}
}  // namespace preempt

// A low task that never calls the kernel is preempted by a higher task that
// the tick wakes, within about one tick.
TEST_F(KernelTest, TheTickPreemptsACpuBoundTaskForAWokenHigherOne) {
  using namespace preempt;
  lowSpins = 0;
  wakeWanted = false;
  rounds = 0;
  lowMovedMeanwhile = 0;
  gTickHooks.powerSample = &PowerHook;
  StartKernel();
  high = new tTask(20, &HighBody, nullptr, 4096, "High");
  tTask* low = new tTask(10, &LowBody, nullptr, 4096, "Low");
  Start({high, low});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(high) && lowSpins > 0; }));
  StartTickThread();
  uint64_t worstUs = 0;
  for (int i = 0; i < 10; ++i) {
    const uint64_t before = lowSpins.load();
    ASSERT_TRUE(WaitUntil([&] { return lowSpins.load() > before + 1000; }));
    wantedAtUs = platform::MonotonicMicroseconds();
    wakeWanted = true;
    ASSERT_TRUE(WaitUntil([&] { return rounds.load() == i + 1; })) << "round " << i;
    const uint64_t latency = ranAtUs.load() - wantedAtUs.load();
    if (latency > worstUs) worstUs = latency;
  }
  EXPECT_LT(worstUs, 250000u);  // one tick is 5 ms; generous for a loaded host
  EXPECT_EQ(lowMovedMeanwhile.load(), 0);
}

}  // namespace
