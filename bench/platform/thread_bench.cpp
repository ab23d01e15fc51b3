// Costs of the parking primitives.
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/event.h"
#include "platform/thread.h"

namespace {

// The load to be suspended: it counts without blocking until stop is set. Relaxed order is enough
// because neither atomic guards other data.
struct Busy {
  std::atomic<uint64_t> counter{0};
  std::atomic<bool> stop{false};
  static void Run(void* self) {
    auto* b = static_cast<Busy*>(self);
    while (!b->stop.load(std::memory_order_relaxed)) {
      b->counter.fetch_add(1, std::memory_order_relaxed);
    }
  }
};

// Suspend (returns once the thread is parked) and Resume of a computing thread.
void BM_SuspendResumeRoundTrip(benchmark::State& state) {
  Busy busy;
  platform::Thread thread;
  platform::Thread::Options options;
  options.suspendable = true;
  thread.Start(&Busy::Run, &busy, options);
  for (auto _ : state) {
    thread.Suspend();
    thread.Resume();
  }
  // The last pass ended with Resume, so the thread is running and can see the flag; Join would
  // never return from a parked one.
  busy.stop = true;
  thread.Join();
}
BENCHMARK(BM_SuspendResumeRoundTrip)->UseRealTime();

// The request/done handshake between two threads on manual-reset events.
void BM_EventHandshake(benchmark::State& state) {
  platform::Event request, done;
  std::atomic<bool> stop{false};
  struct Ctx {
    platform::Event* request;
    platform::Event* done;
    std::atomic<bool>* stop;
  } ctx{&request, &done, &stop};
  platform::Thread server;
  server.Start(
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        for (;;) {
          c->request->Wait();
          // Cleared before done is set: the next request comes only after done, so this Reset
          // cannot wipe it out.
          c->request->Reset();
          if (c->stop->load()) break;
          c->done->Set();
        }
      },
      &ctx, platform::Thread::Options());
  for (auto _ : state) {
    // Reset must precede the request; afterwards it could erase the server's answer and leave Wait
    // hanging.
    done.Reset();
    request.Set();
    done.Wait();
  }
  // Stored before the wake-up, so the server sees it on waking and leaves without answering.
  stop = true;
  request.Set();
  server.Join();
}
BENCHMARK(BM_EventHandshake)->UseRealTime();

}  // namespace
