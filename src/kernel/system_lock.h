#pragma once
// The one recursive system lock. It guards the scheduler, the heap, the
// reference counts of shared blocks and the mailboxes.
//
// Lock protocol: an operation that can switch tasks (mail wait, mutex lock
// and unlock, event-flag wait and set, yield, delay, task start) is never
// called while the calling thread holds this lock at more than one level:
// the switch releases one level and the thread is then parked with the rest
// still held, which stops every other thread that needs the lock.
//
// Region rule: a task thread inside a no-park region never waits for this
// lock. The interrupt bracket holds it while it waits for the running task to
// park, which the region defers: both would wait for ever. EnterSystemLock
// ends the program with a message on every entry that could wait there.

#include <atomic>
#include <cstdint>

namespace kernel {

struct tSystemLock {
  int16_t depth = 0;
  // 0 until host start-up turns the lock on; while 0 enter and leave do nothing.
  std::atomic<uint8_t> enabled{0};
  // Identifies the holding thread (0: none).
  std::atomic<uintptr_t> owner{0};
  // 0 free, 1 held.
  std::atomic<uint32_t> word{0};
  // Threads waiting for the word (a leave wakes one while there are any):
  // host threads, and task threads, counted apart since a task thread
  // parked while it waits may be abandoned when a test's kernel goes down.
  std::atomic<uint32_t> waiters{0};
  std::atomic<uint32_t> taskWaiters{0};
};

extern tSystemLock gSystemLock;

void EnterSystemLock();
void LeaveSystemLock();

// Turns the lock on (host start-up) or off (tests that reset the kernel).
void EnableSystemLock(bool on);

// True when the calling thread holds the lock (always false while disabled).
bool SystemLockHeldByMe();
// Nesting depth of the holder; meaningful only to the holder.
int SystemLockDepth();

// A test's kernel take-down, once every task thread has ended: the task
// threads still counted as waiting for the lock wait no more.
void ForgetTaskLockWaitersForTest();

// Scoped form for code that does not switch tasks while holding it.
class tSystemLockGuard {
 public:
  tSystemLockGuard() { EnterSystemLock(); }
  ~tSystemLockGuard() { LeaveSystemLock(); }
  tSystemLockGuard(const tSystemLockGuard&) = delete;
  tSystemLockGuard& operator=(const tSystemLockGuard&) = delete;
};

}  // namespace kernel
