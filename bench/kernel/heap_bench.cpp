// The program heap against the C library allocator: one allocation and its
// free, at several sizes, and a churn over many live blocks, with the system
// lock on as in the running emulator. One block stays allocated throughout,
// as in the running program: otherwise every free would give the whole
// region back to the host.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/heap.h"
#include "kernel/system_lock.h"

using namespace kernel;

namespace {

struct Anchor {
  Anchor() : block(MemAlloc(16)) {}
  ~Anchor() { MemFree(block); }
  void* block;
};

// The system lock as the emulator runs it: on.
struct LockOn {
  LockOn() { EnableSystemLock(true); }
  ~LockOn() { EnableSystemLock(false); }
};

void AllocFreeLoop(benchmark::State& state) {
  Anchor anchor;
  const int32_t size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    void* p = MemAlloc(size);
    benchmark::DoNotOptimize(p);
    MemFree(p);
  }
}

void BM_MemAllocFree(benchmark::State& state) {
  LockOn lock;
  AllocFreeLoop(state);
}
BENCHMARK(BM_MemAllocFree)->Arg(16)->Arg(100)->Arg(512)->Arg(4096)->Arg(65536);

// The heap alone, with the system lock off (host start-up has not turned it on).
void BM_MemAllocFreeLockOff(benchmark::State& state) {
  AllocFreeLoop(state);
}
BENCHMARK(BM_MemAllocFreeLockOff)->Arg(16)->Arg(100)->Arg(512);

void BM_MallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(100)->Arg(512)->Arg(4096)->Arg(65536);

// MemAlloc/MemFree (lock on) against malloc/free, timed in alternating
// rounds in one run; "ratio" is the program heap's time over the C library's.
void BM_HeapRatioToMalloc(benchmark::State& state) {
  LockOn lock;
  Anchor anchor;
  const int32_t size = static_cast<int32_t>(state.range(0));
  constexpr int kRound = 10000;
  double heapNs = 0, mallocNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) {
      void* p = MemAlloc(size);
      benchmark::DoNotOptimize(p);
      MemFree(p);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) {
      void* p = std::malloc(static_cast<size_t>(size));
      benchmark::DoNotOptimize(p);
      std::free(p);
    }
    auto t2 = std::chrono::steady_clock::now();
    heapNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    mallocNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = mallocNs > 0 ? heapNs / mallocNs : 0;
  state.counters["heap_ns"] = heapNs / (static_cast<double>(state.iterations()) * kRound);
  state.counters["malloc_ns"] = mallocNs / (static_cast<double>(state.iterations()) * kRound);
}
BENCHMARK(BM_HeapRatioToMalloc)->Arg(16)->Arg(64)->Arg(100)->Arg(256)->Arg(512);

// 1000 live blocks of mixed sizes; each step frees one at random and
// allocates a new one in its place.
template <class Alloc, class Free>
void Churn(benchmark::State& state, Alloc alloc, Free release) {
  std::mt19937 rng(7);
  std::vector<uint32_t> sizes(4096);
  for (auto& s : sizes) s = (rng() % 8 == 0) ? 512 + rng() % 8000 : 8 + rng() % 300;
  std::vector<void*> live(1000);
  size_t next = 0;
  for (auto& p : live) p = alloc(sizes[next++ % sizes.size()]);
  for (auto _ : state) {
    const size_t i = rng() % live.size();
    release(live[i]);
    live[i] = alloc(sizes[next++ % sizes.size()]);
    benchmark::DoNotOptimize(live[i]);
  }
  for (void* p : live) release(p);
}

void BM_MemChurn(benchmark::State& state) {
  LockOn lock;
  Anchor anchor;
  Churn(
      state, [](uint32_t n) { return MemAlloc(static_cast<int32_t>(n)); },
      [](void* p) { MemFree(p); });
}
BENCHMARK(BM_MemChurn);

void BM_MallocChurn(benchmark::State& state) {
  Churn(
      state, [](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_MallocChurn);

}  // namespace
