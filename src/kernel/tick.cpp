#include "kernel/tick.h"

#include <algorithm>
#include <atomic>

#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace kernel {

tTickHooks gTickHooks;

namespace {

platform::Thread gTickThread;
// Set to stop the thread, or to wake it from an idle sleep.
platform::Event gTickEvent;
std::atomic<bool> gStopRequested{false};
// True while the thread sleeps through idle ticks; whoever clears it wakes
// the thread (at most one wake per sleep).
std::atomic<bool> gIdleSleep{false};
tTickLatenessProbe gLatenessProbe = nullptr;

constexpr uint64_t kNsPerMs = 1000000;

// The schedule counts whole milliseconds on a clock of the tick's own that
// runs with the host's monotonic clock from one origin. Each tick's deadline
// is then an exact instant, slept to at the clock's full resolution: no
// rounding of the present time or of the sleep makes the tick late.
class tTickClock {
 public:
  tTickClock() : originNs_(platform::MonotonicNanoseconds()), originMs_(platform::TickCount()) {}
  uint32_t OriginMs() const { return originMs_; }
  uint32_t NowMs() const {
    return originMs_ +
           static_cast<uint32_t>((platform::MonotonicNanoseconds() - originNs_) / kNsPerMs);
  }
  // The instant at which the clock reads ms (within 2^31 ms of the origin).
  uint64_t InstantOf(uint32_t ms) {
    // The origin follows the schedule, so that its distance stays far from
    // the 32-bit limit however long the program runs.
    const int32_t ahead = platform::TickDiff(ms, originMs_);
    if (ahead > (1 << 30)) {
      originNs_ += static_cast<uint64_t>(ahead) * kNsPerMs;
      originMs_ = ms;
      return originNs_;
    }
    return originNs_ +
           static_cast<uint64_t>(static_cast<int64_t>(ahead) * static_cast<int64_t>(kNsPerMs));
  }

 private:
  uint64_t originNs_;
  uint32_t originMs_;
};

// Under the system lock: true when only the Idle task can run and no serial
// output delay is being timed; the sleep is then armed, so that a task made
// ready from here on wakes the thread.
bool ArmIdleSleep() {
  tSystemLockGuard lock;
  const tTask* current = gCurrentTask;
  if (!current || current->Priority() != kIdlePriority || gReadyTasks.head) return false;
  if (gTickHooks.serialPollWanted && gTickHooks.serialPollWanted()) return false;
  gIdleSleep.store(true, std::memory_order_relaxed);
  return true;
}

void TickThread(void*) {
  NameHostThread("TickThread");
  platform::SetCurrentThreadPriority(platform::ThreadPriority::kHighest);
  // The unit's timer interrupt is punctual: no batching of its wake-ups.
  platform::SetCurrentThreadTimerSlack(1000);
  tTickClock clock;
  tTickSchedule schedule;
  schedule.Start(clock.OriginMs(), clock.OriginMs());
  for (;;) {
    if (schedule.Advance(clock.NowMs()) == 0) {
      // Behind: the missed ticks run back to back, letting others in between.
      platform::YieldThread();
      if (gStopRequested.load()) break;
      schedule.RunDuties();
      continue;
    }
    gTickEvent.Reset();
    if (gStopRequested.load()) break;
    const bool idle = ArmIdleSleep();
    const uint32_t until = idle ? schedule.NextBusy() : schedule.Next();
    const uint64_t deadline = clock.InstantOf(until);
    const bool woken = gTickEvent.WaitUntil(platform::MonotonicTimeOf(deadline));
    gIdleSleep.store(false, std::memory_order_relaxed);
    if (gStopRequested.load()) break;
    if (!woken && gLatenessProbe) {
      gLatenessProbe(static_cast<int64_t>(platform::MonotonicNanoseconds() - deadline));
    }
    if (!idle) {
      schedule.RunDuties();
      continue;
    }
    // Every tick slept through, up to now (a wake comes between ticks).
    const uint32_t now = clock.NowMs();
    schedule.RunDutiesThrough(woken && platform::TickDiff(now, until) < 0 ? now : until);
  }
}

}  // namespace

void KernelTick() {
  if (gTickHooks.mailTimeoutScan) gTickHooks.mailTimeoutScan();
  AgeTemporaryPriorities();
  CountDownDelays();
  gTimeSlice = 1;
}

void tTickSchedule::Start(uint32_t t, uint32_t first) {
  mark10_ = mark100Kernel_ = mark100Events_ = mark1000_ = previous_ = t;
  next_ = first;
}

