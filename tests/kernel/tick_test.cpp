// The tick thread's timetable, driven with times of our own, and the real
// tick thread on the host clock.
#include <gtest/gtest.h>

#include <atomic>

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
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

// Asleep through idle ticks, the schedule wakes only at the 100 ms ticks
// (or earlier, when a task is made ready) and then runs every tick it slept
// through: the duties come out exactly as on the 5 ms rhythm.
TEST_F(TickScheduleTest, SleepingThroughIdleTicksRunsEveryDutyAsOften) {
  for (uint32_t start : {0u, 0xFFFFFF00u}) {
    // How long into each sleep a wake comes (0: none, the sleep ends at the
    // busy tick); a wake before the next tick runs nothing.
    for (uint32_t wakeAfter : {0u, 1u, 37u, 52u}) {
      BindCountingHooks();
      tTickSchedule s;
      s.Start(start, start);
      uint32_t now = start;
      int sleeps = 0;
      while (platform::TickDiff(s.Next(), start + 1000u) < 0) {
        ASSERT_GT(s.Advance(now), 0u);
        const uint32_t busy = s.NextBusy();
        ASSERT_EQ((busy - start) % 100u, 0u) << busy - start;
        uint32_t wake = busy;
        if (wakeAfter != 0 && platform::TickDiff(now + wakeAfter, busy) < 0) wake = now + wakeAfter;
        now = wake;
        s.RunDutiesThrough(wake);
        ASSERT_LE(platform::TickDiff(s.Next(), wake), 0);
        ++sleeps;
      }
      EXPECT_EQ(s.Next(), start + 1000u);
      if (wakeAfter == 0) {
        EXPECT_EQ(sleeps, 10);
      }
      EXPECT_EQ(gCounts.polls, 100) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.gpsMs, 1000u) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.mailScans, 10) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.eventTicks, 10) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.flashTicks, 1) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.powerSamples, 200) << start << " " << wakeAfter;
      EXPECT_EQ(gCounts.badPowerArguments, 0);
    }
  }
}

namespace gps_second {
// A GPS clock as the service keeps it (a second carries once the
// milliseconds pass 1000), and the tick each carry came on.
int32_t clockMs;
uint32_t elapsed;
uint32_t wakeAt;
int carries;
int carriesAsleep;
void Advance(uint32_t ms) {
  elapsed += ms;
  clockMs += static_cast<int32_t>(ms);
  if (clockMs <= 1000) return;
  clockMs -= 1000;
  ++carries;
  if (elapsed != wakeAt) ++carriesAsleep;
}
}  // namespace gps_second

// The GPS clock's whole second posts its tick at once: the sleep through
// idle ticks ends on the tick that carries it, wherever the clock stands.
TEST_F(TickScheduleTest, TheGpsSecondEndsASleepThroughIdleTicks) {
  using namespace gps_second;
  for (int32_t startMs : {0, 3, 437, 999, 1000}) {
    gTickHooks = tTickHooks();
    gTickHooks.advanceGpsClock = &Advance;
    gTickHooks.gpsMsToSecond = [] { return static_cast<uint32_t>(1001 - clockMs); };
    clockMs = startMs;
    elapsed = 0;
    carries = 0;
    carriesAsleep = 0;
    tTickSchedule s;
    s.Start(0, 0);
    while (s.Next() < 3000u) {
      s.Advance(s.Next());
      wakeAt = s.NextBusy();
      s.RunDutiesThrough(wakeAt);
    }
    EXPECT_GE(carries, 2) << startMs;
    EXPECT_EQ(carriesAsleep, 0) << startMs;
  }
}

