#include "kernel/tick.h"

#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/task.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace kernel {

tTickHooks gTickHooks;

namespace {

platform::Thread gTickThread;
platform::Event gStopTick;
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

void TickThread(void*) {
  NameHostThread("TickThread");
  platform::SetCurrentThreadPriority(platform::ThreadPriority::kHighest);
  // The unit's timer interrupt is punctual: no batching of its wake-ups.
  platform::SetCurrentThreadTimerSlack(1000);
  tTickClock clock;
  tTickSchedule schedule;
  schedule.Start(clock.OriginMs(), clock.OriginMs());
  for (;;) {
    if (schedule.Advance(clock.NowMs()) > 0) {
      const uint64_t deadline = clock.InstantOf(schedule.Next());
      if (gStopTick.WaitUntil(platform::MonotonicTimeOf(deadline))) break;
      if (gLatenessProbe) {
        gLatenessProbe(static_cast<int64_t>(platform::MonotonicNanoseconds() - deadline));
      }
    } else {
      // Behind: the missed ticks run back to back, letting others in between.
      platform::YieldThread();
      if (gStopTick.IsSet()) break;
    }
    schedule.RunDuties();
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

void tTickSchedule::RunDuties() {
  const tTickHooks& hooks = gTickHooks;
  const bool poll = next_ - mark10_ >= 10u;
  const bool kernelTick = next_ - mark100Kernel_ >= 100u;
  const bool eventTick = next_ - mark100Events_ >= 100u;
  const bool secondTick = next_ - mark1000_ >= 1000u;
  if (poll) mark10_ = next_;
  if (kernelTick) mark100Kernel_ = next_;
  if (eventTick) mark100Events_ = next_;
  if (secondTick) mark1000_ = next_;
  const uint32_t sincePrevious = next_ - previous_;
  previous_ = next_;
  // A tick with no duty to run parks nobody.
  if (!kernelTick && !(poll && hooks.pollSerialPorts) && !hooks.advanceGpsClock &&
      !(eventTick && hooks.eventGeneratorTick) && !(secondTick && hooks.flashSecondTick) &&
      !hooks.powerSample) {
    return;
  }
  EnterInterrupt();
  if (poll && hooks.pollSerialPorts) hooks.pollSerialPorts();
  if (hooks.advanceGpsClock) hooks.advanceGpsClock(sincePrevious);
  if (kernelTick) KernelTick();
  if (eventTick && hooks.eventGeneratorTick) hooks.eventGeneratorTick();
  if (secondTick && hooks.flashSecondTick) hooks.flashSecondTick();
  if (hooks.powerSample) hooks.powerSample(240, 2);
  LeaveInterrupt();
}

void StartTickThread() {
  if (gTickThread.Started()) return;
  gStopTick.Reset();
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
  gStopTick.Set();
  gTickThread.Join();
  gStopTick.Reset();
}

}  // namespace kernel
