// The DataSearch task's round trip on the real kernel: a requester task posts
// one small command through the client (the import of the default file from
// a device the unit does not have, answered at once with its result) and
// waits for the reply in its own mailbox. DataSearch runs below the
// requester, as it does below every screen, so each round trip switches to
// it and back. The benchmark thread starts each batch of 1000 from inside
// the interrupt bracket and waits for its end; round_trips_per_s is the
// figure.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/component_registry.h"
#include "kernel/event_flags.h"
#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/event.h"
#include "search/data_search_client.h"
#include "search/data_search_task.h"
#include "userdata/user_data_messages.h"

using namespace kernel;

namespace {

constexpr int kSearchBatch = 1000;
constexpr int16_t kNoDevice = 4;

tEventFlags* gGo = nullptr;
platform::Event gBatchDone;
std::atomic<int64_t> gFailures{0};

void RequesterTask() {
  tMailbox replies;
  tMessageRef reply;
  for (;;) {
    gGo->Wait();
    for (int i = 0; i < kSearchBatch; ++i) {
      if (search::tDataSearchClient().ImportUserDataDefault(15, kNoDevice, replies.Address()) != kMailOk ||
          replies.Wait(12000) != kMailOk || replies.Take(reply) != kMailOk ||
          reply->code != userdata::kUserDataLoadResultCode) {
        ++gFailures;
      }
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
    StartFirstTask(new tTask(0, &IdleTask, nullptr, 3000, "Idle"));
    {
      tInterruptGuard bracket;
      StartTask(new tTask(search::kDataSearchPriority, &search::DataSearchTask, nullptr,
                          search::kDataSearchStackBytes, "DataSearch"));
      StartTask(new tTask(100, &RequesterTask, nullptr, 8192, "Requester"));
    }
    // DataSearch, below the requester, registers once the requester waits.
    for (;;) {
      {
        tInterruptGuard bracket;
        if (gComponentRegistry->ServerAddress(kDataSearchId).index >= 0) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~tBenchKernel() {
    ShutdownKernelForTest();
    search::ReleaseDataSearchMailbox();
    delete gGo;
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  void RunBatch() {
    gBatchDone.Reset();
    {
      tInterruptGuard bracket;
      gGo->Set(1);
    }
    gBatchDone.Wait();
  }
};

void BM_DataSearchCommandRoundTrip(benchmark::State& state) {
  // The store is not needed: a transfer without one is answered at once.
  search::BindDataSearchLinks({});
  tBenchKernel kernel;
  gFailures = 0;
  for (auto _ : state) kernel.RunBatch();
  state.SetItemsProcessed(state.iterations() * kSearchBatch);
  state.counters["round_trips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kSearchBatch), benchmark::Counter::kIsRate);
  if (gFailures != 0) state.SkipWithError("a command went unanswered");
}

BENCHMARK(BM_DataSearchCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
