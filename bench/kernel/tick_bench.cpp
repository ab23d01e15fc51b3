// How punctually the 5 ms tick wakes: the tick thread (idle kernel) against a
// plain thread of the same priority sleeping to the same 5 ms grid of
// absolute deadlines, side by side in one run. Reports the median and the
// 99th percentile of how late each woke, in microseconds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "kernel/idle.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tick.h"

using namespace kernel;
#include "platform/clock.h"
#include "platform/thread.h"

namespace {

constexpr int kSamples = 2000;  // 10 s of ticks

struct tLateness {
  std::vector<int64_t> ns = std::vector<int64_t>(kSamples);
  std::atomic<int> count{0};
  void Add(int64_t late) {
    const int i = count.fetch_add(1, std::memory_order_relaxed);
    if (i < kSamples) ns[i] = late;
  }
  // Percentile in microseconds of what was recorded.
  double Percentile(double p) {
    const int n = std::min(count.load(), kSamples);
    if (n == 0) return 0;
    std::vector<int64_t> sorted(ns.begin(), ns.begin() + n);
    std::sort(sorted.begin(), sorted.end());
    return static_cast<double>(sorted[static_cast<size_t>(p * (n - 1))]) / 1000.0;
  }
};

tLateness gTick;
tLateness gPlain;

void PlainSleeper(std::atomic<bool>* stop) {
  platform::SetCurrentThreadPriority(platform::ThreadPriority::kHighest);
  uint64_t deadline = platform::MonotonicNanoseconds();
  while (!stop->load()) {
    deadline += 5000000;
    const timespec at = platform::MonotonicTimeOf(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
    gPlain.Add(static_cast<int64_t>(platform::MonotonicNanoseconds() - deadline));
  }
}

void BM_TickLateness(benchmark::State& state) {
  for (auto _ : state) {
    gTick.count = 0;
    gPlain.count = 0;
    EnableSystemLock(true);
    StartFirstTask(new tTask(kIdlePriority, &IdleTask, nullptr, kIdleStackBytes, "Idle"));
    SetTickLatenessProbe([](int64_t late) { gTick.Add(late); });
    StartTickThread();
    std::atomic<bool> stop{false};
    std::thread plain(PlainSleeper, &stop);
    while (gTick.count.load() < kSamples || gPlain.count.load() < kSamples) {
      platform::SleepMs(50);
    }
    stop = true;
    plain.join();
    ShutdownKernelForTest();
    SetTickLatenessProbe(nullptr);
    EnableSystemLock(false);
  }
  state.counters["tick_median_us"] = gTick.Percentile(0.5);
  state.counters["tick_p99_us"] = gTick.Percentile(0.99);
  state.counters["plain_median_us"] = gPlain.Percentile(0.5);
  state.counters["plain_p99_us"] = gPlain.Percentile(0.99);
}
BENCHMARK(BM_TickLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
