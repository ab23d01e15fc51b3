#pragma once
// The rules the chart kernel's targets check around every read of a
// hostile chart, besides the sanitizers:
// - one input takes at most a second of the reading thread's processor
//   time (not of the clock: the machine may be busy with other work): a
//   watchdog thread reports an input that runs longer (its size and first
//   bytes) and stops the run, so the fuzzer keeps it and a replay fails;
// - the kernel allocates nothing while it reads: the program heap holds as
//   many bytes after the read as before, and no C or C++ allocation is made
//   on the reading thread (counted where a sanitizer runtime gives malloc
//   hooks, that is in the fuzz and the sanitizer builds).
//
// A target allocates what it hands the kernel first, then reads inside a
// tReadGuard's lifetime, and ends the guard before it lets go of the chart
// (the data port keeps the chart's bytes on the program heap).

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "fuzz_support.h"
#include "kernel/heap.h"

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef FUZZ_COUNTS_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace fuzz {

// The fuzz build (UNIT_HEAP_POISON) also counts every edge and comparison
// for the fuzzer, which makes the kernel's drawing four to five times
// slower than the sanitizer build the tests run: its bound is scaled by
// that, so that it still tells a hang from work that grows with the file.
// The replays' bound leaves room for a busy two-core machine, where the
// same work costs more processor time (shared caches): the slowest seeds
// take about a second on a quiet one.
#ifdef UNIT_HEAP_POISON
inline constexpr std::chrono::milliseconds kInputTimeBound{4000};
#else
inline constexpr std::chrono::milliseconds kInputTimeBound{2000};
#endif

namespace read_guard {

// Allocations made by this thread since it started.
inline thread_local uint64_t threadAllocations = 0;

#ifdef FUZZ_COUNTS_ALLOCATIONS
inline void CountMalloc(const volatile void*, size_t) {
  ++threadAllocations;
}
inline void IgnoreFree(const volatile void*) {}
#endif

inline bool CountsAllocations() {
#ifdef FUZZ_COUNTS_ALLOCATIONS
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree) != 0;
  return installed;
#else
  return false;
#endif
}

// One thread for the process, started by the first guard; it never
// allocates while it watches.
class tWatchdog {
 public:
  static tWatchdog& The() {
    static tWatchdog* const watchdog = new tWatchdog;
    return *watchdog;
  }
  void Arm(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = size;
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_MONOTONIC;
    clock_ = clock;
    started_.store(Now(clock), std::memory_order_release);
  }
  void Disarm() { started_.store(0, std::memory_order_release); }

 private:
  tWatchdog() {
    std::thread([this] { Watch(); }).detach();
  }

  // Microseconds on the clock, never 0 (0: not armed).
  static int64_t Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000 + 1;
  }

  [[noreturn]] void Watch() {
    const int64_t base =
        std::chrono::duration_cast<std::chrono::microseconds>(kInputTimeBound).count();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const int64_t started = started_.load(std::memory_order_acquire);
      // The work a reader may honestly do grows with the bytes it is given
      // (the chart fill's budget is counted in the file's bytes): the bound
      // is for an input of up to 4 KB and grows in step beyond that.
      const int64_t bound = base * static_cast<int64_t>(std::max<size_t>(1, (size_ + 4095) / 4096));
      if (started == 0 || Now(clock_) - started <= bound) continue;
      std::fprintf(stderr, "an input of %zu bytes ran longer than %lld ms; its first bytes:\n",
                   size_, static_cast<long long>(bound / 1000));
      for (size_t i = 0; i < size_ && i < 256; ++i) std::fprintf(stderr, "%02x", data_[i]);
      std::fprintf(stderr, "\n");
      std::abort();
    }
  }

  std::atomic<int64_t> started_{0};
  clockid_t clock_ = CLOCK_MONOTONIC;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace read_guard

class tReadGuard {
 public:
  tReadGuard(const uint8_t* data, size_t size) : counting_(read_guard::CountsAllocations()) {
    read_guard::tWatchdog::The().Arm(data, size);
    heapBytes_ = GetHeapBytesInUse();
    allocations_ = read_guard::threadAllocations;
  }
  ~tReadGuard() { End(); }
  // Checks the rules and stops watching; the destructor does it otherwise.
  void End() {
    if (ended_) return;
    ended_ = true;
    const uint64_t made = read_guard::threadAllocations - allocations_;
    read_guard::tWatchdog::The().Disarm();
    if (counting_ && made != 0) {
      std::fprintf(stderr, "the kernel made %llu allocations while it read\n",
                   static_cast<unsigned long long>(made));
    }
    FUZZ_CHECK(!counting_ || made == 0);
    FUZZ_CHECK(GetHeapBytesInUse() == heapBytes_);
  }
  tReadGuard(const tReadGuard&) = delete;
  tReadGuard& operator=(const tReadGuard&) = delete;

 private:
  bool counting_;
  bool ended_ = false;
  uint32_t heapBytes_ = 0;
  uint64_t allocations_ = 0;
};

}  // namespace fuzz