// With no EventGenerator or Flash tick bound only the kernel tick is busy;
// a bound Flash tick off the 100 ms phase is waited for too.
TEST_F(TickScheduleTest, TheBusyTickIsTheFirstDutyThatCannotWait) {
  gTickHooks = tTickHooks();
  tTickSchedule s;
  s.Start(0, 0);
  s.Advance(0);
  EXPECT_EQ(s.NextBusy(), 100u);
  s.RunDutiesThrough(100);
  s.Advance(100);
  EXPECT_EQ(s.NextBusy(), 200u);
  // Late by a second and more: the restart puts the marks off the phase.
  EXPECT_EQ(s.Advance(1303), 0u);
  s.RunDuties();  // 1303: every 100 ms duty runs and its mark moves here
  s.Advance(1303);
  EXPECT_EQ(s.NextBusy(), 1403u);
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
  // tick, which waits for the lock: the lock counts a waiter.
  EXPECT_TRUE(WaitUntil([&] { return ticksRun.load() == 19; }, 2000));
  EXPECT_TRUE(WaitUntil([&] { return gSystemLock.waiters.load() == 1; }));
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

namespace idle_sleep {
std::atomic<int> scans;
std::atomic<int> power;
std::atomic<int> wakes;
std::atomic<int> miscounted;
std::atomic<int> delayFrom;
std::atomic<int> readyAt;
std::atomic<int> powerAtReady;
tTask* sleeper;

void Scan() {
  // The kernel tick of the k-th 100 ms comes after 20 k - 1 power samples.
  const int k = scans.fetch_add(1) + 1;
  if (power.load() != 20 * k - 1) miscounted.fetch_add(1);
}
void EventTick() {
  if (sleeper && readyAt.load() == 0 && sleeper->State() == tTaskState::kReady) {
    readyAt = scans.load();
    powerAtReady = power.load();
  }
}
void SleeperBody() {
  delayFrom = scans.load();
  TaskDelay(300);
  for (;;) BlockMe();
}
void BindHooks() {
  scans = 0;
  power = 0;
  wakes = 0;
  miscounted = 0;
  delayFrom = -1;
  readyAt = 0;
  powerAtReady = 0;
  sleeper = nullptr;
  gTickHooks.mailTimeoutScan = &Scan;
  gTickHooks.eventGeneratorTick = &EventTick;
  gTickHooks.powerSample = [](int32_t, int32_t) { power.fetch_add(1); };
  SetTickLatenessProbe([](int64_t) { wakes.fetch_add(1); });
}
}  // namespace idle_sleep

// While only the Idle task can run, the tick thread wakes for the 100 ms
// ticks, not every 5 ms, and the power samples it catches up on are those a
// 5 ms tick would have taken by then.
TEST_F(KernelTest, AnIdleUnitWakesTheTickOnlyForItsBusyTicks) {
  using namespace idle_sleep;
  BindHooks();
  StartKernel();
  StartTickThread();
  ASSERT_TRUE(WaitUntil([] { return scans.load() >= 10; }, 10000));
  StopTickThreadForTest();
  SetTickLatenessProbe(nullptr);
  EXPECT_LE(wakes.load(), scans.load() + 2);
  EXPECT_EQ(miscounted.load(), 0);
  EXPECT_EQ(power.load() / 20, scans.load());
}

// A delay that ends while the unit is idle ends at its kernel tick, as on
// the 5 ms rhythm: 300 ms is three kernel ticks after the call.
TEST_F(KernelTest, ADelayEndingDuringIdleEndsAtItsKernelTick) {
  using namespace idle_sleep;
  BindHooks();
  StartKernel();
  sleeper = new tTask(20, &SleeperBody, nullptr, 4096, "Sleeper");
  StartTickThread();
  Start({sleeper});
  ASSERT_TRUE(WaitUntil([] { return readyAt.load() != 0; }, 10000));
  StopTickThreadForTest();
  SetTickLatenessProbe(nullptr);
  ASSERT_GE(delayFrom.load(), 0);
  // A kernel tick may come between reading the count and the call.
  EXPECT_GE(readyAt.load() - delayFrom.load(), 3);
  EXPECT_LE(readyAt.load() - delayFrom.load(), 4);
  EXPECT_EQ(powerAtReady.load(), 20 * readyAt.load() - 1);
  EXPECT_EQ(miscounted.load(), 0);
}

namespace idle_passes {
std::atomic<int> passes;
std::atomic<bool> wanted;
std::atomic<int> scans;
std::atomic<bool> waited;
bool CountingPass() {
  passes.fetch_add(1);
  return wanted.load();
}
bool SignallingPass() {
  passes.fetch_add(1);
  return SignalIdle();
}
void WaiterBody() {
  gTests->WaitForIdle();
  waited = true;
  for (;;) BlockMe();
}
}  // namespace idle_passes

// Nobody waiting for the idle signal, the Idle task passes once and then
// sleeps through the kernel ticks; a wake brings one pass more, and while the
// signal is wanted the passes come again on their own.
TEST_F(KernelTest, TheIdleTaskPassesOnlyWhileItsSignalIsWanted) {
  using namespace idle_passes;
  passes = 0;
  wanted = false;
  scans = 0;
  gIdlePassHook = &CountingPass;
  gTickHooks.mailTimeoutScan = [] { scans.fetch_add(1); };
  StartKernel();
  StartTickThread();
  ASSERT_TRUE(WaitUntil([] { return passes.load() >= 1; }, 10000));
  const int from = scans.load();
  ASSERT_TRUE(WaitUntil([&] { return scans.load() >= from + 3; }, 10000));
  EXPECT_EQ(passes.load(), 1);

  WakeIdleTask();
  ASSERT_TRUE(WaitUntil([] { return passes.load() >= 2; }, 10000));
  wanted = true;
  WakeIdleTask();
  EXPECT_TRUE(WaitUntil([] { return passes.load() >= 6; }, 10000));
  StopTickThreadForTest();
}

// A task that waits for an idle processor while the Idle task sleeps gets
// its signal.
TEST_F(KernelTest, WaitingForIdleWakesTheSleepingIdleTask) {
  using namespace idle_passes;
  passes = 0;
  waited = false;
  gTests.Build();
  gIdlePassHook = &SignallingPass;
  StartKernel();
  ASSERT_TRUE(WaitUntil([] { return passes.load() >= 1; }, 10000));
  Start({new tTask(70, &WaiterBody, nullptr, 4096, "Waiter")});
  EXPECT_TRUE(WaitUntil([] { return waited.load(); }, 10000));
  EXPECT_EQ(gIdleSignal, 0);
  ShutdownKernelForTest();
  gTests.Destroy();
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
