#pragma once
// A real kernel for one test: the system lock on, a cleared mailbox registry,
// a first task (the Idle task unless the test gives one), and on request the
// tick thread with the mail time-out scan.
//
// Task bodies must not allocate from the C library, print or use GoogleTest
// assertions (a task can be parked at any instruction); they record what they
// see in fixed atomics that the test thread reads. The test thread is not a
// task: it touches kernel state only inside the interrupt bracket.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/idle.h"
#include "kernel/interrupt.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "support/wait_until.h"

namespace kernel {

class tTaskHarness {
 public:
  // takeDown: what the test built around the kernel (the program's
  // StaticTearDown), taken down as the program does it: once the kernel has
  // stopped and before the lock goes off, since host threads of what it
  // takes down (a serial port's) still run and take the lock.
  explicit tTaskHarness(void (*takeDown)() = nullptr) : takeDown_(takeDown) {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
  }
  ~tTaskHarness() {
    Stop();
    if (takeDown_) takeDown_();
    gTickHooks = tTickHooks();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }
  tTaskHarness(const tTaskHarness&) = delete;
  tTaskHarness& operator=(const tTaskHarness&) = delete;

  // The first task runs at once, with Idle already ready behind it: the
  // first task may end or block before this returns.
  void Start(tTask* first = nullptr) {
    idle_ = new tTask(0, &IdleTask, nullptr, 3000, "Idle");
    if (first) {
      StartTask(idle_);
      StartFirstTask(first);
    } else {
      StartFirstTask(idle_);
    }
  }

  // The 5 ms tick with the 100 ms mail time-out scan.
  void StartTick() {
    gTickHooks.mailTimeoutScan = &ScanMailTimeouts;
    StartTickThread();
  }

  // Starts tasks from the test thread, inside one bracket.
  static void Run(std::initializer_list<tTask*> tasks) {
    tInterruptGuard bracket;
    for (tTask* t : tasks) StartTask(t);
  }

  static tTaskState StateOf(tTask* task) {
    tInterruptGuard bracket;
    return task->State();
  }

  // Stops the tick and every task thread now (the lock stays on), so that
  // the test can read what the tasks left before the take-down.
  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    ShutdownKernelForTest();
  }

 private:
  void (*takeDown_)() = nullptr;
  bool stopped_ = false;
  tTask* idle_ = nullptr;
};

}  // namespace kernel