uint32_t tTickSchedule::Advance(uint32_t now) {
  next_ += 5;
  const int32_t ahead = platform::TickDiff(next_, now);
  if (ahead > 0) return static_cast<uint32_t>(ahead);
  if (ahead < -1000) next_ = now;
  return 0;
}

tTickSchedule::tDue tTickSchedule::TakeDue() {
  tDue due;
  due.poll = next_ - mark10_ >= 10u;
  due.kernelTick = next_ - mark100Kernel_ >= 100u;
  due.eventTick = next_ - mark100Events_ >= 100u;
  due.secondTick = next_ - mark1000_ >= 1000u;
  if (due.poll) mark10_ = next_;
  if (due.kernelTick) mark100Kernel_ = next_;
  if (due.eventTick) mark100Events_ = next_;
  if (due.secondTick) mark1000_ = next_;
  due.sincePrevious = next_ - previous_;
  previous_ = next_;
  return due;
}

bool tTickSchedule::AnyDuty(const tDue& due) {
  const tTickHooks& hooks = gTickHooks;
  return due.kernelTick || (due.poll && hooks.pollSerialPorts) || hooks.advanceGpsClock ||
         (due.eventTick && hooks.eventGeneratorTick) || (due.secondTick && hooks.flashSecondTick) ||
         hooks.powerSample;
}

void tTickSchedule::RunDue(const tDue& due) {
  const tTickHooks& hooks = gTickHooks;
  if (due.poll && hooks.pollSerialPorts) hooks.pollSerialPorts();
  if (hooks.advanceGpsClock) hooks.advanceGpsClock(due.sincePrevious);
  if (due.kernelTick) KernelTick();
  if (due.eventTick && hooks.eventGeneratorTick) hooks.eventGeneratorTick();
  if (due.secondTick && hooks.flashSecondTick) hooks.flashSecondTick();
  if (hooks.powerSample) hooks.powerSample(240, 2);
}

void tTickSchedule::RunDuties() {
  RunDutiesThrough(next_);
}

uint32_t tTickSchedule::NextBusy() const {
  const tTickHooks& hooks = gTickHooks;
  // The ticks from Next() on until a mark's period has passed.
  auto firstDue = [&](uint32_t mark, uint32_t period) {
    const int32_t left = platform::TickDiff(mark + period, next_);
    return left <= 0 ? 0u : (static_cast<uint32_t>(left) + 4u) / 5u;
  };
  uint32_t steps = firstDue(mark100Kernel_, 100u);
  if (hooks.eventGeneratorTick) steps = std::min(steps, firstDue(mark100Events_, 100u));
  if (hooks.flashSecondTick) steps = std::min(steps, firstDue(mark1000_, 1000u));
  if (hooks.advanceGpsClock && hooks.gpsMsToSecond) {
    // The tick at Next() + 5 k advances the clock by Next() + 5 k - previous.
    const uint64_t need = hooks.gpsMsToSecond();
    const uint64_t first = next_ - previous_;
    const uint64_t gpsSteps = need <= first ? 0 : (need - first + 4) / 5;
    if (gpsSteps < steps) steps = static_cast<uint32_t>(gpsSteps);
  }
  return next_ + 5u * steps;
}

void tTickSchedule::RunDutiesThrough(uint32_t t) {
  bool inBracket = false;
  for (; platform::TickDiff(next_, t) <= 0; next_ += 5) {
    const tDue due = TakeDue();
    // A tick with no duty to run parks nobody.
    if (!AnyDuty(due)) continue;
    if (!inBracket) EnterInterrupt();
    inBracket = true;
    RunDue(due);
  }
  next_ -= 5;
  if (inBracket) LeaveInterrupt();
}

void WakeIdleTick() {
  if (gIdleSleep.load(std::memory_order_relaxed) && gIdleSleep.exchange(false)) gTickEvent.Set();
}

void StartTickThread() {
  if (gTickThread.Started()) return;
  gStopRequested.store(false);
  gTickEvent.Reset();
  platform::Thread::Options options;
  options.name = "TickThread";
  if (!gTickThread.Start(&TickThread, nullptr, options)) {
    KernelFatal("kernel: the tick thread cannot be created");
  }
}

void SetTickLatenessProbe(tTickLatenessProbe probe) {
  gLatenessProbe = probe;
}

void StopTickThreadForTest() {
  if (!gTickThread.Started()) return;
  gStopRequested.store(true);
  gTickEvent.Set();
  gTickThread.Join();
  gStopRequested.store(false);
  gTickEvent.Reset();
  gIdleSleep.store(false);
}

}  // namespace kernel
