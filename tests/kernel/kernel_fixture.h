#pragma once
// A fresh kernel per test: the system lock on, the Idle task as the first
// running task; no tick thread unless a test
// starts one. Task bodies here never allocate or print (they may be parked at
// any instruction); they write into fixed logs that the test thread reads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "platform/thread.h"
#include "support/wait_until.h"

namespace kernel {

// Append-only record of events, written by tasks, read by the test. An entry
// is written before the count that shows it, in a region no park breaks into:
// a task parked between taking a place and filling it showed the test an
// entry not yet written, and let another task take the next place.
struct tEventLog {
  static constexpr int kCapacity = 256;
  std::atomic<int> count{0};
  std::atomic<int> entries[kCapacity] = {};
  std::atomic<bool> writing{false};  // host threads write too

  void Add(int value) {
    platform::NoParkRegion region;
    while (writing.exchange(true)) {
    }
    const int i = count.load();
    if (i < kCapacity) entries[i].store(value);
    count.store(i + 1);
    writing.store(false);
  }
  std::vector<int> Entries() const {
    const int seen = count.load();
    const int n = seen < kCapacity ? seen : kCapacity;
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(entries[i].load());
    return out;
  }
  void Clear() { count = 0; }
};

// The task that runs now (read inside the bracket, which parks it).
inline tTask* CurrentTaskNow() {
  tInterruptGuard bracket;
  return CurrentTask();
}

// For task bodies: the running task's own control block.
inline tTask* Me() {
  return CurrentTask();
}

// For task bodies: wait until some other context makes this task ready.
inline void BlockMe() {
  EnterSystemLock();
  BlockCurrentTask(tWaitReason::kEventFlags);
}

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { EnableSystemLock(true); }
  void TearDown() override {
    ShutdownKernelForTest();
    gTickHooks = tTickHooks();
    gIdlePassHook = nullptr;
    EnableSystemLock(false);
  }

  // The Idle task runs first; the other tasks are started inside a bracket.
  void StartKernel() {
    idle_ = new tTask(0, &IdleTask, nullptr, 3000, "Idle");
    StartFirstTask(idle_);
  }
  void Start(std::initializer_list<tTask*> tasks) {
    tInterruptGuard bracket;
    for (tTask* t : tasks) StartTask(t);
  }
  // Makes waiting tasks ready, in this order, inside one bracket.
  void Ready(std::initializer_list<tTask*> tasks) {
    tInterruptGuard bracket;
    EnterSystemLock();
    for (tTask* t : tasks) MakeTaskReady(t);
    LeaveSystemLock();
  }
  bool IsWaiting(tTask* t) {
    tInterruptGuard bracket;
    return t->State() == tTaskState::kWaiting;
  }
  // Waits, with a deadline, until the task's thread sleeps in its park: from
  // then on it runs none of its code until the kernel lets it go.
  static bool Parked(tTask* t) {
    return WaitUntil([&] { return t->ThreadSleepsInPark(); });
  }

  tTask* idle_ = nullptr;
};

}  // namespace kernel
