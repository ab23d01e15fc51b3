#pragma once
// A kernel soak: several tasks switching under the real tick thread and a
// second host thread that enters the interrupt bracket as a serial reader
// does. Shared by the long soak (bench_kernel, BM_KernelSoak) and the short
// one in the kernel tests.
//
// What it checks:
//  - exclusivity: two task threads never run at once (a task that finds
//    another task's mark on the shared word must have seen a switch since);
//  - progress: every task keeps running, the tick keeps ticking, and the whole
//    thing never stalls;
//  - timing: TaskDelay(200) lasts between one and two kernel ticks (with a
//    generous margin for the host), and a task woken from the tick runs soon.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace kernel {

struct tSoakResult {
  double seconds = 0;
  uint64_t taskSwitches = 0;
  uint64_t kernelTicks = 0;
  uint64_t pingRoundTrips = 0;
  uint64_t spinA = 0;
  uint64_t spinB = 0;
  uint64_t delays = 0;
  uint64_t tickWakes = 0;
  uint64_t readerBrackets = 0;
  uint64_t readerWakes = 0;
  uint64_t raises = 0;
  uint64_t idlePasses = 0;
  uint32_t exclusivityViolations = 0;
  uint32_t delayOutOfBounds = 0;
  uint32_t minDelayMs = 0;
  uint32_t maxDelayMs = 0;
  uint32_t worstTickWakeUs = 0;
  uint32_t worstPingBatchMs = 0;  // 500 round trips
};

