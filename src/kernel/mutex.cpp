#include "kernel/mutex.h"

#include "kernel/kernel_internal.h"
#include "kernel/lock_order.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"

namespace kernel {

namespace {

// 16-bit counters wrap as 16-bit numbers do; computed unsigned.
int16_t Plus(int16_t value, int delta) {
  return static_cast<int16_t>(static_cast<uint16_t>(value) + static_cast<uint16_t>(delta));
}

}  // namespace

void tMutex::Lock(tSourcePlace where) {
  EnterSystemLock();
  CheckWaitContext(tWaitContext::kTaskOrSetUp, "mutex lock");
  NoteMutexWanted(*this, where);
  tTask* current = gCurrentTask;
  lockCount_ = Plus(lockCount_, 1);

  if (lockCount_ == 1) {
    owner_ = current;
    if (current) {
      savedPriority_ = current->Priority();
      TaskBlock(current).mutexesHeld += 1;
    }
    NoteMutexTaken(*this, where);
    LeaveSystemLock();
    return;
  }
  if (owner_ == current) {
    nesting_ = Plus(nesting_, 1);
    NoteMutexTaken(*this, where);
    LeaveSystemLock();
    return;
  }

  // No task runs, yet a task holds it: the kernel's take-down ended that
  // task where it stood, inside the lock (a drawing pass, a file read). It
  // will never give the lock back and no task will ever want it again, so
  // the take-down (or a later set-up) takes it over rather than wait
  // forever; the waiters are forgotten with their ended tasks. What the lock
  // guards may be half changed: the take-down leaves alone what it cannot
  // trust.
  if (!current) {
    waiters_.Forget();
    owner_ = nullptr;
    nesting_ = 0;
    lockCount_ = 1;
    NoteMutexTaken(*this, where);
    LeaveSystemLock();
    return;
  }
  // Another task holds it: lend it this task's priority while this one waits.
  if (owner_ && owner_->Priority() < current->Priority()) {
    TaskBlock(owner_).priority = current->Priority();
    ResortTask(owner_);
  }
  tWaitRecord record(current);
  waiters_.Insert(&record);
  BlockCurrentTask(tWaitReason::kMutex);
  // Unlock took the record off the queue and made this task the owner.
  NoteMutexTaken(*this, where);
}

void tMutex::Unlock() {
  EnterSystemLock();
  CheckWaitContext(tWaitContext::kTaskOrSetUp, "mutex unlock");
  NoteMutexReleased(*this);
  if (lockCount_ <= 0) {
    // Not held: an unlock too many would leave the count below zero, and every
    // later Lock would wait for an owner that does not exist.
    LeaveSystemLock();
    return;
  }
  lockCount_ = Plus(lockCount_, -1);

  if (lockCount_ > 0) {
    if (nesting_ > 0) {
      nesting_ = Plus(nesting_, -1);
      LeaveSystemLock();
      return;
    }
    // The owner's last level goes while tasks wait: hand it to the first.
    if (tTask* owner = owner_) {
      tTaskBlock& o = TaskBlock(owner);
      o.mutexesHeld -= 1;
      o.priority = o.mutexesHeld == 0 ? o.basePriority : savedPriority_;
      ResortTask(owner);
    }
    tWaitRecord* first = waiters_.First();
    if (!first) {
      // Only an unbalanced unlock by another task gets here.
      owner_ = nullptr;
      LeaveSystemLock();
      return;
    }
    waiters_.Remove(first);
    tTask* next = first->task;
    owner_ = next;
    TaskBlock(next).mutexesHeld += 1;
    savedPriority_ = next->Priority();
    WakeTask(next);
    return;
  }

  tTask* owner = owner_;
  owner_ = nullptr;
  if (owner) {
    tTaskBlock& o = TaskBlock(owner);
    o.mutexesHeld -= 1;
    if (o.mutexesHeld == 0 && o.priority != o.basePriority) {
      // The lent priority goes; a ready task that outranks the owner now runs.
      o.priority = o.basePriority;
      ResortTask(owner);
      TaskYield();
      return;
    }
  }
  LeaveSystemLock();
}

void ReleaseMutexArray(void* first) {
  DeleteObject<tMutex>(first);
}

}  // namespace kernel
