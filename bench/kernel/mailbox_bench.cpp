// Messages between tasks on the real kernel: a post and its take (the
// receiver outranks the sender, so every post switches to it and back), and a
// request with its reply. The benchmark thread starts each batch of 1000 from
// inside the interrupt bracket and waits for the batch's end, so the handoff
// is spread over the batch.
#include <benchmark/benchmark.h>

#include <atomic>

#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/clock.h"
#include "platform/event.h"

using namespace kernel;

namespace mailbox_bench {
namespace {

constexpr int kBatch = 1000;
constexpr int32_t kComponent = 5;
constexpr int16_t kReplyCode = 3;

tMailbox* gGo = nullptr;       // the driver task waits here for a batch
tMailbox* gService = nullptr;  // the receiving or serving task's mailbox
tMailbox* gReplies = nullptr;  // the driver's reply mailbox
platform::Event gBatchDone;
std::atomic<int64_t> gFailures{0};

// Receives and releases; answers requests.
void ServiceTask() {
  tMessageRef m;
  for (;;) {
    if (gService->Wait(kNoTimeout) != kMailOk || gService->Take(m) != kMailOk) continue;
    if (m->IsRequest()) {
      if (PostMail(m->replyTo, tMessageRef(new tMessage(kComponent, kReplyCode)), kNoTimeout) !=
          kMailOk) {
        ++gFailures;
      }
    }
    m.Reset();
  }
}

void PostBatch() {
  for (int i = 0; i < kBatch; ++i) {
    if (PostMail(gService->Address(), tMessageRef(new tMessage(kComponent, 1)), kNoTimeout) !=
        kMailOk) {
      ++gFailures;
    }
  }
}

void RequestBatch() {
  tMessageRef reply;
  for (int i = 0; i < kBatch; ++i) {
    tMessageRef request(new tMessage(kComponent, kFirstRequestCode));
    request->replyTo = gReplies->Address();
    if (PostMail(gService->Address(), request, 12000) != kMailOk ||
        gReplies->Take(reply) != kMailOk || reply->code != kReplyCode) {
      ++gFailures;
    }
  }
}

// Runs one batch of the kind the go message's code names, then tells the
// benchmark thread.
void DriverTask() {
  tMessageRef go;
  for (;;) {
    if (gGo->Wait(kNoTimeout) != kMailOk || gGo->Take(go) != kMailOk) continue;
    if (go->code == 1) {
      PostBatch();
    } else {
      RequestBatch();
    }
    go.Reset();
    gBatchDone.Set();
  }
}

class tBenchKernel {
 public:
  tBenchKernel() {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gGo = new tMailbox();
    gService = new tMailbox();
    gReplies = new tMailbox();
    StartFirstTask(new tTask(0, &IdleTask, nullptr, 3000, "Idle"));
    tInterruptGuard bracket;
    StartTask(new tTask(100, &ServiceTask, nullptr, 4096, "Service"));
    StartTask(new tTask(50, &DriverTask, nullptr, 4096, "Driver"));
  }
  ~tBenchKernel() {
    ShutdownKernelForTest();
    delete gGo;
    delete gService;
    delete gReplies;
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  void RunBatch(int16_t kind) {
    gBatchDone.Reset();
    tMessageRef go(new tMessage(0, kind));
    {
      tInterruptGuard bracket;
      PostMail(gGo->Address(), go, kNoTimeout);
    }
    gBatchDone.Wait();
  }
};

void RunBatches(benchmark::State& state, int16_t kind) {
  tBenchKernel kernel;
  gFailures = 0;
  const uint64_t start = platform::MonotonicMicroseconds();
  for (auto _ : state) kernel.RunBatch(kind);
  const double messages = static_cast<double>(state.iterations()) * kBatch;
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["us_each"] =
      static_cast<double>(platform::MonotonicMicroseconds() - start) / messages;
  if (gFailures != 0) state.SkipWithError("a post or request failed");
}

void BM_PostAndTakeBetweenTasks(benchmark::State& state) {
  RunBatches(state, 1);
}
void BM_RequestReplyRoundTrip(benchmark::State& state) {
  RunBatches(state, 2);
}

BENCHMARK(BM_PostAndTakeBetweenTasks)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RequestReplyRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace mailbox_bench
