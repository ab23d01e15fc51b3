// Mutexes and the request protocol on the real kernel: an uncontended lock
// and unlock inside a task, and a request with its reply through a component
// client (the service outranks the client, so every request switches to the
// service and back). The benchmark thread starts each batch of 1000 from
// inside the interrupt bracket and waits for its end.
#include <benchmark/benchmark.h>

#include <atomic>

#include "kernel/component_client.h"
#include "kernel/component_registry.h"
#include "kernel/event_flags.h"
#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/event.h"

using namespace kernel;

namespace {

// A small kernel with Idle, Service and Driver tasks is started for each benchmark run, and the
// benchmark thread measures whole batches from outside. RunBatch sets gGo, DriverTask does the
// work chosen by gKind, and gBatchDone brings control back. In request batches ServiceTask answers
// through the mailbox it registered under kServiceId. The tasks take no arguments, so they share
// their objects through globals that tBenchKernel creates before starting them and deletes after
// shutdown.
constexpr int kBatch = 1000;
constexpr int32_t kServiceId = 30;
constexpr int16_t kRequestCode = 10000;
constexpr int16_t kReplyCode = 1;

enum class tKind { kMutex, kRequest };

tEventFlags* gGo = nullptr;
std::atomic<tKind> gKind{tKind::kMutex};
platform::Event gBatchDone;
std::atomic<int64_t> gFailures{0};
tMailbox* gServiceBox = nullptr;
tMutex* gMutex = nullptr;

void ServiceTask() {
  gComponentRegistry->Register(kServiceId, kDefaultComponentOrder, gServiceBox->Address(),
                               tComponentInfo());
  tMessageRef m;
  for (;;) {
    if (gServiceBox->Wait(kNoTimeout) != kMailOk || gServiceBox->Take(m) != kMailOk) continue;
    if (PostMail(m->replyTo, tMessageRef(new tMessage(kServiceId, kReplyCode)), kNoTimeout) !=
        kMailOk) {
      ++gFailures;
    }
    m.Reset();
  }
}

void DriverTask() {
  tComponentClient client(kServiceId);
  tMessageRef reply;
  for (;;) {
    gGo->Wait();
    if (gKind == tKind::kMutex) {
      for (int i = 0; i < kBatch; ++i) {
        gMutex->Lock();
        gMutex->Unlock();
      }
    } else {
      for (int i = 0; i < kBatch; ++i) {
        // A failed request is counted and the batch goes on, so gBatchDone is still set and the
        // benchmark thread does not wait forever. RunBatches reports the failures at the end.
        if (client.Request(tMessageRef(new tMessage(kServiceId, kRequestCode)), kReplyCode, reply,
                           12000) != kMailOk) {
          ++gFailures;
        }
      }
      // The last reply is dropped before the batch is reported done, so the driver does not hold
      // it when the kernel is shut down.
      reply.Reset();
    }
    gBatchDone.Set();
  }
}

class tBenchKernel {
 public:
  tBenchKernel() {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
    gGo = new tEventFlags(1);
    gMutex = new tMutex();
    gServiceBox = new tMailbox();
    StartFirstTask(new tTask(0, &IdleTask, nullptr, 3000, "Idle"));
    // The guard lasts to the end of the constructor, so both tasks are started within one bracket.
    // Service has the higher priority, 100 against 50, and so registers before Driver can send to
    // it.
    tInterruptGuard bracket;
    StartTask(new tTask(100, &ServiceTask, nullptr, 4096, "Service"));
    StartTask(new tTask(50, &DriverTask, nullptr, 4096, "Driver"));
  }
  ~tBenchKernel() {
    // The tasks use the objects deleted below, so the kernel has to stop first.
    ShutdownKernelForTest();
    delete gGo;
    delete gMutex;
    delete gServiceBox;
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  void RunBatch() {
    // Resetting after gGo is set could wipe out the end of a fast batch, and the wait would then
    // hang.
    gBatchDone.Reset();
    {
      // The inner block ends the bracket before the wait; held any longer, it would keep the
      // driver from running.
      tInterruptGuard bracket;
      gGo->Set(1);
    }
    gBatchDone.Wait();
  }
};

void RunBatches(benchmark::State& state, tKind kind) {
  gKind = kind;
  tBenchKernel kernel;
  gFailures = 0;
  for (auto _ : state) kernel.RunBatch();
  state.SetItemsProcessed(state.iterations() * kBatch);
  if (gFailures != 0) state.SkipWithError("a request failed");
}

void BM_MutexLockUnlockUncontended(benchmark::State& state) {
  RunBatches(state, tKind::kMutex);
}
void BM_ComponentClientRequestRoundTrip(benchmark::State& state) {
  RunBatches(state, tKind::kRequest);
}

// The work happens on task threads, so real time is used; the benchmark thread's own processor
// time would miss it.
BENCHMARK(BM_MutexLockUnlockUncontended)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ComponentClientRequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
