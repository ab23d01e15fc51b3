/*
 * Keeps waiting tasks in a doubly linked list, larger priority values first, and stops the kernel
 * when a wait is attempted from a forbidden context. Records are linked in place, so each must
 * outlive its stay in the queue. The list methods take no lock; callers must serialise them.
 */
#include "kernel/wait_queue.h"

#include <cstdio>

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/mutex.h"

namespace kernel {

namespace {

[[noreturn]] void KernelFatalIn(const char* operation, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "kernel: %s %s", operation, what);
  KernelFatal(text);
}

}  // namespace

void tWaitQueue::Insert(tWaitRecord* record) {
  // Passing equal priorities keeps arrival order: a new 50 joining 70, 50, 30 lands just before
  // 30. Reaching null means appending at the tail.
  tWaitRecord* at = head_;
  while (at && at->task->Priority() >= record->task->Priority()) at = at->next;
  record->next = at;
  if (at) {
    record->previous = at->previous;
    at->previous = record;
  } else {
    record->previous = tail_;
    tail_ = record;
  }
  if (record->previous) {
    record->previous->next = record;
  } else {
    head_ = record;
  }
  count_ = static_cast<int16_t>(count_ + 1);
}

// The record must be in this queue: one with null links counts as the sole entry and empties head_
// and tail_.
void tWaitQueue::Remove(tWaitRecord* record) {
  if (record->previous) {
    record->previous->next = record->next;
  } else {
    head_ = record->next;
  }
  if (record->next) {
    record->next->previous = record->previous;
  } else {
    tail_ = record->previous;
  }
  record->next = nullptr;
  record->previous = nullptr;
  count_ = static_cast<int16_t>(count_ - 1);
}

void tWaitQueue::Clear() {
  tWaitRecord* record = head_;
  while (record) {
    // Saved first, since the link is cleared next.
    tWaitRecord* following = record->next;
    record->next = nullptr;
    record->previous = nullptr;
    record = following;
  }
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

void CheckWaitContext(tWaitContext allowed, const char* operation) {
  if (gInterruptNesting != 0) {
    if (allowed == tWaitContext::kTaskSetUpOrInterrupt) return;
    KernelFatalIn(operation, "called inside the interrupt bracket");
  }
  // With no current task there is no thread to compare against, so the call passes.
  if (!gCurrentTask) return;
  if (gCurrentTask->ThreadId() != platform::CurrentThreadId()) {
    KernelFatalIn(operation, "called from a thread that is neither a task nor in the bracket");
  }
  // A depth of 1 is accepted; deeper nesting is fatal.
  if (SystemLockDepth() > 1) KernelFatalIn(operation, "called with the system lock held");
}

}  // namespace kernel
