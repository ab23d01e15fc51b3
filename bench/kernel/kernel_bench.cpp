// Costs of the kernel on host threads: a task switch round trip, one
// interrupt bracket, and the host processor a quiet kernel uses. The long
// soak is here too (BM_KernelSoak, 60 s by default; UNIT_SOAK_SECONDS sets
// another length; leave it out with --benchmark_filter=-Soak).
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cstdlib>

#include "kernel/debug_trace.h"
#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "soak_scenario.h"

using namespace kernel;

namespace {

void Block() {
  EnterSystemLock();
  BlockCurrentTask(tWaitReason::kEventFlags);
}

tTask* StartKernelWithIdle() {
  EnableSystemLock(true);
  tTask* idle = new tTask(0, &IdleTask, nullptr, 3000, "Idle");
  StartFirstTask(idle);
  return idle;
}

void StopKernel() {
  ShutdownKernelForTest();
  EnableSystemLock(false);
}

namespace pingpong {
tTask* a;
tTask* b;
std::atomic<int> batch{0};
platform::Event done;
void A() {
  for (;;) {
    Block();  // until the benchmark asks for a batch
    for (int i = batch.load(); i > 0; --i) {
      EnterSystemLock();
      WakeTask(b);
      Block();
    }
    done.Set();
  }
}
void B() {
  for (;;) {
    Block();
    EnterSystemLock();
    WakeTask(a);
  }
}
}  // namespace pingpong

// Two tasks of equal priority hand the processor to each other: one round
// trip is two task switches through the context-switch thread. Arg 1 runs
// the processor statistics (a clock read and a charge at every switch), as
// the debug output switch or the task load display does.
void BM_TaskSwitchRoundTrip(benchmark::State& state) {
  using namespace pingpong;
  SetDebugOutput(state.range(0) == 1);
  StartKernelWithIdle();
  a = new tTask(10, &A, nullptr, 4096, "A");
  b = new tTask(10, &B, nullptr, 4096, "B");
  {
    tInterruptGuard g;
    StartTask(a);
    StartTask(b);
  }
  platform::SleepMs(20);
  constexpr int kBatch = 1000;
  batch = kBatch;
  int64_t trips = 0;
  const uint64_t start = platform::MonotonicMicroseconds();
  for (auto _ : state) {
    done.Reset();
    // A sets done just before it blocks: wait for the block, or the wake-up
    // would find it still running and be lost.
    for (bool woken = false; !woken;) {
      tInterruptGuard g;
      if (a->State() == tTaskState::kWaiting) {
        EnterSystemLock();
        MakeTaskReady(a);
        LeaveSystemLock();
        woken = true;
      }
    }
    done.Wait();
    trips += kBatch;
  }
  // A plain number: a rate counter would print it with a unit of seconds.
  const uint64_t elapsed = platform::MonotonicMicroseconds() - start;
  state.counters["round_trip_us"] = static_cast<double>(elapsed) / static_cast<double>(trips);
  state.counters["switch_us"] = static_cast<double>(elapsed) / static_cast<double>(2 * trips);
  StopKernel();
  SetDebugOutput(false);
}
BENCHMARK(BM_TaskSwitchRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace busy {
std::atomic<uint64_t> spins{0};
void Spin() {
  for (;;) spins.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace busy

// One bracket from a host thread: parks the running task and lets it go.
// Arg 0: the Idle task sleeps on the host clock; 1: a task computes.
void BM_InterruptBracket(benchmark::State& state) {
  StartKernelWithIdle();
  if (state.range(0) == 1) {
    tTask* t = new tTask(10, &busy::Spin, nullptr, 4096, "Busy");
    tInterruptGuard g;
    StartTask(t);
  }
  platform::SleepMs(20);
  for (auto _ : state) {
    EnterInterrupt();
    LeaveInterrupt();
  }
  StopKernel();
}
BENCHMARK(BM_InterruptBracket)->Arg(0)->Arg(1)->UseRealTime();

uint64_t ProcessCpuMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// A kernel with nothing to do: only the Idle task and the tick thread, for
// five seconds. Reports the host processor used, in percent of one core.
void BM_IdleKernelCpu(benchmark::State& state) {
  for (auto _ : state) {
    StartKernelWithIdle();
    StartTickThread();
    platform::SleepMs(200);
    const uint64_t cpu0 = ProcessCpuMicroseconds();
    const uint64_t wall0 = platform::MonotonicMicroseconds();
    platform::SleepMs(5000);
    const uint64_t cpu = ProcessCpuMicroseconds() - cpu0;
    const uint64_t wall = platform::MonotonicMicroseconds() - wall0;
    StopKernel();
    state.counters["cpu_percent_of_one_core"] =
        100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
  }
}
BENCHMARK(BM_IdleKernelCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_KernelSoak(benchmark::State& state) {
  uint32_t seconds = 60;
  if (const char* s = std::getenv("UNIT_SOAK_SECONDS"))
    seconds = static_cast<uint32_t>(std::atoi(s));
  for (auto _ : state) {
    const tSoakResult r = RunKernelSoak(seconds);
    PrintSoakResult(r, stderr);
    state.counters["switches"] = static_cast<double>(r.taskSwitches);
    state.counters["kernel_ticks"] = static_cast<double>(r.kernelTicks);
    state.counters["violations"] = r.exclusivityViolations;
    state.counters["delay_out_of_bounds"] = r.delayOutOfBounds;
    state.counters["delay_min_ms"] = r.minDelayMs;
    state.counters["delay_max_ms"] = r.maxDelayMs;
    state.counters["worst_tick_wake_us"] = r.worstTickWakeUs;
    if (r.exclusivityViolations != 0) state.SkipWithError("two task threads ran at once");
  }
}
BENCHMARK(BM_KernelSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