namespace soak {

struct tState {
  std::atomic<int> owner{0};
  std::atomic<uint32_t> violations{0};
  std::atomic<uint64_t> kernelTicks{0}, pings{0}, spinA{0}, spinB{0}, delays{0};
  std::atomic<uint64_t> tickWakes{0}, readerBrackets{0}, readerWakes{0}, raises{0}, idlePasses{0};
  std::atomic<uint32_t> delayBad{0}, minDelay{0xFFFFFFFFu}, maxDelay{0};
  std::atomic<uint64_t> wakeWantedUs{0};
  std::atomic<uint32_t> worstWakeUs{0};
  std::atomic<uint32_t> powerCalls{0};
  std::atomic<uint32_t> worstBatchMs{0};
  std::atomic<bool> stopReader{false};
  bool tokenA = false;  // guarded by the system lock
  bool tokenB = false;
  tTask* pingA = nullptr;
  tTask* pingB = nullptr;
  tTask* tickWoken = nullptr;
  tTask* readerWoken = nullptr;
};
inline tState* gState = nullptr;

// Marks the shared word and checks, after some work, that only a switch can
// explain another mark on it.
inline void Exclusive(int me, int work) {
  tState& s = *gState;
  const uint32_t switches = GetTaskSwitchCount();
  s.owner.store(me);
  for (int i = 0; i < work; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
  if (s.owner.load() != me && GetTaskSwitchCount() == switches) s.violations.fetch_add(1);
}

inline void Block() {
  EnterSystemLock();
  BlockCurrentTask(tWaitReason::kEventFlags);
}
inline void AtomicMin(std::atomic<uint32_t>& a, uint32_t v) {
  for (uint32_t cur = a.load(); v < cur && !a.compare_exchange_weak(cur, v);) {
  }
}
inline void AtomicMax(std::atomic<uint32_t>& a, uint32_t v) {
  for (uint32_t cur = a.load(); v > cur && !a.compare_exchange_weak(cur, v);) {
  }
}

// A binary semaphore of a task: a post that finds the task not yet waiting
// (the time slice may have put it behind its partner) is kept, not lost.
inline void Post(tTask* t, bool& token) {
  EnterSystemLock();
  token = true;
  if (t->State() == tTaskState::kWaiting) {
    WakeTask(t);
  } else {
    LeaveSystemLock();
  }
}
inline void Pend(bool& token) {
  for (;;) {
    EnterSystemLock();
    if (token) {
      token = false;
      LeaveSystemLock();
      return;
    }
    BlockCurrentTask(tWaitReason::kEventFlags);
  }
}

inline void PingA() {
  for (;;) {
    const uint32_t t0 = platform::TickCount();
    for (int i = 0; i < 500; ++i) {
      Exclusive(1, 20);
      Post(gState->pingB, gState->tokenB);
      Pend(gState->tokenA);
      gState->pings.fetch_add(1, std::memory_order_relaxed);
    }
    AtomicMax(gState->worstBatchMs, platform::TickCount() - t0);
    TaskDelay(100);  // let the lower tasks in
  }
}
inline void PingB() {
  for (;;) {
    Pend(gState->tokenB);
    Exclusive(2, 20);
    Post(gState->pingA, gState->tokenA);
  }
}
inline void SpinA() {
  for (;;) {
    Exclusive(3, 2000);
    gState->spinA.fetch_add(1, std::memory_order_relaxed);
  }
}
inline void SpinB() {
  for (;;) {
    Exclusive(4, 2000);
    gState->spinB.fetch_add(1, std::memory_order_relaxed);
  }
}
inline void Delayer() {
  for (;;) {
    Exclusive(5, 100);
    const uint32_t t0 = platform::TickCount();
    TaskDelay(200);
    const uint32_t spent = platform::TickCount() - t0;
    AtomicMin(gState->minDelay, spent);
    AtomicMax(gState->maxDelay, spent);
    // Two ticks last between one and two periods; the host may add some.
    if (spent < 90 || spent > 400) gState->delayBad.fetch_add(1);
    gState->delays.fetch_add(1, std::memory_order_relaxed);
  }
}
inline void TickWoken() {
  for (;;) {
    Block();
    const uint64_t now = platform::MonotonicMicroseconds();
    AtomicMax(gState->worstWakeUs, static_cast<uint32_t>(now - gState->wakeWantedUs.load()));
    Exclusive(6, 500);
    gState->tickWakes.fetch_add(1, std::memory_order_relaxed);
  }
}
inline void ReaderWoken() {
  for (;;) {
    Block();
    Exclusive(7, 500);
    gState->readerWakes.fetch_add(1, std::memory_order_relaxed);
  }
}
inline void Raiser() {
  for (;;) {
    SetTemporaryPriority(50, 300);
    Exclusive(8, 5000);
    gState->raises.fetch_add(1, std::memory_order_relaxed);
    TaskDelay(100);
  }
}

// Tick duties: count kernel ticks; every 50 ms wake the TickWoken task.
inline void MailScanHook() {
  gState->kernelTicks.fetch_add(1, std::memory_order_relaxed);
}
inline void PowerHook(int32_t, int32_t) {
  tState& s = *gState;
  if (s.powerCalls.fetch_add(1) % 10 != 0) return;
  if (s.tickWoken->State() != tTaskState::kWaiting) return;
  s.wakeWantedUs = platform::MonotonicMicroseconds();
  EnterSystemLock();
  WakeTask(s.tickWoken);
}

// A host thread entering the bracket every 2 ms, waking a task now and then.
inline void ReaderThread(void*) {
  tState& s = *gState;
  uint32_t n = 0;
  while (!s.stopReader.load()) {
    platform::SleepMs(2);
    tInterruptGuard bracket;
    s.readerBrackets.fetch_add(1, std::memory_order_relaxed);
    if (++n % 5 == 0 && s.readerWoken->State() == tTaskState::kWaiting) {
      EnterSystemLock();
      WakeTask(s.readerWoken);
    }
  }
}

inline uint64_t Progress(const tState& s) {
  return s.pings + s.spinA + s.spinB + s.delays + s.tickWakes + s.readerWakes + s.raises;
}

}  // namespace soak

// Runs the soak for the given time on a fresh kernel and takes it down again.
// A stall (no progress for five seconds) ends the process: the kernel could
// not be taken down anyway.
inline tSoakResult RunKernelSoak(uint32_t seconds) {
  using namespace soak;
  tState state;
  gState = &state;
  EnableSystemLock(true);
  // The Idle task keeps passing every 50 ms, as while a task waits for idle.
  gIdlePassHook = [] {
    gState->idlePasses.fetch_add(1, std::memory_order_relaxed);
    return true;
  };
  gTickHooks = tTickHooks();
  gTickHooks.mailTimeoutScan = &MailScanHook;
  gTickHooks.powerSample = &PowerHook;

  tTask* idle = new tTask(0, &IdleTask, nullptr, 3000, "Idle");
  StartFirstTask(idle);
  state.pingA = new tTask(40, &PingA, nullptr, 4096, "PingA");
  state.pingB = new tTask(40, &PingB, nullptr, 4096, "PingB");
  state.tickWoken = new tTask(80, &TickWoken, nullptr, 4096, "TickWoken");
  state.readerWoken = new tTask(70, &ReaderWoken, nullptr, 4096, "ReaderWoken");
  tTask* others[] = {
      new tTask(20, &SpinA, nullptr, 4096, "SpinA"),
      new tTask(20, &SpinB, nullptr, 4096, "SpinB"),
      new tTask(60, &Delayer, nullptr, 4096, "Delayer"),
      new tTask(25, &Raiser, nullptr, 4096, "Raiser"),
  };
  {
    tInterruptGuard bracket;
    StartTask(state.tickWoken);
    StartTask(state.readerWoken);
    StartTask(state.pingB);
    StartTask(state.pingA);
    for (tTask* t : others) StartTask(t);
  }
  StartTickThread();
  platform::Thread reader;
  platform::Thread::Options options;
  options.name = "SoakReader";
  reader.Start(&ReaderThread, nullptr, options);

  const uint64_t t0 = platform::MonotonicMicroseconds();
  uint64_t lastProgress = 0, lastTicks = 0;
  int stuck = 0;
  for (uint32_t second = 0; second < seconds; ++second) {
    platform::SleepMs(1000);
    const uint64_t progress = Progress(state), ticks = state.kernelTicks.load();
    stuck = (progress == lastProgress || ticks == lastTicks) ? stuck + 1 : 0;
    if (stuck >= 5) {
      std::fprintf(stderr, "kernel soak: no progress for %d s (progress %llu, ticks %llu)\n", stuck,
                   static_cast<unsigned long long>(progress),
                   static_cast<unsigned long long>(ticks));
      std::abort();
    }
    lastProgress = progress;
    lastTicks = ticks;
  }
  state.stopReader = true;
  reader.Join();

  tSoakResult r;
  r.seconds = static_cast<double>(platform::MonotonicMicroseconds() - t0) / 1e6;
  r.taskSwitches = GetTaskSwitchCount();
  r.kernelTicks = state.kernelTicks;
  r.pingRoundTrips = state.pings;
  r.spinA = state.spinA;
  r.spinB = state.spinB;
  r.delays = state.delays;
  r.tickWakes = state.tickWakes;
  r.readerBrackets = state.readerBrackets;
  r.readerWakes = state.readerWakes;
  r.raises = state.raises;
  r.idlePasses = state.idlePasses;
  r.exclusivityViolations = state.violations;
  r.delayOutOfBounds = state.delayBad;
  r.minDelayMs = state.minDelay;
  r.maxDelayMs = state.maxDelay;
  r.worstTickWakeUs = state.worstWakeUs;
  r.worstPingBatchMs = state.worstBatchMs;

  ShutdownKernelForTest();
  gTickHooks = tTickHooks();
  gIdlePassHook = nullptr;
  EnableSystemLock(false);
  gState = nullptr;
  return r;
}

inline void PrintSoakResult(const tSoakResult& r, FILE* out) {
  std::fprintf(
      out,
      "kernel soak %.1f s: switches %llu, kernel ticks %llu, ping round trips %llu, "
      "spin A %llu, spin B %llu, delays %llu (%u..%u ms, %u out of bounds), "
      "tick wakes %llu (worst %u us), reader brackets %llu, reader wakes %llu, "
      "raises %llu, idle passes %llu, worst ping batch %u ms, "
      "exclusivity violations %u\n",
      r.seconds, static_cast<unsigned long long>(r.taskSwitches),
      static_cast<unsigned long long>(r.kernelTicks),
      static_cast<unsigned long long>(r.pingRoundTrips), static_cast<unsigned long long>(r.spinA),
      static_cast<unsigned long long>(r.spinB), static_cast<unsigned long long>(r.delays),
      r.minDelayMs, r.maxDelayMs, r.delayOutOfBounds, static_cast<unsigned long long>(r.tickWakes),
      r.worstTickWakeUs, static_cast<unsigned long long>(r.readerBrackets),
      static_cast<unsigned long long>(r.readerWakes), static_cast<unsigned long long>(r.raises),
      static_cast<unsigned long long>(r.idlePasses), r.worstPingBatchMs, r.exclusivityViolations);
}

}  // namespace kernel
