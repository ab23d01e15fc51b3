#include "kernel/interrupt.h"

#include <atomic>

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/thread.h"

namespace kernel {

std::atomic<int32_t> gResumesUnderWay{0};

// The bracket holds the system lock from EnterInterrupt to LeaveInterrupt and
// parks the running task thread meanwhile, so that the host thread inside it
// is the only one doing kernel work. Brackets nest on one thread: each level
// parks once more and lets go once.
void EnterInterrupt() {
  EnterSystemLock();
  if (CpuStatisticsOn()) ChargeCpuTime(gCurrentTask ? gCurrentTask->TaskNumber() : 0);
  if (gCurrentTask) TaskBlock(gCurrentTask).thread.Suspend();
  gInterruptNesting = static_cast<int16_t>(gInterruptNesting + 1);
  gTimeSlice = 0;
}

void LeaveInterrupt() {
  gInterruptNesting = static_cast<int16_t>(gInterruptNesting - 1);
  tTask* current = gCurrentTask;
  tTask* head = gReadyTasks.head;
  if (gInterruptNesting == 0 && current && head &&
      (head->Priority() > current->Priority() ||
       (gTimeSlice && head->Priority() == current->Priority()))) {
    // The task switched away stays parked until it is made current again.
    gReadyTasks.PopHead();
    MakeReady(current);
    TaskBlock(head).state = tTaskState::kRunning;
    gCurrentTask = head;
    CountTaskSwitch();
  }
  if (CpuStatisticsOn()) ChargeCpuTime(0);
  // The task is let go after the lock is free, as a task switch does: it may
  // take the processor at once and then wants the lock. A bracket that comes
  // in between parks it once more (suspends add up), and when that bracket
  // switches away from it, this late resume leaves it parked, as it must be.
  tTask* run = gCurrentTask;
  if (run) gResumesUnderWay.fetch_add(1);
  LeaveSystemLock();
  if (run) {
    TaskBlock(run).thread.Resume();
    gResumesUnderWay.fetch_sub(1);
  }
}

void AwaitResumesUnderWay() {
  while (gResumesUnderWay.load() != 0) platform::YieldThread();
}

void NameHostThread(const char* name) {
  platform::SetCurrentThreadName(name);
}

}  // namespace kernel
