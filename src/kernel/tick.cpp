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

void TickThread(void*) {
  NameHostThread("TickThread");
  platform::SetCurrentThreadPriority(platform::ThreadPriority::kHighest);
  tTickSchedule schedule;
  const uint32_t t = platform::TickCount();
  schedule.Start(t, platform::TickCount());
  for (;;) {
    const uint32_t sleep = schedule.Advance(platform::TickCount());
    if (sleep > 0) {
      if (gStopTick.WaitFor(sleep)) break;
    } else {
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
  EnterInterrupt();
  if (next_ - mark10_ >= 10u) {
    mark10_ = next_;
    if (hooks.pollSerialPorts) hooks.pollSerialPorts();
  }
  if (hooks.advanceGpsClock) hooks.advanceGpsClock(next_ - previous_);
  if (next_ - mark100Kernel_ >= 100u) {
    mark100Kernel_ = next_;
    KernelTick();
  }
  if (next_ - mark100Events_ >= 100u) {
    mark100Events_ = next_;
    if (hooks.eventGeneratorTick) hooks.eventGeneratorTick();
  }
  if (next_ - mark1000_ >= 1000u) {
    mark1000_ = next_;
    if (hooks.flashSecondTick) hooks.flashSecondTick();
  }
  if (hooks.powerSample) hooks.powerSample(240, 2);
  LeaveInterrupt();
  previous_ = next_;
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

void StopTickThreadForTest() {
  if (!gTickThread.Started()) return;
  gStopTick.Set();
  gTickThread.Join();
  gStopTick.Reset();
}

}  // namespace kernel
