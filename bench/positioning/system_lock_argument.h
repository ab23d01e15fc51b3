#pragma once
// Benchmarks of this folder run twice: argument 1 with the system lock on, as
// in the running unit, where every memoised function and every string
// buffer's allocation takes it; argument 0 shows the work alone.

#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"

class tLockForBenchmark {
 public:
  explicit tLockForBenchmark(const benchmark::State& state) { kernel::EnableSystemLock(state.range(0) != 0); }
  ~tLockForBenchmark() { kernel::EnableSystemLock(false); }
};
