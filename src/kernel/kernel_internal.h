#pragma once
// State that the scheduler, the interrupt bracket and the tick share, and
// nothing else needs. Everything here is guarded by the system lock, unless
// it says otherwise.

#include <atomic>
#include <cstdint>

#include "kernel/task.h"
#include "platform/thread.h"

namespace kernel {

void CountTaskSwitch();

// Stops the tick thread (tests); defined with the tick.
void StopTickThreadForTest();

// Writes the message and ends the process: a broken kernel rule.
[[noreturn]] void KernelFatal(const char* message);

// The kernel's own view of a task's control block.
inline tTaskBlock& TaskBlock(tTask* task) {
  return task->block_;
}

// A list of tasks ordered by falling effective priority; a task goes in
// behind every task of equal or higher priority (first come, first served
// among equals). A task is on at most one list; the running task on none.
struct tTaskList {
  int16_t count = 0;
  tTask* head = nullptr;
  tTask* tail = nullptr;

  void Insert(tTask* task);
  void Unlink(tTask* task);
  tTask* PopHead();
};

extern tTaskList gReadyTasks;
extern tTaskList gWaitingTasks;
extern tTaskList gDelayedTasks;
extern tTask* gCurrentTask;
extern int16_t gInterruptNesting;
// Set by the 100 ms kernel tick, cleared by every EnterInterrupt: when set,
// LeaveInterrupt rotates the running task behind a ready task of equal priority.
extern uint8_t gTimeSlice;

// Brackets that have left the system lock and not yet let their task go
// (atomic: counted down outside the lock).
extern std::atomic<int32_t> gResumesUnderWay;
// Under the system lock: waits until no bracket still lets a task go, so that
// no host thread touches a task's thread any more (the kernel's take-down).
void AwaitResumesUnderWay();

// The one way onto the ready list: the task (on no list) becomes ready and
// takes its place among the ready tasks.
void MakeReady(tTask* task);

}  // namespace kernel
