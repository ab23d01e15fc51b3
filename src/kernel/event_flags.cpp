#include "kernel/event_flags.h"

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"

namespace kernel {

void tEventFlags::Wait() {
  EnterSystemLock();
  CheckWaitContext(tWaitContext::kTaskOrSetUp, "event-flag wait");
  if (Complete()) {
    flags_ = 0;
    LeaveSystemLock();
    return;
  }
  // Before the kernel runs there is nobody to block.
  if (!gCurrentTask) KernelFatal("kernel: event-flag wait outside a task");
  tWaitRecord record(gCurrentTask);
  waiters_.Insert(&record);
  BlockCurrentTask(tWaitReason::kEventFlags);
  // Set took the record off the queue and cleared the flags.
}

void tEventFlags::Set(int32_t bits) {
  EnterSystemLock();
  CheckWaitContext(tWaitContext::kTaskSetUpOrInterrupt, "event-flag set");
  flags_ |= bits;
  if (!Complete() || waiters_.Count() == 0) {
    LeaveSystemLock();
    return;
  }
  if (!gCurrentTask) {
    // The kernel is down: the waiting tasks' records went with their stacks.
    waiters_.Clear();
    LeaveSystemLock();
    return;
  }
  // Lowest priority first: the ready list puts each behind its equals, so
  // woken tasks of equal priority run in the reverse order of their arrival.
  for (tWaitRecord* r = waiters_.Last(); r; r = tWaitQueue::Previous(r)) MakeTaskReady(r->task);
  waiters_.Clear();
  flags_ = 0;
  TaskYield();
}

void ReleaseEventFlagsArray(void* first) {
  DeleteObject<tEventFlags>(first);
}

}  // namespace kernel
