#include "kernel/interrupt.h"

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/thread.h"

namespace kernel {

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
  if (gCurrentTask) TaskBlock(gCurrentTask).thread.Resume();
  LeaveSystemLock();
}

void NameHostThread(const char* name) {
  platform::SetCurrentThreadName(name);
}

}  // namespace kernel
