// The EventGenerator's per-tick cost with a full timer list, and a broadcast
// to a full window registry: both run ten times a second in the unit.
#include <benchmark/benchmark.h>

#include "kernel/mailbox.h"
#include "kernel/system_events.h"
#include "kernel/system_lock.h"
#include "navigation/event_generator.h"

using namespace navigation;

namespace {

class tQuietWindow : public tEventWindow {
 public:
  explicit tQuietWindow(int16_t address) : address_{address, 1} {}
  bool WantsSystemEvent(int32_t type) const override { return type == kSystemEventBlink; }
  void DeliverSystemEvent(int32_t) override { ++delivered; }
  tMailAddress WindowSystemAddress() const override { return address_; }
  int64_t delivered = 0;

 private:
  tMailAddress address_;
};

// Fifty periodic timers of 100 ms: every tick posts fifty messages, which
// the owner takes and releases as its task would.
void BM_TickWithFiftyTimersDue(benchmark::State& state) {
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  {
    tMailbox owner;
    tEventGenerator events;
    for (int i = 0; i < kTimerCapacity; ++i) events.StartPeriodicTimer(100 + i % 2, owner.Address());
    tMessageRef m;
    for (auto _ : state) {
      events.OnTick();
      while (owner.Take(m) == kMailOk) {
      }
      m.Reset();
    }
    state.SetItemsProcessed(state.iterations() * kTimerCapacity);
  }
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
}
BENCHMARK(BM_TickWithFiftyTimersDue);

// Forty-five windows, every one listing the type, on nine window addresses.
void BM_BroadcastToAFullRegistry(benchmark::State& state) {
  EnableSystemLock(true);
  {
    tEventGenerator events;
    tShared<tQuietWindow> windows[kEventWindowCapacity];
    for (int16_t i = 0; i < kEventWindowCapacity; ++i) {
      windows[i].Assign(new tQuietWindow(static_cast<int16_t>(i % 9)));
      events.AddEventWindow(windows[i].Get());
    }
    for (auto _ : state) events.BroadcastEvent(kSystemEventBlink);
    state.SetItemsProcessed(state.iterations() * kEventWindowCapacity);
  }
  EnableSystemLock(false);
}
BENCHMARK(BM_BroadcastToAFullRegistry);

}  // namespace
